/* Results handed between threads, as the header's thread paragraph allows, through the exports
 * only, on the sample definition:
 * - handOff: one thread owns an engine and is its only caller; the tables (with their sub-tables
 *   and cell date-times), untyped trees, date-times and errors it makes go to a consumer thread,
 *   which reads and releases them while the owner goes on parsing;
 * - sharedEngine: threads share one engine behind the host's mutex; each parses into a table and
 *   a tree of its own under the mutex and reads, dumps and releases them outside it;
 * - perThread: with VXM_JAVA_THREAD_LOCK, workers parse a long message in a loop while the main
 *   thread loads the definition again and again; each worker reads its acknowledgement text and
 *   ends, and its last table is read after the join, also after a load and after the handle's
 *   last release, until the main thread releases it;
 * - loadHoldsUpNoCall: in per-thread mode, a load that waits inside its file holds up no call of
 *   another thread on the same handle (the library's fopen is gated for one path);
 * - loadBetweenCalls: in per-thread mode, a thread holds handles of its engine's definition
 *   objects while the main thread loads; they answer until the thread's next call on the engine
 *   takes the load, then each is refused naming its kind (never freed memory), and handles taken
 *   again work;
 * - retiredNetwork: the retired network families called from several threads.
 * Run under the sanitizer build and under ThreadSanitizer, where a race report fails the test.
 * VXMI_STRESS_SECONDS repeats the patterns for that long and prints how many rounds ran. */
#include "vxmiHarness.h"

#include <stdatomic.h>
#include <stdint.h>

static const char* const AdtMessage =
   "MSH|^~\\&|REGADT|GENHOSP|LABSYS|GENHOSP|20250301080510||ADT^A01^ADT_A01|MSG00001|P|2.5.1\r"
   "EVN|A01|20250301080500|||OP117^Rivera^Ana\r"
   "PID|1||100234^^^GENHOSP^MR~555-12-0001^^^SSA^SS||Okafor^Grace^Adaeze||19820714|F|||"
   "12 Harbour Road^^Portsmouth^NH^03801^USA||^PRN^PH^^1^603^5550142|||M||AC100234\r"
   "NK1|1|Okafor^Daniel|SPO^Spouse|12 Harbour Road^^Portsmouth^NH^03801^USA|^PRN^PH^^1^603^5550143\r"
   "PV1|1|I|3W^312^B^GENHOSP||||1234^Lindqvist^Erik^^^Dr|||MED||||7|||1234^Lindqvist^Erik^^^Dr|IP|"
   "V778812|||||||||||||||||||||||||20250301080000\r"
   "AL1|1|DA|70618^Penicillin^RXNORM|SV|Hives\r"
   "DG1|1||J18.9^Pneumonia, unspecified organism^I10||20250301|A\r"
   "IN1|1|PPO100^Preferred Provider|INS77|Granite Mutual Health\r";

static const char* const OruHead =
   "MSH|^~\\&|LABSYS|GENHOSP|EHR|GENHOSP|20250301120000||ORU^R01^ORU_R01|LAB4471|P|2.5.1\r"
   "PID|1||100234^^^GENHOSP^MR||Okafor^Grace^Adaeze||19820714|F\r"
   "PV1|1|I|3W^312^B^GENHOSP\r"
   "ORC|RE|ORD5521|LAB4471\r"
   "OBR|1|ORD5521|LAB4471|58410-2^CBC panel^LN|||20250301103000|||||||||1234^Lindqvist^Erik||||||"
   "20250301115500|||F\r";
static const char* const Obx = "OBX|%d|NM|6690-2^Leukocytes^LN||11.8|10*3/uL|4.5-11.0|H|||F\r";

enum
{
   LongObxCount = 200
};
static char OruMessage[4096];
static char LongOruMessage[LongObxCount * 80 + 1024];
static long AdtCells, OruCells, LongOruCells;
static int Rounds = 2000;

static void buildOru(char* Text, size_t Size, int Count)
{
   size_t Used = (size_t)snprintf(Text, Size, "%s", OruHead);
   int Index;
   for (Index = 1; Index <= Count && Used < Size; ++Index)
      Used += (size_t)snprintf(Text + Used, Size - Used, Obx, Index);
}

/* 1 when Error is null; otherwise releases it and answers 0. */
static int ok(VXMhandle Error)
{
   if (Error == NULL)
      return 1;
   X(_VXMerrorRelease)(Error);
   return 0;
}

/* Reads every row, column, cell and sub-table of a filled table; the count of cells and rows
 * read, or -1 when a call failed. */
static long walkTable(VXMhandle Table)
{
   uint64_t IsNode = 0, Rows = 0, Columns = 0, Subs = 0, Row, Column, Sub;
   long Count = 0;
   if (!ok(X(_VXMtableIsNode)(Table, &IsNode)) || !ok(X(_VXMtableCountOfRow)(Table, &Rows)))
      return -1;
   Count += (long)Rows;
   if (IsNode)
   {
      if (!ok(X(_VXMtableCountOfColumn)(Table, &Columns)))
         return -1;
      for (Column = 0; Column < Columns; ++Column)
      {
         uint32_t Type = 0;
         const char* Name = NULL;
         if (!ok(X(_VXMtableColumnType)(Table, (uint32_t)Column, &Type)) ||
             !ok(X(_VXMtableColumnName)(Table, (uint32_t)Column, &Name)) || Name == NULL)
            return -1;
         for (Row = 0; Row < Rows; ++Row)
         {
            uint64_t State = 0;
            if (!ok(X(_VXMtableState)(Table, Column, Row, &State)))
               return -1;
            if (State != 0)
               continue;
            ++Count;
            if (Type == 0)
            {
               const char* Value = NULL;
               if (!ok(X(_VXMtableGetStringA)(Table, Column, Row, &Value)) || Value == NULL)
                  return -1;
            }
            else if (Type == 1)
            {
               int64_t Value;
               if (!ok(X(_VXMtableGetInteger)(Table, Column, Row, &Value)))
                  return -1;
            }
            else if (Type == 2)
            {
               double Value;
               if (!ok(X(_VXMtableGetDouble)(Table, Column, Row, &Value)))
                  return -1;
            }
            else if (Type == 4)
            {
               VXMhandle Stamp = NULL;
               int64_t Time = 0;
               if (!ok(X(_VXMtableGetDateTime)(Table, Column, Row, &Stamp)) ||
                   !ok(X(_VXMdateTimeGetTimeT)(Stamp, &Time)))
                  return -1;
            }
         }
      }
      return Count;
   }
   if (!ok(X(_VXMtableCountOfSubTable)(Table, &Subs)))
      return -1;
   for (Row = 0; Row < Rows; ++Row)
      for (Sub = 0; Sub < Subs; ++Sub)
      {
         VXMhandle SubTable = NULL;
         long Inner;
         if (!ok(X(_VXMtableSubTable)(Table, Row, Sub, &SubTable)) || SubTable == NULL)
            return -1;
         Inner = walkTable(SubTable);
         if (Inner < 0)
            return -1;
         Count += Inner;
      }
   return Count;
}

static VXMhandle newTree(void)
{
   VXMhandle Tree = NULL;
   X(_VXMuntypedMessageTreeCreate)(&Tree);
   X(_VXMuntypedMessageTreeAddRef)(Tree);
   return Tree;
}

/* 1 when the message parses into Table. */
static int parseInto(VXMhandle Engine, const char* Message, VXMhandle Table)
{
   uint64_t Index = 0;
   return ok(X(_VXMengineParseMessageA)(Engine, Message, &Index, Table));
}

/* Dumps a tree and reads its first segment's label; 1 when both worked. */
static int readTree(VXMhandle Tree)
{
   char* Buffer = NULL;
   VXMhandle Segment = NULL;
   const char* Label = NULL;
   int Good = ok(X(_VXMuntypedMessageTreeDump)(Tree, &Buffer)) && Buffer != NULL &&
              strstr(Buffer, "LAB4471") != NULL;
   if (Buffer != NULL)
      X(_VXMuntypedMessageTreeFreeBuffer)(Buffer);
   Good &= ok(X(_VXMuntypedMessageTreeSubNode)(Tree, 0, 0, &Segment)) && Segment != NULL &&
           ok(X(_VXMuntypedMessageTreeGetLabel)(Segment, &Label)) && Label != NULL;
   return Good;
}

/* ---- handOff ---------------------------------------------------------------------------- */

enum ItemKind
{
   AdtTable,
   OruTable,
   Tree,
   Stamp,
   Failure,
   CountOfKind,
   End
};

struct Item
{
   enum ItemKind Kind;
   VXMhandle Handle;
   int64_t Expected;
};

enum
{
   QueueSize = 8
};

static struct
{
   pthread_mutex_t Lock;
   pthread_cond_t Changed;
   struct Item Items[QueueSize];
   int Head, Count;
} Queue = {PTHREAD_MUTEX_INITIALIZER, PTHREAD_COND_INITIALIZER, {{0, NULL, 0}}, 0, 0};

static void push(struct Item Next)
{
   pthread_mutex_lock(&Queue.Lock);
   while (Queue.Count == QueueSize)
      pthread_cond_wait(&Queue.Changed, &Queue.Lock);
   Queue.Items[(Queue.Head + Queue.Count++) % QueueSize] = Next;
   pthread_cond_broadcast(&Queue.Changed);
   pthread_mutex_unlock(&Queue.Lock);
}

static struct Item pop(void)
{
   struct Item Next;
   pthread_mutex_lock(&Queue.Lock);
   while (Queue.Count == 0)
      pthread_cond_wait(&Queue.Changed, &Queue.Lock);
   Next = Queue.Items[Queue.Head];
   Queue.Head = (Queue.Head + 1) % QueueSize;
   --Queue.Count;
   pthread_cond_broadcast(&Queue.Changed);
   pthread_mutex_unlock(&Queue.Lock);
   return Next;
}

struct Run
{
   VXMhandle Engine;
   int Ok;
   long Done;
};

static void* produce(void* Argument)
{
   struct Run* Mine = (struct Run*)Argument;
   int Round;
   for (Round = 0; Round < Rounds; ++Round)
   {
      struct Item Next = {(enum ItemKind)(Round % CountOfKind), NULL, 0};
      uint64_t Index = 0;
      switch (Next.Kind)
      {
      case AdtTable:
      case OruTable:
         Next.Handle = newTable();
         Mine->Ok &= parseInto(Mine->Engine, Next.Kind == AdtTable ? AdtMessage : OruMessage,
                               Next.Handle);
         break;
      case Tree:
         Next.Handle = newTree();
         Mine->Ok &= ok(X(_VXMengineSimpleParse)(Mine->Engine, OruMessage, Next.Handle, &Index));
         break;
      case Stamp:
         X(_VXMdateTimeCreate)(&Next.Handle);
         X(_VXMdateTimeAddRef)(Next.Handle);
         Next.Expected = 1700000000 + Round;
         Mine->Ok &= ok(X(_VXMdateTimeSetTimeT)(Next.Handle, Next.Expected));
         break;
      default:
      {
         VXMhandle Table = newTable();
         Next.Handle = X(_VXMengineParseMessageA)(Mine->Engine, "MSH|^~\\&|garbage", &Index, Table);
         Mine->Ok &= Next.Handle != NULL;
         X(_VXMtableRelease)(Table);
         break;
      }
      }
      push(Next);
   }
   {
      struct Item Last = {End, NULL, 0};
      push(Last);
   }
   return NULL;
}

static void* consume(void* Argument)
{
   struct Run* Mine = (struct Run*)Argument;
   for (;;)
   {
      struct Item Next = pop();
      if (Next.Kind == End)
         return NULL;
      ++Mine->Done;
      switch (Next.Kind)
      {
      case AdtTable:
      case OruTable:
         Mine->Ok &= walkTable(Next.Handle) == (Next.Kind == OruTable ? OruCells : AdtCells);
         Mine->Ok &= ok(X(_VXMtableRelease)(Next.Handle));
         break;
      case Tree:
         Mine->Ok &= readTree(Next.Handle);
         Mine->Ok &= ok(X(_VXMuntypedMessageTreeRelease)(Next.Handle));
         break;
      case Stamp:
      {
         int64_t Time = 0;
         Mine->Ok &= ok(X(_VXMdateTimeGetTimeT)(Next.Handle, &Time)) && Time == Next.Expected;
         Mine->Ok &= ok(X(_VXMdateTimeRelease)(Next.Handle));
         break;
      }
      default:
      {
         const char* Description = NULL;
         int64_t Code = 0;
         Mine->Ok &= ok(X(_VXMerrorGetDescription)(Next.Handle, &Description)) &&
                     Description != NULL && Description[0] != 0;
         Mine->Ok &= ok(X(_VXMerrorGetCode)(Next.Handle, &Code)) && Code != 0;
         Mine->Ok &= ok(X(_VXMerrorRelease)(Next.Handle));
         break;
      }
      }
   }
}

static void handOff(VXMhandle Engine)
{
   struct Run Producer = {Engine, 1, 0}, Consumer = {Engine, 1, 0};
   pthread_t Threads[2];
   CHECK(pthread_create(&Threads[0], NULL, produce, &Producer) == 0);
   CHECK(pthread_create(&Threads[1], NULL, consume, &Consumer) == 0);
   pthread_join(Threads[0], NULL);
   pthread_join(Threads[1], NULL);
   CHECK(Producer.Ok);
   CHECK(Consumer.Ok);
   CHECK(Consumer.Done == Rounds);
}

/* ---- sharedEngine ----------------------------------------------------------------------- */

static pthread_mutex_t EngineLock = PTHREAD_MUTEX_INITIALIZER;

static void* shareEngine(void* Argument)
{
   struct Run* Mine = (struct Run*)Argument;
   VXMhandle Table = newTable(), Tree = newTree();
   int Round;
   for (Round = 0; Round < Rounds / 2; ++Round)
   {
      uint64_t Index = 0;
      int Parsed;
      pthread_mutex_lock(&EngineLock);
      Parsed = parseInto(Mine->Engine, OruMessage, Table) &&
               ok(X(_VXMengineSimpleParse)(Mine->Engine, OruMessage, Tree, &Index));
      pthread_mutex_unlock(&EngineLock);
      Mine->Ok &= Parsed && walkTable(Table) == OruCells && readTree(Tree);
      /* Now and then the results go, outside the mutex, while another thread parses. */
      if (Round % 3 == 0)
      {
         Mine->Ok &= ok(X(_VXMtableRelease)(Table)) && ok(X(_VXMuntypedMessageTreeRelease)(Tree));
         Table = newTable();
         Tree = newTree();
      }
      ++Mine->Done;
   }
   Mine->Ok &= ok(X(_VXMtableRelease)(Table)) && ok(X(_VXMuntypedMessageTreeRelease)(Tree));
   return NULL;
}

static void sharedEngine(VXMhandle Engine)
{
   enum
   {
      Sharers = 3
   };
   struct Run Runs[Sharers];
   pthread_t Threads[Sharers];
   int Index;
   for (Index = 0; Index < Sharers; ++Index)
   {
      Runs[Index].Engine = Engine;
      Runs[Index].Ok = 1;
      Runs[Index].Done = 0;
      CHECK(pthread_create(&Threads[Index], NULL, shareEngine, &Runs[Index]) == 0);
   }
   for (Index = 0; Index < Sharers; ++Index)
   {
      pthread_join(Threads[Index], NULL);
      CHECK(Runs[Index].Ok);
      CHECK(Runs[Index].Done == Rounds / 2);
   }
}

/* ---- perThread -------------------------------------------------------------------------- */

enum
{
   Workers = 2
};

struct Worker
{
   VXMhandle Engine;
   int Ok;
   long Parses;
   /* What the worker leaves behind when it ends: its last table. */
   VXMhandle Table;
};

static atomic_int WorkersRunning;
static pthread_barrier_t LoadsDone;
static int LongParses = 3;

static void* parseLong(void* Argument)
{
   struct Worker* Mine = (struct Worker*)Argument;
   int Round;
   Mine->Table = newTable();
   for (Round = 0; Round < LongParses; ++Round)
   {
      /* Whatever load ran meanwhile, each parse sees one whole definition. */
      Mine->Ok &= parseInto(Mine->Engine, LongOruMessage, Mine->Table) &&
                  walkTable(Mine->Table) == LongOruCells;
      ++Mine->Parses;
   }
   /* The loads stop; the worker's last table and acknowledgement are made under the definition
    * that loaded last (a table filled before a load reads as reloaded once its thread's engine
    * took that load). The acknowledgement's text lives until the thread's next call that writes
    * it, or its end. */
   atomic_fetch_sub(&WorkersRunning, 1);
   pthread_barrier_wait(&LoadsDone);
   Mine->Ok &= parseInto(Mine->Engine, LongOruMessage, Mine->Table);
   {
      const char* Ack = NULL;
      Mine->Ok &= ok(X(_VXMengineGenerateAckFromMessage)(Mine->Engine, AdtMessage, &Ack)) &&
                  Ack != NULL && startsWith(Ack, "MSH|") && strstr(Ack, "MSA|AA|MSG00001") != NULL;
   }
   return NULL;
}

static long perThread(const char* Definition)
{
   struct Worker Runs[Workers];
   pthread_t Threads[Workers];
   VXMhandle Engine = NULL;
   long Loads = 0;
   int Index;
   setenv("VXM_JAVA_THREAD_LOCK", "true", 1);
   CHECK(X(_VXMengineCreate)(&Engine) == NULL && X(_VXMengineAddRef)(Engine) == NULL);
   CHECK_TEXT(takeError(X(_VXMengineLoad)(Engine, Definition)), "(no error)");
   atomic_store(&WorkersRunning, Workers);
   pthread_barrier_init(&LoadsDone, NULL, Workers + 1);
   for (Index = 0; Index < Workers; ++Index)
   {
      memset(&Runs[Index], 0, sizeof Runs[Index]);
      Runs[Index].Engine = Engine;
      Runs[Index].Ok = 1;
      CHECK(pthread_create(&Threads[Index], NULL, parseLong, &Runs[Index]) == 0);
   }
   /* Loads while the workers parse: each worker's engine takes the definition at its next
    * call, never in the middle of one. */
   while (atomic_load(&WorkersRunning) > 0)
   {
      CHECK_TEXT(takeError(X(_VXMengineLoad)(Engine, Definition)), "(no error)");
      ++Loads;
   }
   pthread_barrier_wait(&LoadsDone);
   for (Index = 0; Index < Workers; ++Index)
   {
      pthread_join(Threads[Index], NULL);
      CHECK(Runs[Index].Ok);
      CHECK(Runs[Index].Parses == LongParses);
   }
   pthread_barrier_destroy(&LoadsDone);
   /* The workers have ended; the definition their tables were filled from stays with the
    * tables. */
   for (Index = 0; Index < Workers; ++Index)
      CHECK(walkTable(Runs[Index].Table) == LongOruCells);
   /* A load now reaches only live threads' engines: the ended ones keep theirs. */
   CHECK_TEXT(takeError(X(_VXMengineLoad)(Engine, Definition)), "(no error)");
   CHECK(walkTable(Runs[0].Table) == LongOruCells);
   releaseEngine(Engine);
   /* And so does the handle's last release: each table reads on until it is released. */
   for (Index = 0; Index < Workers; ++Index)
   {
      CHECK(walkTable(Runs[Index].Table) == LongOruCells);
      CHECK(ok(X(_VXMtableRelease)(Runs[Index].Table)));
   }
   unsetenv("VXM_JAVA_THREAD_LOCK");
   return Loads;
}

/* ---- loadHoldsUpNoCall ------------------------------------------------------------------ */

/* The library opens definition files with fopen; this program's fopen comes first in the lookup,
 * (exported: the build hides symbols by default), and for GatedPath it waits until the test opens
 * the gate. */
static char GatedPath[4096];
static pthread_mutex_t GateLock = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t GateChanged = PTHREAD_COND_INITIALIZER;
static int GateEntered, GateOpen;
typedef FILE* (*FopenFunction)(const char*, const char*);
static FopenFunction RealFopen, RealFopen64;

static void passGate(const char* Path)
{
   int Gated;
   pthread_mutex_lock(&GateLock);
   Gated = GatedPath[0] != '\0' && Path != NULL && strcmp(Path, GatedPath) == 0;
   if (Gated)
   {
      GateEntered = 1;
      pthread_cond_broadcast(&GateChanged);
      while (!GateOpen)
         pthread_cond_wait(&GateChanged, &GateLock);
   }
   pthread_mutex_unlock(&GateLock);
}

static void findRealFopen(void)
{
   RealFopen = (FopenFunction)dlsym(RTLD_NEXT, "fopen");
   RealFopen64 = (FopenFunction)dlsym(RTLD_NEXT, "fopen64");
}

__attribute__((visibility("default"))) FILE* fopen(const char* Path, const char* Mode)
{
   if (RealFopen == NULL) /* a call before main */
      findRealFopen();
   passGate(Path);
   return RealFopen(Path, Mode);
}

__attribute__((visibility("default"))) FILE* fopen64(const char* Path, const char* Mode)
{
   if (RealFopen64 == NULL)
      findRealFopen();
   passGate(Path);
   return RealFopen64(Path, Mode);
}

static void* loadGated(void* Argument)
{
   VXMhandle Engine = (VXMhandle)Argument;
   return (void*)(intptr_t)ok(X(_VXMengineLoad)(Engine, GatedPath));
}

static void loadHoldsUpNoCall(const char* Definition)
{
   VXMhandle Engine = NULL, Table;
   pthread_t Loader;
   void* Loaded = NULL;
   setenv("VXM_JAVA_THREAD_LOCK", "true", 1);
   CHECK(X(_VXMengineCreate)(&Engine) == NULL && X(_VXMengineAddRef)(Engine) == NULL);
   CHECK_TEXT(takeError(X(_VXMengineLoad)(Engine, Definition)), "(no error)");
   Table = newTable();
   /* The same file under another spelling of its path: only that spelling waits. */
   snprintf(GatedPath, sizeof GatedPath, "%s%s", Definition[0] == '/' ? "/." : "./", Definition);
   GateEntered = GateOpen = 0;
   CHECK(pthread_create(&Loader, NULL, loadGated, Engine) == 0);
   pthread_mutex_lock(&GateLock);
   while (!GateEntered)
      pthread_cond_wait(&GateChanged, &GateLock);
   pthread_mutex_unlock(&GateLock);
   /* The load is inside its file; this thread's engine goes on (a load that held the handle
    * would keep this call waiting for good). */
   CHECK(parseInto(Engine, AdtMessage, Table) && walkTable(Table) == AdtCells);
   pthread_mutex_lock(&GateLock);
   GateOpen = 1;
   pthread_cond_broadcast(&GateChanged);
   pthread_mutex_unlock(&GateLock);
   pthread_join(Loader, &Loaded);
   CHECK(Loaded == (void*)1);
   /* This thread's engine takes that load at its next call. */
   CHECK(parseInto(Engine, OruMessage, Table) && walkTable(Table) == OruCells);
   pthread_mutex_lock(&GateLock);
   GatedPath[0] = '\0';
   pthread_mutex_unlock(&GateLock);
   CHECK(ok(X(_VXMtableRelease)(Table)));
   releaseEngine(Engine);
   unsetenv("VXM_JAVA_THREAD_LOCK");
}

/* ---- loadBetweenCalls ------------------------------------------------------------------- */

/* One use of a definition handle (the engine's handle is given for the calls that take both). */
typedef VXMhandle (*HandleUse)(VXMhandle Engine, VXMhandle Handle);

static VXMhandle useMatchIndex(VXMhandle Engine, VXMhandle Place)
{
   uint32_t Index = 0;
   return X(_VXMengineMessageIndexFromMatchIndex)(Engine, Place, &Index);
}
static VXMhandle useNextMessage(VXMhandle Engine, VXMhandle Place)
{
   VXMhandle Next = NULL;
   return X(_VXMengineNextMessage)(Engine, Place, &Next);
}
static VXMhandle useMessage(VXMhandle Engine, VXMhandle Message)
{
   const char* Name = NULL;
   (void)Engine;
   return X(_VXMmessageGetName)(Message, &Name);
}
static VXMhandle useSegment(VXMhandle Engine, VXMhandle Segment)
{
   const char* Name = NULL;
   (void)Engine;
   return X(_VXMsegmentGetName)(Segment, &Name);
}
static VXMhandle useComposite(VXMhandle Engine, VXMhandle Composite)
{
   const char* Name = NULL;
   (void)Engine;
   return X(_VXMcompositeGetName)(Composite, &Name);
}
static VXMhandle useConfig(VXMhandle Engine, VXMhandle Config)
{
   uint64_t Version = 0;
   (void)Engine;
   return X(_VXMconfigGetParserVersion)(Config, &Version);
}
static VXMhandle useTableDefinition(VXMhandle Engine, VXMhandle Table)
{
   const char* Description = NULL;
   (void)Engine;
   return X(_VXMtableDefinitionGetDescription)(Table, &Description);
}
static VXMhandle useTableGrammar(VXMhandle Engine, VXMhandle Grammar)
{
   const char* Name = NULL;
   (void)Engine;
   return X(_VXMtableGrammarGetName)(Grammar, &Name);
}

enum
{
   HeldKinds = 8
};
static const struct
{
   const char* Kind; /* as the refusal names it */
   HandleUse Use;
} HeldUses[HeldKinds] = {
    {"match-order place", useMatchIndex},
    {"match-order place", useNextMessage},
    {"message", useMessage},
    {"segment", useSegment},
    {"composite", useComposite},
    {"configuration", useConfig},
    {"table definition", useTableDefinition},
    {"table grammar", useTableGrammar},
};

/* Takes this thread's handle of each kind of HeldUses, in its order. */
static int takeHandles(VXMhandle Engine, VXMhandle* Handles)
{
   VXMhandle Message = NULL;
   int Ok = ok(X(_VXMengineFirstMessage)(Engine, &Handles[0]));
   Handles[1] = Handles[0];
   Ok &= ok(X(_VXMengineGetMessage)(Engine, 0, &Message));
   Handles[2] = Message;
   Ok &= ok(X(_VXMengineGetSegment)(Engine, 0, &Handles[3]));
   Ok &= ok(X(_VXMengineGetComposite)(Engine, 0, &Handles[4]));
   Ok &= ok(X(_VXMengineConfig)(Engine, &Handles[5]));
   Ok &= ok(X(_VXMengineGetTable)(Engine, 0, &Handles[6]));
   Ok &= ok(X(_VXMmessageGetTableGrammar)(Message, &Handles[7]));
   return Ok;
}

struct Holder
{
   VXMhandle Engine;
   pthread_barrier_t* Step;
   /* 1 when the use answered before the load reached the thread, after it, and again with a
    * handle taken anew; the refusal's text after it. */
   int Before[HeldKinds], Fresh[HeldKinds], TookAll;
   char After[HeldKinds][512];
};

static void* holdAcrossLoad(void* Argument)
{
   struct Holder* Mine = (struct Holder*)Argument;
   VXMhandle Handles[HeldKinds];
   int Index;
   Mine->TookAll = takeHandles(Mine->Engine, Handles);
   pthread_barrier_wait(Mine->Step); /* the main thread loads */
   pthread_barrier_wait(Mine->Step);
   /* The load reaches this thread's engine at its next call on the engine handle: until then
    * the handles name what they named. */
   for (Index = 2; Index < HeldKinds; ++Index)
      Mine->Before[Index] = ok(HeldUses[Index].Use(Mine->Engine, Handles[Index]));
   /* The place's own call takes the load first, then meets the place that went with it; every
    * other handle is refused from then on. */
   for (Index = 0; Index < HeldKinds; ++Index)
   {
      VXMhandle Error = HeldUses[Index].Use(Mine->Engine, Handles[Index]);
      const char* Text = "(no error)";
      if (Error != NULL)
         X(_VXMerrorGetDescription)(Error, &Text);
      snprintf(Mine->After[Index], sizeof Mine->After[Index], "%s", Text);
      ok(Error);
   }
   Mine->TookAll &= takeHandles(Mine->Engine, Handles);
   for (Index = 0; Index < HeldKinds; ++Index)
      Mine->Fresh[Index] = ok(HeldUses[Index].Use(Mine->Engine, Handles[Index]));
   return NULL;
}

static void loadBetweenCalls(const char* Definition)
{
   struct Holder Holder;
   pthread_barrier_t Step;
   pthread_t Thread;
   int Index;
   setenv("VXM_JAVA_THREAD_LOCK", "true", 1);
   memset(&Holder, 0, sizeof Holder);
   Holder.Engine = newHeldEngine();
   Holder.Step = &Step;
   CHECK_TEXT(takeError(X(_VXMengineLoad)(Holder.Engine, Definition)), "(no error)");
   pthread_barrier_init(&Step, NULL, 2);
   CHECK(pthread_create(&Thread, NULL, holdAcrossLoad, &Holder) == 0);
   pthread_barrier_wait(&Step);
   CHECK_TEXT(takeError(X(_VXMengineLoad)(Holder.Engine, Definition)), "(no error)");
   pthread_barrier_wait(&Step);
   pthread_join(Thread, NULL);
   pthread_barrier_destroy(&Step);
   CHECK(Holder.TookAll);
   for (Index = 0; Index < HeldKinds; ++Index)
   {
      char Expected[128];
      snprintf(Expected, sizeof Expected,
               "The %s handle names no %s of the engine's definition:", HeldUses[Index].Kind,
               HeldUses[Index].Kind);
      CHECK(Index < 2 || Holder.Before[Index]);
      if (!startsWith(Holder.After[Index], Expected))
         CHECK_TEXT(Holder.After[Index], Expected);
      CHECK(Holder.Fresh[Index]);
   }
   releaseEngine(Holder.Engine);
   unsetenv("VXM_JAVA_THREAD_LOCK");
}

/* ---- retiredNetwork --------------------------------------------------------------------- */

static void* callNetwork(void* Argument)
{
   struct Run* Mine = (struct Run*)Argument;
   int Round;
   for (Round = 0; Round < Rounds; ++Round)
   {
      VXMhandle Client = NULL, Listener = NULL, Error;
      const char* Printable = NULL;
      Mine->Ok &= ok(X(_VXMclientCreate)(&Client));
      Error = X(_VXMclientConnect)(Client, "localhost", 2575);
      Mine->Ok &= Error != NULL;
      ok(Error);
      Mine->Ok &= ok(X(_VXMlistenerCreate)(&Listener));
      Error = X(_VXMlistenerStartListen)(Listener, 2575);
      Mine->Ok &= Error != NULL;
      ok(Error);
      Mine->Ok &= ok(X(_VXMclientMakePrintable)(Client, "MSH|\r", "\n", 100, &Printable)) &&
                  Printable != NULL;
      Mine->Ok &= ok(X(_VXMconnectionClose)(NULL));
      ++Mine->Done;
   }
   return NULL;
}

static void retiredNetwork(void)
{
   enum
   {
      Callers = 3
   };
   struct Run Runs[Callers];
   pthread_t Threads[Callers];
   int Index;
   for (Index = 0; Index < Callers; ++Index)
   {
      Runs[Index].Engine = NULL;
      Runs[Index].Ok = 1;
      Runs[Index].Done = 0;
      CHECK(pthread_create(&Threads[Index], NULL, callNetwork, &Runs[Index]) == 0);
   }
   for (Index = 0; Index < Callers; ++Index)
   {
      pthread_join(Threads[Index], NULL);
      CHECK(Runs[Index].Ok);
      CHECK(Runs[Index].Done == Rounds);
   }
}

int main(int argc, char** argv)
{
   const char* Stress = getenv("VXMI_STRESS_SECONDS");
   const char* Definition = VXMI_SAMPLE_DEFINITION;
   time_t Until = time(NULL) + (Stress ? atol(Stress) : 0);
   long Passes = 0, Loads = 0;
   VXMhandle Engine;
   findRealFopen();
   if (openHarness(argc, argv) != 0)
      return 2;
   buildOru(OruMessage, sizeof OruMessage, 3);
   buildOru(LongOruMessage, sizeof LongOruMessage, LongObxCount);

   /* What one parse of each message reads, on this thread, for the others to compare. */
   Engine = newHeldEngine();
   CHECK_TEXT(takeError(X(_VXMengineLoad)(Engine, Definition)), "(no error)");
   {
      VXMhandle Table = newTable();
      CHECK(parseInto(Engine, AdtMessage, Table));
      AdtCells = walkTable(Table);
      CHECK(parseInto(Engine, OruMessage, Table));
      OruCells = walkTable(Table);
      CHECK(parseInto(Engine, LongOruMessage, Table));
      LongOruCells = walkTable(Table);
      CHECK(AdtCells > 0 && OruCells > 0 && LongOruCells > OruCells + LongObxCount);
      X(_VXMtableRelease)(Table);
   }

   do
   {
      handOff(Engine);
      sharedEngine(Engine);
      Loads += perThread(Definition);
      loadHoldsUpNoCall(Definition);
      loadBetweenCalls(Definition);
      retiredNetwork();
      ++Passes;
   } while (Failures == 0 && time(NULL) < Until);
   releaseEngine(Engine);
   if (Stress)
      printf("%ld passes of %d rounds, %ld loads during long parses, %d failures\n", Passes,
             Rounds, Loads, Failures);
   return closeHarness();
}
