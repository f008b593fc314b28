// Scripts that would end the host (interrupting the main thread, recursion through C past the
// stack) get Python errors instead; their error texts reach the host whole, whatever characters
// they hold.
#include "LANtestSupport.h"

#include "../../src/COL/COLerror.h"
#include "../../src/LAN/LANfunction.h"
#include "../../src/LAN/LANscriptExit.h"

#include <pthread.h>
#include <string>

namespace
{
// The description of the COLerror that running Code throws, "no error" when none is thrown.
std::string failureOf(LANengine& Engine, const char* Code)
{
   LANfunction Script(&Engine);
   Script.setCode(Code);
   EXPECT_TRUE(Script.isCompiled()) << Script.errorText().c_str();
   try
   {
      Engine.evaluate(Script.compiledCode());
   }
   catch (const LANscriptExit& Exit)
   {
      return std::string("exit: ") + Exit.message().c_str();
   }
   catch (const COLerror& Error)
   {
      return Error.description().c_str();
   }
   return "no error";
}

bool endsWith(const std::string& Text, const std::string& End)
{
   return Text.size() >= End.size() && Text.compare(Text.size() - End.size(), End.size(), End) == 0;
}

// Runs Work on a thread of StackSize bytes of stack.
void onThreadWithStack(size_t StackSize, void (*Work)(void*), void* pContext)
{
   struct Call
   {
      void (*Work)(void*);
      void* pContext;
   } Request{Work, pContext};
   pthread_attr_t Attributes;
   pthread_attr_init(&Attributes);
   pthread_attr_setstacksize(&Attributes, StackSize);
   pthread_t Thread;
   ASSERT_EQ(0, pthread_create(
                    &Thread, &Attributes,
                    [](void* p) -> void* {
                       Call& Request = *static_cast<Call*>(p);
                       Request.Work(Request.pContext);
                       return nullptr;
                    },
                    &Request));
   pthread_join(Thread, nullptr);
   pthread_attr_destroy(&Attributes);
}

const char DeepRecursion[] = "import sys\n"
                             "sys.setrecursionlimit(10**6)\n"
                             "class Self:\n"
                             "    def __repr__(self):\n"
                             "        return repr(self)\n"
                             "try:\n"
                             "    repr(Self())\n"
                             "    first = 'no error'\n"
                             "except RecursionError:\n"
                             "    first = 'RecursionError'\n"
                             "nested = []\n"
                             "for i in range(200000):\n"
                             "    nested = [nested]\n"
                             "try:\n"
                             "    repr(nested)\n"
                             "    value = 'no error'\n"
                             "except RecursionError:\n"
                             "    value = first + ' RecursionError'\n"
                             "del nested\n";
} // namespace

// However high a script sets the recursion limit, recursion through C ends in RecursionError
// within the stack of the thread that runs it, on a thread of a small stack as well.
TEST(LANscriptSafety, RecursionThroughCStopsWithinTheStack)
{
   LANtestEngine E;
   E.Engine.execute(DeepRecursion);
   EXPECT_STREQ("RecursionError RecursionError", LANtestGlobal(E.Engine).c_str());
   // The limit set on the larger stack is lowered for the smaller one.
   onThreadWithStack(
       1 << 20,
       [](void* p) {
          LANengine& Engine = *static_cast<LANengine*>(p);
          Engine.execute("value = 'unset'\n"
                         "nested = []\n"
                         "for i in range(200000):\n"
                         "    nested = [nested]\n"
                         "try:\n"
                         "    repr(nested)\n"
                         "except RecursionError:\n"
                         "    value = 'RecursionError'\n"
                         "del nested\n");
       },
       &E.Engine);
   EXPECT_STREQ("RecursionError", LANtestGlobal(E.Engine).c_str());
   // Python's own limit stays allowed.
   E.Engine.execute("import sys\nsys.setrecursionlimit(1000)\nvalue = str(sys.getrecursionlimit())\n");
   EXPECT_STREQ("1000", LANtestGlobal(E.Engine).c_str());
}

// Interrupting the main thread is refused, from the script and from a thread it starts.
TEST(LANscriptSafety, InterruptMainIsRefused)
{
   LANtestEngine E;
   const std::string Direct = failureOf(E.Engine, "import _thread\n_thread.interrupt_main()\n");
   EXPECT_TRUE(endsWith(Direct, "RuntimeError: interrupt_main cannot be used by a script: the "
                                "main thread belongs to the host\r\n"))
       << Direct;
   E.Engine.execute("import _thread, threading, time\n"
                    "result = []\n"
                    "def interrupt():\n"
                    "    try:\n"
                    "        _thread.interrupt_main()\n"
                    "    except RuntimeError as e:\n"
                    "        result.append('refused')\n"
                    "t = threading.Thread(target=interrupt)\n"
                    "t.start(); t.join()\n"
                    "value = result[0]\n");
   EXPECT_STREQ("refused", LANtestGlobal(E.Engine).c_str());
   // A fresh import of the module refuses as well.
   E.Engine.execute("import sys\n"
                    "del sys.modules['_thread']\n"
                    "import _thread\n"
                    "try:\n"
                    "    _thread.interrupt_main()\n"
                    "except RuntimeError:\n"
                    "    value = 'refused again'\n");
   EXPECT_STREQ("refused again", LANtestGlobal(E.Engine).c_str());
   E.Engine.execute("value = 'goes on'\n");
   EXPECT_STREQ("goes on", LANtestGlobal(E.Engine).c_str());
}

// Error and exit texts keep characters the 8-bit mode cannot hold, escaped.
TEST(LANscriptSafety, ErrorTextsArriveWhole)
{
   LANtestEngine E;
   const std::string Key = failureOf(E.Engine, "{}['costs \\u20ac 5']\n");
   EXPECT_TRUE(endsWith(Key, "KeyError: 'costs \\u20ac 5'\r\n")) << Key;
   EXPECT_EQ("exit: costs \\u20ac 5", failureOf(E.Engine, "raise SystemExit('costs \\u20ac 5')\n"));
   EXPECT_EQ("exit: costs \\xe9 \xe9", failureOf(E.Engine, "raise SystemExit(b'costs \\\\xe9 \\xe9'.decode('latin-1'))\n"));
   // In UTF-8 mode a lone surrogate is escaped, the rest comes as UTF-8; one that stands for a
   // byte that was not UTF-8 is that byte.
   LANoptimizeForUtf8(1);
   const std::string Surrogate = failureOf(E.Engine, "raise SystemExit('a\\ud800 \\u20ac')\n");
   const std::string Byte = failureOf(E.Engine, "raise SystemExit('a\\udc80 \\u20ac')\n");
   LANoptimizeForUtf8(0);
   EXPECT_EQ("exit: a\\ud800 \xe2\x82\xac", Surrogate);
   EXPECT_EQ("exit: a\x80 \xe2\x82\xac", Byte);
}

// The host's query callback reaches the engine's own query module, whatever a script puts in
// sys.modules.
TEST(LANscriptSafety, TheQueryModuleIsTheEnginesOwn)
{
   LANtestEngine E;
   E.Engine.execute("import _qorv_tarsio, sys\n"
                    "q = _qorv_tarsio.query\n"
                    "sys.modules['_qorv_tarsio'] = 42\n"
                    "try:\n"
                    "    q('q', None)\n"
                    "except NotImplementedError:\n"
                    "    value = 'no callback yet'\n");
   EXPECT_STREQ("no callback yet", LANtestGlobal(E.Engine).c_str());
   E.Engine.setQueryCallback([](const char*, const char*, void*) -> const char* { return "answer"; },
                             nullptr);
   E.Engine.execute("value = q('q', None)\n");
   EXPECT_STREQ("answer", LANtestGlobal(E.Engine).c_str());
}
