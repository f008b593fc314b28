/* A host whose callbacks call the library back, through the exports only, on the sample
 * definition: the query callback that answers a script's _qorv_tarsio.query() (called from every
 * hook of a parse, an ACK and a generation), the log callback (the same scripts print), the
 * database-creation callback and a schema's progress callback. From each, the host makes the
 * calls a host makes (parse, ACK, translation, table reads, table and engine releases, loads,
 * restarts, replacing the log callback):
 * - on another engine: each works and gives what the message holds, while that engine starts its
 *   interpreter, sleeps and computes in its script, is restarted, and engines are made, loaded
 *   and released;
 * - on the engine whose call is running: reads, the script settings and a release that leaves a
 *   reference work; every export that works on the engine's message state (parses, ACK,
 *   generation, translations, transformations, comparison, schema writing), a load, a restart and
 *   the release of the last reference are refused, naming the export; the running call then ends
 *   as it would have, and the engine works on; the same calls made meanwhile by another thread
 *   of the host's on that engine (shared mode) are refused as another thread's, each naming what
 *   it would have done;
 * - in per-thread mode (VXM_JAVA_THREAD_LOCK): a thread the callback starts parses through the
 *   same handle (its own engine), and a load another thread makes through the handle reaches the
 *   calling thread's engine at its first call after the running one;
 * - waiting: each callback waits for another thread of the host's whose parse runs a script on
 *   another engine (the callback holds no interpreter and no lock of the library's meanwhile; a
 *   wait that does not end within a minute fails the case instead of hanging it);
 * each with and without a thread that the running script started computing meanwhile;
 * - an engine's end: its script's atexit function prints, so the log callback runs inside the last
 *   _VXMengineRelease, and inside _VXMengineResetPythonEngine. From the release every call on that
 *   handle is refused, naming the export, the release ends and the handle names no engine
 *   afterwards; from the reset, reads and settings work (a key/value pair set there reaches the
 *   new interpreter's scripts) and what would take the reset's ground is refused;
 * - in per-thread mode, a thread's engine that ends with the thread's release of its last
 *   reference while the handle keeps another: its script's atexit line reaches the log callback
 *   on that thread, where every call on the handle is refused, naming the export; one whose
 *   thread ends (its table released, or held past the thread's end): the line reaches the log
 *   callback inside the handle's next call, on the thread that makes it, where the calls on the
 *   handle and on another per-thread handle are served; the handle serves the other threads as
 *   before;
 * - in per-thread mode, the handle's last release, made by another thread while this thread's
 *   parse calls back, and a call on another handle from that callback: the parse runs its
 *   scripts to the end and fills its table, the handle then names no engine, and the engine's
 *   interpreter ends at the thread's next call. Each case
 * runs in a process of its own, so that an abort fails the case. Run under the sanitizer build and
 * under ThreadSanitizer. */
#include "vxmiSample.h"

#define COUNT(Table) (sizeof(Table) / sizeof((Table)[0]))

/* What the message holds, as each result shows it. */
static const char* const FamilyName = "Okafor";
static const char* const AcceptedAck = "MSA|AA|MSG00001|";

/* The start of every refusal of a call on the engine whose call is running, after the export's
 * name. */
static const char* const BusyRefusal =
    " refused the call: the engine is running a call whose callback (a script's query(), the log, "
    "the database or progress callback) made this one, and ";

/* The engine whose call is running (its scripts call back; one of each mode), the other engine
 * the callbacks use, and a definition file that loads fast. */
static VXMhandle Running, RunningPerThread, Other;
static char SmallDefinition[300];
/* The running call's result table, which the callbacks read. */
static VXMhandle RunningTable;

enum Target
{
   AnotherEngine,
   SameEngine,
   PerThread,
   WaitForScript
};
static enum Target Target;
/* The hooks whose scripts called back, and the other callbacks that came ("log", "database",
 * "progress"). */
static char HooksSeen[400];

/* Whether Error is the refusal of Export on a running engine; the error is released. */
static int refusedAsBusy(VXMhandle Error, const char* Export)
{
   char Expected[400];
   const char* Text = takeError(Error);
   snprintf(Expected, sizeof Expected, "%s%s", Export, BusyRefusal);
   if (startsWith(Text, Expected) && LastCode == (int64_t)(int32_t)VXM_ERROR_GENERAL)
      return 1;
   fprintf(stderr, "%s answered: %s\n", Export, Text);
   return 0;
}

static int contains(const char* Text, const char* Part)
{
   return Text != NULL && strstr(Text, Part) != NULL;
}

/* --- What the callbacks call --------------------------------------------------------------- */

/* A parse of the message, whose table is read and released. */
static void parseWork(VXMhandle Engine)
{
   VXMhandle Table = newTable();
   uint64_t Index = 0, Rows = 0;
   CHECK(ok(X(_VXMengineParseMessageA)(Engine, SampleAdtA01, &Index, Table)));
   CHECK(ok(X(_VXMtableCountOfRow)(Table, &Rows)) && Rows == 1);
   CHECK(dumpHolds(Table, FamilyName));
   CHECK(ok(X(_VXMtableRelease)(Table)));
}

/* The parse, an ACK and a translation, each giving what the message holds. */
static void messageWork(VXMhandle Engine)
{
   const char* Text = NULL;
   parseWork(Engine);
   CHECK(ok(X(_VXMengineGenerateAckFromMessage)(Engine, SampleAdtA01, &Text)) &&
         contains(Text, AcceptedAck));
   CHECK(ok(X(_VXMengineTranslateMessageToXml)(Engine, SampleAdtA01, &Text)) &&
         contains(Text, FamilyName));
}

/* A new engine, its interpreter started by a compilation, loaded and released. */
static void engineLifeCycle(void)
{
   VXMhandle Engine = newHeldEngine();
   const char* CompileError = NULL;
   CHECK(ok(X(_VXMengineCompileFunction)(Engine, "x = 1\n", &CompileError)));
   CHECK(CompileError != NULL && CompileError[0] == 0);
   CHECK(ok(X(_VXMengineLoad)(Engine, SmallDefinition)));
   releaseEngine(Engine);
}

static void ignoreLine(void* Context, const char* Line)
{
   (void)Context;
   (void)Line;
}

/* Every family on another engine: each works. A parse comes from every callback; the other
 * families once per running call, which is enough for them to meet the running script's
 * thread. */
static int CalledEveryFamilyInThisCall;

static void callAnotherEngine(void)
{
   if (CalledEveryFamilyInThisCall)
   {
      parseWork(Other);
      return;
   }
   CalledEveryFamilyInThisCall = 1;
   messageWork(Other);
   CHECK(ok(X(_VXMengineResetPythonEngine)(Other)));
   CHECK(ok(X(_VXMengineSetLogCallBackPerEngine)(Other, NULL, ignoreLine)));
   engineLifeCycle();
}

/* The calls that work on the engine's message state, each a case of one export. */
static VXMhandle CallEngine, CallTable;
static const char* CallText;
static uint64_t CallIndex;

static VXMhandle parseA(void)
{
   return X(_VXMengineParseMessageA)(CallEngine, SampleAdtA01, &CallIndex, CallTable);
}
static VXMhandle parseNoPostProcess(void)
{
   return X(_VXMengineParseMessageNoPostProcessA)(CallEngine, SampleAdtA01, &CallIndex, CallTable);
}
static VXMhandle postProcess(void)
{
   return X(_VXMenginePostProcessMessageA)(CallEngine, SampleAdtA01);
}
static VXMhandle simpleParse(void)
{
   VXMhandle Tree = NULL, Error;
   X(_VXMuntypedMessageTreeCreate)(&Tree);
   X(_VXMuntypedMessageTreeAddRef)(Tree);
   Error = X(_VXMengineSimpleParse)(CallEngine, SampleAdtA01, Tree, &CallIndex);
   X(_VXMuntypedMessageTreeRelease)(Tree);
   return Error;
}
static VXMhandle ack(void)
{
   return X(_VXMengineGenerateAckFromMessage)(CallEngine, SampleAdtA01, &CallText);
}
static VXMhandle generate(void)
{
   return X(_VXMengineGenerateMessage)(CallEngine, &CallText, 0, RunningTable);
}
static VXMhandle toXml(void)
{
   return X(_VXMengineTranslateMessageToXml)(CallEngine, SampleAdtA01, &CallText);
}
static VXMhandle fromXml(void)
{
   return X(_VXMengineTranslateXmlToMessage)(CallEngine, "<x/>", &CallText);
}
static VXMhandle toStandardXml(void)
{
   return X(_VXMengineTranslateMessageToHl7StandardXml)(CallEngine, SampleAdtA01, &CallText);
}
static VXMhandle toStandardXmlWithIndex(void)
{
   return X(_VXMengineTranslateMessageToHl7StandardXmlWithIndex)(CallEngine, SampleAdtA01,
                                                                  &CallText, &CallIndex);
}
static VXMhandle fromStandardXml(void)
{
   return X(_VXMengineTranslateHl7StandardXmlToMessage)(CallEngine, "<x/>", &CallText);
}
static VXMhandle fromStandardXmlValidating(void)
{
   return X(_VXMengineTranslateHl7StandardXmlToMessageValidate)(CallEngine, "<x/>", &CallText, 1);
}
static VXMhandle transform(void)
{
   return X(_VXMengineTransformMessage)(CallEngine, SampleAdtA01, 0, 0, &CallText, &CallIndex, 0);
}
static VXMhandle transformReloading(void)
{
   return X(_VXMengineTransformMessageReloadAllPythonModules)(CallEngine, SampleAdtA01, 0, 0,
                                                               &CallText, &CallIndex, 0);
}
static VXMhandle compare(void)
{
   uint32_t Differences = 0;
   return X(_VXMengineMessageDiff)(CallEngine, SampleAdtA01, SampleAdtA01, &CallText, &Differences);
}
static VXMhandle schema(void)
{
   char Path[300];
   snprintf(Path, sizeof Path, "%s/refused.xsd", Scratch);
   return X(_VXMengineGenerateSchema)(CallEngine, Path, 0, NULL);
}
static VXMhandle load(void)
{
   return X(_VXMengineLoad)(CallEngine, SmallDefinition);
}
static VXMhandle restart(void)
{
   return X(_VXMengineResetPythonEngine)(CallEngine);
}
static VXMhandle lastRelease(void)
{
   return X(_VXMengineRelease)(CallEngine);
}

static const struct
{
   const char* Export;
   VXMhandle (*Call)(void);
} RefusedCalls[] = {
    {"_VXMengineParseMessageA", parseA},
    {"_VXMengineParseMessageNoPostProcessA", parseNoPostProcess},
    {"_VXMenginePostProcessMessageA", postProcess},
    {"_VXMengineSimpleParse", simpleParse},
    {"_VXMengineGenerateAckFromMessage", ack},
    {"_VXMengineGenerateMessage", generate},
    {"_VXMengineTranslateMessageToXml", toXml},
    {"_VXMengineTranslateXmlToMessage", fromXml},
    {"_VXMengineTranslateMessageToHl7StandardXml", toStandardXml},
    {"_VXMengineTranslateMessageToHl7StandardXmlWithIndex", toStandardXmlWithIndex},
    {"_VXMengineTranslateHl7StandardXmlToMessage", fromStandardXml},
    {"_VXMengineTranslateHl7StandardXmlToMessageValidate", fromStandardXmlValidating},
    {"_VXMengineTransformMessage", transform},
    {"_VXMengineTransformMessageReloadAllPythonModules", transformReloading},
    {"_VXMengineMessageDiff", compare},
    {"_VXMengineGenerateSchema", schema},
    {"_VXMengineLoad", load},
    {"_VXMengineResetPythonEngine", restart},
    {"_VXMengineRelease", lastRelease},
};

/* Every family on the engine whose call is running: what leaves that call's ground works, the
 * rest is refused, naming the export. */
static void callSameEngine(VXMhandle Engine)
{
   VXMhandle Table = newTable(), Tree = NULL;
   uint64_t Index = 0, Count = 0;
   const char* Text = NULL;
   unsigned Call;
   CallEngine = Engine;
   CallTable = Table;
   for (Call = 0; Call < COUNT(RefusedCalls); ++Call)
      CHECK(refusedAsBusy(RefusedCalls[Call].Call(), RefusedCalls[Call].Export));
   /* Reads, settings and a release that leaves a reference. */
   CHECK(ok(X(_VXMengineMessageByName)(Engine, "ADT_A01", &Index)) && Index != 0xFFFFFFFFu);
   CHECK(ok(X(_VXMtableCountOfRow)(RunningTable, &Count)));
   CHECK(ok(X(_VXMengineCreateEmptyMessageTable)(Engine, Index, Table)));
   /* The error tree answers for the running call's message: its tree once its parser has read
    * it, or the refusal that says why there is none (never a refusal of a busy engine). */
   if (strcmp(takeError(X(_VXMengineGetErrorTree)(Engine, &Tree)), "(no error)") == 0)
      CHECK(ok(X(_VXMuntypedMessageTreeAddRef)(Tree)) &&
            ok(X(_VXMuntypedMessageTreeRelease)(Tree)));
   else
      CHECK(startsWith(LastDescription,
                       "The engine's last call on a message left no error tree of it: "));
   CHECK(ok(X(_VXMengineSetPythonKeyValuePair)(Engine, "seen", "yes")));
   CHECK(ok(X(_VXMengineExtendPythonLibraryPath)(Engine, Scratch)));
   CHECK(ok(X(_VXMengineCompileFunction)(Engine, "y = 2\n", &Text)));
   CHECK(ok(X(_VXMengineAddRef)(Engine)) && ok(X(_VXMengineRelease)(Engine)));
   CHECK(ok(X(_VXMtableRelease)(Table)));
}

/* --- A thread of the host's on the shared engine while its call runs ----------------------- */

/* The refusal of a call that another thread of the host's makes on a shared engine whose call
 * runs, after the export's name: the host's calls overlap, and no callback made this one. What
 * the call would have done follows it, then OtherThreadRefusalEnd. */
static const char* const OtherThreadRefusal =
    " refused the call: the engine is running a call of another thread (an engine serves one "
    "thread at a time: the host keeps the calls of threads that share one from overlapping), "
    "and ";
static const char* const OtherThreadRefusalEnd =
    "; make it after that call returns, or on another engine.";

/* What each refused call would have done, by the export. */
static const char* reasonOf(const char* Export)
{
   if (strcmp(Export, "_VXMengineLoad") == 0)
      return "a load would replace the definition that call works with";
   if (strcmp(Export, "_VXMengineResetPythonEngine") == 0)
      return "a restart would end the interpreter that call runs its scripts in";
   if (strcmp(Export, "_VXMengineRelease") == 0)
      return "releasing the last reference would free the engine under that call";
   return "a second parse, ACK, translation, generation, transformation, comparison or schema "
          "writing would replace the message, trees, results and script environment that call "
          "works on";
}

/* Calls of RefusedCalls answered as another thread's, or 0 (said on stderr). */
static int OtherThreadAnswers;

static void* refusedCallsOnHostThread(void* Unused)
{
   char Expected[800];
   unsigned Call;
   (void)Unused;
   CallTable = newTable();
   for (Call = 0; Call < COUNT(RefusedCalls); ++Call)
   {
      const char* Export = RefusedCalls[Call].Export;
      const char* Text = takeError(RefusedCalls[Call].Call());
      snprintf(Expected, sizeof Expected, "%s%s%s%s", Export, OtherThreadRefusal, reasonOf(Export),
               OtherThreadRefusalEnd);
      if (strcmp(Text, Expected) == 0 && LastCode == (int64_t)(int32_t)VXM_ERROR_GENERAL)
         ++OtherThreadAnswers;
      else
         fprintf(stderr, "%s on another thread of the host's answered: %s\n", Export, Text);
   }
   X(_VXMtableRelease)(CallTable);
   return NULL;
}

/* Each call a callback's own call would take the running call's ground with (a parse and every
 * other message work, a load, a restart, the last release), made by a new thread of the host's
 * on Engine (shared mode) while the engine's call waits in the callback: refused as another
 * thread's call, not as the callback's own, naming what it would have done. */
static void refusedOnHostThread(VXMhandle Engine)
{
   pthread_t Thread;
   CallEngine = Engine;
   OtherThreadAnswers = 0;
   CHECK(pthread_create(&Thread, NULL, refusedCallsOnHostThread, NULL) == 0);
   pthread_join(Thread, NULL);
   CHECK(OtherThreadAnswers == (int)COUNT(RefusedCalls));
}

/* --- Per-thread mode ------------------------------------------------------------------------ */

struct ThreadCall
{
   VXMhandle Engine;
   int Load;
};

static void* callOnThread(void* Argument)
{
   struct ThreadCall* Call = (struct ThreadCall*)Argument;
   if (Call->Load)
      CHECK(ok(X(_VXMengineLoad)(Call->Engine, SmallDefinition)));
   else
      messageWork(Call->Engine);
   return NULL;
}

static void onThread(VXMhandle Engine, int Load)
{
   struct ThreadCall Call;
   pthread_t Thread;
   Call.Engine = Engine;
   Call.Load = Load;
   CHECK(pthread_create(&Thread, NULL, callOnThread, &Call) == 0);
   pthread_join(Thread, NULL);
}

/* The calling thread's engine is the running one; a thread of the host's has one of its own,
 * made and loaded on its first call. A load on another thread waits for the running call: a call
 * made from the callback still finds the definition that call works with. */
static int ParsedOnOtherThread, LoadOnOtherThread;

static void callPerThread(void)
{
   uint64_t Index = 0;
   callSameEngine(Running);
   if (!ParsedOnOtherThread)
   {
      onThread(Running, 0);
      ParsedOnOtherThread = 1;
   }
   if (LoadOnOtherThread)
   {
      onThread(Running, 1);
      LoadOnOtherThread = 0;
      CHECK(ok(X(_VXMengineMessageByName)(Running, "ADT_A01", &Index)) && Index != 0xFFFFFFFFu);
   }
}

/* --- Waiting for another thread's script --------------------------------------------------- */

static pthread_mutex_t WaitLock = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t WaitDone = PTHREAD_COND_INITIALIZER;
static int ScriptParsed;

static void* parseOnOtherThread(void* Unused)
{
   (void)Unused;
   parseWork(Other);
   pthread_mutex_lock(&WaitLock);
   ScriptParsed = 1;
   pthread_cond_signal(&WaitDone);
   pthread_mutex_unlock(&WaitLock);
   return NULL;
}

/* A thread of the host's parses with the other engine, whose script sleeps and computes, while
 * the callback waits for it; 0, said on stderr, when the parse did not end within a minute (the
 * thread is then left behind, and the case's process ends with it). */
static int waitForScriptOnOtherThread(const char* From)
{
   struct timespec Until;
   pthread_t Thread;
   int Ended;
   pthread_mutex_lock(&WaitLock);
   ScriptParsed = 0;
   pthread_mutex_unlock(&WaitLock);
   if (pthread_create(&Thread, NULL, parseOnOtherThread, NULL) != 0)
      return 0;
   clock_gettime(CLOCK_REALTIME, &Until);
   Until.tv_sec += 60;
   pthread_mutex_lock(&WaitLock);
   while (!ScriptParsed && pthread_cond_timedwait(&WaitDone, &WaitLock, &Until) == 0)
      ;
   Ended = ScriptParsed;
   pthread_mutex_unlock(&WaitLock);
   if (!Ended)
   {
      fprintf(stderr, "the callback (%s) waited a minute for a script on another thread\n", From);
      return 0;
   }
   pthread_join(Thread, NULL);
   return 1;
}

/* --- The callbacks -------------------------------------------------------------------------- */

static int Depth;

static void callBack(const char* From)
{
   if (Depth++ == 0)
   {
      switch (Target)
      {
      case AnotherEngine:
         callAnotherEngine();
         break;
      case SameEngine:
         callSameEngine(Running);
         refusedOnHostThread(Running);
         break;
      case PerThread:
         callPerThread();
         break;
      case WaitForScript:
         CHECK(waitForScriptOnOtherThread(From != NULL ? From : "query"));
         break;
      }
      if (From != NULL && !contains(HooksSeen, From) &&
          strlen(HooksSeen) + strlen(From) + 2 < sizeof HooksSeen)
      {
         strcat(HooksSeen, From);
         strcat(HooksSeen, " ");
      }
   }
   --Depth;
}

static const char* answerQuery(const char* Query, const char* Text, void* Context)
{
   (void)Text;
   (void)Context;
   callBack(Query);
   return "answered";
}

/* The log callbacks (one of each kind) replace each other from inside them at every line, and
 * call back at the first line of each running call. */
static int LoggedInThisCall;
static void logLine(const char* Line);
static void logLineWithContext(void* Context, const char* Line);

static void onLogLine(const char* Line, int WithContext)
{
   if (strncmp(Line, "hook ", 5) != 0)
      return;
   if (WithContext)
      CHECK(ok(X(_VXMengineSetLogCallBack)(Running, logLine)));
   else
      CHECK(ok(X(_VXMengineSetLogCallBackPerEngine)(Running, NULL, logLineWithContext)));
   if (LoggedInThisCall)
      return;
   LoggedInThisCall = 1;
   callBack("log");
}

static void logLine(const char* Line)
{
   onLogLine(Line, 0);
}

static void logLineWithContext(void* Context, const char* Line)
{
   (void)Context;
   onLogLine(Line, 1);
}

static void* createDatabase(const char* Api, const char* Source, const char* User,
                            const char* Password, void* Context)
{
   (void)Api;
   (void)Source;
   (void)User;
   (void)Password;
   (void)Context;
   callBack("database");
   return NULL;
}

/* The heading and the last line (one line per file between them). */
static void progressLine(const char* Line)
{
   if (startsWith(Line, "Generating") || strcmp(Line, "Done!") == 0)
      callBack("progress");
}

/* --- The running engine --------------------------------------------------------------------- */

/* Every hook's script: it prints its name, asks the host, and with `threads` set keeps a thread
 * of its own computing, never blocking, from the call's first hook to its last (the other
 * engine's script sleeps meanwhile, and gets the interpreter back within the switch interval). */
static const char ScriptFormat[] =
    "import _qorv_tarsio, threading\n"
    "g = globals()\n"
    "def spin(stop):\n"
    "   while not stop:\n"
    "      sum(range(2000))\n"
    "if g.get('threads') == '1' and not g.get('worker'):\n"
    "   g['stop'] = []\n"
    "   g['worker'] = threading.Thread(target=spin, args=(g['stop'],))\n"
    "   g['worker'].start()\n"
    "print('hook %s')\n"
    "_qorv_tarsio.query('%s', None)\n"
    "if g.get('last') == '%s' and g.get('worker'):\n"
    "   g['stop'].append(1)\n"
    "   g['worker'].join()\n"
    "   g['worker'] = None\n";

/* The hook's script before the code the sample has there (Old, which may be null). */
static const char* hookScript(const char* Hook, const char* Old)
{
   static char Script[20000];
   snprintf(Script, sizeof Script, ScriptFormat, Hook, Hook, Hook);
   CHECK(strlen(Script) + strlen(Old != NULL ? Old : "") + 2 < sizeof Script);
   strncat(Script, Old != NULL ? Old : "", sizeof Script - strlen(Script) - 1);
   return Script;
}

/* The column equation of FamilyName of table Patient, incoming or outgoing. */
static void setColumnEquation(VXMhandle Engine, int Outgoing, const char* Hook)
{
   uint64_t Tables = 0, Columns = 0, Column;
   uint32_t Table;
   for (Table = 0; X(_VXMengineGetCountOfTable)(Engine, &Tables) == NULL && Table < Tables; ++Table)
   {
      VXMhandle Definition = NULL;
      const char* Name = NULL;
      CHECK(ok(X(_VXMengineGetTable)(Engine, Table, &Definition)));
      CHECK(ok(X(_VXMtableDefinitionGetTableName)(Definition, &Name)));
      if (strcmp(Name, "Patient") != 0)
         continue;
      CHECK(ok(X(_VXMtableDefinitionGetCountOfColumn)(Definition, &Columns)));
      for (Column = 0; Column < Columns; ++Column)
      {
         CHECK(ok(X(_VXMtableDefinitionGetColumnName)(Definition, (uint32_t)Column, &Name)));
         if (strcmp(Name, "FamilyName") == 0)
         {
            const char* Old = NULL;
            CHECK(ok((Outgoing ? X(_VXMtableDefinitionGetOutgoingEquation)
                               : X(_VXMtableDefinitionGetIncomingEquation))(
                Definition, 0, (uint32_t)Column, &Old)));
            CHECK(ok((Outgoing ? X(_VXMtableDefinitionSetOutgoingEquation)
                               : X(_VXMtableDefinitionSetIncomingEquation))(
                Definition, 0, (uint32_t)Column, hookScript(Hook, Old))));
            return;
         }
      }
   }
   CHECK(!"the sample has the column Patient.FamilyName");
}

/* A sample engine whose every hook calls back. */
static VXMhandle callingEngine(void)
{
   typedef VXMhandle (*Get)(VXMhandle, const char**);
   typedef VXMhandle (*Set)(VXMhandle, const char*);
   static const struct
   {
      const char* Hook;
      const char* Export; /* the getter's name; the setter's has Set for Get */
   } Globals[] = {
       {"inbound", "_VXMconfigGetMainFunction"},
       {"parse_complete", "_VXMconfigGetParseCompleteFunction"},
       {"post_process", "_VXMconfigGetPostProcessFunction"},
       {"outbound", "_VXMconfigGetOutgoingMainFunction"},
       {"outbound_post_process", "_VXMconfigGetOutgoingPostProcessFunction"},
   };
   VXMhandle Engine = loadSampleEngine(), Config = NULL, Segment;
   const char* Old = NULL;
   unsigned Hook;
   CHECK(Engine != NULL);
   CHECK(ok(X(_VXMengineConfig)(Engine, &Config)));
   for (Hook = 0; Hook < COUNT(Globals); ++Hook)
   {
      char Setter[100];
      snprintf(Setter, sizeof Setter, "%s", Globals[Hook].Export);
      memcpy(Setter + strlen("_VXMconfig"), "Set", 3);
      CHECK(ok(((Get)symbol(Globals[Hook].Export))(Config, &Old)));
      CHECK(ok(((Set)symbol(Setter))(Config, hookScript(Globals[Hook].Hook, Old))));
   }
   Segment = segmentNamed(Engine, "PID");
   CHECK(ok(X(_VXMsegmentGetFieldIncomingEquation)(Segment, 4, &Old)));
   CHECK(ok(X(_VXMsegmentSetFieldIncomingEquation)(Segment, 4, hookScript("field", Old))));
   CHECK(ok(X(_VXMsegmentGetFieldOutgoingEquation)(Segment, 4, &Old)));
   CHECK(ok(X(_VXMsegmentSetFieldOutgoingEquation)(Segment, 4, hookScript("out_field", Old))));
   setColumnEquation(Engine, 0, "column");
   setColumnEquation(Engine, 1, "out_column");
   return Engine;
}

/* Before each call of the running engine: Last names the hook that ends the call's script
 * thread. */
static void startCall(const char* Last)
{
   CHECK(ok(X(_VXMengineSetPythonKeyValuePair)(Running, "last", Last)));
   CalledEveryFamilyInThisCall = 0;
   LoggedInThisCall = 0;
}

/* The running engine's calls, each checked against the message. */
static void runCalls(void)
{
   VXMhandle Table = newTable();
   uint64_t Index = 0;
   const char* Text = NULL;
   RunningTable = Table;
   startCall("post_process");
   CHECK(ok(X(_VXMengineParseMessageA)(Running, SampleAdtA01, &Index, Table)));
   CHECK(dumpHolds(Table, FamilyName));
   startCall("outbound_post_process");
   CHECK(ok(X(_VXMengineGenerateMessage)(Running, &Text, Index, Table)) &&
         contains(Text, FamilyName));
   startCall("outbound_post_process");
   CHECK(ok(X(_VXMengineGenerateAckFromMessage)(Running, SampleAdtA01, &Text)) &&
         contains(Text, AcceptedAck));
   /* The engine works on, and what the callbacks were refused is made now. */
   CHECK(ok(X(_VXMengineResetPythonEngine)(Running)));
   CHECK(ok(X(_VXMengineParseMessageA)(Running, SampleAdtA01, &Index, Table)));
   CHECK(dumpHolds(Table, FamilyName));
   RunningTable = NULL;
   CHECK(ok(X(_VXMtableRelease)(Table)));
}

static const char* const EveryHook = "inbound field column parse_complete post_process outbound "
                                     "out_field out_column outbound_post_process ";

/* Whether every name of Expected (separated by blanks) called back. */
static int sawHooks(const char* Expected)
{
   char Copy[400], *Hook, *Rest = NULL;
   snprintf(Copy, sizeof Copy, "%s", Expected);
   for (Hook = strtok_r(Copy, " ", &Rest); Hook != NULL; Hook = strtok_r(NULL, " ", &Rest))
      if (!contains(HooksSeen, Hook))
      {
         fprintf(stderr, "no callback from the hook %s (seen: %s)\n", Hook, HooksSeen);
         return 0;
      }
   return 1;
}

/* --- Cases ---------------------------------------------------------------------------------- */

static const struct
{
   const char* Name;
   enum Target Target;
   int Log;
} QueryCases[] = {
    {"query and log, another engine", AnotherEngine, 1},
    {"query and log, same engine", SameEngine, 1},
    {"query, per-thread mode", PerThread, 0},
    {"query and log, waiting for a script on another thread", WaitForScript, 1},
};

/* The running engine's calls without a script thread, then with one. */
static void queryCase(unsigned Case)
{
   static const char* const Threads[] = {"0", "1"};
   uint64_t Index = 0;
   unsigned Setting;
   Target = QueryCases[Case].Target;
   if (Target == PerThread)
   {
      /* The running engine is the calling thread's engine of a handle loaded in this mode. */
      setenv("VXM_JAVA_THREAD_LOCK", "true", 1);
      Running = RunningPerThread;
   }
   armWatchdog(240, QueryCases[Case].Name);
   CHECK(ok(X(_VXMengineSetPythonCallbackForTarsio)(Running, answerQuery, NULL)));
   if (QueryCases[Case].Log)
      CHECK(ok(X(_VXMengineSetLogCallBack)(Running, logLine)));
   for (Setting = 0; Setting < COUNT(Threads); ++Setting)
   {
      HooksSeen[0] = 0;
      CHECK(ok(X(_VXMengineSetPythonKeyValuePair)(Running, "threads", Threads[Setting])));
      runCalls();
      CHECK(sawHooks(EveryHook));
      CHECK(!QueryCases[Case].Log || sawHooks("log"));
   }
   if (Target == PerThread)
   {
      /* A load through the handle on another thread, made while this thread's parse calls back,
       * reaches this thread's engine at its next call. */
      VXMhandle Table = newTable();
      LoadOnOtherThread = 1;
      RunningTable = Table;
      startCall("post_process");
      CHECK(ok(X(_VXMengineParseMessageA)(Running, SampleAdtA01, &Index, Table)));
      CHECK(dumpHolds(Table, FamilyName));
      RunningTable = NULL;
      CHECK(ok(X(_VXMtableRelease)(Table)));
      CHECK(ParsedOnOtherThread && !LoadOnOtherThread);
      CHECK(ok(X(_VXMengineMessageByName)(Running, "ADT_A01", &Index)) && Index == 0xFFFFFFFFu);
      releaseEngine(Running);
      return;
   }
   releaseEngine(Running);
   releaseEngine(Other);
}

/* The database-creation callback of a script's get_database, and a schema's progress lines. */
static void otherCallbacksCase(unsigned Unused)
{
   VXMhandle Config = NULL, Table = newTable();
   uint64_t Index = 0;
   char Path[300];
   (void)Unused;
   armWatchdog(240, "database and progress callbacks");
   RunningTable = Table;
   snprintf(Path, sizeof Path, "%s/schema.dtd", Scratch);
   CHECK(ok(X(_VXMengineSetPythonCallbackForTarsio)(Running, answerQuery, NULL)));
   CHECK(ok(X(_VXMengineConfig)(Running, &Config)));
   CHECK(ok(X(_VXMconfigSetIsDatabaseFunctionOn)(Config, 1)));
   CHECK(ok(X(_VXMengineSetCreateDatabaseFp)(Running, (void*)createDatabase)));
   CHECK(ok(X(_VXMconfigSetMainFunction)(
       Config, "print(environment.get_database('api', 'source', 'user', '').execute('x'))\n")));
   for (Target = AnotherEngine; Target <= WaitForScript; ++Target)
   {
      if (Target == PerThread)
         continue;
      HooksSeen[0] = 0;
      CHECK(ok(X(_VXMengineParseMessageA)(Running, SampleAdtA01, &Index, Table)));
      CHECK(dumpHolds(Table, FamilyName));
      CHECK(ok(X(_VXMengineGenerateDtd)(Running, Path, progressLine)));
      CHECK(sawHooks("database progress"));
   }
   RunningTable = NULL;
   CHECK(ok(X(_VXMtableRelease)(Table)));
   releaseEngine(Running);
   releaseEngine(Other);
}

/* --- An engine's end ----------------------------------------------------------------------- */

/* The refusal of every call on a handle whose last release runs, after the export's name. */
static const char* const FreeingRefusal =
    " refused the call: the engine is running a call whose callback (a script's query(), the log, "
    "the database or progress callback) made this one, and that call is the release of the "
    "engine's last reference, which is freeing the engine; make it after that call returns, or on "
    "another engine.";

/* The engine that ends, the count of its messages before, and what the callback saw. */
static VXMhandle Ending;
static uint64_t MessagesOfEnding;
static int EndingLines, ResetKeptPair;

static VXMhandle countOfMessage(void)
{
   uint64_t Count = 0;
   VXMhandle Error = X(_VXMengineCountOfMessage)(CallEngine, &Count);
   CHECK(Error != NULL || Count == MessagesOfEnding);
   return Error;
}
static VXMhandle addRef(void)
{
   return X(_VXMengineAddRef)(CallEngine);
}
static VXMhandle compileFunction(void)
{
   const char* Text = NULL;
   return X(_VXMengineCompileFunction)(CallEngine, "z = 3\n", &Text);
}
static VXMhandle keyValuePair(void)
{
   return X(_VXMengineSetPythonKeyValuePair)(CallEngine, "site", "kept");
}
static VXMhandle extendPath(void)
{
   return X(_VXMengineExtendPythonLibraryPath)(CallEngine, Scratch);
}
static VXMhandle queryCallback(void)
{
   return X(_VXMengineSetPythonCallbackForTarsio)(CallEngine, answerQuery, NULL);
}

/* The calls made from the log callback while the engine ends, whether each works during a
 * reset (else it is refused as a call from a callback, naming the export), and whether a
 * callback of an ended thread's engine makes it (it runs inside another thread's call on the
 * handle, whose own engine serves it; the last release and what would change the definition
 * that thread reads on are left out). */
static const struct
{
   const char* Export;
   VXMhandle (*Call)(void);
   int WorksInReset;
   int AfterThreadEnd;
} EndingCalls[] = {
    {"_VXMengineCountOfMessage", countOfMessage, 1, 1},
    {"_VXMengineCompileFunction", compileFunction, 1, 1},
    {"_VXMengineExtendPythonLibraryPath", extendPath, 1, 1},
    {"_VXMengineSetPythonCallbackForTarsio", queryCallback, 1, 1},
    {"_VXMengineSetPythonKeyValuePair", keyValuePair, 1, 1},
    {"_VXMengineAddRef", addRef, 1, 1},
    {"_VXMengineRelease", lastRelease, 1, 1}, /* the AddRef's */
    {"_VXMengineRelease", lastRelease, 0, 0}, /* the last */
    {"_VXMengineParseMessageA", parseA, 0, 1},
    {"_VXMengineLoad", load, 0, 0},
    {"_VXMengineResetPythonEngine", restart, 0, 0},
};

static int InReset;

/* In per-thread mode, a thread of the host's that made an engine on the handle and ends when the
 * log callback of the last release lets it: the callback waits for its end. */
static pthread_t EndingThread;
static int EndingThreadRuns, EndingThreadReady, EndingThreadMayEnd;

static void* endingThreadBody(void* Unused)
{
   uint64_t Count = 0;
   (void)Unused;
   CHECK(ok(X(_VXMengineCountOfMessage)(Ending, &Count)) && Count == MessagesOfEnding);
   pthread_mutex_lock(&WaitLock);
   EndingThreadReady = 1;
   pthread_cond_broadcast(&WaitDone);
   while (!EndingThreadMayEnd)
      pthread_cond_wait(&WaitDone, &WaitLock);
   pthread_mutex_unlock(&WaitLock);
   return NULL;
}

/* Lets the thread end and waits a minute at most for it; 0, said on stderr, when it did not. */
static int endingThreadEnded(void)
{
   struct timespec Until;
   pthread_mutex_lock(&WaitLock);
   EndingThreadMayEnd = 1;
   pthread_cond_broadcast(&WaitDone);
   pthread_mutex_unlock(&WaitLock);
   clock_gettime(CLOCK_REALTIME, &Until);
   Until.tv_sec += 60;
   if (pthread_timedjoin_np(EndingThread, NULL, &Until) == 0)
   {
      EndingThreadRuns = 0;
      return 1;
   }
   fprintf(stderr, "the log callback of the last release waited a minute for a thread's end\n");
   return 0;
}

/* Whether Error is the refusal of Export while the last release frees the engine. */
static int refusedAsFreeing(VXMhandle Error, const char* Export)
{
   char Expected[600];
   const char* Text = takeError(Error);
   snprintf(Expected, sizeof Expected, "%s%s", Export, FreeingRefusal);
   if (strcmp(Text, Expected) == 0 && LastCode == (int64_t)(int32_t)VXM_ERROR_GENERAL)
      return 1;
   fprintf(stderr, "%s answered: %s\n", Export, Text);
   return 0;
}

static void endingLogLine(void* Context, const char* Line)
{
   unsigned Call;
   (void)Context;
   if (strcmp(Line, "site kept") == 0)
      ResetKeptPair = 1;
   if (strcmp(Line, "bye") != 0)
      return;
   ++EndingLines;
   CallEngine = Ending;
   CallTable = newTable();
   for (Call = 0; Call < COUNT(EndingCalls); ++Call)
   {
      VXMhandle Error = EndingCalls[Call].Call();
      if (!InReset)
         CHECK(refusedAsFreeing(Error, EndingCalls[Call].Export));
      else if (EndingCalls[Call].WorksInReset)
         CHECK(ok(Error));
      else
         CHECK(refusedAsBusy(Error, EndingCalls[Call].Export));
   }
   CHECK(ok(X(_VXMtableRelease)(CallTable)));
   if (!InReset && EndingThreadRuns)
      CHECK(endingThreadEnded());
}

/* Index 0: the engine shared by all threads; 1: in per-thread mode. */
static void engineEndCase(unsigned PerThreadMode)
{
   VXMhandle Config = NULL, Table = newTable();
   uint64_t Index = 0, Count = 0;
   armWatchdog(240, "the engine's end");
   if (PerThreadMode)
      setenv("VXM_JAVA_THREAD_LOCK", "true", 1);
   Ending = loadSampleEngine();
   CHECK(Ending != NULL);
   CHECK(ok(X(_VXMengineCountOfMessage)(Ending, &MessagesOfEnding)) && MessagesOfEnding > 0);
   CHECK(ok(X(_VXMengineConfig)(Ending, &Config)));
   CHECK(ok(X(_VXMconfigSetMainFunction)(
       Config, "import atexit\natexit.register(print, 'bye')\nprint('site', globals().get('site'))\n")));
   CHECK(ok(X(_VXMengineSetLogCallBackPerEngine)(Ending, NULL, endingLogLine)));

   /* A reset: reads and settings work, the pair set there reaches the new interpreter. */
   CHECK(ok(X(_VXMengineParseMessageA)(Ending, SampleAdtA01, &Index, Table)));
   InReset = 1;
   CHECK(ok(X(_VXMengineResetPythonEngine)(Ending)));
   InReset = 0;
   CHECK(EndingLines == 1);
   CHECK(ok(X(_VXMengineParseMessageA)(Ending, SampleAdtA01, &Index, Table)));
   CHECK(dumpHolds(Table, FamilyName));
   CHECK(ResetKeptPair);
   CHECK(ok(X(_VXMtableRelease)(Table)));

   /* The last release: every call on the handle is refused, and the release ends; in per-thread
    * mode while its callback waits for another thread's engine on the handle to end with it. */
   if (PerThreadMode)
      EndingThreadRuns = pthread_create(&EndingThread, NULL, endingThreadBody, NULL) == 0;
   CHECK(!PerThreadMode || EndingThreadRuns);
   pthread_mutex_lock(&WaitLock);
   while (EndingThreadRuns && !EndingThreadReady)
      pthread_cond_wait(&WaitDone, &WaitLock);
   pthread_mutex_unlock(&WaitLock);
   CHECK(ok(X(_VXMengineRelease)(Ending)));
   CHECK(!EndingThreadRuns);
   CHECK(EndingLines == 2);
   CHECK(startsWith(takeError(X(_VXMengineCountOfMessage)(Ending, &Count)),
                    "The engine handle names no engine"));
}

/* --- A per-thread engine's end -------------------------------------------------------------- */

enum EndingRoad
{
   /* The thread ends; its table went before, or stays with the host (its definition with it). */
   ThreadEndsAlone,
   ThreadEndsHoldingTable,
   /* The thread releases its engine's last reference; the handle keeps the main thread's. */
   ThreadReleasesEngine
};
static enum EndingRoad Road;
static VXMhandle ThreadTable;
/* The main thread, and whether it is inside its call on the handle after the thread's end. */
static pthread_t MainThread;
static int MainInCall;

/* Whether Error is the refusal of Export while the thread's release frees its engine. */
static int refusedAsFreeingOnRoad(VXMhandle Error, const char* Export)
{
   char Expected[600];
   const char* Text = takeError(Error);
   snprintf(Expected, sizeof Expected, "%s%s", Export, FreeingRefusal);
   if (strcmp(Text, Expected) == 0 && LastCode == (int64_t)(int32_t)VXM_ERROR_GENERAL)
      return 1;
   fprintf(stderr, "%s answered: %s\n", Export, Text);
   return 0;
}

/* The log callback of the thread's engine. At the thread's release its script's atexit line
 * comes on that thread, inside the release, where every call on the handle is refused. At the
 * thread's end it comes at the handle's next call, on the thread that makes it and inside that
 * call (never from the ended thread's key destructors, where the host's runtime may have let the
 * thread go); the calls made there are served by that thread's engine, as anywhere else, and so
 * is a call on another per-thread handle. */
static void perThreadEndLogLine(void* Context, const char* Line)
{
   unsigned Call;
   (void)Context;
   if (strcmp(Line, "bye") != 0)
      return;
   ++EndingLines;
   CallEngine = Ending;
   CallTable = newTable();
   if (Road == ThreadReleasesEngine)
   {
      for (Call = 0; Call < COUNT(EndingCalls); ++Call)
         CHECK(refusedAsFreeingOnRoad(EndingCalls[Call].Call(), EndingCalls[Call].Export));
   }
   else
   {
      uint64_t Count = 0;
      CHECK(pthread_equal(pthread_self(), MainThread) && MainInCall);
      for (Call = 0; Call < COUNT(EndingCalls); ++Call)
         if (EndingCalls[Call].AfterThreadEnd)
            CHECK(ok(EndingCalls[Call].Call()));
      CHECK(dumpHolds(CallTable, FamilyName));
      CHECK(ok(X(_VXMengineCountOfMessage)(RunningPerThread, &Count)));
   }
   CHECK(ok(X(_VXMtableRelease)(CallTable)));
}

/* The thread whose engine ends: it sets a script that prints at its interpreter's end, parses,
 * and ends or releases its engine. */
static void* endingEngineThread(void* Unused)
{
   VXMhandle Config = NULL, Table = newTable();
   uint64_t Index = 0, Count = 0;
   (void)Unused;
   if (Road == ThreadReleasesEngine)
      CHECK(ok(X(_VXMengineAddRef)(Ending)));
   CHECK(ok(X(_VXMengineConfig)(Ending, &Config)));
   CHECK(
       ok(X(_VXMconfigSetMainFunction)(Config, "import atexit\natexit.register(print, 'bye')\n")));
   CHECK(ok(X(_VXMengineSetLogCallBackPerEngine)(Ending, NULL, perThreadEndLogLine)));
   CHECK(ok(X(_VXMengineParseMessageA)(Ending, SampleAdtA01, &Index, Table)));
   CHECK(dumpHolds(Table, FamilyName));
   if (Road == ThreadEndsHoldingTable)
      ThreadTable = Table;
   else
      CHECK(ok(X(_VXMtableRelease)(Table)));
   if (Road != ThreadReleasesEngine)
      return NULL;
   CHECK(ok(X(_VXMengineRelease)(Ending)));
   CHECK(EndingLines == 1);
   /* The release is over: the thread's next call builds a fresh engine of the handle's file. */
   CHECK(ok(X(_VXMengineCountOfMessage)(Ending, &Count)) && Count == MessagesOfEnding);
   return NULL;
}

/* Index: the road (EndingRoad). */
static void perThreadEndCase(unsigned Index)
{
   uint64_t Count = 0;
   pthread_t Thread;
   armWatchdog(240, "the end of a thread's engine");
   Road = (enum EndingRoad)Index;
   MainThread = pthread_self();
   setenv("VXM_JAVA_THREAD_LOCK", "true", 1);
   Ending = loadSampleEngine();
   CHECK(Ending != NULL);
   CHECK(ok(X(_VXMengineCountOfMessage)(Ending, &MessagesOfEnding)) && MessagesOfEnding > 0);
   CHECK(pthread_create(&Thread, NULL, endingEngineThread, NULL) == 0);
   pthread_join(Thread, NULL);
   CHECK(EndingLines == (Road == ThreadReleasesEngine ? 1 : 0));
   /* The handle serves the main thread as before; at the thread's end, this call ends the
    * thread's engine first, its last line reaching the log callback inside it. */
   MainInCall = 1;
   CHECK(ok(X(_VXMengineCountOfMessage)(Ending, &Count)) && Count == MessagesOfEnding);
   MainInCall = 0;
   CHECK(EndingLines == 1);
   if (ThreadTable != NULL)
   {
      CHECK(dumpHolds(ThreadTable, FamilyName));
      CHECK(ok(X(_VXMtableRelease)(ThreadTable)));
   }
   releaseEngine(Ending);
}

/* --- A handle released by another thread while this thread's call on it runs ---------------- */

/* In per-thread mode the host's only reference to Released is another thread's: that thread
 * releases it (the handle's last release) while this thread's parse calls back, and the callback
 * then calls on another handle, whose resolution ends the engines of released handles: this
 * thread's engine of Released is not among them while its call runs. */
static VXMhandle Released, Spare;
static pthread_barrier_t ReleaseStep;

static void* holdAndRelease(void* Unused)
{
   (void)Unused;
   CHECK(ok(X(_VXMengineAddRef)(Released)));
   CHECK(ok(X(_VXMengineLoad)(Released, VXMI_SAMPLE_DEFINITION)));
   pthread_barrier_wait(&ReleaseStep); /* loaded */
   pthread_barrier_wait(&ReleaseStep); /* the parse calls back */
   CHECK(ok(X(_VXMengineRelease)(Released)));
   pthread_barrier_wait(&ReleaseStep); /* released */
   return NULL;
}

/* What the running parse's engine did, in order: its queries, and its interpreter's last line
 * (printed as the interpreter ends). */
static char ReleasedEvents[200];

static void noteReleasedEvent(const char* Event)
{
   if (strlen(ReleasedEvents) + strlen(Event) + 2 < sizeof ReleasedEvents)
   {
      strcat(ReleasedEvents, Event);
      strcat(ReleasedEvents, " ");
   }
}

static void releasedLogLine(void* Context, const char* Line)
{
   (void)Context;
   if (contains(Line, "bye"))
      noteReleasedEvent("bye");
}

static const char* releaseFromCallback(const char* Query, const char* Text, void* Context)
{
   uint64_t Count = 0;
   (void)Text;
   (void)Context;
   noteReleasedEvent(Query);
   if (strcmp(Query, "release") != 0)
      return "answered";
   pthread_barrier_wait(&ReleaseStep);
   pthread_barrier_wait(&ReleaseStep);
   CHECK(ok(X(_VXMengineCountOfMessage)(Spare, &Count)));
   return "answered";
}

static void releasedWhileRunningCase(unsigned Unused)
{
   static const char NoEngine[] = "The engine handle names no engine: _VXMengineCreate did not "
                                  "make it, or its last reference was released (which frees it).";
   VXMhandle Table = newTable(), Config = NULL;
   uint64_t Index = 0, Count = 0;
   pthread_t Holder;
   (void)Unused;
   armWatchdog(240, "a handle released while its call runs");
   setenv("VXM_JAVA_THREAD_LOCK", "true", 1);
   CHECK(ok(X(_VXMengineCreate)(&Released)) && ok(X(_VXMengineCreate)(&Spare)));
   CHECK(pthread_barrier_init(&ReleaseStep, NULL, 2) == 0);
   CHECK(pthread_create(&Holder, NULL, holdAndRelease, NULL) == 0);
   pthread_barrier_wait(&ReleaseStep);
   /* This thread's engine, made of the other thread's load, holds no reference of the host's. */
   CHECK(ok(X(_VXMengineConfig)(Released, &Config)));
   CHECK(ok(X(_VXMconfigSetMainFunction)(Config, "import _qorv_tarsio, atexit\n"
                                                 "atexit.register(print, 'bye')\n"
                                                 "_qorv_tarsio.query('release', None)\n")));
   CHECK(ok(X(_VXMengineSetLogCallBackPerEngine)(Released, NULL, releasedLogLine)));
   CHECK(ok(X(_VXMconfigSetPostProcessFunction)(Config, "import _qorv_tarsio\n"
                                                        "_qorv_tarsio.query('after', None)\n")));
   CHECK(ok(X(_VXMengineSetPythonCallbackForTarsio)(Released, releaseFromCallback, NULL)));
   CHECK(ok(X(_VXMengineParseMessageA)(Released, SampleAdtA01, &Index, Table)));
   pthread_join(Holder, NULL);
   /* The parse ran its scripts to the end, in the interpreter it started with. */
   CHECK(strcmp(ReleasedEvents, "release after ") == 0);
   /* The engine goes at this thread's next resolution of a handle, now that it runs no call. */
   CHECK(ok(X(_VXMengineCountOfMessage)(Spare, &Count)));
   CHECK(strcmp(ReleasedEvents, "release after bye ") == 0);
   CHECK(dumpHolds(Table, FamilyName));
   CHECK_TEXT(takeError(X(_VXMengineCountOfMessage)(Released, &Count)), NoEngine);
   CHECK(ok(X(_VXMtableRelease)(Table)));
   CHECK(ok(X(_VXMengineAddRef)(Spare)));
   releaseEngine(Spare);
   pthread_barrier_destroy(&ReleaseStep);
}

/* A definition file with one configuration and nothing else, which loads at once. */
static void saveSmallDefinition(void)
{
   VXMhandle Engine = newHeldEngine();
   snprintf(SmallDefinition, sizeof SmallDefinition, "%s/small.xml", Scratch);
   CHECK(ok(X(_VXMengineSave)(Engine, SmallDefinition, 3)));
   releaseEngine(Engine);
}

int main(int argc, char** argv)
{
   unsigned Case;
   if (openHarness(argc, argv) != 0)
      return 2;
   saveSmallDefinition();
   /* Loaded here, used in each case's process, where the interpreter starts (a process that runs
    * threads cannot fork under ThreadSanitizer); the other engine starts its own interpreter
    * from a callback, and its script sleeps and computes. */
   setenv("VXM_JAVA_THREAD_LOCK", "true", 1);
   RunningPerThread = callingEngine();
   unsetenv("VXM_JAVA_THREAD_LOCK");
   Running = callingEngine();
   Other = loadSampleEngine();
   CHECK(Other != NULL);
   {
      VXMhandle Config = NULL;
      CHECK(ok(X(_VXMengineConfig)(Other, &Config)));
      CHECK(ok(X(_VXMconfigSetMainFunction)(
          Config, "import time\ntime.sleep(0.001)\nsum(range(20000))\nprint('other engine')\n")));
   }
   if (Failures != 0)
      return closeHarness();
   for (Case = 0; Case < COUNT(QueryCases); ++Case)
      Failures += runInChild(QueryCases[Case].Name, queryCase, Case);
   Failures += runInChild("database and progress callbacks", otherCallbacksCase, 0);
   Failures += runInChild("an engine's end, shared", engineEndCase, 0);
   Failures += runInChild("an engine's end, per-thread mode", engineEndCase, 1);
   Failures += runInChild("a thread's end, per-thread mode", perThreadEndCase, ThreadEndsAlone);
   Failures += runInChild("a thread's end holding a table, per-thread mode", perThreadEndCase,
                          ThreadEndsHoldingTable);
   Failures += runInChild("a thread's release of its engine, per-thread mode", perThreadEndCase,
                          ThreadReleasesEngine);
   Failures += runInChild("a handle released on another thread while its call runs, per-thread "
                          "mode",
                          releasedWhileRunningCase, 0);
   releaseEngine(Other);
   releaseEngine(Running);
   setenv("VXM_JAVA_THREAD_LOCK", "true", 1);
   releaseEngine(RunningPerThread);
   return closeHarness();
}
