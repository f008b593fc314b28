/* Where a host learns that Python could not start, and what the start takes from the host's
 * process. Engines start the interpreter only when a script first needs it: a broken
 * interpreter, or a module on the engine's search path that breaks its start, fails the first
 * call that runs a script, never a definition without scripts, and the next call tries again; a
 * restart that fails fails the simple parse that asked for it. The restart drops what the host
 * and the scripts set, as a restart at once does. The working directory (removed, too long, a
 * stray "re.py" in it) and the process's PYTHON... variables change nothing. Each case runs in
 * a process of its own, since the interpreter starts once per process, whose fd 2 is kept: the
 * interpreter reports nothing there (its "Python path configuration" of a start that failed
 * half-way among it). */
#include "vxmiDefinition.h"

#include <glob.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

/* The interpreter's own entry point as this host exports it, so that the library reaches it
 * through the host: the host counts sub-interpreters. */
static int CountOfSubInterpreter;

__attribute__((visibility("default"))) void* Py_NewInterpreter(void)
{
   void* (*Real)(void) = (void* (*)(void))dlsym(RTLD_NEXT, "Py_NewInterpreter");
   ++CountOfSubInterpreter;
   return Real();
}

/* A main equation that rewrites the message type XYZ, which nothing else identifies. */
static const char TypeScript[] =
    "    <main_equation><![CDATA[value = value.replace('XYZ', 'ADT')]]></main_equation>\n";

/* The script definition's parse: its main equation runs. */
static const char* runScript(VXMhandle Engine)
{
   VXMhandle Table = NULL;
   uint64_t Index = 99;
   const char* Text;
   CHECK(X(_VXMtableCreate)(&Table) == NULL && X(_VXMtableAddRef)(Table) == NULL);
   Text = takeError(X(_VXMengineParseMessageNoPostProcessA)(Engine, Unknown, &Index, Table));
   X(_VXMtableRelease)(Table);
   return Text;
}

/* A definition without scripts loads and parses; a definition with one loads too. */
static void checkWithoutScripts(VXMhandle* pScripted)
{
   VXMhandle Engine = NULL, Table = NULL;
   uint64_t Index = 99;
   char Plain[300], Scripted[300];
   writeDefinition("plain", "X12", "", 0, Plain, sizeof Plain);
   writeDefinition("scripted", "X12", TypeScript, 0, Scripted, sizeof Scripted);
   CHECK(X(_VXMengineCreate)(&Engine) == NULL);
   CHECK_TEXT(takeError(X(_VXMengineAddRef)(Engine)), "(no error)");
   CHECK_TEXT(takeError(X(_VXMengineLoad)(Engine, Plain)), "(no error)");
   CHECK(X(_VXMtableCreate)(&Table) == NULL && X(_VXMtableAddRef)(Table) == NULL);
   CHECK_TEXT(takeError(X(_VXMengineParseMessageA)(Engine, Adt, &Index, Table)), "(no error)");
   CHECK(Index == 0);
   X(_VXMtableRelease)(Table);
   X(_VXMengineRelease)(Engine);
   CHECK(X(_VXMengineCreate)(pScripted) == NULL);
   CHECK_TEXT(takeError(X(_VXMengineAddRef)(*pScripted)), "(no error)");
   CHECK_TEXT(takeError(X(_VXMengineLoad)(*pScripted, Scripted)), "(no error)");
}

/* The interpreter itself cannot start: definitions without scripts work; every call that runs
 * a script says why it cannot, and nothing of the interpreter writes to the host's stderr. */
static void testBrokenInterpreter(void)
{
   VXMhandle Engine = NULL;
   int Attempt;
   checkWithoutScripts(&Engine);
   for (Attempt = 0; Attempt < 2; ++Attempt)
   {
      const char* Text = runScript(Engine);
      CHECK(strstr(Text, "Unable to start the Python interpreter") != NULL);
      CHECK(strstr(Text, "PYTHONHOME") != NULL && strstr(Text, "/nonexistent/vxmi") != NULL);
      CHECK((uint32_t)LastCode == 0x80000100u);
   }
   X(_VXMengineRelease)(Engine);
}

/* The interpreter's start fails once its core was made (a standard library without its
 * modules): no later start can succeed in the process, and every call that runs a script says
 * so, with the path configuration the interpreter reported (which stays off fd 2); definitions
 * without scripts go on working. */
static void testHalfMadeInterpreter(void)
{
   VXMhandle Engine = NULL;
   char Home[400], Command[500];
   const char* Text;
   int Minor;
   snprintf(Home, sizeof Home, "%s/home", Scratch);
   /* For whichever Python 3 the library was built with. */
   for (Minor = 8; Minor < 20; ++Minor)
   {
      snprintf(Command, sizeof Command, "mkdir -p '%s/lib/python3.%d/encodings'", Home, Minor);
      CHECK(system(Command) == 0);
   }
   CHECK(setenv("PYTHONHOME", Home, 1) == 0);
   checkWithoutScripts(&Engine);
   Text = runScript(Engine);
   CHECK(strstr(Text, "Unable to start the Python interpreter (initialisation)") != NULL);
   CHECK(strstr(Text, "The interpreter reported:\nPython path configuration:") != NULL);
   CHECK(strstr(Text, Home) != NULL);
   CHECK(unsetenv("PYTHONHOME") == 0);
   Text = runScript(Engine);
   CHECK(strstr(Text, "Unable to start the Python interpreter (initialisation)") != NULL);
   CHECK(strstr(Text, "cannot be started again in this process") != NULL);
   X(_VXMengineRelease)(Engine);
   checkWithoutScripts(&Engine);
   X(_VXMengineRelease)(Engine);
}

/* A module of the search path breaks "import string": a script call fails, naming the
 * module's file, and the next one, the file gone, works. */
static void testBrokenEngineStart(void)
{
   VXMhandle Engine = NULL;
   int Attempt;
   useLibFolder();
   writeFile(BrokenFile, BrokenModule);
   checkWithoutScripts(&Engine);
   for (Attempt = 0; Attempt < 2; ++Attempt)
   {
      const char* Text = runScript(Engine);
      CHECK(strstr(Text, "vxmi broken string module") != NULL);
      CHECK(strstr(Text, BrokenFile) != NULL);
   }
   unlink(BrokenFile);
   CHECK_TEXT(runScript(Engine), "(no error)");
   X(_VXMengineRelease)(Engine);
}

/* The working directory is removed, or its path is longer than getcwd's usual buffers, or it
 * holds a "re.py" that breaks on import: engines are made, loaded by absolute path, run
 * scripts and are released as anywhere else. */
static void useRemovedDirectory(void)
{
   char Gone[320];
   snprintf(Gone, sizeof Gone, "%s/gone", Scratch);
   CHECK(mkdir(Gone, 0700) == 0 && chdir(Gone) == 0 && rmdir(Gone) == 0);
}

static void useLongDirectory(void)
{
   char Part[201];
   int Level;
   memset(Part, 'd', 200);
   Part[200] = 0;
   CHECK(chdir(Scratch) == 0);
   for (Level = 0; Level < 12; ++Level)
      CHECK(mkdir(Part, 0700) == 0 && chdir(Part) == 0);
}

static void useStrayModule(void)
{
   char Stray[320];
   snprintf(Stray, sizeof Stray, "%s/re.py", Scratch);
   writeFile(Stray, "raise ImportError('vxmi stray re module')\n");
   CHECK(chdir(Scratch) == 0);
}

static void useTracemalloc(void)
{
   CHECK(setenv("PYTHONTRACEMALLOC", "1", 1) == 0);
   CHECK(setenv("PYTHONFAULTHANDLER", "1", 1) == 0);
}

/* Run with PYTHONHOME at a home whose site folder holds a .pth file that fails: the interpreter
 * and each engine's sub-interpreter add the site folders, whose report of the failure goes to
 * the engine's log, not the host's fd 2; scripts run. */
static void testFailingSiteFile(void)
{
   VXMhandle Engine = NULL;
   alarm(120);
   checkWithoutScripts(&Engine);
   CHECK_TEXT(runScript(Engine), "(no error)");
   CHECK_TEXT(runScript(Engine), "(no error)");
   X(_VXMengineRelease)(Engine);
}

/* A Python home in Folder: the system's standard library through a link, and a site folder
 * with a .pth file whose import fails. 0 when made. */
static int makeHomeWithFailingSiteFile(char* Folder, size_t Size)
{
   glob_t Found;
   char Path[600], Library[300];
   int Made;
   snprintf(Folder, Size, "/tmp/vxmi-home-XXXXXX");
   if (mkdtemp(Folder) == NULL || glob("/usr/lib/python3.*/os.py", 0, NULL, &Found) != 0)
      return 1;
   snprintf(Library, sizeof Library, "%s", Found.gl_pathv[0]);
   globfree(&Found);
   *strrchr(Library, '/') = 0;
   snprintf(Path, sizeof Path, "%s/lib", Folder);
   Made = mkdir(Path, 0700);
   snprintf(Path, sizeof Path, "%s/lib/%s", Folder, strrchr(Library, '/') + 1);
   Made = Made || symlink(Library, Path);
   snprintf(Path, sizeof Path, "%s/lib/python3", Folder);
   Made = Made || mkdir(Path, 0700);
   snprintf(Path, sizeof Path, "%s/lib/python3/dist-packages", Folder);
   Made = Made || mkdir(Path, 0700);
   snprintf(Path, sizeof Path, "%s/lib/python3/dist-packages/vxmi-broken.pth", Folder);
   if (Made == 0)
      writeFile(Path, "import vxmi_no_such_module_at_all\n");
   return Made;
}

static void (*const Surroundings[])(void) = {useRemovedDirectory, useLongDirectory,
                                             useStrayModule, useTracemalloc};

static void testSurroundings(unsigned Which)
{
   VXMhandle Engine = NULL;
   struct sigaction Before, After;
   /* A hang ends the case. */
   alarm(120);
   sigaction(SIGSEGV, NULL, &Before);
   Surroundings[Which]();
   checkWithoutScripts(&Engine);
   CHECK_TEXT(runScript(Engine), "(no error)");
   CHECK_TEXT(runScript(Engine), "(no error)");
   X(_VXMengineRelease)(Engine);
   /* The host's signal dispositions are its own. */
   sigaction(SIGSEGV, NULL, &After);
   CHECK(Before.sa_handler == After.sa_handler);
   CHECK(chdir("/") == 0);
}

/* The interpreter's start fails (its table of built-in modules, which the host filled, has no
 * room for the library's): the script call fails, saying so; once the table has room again, the
 * next starts it, its modules all there. Definitions without scripts never noticed. */
static void testFailedStartRetried(void)
{
   struct Entry
   {
      const char* Name;
      void* (*Init)(void);
   };
   static struct Entry Full[301];
   struct Entry** pTable;
   struct Entry* Original;
   VXMhandle Engine = NULL;
   int Index;
   checkWithoutScripts(&Engine);
   pTable = (struct Entry**)dlsym(Library, "PyImport_Inittab");
   CHECK(pTable != NULL);
   if (pTable == NULL)
      return;
   Original = *pTable;
   for (Index = 0; Index < 300; ++Index)
      Full[Index].Name = "vxmi_host_module";
   *pTable = Full;
   CHECK(strstr(runScript(Engine), "Unable to start the Python interpreter (built-in module "
                                   "table): the interpreter's table holds more modules than the "
                                   "library has room for beside its own") != NULL);
   *pTable = Original;
   CHECK_TEXT(runScript(Engine), "(no error)");
   CHECK_TEXT(runScript(Engine), "(no error)");
   X(_VXMengineRelease)(Engine);
}

/* Loads make no interpreter, neither for the engine nor for the copy a load fills first; the
 * first script makes the engine's one. */
static void testLoadsMakeNoInterpreter(void)
{
   VXMhandle Engine = NULL;
   char Scripted[300];
   int Load;
   checkWithoutScripts(&Engine);
   writeDefinition("scripted", "X12", TypeScript, 0, Scripted, sizeof Scripted);
   for (Load = 0; Load < 5; ++Load)
      CHECK_TEXT(takeError(X(_VXMengineLoad)(Engine, Scripted)), "(no error)");
   CHECK(CountOfSubInterpreter == 0);
   CHECK_TEXT(runScript(Engine), "(no error)");
   CHECK(CountOfSubInterpreter == 1);
   X(_VXMengineRelease)(Engine);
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
   /* A new engine loads a definition without scripts as before. */
   CHECK(X(_VXMengineCreate)(&Late) == NULL);
   CHECK_TEXT(takeError(X(_VXMengineAddRef)(Late)), "(no error)");
   CHECK_TEXT(takeError(X(_VXMengineLoad)(Late, Path)), "(no error)");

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

/* Whether the text of the file written to fd 2 came from the interpreter; the file's text is
 * passed on to this process's stderr. */
static int interpreterWroteTo(int Fd)
{
   char Text[8192];
   ssize_t Length = pread(Fd, Text, sizeof Text - 1, 0);
   if (Length <= 0)
      return 0;
   Text[Length] = 0;
   fputs(Text, stderr);
   return strstr(Text, "Python path configuration") != NULL || strstr(Text, "Fatal Python") != NULL ||
          strstr(Text, "Traceback (most recent call last)") != NULL;
}

/* Runs one case in a child process with the library opened there, its fd 2 a file; 1 when it
 * failed or the interpreter wrote to that fd. */
static int runCase(const char* Name, void (*Case)(void), const char* Library, const char* Home)
{
   int Status = 0, Failed = 0;
   char ErrorFile[] = "/tmp/vxmi-stderr-XXXXXX";
   int Fd = mkstemp(ErrorFile);
   pid_t Child;
   if (Fd < 0)
      return 1;
   unlink(ErrorFile);
   fflush(NULL);
   Child = fork();
   if (Child < 0)
      return 1;
   if (Child == 0)
   {
      char* Arguments[] = {(char*)"vxmiPythonStartHost", (char*)Library, NULL};
      dup2(Fd, 2);
      if (Home != NULL)
         setenv("PYTHONHOME", Home, 1);
      if (openHarness(2, Arguments) != 0)
         _exit(2);
      Case();
      _exit(closeHarness());
   }
   if (waitpid(Child, &Status, 0) != Child || !WIFEXITED(Status) || WEXITSTATUS(Status) != 0)
      Failed = 1;
   if (interpreterWroteTo(Fd))
   {
      fprintf(stderr, "case %s: the interpreter wrote to the host's fd 2\n", Name);
      Failed = 1;
   }
   close(Fd);
   if (Failed)
      fprintf(stderr, "case %s failed\n", Name);
   return Failed;
}

static unsigned CaseIndex;
static void (*IndexedCase)(unsigned);
static void runIndexed(void)
{
   IndexedCase(CaseIndex);
}

static int runIndexedCase(const char* Name, void (*Case)(unsigned), unsigned Index,
                          const char* Library)
{
   IndexedCase = Case;
   CaseIndex = Index;
   return runCase(Name, runIndexed, Library, NULL);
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
   Failed += runIndexedCase("removed working directory", testSurroundings, 0, argv[1]);
   Failed += runIndexedCase("long working directory", testSurroundings, 1, argv[1]);
   Failed += runIndexedCase("re.py in the working directory", testSurroundings, 2, argv[1]);
   Failed += runIndexedCase("PYTHONTRACEMALLOC and PYTHONFAULTHANDLER", testSurroundings, 3,
                            argv[1]);
   Failed += runCase("module table full at the start", testFailedStartRetried, argv[1], NULL);
   Failed += runCase("half-made interpreter", testHalfMadeInterpreter, argv[1], NULL);
   Failed += runCase("loads make no interpreter", testLoadsMakeNoInterpreter, argv[1], NULL);
   {
      char Home[64], Command[128];
      if (makeHomeWithFailingSiteFile(Home, sizeof Home) != 0)
      {
         fprintf(stderr, "could not make a Python home in %s\n", Home);
         ++Failed;
      }
      else
         Failed += runCase("a .pth file that fails", testFailingSiteFile, argv[1], Home);
      snprintf(Command, sizeof Command, "rm -rf '%s'", Home);
      if (system(Command) != 0)
         ++Failed;
   }
   if (Failed != 0)
      fprintf(stderr, "%d case(s) failed\n", Failed);
   return Failed == 0 ? 0 : 1;
}
