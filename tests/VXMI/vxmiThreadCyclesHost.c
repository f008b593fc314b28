/* Hosts whose threads part the work, and the memory of what one thread made and another freed.
 * - A thread per connection: waves of threads are made, each parses, acknowledges (a script)
 *   and translates on a shared engine, and ends. What a thread's work used is taken up again by
 *   the threads after it, so the heap in use stays where the first waves left it however many
 *   threads come and go. A thread that kept its own store of objects would add hundreds of
 *   kilobytes each; the bound allows 2 KB a thread on average, beside a step of 2 MB once: the
 *   pools' blocks a wave's threads hold at once, should they run side by side more than in the
 *   first waves.
 * - A pipeline: one thread parses messages into trees, another reads and releases them. The
 *   objects the second frees serve the first again, so the heap stays flat over the messages;
 *   a message's tree is kilobytes, the bound allows 64 bytes a message on average. */
#include "vxmiSample.h"

enum
{
   Waves = 40,
   ThreadsPerWave = 3,
   /* The waves that fill what stays: the pools' blocks, the allocator's caches. */
   WarmUpWaves = 8,
   MessagesPerThread = 5,
   BytesPerThread = 2 * 1024,
   WaveStep = 2 * 1024 * 1024
};

static VXMhandle Shared;
static pthread_mutex_t SharedTurn = PTHREAD_MUTEX_INITIALIZER;
static int Broken;

static void* connection(void* Argument)
{
   const int Connection = (int)(intptr_t)Argument;
   char Message[1024];
   int i;
   for (i = 0; i < MessagesPerThread; ++i)
   {
      const int Id = Connection * MessagesPerThread + i;
      VXMhandle Table = newTable();
      const char *Ack = NULL, *Xml = NULL, *Back = NULL;
      uint64_t Index = 0;
      snprintf(Message, sizeof Message, SampleOruFormat, Id, 100000 + Id, Id);
      /* One thread at a time on an engine, as the header asks. */
      pthread_mutex_lock(&SharedTurn);
      if (X(_VXMengineParseMessageA)(Shared, Message, &Index, Table) != NULL ||
          X(_VXMengineGenerateAckFromMessage)(Shared, Message, &Ack) != NULL ||
          X(_VXMengineTranslateMessageToXml)(Shared, Message, &Xml) != NULL ||
          X(_VXMengineTranslateXmlToMessage)(Shared, Xml, &Back) != NULL)
         Broken = 1;
      pthread_mutex_unlock(&SharedTurn);
      X(_VXMtableRelease)(Table);
   }
   return NULL;
}

enum
{
   PipelineRounds = 30,
   WarmUpPipelineRounds = 5,
   TreesPerRound = 200,
   BytesPerTree = 64
};

static VXMhandle Handed[TreesPerRound];

static void* parser(void* Unused)
{
   char Message[1024];
   static int Next;
   int i;
   (void)Unused;
   for (i = 0; i < TreesPerRound; ++i, ++Next)
   {
      uint64_t Index = 0;
      VXMhandle Tree = NULL;
      snprintf(Message, sizeof Message, SampleOruFormat, Next, 100000 + Next, Next);
      pthread_mutex_lock(&SharedTurn);
      if (X(_VXMuntypedMessageTreeCreate)(&Tree) != NULL ||
          X(_VXMuntypedMessageTreeAddRef)(Tree) != NULL ||
          X(_VXMengineSimpleParse)(Shared, Message, Tree, &Index) != NULL)
         Broken = 1;
      pthread_mutex_unlock(&SharedTurn);
      Handed[i] = Tree;
   }
   return NULL;
}

static void* reader(void* Unused)
{
   int i;
   (void)Unused;
   for (i = 0; i < TreesPerRound; ++i)
   {
      uint64_t Count = 0;
      if (Handed[i] == NULL || X(_VXMuntypedMessageTreeCountOfSubNode)(Handed[i], &Count) != NULL ||
          Count == 0 || X(_VXMuntypedMessageTreeRelease)(Handed[i]) != NULL)
         Broken = 1;
      Handed[i] = NULL;
   }
   return NULL;
}

/* The parsing and the reading threads live through every round; a round hands its trees over
   once they are all made, so that one thread makes every object and the other frees it. They
   go on once the round's heap is counted: the sanitizer's count, taken while a thread ends,
   can count that thread's allocations twice. */
static pthread_barrier_t Made, Read, Counted;

static void* pipelineParser(void* Unused)
{
   int r;
   for (r = 0; r < PipelineRounds; ++r)
   {
      parser(Unused);
      pthread_barrier_wait(&Made);
      pthread_barrier_wait(&Read);
      pthread_barrier_wait(&Counted);
   }
   return NULL;
}

static void* pipelineReader(void* Unused)
{
   int r;
   /* The reading thread parses a message of its own too, as a host's worker does. */
   VXMhandle Own = NULL;
   uint64_t Index = 0;
   pthread_mutex_lock(&SharedTurn);
   if (X(_VXMuntypedMessageTreeCreate)(&Own) != NULL || X(_VXMuntypedMessageTreeAddRef)(Own) != NULL ||
       X(_VXMengineSimpleParse)(Shared, SampleAdtA04, Own, &Index) != NULL)
      Broken = 1;
   pthread_mutex_unlock(&SharedTurn);
   for (r = 0; r < PipelineRounds; ++r)
   {
      pthread_barrier_wait(&Made);
      reader(Unused);
      pthread_barrier_wait(&Read);
      pthread_barrier_wait(&Counted);
   }
   X(_VXMuntypedMessageTreeRelease)(Own);
   return NULL;
}

static void pipeline(void)
{
   pthread_t Parser, Reader;
   size_t AfterWarmUp = 0, Now = 0;
   int r;
   pthread_barrier_init(&Made, NULL, 3);
   pthread_barrier_init(&Read, NULL, 3);
   pthread_barrier_init(&Counted, NULL, 3);
   CHECK(pthread_create(&Parser, NULL, pipelineParser, NULL) == 0);
   CHECK(pthread_create(&Reader, NULL, pipelineReader, NULL) == 0);
   for (r = 0; r < PipelineRounds; ++r)
   {
      pthread_barrier_wait(&Made);
      pthread_barrier_wait(&Read);
      Now = heapInUse();
      pthread_barrier_wait(&Counted);
      if (r == WarmUpPipelineRounds - 1)
         AfterWarmUp = Now;
      if (r % 5 == 4)
         printf("after %d trees: %zu bytes in use\n", (r + 1) * TreesPerRound, Now);
   }
   pthread_join(Parser, NULL);
   pthread_join(Reader, NULL);
   CHECK(!Broken);
   printf("%ld bytes a tree after the warm-up\n",
          ((long)Now - (long)AfterWarmUp) / ((PipelineRounds - WarmUpPipelineRounds) * TreesPerRound));
   CHECK(Now < AfterWarmUp + (size_t)BytesPerTree * (PipelineRounds - WarmUpPipelineRounds) *
                                 TreesPerRound);
}

int main(int argc, char** argv)
{
   size_t AfterWarmUp = 0, Now = 0;
   int w, t;
   if (openHarness(argc, argv) != 0)
      return 2;
   Shared = loadSampleEngine();
   CHECK(Shared != NULL);
   if (Shared == NULL)
      return closeHarness();
   for (w = 0; w < Waves; ++w)
   {
      pthread_t Threads[ThreadsPerWave];
      for (t = 0; t < ThreadsPerWave; ++t)
         CHECK(pthread_create(&Threads[t], NULL, connection,
                              (void*)(intptr_t)(w * ThreadsPerWave + t)) == 0);
      for (t = 0; t < ThreadsPerWave; ++t)
         pthread_join(Threads[t], NULL);
      Now = heapInUse();
      if (w == WarmUpWaves - 1)
         AfterWarmUp = Now;
      if (w % 8 == 7)
         printf("after %d threads: %zu bytes in use\n", (w + 1) * ThreadsPerWave, Now);
   }
   CHECK(!Broken);
   printf("%ld bytes a thread after the warm-up\n",
          ((long)Now - (long)AfterWarmUp) / ((Waves - WarmUpWaves) * ThreadsPerWave));
   CHECK(Now < AfterWarmUp + WaveStep +
                     (size_t)BytesPerThread * (Waves - WarmUpWaves) * ThreadsPerWave);
   pipeline();
   X(_VXMengineRelease)(Shared);
   return closeHarness();
}
