/* A soak of a host's mixed work, run by hand (not by the test command) to watch memory over
 * time: four threads parse version-2 messages into new and reused tables, acknowledge them,
 * take them through both XML encodings and back and generate them again, on one shared engine
 * (one thread at a time, as an engine serves; in per-thread mode, with VXM_JAVA_THREAD_LOCK set
 * to "true", each thread its own engine behind the handle) and on engines of their own that
 * they release and make anew every few hundred messages; saves and reloads of a definition and
 * restarts of the interpreter come in between. With the VXM_DB_MYSQL_* variables of
 * scripts/test-services.sh set, a post-process script writes each patient to MariaDB.
 *
 *    test_VXMI_soakDriver path/to/libvxm.so [seconds] [report-every-seconds]
 *
 * Every report line gives the resident size, the C library's heap (in use, free in its arenas,
 * the main arena's size, mapped blocks), the library's object pool in memory (its blocks are
 * mapped apart from the heap: poolResident.h), the heap in use and the pool together, the count
 * of the C library's arenas and the interpreter's blocks in use. At the end every engine and table is released and the figures are given once more
 * (and, with SOAK_TRIM_AT_END set, after the host trims the C library's heap). */
#include "vxmiSample.h"

#include <malloc.h>
#include <stdatomic.h>

enum
{
   Threads = 4,
   MessagesPerKeptTable = 1000
};

/* How often a thread makes its own engine anew, saves and reloads it and restarts its
 * interpreter (in messages; SOAK_ENGINE_EVERY, SOAK_SAVE_EVERY and SOAK_RESTART_EVERY change
 * them, 0 for never), to tell which part of the mix memory follows. */
static long MessagesPerOwnEngine = 300, SaveEvery = 400, RestartEvery = 250;

static long setting(const char* Name, long Default)
{
   const char* Value = getenv(Name);
   return Value ? atol(Value) : Default;
}

static VXMhandle Shared;
static pthread_mutex_t SharedTurn = PTHREAD_MUTEX_INITIALIZER;
static int PerThread;
static const char* Database;
static atomic_int Stop;
static atomic_long Messages, Broken;

static const char PostProcess[] =
   "db = environment.get_database('MariaDB', source, user, password)\n"
   "db.execute('CREATE TABLE IF NOT EXISTS soak_patient (id VARCHAR(20), name VARCHAR(40))')\n"
   "for patient in environment.get_table('Patient'):\n"
   "   db.execute('INSERT INTO soak_patient VALUES (' + db.escape_string(patient['PatientId']) +\n"
   "              ', ' + db.escape_string(patient['FamilyName']) + ')')\n";

static const char* Names[] = {"Haddad", "Okafor", "Lindqvist", "Rivera", "Nakamura", "Petrov"};

/* A result message with Count observations, some with long notes: sizes vary as a feed's do. */
static void makeMessage(char* Out, size_t Size, unsigned* Seed, long Id)
{
   const int Count = 1 + rand_r(Seed) % 40;
   int Used, i;
   Used = snprintf(Out, Size,
                   "MSH|^~\\&|LAB|HOSP|EHR|HOSP|20250301120000||ORU^R01^ORU_R01|%ld|P|2.5.1\r"
                   "PID|1||%ld^^^HOSP^MR||%s^Samir||19700101|M\r"
                   "OBR|1|A%ld|B%ld|CBC^Blood count\r",
                   Id, 100000 + Id, Names[rand_r(Seed) % 6], Id, Id);
   for (i = 0; i < Count && Used < (int)Size - 2048; ++i)
   {
      const int Note = rand_r(Seed) % 8 == 0 ? 200 + rand_r(Seed) % 1200 : 10;
      Used += snprintf(Out + Used, Size - Used,
                       "OBX|%d|NM|HGB%d^Haemoglobin||%d.%d|g/dL|12-16|N|||F\r", i + 1, i,
                       10 + rand_r(Seed) % 8, rand_r(Seed) % 10);
      Used += snprintf(Out + Used, Size - Used, "NTE|%d||%.*s\r", i + 1, Note,
                       "Sample taken fasting; repeat advised if values drift further from range "
                       "Sample taken fasting; repeat advised if values drift further from range "
                       "Sample taken fasting; repeat advised if values drift further from range "
                       "Sample taken fasting; repeat advised if values drift further from range "
                       "Sample taken fasting; repeat advised if values drift further from range "
                       "Sample taken fasting; repeat advised if values drift further from range "
                       "Sample taken fasting; repeat advised if values drift further from range "
                       "Sample taken fasting; repeat advised if values drift further from range "
                       "Sample taken fasting; repeat advised if values drift further from range "
                       "Sample taken fasting; repeat advised if values drift further from range "
                       "Sample taken fasting; repeat advised if values drift further from range "
                       "Sample taken fasting; repeat advised if values drift further from range "
                       "Sample taken fasting; repeat advised if values drift further from range "
                       "Sample taken fasting; repeat advised if values drift further from range "
                       "Sample taken fasting; repeat advised if values drift further from range "
                       "Sample taken fasting; repeat advised if values drift further from range "
                       "Sample taken fasting; repeat advised if values drift further from range ");
   }
}

static int good(VXMhandle Error, const char* What)
{
   if (Error == NULL)
      return 1;
   if (atomic_fetch_add(&Broken, 1) < 20)
      fprintf(stderr, "%s: %s\n", What, takeError(Error));
   else
      takeError(Error);
   return 0;
}

/* Database settings and the post-process script of an engine, when a database is given. */
static void configure(VXMhandle Engine)
{
   VXMhandle Config = NULL;
   if (Database == NULL)
      return;
   good(X(_VXMengineConfig)(Engine, &Config), "config");
   good(X(_VXMconfigSetIsDatabaseFunctionOn)(Config, 1), "database on");
   good(X(_VXMconfigSetPostProcessFunction)(Config, PostProcess), "post-process");
   good(X(_VXMengineSetPythonKeyValuePair)(Engine, "source", Database), "source");
   good(X(_VXMengineSetPythonKeyValuePair)(Engine, "user", getenv("VXM_DB_MYSQL_USER")), "user");
   good(X(_VXMengineSetPythonKeyValuePair)(Engine, "password", getenv("VXM_DB_MYSQL_PASSWORD")),
        "password");
}

static VXMhandle newOwnEngine(void)
{
   VXMhandle Engine = newHeldEngine();
   good(X(_VXMengineLoad)(Engine, VXMI_SAMPLE_DEFINITION), "load");
   configure(Engine);
   return Engine;
}

static void work(VXMhandle Engine, const char* Message, VXMhandle Kept)
{
   VXMhandle Fresh = newTable();
   const char *Ack = NULL, *Xml = NULL, *Back = NULL, *Generated = NULL;
   uint64_t Index = 0;
   if (good(X(_VXMengineParseMessageA)(Engine, Message, &Index, Fresh), "parse"))
      good(X(_VXMengineGenerateMessage)(Engine, &Generated, Index, Fresh), "generate");
   good(X(_VXMengineParseMessageA)(Engine, Message, &Index, Kept), "parse again");
   good(X(_VXMengineGenerateAckFromMessage)(Engine, Message, &Ack), "ack");
   if (good(X(_VXMengineTranslateMessageToHl7StandardXml)(Engine, Message, &Xml), "to xml"))
      good(X(_VXMengineTranslateHl7StandardXmlToMessage)(Engine, Xml, &Back), "from xml");
   if (good(X(_VXMengineTranslateMessageToXml)(Engine, Message, &Xml), "to tree xml"))
      good(X(_VXMengineTranslateXmlToMessage)(Engine, Xml, &Back), "from tree xml");
   X(_VXMtableRelease)(Fresh);
}

static void* worker(void* Argument)
{
   const int Thread = (int)(intptr_t)Argument;
   static char Message[Threads][64 * 1024];
   char Saved[400];
   unsigned Seed = 1234u + (unsigned)Thread;
   VXMhandle Own = NULL, Kept = NULL;
   long Done;
   snprintf(Saved, sizeof Saved, "%s/saved-%d.vmd", Scratch, Thread);
   for (Done = 0; !atomic_load(&Stop); ++Done)
   {
      const long Id = atomic_fetch_add(&Messages, 1);
      if (Own == NULL || (MessagesPerOwnEngine && Done % MessagesPerOwnEngine == 0))
      {
         if (Own)
            releaseEngine(Own);
         Own = newOwnEngine();
      }
      if (Done % MessagesPerKeptTable == 0)
      {
         if (Kept)
            X(_VXMtableRelease)(Kept);
         Kept = newTable();
      }
      makeMessage(Message[Thread], sizeof Message[Thread], &Seed, Id);
      if (Done % 2)
         work(Own, Message[Thread], Kept);
      else
      {
         if (!PerThread)
            pthread_mutex_lock(&SharedTurn);
         work(Shared, Message[Thread], Kept);
         if (!PerThread)
            pthread_mutex_unlock(&SharedTurn);
      }
      if (SaveEvery && Done % SaveEvery == SaveEvery - 1)
      {
         good(X(_VXMengineSave)(Own, Saved, 3), "save");
         good(X(_VXMengineLoad)(Own, Saved), "reload");
         configure(Own);
      }
      if (RestartEvery && Done % RestartEvery == RestartEvery - 1)
         good(X(_VXMengineResetPythonEngine)(Own), "restart");
   }
   X(_VXMtableRelease)(Kept);
   releaseEngine(Own);
   return NULL;
}

static long residentKb(void)
{
   long Pages = 0, Resident = 0;
   FILE* File = fopen("/proc/self/statm", "r");
   if (File)
   {
      if (fscanf(File, "%ld %ld", &Pages, &Resident) != 2)
         Resident = 0;
      fclose(File);
   }
   return Resident * (sysconf(_SC_PAGESIZE) / 1024);
}

static int arenaCount(void)
{
   char* Text = NULL;
   size_t Size = 0;
   int Count = 0;
   FILE* Stream = open_memstream(&Text, &Size);
   if (Stream == NULL)
      return -1;
   malloc_info(0, Stream);
   fclose(Stream);
   for (const char* At = Text; (At = strstr(At, "<heap nr=")) != NULL; ++At)
      ++Count;
   free(Text);
   return Count;
}

static long pythonBlocks(void)
{
   static long (*Blocks)(void);
   if (Blocks == NULL)
   {
      void* Python = dlopen("libpython3.11.so.1.0", RTLD_NOW | RTLD_NOLOAD);
      if (Python)
         Blocks = (long (*)(void))dlsym(Python, "_Py_GetAllocatedBlocks");
   }
   return Blocks ? Blocks() : -1;
}

static void report(const char* When, double Seconds)
{
   struct mallinfo2 Info = mallinfo2();
   const long long PoolKb = poolResidentBytes() / 1024;
   printf("%-10s %6.0fs msgs %8ld rss %7ld KB  inuse %7zu KB  free %7zu KB  arena %7zu KB  "
          "mmap %6zu KB  pool %6lld KB  inuse+pool %7lld KB  arenas %2d  pyblocks %ld\n",
          When, Seconds, atomic_load(&Messages), residentKb(), Info.uordblks / 1024,
          Info.fordblks / 1024, Info.arena / 1024, Info.hblkhd / 1024, PoolKb,
          (long long)(Info.uordblks / 1024) + PoolKb, arenaCount(), pythonBlocks());
   fflush(stdout);
}

static double since(const struct timespec* Start)
{
   struct timespec Now;
   clock_gettime(CLOCK_MONOTONIC, &Now);
   return (double)(Now.tv_sec - Start->tv_sec) + (Now.tv_nsec - Start->tv_nsec) / 1e9;
}

int main(int argc, char** argv)
{
   pthread_t Workers[Threads];
   struct timespec Start;
   const double Seconds = argc > 2 ? atof(argv[2]) : 300;
   const double Every = argc > 3 ? atof(argv[3]) : 30;
   double Next = Every;
   int t;
   if (openHarness(argc > 2 ? 2 : argc, argv) != 0)
      return 2;
   PerThread =
      getenv("VXM_JAVA_THREAD_LOCK") && strcmp(getenv("VXM_JAVA_THREAD_LOCK"), "true") == 0;
   Database = getenv("VXM_DB_MYSQL_SOURCE");
   MessagesPerOwnEngine = setting("SOAK_ENGINE_EVERY", MessagesPerOwnEngine);
   SaveEvery = setting("SOAK_SAVE_EVERY", SaveEvery);
   RestartEvery = setting("SOAK_RESTART_EVERY", RestartEvery);
   printf("%s engine, %s; own engine anew every %ld messages, save and reload every %ld, "
          "restart every %ld\n",
          PerThread ? "per-thread" : "shared",
          Database ? "post-process script writes to MariaDB" : "no database",
          MessagesPerOwnEngine, SaveEvery, RestartEvery);
   clock_gettime(CLOCK_MONOTONIC, &Start);
   report("start", 0);
   Shared = loadSampleEngine();
   if (Shared == NULL)
      return 2;
   configure(Shared);
   for (t = 0; t < Threads; ++t)
      pthread_create(&Workers[t], NULL, worker, (void*)(intptr_t)t);
   while (since(&Start) < Seconds)
   {
      usleep(200 * 1000);
      if (since(&Start) >= Next)
      {
         report("running", since(&Start));
         Next += Every;
      }
   }
   atomic_store(&Stop, 1);
   for (t = 0; t < Threads; ++t)
      pthread_join(Workers[t], NULL);
   report("joined", since(&Start));
   releaseEngine(Shared);
   report("released", since(&Start));
   /* What of the C library's free memory the host itself could give back (the library does
    * not: the heap is the process's). */
   if (getenv("SOAK_TRIM_AT_END"))
   {
      malloc_trim(0);
      report("trimmed", since(&Start));
   }
   printf("%ld failed calls\n", atomic_load(&Broken));
   return closeHarness();
}
