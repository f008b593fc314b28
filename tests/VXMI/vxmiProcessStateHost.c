/* The host's process state is the host's: a host with a handler of its own for every signal it
 * may catch (each with flags and a mask of its own), signals blocked in its thread, a locale, a
 * working directory, an environment, a umask and standard streams of its own checks all of them
 * before the library is opened and after, and, each case in a process of its own, before and
 * after the first and a second use of scripts and of every database road a script takes, and
 * after the engine's release:
 * - a script with no database;
 * - MariaDB through its client library;
 * - ODBC with the SQLite, MariaDB and PostgreSQL drivers.
 * The database cases use the servers and data sources of scripts/test-services.sh (VXM_DB_*
 * variables); without them they are skipped, unless VXM_DB_SERVICES says the services run. */
#include "vxmiSample.h"

#include <errno.h>
#include <fcntl.h>
#include <locale.h>
#include <signal.h>
#include <stdio_ext.h>
#include <wchar.h>
#include <sys/stat.h>

#define COUNT(Table) (sizeof(Table) / sizeof((Table)[0]))

extern char** environ;

/* --- the host's own state ------------------------------------------------------------------ */

static volatile sig_atomic_t WatchdogArmed;

static void hostHandler(int Signal)
{
   if (Signal == SIGALRM && WatchdogArmed)
   {
      static const char Text[] = "the case did not end in time\n";
      (void)!write(2, Text, sizeof Text - 1);
      _exit(3);
   }
}

static void hostInfoHandler(int Signal, siginfo_t* Info, void* Context)
{
   (void)Info;
   (void)Context;
   hostHandler(Signal);
}

/* Every signal the process may catch gets the host's handler: every other one with SA_SIGINFO,
 * every third without SA_RESTART, each with the next signal in its mask. A fault's handler goes
 * back to the default once it ran, so that a fault in the library ends the case with its report
 * instead of faulting again until the watchdog fires. */
static void installHostHandlers(void)
{
   int Signal;
   for (Signal = 1; Signal < NSIG; ++Signal)
   {
      struct sigaction Action;
      if (Signal == SIGKILL || Signal == SIGSTOP)
         continue;
      memset(&Action, 0, sizeof Action);
      sigemptyset(&Action.sa_mask);
      if (Signal + 1 < NSIG && Signal + 1 != SIGKILL && Signal + 1 != SIGSTOP)
         sigaddset(&Action.sa_mask, Signal + 1);
      Action.sa_flags = Signal % 3 != 0 ? SA_RESTART : 0;
      if (Signal == SIGSEGV || Signal == SIGBUS || Signal == SIGFPE || Signal == SIGILL)
         Action.sa_flags |= SA_RESETHAND;
      if (Signal % 2 == 0)
      {
         Action.sa_flags |= SA_SIGINFO;
         Action.sa_sigaction = hostInfoHandler;
      }
      else
         Action.sa_handler = hostHandler;
      /* The C library keeps a few real-time signals for itself and refuses them. */
      sigaction(Signal, &Action, NULL);
   }
}

static char HostBuffer[8192];

/* The host's own thread mask, locale, umask, working directory and standard output buffer. */
static void setHostState(const char* Folder)
{
   sigset_t Blocked;
   sigemptyset(&Blocked);
   sigaddset(&Blocked, SIGUSR2);
   sigaddset(&Blocked, SIGWINCH);
   sigaddset(&Blocked, SIGRTMIN + 3);
   pthread_sigmask(SIG_BLOCK, &Blocked, NULL);
   /* Only the character class of the environment's UTF-8 locale: a call of setlocale(LC_ALL,
    * "") or of setlocale(LC_ALL, "C") shows. */
   if (setlocale(LC_CTYPE, "C.UTF-8") == NULL)
      fprintf(stderr, "note: locale C.UTF-8 is not there; the locale stays C\n");
   umask(027);
   if (chdir(Folder) != 0)
      fprintf(stderr, "cannot enter %s: %s\n", Folder, strerror(errno));
   setvbuf(stdout, HostBuffer, _IOFBF, sizeof HostBuffer);
   /* The streams are byte streams before anything (the case's own reports among it) writes. */
   fwide(stdin, -1);
   fwide(stdout, -1);
   fwide(stderr, -1);
}

/* --- a snapshot of it ---------------------------------------------------------------------- */

typedef struct
{
   int Refused;
   void* Handler;
   int Flags;
   sigset_t Mask;
} Disposition;

typedef struct
{
   dev_t Device;
   ino_t Inode;
   mode_t Mode;
   int StatusFlags, DescriptorFlags;
} Descriptor;

typedef struct
{
   Disposition Signals[NSIG];
   sigset_t ThreadMask;
   char Locale[512];
   int GlobalLocale;
   char Directory[1024];
   mode_t Umask;
   char** Environment;
   size_t EnvironmentCount;
   Descriptor Fds[3];
   FILE* Streams[3];
   int Orientation[3];
   size_t StdoutBufferSize;
   int StdoutLineBuffered;
} ProcessState;

static int compareText(const void* Left, const void* Right)
{
   return strcmp(*(char* const*)Left, *(char* const*)Right);
}

static void takeSnapshot(ProcessState* State)
{
   int Signal, Fd;
   size_t Count = 0, Index;
   FILE* const Streams[3] = {stdin, stdout, stderr};
   memset(State, 0, sizeof *State);
   for (Signal = 1; Signal < NSIG; ++Signal)
   {
      struct sigaction Action;
      memset(&Action, 0, sizeof Action);
      Disposition* Entry = &State->Signals[Signal];
      sigemptyset(&Entry->Mask);
      if (sigaction(Signal, NULL, &Action) != 0)
      {
         Entry->Refused = 1;
         continue;
      }
      Entry->Handler = (Action.sa_flags & SA_SIGINFO) ? (void*)Action.sa_sigaction
                                                        : (void*)Action.sa_handler;
      Entry->Flags = Action.sa_flags;
      Entry->Mask = Action.sa_mask;
   }
   pthread_sigmask(SIG_BLOCK, NULL, &State->ThreadMask);
   snprintf(State->Locale, sizeof State->Locale, "%s", setlocale(LC_ALL, NULL));
   State->GlobalLocale = uselocale((locale_t)0) == LC_GLOBAL_LOCALE;
   if (getcwd(State->Directory, sizeof State->Directory) == NULL)
      snprintf(State->Directory, sizeof State->Directory, "(getcwd: %s)", strerror(errno));
   State->Umask = umask(0);
   umask(State->Umask);
   while (environ && environ[Count])
      ++Count;
   State->Environment = calloc(Count + 1, sizeof(char*));
   for (Index = 0; Index < Count; ++Index)
      State->Environment[Index] = strdup(environ[Index]);
   qsort(State->Environment, Count, sizeof(char*), compareText);
   State->EnvironmentCount = Count;
   for (Fd = 0; Fd < 3; ++Fd)
   {
      struct stat Info;
      memset(&Info, 0, sizeof Info);
      fstat(Fd, &Info);
      State->Fds[Fd].Device = Info.st_dev;
      State->Fds[Fd].Inode = Info.st_ino;
      State->Fds[Fd].Mode = Info.st_mode;
      State->Fds[Fd].StatusFlags = fcntl(Fd, F_GETFL);
      State->Fds[Fd].DescriptorFlags = fcntl(Fd, F_GETFD);
      State->Streams[Fd] = Streams[Fd];
      State->Orientation[Fd] = fwide(Streams[Fd], 0);
   }
   State->StdoutBufferSize = __fbufsize(stdout);
   State->StdoutLineBuffered = __flbf(stdout);
}

static void freeSnapshot(ProcessState* State)
{
   size_t Index;
   for (Index = 0; Index < State->EnvironmentCount; ++Index)
      free(State->Environment[Index]);
   free(State->Environment);
   State->Environment = NULL;
}

static int sameMask(const sigset_t* Left, const sigset_t* Right)
{
   int Signal;
   for (Signal = 1; Signal < NSIG; ++Signal)
      if (sigismember(Left, Signal) != sigismember(Right, Signal))
         return 0;
   return 1;
}

static void reportEnvironment(const char* When, const ProcessState* Before, const ProcessState* After)
{
   size_t Left = 0, Right = 0;
   while (Left < Before->EnvironmentCount || Right < After->EnvironmentCount)
   {
      int Order = Left == Before->EnvironmentCount  ? 1
                  : Right == After->EnvironmentCount ? -1
                                                     : strcmp(Before->Environment[Left],
                                                              After->Environment[Right]);
      if (Order == 0)
      {
         ++Left;
         ++Right;
         continue;
      }
      fprintf(stderr, "%s: the environment %s %s\n", When, Order < 0 ? "lost" : "gained",
              Order < 0 ? Before->Environment[Left] : After->Environment[Right]);
      ++Failures;
      if (Order < 0)
         ++Left;
      else
         ++Right;
   }
}

/* Every difference between Before and the state now, named; each is a failed check. */
static void expectUnchanged(const char* When, const ProcessState* Before)
{
   ProcessState After;
   int Signal, Fd;
   takeSnapshot(&After);
   for (Signal = 1; Signal < NSIG; ++Signal)
   {
      const Disposition* Was = &Before->Signals[Signal];
      const Disposition* Is = &After.Signals[Signal];
      if (Was->Refused != Is->Refused || Was->Handler != Is->Handler || Was->Flags != Is->Flags ||
          !sameMask(&Was->Mask, &Is->Mask))
      {
         fprintf(stderr, "%s: signal %d (%s): handler %p flags %#x -> handler %p flags %#x%s\n",
                 When, Signal, strsignal(Signal), Was->Handler, (unsigned)Was->Flags,
                 Is->Handler, (unsigned)Is->Flags,
                 sameMask(&Was->Mask, &Is->Mask) ? "" : ", its mask changed");
         ++Failures;
      }
   }
   for (Signal = 1; Signal < NSIG; ++Signal)
      if (sigismember(&Before->ThreadMask, Signal) != sigismember(&After.ThreadMask, Signal))
      {
         fprintf(stderr, "%s: signal %d (%s) is %s in the host's thread\n", When, Signal,
                 strsignal(Signal), sigismember(&After.ThreadMask, Signal) ? "blocked" : "unblocked");
         ++Failures;
      }
   if (strcmp(Before->Locale, After.Locale) != 0 || Before->GlobalLocale != After.GlobalLocale)
   {
      fprintf(stderr, "%s: the locale \"%s\" is now \"%s\"%s\n", When, Before->Locale,
              After.Locale, Before->GlobalLocale != After.GlobalLocale ? " (the thread's)" : "");
      ++Failures;
   }
   if (strcmp(Before->Directory, After.Directory) != 0)
   {
      fprintf(stderr, "%s: the working directory %s is now %s\n", When, Before->Directory,
              After.Directory);
      ++Failures;
   }
   if (Before->Umask != After.Umask)
   {
      fprintf(stderr, "%s: the umask %03o is now %03o\n", When, (unsigned)Before->Umask,
              (unsigned)After.Umask);
      ++Failures;
   }
   reportEnvironment(When, Before, &After);
   for (Fd = 0; Fd < 3; ++Fd)
   {
      const Descriptor* Was = &Before->Fds[Fd];
      const Descriptor* Is = &After.Fds[Fd];
      if (Was->Device != Is->Device || Was->Inode != Is->Inode || Was->Mode != Is->Mode ||
          Was->StatusFlags != Is->StatusFlags || Was->DescriptorFlags != Is->DescriptorFlags)
      {
         fprintf(stderr, "%s: fd %d changed (file, mode or flags)\n", When, Fd);
         ++Failures;
      }
      if (Before->Streams[Fd] != After.Streams[Fd] || Before->Orientation[Fd] != After.Orientation[Fd])
      {
         fprintf(stderr, "%s: the C library's stream of fd %d changed\n", When, Fd);
         ++Failures;
      }
   }
   if (Before->StdoutBufferSize != After.StdoutBufferSize ||
       Before->StdoutLineBuffered != After.StdoutLineBuffered)
   {
      fprintf(stderr, "%s: stdout's buffering changed\n", When);
      ++Failures;
   }
   freeSnapshot(&After);
}

/* --- the cases ----------------------------------------------------------------------------- */

static char Log[8192];

static void logLine(const char* Line)
{
   size_t Used = strlen(Log);
   snprintf(Log + Used, sizeof Log - Used, "%s\n", Line);
}

/* A database road of scripts: the API name and the variables that hold the data source, the
 * user and the password (NULL: empty). */
typedef struct
{
   const char* Name;
   const char* Api;
   const char* SourceVariable;
   const char* UserVariable;
   const char* PasswordVariable;
} Road;

static const Road Roads[] = {
    {"a script without a database", NULL, NULL, NULL, NULL},
    {"MariaDB through its client library", "MariaDB", "VXM_DB_MYSQL_SOURCE", "VXM_DB_MYSQL_USER",
     "VXM_DB_MYSQL_PASSWORD"},
    {"ODBC with the SQLite driver", "ODBC - IBM DB2", "VXM_DB_ODBC_SQLITE", NULL, NULL},
    {"ODBC with the MariaDB driver", "ODBC - MySQL", "VXM_DB_ODBC_MYSQL", "VXM_DB_MYSQL_USER",
     "VXM_DB_MYSQL_PASSWORD"},
    {"ODBC with the PostgreSQL driver", "ODBC - PostgreSQL", "VXM_DB_ODBC_POSTGRES",
     "VXM_DB_PG_USER", "VXM_DB_PG_PASSWORD"},
};

static const char* const ScriptWithoutDatabase = "print('answered 7')\n";

static const char* const ScriptWithDatabase =
    "db = environment.get_database(api, source, user, password)\n"
    "print('answered ' + str(db.execute_select('SELECT 7').value(0, 0)))\n";

static void setKey(VXMhandle Engine, const char* Key, const char* Variable)
{
   const char* Value = Variable ? getenv(Variable) : "";
   CHECK(ok(X(_VXMengineSetPythonKeyValuePair)(Engine, Key, Value ? Value : "")));
}

static void parseAndExpectAnswer(VXMhandle Engine)
{
   VXMhandle Table = newTable();
   uint64_t Index = 0;
   Log[0] = 0;
   CHECK(ok(X(_VXMengineParseMessageA)(Engine, SampleAdtA04, &Index, Table)));
   X(_VXMtableRelease)(Table);
   if (strstr(Log, "answered 7") == NULL)
   {
      fprintf(stderr, "the script's answer is missing; the log: %s\n", Log);
      ++Failures;
   }
}

static void useRoad(unsigned Index)
{
   const Road* Case = &Roads[Index];
   ProcessState Before;
   VXMhandle Engine, Config = NULL;
   char When[200];
   WatchdogArmed = 1;
   alarm(120);
   takeSnapshot(&Before);
   Engine = loadSampleEngine();
   CHECK(Engine != NULL);
   if (Engine == NULL)
      return;
   CHECK(ok(X(_VXMengineSetLogCallBack)(Engine, logLine)));
   CHECK(ok(X(_VXMengineConfig)(Engine, &Config)));
   CHECK(ok(X(_VXMconfigSetMainFunction)(Config, Case->Api ? ScriptWithDatabase
                                                           : ScriptWithoutDatabase)));
   if (Case->Api)
   {
      CHECK(ok(X(_VXMconfigSetIsDatabaseFunctionOn)(Config, 1)));
      CHECK(ok(X(_VXMengineSetPythonKeyValuePair)(Engine, "api", Case->Api)));
      setKey(Engine, "source", Case->SourceVariable);
      setKey(Engine, "user", Case->UserVariable);
      setKey(Engine, "password", Case->PasswordVariable);
   }
   expectUnchanged("loading the sample", &Before);

   parseAndExpectAnswer(Engine);
   snprintf(When, sizeof When, "the first use of %s", Case->Name);
   expectUnchanged(When, &Before);
   parseAndExpectAnswer(Engine);
   snprintf(When, sizeof When, "the second use of %s", Case->Name);
   expectUnchanged(When, &Before);
   releaseEngine(Engine);
   snprintf(When, sizeof When, "the release after %s", Case->Name);
   expectUnchanged(When, &Before);
   freeSnapshot(&Before);
   WatchdogArmed = 0;
}

int main(int argc, char** argv)
{
   ProcessState BeforeLoad;
   unsigned Index;
   const char* Temp = getenv("TMPDIR");
   installHostHandlers();
   setHostState(Temp ? Temp : "/tmp");
   takeSnapshot(&BeforeLoad);
   if (openHarness(argc, argv) != 0)
   {
      freeSnapshot(&BeforeLoad);
      return 2;
   }
   expectUnchanged("opening the library", &BeforeLoad);
   freeSnapshot(&BeforeLoad);
   for (Index = 0; Index < COUNT(Roads); ++Index)
   {
      const Road* Case = &Roads[Index];
      if (Case->SourceVariable == NULL || getenv(Case->SourceVariable) != NULL)
         Failures += runInChild(Case->Name, useRoad, Index);
      else if (getenv("VXM_DB_SERVICES") != NULL)
      {
         fprintf(stderr, "%s is not set although the services run\n", Case->SourceVariable);
         ++Failures;
      }
      else
         printf("case \"%s\" skipped: no %s (scripts/test-services.sh)\n", Case->Name,
                Case->SourceVariable);
   }
   return closeHarness();
}
