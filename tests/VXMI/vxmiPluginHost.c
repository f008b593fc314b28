/* The library as a plugin: opened with dlopen, used, released and closed with dlclose, again and
 * again, as interface engines load a plugin when a channel is deployed. Each case runs in a
 * process of its own, so that a crash fails that case, and ends through exit(), so that the leak
 * checker of the sanitizer's build sees what an unload left:
 * - cycles without scripts, with a script (the sample's ACK) and with a script that queries
 *   databases (the SQLite data source and the MariaDB server of scripts/test-services.sh, when
 *   they run), under RTLD_LOCAL and RTLD_GLOBAL: every cycle works, every dlclose unloads the
 *   library, no thread is left after it and no descriptor, and the heap (and in a build without
 *   the sanitizer, resident memory) grows per cycle by no more than a load and unload alone and
 *   CPython's own finalise-and-initialise, each measured alone in a case of its own, keep; after
 *   them, fork() finds no handler of the unloaded library, and the MariaDB client is unloaded;
 * - a host thread that used the library lives on past the unload and ends afterwards;
 * - engines the host still holds, or script threads still running, keep the library loaded
 *   through a dlclose, and the library unloads once they are gone;
 * - CPython's decimal module, imported by engines one after another, after a restart and after
 *   an unload and a load: nothing reaches fds 0-2;
 * - two copies of the library (one file installed at two paths, each opened RTLD_LOCAL) start
 *   scripts at once: one runs them, the other's fail with a text that says so, nothing reaches
 *   fds 0-2; once the first copy is unloaded, the other starts the interpreter itself.
 * Usage: test_VXMI_plugin path/to/libvxm.so. VXMI_PLUGIN_CYCLES sets the cycles of each case (by
 * default 40, and 6 under the sanitizer, whose cycles are slow and whose leak checker is the
 * stronger test there); VXMI_PLUGIN_FIGURES=1 prints the figures of each case. */
#define PY_SSIZE_T_CLEAN
#include <Python.h>
/* The harness defines it as well. */
#undef _GNU_SOURCE

#include "vxmiSample.h"

#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>

static const char* LibraryPath;
static int Cycles;
static int Figures;

static long long residentBytes(void)
{
   long Pages = 0, Resident = 0;
   FILE* File = fopen("/proc/self/statm", "r");
   if (File == NULL)
      return 0;
   if (fscanf(File, "%ld %ld", &Pages, &Resident) != 2)
      Resident = 0;
   fclose(File);
   return (long long)Resident * sysconf(_SC_PAGESIZE);
}

static int entriesOf(const char* Folder)
{
   int Count = 0;
   struct dirent* Entry;
   DIR* Dir = opendir(Folder);
   if (Dir == NULL)
      return -1;
   while ((Entry = readdir(Dir)) != NULL)
      Count += Entry->d_name[0] != '.';
   closedir(Dir);
   /* The listing's own descriptor. */
   return strcmp(Folder, "/proc/self/fd") == 0 ? Count - 1 : Count;
}

static int threadCount(void)
{
   return entriesOf("/proc/self/task");
}

static int descriptorCount(void)
{
   return entriesOf("/proc/self/fd");
}

/* Whether the library at Path is mapped in the process. */
static int isLoaded(const char* Path)
{
   void* Handle = dlopen(Path, RTLD_NOW | RTLD_NOLOAD);
   if (Handle == NULL)
      return 0;
   dlclose(Handle);
   return 1;
}

static void openLibrary(const char* Path, int Mode)
{
   Library = dlopen(Path, RTLD_NOW | Mode);
   if (Library == NULL)
   {
      fprintf(stderr, "dlopen %s: %s\n", Path, dlerror());
      exit(2);
   }
}

/* The sample's ACK of the README's message, or the error's text. */
static const char* ack(VXMhandle Engine)
{
   static char Text[4096];
   const char* Ack = NULL;
   VXMhandle Error = X(_VXMengineGenerateAckFromMessage)(Engine, SampleAdtA04, &Ack);
   if (Error != NULL)
      return takeError(Error);
   snprintf(Text, sizeof Text, "%s", Ack);
   return Text;
}

/* The script of a database cycle: a query through the SQLite data source of unixODBC and, when
 * the test's MariaDB server runs, one through the MariaDB client; it writes what they answered. */
static const char DatabaseScript[] =
    "got = str(environment.get_database('ODBC - IBM DB2', lite, '', '')"
    ".execute_select('SELECT 7').value(0, 0))\n"
    "if maria:\n"
    "   got += ' ' + str(environment.get_database('MariaDB', maria, maria_user, maria_password)"
    ".execute_select('SELECT 8').value(0, 0))\n"
    "open(out, 'w').write(got)\n";

static char DatabaseAnswer[300];

static const char* variable(const char* Name)
{
   const char* Value = getenv(Name);
   return Value ? Value : "";
}

/* Sets the database script of the sample's parse-complete hook, with what it needs. */
static void useDatabases(VXMhandle Engine)
{
   VXMhandle Config = NULL;
   CHECK_TEXT(takeError(X(_VXMengineConfig)(Engine, &Config)), "(no error)");
   CHECK_TEXT(takeError(X(_VXMconfigSetIsDatabaseFunctionOn)(Config, 1)), "(no error)");
   CHECK_TEXT(takeError(X(_VXMconfigSetParseCompleteFunction)(Config, DatabaseScript)),
              "(no error)");
   CHECK(X(_VXMengineSetPythonKeyValuePair)(Engine, "lite", variable("VXM_DB_ODBC_SQLITE")) == NULL);
   CHECK(X(_VXMengineSetPythonKeyValuePair)(Engine, "maria", variable("VXM_DB_MYSQL_SOURCE")) ==
         NULL);
   CHECK(X(_VXMengineSetPythonKeyValuePair)(Engine, "maria_user", variable("VXM_DB_MYSQL_USER")) ==
         NULL);
   CHECK(X(_VXMengineSetPythonKeyValuePair)(Engine, "maria_password",
                                            variable("VXM_DB_MYSQL_PASSWORD")) == NULL);
   CHECK(X(_VXMengineSetPythonKeyValuePair)(Engine, "out", DatabaseAnswer) == NULL);
}

enum
{
   NoScript,
   Ack,
   Databases
};

/* One plugin cycle: open, load, parse, translate to XML; the ACK (which runs a script) or the
 * parse runs a script that queries databases; release, close. */
static void cycle(int Mode, int Scripts)
{
   VXMhandle Engine, Table;
   uint64_t Index = 99;
   const char* Xml = NULL;
   openLibrary(LibraryPath, Mode);
   Engine = loadSampleEngine();
   CHECK(Engine != NULL);
   if (Engine == NULL)
      exit(2);
   if (Scripts == Databases)
   {
      unlink(DatabaseAnswer);
      useDatabases(Engine);
   }
   Table = newTable();
   CHECK_TEXT(takeError(X(_VXMengineParseMessageA)(Engine, SampleAdtA04, &Index, Table)),
              "(no error)");
   CHECK(dumpHolds(Table, "Haddad"));
   CHECK_TEXT(takeError(X(_VXMengineTranslateMessageToXml)(Engine, SampleAdtA04, &Xml)),
              "(no error)");
   CHECK(Xml != NULL && strstr(Xml, "Haddad") != NULL);
   if (Scripts == Ack)
      CHECK(strstr(ack(Engine), "MSA|AA|1") != NULL);
   if (Scripts == Databases)
      CHECK_TEXT(fileText(DatabaseAnswer), getenv("VXM_DB_MYSQL_SOURCE") ? "7 8" : "7");
   X(_VXMtableRelease)(Table);
   releaseEngine(Engine);
   CHECK(dlclose(Library) == 0);
   Library = NULL;
   CHECK(!isLoaded(LibraryPath));
}

/* --- Figures handed from a case's process to the program ------------------------------------ */

struct Growth
{
   double HeapPerCycle;
   double ResidentPerCycle;
};

static int FigurePipe[2];

static void report(const char* Name, struct Growth Measured)
{
   if (write(FigurePipe[1], &Measured, sizeof Measured) != (ssize_t)sizeof Measured)
      ++Failures;
   if (Figures)
      fprintf(stderr, "%s: heap %+.0f bytes, resident %+.0f bytes a cycle\n", Name,
              Measured.HeapPerCycle, Measured.ResidentPerCycle);
}

/* Runs Run in a process of its own, which ends through exit() so that the leak checker looks at
 * it; 1 when it failed or crashed. Its figures, if it reported any, land in *pGrowth. */
static int runCase(const char* Name, void (*Run)(void), struct Growth* pGrowth)
{
   int Status = 0;
   pid_t Child;
   struct Growth Measured = {0, 0};
   if (pipe(FigurePipe) != 0)
      return 1;
   fflush(NULL);
   Child = fork();
   if (Child == 0)
   {
      close(FigurePipe[0]);
      Failures = 0;
      alarm(600);
      Run();
      exit(Failures == 0 ? 0 : 1);
   }
   close(FigurePipe[1]);
   if (pGrowth && read(FigurePipe[0], &Measured, sizeof Measured) == (ssize_t)sizeof Measured)
      *pGrowth = Measured;
   close(FigurePipe[0]);
   if (Child < 0 || waitpid(Child, &Status, 0) != Child || !WIFEXITED(Status) ||
       WEXITSTATUS(Status) != 0)
   {
      fprintf(stderr, "case \"%s\" failed\n", Name);
      return 1;
   }
   return 0;
}

/* --- Cycles --------------------------------------------------------------------------------- */

/* The warm-up cycles, after which the heap and resident memory are measured. */
enum
{
   WarmUp = 2
};

/* Runs Once Cycles times: after each, the threads and descriptors are those of the start; the
 * growth of the heap and of resident memory after the warm-up is reported. */
static void measure(const char* Name, void (*Once)(void))
{
   int Threads = threadCount(), Descriptors = descriptorCount();
   long long HeapAfterWarmUp = 0, ResidentAfterWarmUp = 0;
   struct Growth Measured;
   int Index;
   for (Index = 0; Index < Cycles; ++Index)
   {
      if (Index == WarmUp)
      {
         HeapAfterWarmUp = (long long)heapInUse();
         ResidentAfterWarmUp = residentBytes();
      }
      Once();
      if (threadCount() != Threads || descriptorCount() != Descriptors)
      {
         fprintf(stderr, "%s, cycle %d: %d threads (%d before), %d descriptors (%d before)\n", Name,
                 Index, threadCount(), Threads, descriptorCount(), Descriptors);
         ++Failures;
      }
   }
   Measured.HeapPerCycle = (double)((long long)heapInUse() - HeapAfterWarmUp) / (Cycles - WarmUp);
   Measured.ResidentPerCycle = (double)(residentBytes() - ResidentAfterWarmUp) / (Cycles - WarmUp);
   report(Name, Measured);
}

/* The library opened and closed without a call: what the dynamic loader (and under the
 * sanitizer, its record of each static destructor the library registers) keeps per cycle. */
static void loadCycle(void)
{
   openLibrary(LibraryPath, RTLD_LOCAL);
   CHECK(dlclose(Library) == 0);
   CHECK(!isLoaded(LibraryPath));
}

static void plainLocalCycle(void)
{
   cycle(RTLD_LOCAL, NoScript);
}

static void plainGlobalCycle(void)
{
   cycle(RTLD_GLOBAL, NoScript);
}

static void scriptLocalCycle(void)
{
   cycle(RTLD_LOCAL, Ack);
}

static void scriptGlobalCycle(void)
{
   cycle(RTLD_GLOBAL, Ack);
}

static void databaseCycle(void)
{
   cycle(RTLD_LOCAL, Databases);
}

static void loadAlone(void)
{
   measure("load and unload alone", loadCycle);
}

static void plainLocal(void)
{
   measure("without scripts, RTLD_LOCAL", plainLocalCycle);
}

static void plainGlobal(void)
{
   measure("without scripts, RTLD_GLOBAL", plainGlobalCycle);
}

/* After the cycles, a child of fork() runs no handler of the unloaded library. */
static void checkFork(void)
{
   int Status = 0;
   pid_t Child = fork();
   if (Child == 0)
      _exit(0);
   CHECK(Child > 0 && waitpid(Child, &Status, 0) == Child && WIFEXITED(Status) &&
         WEXITSTATUS(Status) == 0);
}

static void scriptsLocal(void)
{
   measure("with scripts, RTLD_LOCAL", scriptLocalCycle);
   checkFork();
}

static void scriptsGlobal(void)
{
   measure("with scripts, RTLD_GLOBAL", scriptGlobalCycle);
   checkFork();
}

/* unixODBC's own libraries stay as a host that uses ODBC itself keeps them: the configuration
 * library, which unixODBC otherwise unloads with its last environment, leaving its parsed files
 * behind, and the drivers (DontDLClose = 1, unixODBC's default, set in a private copy of the
 * configuration of scripts/test-services.sh, whatever the system's default). */
static void keepOdbcLibraries(void)
{
   char From[400], To[400], Line[600];
   const char* Folder = getenv("ODBCSYSINI");
   FILE *In, *Out;
   CHECK(dlopen("libodbcinst.so.2", RTLD_NOW | RTLD_GLOBAL) != NULL);
   snprintf(From, sizeof From, "%s/odbcinst.ini", Folder ? Folder : "/etc");
   snprintf(To, sizeof To, "%s/odbcinst.ini", Scratch);
   In = fopen(From, "r");
   Out = fopen(To, "w");
   CHECK(In != NULL && Out != NULL);
   while (In && Out && fgets(Line, sizeof Line, In))
   {
      fputs(Line, Out);
      if (startsWith(Line, "Driver="))
         fputs("DontDLClose=1\n", Out);
   }
   if (In)
      fclose(In);
   if (Out)
      fclose(Out);
   setenv("ODBCSYSINI", Scratch, 1);
}

/* The client library the library loaded itself is gone with it; the driver manager stays, as
 * the README says. */
static void databases(void)
{
   char Line[600];
   int MariaDbMapped = 0;
   FILE* Maps;
   keepOdbcLibraries();
   measure("with databases, RTLD_LOCAL", databaseCycle);
   Maps = fopen("/proc/self/maps", "r");
   while (Maps && fgets(Line, sizeof Line, Maps))
      MariaDbMapped |= strstr(Line, "libmariadb.so") != NULL;
   if (Maps)
      fclose(Maps);
   CHECK(!MariaDbMapped);
}

/* CPython alone: the interpreter started as the library starts it, a sub-interpreter that
 * imports what the sample's script does, both ended, the interpreter finalised. */
static struct
{
   void (*InitConfig)(PyConfig*);
   PyStatus (*Initialize)(const PyConfig*);
   void (*ClearConfig)(PyConfig*);
   PyThreadState* (*NewInterpreter)(void);
   int (*Run)(const char*);
   void (*EndInterpreter)(PyThreadState*);
   PyThreadState* (*Swap)(PyThreadState*);
   int (*Finalize)(void);
   int (*Failed)(PyStatus);
} Py;

static void pythonCycle(void)
{
   PyConfig Config;
   PyThreadState *pMain, *pSub;
   Py.InitConfig(&Config);
   Config.install_signal_handlers = 0;
   CHECK(!Py.Failed(Py.Initialize(&Config)));
   Py.ClearConfig(&Config);
   pMain = Py.Swap(NULL);
   pSub = Py.NewInterpreter();
   CHECK(Py.Run("import string, uuid, datetime, re\n") == 0);
   Py.EndInterpreter(pSub);
   Py.Swap(pMain);
   CHECK(Py.Finalize() == 0);
}

static void pythonAlone(void)
{
   void* Python = dlopen(VXMI_LIBPYTHON, RTLD_NOW | RTLD_GLOBAL);
   if (Python == NULL)
   {
      fprintf(stderr, "dlopen %s: %s\n", VXMI_LIBPYTHON, dlerror());
      exit(2);
   }
   Py.InitConfig = (void (*)(PyConfig*))dlsym(Python, "PyConfig_InitIsolatedConfig");
   Py.Initialize = (PyStatus(*)(const PyConfig*))dlsym(Python, "Py_InitializeFromConfig");
   Py.ClearConfig = (void (*)(PyConfig*))dlsym(Python, "PyConfig_Clear");
   Py.NewInterpreter = (PyThreadState * (*)(void)) dlsym(Python, "Py_NewInterpreter");
   Py.Run = (int (*)(const char*))dlsym(Python, "PyRun_SimpleString");
   Py.EndInterpreter = (void (*)(PyThreadState*))dlsym(Python, "Py_EndInterpreter");
   Py.Swap = (PyThreadState * (*)(PyThreadState*)) dlsym(Python, "PyThreadState_Swap");
   Py.Finalize = (int (*)(void))dlsym(Python, "Py_FinalizeEx");
   Py.Failed = (int (*)(PyStatus))dlsym(Python, "PyStatus_Exception");
   measure("CPython alone", pythonCycle);
}

/* --- What outlives a host's call ------------------------------------------------------------ */

static pthread_mutex_t WorkerLock = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t WorkerSignal = PTHREAD_COND_INITIALIZER;
static int WorkerStep;

static void stepTo(int Step)
{
   pthread_mutex_lock(&WorkerLock);
   WorkerStep = Step;
   pthread_cond_broadcast(&WorkerSignal);
   pthread_mutex_unlock(&WorkerLock);
}

static void waitFor(int Step)
{
   pthread_mutex_lock(&WorkerLock);
   while (WorkerStep < Step)
      pthread_cond_wait(&WorkerSignal, &WorkerLock);
   pthread_mutex_unlock(&WorkerLock);
}

/* A worker of the host's pool: it parses and asks for an ACK on an engine of its own, and lives
 * on, idle, while the library is unloaded; it ends afterwards. */
static void* worker(void* Unused)
{
   VXMhandle Engine = loadSampleEngine(), Table = newTable();
   uint64_t Index = 99;
   (void)Unused;
   CHECK_TEXT(takeError(X(_VXMengineParseMessageA)(Engine, SampleAdtA04, &Index, Table)),
              "(no error)");
   CHECK(strstr(ack(Engine), "MSA|AA|1") != NULL);
   X(_VXMtableRelease)(Table);
   releaseEngine(Engine);
   stepTo(1);
   waitFor(2);
   return NULL;
}

static void threadOutlivesUnload(void)
{
   pthread_t Worker;
   int Threads = threadCount();
   openLibrary(LibraryPath, RTLD_LOCAL);
   CHECK(pthread_create(&Worker, NULL, worker, NULL) == 0);
   waitFor(1);
   CHECK(dlclose(Library) == 0);
   CHECK(!isLoaded(LibraryPath));
   CHECK(threadCount() == Threads + 1);
   stepTo(2);
   CHECK(pthread_join(Worker, NULL) == 0);
   /* And the library loads and works again. */
   cycle(RTLD_LOCAL, Ack);
}

/* An engine the host still holds keeps the library through a dlclose; opened again, its release
 * and a dlclose unload it. */
static void heldEngine(void)
{
   VXMhandle Engine;
   openLibrary(LibraryPath, RTLD_LOCAL);
   Engine = loadSampleEngine();
   CHECK(strstr(ack(Engine), "MSA|AA|1") != NULL);
   CHECK(dlclose(Library) == 0);
   CHECK(isLoaded(LibraryPath));
   openLibrary(LibraryPath, RTLD_LOCAL);
   CHECK(strstr(ack(Engine), "MSA|AA|1") != NULL);
   releaseEngine(Engine);
   CHECK(dlclose(Library) == 0);
   CHECK(!isLoaded(LibraryPath));
   cycle(RTLD_LOCAL, Ack);
}

/* A thread a script started, still running when the host releases the engine and closes the
 * library: the library stays loaded, and the thread ends its work in it. The thread waits for a
 * file the host makes after the dlclose (for two minutes at most), so it is still running then
 * however slow the machine. Once it has finished, the host opens the library again (the same
 * one), an engine's script runs and the engine is released, and the next dlclose unloads it. */
static void scriptThreadRunning(void)
{
   char Go[300], Done[300], Task[300], Script[1200];
   VXMhandle Engine, Config = NULL, Table;
   uint64_t Index = 99;
   int Waited;
   FILE* GoFile;
   snprintf(Go, sizeof Go, "%s/script-thread-go", Scratch);
   snprintf(Done, sizeof Done, "%s/script-thread-done", Scratch);
   snprintf(Script, sizeof Script,
            "import os, threading, time\n"
            "def late():\n"
            "    end = time.monotonic() + 120\n"
            "    while not os.path.exists('%s') and time.monotonic() < end:\n"
            "        time.sleep(0.01)\n"
            "    print('late')\n"
            "    open('%s.new', 'w').write(str(threading.get_native_id()))\n"
            "    os.rename('%s.new', '%s')\n"
            "threading.Thread(target=late).start()\n",
            Go, Done, Done, Done);
   openLibrary(LibraryPath, RTLD_LOCAL);
   Engine = loadSampleEngine();
   CHECK_TEXT(takeError(X(_VXMengineConfig)(Engine, &Config)), "(no error)");
   CHECK_TEXT(takeError(X(_VXMconfigSetMainFunction)(Config, Script)), "(no error)");
   Table = newTable();
   CHECK_TEXT(takeError(X(_VXMengineParseMessageA)(Engine, SampleAdtA04, &Index, Table)),
              "(no error)");
   X(_VXMtableRelease)(Table);
   releaseEngine(Engine);
   CHECK(dlclose(Library) == 0);
   CHECK(isLoaded(LibraryPath));
   CHECK(access(Done, F_OK) != 0);
   GoFile = fopen(Go, "w");
   CHECK(GoFile != NULL);
   if (GoFile != NULL)
      fclose(GoFile);
   for (Waited = 0; Waited < 1200 && access(Done, F_OK) != 0; ++Waited)
      usleep(100000);
   CHECK(access(Done, F_OK) == 0);
   /* The thread has written its id to the file; wait until it has ended too. */
   snprintf(Task, sizeof Task, "/proc/self/task/%s", fileText(Done));
   for (Waited = 0; Waited < 1200 && access(Task, F_OK) == 0; ++Waited)
      usleep(100000);
   CHECK(access(Task, F_OK) != 0);
   openLibrary(LibraryPath, RTLD_LOCAL);
   Engine = loadSampleEngine();
   CHECK(strstr(ack(Engine), "MSA|AA|1") != NULL);
   releaseEngine(Engine);
   CHECK(dlclose(Library) == 0);
   Library = NULL;
   CHECK(!isLoaded(LibraryPath));
}

/* --- The host's standard fds ------------------------------------------------------------------ */

/* fds 0-2 lead to the file Output meanwhile; Saved keeps the host's. */
static void divertStandardFds(const char* Output, int Saved[3])
{
   int Fd, Std;
   fflush(NULL);
   Fd = open(Output, O_RDWR | O_CREAT | O_TRUNC, 0600);
   for (Std = 0; Std < 3; ++Std)
   {
      Saved[Std] = dup(Std);
      dup2(Fd, Std);
   }
   close(Fd);
}

static void restoreStandardFds(int Saved[3])
{
   int Std;
   fflush(NULL);
   for (Std = 0; Std < 3; ++Std)
   {
      dup2(Saved[Std], Std);
      close(Saved[Std]);
   }
}

/* Fails for each line that reached fds 0-2 while they led to Output. */
static void checkNothingWritten(const char* Output)
{
   char Line[512];
   FILE* File = fopen(Output, "r");
   CHECK(File != NULL);
   while (File && fgets(Line, sizeof Line, File))
   {
      fprintf(stderr, "on fds 0-2: %s", Line);
      ++Failures;
   }
   if (File)
      fclose(File);
}

/* --- CPython's decimal module ------------------------------------------------------------------ */

static char DecimalLog[4096];

static void decimalLogLine(const char* Line)
{
   size_t Used = strlen(DecimalLog);
   snprintf(DecimalLog + Used, sizeof DecimalLog - Used, "%s\n", Line);
}

/* A held engine of the sample whose inbound script computes with decimal, logging to DecimalLog. */
static VXMhandle decimalEngine(void)
{
   VXMhandle Engine = loadSampleEngine(), Config = NULL;
   CHECK_TEXT(takeError(X(_VXMengineConfig)(Engine, &Config)), "(no error)");
   CHECK_TEXT(takeError(X(_VXMconfigSetMainFunction)(
                  Config, "import decimal\nprint(decimal.Decimal('1.1') + decimal.Decimal('2.2'))\n")),
              "(no error)");
   CHECK_TEXT(takeError(X(_VXMengineSetLogCallBack)(Engine, decimalLogLine)), "(no error)");
   return Engine;
}

static void parseOnce(VXMhandle Engine)
{
   VXMhandle Table = newTable();
   uint64_t Index = 99;
   CHECK_TEXT(takeError(X(_VXMengineParseMessageA)(Engine, SampleAdtA04, &Index, Table)),
              "(no error)");
   X(_VXMtableRelease)(Table);
}

/* decimal imported by one engine's script after another's ended, after a restart of the
 * engine's interpreter, and after the library was unloaded and loaded again (CPython keeps the
 * module's shared object for the process): each computes, and nothing reaches fds 0-2, where
 * CPython's module reports an initialisation it was asked for a second time. */
static void decimalAcrossInterpreters(void)
{
   char Output[300];
   int Saved[3];
   VXMhandle Engine;
   snprintf(Output, sizeof Output, "%s/decimal-output", Scratch);
   divertStandardFds(Output, Saved);
   openLibrary(LibraryPath, RTLD_LOCAL);
   Engine = decimalEngine();
   parseOnce(Engine);
   releaseEngine(Engine);
   Engine = decimalEngine();
   parseOnce(Engine);
   CHECK(X(_VXMengineResetPythonEngine)(Engine) == NULL);
   parseOnce(Engine);
   releaseEngine(Engine);
   CHECK(dlclose(Library) == 0);
   CHECK(!isLoaded(LibraryPath));
   openLibrary(LibraryPath, RTLD_LOCAL);
   Engine = decimalEngine();
   parseOnce(Engine);
   releaseEngine(Engine);
   CHECK(dlclose(Library) == 0);
   Library = NULL;
   restoreStandardFds(Saved);
   CHECK_TEXT(DecimalLog, "3.3\n3.3\n3.3\n3.3\n");
   checkNothingWritten(Output);
}

/* --- Two copies ----------------------------------------------------------------------------- */

static char CopyPath[2][300];
static void* Copies[2];
static VXMhandle CopyEngines[2];
static char CopyAck[2][4096];
static pthread_barrier_t AtOnce;

static void* copyFunction(int Copy, const char* Name)
{
   void* Address = dlsym(Copies[Copy], Name);
   if (Address == NULL)
   {
      fprintf(stderr, "unresolved export %s\n", Name);
      exit(2);
   }
   return Address;
}

#define C(Copy, Name) ((__typeof__(&Name))copyFunction(Copy, #Name))

static const char* copyAck(int Copy)
{
   static char Text[2][4096];
   const char* Ack = NULL;
   const char* Description = "";
   VXMhandle Error = C(Copy, _VXMengineGenerateAckFromMessage)(CopyEngines[Copy], SampleAdtA04, &Ack);
   if (Error != NULL)
   {
      C(Copy, _VXMerrorGetDescription)(Error, &Description);
      snprintf(Text[Copy], sizeof Text[Copy], "%s", Description);
      C(Copy, _VXMerrorRelease)(Error);
   }
   else
      snprintf(Text[Copy], sizeof Text[Copy], "%s", Ack);
   return Text[Copy];
}

static void* copyThread(void* pCopy)
{
   const int Copy = (int)(intptr_t)pCopy;
   VXMhandle Engine = NULL;
   CHECK(C(Copy, _VXMengineCreate)(&Engine) == NULL && C(Copy, _VXMengineAddRef)(Engine) == NULL);
   CHECK(C(Copy, _VXMengineLoad)(Engine, VXMI_SAMPLE_DEFINITION) == NULL);
   CopyEngines[Copy] = Engine;
   pthread_barrier_wait(&AtOnce);
   snprintf(CopyAck[Copy], sizeof CopyAck[Copy], "%s", copyAck(Copy));
   return NULL;
}

static void twoCopies(void)
{
   pthread_t Threads[2];
   char Output[300];
   int Copy, Saved[3], Owner;
   snprintf(Output, sizeof Output, "%s/two-copies-output", Scratch);
   /* fds 0-2 lead to a file of their own meanwhile, and must get nothing. */
   divertStandardFds(Output, Saved);
   for (Copy = 0; Copy < 2; ++Copy)
      Copies[Copy] = dlopen(CopyPath[Copy], RTLD_NOW | RTLD_LOCAL);
   pthread_barrier_init(&AtOnce, NULL, 2);
   for (Copy = 0; Copy < 2; ++Copy)
      pthread_create(&Threads[Copy], NULL, copyThread, (void*)(intptr_t)Copy);
   for (Copy = 0; Copy < 2; ++Copy)
      pthread_join(Threads[Copy], NULL);
   restoreStandardFds(Saved);
   /* Exactly one copy runs the script; the other says why it does not, naming the first. */
   Owner = strstr(CopyAck[0], "MSA|AA|1") != NULL ? 0 : 1;
   CHECK(strstr(CopyAck[Owner], "MSA|AA|1") != NULL);
   CHECK(strstr(CopyAck[!Owner], "Scripts cannot run in this process: its Python interpreter "
                                 "belongs to another copy of the library loaded beside this one") !=
         NULL);
   CHECK(strstr(CopyAck[!Owner], CopyPath[Owner]) != NULL);
   if (Failures)
      fprintf(stderr, "copy 0: %.300s\ncopy 1: %.300s\n", CopyAck[0], CopyAck[1]);
   /* Asked again, the other copy still says so; once the first is unloaded, it starts the
    * interpreter itself. */
   CHECK(strstr(copyAck(!Owner), "another copy of the library") != NULL);
   CHECK(C(Owner, _VXMengineRelease)(CopyEngines[Owner]) == NULL);
   CHECK(dlclose(Copies[Owner]) == 0);
   CHECK(!isLoaded(CopyPath[Owner]));
   CHECK(strstr(copyAck(!Owner), "MSA|AA|1") != NULL);
   CHECK(C(!Owner, _VXMengineRelease)(CopyEngines[!Owner]) == NULL);
   CHECK(dlclose(Copies[!Owner]) == 0);
   CHECK(!isLoaded(CopyPath[!Owner]));
   checkNothingWritten(Output);
}

/* Copies the library to Scratch/Name/, as a second plugin installs it. */
static void installCopy(int Copy, const char* Name)
{
   char Command[1000];
   snprintf(CopyPath[Copy], sizeof CopyPath[Copy], "%s/%s/libvxm.so", Scratch, Name);
   snprintf(Command, sizeof Command, "mkdir -p '%s/%s' && cp '%s' '%s'", Scratch, Name,
            LibraryPath, CopyPath[Copy]);
   if (system(Command) != 0)
   {
      fprintf(stderr, "cannot copy the library: %s\n", Command);
      exit(2);
   }
}

/* What a cycle may keep beyond a load and unload alone and CPython's own cycle: nothing the
 * library made (a library that kept its tables kept hundreds of KB a cycle). Resident memory
 * moves by whole pages, so that its figure needs more room and more cycles to mean anything. */
static const double HeapSlackPerCycle = 1024;
static const double ResidentSlackPerCycle = 8 * 1024;

static void checkGrowth(const char* Name, double Library, double Load, double Python)
{
   const double Slack = strstr(Name, "resident") ? ResidentSlackPerCycle : HeapSlackPerCycle;
   if (Library > Load + Python + Slack)
   {
      fprintf(stderr, "%s: %.0f bytes a cycle; a load alone %.0f, CPython alone %.0f\n", Name,
              Library, Load, Python);
      ++Failures;
   }
}

int main(int argc, char** argv)
{
   struct Growth Load, Plain[2], Scripted[2], Database, Python;
   const char* Temp = getenv("TMPDIR");
   const char* Asked = getenv("VXMI_PLUGIN_CYCLES");
   const int Sanitized = __sanitizer_get_current_allocated_bytes != NULL;
   int Round, Rounds;
   if (argc != 2)
   {
      fprintf(stderr, "usage: %s path/to/libvxm.so\n", argv[0]);
      return 2;
   }
   LibraryPath = argv[1];
   /* Without the sanitizer the C library's allocator serves the process: its per-thread cache
    * keeps freed blocks apart and scatters the next cycle's, so that the heap and resident
    * memory would count the cache's holdings rather than what is held. Run without it. */
   if (!Sanitized && (getenv("GLIBC_TUNABLES") == NULL ||
                      strstr(getenv("GLIBC_TUNABLES"), "glibc.malloc.tcache_count=0") == NULL))
   {
      setenv("GLIBC_TUNABLES", "glibc.malloc.tcache_count=0", 1);
      execv("/proc/self/exe", argv);
   }
   Cycles = Asked ? atoi(Asked) : Sanitized ? 6 : 40;
   if (Cycles <= WarmUp)
      Cycles = WarmUp + 1;
   Figures = getenv("VXMI_PLUGIN_FIGURES") != NULL;
   snprintf(Scratch, sizeof Scratch, "%s/vxmi-XXXXXX", Temp ? Temp : "/tmp");
   if (mkdtemp(Scratch) == NULL)
      return 2;

   Failures += runCase("load and unload alone", loadAlone, &Load);
   Failures += runCase("without scripts, RTLD_LOCAL", plainLocal, &Plain[0]);
   Failures += runCase("without scripts, RTLD_GLOBAL", plainGlobal, &Plain[1]);
   Failures += runCase("with scripts, RTLD_LOCAL", scriptsLocal, &Scripted[0]);
   Failures += runCase("with scripts, RTLD_GLOBAL", scriptsGlobal, &Scripted[1]);
   Failures += runCase("CPython alone", pythonAlone, &Python);
   snprintf(DatabaseAnswer, sizeof DatabaseAnswer, "%s/database-answer", Scratch);
   if (getenv("VXM_DB_ODBC_SQLITE") != NULL)
   {
      Failures += runCase("with databases, RTLD_LOCAL", databases, &Database);
      checkGrowth("heap with databases, RTLD_LOCAL", Database.HeapPerCycle, Load.HeapPerCycle,
                  Python.HeapPerCycle);
      if (!Sanitized && Cycles - WarmUp >= 20)
         checkGrowth("resident with databases, RTLD_LOCAL", Database.ResidentPerCycle,
                     Load.ResidentPerCycle, Python.ResidentPerCycle);
   }
   else if (getenv("VXM_DB_SERVICES") != NULL)
   {
      fprintf(stderr, "VXM_DB_ODBC_SQLITE is not set: its data source did not start\n");
      ++Failures;
   }
   else
      printf("with databases: skipped, VXM_DB_ODBC_SQLITE is not set (the data sources of "
             "scripts/test-services.sh)\n");
   checkGrowth("heap without scripts, RTLD_LOCAL", Plain[0].HeapPerCycle, Load.HeapPerCycle, 0);
   checkGrowth("heap without scripts, RTLD_GLOBAL", Plain[1].HeapPerCycle, Load.HeapPerCycle, 0);
   checkGrowth("heap with scripts, RTLD_LOCAL", Scripted[0].HeapPerCycle, Load.HeapPerCycle,
               Python.HeapPerCycle);
   checkGrowth("heap with scripts, RTLD_GLOBAL", Scripted[1].HeapPerCycle, Load.HeapPerCycle,
               Python.HeapPerCycle);
   /* The sanitizer keeps freed memory in quarantine: resident memory says nothing there. */
   if (!Sanitized && Cycles - WarmUp >= 20)
   {
      checkGrowth("resident without scripts, RTLD_LOCAL", Plain[0].ResidentPerCycle,
                  Load.ResidentPerCycle, 0);
      checkGrowth("resident without scripts, RTLD_GLOBAL", Plain[1].ResidentPerCycle,
                  Load.ResidentPerCycle, 0);
      checkGrowth("resident with scripts, RTLD_LOCAL", Scripted[0].ResidentPerCycle,
                  Load.ResidentPerCycle, Python.ResidentPerCycle);
      checkGrowth("resident with scripts, RTLD_GLOBAL", Scripted[1].ResidentPerCycle,
                  Load.ResidentPerCycle, Python.ResidentPerCycle);
   }
   Failures += runCase("a host thread outlives the unload", threadOutlivesUnload, NULL);
   Failures += runCase("a held engine keeps the library", heldEngine, NULL);
   Failures += runCase("a running script thread keeps the library", scriptThreadRunning, NULL);
   Failures += runCase("decimal across engines, a restart and an unload",
                       decimalAcrossInterpreters, NULL);
   installCopy(0, "first");
   installCopy(1, "second");
   /* Which copy wins the start differs from run to run. */
   Rounds = Sanitized ? 2 : 5;
   for (Round = 0; Round < Rounds; ++Round)
      Failures += runCase("two copies start scripts at once", twoCopies, NULL);
   return closeHarness();
}
