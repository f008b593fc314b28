/* What a script's interpreter makes goes with it: engines that run a script and are released,
 * restarts of one engine's interpreter between its scripts, and host threads that each run a
 * script on a shared engine and end leave the heap in use where it was, cycle after cycle. An
 * object of a sub-interpreter that outlived it (the writer behind sys.stderr, the object a
 * script sees as `environment`) could never be collected, nor its type with it: about a
 * kilobyte per cycle, hours of a host's work later megabytes. Each case runs in a process of
 * its own. */
#include "vxmiDefinition.h"

enum
{
   WarmUp = 10,
   Cycles = 40,
   /* What one cycle may leave on average: allocator caches, never an object of a sub-interpreter
      (a type alone is a kilobyte). */
   BytesPerCycle = 160
};

/* The main equation reads the environment and the message; the parse runs it. */
static const char Script[] =
   "    <main_equation><![CDATA[assert environment is not None\nvalue = value]]></main_equation>\n";

static char Definition[300];
static VXMhandle Shared;

static void runScript(VXMhandle Engine)
{
   VXMhandle Table = newTable();
   uint64_t Index = 99;
   CHECK_TEXT(takeError(X(_VXMengineParseMessageA)(Engine, Adt, &Index, Table)), "(no error)");
   CHECK(Index == 0);
   X(_VXMtableRelease)(Table);
}

static VXMhandle newScriptEngine(void)
{
   VXMhandle Engine = newHeldEngine();
   CHECK_TEXT(takeError(X(_VXMengineLoad)(Engine, Definition)), "(no error)");
   return Engine;
}

static void newEngineCycle(void)
{
   VXMhandle Engine = newScriptEngine();
   runScript(Engine);
   releaseEngine(Engine);
}

static void restartCycle(void)
{
   CHECK_TEXT(takeError(X(_VXMengineResetPythonEngine)(Shared)), "(no error)");
   runScript(Shared);
}

static void* runOnShared(void* Unused)
{
   (void)Unused;
   runScript(Shared);
   return NULL;
}

static void threadCycle(void)
{
   pthread_t Thread;
   CHECK(pthread_create(&Thread, NULL, runOnShared, NULL) == 0);
   pthread_join(Thread, NULL);
}

static const struct
{
   const char* Name;
   void (*Cycle)(void);
} Cases[] = {{"engine made, script run, engine released", newEngineCycle},
             {"interpreter restarted, script run", restartCycle},
             {"host thread started, script run, thread ended", threadCycle}};

static void runCase(unsigned Which)
{
   size_t Before, After;
   int Round;
   writeDefinition("script", "X12", Script, 0, Definition, sizeof Definition);
   Shared = newScriptEngine();
   runScript(Shared);
   for (Round = 0; Round < WarmUp; ++Round)
      Cases[Which].Cycle();
   Before = heapInUse();
   for (Round = 0; Round < Cycles; ++Round)
      Cases[Which].Cycle();
   After = heapInUse();
   printf("%s: %ld bytes a cycle over %d cycles\n", Cases[Which].Name,
          ((long)After - (long)Before) / Cycles, Cycles);
   CHECK(After < Before + (size_t)BytesPerCycle * Cycles);
   releaseEngine(Shared);
}

int main(int argc, char** argv)
{
   unsigned i;
   int Failed = 0;
   if (openHarness(argc, argv) != 0)
      return 2;
   for (i = 0; i < sizeof Cases / sizeof *Cases; ++i)
      Failed += runInChild(Cases[i].Name, runCase, i);
   Failures += Failed;
   return closeHarness();
}
