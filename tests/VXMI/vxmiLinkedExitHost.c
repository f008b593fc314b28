/* A host linked with the library (not opened with dlopen) ends with exit() while its threads
 * are inside calls of the library, as servers end. The library's process-wide objects and
 * per-thread data stay through the exit, as for any library the program was linked with (only
 * an unload gives them back): a call made during the exit may fail (its error is let go), it
 * never reads freed memory, and the process ends with the program's own status. Once exit() has
 * ended every library (the library's own ends and the destructor functions the dynamic loader
 * runs), the main thread takes each road once more: its calls still work (a loaded engine parses,
 * a date-time formats), which they would not, or would read freed memory, if the library's static
 * objects had been destroyed at the exit; a call that fails there ends the run with status 4.
 *
 * Usage: test_VXMI_linkedExit RUNS [loaded|scripts]. Each run is a child process whose threads
 * make their first calls, then loop their calls together until the main thread calls exit(); a
 * sanitizer's report, a crash, a hang or a status other than 0 fails the run.
 * - By default the child starts from nothing, its first calls made on its threads: dates made,
 *   formatted and released; engines made and released; counts of messages (the engine handles'
 *   table and the environment's lock); parses that fail on an empty engine (errors and their
 *   texts); messages split into untyped trees, whose labels and values are read (the trees'
 *   texts).
 * - With "loaded" the parent loads the sample definition into two engines once, and each child
 *   (forked from it) parses messages into tables and reads them (parser version 1: the message
 *   trees' texts), and translates messages to XML (version 2), beside dates and counts.
 * - With "scripts" an engine is made for one script and released, again and again (the
 *   interpreter and its sub-interpreters), beside dates and counts. */
#define _GNU_SOURCE
#include "vxm.h"

#include <pthread.h>
#include <stdatomic.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static const char Message[] =
    "MSH|^~\\&|REGADT|GENHOSP|LABSYS|GENHOSP|20250301080510||ADT^A01^ADT_A01|MSG00001|P|2.5.1\r"
    "EVN|A01|20250301080500|||OP117^Rivera^Ana\r"
    "PID|1||100234^^^GENHOSP^MR||Okafor^Grace^Adaeze||19820714|F\r"
    "PV1|1|I|3W^312^B^GENHOSP\r";

typedef void (*Road)(VXMhandle Engine);

static void dateTimeRound(VXMhandle Unused)
{
   VXMhandle DateTime = NULL;
   const char* Text = NULL;
   (void)Unused;
   _VXMerrorRelease(_VXMdateTimeCreate(&DateTime));
   _VXMerrorRelease(_VXMdateTimeAddRef(DateTime));
   _VXMerrorRelease(_VXMdateTimeSetNow(DateTime));
   _VXMerrorRelease(_VXMdateTimeFormat(DateTime, "%Y-%m-%d %H:%M:%S", &Text));
   _VXMerrorRelease(_VXMdateTimeRelease(DateTime));
}

static void engineRound(VXMhandle Unused)
{
   VXMhandle Engine = NULL;
   uint64_t Count = 0;
   (void)Unused;
   _VXMerrorRelease(_VXMengineCreate(&Engine));
   _VXMerrorRelease(_VXMengineAddRef(Engine));
   _VXMerrorRelease(_VXMengineCountOfMessage(Engine, &Count));
   _VXMerrorRelease(_VXMengineRelease(Engine));
}

/* An engine made for one script and released: the interpreter may have no engine left at the
 * moment of the exit. */
static void scriptRound(VXMhandle Unused)
{
   VXMhandle Engine = NULL;
   const char* Error = NULL;
   (void)Unused;
   _VXMerrorRelease(_VXMengineCreate(&Engine));
   _VXMerrorRelease(_VXMengineAddRef(Engine));
   _VXMerrorRelease(_VXMengineCompileFunction(Engine, "value = 1\n", &Error));
   _VXMerrorRelease(_VXMengineRelease(Engine));
}

static void countRound(VXMhandle Engine)
{
   uint64_t Count = 0;
   _VXMerrorRelease(_VXMengineCountOfMessage(Engine, &Count));
}

/* On an empty engine the parse fails: its error's text is read. */
static void parseRound(VXMhandle Engine)
{
   VXMhandle Table = NULL;
   VXMhandle Error = NULL;
   uint64_t Index = 0;
   const char* Text = NULL;
   _VXMerrorRelease(_VXMtableCreate(&Table));
   _VXMerrorRelease(_VXMtableAddRef(Table));
   Error = _VXMengineParseMessageA(Engine, Message, &Index, Table);
   if (Error != NULL)
      _VXMerrorRelease(_VXMerrorGetDescription(Error, &Text));
   else
      _VXMerrorRelease(_VXMtableGetValueAsString(Table, 0, 0, &Text));
   _VXMerrorRelease(Error);
   _VXMerrorRelease(_VXMtableRelease(Table));
}

/* A message split into an untyped tree, whose labels and values are read. */
static void treeRound(VXMhandle Engine)
{
   VXMhandle Tree = NULL;
   VXMhandle Node = NULL;
   uint64_t Index = 0;
   const char* Text = NULL;
   _VXMerrorRelease(_VXMuntypedMessageTreeCreate(&Tree));
   _VXMerrorRelease(_VXMuntypedMessageTreeAddRef(Tree));
   _VXMerrorRelease(_VXMengineSimpleParse(Engine, Message, Tree, &Index));
   _VXMerrorRelease(_VXMuntypedMessageTreeGetLabel(Tree, &Text));
   _VXMerrorRelease(_VXMuntypedMessageTreeSubNode(Tree, 1, 0, &Node));
   _VXMerrorRelease(_VXMuntypedMessageTreeGetLabel(Node, &Text));
   _VXMerrorRelease(_VXMuntypedMessageTreeGetValue(Node, &Text));
   _VXMerrorRelease(_VXMuntypedMessageTreeRelease(Tree));
}

static void xmlRound(VXMhandle Engine)
{
   const char* Xml = NULL;
   _VXMerrorRelease(_VXMengineTranslateMessageToXml(Engine, Message, &Xml));
}

enum
{
   MostThreads = 8
};

/* The threads of a run: each loops its road on its engine. */
static Road Roads[MostThreads];
static VXMhandle Engines[MostThreads];
static int CountOfThread;

static void addThread(Road Each, VXMhandle Engine)
{
   Roads[CountOfThread] = Each;
   Engines[CountOfThread] = Engine;
   ++CountOfThread;
}

/* An engine of the thread's own, made on the thread (its first call there). */
static VXMhandle emptyEngine(void)
{
   VXMhandle Engine = NULL;
   if (_VXMengineCreate(&Engine) != NULL || _VXMengineAddRef(Engine) != NULL)
      _exit(3);
   return Engine;
}

/* The sample loaded, read by the parser of the version given. */
static VXMhandle loadedEngine(uint32_t ParserVersion)
{
   VXMhandle Engine = emptyEngine();
   VXMhandle Config = NULL;
   if (_VXMengineLoad(Engine, VXMI_SAMPLE_DEFINITION) != NULL ||
       _VXMengineConfig(Engine, &Config) != NULL ||
       _VXMconfigSetParserVersion(Config, ParserVersion) != NULL)
   {
      fprintf(stderr, "the sample definition did not load\n");
      exit(3);
   }
   return Engine;
}

void vxmiWatchAfterLibrariesEnd(void (*Function)(void));

static void failedAfterTheEnd(const char* What, VXMhandle Error)
{
   const char* Text = NULL;
   if (Error != NULL)
      _VXMerrorGetDescription(Error, &Text);
   fprintf(stderr, "after the libraries' end at exit: %s: %s\n", What,
           Text != NULL ? Text : "(no error)");
   _exit(4);
}

/* The main thread's own engine, loaded while the threads loop, for the calls after the end. */
static VXMhandle WatchEngine;

/* Each road once more on the main thread, after the libraries' end: what needs no script still
 * works, since every object a call touches lives to the end of the process. */
static void afterLibrariesEnded(void)
{
   VXMhandle DateTime = NULL, Engine = NULL, Table = NULL, Tree = NULL;
   VXMhandle Error;
   const char* Text = NULL;
   char* Dump = NULL;
   uint64_t Count = 0, Index = 0;
   if ((Error = _VXMdateTimeCreate(&DateTime)) != NULL ||
       (Error = _VXMdateTimeSetNow(DateTime)) != NULL ||
       (Error = _VXMdateTimeFormat(DateTime, "%Y-%m-%d", &Text)) != NULL || strlen(Text) != 10)
      failedAfterTheEnd("a date-time", Error);
   if ((Error = _VXMengineCreate(&Engine)) != NULL || (Error = _VXMengineAddRef(Engine)) != NULL ||
       (Error = _VXMengineCountOfMessage(Engine, &Count)) != NULL || Count != 0 ||
       (Error = _VXMengineRelease(Engine)) != NULL)
      failedAfterTheEnd("a new engine", Error);
   if ((Error = _VXMengineCountOfMessage(WatchEngine, &Count)) != NULL || Count == 0)
      failedAfterTheEnd("the count of messages", Error);
   if ((Error = _VXMtableCreate(&Table)) != NULL ||
       (Error = _VXMengineParseMessageA(WatchEngine, Message, &Index, Table)) != NULL ||
       (Error = _VXMtableDump(Table, &Dump)) != NULL || strstr(Dump, "Okafor") == NULL)
      failedAfterTheEnd("a parse into a table", Error);
   _VXMtableFreeBuffer(&Dump);
   if ((Error = _VXMuntypedMessageTreeCreate(&Tree)) != NULL ||
       (Error = _VXMengineSimpleParse(WatchEngine, Message, Tree, &Index)) != NULL ||
       (Error = _VXMuntypedMessageTreeGetLabel(Tree, &Text)) != NULL)
      failedAfterTheEnd("a parse into a tree", Error);
   if ((Error = _VXMengineTranslateMessageToXml(WatchEngine, Message, &Text)) != NULL ||
       strstr(Text, ">Okafor<") == NULL)
      failedAfterTheEnd("a message to XML", Error);
}

/* Threads that did their first round (their first uses of the library made), and the start of
 * the rounds that the exit meets. */
static atomic_int CountOfReady;
static atomic_int Go;

static void* worker(void* Argument)
{
   const int Index = (int)(intptr_t)Argument;
   VXMhandle Engine = Engines[Index];
   if (Engine == NULL && Roads[Index] != dateTimeRound && Roads[Index] != engineRound &&
       Roads[Index] != scriptRound)
      Engine = emptyEngine();
   Roads[Index](Engine);
   atomic_fetch_add(&CountOfReady, 1);
   while (!atomic_load(&Go))
      usleep(200);
   for (;;)
      Roads[Index](Engine);
   return NULL;
}

/* One run: once every thread made its first round, they loop their roads together, and the
 * main thread exits while they are inside calls. */
static void run(void)
{
   pthread_t Thread;
   alarm(60);
   /* The C library writes its zone on first use, under a lock of its own that the thread
    * sanitizer does not see; the interpreter's start reads it. */
   tzset();
   for (int i = 0; i < CountOfThread; ++i)
      if (pthread_create(&Thread, NULL, worker, (void*)(intptr_t)i) != 0)
         _exit(3);
   while (atomic_load(&CountOfReady) < CountOfThread)
      usleep(500);
   atomic_store(&Go, 1);
   WatchEngine = loadedEngine(2);
   vxmiWatchAfterLibrariesEnd(afterLibrariesEnded);
   usleep(20000);
   exit(0);
}

int main(int argc, char** argv)
{
   const int Runs = argc > 1 ? atoi(argv[1]) : 1;
   int Failed = 0;
   if (argc > 2 && strcmp(argv[2], "loaded") == 0)
   {
      addThread(parseRound, loadedEngine(1));
      addThread(xmlRound, loadedEngine(2));
      addThread(dateTimeRound, NULL);
      addThread(countRound, NULL);
   }
   else if (argc > 2 && strcmp(argv[2], "scripts") == 0)
   {
      addThread(scriptRound, NULL);
      addThread(dateTimeRound, NULL);
      addThread(countRound, NULL);
   }
   else
   {
      addThread(dateTimeRound, NULL);
      addThread(dateTimeRound, NULL);
      addThread(engineRound, NULL);
      addThread(countRound, NULL);
      addThread(parseRound, NULL);
      addThread(treeRound, NULL);
   }
   for (int i = 0; i < Runs; ++i)
   {
      int Status = 0;
      const pid_t Child = fork();
      if (Child < 0)
         return 2;
      if (Child == 0)
         run();
      if (waitpid(Child, &Status, 0) != Child || !WIFEXITED(Status) || WEXITSTATUS(Status) != 0)
      {
         if (WIFSIGNALED(Status))
            fprintf(stderr, "run %d: the process ended by signal %d\n", i, WTERMSIG(Status));
         else
            fprintf(stderr, "run %d: the process ended with status %d\n", i, WEXITSTATUS(Status));
         ++Failed;
      }
   }
   printf("%d of %d exits with the threads inside calls ended with status 0\n", Runs - Failed,
          Runs);
   return Failed == 0 ? 0 : 1;
}
