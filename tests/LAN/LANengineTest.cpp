#include "LANtestSupport.h"

#include "../../src/COL/COLerror.h"
#include "../../src/COL/COLsinkFileHandle.h"
#include "../../src/COL/COLsinkString.h"
#include "../../src/LAN/LANfunction.h"
#include "../../src/LAN/LANinterpreter.h"
#include "../../src/LAN/LANpythonLibraryPath.h"

#include <Python.h>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{

COLerror ErrorOf(const std::function<void()>& Work)
{
   try
   {
      Work();
   }
   catch (const COLerror& Error)
   {
      return Error;
   }
   ADD_FAILURE() << "no COLerror thrown";
   return COLerror("", 0);
}

// Every byte from 0x01 to 0xFF (a C string cannot hold 0x00).
COLstring AllBytes()
{
   COLstring Text;
   for (int Byte = 1; Byte < 256; ++Byte)
      Text += static_cast<char>(Byte);
   return Text;
}

TEST(LANengine, EnginesKeepSeparateGlobals)
{
   LANtestEngine A, B;
   A.Engine.execute("value = 'from a'\n");
   B.Engine.execute("value = 'from b'\nshared = 2\n");
   EXPECT_STREQ("from a", LANtestGlobal(A.Engine).c_str());
   EXPECT_STREQ("from b", LANtestGlobal(B.Engine).c_str());
   EXPECT_STREQ("<missing>", LANtestGlobal(A.Engine, "shared").c_str());
}

TEST(LANengine, CompiledScriptSetsValue)
{
   LANtestEngine E;
   LANfunction Script(&E.Engine);
   Script.setCode("parts = ['a', 'b']\r\nvalue = '-'.join(parts)");
   ASSERT_TRUE(Script.isValidAndCompiled()) << Script.errorText().c_str();
   E.Engine.evaluate(Script.compiledCode());
   EXPECT_STREQ("a-b", LANtestGlobal(E.Engine).c_str());
}

TEST(LANengine, PrintReachesTheEngineStream)
{
   LANtestEngine E;
   E.Engine.execute("print('hello', 42)\nimport sys\nsys.stderr.write('to stderr\\n')\n");
   EXPECT_STREQ("hello 42\nto stderr\n", E.Output.c_str());
}

struct WriteCase
{
   const char* Script;
   const char* Output;
};

class LANioWriteTest : public ::testing::TestWithParam<WriteCase>
{
};

TEST_P(LANioWriteTest, LineEndsBecomeTheStreamsOwn)
{
   LANtestEngine E;
   E.Engine.execute(GetParam().Script);
   EXPECT_STREQ(GetParam().Output, E.Output.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Writes, LANioWriteTest,
    ::testing::Values(
        WriteCase{"import _qorv_io\n_qorv_io.write('one\\r\\ntwo')\n", "one\ntwo"},
        WriteCase{"import _qorv_io\n_qorv_io.write('x')\n_qorv_io.write('x')\n", "xx"},
        WriteCase{"import _qorv_io\n_qorv_io.write('a\\rb\\n\\nc\\n')\n", "a\nb\n\nc\n"},
        WriteCase{"import _qorv_io\n_qorv_io.write(b'raw\\n')\n", "raw\n"}));

TEST(LANengine, WriteOfANonTextRaisesTypeErrorInTheScript)
{
   LANtestEngine E;
   E.Engine.execute("import _qorv_io\n"
                    "try:\n"
                    "  _qorv_io.write(5)\n"
                    "except TypeError as e:\n"
                    "  value = str(e)\n");
   EXPECT_STREQ("expected string or Unicode object, int found", LANtestGlobal(E.Engine).c_str());
}

TEST(LANengine, OutputWithoutStreamIsDropped)
{
   LANengine Engine;
   COLstring Error;
   ASSERT_TRUE(Engine.initialize(Error)) << Error.c_str();
   Engine.execute("print('nobody listens')\nvalue = 'ran'\n");
   EXPECT_STREQ("ran", LANtestGlobal(Engine).c_str());

   COLstring Later;
   COLostream Stream(Later);
   Engine.setOutputStream(&Stream);
   Engine.execute("print('now')\n");
   EXPECT_STREQ("now\n", Later.c_str());
}

TEST(LANengine, SyntaxErrorBecomesOneLineError)
{
   LANtestEngine E;
   const COLerror Error = ErrorOf([&] { E.Engine.compile("x = 1\r\nif x\r\n  pass\r\n"); });
   EXPECT_EQ(0x80000100u, Error.code());
   EXPECT_STREQ("<class 'SyntaxError'> expected ':' (<script>, line 2)",
                Error.description().c_str());
}

TEST(LANengine, RaisedExceptionCarriesTheTraceback)
{
   LANtestEngine E;
   LANfunction Script(&E.Engine);
   Script.setCode("def fail():\n    raise ValueError('bad value')\nfail()\n");
   ASSERT_TRUE(Script.isCompiled());
   const COLerror Error = ErrorOf([&] { E.Engine.evaluate(Script.compiledCode()); });
   EXPECT_EQ(0x80000100u, Error.code());
   EXPECT_STREQ("Traceback (most recent call last):\r\n"
                "  File \"<script>\", line 3, in <module>\r\n"
                "  File \"<script>\", line 2, in fail\r\n"
                "ValueError: bad value\r\n",
                Error.description().c_str());

   // The error is cleared: the engine goes on working.
   E.Engine.execute("value = 'still fine'\n");
   EXPECT_STREQ("still fine", LANtestGlobal(E.Engine).c_str());
}

// An exception text of several lines (a database error: the statement, then the server's
// message) keeps its lines in the traceback text.
TEST(LANengine, ExceptionTextKeepsItsLines)
{
   LANtestEngine E;
   LANfunction Script(&E.Engine);
   Script.setCode("raise RuntimeError('failed:\\nSELEC 1\\nthe server says\\n')\n");
   ASSERT_TRUE(Script.isCompiled());
   const COLerror Error = ErrorOf([&] { E.Engine.evaluate(Script.compiledCode()); });
   EXPECT_STREQ("Traceback (most recent call last):\r\n"
                "  File \"<script>\", line 1, in <module>\r\n"
                "RuntimeError: failed:\r\nSELEC 1\r\nthe server says\r\n",
                Error.description().c_str());
}

TEST(LANengine, EveryByteSurvivesTheRoundTrip)
{
   LANtestEngine E;
   const COLstring Bytes = AllBytes();
   E.Engine.setKeyValuePair("text", Bytes.c_str());
   E.Engine.execute("value = ''.join(reversed(text))[::-1]\n"
                    "length = str(len(text))\n"
                    "print(text[127:])\n");
   EXPECT_EQ(Bytes, LANtestGlobal(E.Engine));
   EXPECT_STREQ("255", LANtestGlobal(E.Engine, "length").c_str());
   EXPECT_EQ(COLstring(Bytes.c_str() + 127) + "\n", E.Output);

   // Bytes in the script text itself reach the script as the same characters.
   E.Engine.execute("value = '\xe9\x80\xff'\nlength = str(len(value))\n");
   EXPECT_STREQ("\xe9\x80\xff", LANtestGlobal(E.Engine).c_str());
   EXPECT_STREQ("3", LANtestGlobal(E.Engine, "length").c_str());
}

// In 8-bit text a declaration of another coding than UTF-8 leaves each byte the character of
// its value.
TEST(LANengine, CodingDeclarationOtherThanUtf8DoesNotChangeTheBytes)
{
   LANtestEngine E;
   for (const char* Declaration : {"# -*- coding: latin-1 -*-\n", "# coding: cp1252\n"})
   {
      E.Engine.execute(
          (COLstring(Declaration) + "value = '\xc3\xa9\x80'\nlength = str(len(value))\n").c_str());
      EXPECT_STREQ("\xc3\xa9\x80", LANtestGlobal(E.Engine).c_str());
      EXPECT_STREQ("3", LANtestGlobal(E.Engine, "length").c_str());
   }
}

// In 8-bit text a script that declares UTF-8 the way Python source does is UTF-8: its bytes
// are the characters they encode, as a definition file's characters are.
TEST(LANengine, Utf8DeclarationMakesTheBytesUtf8In8BitText)
{
   LANtestEngine E;
   E.Engine.execute("# -*- coding: utf-8 -*-\nvalue = '\xc3\xa9'\nlength = str(len(value))\n");
   EXPECT_STREQ("\xe9", LANtestGlobal(E.Engine).c_str());
   EXPECT_STREQ("1", LANtestGlobal(E.Engine, "length").c_str());
}

// A printed line is for people: a character the text mode cannot hold arrives as Python's
// escape, and the script goes on.
TEST(LANengine, PrintEscapesWhatTheTextModeCannotHold)
{
   LANtestEngine E;
   E.Engine.execute("print('a \\xe9 \\u20ac \\u4e2d \\udcfc z')\nvalue = 'went on'\n");
   EXPECT_STREQ("a \xe9 \\u20ac \\u4e2d \\udcfc z\n", E.Output.c_str());
   EXPECT_STREQ("went on", LANtestGlobal(E.Engine).c_str());
}

TEST(LANengine, KeyValuePairLastsUntilReset)
{
   LANtestEngine E;
   E.Engine.setKeyValuePair("name", "first");
   E.Engine.setKeyValuePair("name", "second");
   E.Engine.execute("value = name\n");
   EXPECT_STREQ("second", LANtestGlobal(E.Engine).c_str());

   E.Engine.reset();
   E.Engine.setLibraryPath(LANtestLibraryPath());
   COLstring Error;
   ASSERT_TRUE(E.Engine.initialize(Error)) << Error.c_str();
   E.Engine.execute("value = 'name' in globals() and 'defined' or 'undefined'\n");
   EXPECT_STREQ("undefined", LANtestGlobal(E.Engine).c_str());
}

TEST(LANengine, ExecuteOnceRunsEachTextOnce)
{
   LANtestEngine E;
   E.Engine.execute("runs = []\n");
   E.Engine.executeOnce("runs.append(1)\n");
   E.Engine.executeOnce("runs.append(1)\n");
   E.Engine.executeOnce("runs.append(1)\n ");
   E.Engine.execute("value = str(len(runs))\n");
   EXPECT_STREQ("2", LANtestGlobal(E.Engine).c_str());

   // A text whose first run failed is not run again.
   EXPECT_THROW(E.Engine.executeOnce("runs.append(2)\nraise KeyError\n"), COLerror);
   E.Engine.executeOnce("runs.append(2)\nraise KeyError\n");
   E.Engine.execute("value = str(len(runs))\n");
   EXPECT_STREQ("3", LANtestGlobal(E.Engine).c_str());

   // A fresh sub-interpreter has run nothing yet.
   E.Engine.reset();
   E.Engine.setLibraryPath(LANtestLibraryPath());
   COLstring Error;
   ASSERT_TRUE(E.Engine.initialize(Error)) << Error.c_str();
   E.Engine.execute("runs = []\n");
   E.Engine.executeOnce("runs.append(1)\n");
   E.Engine.execute("value = str(len(runs))\n");
   EXPECT_STREQ("1", LANtestGlobal(E.Engine).c_str());
}

TEST(LANengine, LibraryPathComesFirstAndKeepsTheStandardLibrary)
{
   char Template[] = "/tmp/lanpathXXXXXX";
   ASSERT_TRUE(mkdtemp(Template));
   const std::string Module = std::string(Template) + "/lantestmodule.py";
   FILE* pFile = std::fopen(Module.c_str(), "w");
   ASSERT_TRUE(pFile);
   std::fputs("GREETING = 'found'\n", pFile);
   std::fclose(pFile);

   LANtestEngine E;
   const COLstring Path = COLstring(Template) + ":/nonexistent";
   E.Engine.setLibraryPath(Path);
   EXPECT_EQ(Path, E.Engine.libraryPath());
   E.Engine.execute("import sys, lantestmodule, json\n"
                    "value = lantestmodule.GREETING\n"
                    "first = ':'.join(sys.path[:2])\n");
   EXPECT_STREQ("found", LANtestGlobal(E.Engine).c_str());
   EXPECT_EQ(Path, LANtestGlobal(E.Engine, "first"));

   std::filesystem::remove_all(Template);
}

TEST(LANengine, ModuleSearchPathDefaultsToWorkingDirectory)
{
   char Buffer[4096];
   ASSERT_TRUE(getcwd(Buffer, sizeof(Buffer)));
   const COLstring Directory = COLstring(Buffer) + "/";

   unsetenv("VXM_PYTHON_LIB_PATH");
   EXPECT_EQ(Directory + "python_lib/:" + Directory, LANpythonLibraryPath());

   setenv("VXM_PYTHON_LIB_PATH", "/opt/py", 1);
   EXPECT_EQ(Directory + "python_lib/:" + Directory + ":/opt/py", LANpythonLibraryPath());
   unsetenv("VXM_PYTHON_LIB_PATH");
}

// The host side of the query module.
struct QueryHost
{
   COLstring Query;
   COLstring Text;
   bool TextGiven = false;
   const char* Answer = nullptr;
   LANengine* pOther = nullptr;
   bool OtherRan = false;
};

const char* AnswerQuery(const char* Query, const char* Text, void* Context)
{
   QueryHost& Host = *static_cast<QueryHost*>(Context);
   Host.Query = Query;
   Host.TextGiven = Text != nullptr;
   Host.Text = Text ? Text : "";
   // The global lock is free during the call: another thread runs a script meanwhile.
   if (Host.pOther)
      LANrunWithTimeout(
          [&]
          {
             Host.pOther->execute("value = 'ran during the query'\n");
             Host.OtherRan = true;
          });
   return Host.Answer;
}

TEST(LANengine, QueryCallsBackIntoTheHost)
{
   LANtestEngine E, Other;
   QueryHost Host;
   Host.Answer = "answer \xe9\xff";
   Host.pOther = &Other.Engine;
   E.Engine.setQueryCallback(&AnswerQuery, &Host);
   E.Engine.execute("import _qorv_tarsio\n"
                    "value = _qorv_tarsio.query('question \\xe9', 'detail')\n");
   EXPECT_STREQ("answer \xe9\xff", LANtestGlobal(E.Engine).c_str());
   EXPECT_STREQ("question \xe9", Host.Query.c_str());
   EXPECT_TRUE(Host.TextGiven);
   EXPECT_STREQ("detail", Host.Text.c_str());
   EXPECT_TRUE(Host.OtherRan);
   EXPECT_STREQ("ran during the query", LANtestGlobal(Other.Engine).c_str());

   Host.pOther = nullptr;
   Host.Answer = nullptr;
   E.Engine.execute("value = repr(_qorv_tarsio.query('q', None))\n");
   EXPECT_STREQ("None", LANtestGlobal(E.Engine).c_str());
   EXPECT_FALSE(Host.TextGiven);
}

// The interpreter's lock is taken back through here. A host text scribbled over at that moment
// shows whether the library copied the query callback's answer before it went on.
thread_local char* pScribbleAtRestore = nullptr;

extern "C" void PyEval_RestoreThread(PyThreadState* pState)
{
   if (char* pText = pScribbleAtRestore)
   {
      pScribbleAtRestore = nullptr;
      std::memset(pText, 'x', std::strlen(pText));
   }
   static const auto Real =
       reinterpret_cast<void (*)(PyThreadState*)>(dlsym(RTLD_NEXT, "PyEval_RestoreThread"));
   Real(pState);
}

const char* AnswerFromATextThatChanges(const char*, const char*, void* Context)
{
   char* pText = static_cast<char*>(Context);
   std::strcpy(pText, "the answer");
   pScribbleAtRestore = pText;
   return pText;
}

// The answer is copied when the callback returns: a host text that changes as soon as the library
// goes on (here when it takes the interpreter back) reaches the script as the callback returned it.
TEST(LANengine, QueryAnswerIsCopiedWhenTheCallbackReturns)
{
   LANtestEngine E;
   char Text[32] = {};
   E.Engine.setQueryCallback(&AnswerFromATextThatChanges, Text);
   E.Engine.execute("import _qorv_tarsio\nvalue = _qorv_tarsio.query('q', None)\n");
   EXPECT_STREQ("the answer", LANtestGlobal(E.Engine).c_str());
   EXPECT_EQ(pScribbleAtRestore, nullptr);
}

TEST(LANengine, QueryWithoutCallbackRaisesNotImplementedError)
{
   LANtestEngine E, Registered;
   QueryHost Host;
   Registered.Engine.setQueryCallback(&AnswerQuery, &Host);
   // The registration belongs to the other engine's sub-interpreter.
   const COLerror Error =
       ErrorOf([&] { E.Engine.execute("import _qorv_tarsio\n_qorv_tarsio.query('q', None)\n"); });
   EXPECT_NE(-1, Error.description().find("NotImplementedError: query() has no one to ask: the "
                                          "host set no query callback "
                                          "(_VXMengineSetPythonCallbackForTarsio)"))
       << Error.description().c_str();
}

TEST(LANengineLock, NestedLocksOfTwoEnginesRestoreTheOuterState)
{
   LANtestEngine A, B;
   {
      LANengineLock OuterA(A.Engine);
      PyThreadState* pStateA = PyThreadState_Get();
      EXPECT_EQ(PyThreadState_GetInterpreter(A.Engine.threadState()),
                PyThreadState_GetInterpreter(pStateA));
      {
         LANengineLock InnerB(B.Engine);
         EXPECT_EQ(PyThreadState_GetInterpreter(B.Engine.threadState()),
                   PyThreadState_GetInterpreter(PyThreadState_Get()));
         B.Engine.execute("value = 'b inside a'\n");
         {
            LANengineLock InnerA(A.Engine);
            A.Engine.execute("value = 'a inside b'\n");
         }
         EXPECT_EQ(PyThreadState_GetInterpreter(B.Engine.threadState()),
                   PyThreadState_GetInterpreter(PyThreadState_Get()));
      }
      EXPECT_EQ(pStateA, PyThreadState_Get());
      PyRun_SimpleString("value = 'run on the current state'\n");
   }
   EXPECT_STREQ("run on the current state", LANtestGlobal(A.Engine).c_str());
   EXPECT_STREQ("b inside a", LANtestGlobal(B.Engine).c_str());

   // Nothing is held any more: another thread gets the lock at once.
   LANrunWithTimeout([&] { A.Engine.execute("value = 'other thread'\n"); });
   EXPECT_STREQ("other thread", LANtestGlobal(A.Engine).c_str());
}

TEST(LANengineLock, NestedLockOnTheSameEngineKeepsItsState)
{
   LANtestEngine E;
   LANengineLock Outer(E.Engine);
   PyThreadState* pState = PyThreadState_Get();
   {
      LANengineLock Inner(E.Engine);
      EXPECT_EQ(pState, PyThreadState_Get());
   }
   EXPECT_EQ(pState, PyThreadState_Get());
}

TEST(LANinterpreterLock, SecondThreadWaitsForTheLastRelease)
{
   LANinterpreterStart();
   std::atomic<bool> Entered{false};
   LANinterpreterLockAcquire();
   LANinterpreterLockAcquire();
   std::thread Waiter(
       [&]
       {
          LANinterpreterLockScope Lock;
          Entered = true;
       });
   LANinterpreterLockRelease();
   std::this_thread::sleep_for(std::chrono::milliseconds(100));
   EXPECT_FALSE(Entered.load());
   LANinterpreterLockRelease();
   LANrunWithTimeout([&] { Waiter.join(); });
   EXPECT_TRUE(Entered.load());
}

// The interpreter ties a thread to the first thread state made on it, and the lock asks it
// whether a thread entering already holds the global lock. A host thread is tied to its own
// main-interpreter state, also when it has the id of an ended thread that used the lock: tied
// to an engine's state instead, which another thread makes current while it ends a
// sub-interpreter left to its threads, the thread would take itself for the lock's holder and
// run scripts without the lock.
TEST(LANinterpreterLock, EveryThreadIsTiedToItsOwnMainInterpreterState)
{
   LANinterpreterStart();
   // The C library hands an ended thread's id on to the next thread it starts.
   for (int Round = 0; Round < 3; ++Round)
   {
      PyInterpreterState* pTiedTo = nullptr;
      PyInterpreterState* pMain = nullptr;
      std::thread(
          [&]
          {
             LANengine Engine;
             LANengineLock Lock(Engine);
             PyThreadState* pTied = PyGILState_GetThisThreadState();
             pTiedTo = pTied ? PyThreadState_GetInterpreter(pTied) : nullptr;
             pMain = PyInterpreterState_Main();
          })
          .join();
      EXPECT_EQ(pMain, pTiedTo) << "round " << Round;
   }
}

TEST(LANengine, ThreadsTakeTurnsOnOneEngine)
{
   LANtestEngine E;
   E.Engine.execute("count = 0\n");
   for (int Turn = 0; Turn < 20; ++Turn)
      LANrunWithTimeout([&] { E.Engine.execute("count += 1\nvalue = str(count)\n"); });
   E.Engine.execute("count += 1\nvalue = str(count)\n");
   EXPECT_STREQ("21", LANtestGlobal(E.Engine).c_str());
}

TEST(LANengine, ThreadsRunTheirOwnEnginesAtOnce)
{
   LANtestEngine A, B;
   auto Loop = [](LANengine& Engine)
   {
      for (int i = 0; i < 50; ++i)
         Engine.execute("total = sum(range(2000))\nvalue = str(total)\n");
   };
   LANrunWithTimeout(
       [&]
       {
          std::thread First([&] { Loop(A.Engine); });
          std::thread Second([&] { Loop(B.Engine); });
          First.join();
          Second.join();
       });
   EXPECT_STREQ("1999000", LANtestGlobal(A.Engine).c_str());
   EXPECT_STREQ("1999000", LANtestGlobal(B.Engine).c_str());
}

TEST(LANengine, EngineEndsAfterScriptsUsedThreading)
{
   // Created on one thread, used on a second, ended on a third.
   LANtestEngine* pEngine = nullptr;
   LANrunWithTimeout([&] { pEngine = new LANtestEngine; });
   LANrunWithTimeout(
       [&]
       {
          pEngine->Engine.execute("import threading\n"
                                  "done = []\n"
                                  "worker = threading.Thread(target=lambda: done.append(1))\n"
                                  "worker.start()\n"
                                  "worker.join()\n"
                                  "value = str(len(done))\n");
       });
   EXPECT_STREQ("1", LANtestGlobal(pEngine->Engine).c_str());
   LANrunWithTimeout([&] { delete pEngine; });
}

TEST(LANengine, ResetGivesAFreshSubInterpreter)
{
   LANtestEngine E;
   E.Engine.execute("value = 'old'\n");
   E.Engine.reset();
   E.Engine.setLibraryPath(LANtestLibraryPath());
   COLstring Error;
   ASSERT_TRUE(E.Engine.initialize(Error)) << Error.c_str();
   EXPECT_STREQ("<missing>", LANtestGlobal(E.Engine).c_str());
   E.Engine.execute("print('after reset')\n");
   EXPECT_STREQ("after reset\n", E.Output.c_str());
}

TEST(LANengine, BridgeModulesAreMissingUntilTheBridgeProvidesThem)
{
   LANtestEngine E;
   E.Engine.execute("try:\n"
                    "  import varanex\n"
                    "  value = 'imported'\n"
                    "except ImportError as e:\n"
                    "  value = str(e)\n");
   EXPECT_STREQ("No module named 'varanex'", LANtestGlobal(E.Engine).c_str());
}

// What callModuleFunction writes while it runs: to the engine's output stream, and nothing to
// the process's error stream.
COLstring CallModuleFunctionReport(LANtestEngine& E, const char* Module, const char* Function)
{
   COLstring ErrorStream;
   COLcerr.setSink(new COLsinkString(ErrorStream), true);
   E.Output.clear();
   {
      LANengineLock Lock(E.Engine);
      E.Engine.callModuleFunction(Module, Function);
   }
   COLcerr.flush();
   COLcerr.setSink(new COLsinkStandardErr, true);
   E.Stream.flush();
   EXPECT_STREQ("", ErrorStream.c_str());
   return E.Output;
}

TEST(LANengine, CallModuleFunctionReportsOnTheOutputStream)
{
   LANtestEngine E;
   E.Engine.execute("import sys, types\n"
                    "probe = types.ModuleType('lanprobe')\n"
                    "probe.calls = 0\n"
                    "def hit():\n"
                    "   probe.calls += 1\n"
                    "def fail():\n"
                    "   raise ValueError('not reported')\n"
                    "probe.hit = hit\n"
                    "probe.fail = fail\n"
                    "probe.number = 5\n"
                    "sys.modules['lanprobe'] = probe\n");
   EXPECT_STREQ("", CallModuleFunctionReport(E, "lanprobe", "hit").c_str());
   EXPECT_STREQ("pModule is null\n", CallModuleFunctionReport(E, "no_such_module", "hit").c_str());
   EXPECT_STREQ("pFunc invalid\npFunc doesn't exist\n",
                CallModuleFunctionReport(E, "lanprobe", "missing").c_str());
   EXPECT_STREQ("pFunc invalid\npFunc is not callable\n",
                CallModuleFunctionReport(E, "lanprobe", "number").c_str());
   // The function's own exception is neither reported nor left pending.
   EXPECT_STREQ("", CallModuleFunctionReport(E, "lanprobe", "fail").c_str());
   E.Engine.execute("value = str(probe.calls)\n");
   EXPECT_STREQ("1", LANtestGlobal(E.Engine).c_str());
}

} // namespace
