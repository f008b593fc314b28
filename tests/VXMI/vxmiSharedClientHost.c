/* A host that uses the MariaDB client itself, beside the library's scripts: it loads and
 * initialises the client, connects, and sets its own SIGPIPE handler; then it opens the library,
 * lets a script connect through the same client (natively, and through the MariaDB ODBC driver),
 * releases the engine and closes the library, twice. After each unload the host's connection
 * still answers, a new connection of its own answers, and SIGPIPE still has the host's handler:
 * the library ends no client that the host initialised first. Each case in a process of its
 * own:
 * - the host's client loaded and initialised natively (libmariadb.so.3);
 * - the host's client loaded and initialised by its own ODBC connection (the MariaDB driver).
 * The servers and data sources are those of scripts/test-services.sh (VXM_DB_* variables);
 * without them the cases are skipped, unless VXM_DB_SERVICES says the services run. */
#include "vxmiSample.h"

#define COUNT(Table) (sizeof(Table) / sizeof((Table)[0]))

static const char* LibraryPath;

static void hostHandler(int Signal)
{
   (void)Signal;
}

static int hostHandlerOnSigpipe(void)
{
   struct sigaction Action;
   memset(&Action, 0, sizeof Action);
   return sigaction(SIGPIPE, NULL, &Action) == 0 && Action.sa_handler == hostHandler;
}

/* --- the host's own client: MariaDB's C interface, or ODBC ---------------------------------- */

static struct
{
   int (*server_init)(int, char**, char**);
   void (*server_end)(void);
   void* (*init)(void*);
   void* (*real_connect)(void*, const char*, const char*, const char*, const char*, unsigned,
                         const char*, unsigned long);
   int (*query)(void*, const char*);
   void* (*store_result)(void*);
   void (*free_result)(void*);
   const char* (*error)(void*);
   void (*close)(void*);
} My;

static void* bindFrom(void* Handle, const char* Name)
{
   void* Address = Handle ? dlsym(Handle, Name) : NULL;
   if (Address == NULL)
   {
      fprintf(stderr, "the host's client has no %s\n", Name);
      exit(2);
   }
   return Address;
}

static void bindMariaDb(void)
{
   void* Client = dlopen("libmariadb.so.3", RTLD_NOW | RTLD_LOCAL);
   *(void**)&My.server_init = bindFrom(Client, "mysql_server_init");
   *(void**)&My.server_end = bindFrom(Client, "mysql_server_end");
   *(void**)&My.init = bindFrom(Client, "mysql_init");
   *(void**)&My.real_connect = bindFrom(Client, "mysql_real_connect");
   *(void**)&My.query = bindFrom(Client, "mysql_query");
   *(void**)&My.store_result = bindFrom(Client, "mysql_store_result");
   *(void**)&My.free_result = bindFrom(Client, "mysql_free_result");
   *(void**)&My.error = bindFrom(Client, "mysql_error");
   *(void**)&My.close = bindFrom(Client, "mysql_close");
}

/* A connection of the host's to the test's MariaDB server (VXM_DB_MYSQL_SOURCE is
 * "database@host:port"); NULL, said on stderr, when it fails. */
static void* myConnect(void)
{
   char Database[100] = "", Host[100] = "";
   unsigned Port = 0;
   void* Connection = My.init(NULL);
   CHECK(sscanf(getenv("VXM_DB_MYSQL_SOURCE"), "%99[^@]@%99[^:]:%u", Database, Host, &Port) == 3);
   if (Connection == NULL ||
       My.real_connect(Connection, Host, getenv("VXM_DB_MYSQL_USER"),
                       getenv("VXM_DB_MYSQL_PASSWORD"), Database, Port, NULL, 0) == NULL)
   {
      fprintf(stderr, "the host's connection failed: %s\n",
              Connection ? My.error(Connection) : "no handle");
      return NULL;
   }
   return Connection;
}

static int myAnswers(void* Connection)
{
   void* Result;
   if (Connection == NULL || My.query(Connection, "SELECT 7") != 0)
      return 0;
   Result = My.store_result(Connection);
   if (Result != NULL)
      My.free_result(Result);
   return Result != NULL;
}

typedef short (*OdbcAllocate)(short, void*, void**);
static struct
{
   OdbcAllocate AllocHandle;
   short (*SetEnvAttr)(void*, int, void*, int);
   short (*Connect)(void*, const char*, short, const char*, short, const char*, short);
   short (*ExecDirect)(void*, const char*, int);
   short (*Fetch)(void*);
   short (*Disconnect)(void*);
   short (*FreeHandle)(short, void*);
} Odbc;

static void* OdbcEnvironment;

static void bindOdbc(void)
{
   void* Manager = dlopen("libodbc.so.2", RTLD_NOW | RTLD_LOCAL);
   *(void**)&Odbc.AllocHandle = bindFrom(Manager, "SQLAllocHandle");
   *(void**)&Odbc.SetEnvAttr = bindFrom(Manager, "SQLSetEnvAttr");
   *(void**)&Odbc.Connect = bindFrom(Manager, "SQLConnect");
   *(void**)&Odbc.ExecDirect = bindFrom(Manager, "SQLExecDirect");
   *(void**)&Odbc.Fetch = bindFrom(Manager, "SQLFetch");
   *(void**)&Odbc.Disconnect = bindFrom(Manager, "SQLDisconnect");
   *(void**)&Odbc.FreeHandle = bindFrom(Manager, "SQLFreeHandle");
   CHECK(Odbc.AllocHandle(1 /* SQL_HANDLE_ENV */, NULL, &OdbcEnvironment) == 0);
   CHECK(Odbc.SetEnvAttr(OdbcEnvironment, 200 /* SQL_ATTR_ODBC_VERSION */, (void*)3, 0) == 0);
}

/* A connection of the host's through the MariaDB ODBC driver; NULL when it fails. */
static void* odbcConnect(void)
{
   void* Connection = NULL;
   const char* Source = getenv("VXM_DB_ODBC_MYSQL");
   const char* User = getenv("VXM_DB_MYSQL_USER");
   const char* Password = getenv("VXM_DB_MYSQL_PASSWORD");
   short Result;
   if (Odbc.AllocHandle(2 /* SQL_HANDLE_DBC */, OdbcEnvironment, &Connection) != 0)
      return NULL;
   Result = Odbc.Connect(Connection, Source, (short)strlen(Source), User, (short)strlen(User),
                         Password, (short)strlen(Password));
   if (Result != 0 && Result != 1)
   {
      fprintf(stderr, "the host's ODBC connection failed (%d)\n", Result);
      Odbc.FreeHandle(2, Connection);
      return NULL;
   }
   return Connection;
}

static int odbcAnswers(void* Connection)
{
   void* Statement = NULL;
   int Answered;
   if (Connection == NULL || Odbc.AllocHandle(3 /* SQL_HANDLE_STMT */, Connection, &Statement) != 0)
      return 0;
   Answered = Odbc.ExecDirect(Statement, "SELECT 7", 8) == 0 && Odbc.Fetch(Statement) == 0;
   Odbc.FreeHandle(3, Statement);
   return Answered;
}

static void odbcClose(void* Connection)
{
   if (Connection == NULL)
      return;
   Odbc.Disconnect(Connection);
   Odbc.FreeHandle(2, Connection);
}

/* --- the library's scripts ------------------------------------------------------------------- */

static char Log[8192];

static void logLine(const char* Line)
{
   size_t Used = strlen(Log);
   snprintf(Log + Used, sizeof Log - Used, "%s\n", Line);
}

static const char* const Script =
    "a = environment.get_database('MariaDB', source, user, password)\n"
    "b = environment.get_database('ODBC - MySQL', odbc_source, user, password)\n"
    "print('answered %s %s' % (a.execute_select('SELECT 7').value(0, 0),\n"
    "                          b.execute_select('SELECT 8').value(0, 0)))\n";

static void setKey(VXMhandle Engine, const char* Key, const char* Variable)
{
   CHECK(ok(X(_VXMengineSetPythonKeyValuePair)(Engine, Key, getenv(Variable))));
}

/* Opens the library, lets a script connect through both roads, releases the engine and closes
 * the library again. */
static void scriptsConnect(void)
{
   VXMhandle Engine, Config = NULL, Table;
   uint64_t Index = 0;
   Library = dlopen(LibraryPath, RTLD_NOW | RTLD_LOCAL);
   if (Library == NULL)
   {
      fprintf(stderr, "dlopen: %s\n", dlerror());
      exit(2);
   }
   Engine = loadSampleEngine();
   CHECK(Engine != NULL);
   if (Engine == NULL)
      exit(1);
   CHECK(ok(X(_VXMengineSetLogCallBack)(Engine, logLine)));
   CHECK(ok(X(_VXMengineConfig)(Engine, &Config)));
   CHECK(ok(X(_VXMconfigSetMainFunction)(Config, Script)));
   CHECK(ok(X(_VXMconfigSetIsDatabaseFunctionOn)(Config, 1)));
   setKey(Engine, "source", "VXM_DB_MYSQL_SOURCE");
   setKey(Engine, "odbc_source", "VXM_DB_ODBC_MYSQL");
   setKey(Engine, "user", "VXM_DB_MYSQL_USER");
   setKey(Engine, "password", "VXM_DB_MYSQL_PASSWORD");
   Log[0] = 0;
   Table = newTable();
   CHECK(ok(X(_VXMengineParseMessageA)(Engine, SampleAdtA04, &Index, Table)));
   X(_VXMtableRelease)(Table);
   if (strstr(Log, "answered 7 8") == NULL)
   {
      fprintf(stderr, "the script's answer is missing; the log: %s\n", Log);
      ++Failures;
   }
   releaseEngine(Engine);
   CHECK(dlclose(Library) == 0);
   CHECK(dlopen(LibraryPath, RTLD_NOW | RTLD_NOLOAD) == NULL);
   Library = NULL;
}

/* --- the cases ----------------------------------------------------------------------------- */

enum
{
   Native,
   ThroughOdbc
};

static const char* const CaseNames[] = {"the host's own MariaDB client",
                                        "the host's own ODBC connection to MariaDB"};

static void shareTheClient(unsigned Case)
{
   void* Kept = NULL;
   int Round;
   armWatchdog(240, CaseNames[Case]);
   if (Case == Native)
   {
      bindMariaDb();
      CHECK(My.server_init(0, NULL, NULL) == 0);
      Kept = myConnect();
   }
   else
   {
      bindOdbc();
      Kept = odbcConnect();
   }
   /* The client's initialisation ignored SIGPIPE; the host sets its own after it. */
   signal(SIGPIPE, hostHandler);
   for (Round = 1; Round <= 2; ++Round)
   {
      void* Fresh;
      scriptsConnect();
      if (!hostHandlerOnSigpipe())
      {
         fprintf(stderr, "round %d: SIGPIPE lost the host's handler at the unload\n", Round);
         ++Failures;
      }
      CHECK(Case == Native ? myAnswers(Kept) : odbcAnswers(Kept));
      Fresh = Case == Native ? myConnect() : odbcConnect();
      CHECK(Case == Native ? myAnswers(Fresh) : odbcAnswers(Fresh));
      if (!hostHandlerOnSigpipe())
      {
         fprintf(stderr,
                 "round %d: the host's new connection after the unload initialised its "
                 "client again, which ignored SIGPIPE\n",
                 Round);
         ++Failures;
      }
      if (Case == Native && Fresh != NULL)
         My.close(Fresh);
      else if (Case == ThroughOdbc)
         odbcClose(Fresh);
   }
   if (Case == Native)
   {
      if (Kept != NULL)
         My.close(Kept);
      My.server_end();
   }
   else
   {
      odbcClose(Kept);
      Odbc.FreeHandle(1, OdbcEnvironment);
   }
   alarm(0);
}

int main(int argc, char** argv)
{
   unsigned Case;
   const char* Temp = getenv("TMPDIR");
   if (argc != 2)
   {
      fprintf(stderr, "usage: %s path/to/libvxm.so\n", argv[0]);
      return 2;
   }
   LibraryPath = argv[1];
   snprintf(Scratch, sizeof Scratch, "%s/vxmi-XXXXXX", Temp ? Temp : "/tmp");
   if (mkdtemp(Scratch) == NULL)
      return 2;
   if (getenv("VXM_DB_MYSQL_SOURCE") == NULL || getenv("VXM_DB_ODBC_MYSQL") == NULL)
   {
      if (getenv("VXM_DB_SERVICES") != NULL)
      {
         fprintf(stderr, "the MariaDB server of scripts/test-services.sh did not start\n");
         ++Failures;
      }
      else
         printf("skipped: VXM_DB_MYSQL_SOURCE is not set (scripts/test-services.sh)\n");
      return closeHarness();
   }
   for (Case = 0; Case < COUNT(CaseNames); ++Case)
      Failures += runInChild(CaseNames[Case], shareTheClient, Case);
   return closeHarness();
}
