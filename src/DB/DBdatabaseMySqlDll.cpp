// Loading and binding of the MySQL or MariaDB client library.
#include "DBdatabaseMySqlDll.h"

#include "COLimage.h"
#include "COLostream.h"
#include "COLsinkNull.h"
#include "DBlibrarySearch.h"
#include "DBsignalKeeper.h"

#include <cstdlib>
#include <dlfcn.h>
#include <mutex>

namespace
{
DBdatabaseMySqlDll* pLoadedMySqlDll = nullptr;
COLmutex MySqlMutex;

const char* const DefaultLibraryName = "libmariadb.so.3";
const char* const SearchPatterns[] = {"libmysqlclient.so.*", "libmariadb.so.*"};

// Searches the environment's and the system's directories for a client library; the bare
// default name when nothing is found (the dynamic loader then searches itself).
COLstring searchClientLibrary(COLostream& Report)
{
   COLstring Path(DefaultLibraryName);
   COLvector<COLstring> Directories;
   DBsearchDirectoriesFromEnvironment(COLstring(DBlibraryPathVariable), Directories, Report);
   DBappendSystemLibraryDirectories(Directories);
   for (const char* Pattern : SearchPatterns)
      if (DBfindLibraryInDirectories(Directories, COLstring(Pattern), Path, Report))
         break;
   return Path;
}

// Whether the library Path names is loaded in the process already (by the host, or as what a
// library of the host's needs, such as the MariaDB ODBC driver).
bool isLoadedAlready(const COLstring& Path)
{
   void* pHandle = dlopen(Path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
   if (pHandle)
      dlclose(pHandle);
   return pHandle != nullptr;
}
} // namespace

COLmutex& DBmySqlMutex() { return MySqlMutex; }

DBunsupportedMySqlError::DBunsupportedMySqlError(const COLstring& NewVersion)
    : COLerror(COLstring("Loaded MySQL library has unrecognized version."), 0x80000100),
      Version(NewVersion)
{
}

int DBmySqlLayoutCase(const COLstring& ClientVersion)
{
   // Versions compare by major and minor number, so that every patch release of a known
   // line is accepted.
   const char* Text = ClientVersion.c_str();
   char* End = nullptr;
   const long Major = strtol(Text, &End, 10);
   if (End == Text || *End != '.')
      return -1;
   const char* MinorText = End + 1;
   const long Minor = strtol(MinorText, &End, 10);
   if (End == MinorText)
      return -1;
   static const struct
   {
      long Major, Minor;
      int Case;
   } Table[] = {{10, -1, 3}, {11, -1, 3}, // MariaDB client library lines
                {8, 0, 3},   {5, 7, 3},   {5, 6, 3}, {5, 5, 3}, {5, 1, 2}, {5, 0, 2},
                {4, 1, 2},   {4, 0, 1},   {3, 23, 0},
                {3, -1, 3}}; // MariaDB Connector/C 3.x
   for (const auto& Row : Table)
      if (Row.Major == Major && (Row.Minor == -1 || Row.Minor == Minor))
         return Row.Case;
   return -1;
}

void* DBdatabaseMySqlDll::bind(const char* Name)
{
   if (!hasProcAddress(Name))
   {
      COLstring Text("Could not assign the function '");
      Text += Name;
      Text += "' from DLL.";
      throw COLerror(Text, __LINE__, "DBdatabaseMySqlDll", 0x80000201);
   }
   return getProcAddress(Name);
}

DBdatabaseMySqlDll::DBdatabaseMySqlDll(const COLdll& Loaded) : LayoutCase(0)
{
   std::lock_guard<COLmutex> Lock(MySqlMutex);
   tryLoad(Loaded.fileName(), true);
   try
   {
      auto GetClientInfo = reinterpret_cast<const char* (*)()>(getProcAddress("mysql_get_client_info"));
      const char* Version = GetClientInfo();
      ClientVersion = Version ? Version : "";
   }
   catch (const COLerror&)
   {
      throw DBunsupportedMySqlError(COLstring("???"));
   }
   const int Case = DBmySqlLayoutCase(ClientVersion);
   if (Case < 0)
      throw DBunsupportedMySqlError(ClientVersion);
   LayoutCase = static_cast<unsigned>(Case);

#define DB_BIND(Name) Name = reinterpret_cast<decltype(Name)>(bind(#Name))
   DB_BIND(mysql_close);
   DB_BIND(mysql_data_seek);
   DB_BIND(mysql_error);
   DB_BIND(mysql_fetch_fields);
   DB_BIND(mysql_fetch_lengths);
   DB_BIND(mysql_fetch_row);
   DB_BIND(mysql_free_result);
   DB_BIND(mysql_init);
   DB_BIND(mysql_list_dbs);
   DB_BIND(mysql_list_tables);
   DB_BIND(mysql_num_fields);
   DB_BIND(mysql_num_rows);
   DB_BIND(mysql_ping);
   DB_BIND(mysql_query);
   DB_BIND(mysql_errno);
   DB_BIND(mysql_store_result);
   if (hasProcAddress("mysql_server_init") && hasProcAddress("mysql_server_end"))
   {
      DB_BIND(mysql_server_init);
      DB_BIND(mysql_server_end);
   }
   else
   {
      mysql_server_init = reinterpret_cast<decltype(mysql_server_init)>(bind("mysql_library_init"));
      mysql_server_end = reinterpret_cast<decltype(mysql_server_end)>(bind("mysql_library_end"));
   }
   DB_BIND(mysql_thread_init);
   DB_BIND(mysql_thread_end);
   if (hasProcAddress("mysql_commit") && hasProcAddress("mysql_rollback") &&
       hasProcAddress("mysql_autocommit"))
   {
      DB_BIND(mysql_commit);
      DB_BIND(mysql_rollback);
      DB_BIND(mysql_autocommit);
   }
   else
   {
      mysql_commit = nullptr;
      mysql_rollback = nullptr;
      mysql_autocommit = nullptr;
   }
   DB_BIND(mysql_real_connect);
   DB_BIND(mysql_list_fields);
   // Clients before 4.1 read one result per statement.
   mysql_next_result = nullptr;
   if (hasProcAddress("mysql_next_result"))
      DB_BIND(mysql_next_result);
   mysql_get_socket = nullptr;
   if (hasProcAddress("mysql_get_socket"))
      DB_BIND(mysql_get_socket);
   mariadb_get_infov = nullptr;
   if (hasProcAddress("mariadb_get_infov"))
      DB_BIND(mariadb_get_infov);
#undef DB_BIND

   if (mysql_server_init(0, nullptr, nullptr) != 0)
      throw COLerror("Could not initialize MySQL library.", __LINE__, "DBdatabaseMySqlPrivate",
                     0x80000201);
}

bool DBloadMySqlLibrary(COLostream& Report, const char* Path, COLstring* pWhy)
{
   std::lock_guard<COLmutex> Lock(MySqlMutex);
   if (pLoadedMySqlDll)
   {
      Report << "Already loaded MySQL compliant library: " << pLoadedMySqlDll->fileName() << " v"
             << pLoadedMySqlDll->ClientVersion << " OK (mysql compliant library enabled)"
             << COLendl;
      return true;
   }
   Report << "Trying to load MySQL compliant library... " << COLendl;
   // The client sets handlers as it loads and initialises (SIGPIPE ignored); the host keeps its.
   DBsignalKeeper KeepSignals;
   COLdll Library;
   COLstring FileName;
   if (Path)
   {
      Report << "Loading from library path..." << Path << COLendl;
      FileName = Path;
   }
   else
   {
      Report << "Loading from default path..." << COLendl;
      FileName = searchClientLibrary(Report);
   }
   const bool LoadedAlready = isLoadedAlready(FileName);
   const int Code = Library.tryLoad(FileName, true);
   if (Library.isLoaded())
   {
      Report << Library.fileName() << ' ';
      DBdatabaseMySqlDll* Candidate = nullptr;
      try
      {
         Candidate = new DBdatabaseMySqlDll(Library);
         Candidate->InitialisedFirst = !LoadedAlready;
         pLoadedMySqlDll = Candidate;
         // The client stays loaded while the library is, and goes with it: ended, when no one
         // could have initialised it before the library, then closed. A client the host had
         // loaded is the host's to end: ending it would end it under the host's connections,
         // and the host's next use would initialise it again (ignoring SIGPIPE, for one).
         COLimageKeepObject(
             [](void* Loaded) {
                DBdatabaseMySqlDll* pDll = static_cast<DBdatabaseMySqlDll*>(Loaded);
                if (pDll->InitialisedFirst)
                   pDll->mysql_server_end();
                delete pDll;
             },
             Candidate);
         Report << 'v' << Candidate->ClientVersion << " OK (mysql compliant library enabled)"
                << COLendl;
      }
      catch (const DBunsupportedMySqlError& Error)
      {
         Report << 'v' << Error.version() << " NO (not supported)" << COLendl;
         if (pWhy)
            *pWhy = "the MySQL client library " + Library.fileName() + " is of version " +
                    Error.version() + ", which is not supported";
      }
      catch (const COLerror& Error)
      {
         Report << "load error: " << Error.description()
                << "  For assistance, read the installation notes in README.md" << COLendl;
         if (pWhy)
            *pWhy = "the MySQL client library " + Library.fileName() +
                    " could not be used: " + Error.description();
      }
   }
   else
   {
      Report << "NO (mysql compliant support not enabled)" << COLendl;
      if (Code == -3)
         Report << "Not enough permissions to load MySQL compliant library." << COLendl;
      // The loader's own text says what failed: a missing file, or a resource that ran out
      // (no descriptor free, no memory).
      if (pWhy)
         *pWhy = "the MySQL client library could not be loaded (" +
                 (Library.lastError().is_null() ? COLstring("no library found")
                                                : Library.lastError()) +
                 ")";
      return false;
   }
   return pLoadedMySqlDll != nullptr;
}

bool DBprobeMySqlLibrary(const COLstring& FileName, int* Result)
{
   DBsignalKeeper KeepSignals;
   try
   {
      COLdll Library;
      int Code;
      if (FileName.is_null())
      {
         COLsinkNull Null;
         COLostream Report(&Null);
         Code = Library.tryLoad(searchClientLibrary(Report), true);
      }
      else
         Code = Library.tryLoad(FileName, true);
      if (Result)
         *Result = Code;
      if (Code != 1)
         return false;
      DBdatabaseMySqlDll Probe(Library);
      return true;
   }
   catch (const COLerror&)
   {
      return false;
   }
}

DBdatabaseMySqlDll* DBloadedMySqlDll()
{
   COL_PRE_AT("DBdatabaseMySql", pLoadedMySqlDll != NULL);
   return pLoadedMySqlDll;
}

const COLstring& DBmySqlLibraryFileName() { return DBloadedMySqlDll()->fileName(); }
const COLstring& DBmySqlClientVersion() { return DBloadedMySqlDll()->ClientVersion; }
bool DBisMySqlLoaded() { return pLoadedMySqlDll != nullptr; }
bool DBisMySqlNotLoaded() { return pLoadedMySqlDll == nullptr; }

void DBmySqlThreadInit()
{
   std::lock_guard<COLmutex> Lock(MySqlMutex);
   if (pLoadedMySqlDll && pLoadedMySqlDll->mysql_thread_init() != 0)
      throw COLerror("Unable to initialize thread local storage for MySQL compliant library.",
                     __LINE__, "DBdatabaseMySqlDll", 0x80000100);
}

void DBmySqlThreadEnd()
{
   std::lock_guard<COLmutex> Lock(MySqlMutex);
   if (pLoadedMySqlDll)
      pLoadedMySqlDll->mysql_thread_end();
}
