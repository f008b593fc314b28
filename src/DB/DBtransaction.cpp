// Transaction scope.
#include "DBtransaction.h"

#include "DBdatabase.h"

// Ties a database transaction to the lifetime of an object: begin() opens it on a connected, idle
// connection, and two flags tell the destructor whether commit() or rollback() was already used.
DBtransaction::DBtransaction(DBdatabase* Database)
    : pDatabase(Database), Committed(false), RolledBack(false)
{
   begin();
}

DBtransaction::~DBtransaction()
{
   if (Committed || RolledBack)
      return;
   // A destructor is noexcept by default, so an escaping COLerror would end the program.
   try
   {
      if (pDatabase->isConnected())
         pDatabase->rollback();
   }
   catch (const COLerror&)
   {
   }
}

void DBtransaction::begin()
{
   COL_PRE(pDatabase != NULL);
   if (!pDatabase->isConnected())
      throw COLerror("Cannot make database transaction because connection is not ready.",
                     0x80000100);
   if (pDatabase->isInTransaction())
      throw COLerror("Cannot make database transaction because an active transaction already "
                     "exists.",
                     __LINE__, "DBtransaction", 0x80000100);
   pDatabase->beginTransaction();
   Committed = false;
   RolledBack = false;
}

void DBtransaction::commit()
{
   // If this throws, Committed stays false and the destructor still attempts a rollback.
   pDatabase->commit();
   Committed = true;
}

void DBtransaction::rollback()
{
   // The transaction is over whether or not the rollback succeeds: the connection ends it.
   RolledBack = true;
   pDatabase->rollback();
}
