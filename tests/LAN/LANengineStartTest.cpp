// The start of an engine's sub-interpreter, on its first use; a failed start fails that use and
// the next one tries again; and the restart, which does nothing while the engine is unused.
#include "LANtestSupport.h"

#include "../../src/COL/COLerror.h"
#include "../../src/LAN/LANfunction.h"

#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>

namespace
{

const char BrokenModule[] = "raise ImportError('lan broken string module')\n";

// A folder of its own, removed with everything in it at the end of the test.
struct LANscratchFolder
{
   std::string Path;
   LANscratchFolder()
   {
      char Name[] = "/tmp/lanstartXXXXXX";
      if (::mkdtemp(Name))
         Path = Name;
      EXPECT_FALSE(Path.empty());
   }
   ~LANscratchFolder() { std::system(("rm -rf '" + Path + "'").c_str()); }
   void write(const char* File, const char* Text) const
   {
      std::ofstream(Path + "/" + File) << Text;
   }
   void remove(const char* File) const { ::unlink((Path + "/" + File).c_str()); }
   // A module search path that reaches this folder first.
   COLstring libraryPath() const { return COLstring(Path.c_str()) + ":" + LANpythonLibraryPath(); }
};

// An engine writing into Output, started with start().
struct LANstartedEngine
{
   COLstring Output;
   COLostream Stream{Output};
   LANengine Engine{&Stream};
   COLstring Error;
   bool Started;

   explicit LANstartedEngine(const COLstring& Path) : Started(Engine.start(Path, Error)) {}
};

TEST(LANengineStart, EveryEngineStartsOnFirstUse)
{
   LANscratchFolder Folder;
   LANstartedEngine First(Folder.libraryPath());
   ASSERT_TRUE(First.Started) << First.Error.c_str();
   EXPECT_FALSE(First.Engine.hasSubInterpreter());
   EXPECT_TRUE(First.Engine.isFresh());
   EXPECT_STREQ(Folder.libraryPath().c_str(), First.Engine.libraryPath().c_str());

   // The first use starts it as a start at once would have: path, output, "string" imported.
   First.Engine.execute("import sys\n"
                        "print(sys.path[0])\n"
                        "value = string.digits\n");
   EXPECT_TRUE(First.Engine.hasSubInterpreter());
   EXPECT_FALSE(First.Engine.isFresh());
   EXPECT_STREQ((Folder.Path + "\n").c_str(), First.Output.c_str());
   EXPECT_STREQ("0123456789", LANtestGlobal(First.Engine).c_str());
}

// The working directory is searched after the standard library, so a stray module there does
// not stand in for a standard one; the engine's own folders come first.
TEST(LANengineStart, TheWorkingDirectoryComesAfterTheStandardLibrary)
{
   LANscratchFolder Folder;
   char Before[4096];
   ASSERT_NE(nullptr, ::getcwd(Before, sizeof Before));
   ASSERT_EQ(0, ::chdir(Folder.Path.c_str()));
   Folder.write("re.py", "raise ImportError('lan stray re module')\n");
   LANstartedEngine Engine(LANpythonLibraryPath());
   const COLstring Text = "import os, re, sys\n"
                          "value = str(sys.path.index('" +
                          COLstring(Folder.Path.c_str()) +
                          "/') > sys.path.index(os.path.dirname(os.__file__)))\n";
   Engine.Engine.execute(Text.c_str());
   EXPECT_STREQ("True", LANtestGlobal(Engine.Engine).c_str());
   EXPECT_EQ(0, ::chdir(Before));
}

TEST(LANengineStart, OutputStreamOfAnEngineNotYetStartedReachesItsScripts)
{
   LANscratchFolder Folder;
   LANstartedEngine First(Folder.libraryPath());
   LANstartedEngine Second(Folder.libraryPath());
   ASSERT_FALSE(Second.Engine.hasSubInterpreter());
   COLstring Other;
   COLostream OtherStream(Other);
   Second.Engine.setOutputStream(&OtherStream);
   EXPECT_FALSE(Second.Engine.hasSubInterpreter());
   Second.Engine.execute("print('to the other stream')\n");
   EXPECT_STREQ("to the other stream\n", Other.c_str());
   EXPECT_STREQ("", Second.Output.c_str());
}

TEST(LANengineStart, AFailedStartFailsEachUseUntilAStartSucceeds)
{
   LANscratchFolder Folder;
   Folder.write("string.py", BrokenModule);
   LANstartedEngine Engine(Folder.libraryPath());
   EXPECT_TRUE(Engine.Started) << Engine.Error.c_str();
   for (int Attempt = 0; Attempt < 2; ++Attempt)
   {
      try
      {
         Engine.Engine.execute("value = 'started'\n");
         ADD_FAILURE() << "the start did not fail";
      }
      catch (const COLerror& Error)
      {
         const COLstring Text = Error.description();
         EXPECT_NE(-1, Text.find("lan broken string module")) << Text.c_str();
         // The module's file is named.
         EXPECT_NE(-1, Text.find((Folder.Path + "/string.py").c_str())) << Text.c_str();
      }
   }
   Folder.remove("string.py");
   Engine.Engine.execute("value = string.digits\n");
   EXPECT_STREQ("0123456789", LANtestGlobal(Engine.Engine).c_str());
}

TEST(LANengineStart, AModuleThatBreaksTheStartIsNamedWithItsFile)
{
   LANscratchFolder Folder;
   // Imported as it is, then found wanting by "string".
   Folder.write("re.py", "VERBOSE = 0\n");
   LANstartedEngine Engine(Folder.libraryPath());
   try
   {
      Engine.Engine.execute("value = 'started'\n");
      ADD_FAILURE() << "the start did not fail";
   }
   catch (const COLerror& Error)
   {
      const COLstring Text = Error.description();
      EXPECT_NE(-1, Text.find(("re (" + Folder.Path + "/re.py)").c_str())) << Text.c_str();
   }
}

// What a restart takes back or keeps: a script's globals and an extended path make the engine
// used and go with the restart; the host's key/value pairs and query callback leave a fresh
// engine fresh (a restart gives it the same state) and stay through every restart.
struct LANuseCase
{
   const char* Name;
   std::function<void(LANengine&)> Use;
   bool KeptByRestart;
   // The text of "value" after a restart shows whether the use is gone or kept.
   const char* Probe;
   const char* ProbeAfterRestart;
};

void setAnsweringCallback(LANengine& Engine)
{
   Engine.setQueryCallback([](const char*, const char*, void*) -> const char* { return "yes"; },
                           nullptr);
}

const LANuseCase UseCases[] = {
    {"script", [](LANengine& E) { E.execute("marker = 'set'\n"); }, false,
     "value = globals().get('marker', 'gone')\n", "gone"},
    {"path", [](LANengine& E) { E.setLibraryPath("/nonexistent/extra:" + E.libraryPath()); },
     false, "import sys\nvalue = str('/nonexistent/extra' in sys.path)\n", "False"},
    {"key", [](LANengine& E) { E.setKeyValuePair("marker", "set"); }, true,
     "value = globals().get('marker', 'gone')\n", "set"},
    {"callback", &setAnsweringCallback, true,
     "import _qorv_tarsio\n"
     "try:\n"
     "  value = _qorv_tarsio.query('q', None)\n"
     "except NotImplementedError:\n"
     "  value = 'gone'\n",
     "yes"},
};

class LANengineRestart : public ::testing::TestWithParam<LANuseCase>
{
};

TEST_P(LANengineRestart, UseGoesOrStaysWithTheRestarts)
{
   LANscratchFolder Folder;
   LANstartedEngine E(Folder.libraryPath());
   ASSERT_TRUE(E.Started) << E.Error.c_str();
   GetParam().Use(E.Engine);
   EXPECT_EQ(GetParam().KeptByRestart, E.Engine.isFresh());
   COLstring Error;
   for (int Restart = 0; Restart < 2; ++Restart)
   {
      E.Engine.execute("used_by_a_script = 1\n");
      ASSERT_TRUE(E.Engine.restart(Folder.libraryPath(), Error)) << Error.c_str();
      EXPECT_TRUE(E.Engine.isFresh());
      E.Engine.execute(GetParam().Probe);
      EXPECT_STREQ(GetParam().ProbeAfterRestart, LANtestGlobal(E.Engine).c_str()) << Restart;
   }
}

INSTANTIATE_TEST_SUITE_P(Uses, LANengineRestart, ::testing::ValuesIn(UseCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(LANengineRestart, FreshEngineKeepsItsSubInterpreter)
{
   LANscratchFolder Folder;
   LANstartedEngine E(Folder.libraryPath());
   ASSERT_TRUE(E.Started) << E.Error.c_str();
   // Sub-interpreters are told apart by their ids, which are never handed on; a new one may
   // well get the address of the one ended before it.
   auto subInterpreterId = [&]
   { return PyInterpreterState_GetID(PyThreadState_GetInterpreter(E.Engine.threadState())); };
   // Not started yet: a restart makes nothing.
   COLstring Error;
   ASSERT_TRUE(E.Engine.restart(Folder.libraryPath(), Error));
   EXPECT_FALSE(E.Engine.hasSubInterpreter());
   // Setting the output stream leaves it fresh: the stream outlives a restart anyway.
   COLstring Other;
   COLostream OtherStream(Other);
   E.Engine.setOutputStream(&OtherStream);
   EXPECT_TRUE(E.Engine.isFresh());

   E.Engine.execute("x = 1\n");
   const int64_t Used = subInterpreterId();
   ASSERT_TRUE(E.Engine.restart(Folder.libraryPath(), Error));
   const int64_t Fresh = subInterpreterId();
   EXPECT_NE(Used, Fresh);
   // Fresh after that restart: the next one keeps its sub-interpreter.
   ASSERT_TRUE(E.Engine.restart(Folder.libraryPath(), Error));
   EXPECT_EQ(Fresh, subInterpreterId());
   E.Engine.execute("print('after')\n");
   EXPECT_STREQ("after\n", Other.c_str());
}

TEST(LANengineRestart, FailedRestartIsReportedByTheRestart)
{
   LANscratchFolder Folder;
   LANstartedEngine E(Folder.libraryPath());
   ASSERT_TRUE(E.Started) << E.Error.c_str();
   E.Engine.execute("x = 1\n");
   Folder.write("string.py", BrokenModule);
   COLstring Error;
   EXPECT_FALSE(E.Engine.restart(Folder.libraryPath(), Error));
   EXPECT_NE(-1, Error.find("lan broken string module")) << Error.c_str();
   // The engine is not fresh after a failed start: the next restart tries again.
   EXPECT_FALSE(E.Engine.isFresh());
   Folder.remove("string.py");
   EXPECT_TRUE(E.Engine.restart(Folder.libraryPath(), Error)) << Error.c_str();
}

TEST(LANengineStart, ReleasingAFunctionWithoutCodeNeedsNoSubInterpreter)
{
   LANscratchFolder Folder;
   LANstartedEngine First(Folder.libraryPath());
   LANstartedEngine Second(Folder.libraryPath());
   {
      LANfunction Blank(&Second.Engine);
      Blank.setCode("  \r\n");
      Blank.setEngine(&First.Engine);
      Blank.setEngine(&Second.Engine);
   }
   EXPECT_FALSE(Second.Engine.hasSubInterpreter());
   EXPECT_TRUE(Second.Engine.isFresh());
}

} // namespace
