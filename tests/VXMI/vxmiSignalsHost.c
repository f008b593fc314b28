/* Signals that a host's thread receives during calls, and SIGPIPE around scripts and callbacks,
 * as vxm.h ("Signals") states them. The calling thread gets SIGUSR1 every 100 microseconds, from
 * a handler installed without SA_RESTART, while it loads the sample, parses with a script that
 * sleeps, runs a child process, asks the host's query callback and opens a database through
 * the host's callback, and writes a schema: every call succeeds, the parse maps the message, the
 * script's output is whole, and the schema is byte for byte the one written without signals.
 * The query, log and database-creation callbacks run with SIGPIPE blocked, a schema's progress
 * callback with the host's mask, and after every call the thread's mask is the host's again. */
#include "vxmiSample.h"

#include <errno.h>

static const char* const Script =
    "import subprocess, time, _qorv_tarsio\n"
    "time.sleep(0.2)\n"
    "child = subprocess.run(['/bin/echo', 'child'], stdout=subprocess.PIPE).stdout.strip()\n"
    "environment.get_database('api', 'source', 'user', '')\n"
    "print('script ran:', child.decode(), _qorv_tarsio.query('q', None))\n";

static volatile sig_atomic_t Received;
static int QueryBlocked = -1, LogBlocked = -1, DatabaseBlocked = -1, ProgressBlocked = -1;
static char ScriptLine[200];

static void countSignal(int Signal)
{
   (void)Signal;
   ++Received;
}

static int pipeBlocked(void)
{
   sigset_t Mask;
   pthread_sigmask(SIG_BLOCK, NULL, &Mask);
   return sigismember(&Mask, SIGPIPE) == 1;
}

static const char* answerQuery(const char* Query, const char* Text, void* Context)
{
   (void)Query;
   (void)Text;
   (void)Context;
   QueryBlocked = pipeBlocked();
   return "answered";
}

static void logLine(void* Context, const char* Line)
{
   (void)Context;
   if (strncmp(Line, "script ran", 10) == 0)
   {
      LogBlocked = pipeBlocked();
      snprintf(ScriptLine, sizeof ScriptLine, "%s", Line);
   }
}

static void* createDatabase(const char* Api, const char* Source, const char* User,
                            const char* Password, void* Context)
{
   (void)Api;
   (void)Source;
   (void)User;
   (void)Password;
   (void)Context;
   DatabaseBlocked = pipeBlocked();
   return NULL;
}

static void progressLine(const char* Line)
{
   (void)Line;
   ProgressBlocked = pipeBlocked();
}

/* The calls of a host: load, a parse that runs the script, a schema written to Path. */
static void work(const char* Path)
{
   VXMhandle Engine = loadSampleEngine(), Config = NULL, Table = newTable();
   uint64_t Index = 0;
   CHECK(Engine != NULL);
   if (Engine == NULL)
      return;
   CHECK(!pipeBlocked());
   CHECK(ok(X(_VXMengineSetLogCallBackPerEngine)(Engine, NULL, logLine)));
   CHECK(ok(X(_VXMengineSetPythonCallbackForTarsio)(Engine, answerQuery, NULL)));
   CHECK(ok(X(_VXMengineSetCreateDatabaseFp)(Engine, (void*)createDatabase)));
   CHECK(ok(X(_VXMengineConfig)(Engine, &Config)));
   CHECK(ok(X(_VXMconfigSetIsDatabaseFunctionOn)(Config, 1)));
   CHECK(ok(X(_VXMconfigSetMainFunction)(Config, Script)));
   ScriptLine[0] = 0;
   CHECK(ok(X(_VXMengineParseMessageA)(Engine, SampleAdtA01, &Index, Table)));
   CHECK(dumpHolds(Table, "Okafor"));
   CHECK_TEXT(ScriptLine, "script ran: child answered");
   CHECK(!pipeBlocked());
   CHECK(ok(X(_VXMengineGenerateDtd)(Engine, Path, progressLine)));
   CHECK(!pipeBlocked());
   CHECK(ok(X(_VXMtableRelease)(Table)));
   releaseEngine(Engine);
   CHECK(!pipeBlocked());
}

struct Signaller
{
   pthread_t Target;
   int Stop;
};

static void* sendSignals(void* Argument)
{
   struct Signaller* pSignaller = Argument;
   const struct timespec Pause = {0, 100000};
   while (!__atomic_load_n(&pSignaller->Stop, __ATOMIC_ACQUIRE))
   {
      pthread_kill(pSignaller->Target, SIGUSR1);
      nanosleep(&Pause, NULL);
   }
   return NULL;
}

static int sameFiles(const char* Left, const char* Right)
{
   FILE* pLeft = fopen(Left, "rb");
   FILE* pRight = fopen(Right, "rb");
   int Same = pLeft != NULL && pRight != NULL;
   while (Same)
   {
      const int A = fgetc(pLeft), B = fgetc(pRight);
      Same = A == B;
      if (A == EOF)
         break;
   }
   if (pLeft)
      fclose(pLeft);
   if (pRight)
      fclose(pRight);
   return Same;
}

int main(int argc, char** argv)
{
   struct sigaction Action;
   struct Signaller Signaller = {pthread_self(), 0};
   pthread_t Thread;
   char Quiet[300], Interrupted[300];
   if (openHarness(argc, argv) != 0)
      return 2;
   snprintf(Quiet, sizeof Quiet, "%s/quiet.dtd", Scratch);
   snprintf(Interrupted, sizeof Interrupted, "%s/interrupted.dtd", Scratch);
   memset(&Action, 0, sizeof Action);
   Action.sa_handler = countSignal;
   sigemptyset(&Action.sa_mask);
   Action.sa_flags = 0; /* no SA_RESTART */
   CHECK(sigaction(SIGUSR1, &Action, NULL) == 0);

   work(Quiet);
   CHECK(QueryBlocked == 1 && LogBlocked == 1 && DatabaseBlocked == 1 && ProgressBlocked == 0);

   QueryBlocked = LogBlocked = DatabaseBlocked = ProgressBlocked = -1;
   CHECK(pthread_create(&Thread, NULL, sendSignals, &Signaller) == 0);
   work(Interrupted);
   __atomic_store_n(&Signaller.Stop, 1, __ATOMIC_RELEASE);
   pthread_join(Thread, NULL);
   CHECK(Received > 0);
   CHECK(QueryBlocked == 1 && LogBlocked == 1 && DatabaseBlocked == 1 && ProgressBlocked == 0);
   CHECK(sameFiles(Quiet, Interrupted));
   printf("%d signals during the calls\n", (int)Received);
   return closeHarness();
}
