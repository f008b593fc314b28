// DBtransaction: a scope object for one transaction on a connection. It begins on
// construction; without a commit or an explicit rollback, destruction rolls back.
#pragma once

class DBdatabase;

class DBtransaction
{
public:
   // The database is not owned and must outlive the transaction.
   explicit DBtransaction(DBdatabase* pDatabase);
   ~DBtransaction();
   DBtransaction(const DBtransaction&) = delete;
   DBtransaction& operator=(const DBtransaction&) = delete;

   void begin();
   void commit();
   // Rolls back now; destruction then leaves the connection alone.
   void rollback();

private:
   DBdatabase* pDatabase;
   bool Committed;
   bool RolledBack;
};
