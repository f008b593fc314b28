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

// Builds connections by type name from a table of creating functions. An initialize call empties
// the table, tries to load the client libraries and registers the kinds of each one that loads;
// initializeFor does so only for the library behind one name. create then looks the name up and
// throws when it is not registered, adding the load failure if one was recorded. So initialize,
// initializeFor or registerDatabase must come before create. The state sits in
// DBdatabaseFactoryPrivate, whose mutex is held by the methods that read or change it.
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
// Both names share one class and one client library; only the type value given to the constructor
// differs.
DBdatabase* createMySql() { return new DBdatabaseMySql(eMySql); }
DBdatabase* createMariaDb() { return new DBdatabaseMySql(eMariaDb); }

// The kinds served by the ODBC driver manager, in the order they are listed.
const struct
{
   // Points at the factory's name constant rather than holding the text, hence the extra
   // dereference wherever it is used.
   const char* const* Name;
   DBdatabaseCreateFunction Create;
} OdbcKinds[] = {
   {&DBdatabaseFactory::OdbcPostgreSql, createKind<DBdatabaseOdbcPostgreSql>},
   {&DBdatabaseFactory::OdbcMySql, createKind<DBdatabaseOdbcMySql>},
   {&DBdatabaseFactory::OdbcDb2, createKind<DBdatabaseOdbcDb2>},
   {&DBdatabaseFactory::OdbcFilemaker, createKind<DBdatabaseOdbcFilemaker>},
   {&DBdatabaseFactory::OdbcInterbase, createKind<DBdatabaseOdbcInterbase>},
   {&DBdatabaseFactory::OdbcInformix, createKind<DBdatabaseOdbcInformix>},
   {&DBdatabaseFactory::OdbcOracle, createKind<DBdatabaseOdbcOracle>},
   {&DBdatabaseFactory::OdbcSybaseAsa, createKind<DBdatabaseOdbcSybase>},
   {&DBdatabaseFactory::OdbcSybaseAse, createKind<DBdatabaseOdbcSybaseASE>},
   {&DBdatabaseFactory::OdbcAccess, createKind<DBdatabaseOdbcAccess>},
   {&DBdatabaseFactory::OdbcSqlServer, createKind<DBdatabaseOdbcSqlServer>},
};

// Tells initializeFor whether a name needs the driver manager. A kind added to OdbcKinds is
// recognised here and registered by registerOdbc with no further change.
bool isOdbcKind(const COLstring& TypeName)
{
   for (const auto& Kind : OdbcKinds)
      if (TypeName == *Kind.Name)
         return true;
   return false;
}
} // namespace

class DBdatabaseFactoryPrivate
{
public:
   // The first registration of a name wins.
   std::unordered_map<std::string, DBdatabaseCreateFunction> CreateFunctionMap;
   // The names in order of registration, for access by index; the unordered map above has no
   // dependable order.
   COLvector<COLstring> DatabaseVector;
   // Why a kind the library knows is not registered, by its name: its client library could not
   // be loaded.
   std::unordered_map<std::string, COLstring> Unavailable;
   // Mutable so that const queries can lock it. The initialize methods hold it while
   // registerDatabase locks it again on the same thread, so it has to allow nested locking.
   mutable COLmutex Mutex;
   // Set once an initialize call has run through, even if no library could be loaded.
   bool Initialized = false;

   // Each loads one client library and registers the kinds it serves.
   void registerMySql(DBdatabaseFactory& Factory, COLostream& Report);
   void registerOci(DBdatabaseFactory& Factory, COLostream& Report);
   void registerOdbc(DBdatabaseFactory& Factory, COLostream& Report);
   void clear();
};

void DBdatabaseFactoryPrivate::registerMySql(DBdatabaseFactory& Factory, COLostream& Report)
{
   COLstring Why;
   // One library serves both names, so they are registered together or share the same failure
   // text, which create later quotes.
   if (DBloadMySqlLibrary(Report, nullptr, &Why))
   {
      Factory.registerDatabase(createMySql, DBdatabaseFactory::MySql);
      Factory.registerDatabase(createMariaDb, DBdatabaseFactory::MariaDb);
   }
   else
   {
      Unavailable[DBdatabaseFactory::MySql] = Why;
      Unavailable[DBdatabaseFactory::MariaDb] = Why;
   }
}

void DBdatabaseFactoryPrivate::registerOci(DBdatabaseFactory& Factory, COLostream& Report)
{
   // No reason is recorded on failure: the name is simply absent, and create reports it as not
   // supported.
   if (DBdatabaseOciOracle::initialize(Report, nullptr))
      Factory.registerDatabase(createKind<DBdatabaseOciOracle>, DBdatabaseFactory::OciOracle);
}

void DBdatabaseFactoryPrivate::registerOdbc(DBdatabaseFactory& Factory, COLostream& Report)
{
   // One successful start of the driver manager registers all eleven kinds, in table order, even
   // when initializeFor was asked for just one of them.
   if (DBdatabaseOdbc::initialize(Report))
      for (const auto& Kind : OdbcKinds)
         Factory.registerDatabase(Kind.Create, *Kind.Name);
}

// Empties the three containers so that a repeated initialization lists no name twice and keeps no
// stale failure reason. Initialized is left as it was.
void DBdatabaseFactoryPrivate::clear()
{
   CreateFunctionMap.clear();
   DatabaseVector.resize(0);
   Unavailable.clear();
}

DBdatabaseFactory::DBdatabaseFactory() : pMember(new DBdatabaseFactoryPrivate) {}
DBdatabaseFactory::~DBdatabaseFactory() { delete pMember; }

void DBdatabaseFactory::initialize(COLostream& Report)
{
   // Held for the whole rebuild, so other threads cannot see a half-filled table; create and the
   // queries wait until the libraries have been tried.
   std::lock_guard<COLmutex> Lock(pMember->Mutex);
   pMember->clear();
   pMember->registerMySql(*this, Report);
   pMember->registerOci(*this, Report);
   pMember->registerOdbc(*this, Report);
   pMember->Initialized = true;
}

void DBdatabaseFactory::initializeFor(const COLstring& TypeName, COLostream& Report)
{
   std::lock_guard<COLmutex> Lock(pMember->Mutex);
   pMember->clear();
   // Loads at most one client library. A name that matches no branch, such as "SQLite", leaves the
   // table empty yet still counts as initialized, and a later create throws.
   if (TypeName == MySql || TypeName == MariaDb)
      pMember->registerMySql(*this, Report);
   else if (TypeName == OciOracle)
      pMember->registerOci(*this, Report);
   else if (isOdbcKind(TypeName))
      pMember->registerOdbc(*this, Report);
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
   // emplace leaves an existing entry alone, which is what makes the first registration win. The
   // key is built with an explicit length, as in the lookups, so both sides compare the full text.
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
      // A missing name has two causes with different messages: a known kind whose library failed
      // to load, or a name that was never registered. The lock is released by its guard when
      // either error is thrown.
      auto Missing = pMember->Unavailable.find(std::string(TypeName.c_str(), TypeName.size()));
      if (Missing != pMember->Unavailable.end())
         throw COLerror("'" + TypeName + "' is not available: " + Missing->second + ".", __LINE__,
                        "DBdatabaseFactory", 0x80000100);
      throw COLerror("'" + TypeName + "' is not supported.", __LINE__, "DBdatabaseFactory",
                     0x80000100);
   }
   // The creating function returns a raw new object, which goes straight into the counted
   // reference the caller receives. The constructor runs under the mutex; connecting is left to
   // the caller.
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
   // The index must lie below countOfDatabase(). The two calls lock separately, so an initialize
   // on another thread between them can make an earlier count too high.
   DB_PRE("DBdatabaseFactory",
          DatabaseIndex < static_cast<unsigned>(pMember->DatabaseVector.size()),
          "DatabaseIndex < pMember->DatabaseVector.size()");
   // Returned by value, so the caller holds no reference into a vector that a later initialize
   // empties.
   return pMember->DatabaseVector[static_cast<int>(DatabaseIndex)];
}

// Only the MySQL client has a per-thread step here. Taking the mutex keeps it from overlapping
// with an initialize call that is loading that library.
void DBdatabaseFactory::initializeThread()
{
   std::lock_guard<COLmutex> Lock(pMember->Mutex);
   DBmySqlThreadInit();
}

// The counterpart of initializeThread, to be called on the same thread once it is done with its
// connections.
void DBdatabaseFactory::finalizeThread()
{
   std::lock_guard<COLmutex> Lock(pMember->Mutex);
   DBmySqlThreadEnd();
}
