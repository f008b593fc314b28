/* A long workload in short: four threads repeat a mix of work on one shared engine (parses into
 * new and reused tables, acknowledgements, both XML encodings there and back, generation; one
 * thread at a time, as an engine serves) and on engines of their own made and released each
 * round. Once the first rounds filled what stays, the heap in use does not grow from round to
 * round: what past work touched is not kept. A round makes 160 parses, so a parse that kept
 * 100 bytes would add 16 KB a round; the bound allows a quarter of that. */
#include "vxmiSample.h"

enum
{
   Threads = 4,
   Rounds = 10,
   /* The rounds that fill what stays: the interpreter's caches, the pools' blocks. */
   WarmUpRounds = 2,
   MessagesPerRound = 20,
   /* What the heap may grow by a round on average after the warm-up: allocator caches, never a
      round's work. */
   BytesPerRound = 4 * 1024
};

static VXMhandle Shared;
static pthread_mutex_t SharedTurn = PTHREAD_MUTEX_INITIALIZER;
static pthread_barrier_t RoundStart, RoundEnd;
static int Broken;

static void mix(int Thread, int Round)
{
   char Message[1024];
   VXMhandle Kept = newTable();
   VXMhandle Own = newHeldEngine();
   int i;
   if (strcmp(takeError(X(_VXMengineLoad)(Own, VXMI_SAMPLE_DEFINITION)), "(no error)") != 0)
      Broken = 1;
   for (i = 0; i < MessagesPerRound; ++i)
   {
      /* Every message differs (ids, values), as a live feed's do. */
      const int Id = (Round * Threads + Thread) * MessagesPerRound + i;
      VXMhandle Engine = i % 2 ? Own : Shared;
      VXMhandle Fresh = newTable();
      const char *Ack = NULL, *Xml = NULL, *Back = NULL, *Generated = NULL;
      uint64_t Index = 0;
      snprintf(Message, sizeof Message, SampleOruFormat, Id, 100000 + Id, Id);
      if (Engine == Shared)
         pthread_mutex_lock(&SharedTurn);
      if (X(_VXMengineParseMessageA)(Engine, Message, &Index, Fresh) != NULL ||
          X(_VXMengineParseMessageA)(Engine, Message, &Index, Kept) != NULL)
         Broken = 1;
      if (X(_VXMengineGenerateMessage)(Engine, &Generated, Index, Fresh) != NULL)
         Broken = 1;
      if (X(_VXMengineGenerateAckFromMessage)(Engine, Message, &Ack) != NULL)
         Broken = 1;
      if (X(_VXMengineTranslateMessageToHl7StandardXml)(Engine, Message, &Xml) != NULL ||
          X(_VXMengineTranslateHl7StandardXmlToMessage)(Engine, Xml, &Back) != NULL)
         Broken = 1;
      if (X(_VXMengineTranslateMessageToXml)(Engine, Message, &Xml) != NULL ||
          X(_VXMengineTranslateXmlToMessage)(Engine, Xml, &Back) != NULL)
         Broken = 1;
      if (Engine == Shared)
         pthread_mutex_unlock(&SharedTurn);
      X(_VXMtableRelease)(Fresh);
   }
   X(_VXMtableRelease)(Kept);
   releaseEngine(Own);
}

static void* worker(void* Argument)
{
   const int Thread = (int)(intptr_t)Argument;
   int Round;
   for (Round = 0; Round < Rounds; ++Round)
   {
      pthread_barrier_wait(&RoundStart);
      mix(Thread, Round);
      pthread_barrier_wait(&RoundEnd);
   }
   return NULL;
}

int main(int argc, char** argv)
{
   pthread_t Workers[Threads];
   size_t AfterWarmUp = 0, Now = 0;
   int Round, t;
   if (openHarness(argc, argv) != 0)
      return 2;
   Shared = loadSampleEngine();
   CHECK(Shared != NULL);
   if (Shared == NULL)
      return closeHarness();
   pthread_barrier_init(&RoundStart, NULL, Threads + 1);
   pthread_barrier_init(&RoundEnd, NULL, Threads + 1);
   for (t = 0; t < Threads; ++t)
      pthread_create(&Workers[t], NULL, worker, (void*)(intptr_t)t);
   for (Round = 0; Round < Rounds; ++Round)
   {
      pthread_barrier_wait(&RoundStart);
      pthread_barrier_wait(&RoundEnd);
      Now = heapInUse();
      if (Round == WarmUpRounds - 1)
         AfterWarmUp = Now;
      printf("round %d: %zu bytes in use\n", Round, Now);
   }
   for (t = 0; t < Threads; ++t)
      pthread_join(Workers[t], NULL);
   CHECK(!Broken);
   printf("%ld bytes a round after the warm-up\n",
          ((long)Now - (long)AfterWarmUp) / (Rounds - WarmUpRounds));
   CHECK(Now < AfterWarmUp + (size_t)BytesPerRound * (Rounds - WarmUpRounds));
   X(_VXMengineRelease)(Shared);
   return closeHarness();
}
