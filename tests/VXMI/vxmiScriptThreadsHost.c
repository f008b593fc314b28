/* Scripts and threads, through the exports only, on the sample definition; each case in a process
 * of its own, so that an abort or a hang of the library fails the case and not the program:
 * - leftThreads: the inbound script starts a thread (daemon or not) that is still running when
 *   the host releases the engine, resets its interpreter, simple-parses (which restarts it) or
 *   ends the process: every call succeeds and the process ends normally;
 * - scriptStartedThread: a thread that a script started may not use the environment or the
 *   host's query callback; it gets a Python error that says so;
 * - interleaving: scripts of two engines on two threads run one at a time, except while one
 *   waits (time.sleep, the host's query callback): then the other engine's script runs, and its
 *   error reaches its own host call only;
 * - hooksAfterRestart: the host's key/value pair and query callback reach the scripts after a
 *   simple parse and after a reset of the interpreter.
 * Run under the sanitizer build and under ThreadSanitizer. VXMI_STRESS_SECONDS repeats the cases for
 * that long and prints how many passes ran. */
#include "vxmiSample.h"

#include <dirent.h>
#include <errno.h>
#include <sys/stat.h>

#define COUNT(Table) (sizeof(Table) / sizeof((Table)[0]))

static int parse(VXMhandle Engine)
{
   VXMhandle Table = newTable();
   uint64_t Index = 0;
   int Good = ok(X(_VXMengineParseMessageA)(Engine, SampleAdtA01, &Index, Table));
   X(_VXMtableRelease)(Table);
   return Good;
}

static int simpleParse(VXMhandle Engine)
{
   VXMhandle Tree = NULL;
   uint64_t Index = 0;
   int Good;
   X(_VXMuntypedMessageTreeCreate)(&Tree);
   X(_VXMuntypedMessageTreeAddRef)(Tree);
   Good = ok(X(_VXMengineSimpleParse)(Engine, SampleAdtA01, Tree, &Index));
   X(_VXMuntypedMessageTreeRelease)(Tree);
   return Good;
}

/* A held engine with the sample definition whose inbound script is Script. */
static VXMhandle scriptedEngine(const char* Script)
{
   VXMhandle Engine = newHeldEngine(), Config = NULL;
   CHECK(ok(X(_VXMengineLoad)(Engine, VXMI_SAMPLE_DEFINITION)));
   CHECK(ok(X(_VXMengineConfig)(Engine, &Config)));
   CHECK(ok(X(_VXMconfigSetMainFunction)(Config, Script)));
   return Engine;
}

/* A path in the scratch folder, with no file there yet; and a bound on the case's time, so that
 * a call that never returns fails the case. */
static void scratchPath(char* Path, size_t Size, const char* Name)
{
   snprintf(Path, Size, "%s/%s", Scratch, Name);
   unlink(Path);
   alarm(60);
}

static int exists(const char* Path)
{
   struct stat Info;
   return stat(Path, &Info) == 0;
}

/* Waits for a file that a script writes; 0 when it does not come (a script that never ran). */
static int awaitFile(const char* Path)
{
   int Round;
   for (Round = 0; Round < 6000 && !exists(Path); ++Round)
      usleep(5000);
   return exists(Path);
}

/* --- leftThreads ---------------------------------------------------------------------------- */

/* The count of scratch files whose names start with Prefix; with Remove, they go. */
static int countFiles(const char* Prefix, int Remove)
{
   int Count = 0;
   struct dirent* Entry;
   DIR* Folder = opendir(Scratch);
   while (Folder != NULL && (Entry = readdir(Folder)) != NULL)
   {
      char Path[600];
      if (!startsWith(Entry->d_name, Prefix))
         continue;
      ++Count;
      snprintf(Path, sizeof Path, "%s/%s", Scratch, Entry->d_name);
      if (Remove)
         unlink(Path);
   }
   if (Folder != NULL)
      closedir(Folder);
   return Count;
}

/* Waits until every thread that the scripts started has written that it ended; their count. */
static int awaitThreadsEnded(void)
{
   int Round;
   for (Round = 0; Round < 6000 && countFiles("ended-", 0) < countFiles("started-", 0); ++Round)
      usleep(5000);
   return countFiles("ended-", 0) == countFiles("started-", 0) ? countFiles("ended-", 0) : -1;
}

/* Each parse starts two threads, a daemon and another, that wait for the file "go". */
static VXMhandle threadStartingEngine(char* Flag, size_t Size)
{
   char Script[1200];
   scratchPath(Flag, Size, "go");
   /* Threads of an earlier case (ended with their process) wrote that they started only. */
   countFiles("started-", 1);
   countFiles("ended-", 1);
   snprintf(Script, sizeof Script,
            "import threading, time, os, uuid\n"
            "def wait(name):\n"
            "   while not os.path.exists(r'%s'):\n"
            "      time.sleep(0.002)\n"
            "   open(r'%s/ended-' + name, 'w').close()\n"
            "for daemon in (True, False):\n"
            "   name = uuid.uuid4().hex\n"
            "   open(r'%s/started-' + name, 'w').close()\n"
            "   threading.Thread(target=wait, args=(name,), daemon=daemon).start()\n",
            Flag, Scratch, Scratch);
   return scriptedEngine(Script);
}

static const char* const Endings[] = {"restarts and release", "process exit, engine held",
                                      "process exit, engine released"};

static void leftThreads(unsigned Ending)
{
   char Flag[300];
   VXMhandle Engine = threadStartingEngine(Flag, sizeof Flag);
   CHECK(parse(Engine));
   if (Ending == 0)
   {
      /* Each restart and the release succeed while the threads of the parse before still run. */
      CHECK(ok(X(_VXMengineResetPythonEngine)(Engine)));
      CHECK(parse(Engine));
      CHECK(simpleParse(Engine));
      CHECK(simpleParse(Engine));
      CHECK(parse(Engine));
      releaseEngine(Engine);
      /* The threads end; a later engine ends the interpreters they kept. */
      writeFile(Flag, "");
      CHECK(awaitThreadsEnded() >= 6);
      Engine = scriptedEngine("pass\n");
      CHECK(parse(Engine));
      releaseEngine(Engine);
   }
   else if (Ending == 2)
      releaseEngine(Engine);
   /* The process ends normally, with the threads still running in the last two cases. */
   fflush(NULL);
   exit(Failures == 0 ? 0 : 1);
}

/* --- scriptStartedThread -------------------------------------------------------------------- */

static int Queries;

static const char* countQuery(const char* Query, const char* Text, void* Context)
{
   (void)Query;
   (void)Text;
   (void)Context;
   ++Queries;
   return "answer";
}

static const struct
{
   const char* Name;
   const char* Use;
   const char* Refusal;
} ThreadUseCases[] = {
    {"environment", "separator_char(environment, 1)",
     "The environment object cannot be used by a thread that a script started: it serves only "
     "the script the engine runs while calling separator_char"},
    {"segment iterator", "environment.input_segment_iterator()",
     "The environment object cannot be used by a thread that a script started: it serves only "
     "the script the engine runs while calling input_segment_iterator"},
    {"query callback", "__import__('_qorv_tarsio').query('q', None)",
     "query() cannot be called from a thread that a script started: the host's callback answers "
     "only the script the engine runs"},
};

/* One script starts a thread per use, one after the other, each writing what it got. */
static void threadUses(unsigned Unused)
{
   char Out[COUNT(ThreadUseCases)][300], Script[4000];
   size_t Used = 0;
   unsigned Case;
   VXMhandle Engine;
   (void)Unused;
   Used += (size_t)snprintf(Script + Used, sizeof Script - Used,
                            "import threading\n"
                            "def run(use, path):\n"
                            "   try:\n"
                            "      use()\n"
                            "      result = 'used'\n"
                            "   except Exception as error:\n"
                            "      result = str(error)\n"
                            "   open(path, 'w').write(result)\n");
   for (Case = 0; Case < COUNT(ThreadUseCases); ++Case)
   {
      char Name[20];
      snprintf(Name, sizeof Name, "out%u", Case);
      scratchPath(Out[Case], sizeof Out[Case], Name);
      Used += (size_t)snprintf(Script + Used, sizeof Script - Used,
                               "thread = threading.Thread(target=run, args=(lambda: %s, r'%s'))\n"
                               "thread.start()\n"
                               "thread.join()\n",
                               ThreadUseCases[Case].Use, Out[Case]);
   }
   Engine = scriptedEngine(Script);
   CHECK(ok(X(_VXMengineSetPythonCallbackForTarsio)(Engine, countQuery, NULL)));
   CHECK(parse(Engine));
   for (Case = 0; Case < COUNT(ThreadUseCases); ++Case)
      CHECK_TEXT(fileText(Out[Case]), ThreadUseCases[Case].Refusal);
   CHECK(Queries == 0);
   releaseEngine(Engine);
}

/* --- interleaving --------------------------------------------------------------------------- */

static pthread_mutex_t Lock = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t Changed = PTHREAD_COND_INITIALIZER;
static int SecondScriptRan;

/* The first engine's script waits here until the second engine's script has asked "done". */
static const char* meetQuery(const char* Query, const char* Text, void* Context)
{
   (void)Text;
   (void)Context;
   pthread_mutex_lock(&Lock);
   if (strcmp(Query, "done") == 0)
   {
      SecondScriptRan = 1;
      pthread_cond_broadcast(&Changed);
   }
   else
   {
      struct timespec Until;
      clock_gettime(CLOCK_REALTIME, &Until);
      Until.tv_sec += 30;
      while (!SecondScriptRan)
         if (pthread_cond_timedwait(&Changed, &Lock, &Until) == ETIMEDOUT)
            break;
   }
   pthread_mutex_unlock(&Lock);
   return SecondScriptRan ? "met" : "alone";
}

struct Parser
{
   VXMhandle Engine;
   int Ok;
};

static void* parseOnThread(void* Argument)
{
   struct Parser* Run = (struct Parser*)Argument;
   Run->Ok = parse(Run->Engine);
   return NULL;
}

static void interleaveOnce(unsigned Kind)
{
   char Started[300], SecondRan[300], Out[300], First[1500], Second[600];
   struct Parser Runs[2];
   pthread_t Thread;
   scratchPath(Started, sizeof Started, "first-started");
   scratchPath(SecondRan, sizeof SecondRan, "second-ran");
   scratchPath(Out, sizeof Out, "out");
   if (Kind == 0)
      snprintf(First, sizeof First,
               "import os, time\n"
               "open(r'%s', 'w').close()\n"
               "for _ in range(15000):\n"
               "   if os.path.exists(r'%s'):\n"
               "      break\n"
               "   time.sleep(0.002)\n"
               "open(r'%s', 'w').write(str(os.path.exists(r'%s')))\n",
               Started, SecondRan, Out, SecondRan);
   else
      snprintf(First, sizeof First,
               "import _qorv_tarsio\n"
               "open(r'%s', 'w').close()\n"
               "open(r'%s', 'w').write(str(_qorv_tarsio.query('wait', None) == 'met'))\n",
               Started, Out);
   /* The second script says it ran, then fails: its error is its own call's. */
   snprintf(Second, sizeof Second,
            "import _qorv_tarsio\n"
            "open(r'%s', 'w').close()\n"
            "_qorv_tarsio.query('done', None)\n"
            "raise ValueError('second script fails')\n",
            SecondRan);
   Runs[0].Engine = scriptedEngine(First);
   Runs[1].Engine = scriptedEngine(Second);
   CHECK(ok(X(_VXMengineSetPythonCallbackForTarsio)(Runs[0].Engine, meetQuery, NULL)));
   CHECK(ok(X(_VXMengineSetPythonCallbackForTarsio)(Runs[1].Engine, meetQuery, NULL)));
   CHECK(pthread_create(&Thread, NULL, parseOnThread, &Runs[0]) == 0);
   CHECK(awaitFile(Started));
   {
      VXMhandle Table = newTable();
      uint64_t Index = 0;
      const char* Text =
          takeError(X(_VXMengineParseMessageA)(Runs[1].Engine, SampleAdtA01, &Index, Table));
      CHECK(strstr(Text, "ValueError: second script fails") != NULL);
      X(_VXMtableRelease)(Table);
   }
   pthread_join(Thread, NULL);
   CHECK(Runs[0].Ok);
   CHECK_TEXT(fileText(Out), "True");
   releaseEngine(Runs[0].Engine);
   releaseEngine(Runs[1].Engine);
}

/* A sleep, then a wait in the host's callback. */
static void interleave(unsigned Unused)
{
   (void)Unused;
   interleaveOnce(0);
   SecondScriptRan = 0;
   interleaveOnce(1);
}

/* --- hooksAfterRestart ---------------------------------------------------------------------- */

static char SeenSite[100];

static const char* recordQuery(const char* Query, const char* Text, void* Context)
{
   (void)Context;
   if (strcmp(Query, "site") == 0)
      snprintf(SeenSite, sizeof SeenSite, "%s", Text != NULL ? Text : "(none)");
   return "";
}

static void hooksAfterRestart(unsigned Unused)
{
   unsigned Restart;
   VXMhandle Engine = scriptedEngine("import _qorv_tarsio\n_qorv_tarsio.query('site', site)\n");
   CHECK(ok(X(_VXMengineSetPythonKeyValuePair)(Engine, "site", "GENHOSP")));
   CHECK(ok(X(_VXMengineSetPythonCallbackForTarsio)(Engine, recordQuery, NULL)));
   (void)Unused;
   CHECK(parse(Engine));
   CHECK_TEXT(SeenSite, "GENHOSP");
   for (Restart = 0; Restart < 2; ++Restart)
   {
      SeenSite[0] = 0;
      if (Restart == 0)
         CHECK(simpleParse(Engine));
      else
         CHECK(ok(X(_VXMengineResetPythonEngine)(Engine)));
      CHECK(parse(Engine));
      CHECK_TEXT(SeenSite, "GENHOSP");
   }
   /* A pair set again after the restart replaces the kept one, and is kept in turn. */
   CHECK(ok(X(_VXMengineSetPythonKeyValuePair)(Engine, "site", "NORTHHOSP")));
   CHECK(ok(X(_VXMengineResetPythonEngine)(Engine)));
   CHECK(parse(Engine));
   CHECK_TEXT(SeenSite, "NORTHHOSP");
   releaseEngine(Engine);
}

int main(int argc, char** argv)
{
   const char* Stress = getenv("VXMI_STRESS_SECONDS");
   const time_t Until = time(NULL) + (Stress ? atol(Stress) : 0);
   long Passes = 0;
   unsigned Index;
   int Failed = 0;
   if (openHarness(argc, argv) != 0)
      return 2;
   do
   {
      for (Index = 0; Index < COUNT(Endings); ++Index)
         Failed += runInChild(Endings[Index], leftThreads, Index);
      Failed += runInChild("a thread a script started", threadUses, 0);
      Failed += runInChild("scripts of two engines", interleave, 0);
      Failed += runInChild("hooks after restarts", hooksAfterRestart, 0);
      ++Passes;
   } while (Failed == 0 && time(NULL) < Until);
   if (Stress)
      printf("%ld passes of the %u cases, %d failed\n", Passes, (unsigned)COUNT(Endings) + 3,
             Failed);
   Failures += Failed;
   return closeHarness();
}
