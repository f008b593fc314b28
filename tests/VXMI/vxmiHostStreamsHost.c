/* The library in the process environments real hosts give it, through the exports only, on the
 * sample definition; each case in a process of its own, bounded by an alarm, so that a hang or a
 * death of the host fails the case:
 * - reports: a script keeps an object whose __del__ raises and registers an atexit function that
 *   prints; at the reset of the interpreter, the restart of a simple parse and of a transformation
 *   that reloads the modules, and at the release, the "Exception ignored" report and what the
 *   atexit function printed reach the engine's log and nothing reaches the
 *   host's fds 0-2, whether they were closed and reopened to the host's own files, fd 2 is a
 *   full pipe nobody reads, or a pipe whose reader is gone (SIGPIPE as the default leaves it);
 * - broken pipe: a script's write, and its thread's, to a pipe whose reader is gone fails with
 *   BrokenPipeError, with SIGPIPE as the default leaves it;
 * - stdin: a script's input() gets EOF and sys.__stdin__ nothing, while the host's stdin holds
 *   data, which the host then reads whole;
 * - computing thread: a script's daemon thread computes for 30 seconds without waiting; the
 *   host's next calls on the engine return long before that (the alarm gives 10 seconds);
 * - fork while computing: the host forks while a script's thread computes; the child's call on the
 *   inherited engine returns (the alarm gives 10 seconds), and the parent's;
 * - a script's fork: every road to fork in a script (os, posix, a posix module made afresh,
 *   forkpty, pty, multiprocessing, os.spawnv) raises RuntimeError saying why (a child that would
 *   run Python code of the engine's sub-interpreter, here only os._exit(7), never starts), where
 *   the same road in a plain python3 process forks a child whose status comes back,
 *   nothing reaches the host's fds 0-2, and subprocess and os.posix_spawn run programs whose
 *   status comes back;
 * - prefork: the parent's warm-up parse opens a MariaDB connection that the engine keeps;
 *   children forked afterwards each ask for their own name through the inherited engine: the
 *   first request says the parent's connection is not theirs, the next ones connect anew and get
 *   their own answer, and the parent's connection still answers the parent afterwards (skipped
 * without the VXM_DB_MYSQL_* variables of scripts/test-services.sh, unless VXM_DB_SERVICES is set).
 */
#include "vxmiSample.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>

#define COUNT(Table) (sizeof(Table) / sizeof((Table)[0]))

/* What the engine's log received. */
static char Log[16384];

static void logLine(const char* Line)
{
   size_t Used = strlen(Log);
   snprintf(Log + Used, sizeof Log - Used, "%s\n", Line);
}

static int parse(VXMhandle Engine)
{
   VXMhandle Table = newTable();
   uint64_t Index = 0;
   int Good = ok(X(_VXMengineParseMessageA)(Engine, SampleAdtA01, &Index, Table));
   X(_VXMtableRelease)(Table);
   return Good;
}

/* A held engine with the sample definition whose inbound script is Script, logging to Log. */
static VXMhandle scriptedEngine(const char* Script)
{
   VXMhandle Engine = newHeldEngine(), Config = NULL;
   CHECK(ok(X(_VXMengineLoad)(Engine, VXMI_SAMPLE_DEFINITION)));
   CHECK(ok(X(_VXMengineConfig)(Engine, &Config)));
   CHECK(ok(X(_VXMconfigSetMainFunction)(Config, Script)));
   CHECK(ok(X(_VXMengineSetLogCallBack)(Engine, logLine)));
   return Engine;
}

/* The case's own reports go to a copy of the fd 2 it started with, whatever it does to fd 2;
 * the C library's stderr stays on fd 2, where the interpreter finds it. */
static FILE* CaseReports;
#undef stderr
#define stderr (CaseReports != NULL ? CaseReports : (stderr))

static void keepReports(void)
{
   CaseReports = fdopen(fcntl(2, F_DUPFD_CLOEXEC, 3), "w");
   if (CaseReports != NULL)
      setvbuf(CaseReports, NULL, _IONBF, 0);
}

/* --- reports ------------------------------------------------------------------------------- */

static const char* const LoudScript = "class Loud:\n"
                                      "   def __del__(self):\n"
                                      "      raise ValueError('loud at its end')\n"
                                      "if 'kept' not in globals():\n"
                                      "   kept = Loud()\n"
                                      "   import atexit\n"
                                      "   atexit.register(print, 'farewell at exit')\n";

/* The host's fds 0-2 as the case leaves them; the paths of own files, when it opened them. */
static char OwnFiles[3][300];

static void ownFiles(void)
{
   int Fd;
   for (Fd = 0; Fd < 3; ++Fd)
      close(Fd);
   for (Fd = 0; Fd < 3; ++Fd)
   {
      snprintf(OwnFiles[Fd], sizeof OwnFiles[Fd], "%s/own-%d", Scratch, Fd);
      CHECK(open(OwnFiles[Fd], O_RDWR | O_CREAT | O_TRUNC, 0600) == Fd);
   }
}

static void fullPipe(void)
{
   int Ends[2];
   CHECK(pipe(Ends) == 0);
   fcntl(Ends[1], F_SETFL, O_NONBLOCK);
   while (write(Ends[1], "x", 1) == 1)
      ;
   fcntl(Ends[1], F_SETFL, 0);
   CHECK(dup2(Ends[1], 2) == 2);
   close(Ends[1]);
}

static void closedPipe(void)
{
   int Ends[2];
   CHECK(pipe(Ends) == 0);
   close(Ends[0]);
   signal(SIGPIPE, SIG_DFL);
   CHECK(dup2(Ends[1], 2) == 2);
   close(Ends[1]);
}

static const struct
{
   const char* Name;
   void (*Prepare)(void);
} Streams[] = {{"fds 0-2 closed and reopened to the host's files", ownFiles},
               {"fd 2 a full pipe nobody reads", fullPipe},
               {"fd 2 a pipe whose reader is gone", closedPipe}};

/* Checks that the log got one more report, and what the script's atexit function printed,
 * since Before, and moves Before on. */
static void expectReport(const char* Road, size_t* Before)
{
   const char* Report = strstr(Log + *Before, "loud at its end");
   const char* Farewell = strstr(Log + *Before, "farewell at exit");
   if (Report == NULL || Farewell == NULL)
      fprintf(stderr, "no report or farewell in the log after %s; the log: %s\n", Road, Log);
   CHECK(Report != NULL && Farewell != NULL);
   *Before = strlen(Log);
}

static void reports(unsigned Index)
{
   VXMhandle Engine, Tree = NULL;
   const char* Out = NULL;
   uint64_t MessageIndex = 0;
   size_t Before = 0;
   int Fd;
   keepReports();
   Streams[Index].Prepare();
   alarm(60);
   Engine = scriptedEngine(LoudScript);

   CHECK(parse(Engine));
   CHECK(ok(X(_VXMengineResetPythonEngine)(Engine)));
   expectReport("the reset", &Before);

   CHECK(parse(Engine));
   X(_VXMuntypedMessageTreeCreate)(&Tree);
   X(_VXMuntypedMessageTreeAddRef)(Tree);
   CHECK(ok(X(_VXMengineSimpleParse)(Engine, SampleAdtA01, Tree, &MessageIndex)));
   X(_VXMuntypedMessageTreeRelease)(Tree);
   expectReport("the simple parse", &Before);

   CHECK(parse(Engine));
   takeError(X(_VXMengineTransformMessageReloadAllPythonModules)(Engine, SampleAdtA01, 0, 0, &Out,
                                                                 &MessageIndex, 0));
   expectReport("the transformation", &Before);

   CHECK(parse(Engine));
   releaseEngine(Engine);
   expectReport("the release", &Before);

   for (Fd = 0; Fd < 3; ++Fd)
      if (OwnFiles[Fd][0] != 0 && *fileText(OwnFiles[Fd]) != 0)
      {
         fprintf(stderr, "the host's file on fd %d got: %s\n", Fd, fileText(OwnFiles[Fd]));
         ++Failures;
      }
}

/* --- stdin --------------------------------------------------------------------------------- */

static void standardInput(unsigned Index)
{
   static const char Data[] = "first line\nsecond line\n";
   const char* Script = "try:\n"
                        "   got = input()\n"
                        "except EOFError:\n"
                        "   got = 'EOF'\n"
                        "import sys\n"
                        "print('input gave ' + got + ', stdin gave [' + sys.__stdin__.read() + "
                        "sys.stdin.read() + ']')\n";
   char Read[64] = {0};
   int Ends[2];
   VXMhandle Engine;
   (void)Index;
   keepReports();
   alarm(60);
   CHECK(pipe(Ends) == 0);
   CHECK(write(Ends[1], Data, sizeof Data - 1) == (ssize_t)(sizeof Data - 1));
   close(Ends[1]);
   CHECK(dup2(Ends[0], 0) == 0);
   close(Ends[0]);

   Engine = scriptedEngine(Script);
   CHECK(parse(Engine));
   if (strstr(Log, "input gave EOF, stdin gave []") == NULL)
   {
      fprintf(stderr, "the script's input: %s\n", Log);
      ++Failures;
   }
   releaseEngine(Engine);
   CHECK(read(0, Read, sizeof Read - 1) == (ssize_t)(sizeof Data - 1));
   CHECK_TEXT(Read, Data);
}

/* --- a script's fork ----------------------------------------------------------------------- */

/* Every road to the interpreter's fork: the function of os and of posix, those of a posix module
 * a script makes afresh (importlib's BuiltinImporter), forkpty, pty.fork, multiprocessing's
 * "fork" start method and os.spawnv. A road that forks prints its child's status (a child that
 * runs, here only os._exit(7), dies of the interpreter's fatal error before that). Programs
 * started through subprocess and os.posix_spawn, which run no Python in the child, give their
 * status back. */
static const char* const ForkScript =
    "import importlib.machinery, importlib.util, multiprocessing, os, posix, pty, subprocess\n"
    "spec = importlib.machinery.BuiltinImporter.find_spec('posix')\n"
    "fresh = importlib.util.module_from_spec(spec)\n"
    "spec.loader.exec_module(fresh)\n"
    "assert fresh is not posix\n"
    "def forked(fork):\n"
    "   def road():\n"
    "      child = fork()\n"
    "      pid = child[0] if type(child) is tuple else child\n"
    "      if pid == 0:\n"
    "         os._exit(7)\n"
    "      return os.waitpid(pid, 0)[1] >> 8\n"
    "   return road\n"
    "def by_multiprocessing():\n"
    "   process = multiprocessing.get_context('fork').Process(target=os._exit, args=(7,))\n"
    "   process.start()\n"
    "   process.join()\n"
    "   return process.exitcode\n"
    "roads = (('os.fork', forked(os.fork)), ('posix.fork', forked(posix.fork)),\n"
    "         ('a fresh posix.fork', forked(fresh.fork)), ('os.forkpty', forked(os.forkpty)),\n"
    "         ('posix.forkpty', forked(posix.forkpty)),\n"
    "         ('a fresh posix.forkpty', forked(fresh.forkpty)), ('pty.fork', forked(pty.fork)),\n"
    "         ('multiprocessing', by_multiprocessing),\n"
    "         ('os.spawnv', lambda: os.spawnv(os.P_WAIT, '/bin/sh', ['sh', '-c', 'exit 7'])))\n"
    "for name, road in roads:\n"
    "   try:\n"
    "      print(name + ' child ended with ' + str(road()))\n"
    "   except RuntimeError as error:\n"
    "      print(name + ' refused: ' + str(error))\n"
    "print('subprocess gave ' + str(subprocess.run(['/bin/sh', '-c', 'exit 3']).returncode))\n"
    "pid = os.posix_spawn('/bin/sh', ['sh', '-c', 'exit 4'], {})\n"
    "print('posix_spawn gave ' + str(os.waitpid(pid, 0)[1] >> 8))\n";

/* The text docs/scripts.md gives. */
#define FORK_REFUSED                                                                               \
   " refused: fork not supported for subinterpreters: the engine runs its scripts in a "          \
   "sub-interpreter of the host's process, which the child of a fork cannot run; use subprocess "  \
   "to run a program\n"

/* The roads themselves: in a plain python3 process, whose main interpreter nothing refuses, each
 * road forks and its child's status comes back, so that a refusal in the engine is the library's
 * refusal of a road that reaches fork. */
static void roadsForkInPlainPython(void)
{
   static const char* const Roads[] = {"os.fork",    "posix.fork",      "a fresh posix.fork",
                                       "os.forkpty", "posix.forkpty",   "a fresh posix.forkpty",
                                       "pty.fork",   "multiprocessing", "os.spawnv"};
   char Path[400], Command[500], Output[4096], Expected[100];
   size_t Size = 0, Read;
   unsigned Road;
   FILE* Script;
   FILE* Python;
   snprintf(Path, sizeof Path, "%s/roads.py", Scratch);
   Script = fopen(Path, "w");
   CHECK(Script != NULL && fputs(ForkScript, Script) >= 0 && fclose(Script) == 0);
   snprintf(Command, sizeof Command, "%s '%s' 2>&1 </dev/null", VXMI_PYTHON3, Path);
   Python = popen(Command, "r");
   CHECK(Python != NULL);
   if (Python == NULL)
      return;
   while ((Read = fread(Output + Size, 1, sizeof Output - 1 - Size, Python)) > 0)
      Size += Read;
   Output[Size] = 0;
   CHECK(pclose(Python) == 0);
   for (Road = 0; Road < COUNT(Roads); ++Road)
   {
      snprintf(Expected, sizeof Expected, "%s child ended with 7\n", Roads[Road]);
      if (strstr(Output, Expected) == NULL)
      {
         fprintf(stderr, "no line \"%s\" from python3: %s\n", Expected, Output);
         ++Failures;
      }
   }
}

static void scriptFork(unsigned Index)
{
   static const char* const Expected[] = {
       "os.fork" FORK_REFUSED,
       "posix.fork" FORK_REFUSED,
       "a fresh posix.fork" FORK_REFUSED,
       "os.forkpty" FORK_REFUSED,
       "posix.forkpty" FORK_REFUSED,
       "a fresh posix.forkpty" FORK_REFUSED,
       "pty.fork" FORK_REFUSED,
       "multiprocessing" FORK_REFUSED,
       "os.spawnv" FORK_REFUSED,
       "subprocess gave 3\n",
       "posix_spawn gave 4\n",
   };
   VXMhandle Engine;
   unsigned Line;
   int Fd;
   (void)Index;
   alarm(60);
   roadsForkInPlainPython();
   keepReports();
   ownFiles();
   Engine = scriptedEngine(ForkScript);
   CHECK(parse(Engine));
   for (Line = 0; Line < COUNT(Expected); ++Line)
      if (strstr(Log, Expected[Line]) == NULL)
      {
         fprintf(stderr, "no line \"%s\" in the log: %s\n", Expected[Line], Log);
         ++Failures;
      }
   releaseEngine(Engine);
   for (Fd = 0; Fd < 3; ++Fd)
      if (*fileText(OwnFiles[Fd]) != 0)
      {
         fprintf(stderr, "the host's file on fd %d got: %s\n", Fd, fileText(OwnFiles[Fd]));
         ++Failures;
      }
}

/* --- a script's broken pipe --------------------------------------------------------------- */

/* SIGPIPE as the host leaves it (the default ends the process): a script's write to a pipe whose
 * reader is gone fails with BrokenPipeError, in the script and in a thread it starts. */
static void brokenPipe(unsigned Index)
{
   const char* Script = "import os, threading\n"
                        "def write():\n"
                        "   r, w = os.pipe()\n"
                        "   os.close(r)\n"
                        "   try:\n"
                        "      os.write(w, b'x')\n"
                        "      return 'written'\n"
                        "   except BrokenPipeError:\n"
                        "      return 'EPIPE'\n"
                        "   finally:\n"
                        "      os.close(w)\n"
                        "results = []\n"
                        "worker = threading.Thread(target=lambda: results.append(write()))\n"
                        "worker.start()\n"
                        "worker.join()\n"
                        "print('script ' + write() + ', thread ' + results[0])\n";
   VXMhandle Engine;
   (void)Index;
   alarm(60);
   signal(SIGPIPE, SIG_DFL);
   Engine = scriptedEngine(Script);
   CHECK(parse(Engine));
   if (strstr(Log, "script EPIPE, thread EPIPE") == NULL)
   {
      fprintf(stderr, "the script's writes: %s\n", Log);
      ++Failures;
   }
   releaseEngine(Engine);
}

/* --- computing thread ---------------------------------------------------------------------- */

static const char* const ComputingScript = "import threading, time\n"
                                           "def compute():\n"
                                           "   end = time.monotonic() + 30\n"
                                           "   while time.monotonic() < end:\n"
                                           "      pass\n"
                                           "if 'worker' not in globals():\n"
                                           "   worker = threading.Thread(target=compute, daemon=True)\n"
                                           "   worker.start()\n";

static void computingThread(unsigned Index)
{
   const char* Ack = NULL;
   VXMhandle Engine;
   (void)Index;
   Engine = scriptedEngine(ComputingScript);
   CHECK(parse(Engine));
   /* The thread computes from here for 30 seconds; the host's calls must not wait for it. */
   alarm(10);
   CHECK(ok(X(_VXMengineGenerateAckFromMessage)(Engine, SampleAdtA01, &Ack)));
   CHECK(parse(Engine));
   CHECK(parse(Engine));
   releaseEngine(Engine);
}

/* While a script's thread computes, the host forks: the child's calls on the inherited engine
 * return (the thread that held the interpreter does not exist there), and so do the parent's. */
static void forkWhileComputing(unsigned Index)
{
   VXMhandle Engine;
   pid_t Child;
   int Status = 0;
   (void)Index;
   Engine = scriptedEngine(ComputingScript);
   CHECK(parse(Engine));
   alarm(10);
   fflush(NULL);
   Child = fork();
   if (Child == 0)
   {
      alarm(10);
      Failures = 0;
      CHECK(parse(Engine));
      releaseEngine(Engine);
      _exit(Failures == 0 ? 0 : 1);
   }
   CHECK(Child > 0 && waitpid(Child, &Status, 0) == Child && WIFEXITED(Status) &&
         WEXITSTATUS(Status) == 0);
   CHECK(parse(Engine));
   releaseEngine(Engine);
}

/* --- prefork ------------------------------------------------------------------------------- */

static const char* const AskScript =
    "db = environment.get_database('MariaDB', source, user, password)\n"
    "got = str(db.execute_select(\"SELECT '%s'\" % name).value(0, 0))\n"
    "print('asked as ' + name + ', got ' + got)\n";

static void setName(VXMhandle Engine, const char* Name)
{
   CHECK(ok(X(_VXMengineSetPythonKeyValuePair)(Engine, "name", Name)));
}

/* 1 when the last parse's answer was its own name. */
static int answered(const char* Name)
{
   char Expected[100];
   snprintf(Expected, sizeof Expected, "asked as %s, got %s\n", Name, Name);
   if (strstr(Log, Expected) != NULL)
      return 1;
   fprintf(stderr, "%s: the log: %s\n", Name, Log);
   return 0;
}

static void prefork(unsigned Index)
{
   enum
   {
      Children = 4,
      Rounds = 5
   };
   VXMhandle Engine, Config = NULL;
   pid_t Pids[Children];
   int Child, Status;
   (void)Index;
   alarm(120);
   Engine = scriptedEngine(AskScript);
   CHECK(ok(X(_VXMengineConfig)(Engine, &Config)));
   CHECK(ok(X(_VXMconfigSetIsDatabaseFunctionOn)(Config, 1)));
   CHECK(ok(X(_VXMengineSetPythonKeyValuePair)(Engine, "source", getenv("VXM_DB_MYSQL_SOURCE"))));
   CHECK(ok(X(_VXMengineSetPythonKeyValuePair)(Engine, "user", getenv("VXM_DB_MYSQL_USER"))));
   CHECK(ok(X(_VXMengineSetPythonKeyValuePair)(Engine, "password",
                                               getenv("VXM_DB_MYSQL_PASSWORD"))));
   setName(Engine, "parent");
   CHECK(parse(Engine) && answered("parent"));

   fflush(NULL);
   for (Child = 0; Child < Children; ++Child)
   {
      Pids[Child] = fork();
      if (Pids[Child] == 0)
      {
         char Name[32];
         int Round;
         alarm(60);
         Failures = 0;
         snprintf(Name, sizeof Name, "child%d", Child);
         setName(Engine, Name);
         /* The parent's session held the warm-up's statements: the first request says that
          * this process does not use it; the next ones connect anew. */
         VXMhandle Table = newTable();
         uint64_t MessageIndex = 0;
         CHECK(strstr(takeError(X(_VXMengineParseMessageA)(Engine, SampleAdtA01, &MessageIndex, Table)),
                      "was opened by the parent process before fork()") != NULL);
         X(_VXMtableRelease)(Table);
         for (Round = 0; Round < Rounds; ++Round)
         {
            Log[0] = 0;
            CHECK(parse(Engine) && answered(Name));
         }
         releaseEngine(Engine);
         fflush(NULL);
         _exit(Failures == 0 ? 0 : 1);
      }
   }
   for (Child = 0; Child < Children; ++Child)
   {
      CHECK(waitpid(Pids[Child], &Status, 0) == Pids[Child] && WIFEXITED(Status) &&
            WEXITSTATUS(Status) == 0);
   }
   /* The children never touched the parent's session: it answers the parent as before. */
   Log[0] = 0;
   CHECK(parse(Engine) && answered("parent"));
   releaseEngine(Engine);
}

int main(int argc, char** argv)
{
   unsigned Index;
   if (openHarness(argc, argv) != 0)
      return 2;
   for (Index = 0; Index < COUNT(Streams); ++Index)
      Failures += runInChild(Streams[Index].Name, reports, Index);
   Failures += runInChild("stdin holding data", standardInput, 0);
   Failures += runInChild("a script's write to a broken pipe", brokenPipe, 0);
   Failures += runInChild("a script's fork", scriptFork, 0);
   Failures += runInChild("a computing script thread", computingThread, 0);
   Failures += runInChild("a fork while a script's thread computes", forkWhileComputing, 0);
   if (getenv("VXM_DB_MYSQL_SOURCE") != NULL)
      Failures += runInChild("a prefork host with a MariaDB connection", prefork, 0);
   else if (getenv("VXM_DB_SERVICES") != NULL)
   {
      fprintf(stderr, "VXM_DB_MYSQL_SOURCE is not set although the services run\n");
      ++Failures;
   }
   else
      printf("prefork case skipped: no MariaDB (scripts/test-services.sh)\n");
   return closeHarness();
}
