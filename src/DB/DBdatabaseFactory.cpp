// Registration and creation of connection kinds.
#include "DBdatabaseFactory.h"

#include "COLmutex.h"
#include "DBdatabaseMySql.h"
#include "DBdatabaseMySqlDll.h"
#include "DBdatabaseOciOracle.h"
#include "DBdatabaseOdbcDialects.h"

#include <mutex>
#include <string>
#include <unordered_map>

const char* const DBdatabaseFactory::MySql = "MySQL";
const char* const DBdatabaseFactory::MariaDb = "MariaDB";
const char* const DBdatabaseFactory::OciOracle = "OCI - Oracle";
const char* const DBdatabaseFactory::OciOracleStored = "OCI - Oracle 9i+";
const char* const DBdatabaseFactory::OdbcDb2 = "ODBC - IBM DB2";
const char* const DBdatabaseFactory::OdbcFilemaker = "ODBC - Filemaker";
const char* const DBdatabaseFactory::OdbcInformix = "ODBC - IBM Informix";
const char* const DBdatabaseFactory::OdbcInterbase = "ODBC - InterBase/Firebird";
const char* const DBdatabaseFactory::OdbcSqlServer = "ODBC - MS SQL Server";
const char* const DBdatabaseFactory::OdbcOracle = "ODBC - Oracle";
const char* const DBdatabaseFactory::OdbcAccess = "ODBC - MS Access";
const char* const DBdatabaseFactory::OdbcPostgreSql = "ODBC - PostgreSQL";
const char* const DBdatabaseFactory::OdbcMySql = "ODBC - MySQL";
const char* const DBdatabaseFactory::OdbcSybaseAsa = "ODBC - Sybase ASA";
const char* const DBdatabaseFactory::OdbcSybaseAse = "ODBC - Sybase ASE";
const char* const DBdatabaseFactory::Sqlite = "SQLite";

namespace
{
template <class Kind> DBdatabase* createKind() { return new Kind; }
DBdatabase* createMySql() { return new DBdatabaseMySql(eMySql); }
DBdatabase* createMariaDb() { return new DBdatabaseMySql(eMariaDb); }
} // namespace

class DBdatabaseFactoryPrivate
{
public:
   // The first registration of a name wins.
   std::unordered_map<std::string, DBdatabaseCreateFunction> CreateFunctionMap;
   COLvector<COLstring> DatabaseVector;
   // Why a kind the library knows is not registered, by its name: its client library could not
   // be loaded.
   std::unordered_map<std::string, COLstring> Unavailable;
   mutable COLmutex Mutex;
   bool Initialized = false;
};

DBdatabaseFactory::DBdatabaseFactory() : pMember(new DBdatabaseFactoryPrivate) {}
DBdatabaseFactory::~DBdatabaseFactory() { delete pMember; }

void DBdatabaseFactory::initialize(COLostream& Report)
{
   std::lock_guard<COLmutex> Lock(pMember->Mutex);
   pMember->CreateFunctionMap.clear();
   pMember->DatabaseVector.resize(0);
   pMember->Unavailable.clear();
   COLstring Why;
   if (DBloadMySqlLibrary(Report, nullptr, &Why))
   {
      registerDatabase(createMySql, MySql);
      registerDatabase(createMariaDb, MariaDb);
   }
   else
   {
      pMember->Unavailable[MySql] = Why;
      pMember->Unavailable[MariaDb] = Why;
   }
   if (DBdatabaseOciOracle::initialize(Report, nullptr))
      registerDatabase(createKind<DBdatabaseOciOracle>, OciOracle);
   if (DBdatabaseOdbc::initialize(Report))
   {
      registerDatabase(createKind<DBdatabaseOdbcPostgreSql>, OdbcPostgreSql);
      registerDatabase(createKind<DBdatabaseOdbcMySql>, OdbcMySql);
      registerDatabase(createKind<DBdatabaseOdbcDb2>, OdbcDb2);
      registerDatabase(createKind<DBdatabaseOdbcFilemaker>, OdbcFilemaker);
      registerDatabase(createKind<DBdatabaseOdbcInterbase>, OdbcInterbase);
      registerDatabase(createKind<DBdatabaseOdbcInformix>, OdbcInformix);
      registerDatabase(createKind<DBdatabaseOdbcOracle>, OdbcOracle);
      registerDatabase(createKind<DBdatabaseOdbcSybase>, OdbcSybaseAsa);
      registerDatabase(createKind<DBdatabaseOdbcSybaseASE>, OdbcSybaseAse);
      registerDatabase(createKind<DBdatabaseOdbcAccess>, OdbcAccess);
      registerDatabase(createKind<DBdatabaseOdbcSqlServer>, OdbcSqlServer);
   }
   pMember->Initialized = true;
}

bool DBdatabaseFactory::isInitialized() const
{
   std::lock_guard<COLmutex> Lock(pMember->Mutex);
   return pMember->Initialized;
}

void DBdatabaseFactory::registerDatabase(DBdatabaseCreateFunction Create, const COLstring& TypeName)
{
   std::lock_guard<COLmutex> Lock(pMember->Mutex);
   pMember->CreateFunctionMap.emplace(std::string(TypeName.c_str(), TypeName.size()), Create);
   pMember->DatabaseVector.push_back(TypeName);
}

bool DBdatabaseFactory::isSupported(const COLstring& TypeName) const
{
   std::lock_guard<COLmutex> Lock(pMember->Mutex);
   return pMember->CreateFunctionMap.count(std::string(TypeName.c_str(), TypeName.size())) != 0;
}

COLref<DBdatabase> DBdatabaseFactory::create(const COLstring& TypeName)
{
   std::lock_guard<COLmutex> Lock(pMember->Mutex);
   auto Found = pMember->CreateFunctionMap.find(std::string(TypeName.c_str(), TypeName.size()));
   if (Found == pMember->CreateFunctionMap.end())
   {
      auto Missing = pMember->Unavailable.find(std::string(TypeName.c_str(), TypeName.size()));
      if (Missing != pMember->Unavailable.end())
         throw COLerror("'" + TypeName + "' is not available: " + Missing->second + ".", __LINE__,
                        "DBdatabaseFactory", 0x80000100);
      throw COLerror("'" + TypeName + "' is not supported.", __LINE__, "DBdatabaseFactory",
                     0x80000100);
   }
   return COLref<DBdatabase>(Found->second());
}

unsigned DBdatabaseFactory::countOfDatabase() const
{
   std::lock_guard<COLmutex> Lock(pMember->Mutex);
   return static_cast<unsigned>(pMember->DatabaseVector.size());
}

COLstring DBdatabaseFactory::databaseName(unsigned DatabaseIndex) const
{
   std::lock_guard<COLmutex> Lock(pMember->Mutex);
   DB_PRE("DBdatabaseFactory",
          DatabaseIndex < static_cast<unsigned>(pMember->DatabaseVector.size()),
          "DatabaseIndex < pMember->DatabaseVector.size()");
   return pMember->DatabaseVector[static_cast<int>(DatabaseIndex)];
}

void DBdatabaseFactory::initializeThread()
{
   std::lock_guard<COLmutex> Lock(pMember->Mutex);
   DBmySqlThreadInit();
}

void DBdatabaseFactory::finalizeThread()
{
   std::lock_guard<COLmutex> Lock(pMember->Mutex);
   DBmySqlThreadEnd();
}
