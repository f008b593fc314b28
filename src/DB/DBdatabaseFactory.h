// DBdatabaseFactory: creates connections by type name. A kind is registered only when the
// client library it needs loads on this machine; loading writes a report.
#pragma once
#include "DBdatabase.h"

class DBdatabaseFactoryPrivate;

typedef DBdatabase* (*DBdatabaseCreateFunction)();

class DBdatabaseFactory
{
public:
   static const char* const MySql;
   static const char* const MariaDb;
   static const char* const OciOracle;
   static const char* const OciOracleStored; // "OCI - Oracle 9i+", never registered
   static const char* const OdbcDb2;
   static const char* const OdbcFilemaker;
   static const char* const OdbcInformix;
   static const char* const OdbcInterbase;
   static const char* const OdbcSqlServer;
   static const char* const OdbcOracle;
   static const char* const OdbcAccess;
   static const char* const OdbcPostgreSql;
   static const char* const OdbcMySql;
   static const char* const OdbcSybaseAsa;
   static const char* const OdbcSybaseAse;
   static const char* const Sqlite; // never registered

   DBdatabaseFactory();
   ~DBdatabaseFactory();
   DBdatabaseFactory(const DBdatabaseFactory&) = delete;
   DBdatabaseFactory& operator=(const DBdatabaseFactory&) = delete;

   // Loads the client libraries and registers the kinds whose library loaded.
   void initialize(COLostream& Report);
   // Loads only the client library that the kind TypeName needs and registers the kinds it
   // serves: a client's initialisation reaches the whole process, so none is loaded for a
   // connection that does not use it. A name of no kind loads nothing.
   void initializeFor(const COLstring& TypeName, COLostream& Report);
   bool isInitialized() const;
   void registerDatabase(DBdatabaseCreateFunction Create, const COLstring& TypeName);
   bool isSupported(const COLstring& TypeName) const;
   // Throws "'<name>' is not supported." for a name that is not registered.
   COLref<DBdatabase> create(const COLstring& TypeName);
   unsigned countOfDatabase() const;
   COLstring databaseName(unsigned DatabaseIndex) const;
   void initializeThread();
   void finalizeThread();

private:
   DBdatabaseFactoryPrivate* pMember;
};

// Sets up the MySQL client for the current thread for the life of the guard.
class DBdatabaseFactoryThreadGuard
{
public:
   explicit DBdatabaseFactoryThreadGuard(DBdatabaseFactory* Factory) : pFactory(Factory)
   {
      pFactory->initializeThread();
   }
   ~DBdatabaseFactoryThreadGuard() { pFactory->finalizeThread(); }

private:
   DBdatabaseFactory* pFactory;
};
