/* Engines made, loaded and released one after another keep nothing: the heap in use after 1,000
 * cycles of _VXMengineCreate, _VXMengineAddRef, _VXMengineLoad and _VXMengineRelease is what it
 * was after the first few, with engines shared by all threads and in per-thread mode (where a
 * handle keeps the loaded file's bytes for threads that come later, but only while it holds a
 * reference). The last release frees the handle: a call on it then names no engine. */
#include "vxmiHarness.h"

static const char NoEngine[] = "The engine handle names no engine: _VXMengineCreate did not make "
                               "it, or its last reference was released (which frees it).";

/* One cycle; Check: whether the released handle is asked for its messages. */
static void cycle(const char* Definition, int Check)
{
   VXMhandle Engine = newHeldEngine();
   uint64_t Count = 0;
   CHECK_TEXT(takeError(X(_VXMengineLoad)(Engine, Definition)), "(no error)");
   releaseEngine(Engine);
   if (Check)
      CHECK_TEXT(takeError(X(_VXMengineCountOfMessage)(Engine, &Count)), NoEngine);
}

static void cyclesKeepNothing(const char* Mode, const char* Definition)
{
   enum
   {
      Cycles = 1000,
      /* What the heap may move by in all: allocator caches, never a file's bytes per cycle. */
      Slack = 16 * 1024
   };
   size_t Before, After;
   int Round;
   /* The first few hundred engines fill caches that stay (the interpreter's among them). */
   for (Round = 0; Round < 300; ++Round)
      cycle(Definition, Round == 0);
   Before = heapInUse();
   for (Round = 0; Round < Cycles; ++Round)
      cycle(Definition, 0);
   After = heapInUse();
   printf("%s: %zu bytes in use before %d cycles, %zu after\n", Mode, Before, Cycles, After);
   CHECK(After < Before + Slack);
}

int main(int argc, char** argv)
{
   char Definition[300];
   VXMhandle Engine;
   if (openHarness(argc, argv) != 0)
      return 2;
   /* A small definition: the engine's own, saved. */
   snprintf(Definition, sizeof Definition, "%s/cycles.vmd", Scratch);
   Engine = newHeldEngine();
   CHECK_TEXT(takeError(X(_VXMengineSave)(Engine, Definition, 3)), "(no error)");
   releaseEngine(Engine);

   cyclesKeepNothing("shared", Definition);
   setenv("VXM_JAVA_THREAD_LOCK", "true", 1);
   cyclesKeepNothing("per-thread", Definition);
   unsetenv("VXM_JAVA_THREAD_LOCK");
   return closeHarness();
}
