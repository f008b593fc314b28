/* Where a host learns that Python could not start: a broken interpreter, or a module on the
 * engine's search path that breaks its start, fails the export that first builds the engine;
 * a restart that fails fails the simple parse that asked for it. The restart drops what the
 * host and the scripts set, as a restart at once does. Each case runs in a process of its own,
 * since the interpreter starts once per process. */
#include "vxmiDefinition.h"

#include <sys/stat.h>
#include <sys/wait.h>

static const char BrokenModule[] = "raise ImportError('vxmi broken string module')\n";

/* The folder Scratch/lib, put on the engines' module search path. */
static char LibFolder[300];
static char BrokenFile[340];

static void useLibFolder(void)
{
   snprintf(LibFolder, sizeof LibFolder, "%s/lib", Scratch);
   snprintf(BrokenFile, sizeof BrokenFile, "%s/string.py", LibFolder);
   CHECK(mkdir(LibFolder, 0700) == 0);
   CHECK(setenv("VXM_PYTHON_LIB_PATH", LibFolder, 1) == 0);
}

/* The interpreter itself cannot start: the first export that builds an engine reports it, and
 * so does every later one. */
static void testBrokenInterpreter(void)
{
   VXMhandle Engine = NULL, Second = NULL;
   char Path[300];
   writeDefinition("plain", "X12", "", 0, Path, sizeof Path);
   CHECK(X(_VXMengineCreate)(&Engine) == NULL);
   CHECK(startsWith(takeError(X(_VXMengineAddRef)(Engine)),
                    "Unable to start the Python interpreter"));
   CHECK((uint32_t)LastCode == 0x80000100u);
   CHECK(X(_VXMengineCreate)(&Second) == NULL);
   CHECK(startsWith(takeError(X(_VXMengineLoad)(Second, Path)),
                    "Unable to start the Python interpreter"));
}

/* A module of the search path breaks "import string": every engine built while it is there
 * fails at the export that builds it. */
static void testBrokenEngineStart(void)
{
   VXMhandle Engine = NULL;
   char Path[300];
   int Attempt;
   useLibFolder();
   writeDefinition("plain", "X12", "", 0, Path, sizeof Path);
   writeFile(BrokenFile, BrokenModule);
   for (Attempt = 0; Attempt < 2; ++Attempt)
   {
      CHECK(X(_VXMengineCreate)(&Engine) == NULL);
      CHECK(strstr(takeError(X(_VXMengineLoad)(Engine, Path)), "vxmi broken string module") !=
            NULL);
   }
   unlink(BrokenFile);
   CHECK(X(_VXMengineCreate)(&Engine) == NULL);
   CHECK_TEXT(takeError(X(_VXMengineLoad)(Engine, Path)), "(no error)");
}

/* A restart is due once the engine was used; when it fails, the simple parse that asked for
 * it reports the failure, and so does the next request until a restart succeeds. An engine
 * that was never used needs no restart. */
static void testFailedRestart(void)
{
   VXMhandle Used = NULL, Unused = NULL, Late = NULL, Tree = NULL;
   uint64_t Index = 99;
   char Path[300];
   useLibFolder();
   writeDefinition("plain", "X12", "", 0, Path, sizeof Path);
   CHECK(X(_VXMuntypedMessageTreeCreate)(&Tree) == NULL);
   CHECK(X(_VXMengineCreate)(&Used) == NULL && X(_VXMengineCreate)(&Unused) == NULL);
   CHECK_TEXT(takeError(X(_VXMengineLoad)(Used, Path)), "(no error)");
   CHECK_TEXT(takeError(X(_VXMengineLoad)(Unused, Path)), "(no error)");
   CHECK(X(_VXMengineSimpleParse)(Used, Adt, Tree, &Index) == NULL && Index == 0);
   /* An added folder makes the engine used (a restart drops it); a host key would not. */
   CHECK(X(_VXMengineExtendPythonLibraryPath)(Used, "/nonexistent/vxmi-extra") == NULL);

   writeFile(BrokenFile, BrokenModule);
   CHECK(strstr(takeError(X(_VXMengineSimpleParse)(Used, Adt, Tree, &Index)),
                "vxmi broken string module") != NULL);
   CHECK((uint32_t)LastCode == 0x80000100u);
   CHECK(strstr(takeError(X(_VXMengineResetPythonEngine)(Used)), "vxmi broken string module") !=
         NULL);
   Index = 99;
   CHECK_TEXT(takeError(X(_VXMengineSimpleParse)(Unused, Adt, Tree, &Index)), "(no error)");
   CHECK(Index == 0);
   /* The folder changed since the last start that succeeded: a new engine starts at once. */
   CHECK(X(_VXMengineCreate)(&Late) == NULL);
   CHECK(strstr(takeError(X(_VXMengineAddRef)(Late)), "vxmi broken string module") != NULL);

   unlink(BrokenFile);
   Index = 99;
   CHECK_TEXT(takeError(X(_VXMengineSimpleParse)(Used, Adt, Tree, &Index)), "(no error)");
   CHECK(Index == 0);
   X(_VXMuntypedMessageTreeRelease)(Tree);
}

/* The inbound script reads the host's key "marker" to rewrite the message type: what a script
 * sees shows that the restart of the simple parse kept the key, as it must. */
static void testRestartKeepsHostKeys(void)
{
   VXMhandle Engine = NULL, Table = NULL, Tree = NULL;
   uint64_t Index = 99;
   char Path[300];
   int Round;
   writeDefinition("keyed", "X12",
                   "    <main_equation><![CDATA[value = value.replace('XYZ', "
                   "globals().get('marker', 'XYZ'))]]></main_equation>\n",
                   0, Path, sizeof Path);
   CHECK(X(_VXMengineCreate)(&Engine) == NULL);
   CHECK_TEXT(takeError(X(_VXMengineLoad)(Engine, Path)), "(no error)");
   CHECK(X(_VXMtableCreate)(&Table) == NULL && X(_VXMtableAddRef)(Table) == NULL);
   CHECK(X(_VXMuntypedMessageTreeCreate)(&Tree) == NULL);
   for (Round = 0; Round < 2; ++Round)
   {
      CHECK(X(_VXMengineSetPythonKeyValuePair)(Engine, "marker", "ADT") == NULL);
      Index = 99;
      CHECK_TEXT(takeError(X(_VXMengineParseMessageNoPostProcessA)(Engine, Unknown, &Index, Table)),
                 "(no error)");
      CHECK(Index == 0);
      /* The restart gives the key to the new interpreter before the script runs. */
      Index = 99;
      CHECK_TEXT(takeError(X(_VXMengineSimpleParse)(Engine, Unknown, Tree, &Index)), "(no error)");
      CHECK(Index == 0);
      CHECK_TEXT(takeError(X(_VXMengineParseMessageNoPostProcessA)(Engine, Unknown, &Index, Table)),
                 "(no error)");
   }
   X(_VXMuntypedMessageTreeRelease)(Tree);
   X(_VXMtableRelease)(Table);
   X(_VXMengineRelease)(Engine);
}

/* Runs one case in a child process with the library opened there; 1 when it failed. */
static int runCase(const char* Name, void (*Case)(void), const char* Library, const char* Home)
{
   int Status = 0;
   pid_t Child;
   fflush(NULL);
   Child = fork();
   if (Child < 0)
      return 1;
   if (Child == 0)
   {
      char* Arguments[] = {(char*)"vxmiPythonStartHost", (char*)Library, NULL};
      if (Home != NULL)
         setenv("PYTHONHOME", Home, 1);
      if (openHarness(2, Arguments) != 0)
         _exit(2);
      Case();
      _exit(closeHarness());
   }
   if (waitpid(Child, &Status, 0) != Child || !WIFEXITED(Status) || WEXITSTATUS(Status) != 0)
   {
      fprintf(stderr, "case %s failed\n", Name);
      return 1;
   }
   return 0;
}

int main(int argc, char** argv)
{
   int Failed = 0;
   if (argc != 2)
   {
      fprintf(stderr, "usage: %s path/to/libvxm.so\n", argv[0]);
      return 2;
   }
   Failed += runCase("broken interpreter", testBrokenInterpreter, argv[1], "/nonexistent/vxmi");
   Failed += runCase("broken engine start", testBrokenEngineStart, argv[1], NULL);
   Failed += runCase("failed restart", testFailedRestart, argv[1], NULL);
   Failed += runCase("restart keeps host keys", testRestartKeepsHostKeys, argv[1], NULL);
   if (Failed != 0)
      fprintf(stderr, "%d case(s) failed\n", Failed);
   return Failed == 0 ? 0 : 1;
}
