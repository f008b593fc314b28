// Engines on several threads at once, and many engines in a row. Run in the sanitizer build and
// again under ThreadSanitizer (scripts/test.sh), with the interpreter allocating through malloc.
#include "../../src/COL/COLerror.h"
#include "../../src/LAG/LAGenvironment.h"
#include "../../src/LAG/LAGexecuteScript.h"
#include "../../src/LAN/LANfunction.h"
#include "../../src/VXM/VXMengineInternal.h"
#include "../../src/VXP/VXPuntypedMessageTree.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Runs a field equation Rounds times; false at the first wrong result.
bool runEquations(int Thread, int Rounds)
{
   VXMengineInternal Engine;
   LAGenvironment Environment;
   Environment.setEngine(&Engine);
   LANfunction Function(Engine.pythonEngine());
   Function.setCode("count = globals().get('count', 0) + 1\n"
                    "field.subfield(1).value = str(count)\n"
                    "value = value + '-' + str(separator_char(environment, 1))\n");
   for (int Round = 0; Round < Rounds; ++Round)
   {
      VXMuntypedMessageTree Field;
      Field.setStringValue(COLstring(std::to_string(Thread).c_str()));
      Environment.setField(&Field);
      LAGexecuteFieldEquation(Function, &Field, Environment);
      if (std::string(Field.firstLeafValue()) != std::to_string(Thread) + "-|" ||
          std::string(Field.node(1, 0).getValue()) != std::to_string(Round + 1))
         return false;
   }
   return true;
}
} // namespace

TEST(LAGthreadTest, FourEnginesRunScriptsAtOnce)
{
   std::atomic<int> Good{0};
   std::vector<std::thread> Threads;
   for (int Thread = 0; Thread < 4; ++Thread)
      Threads.emplace_back([&Good, Thread] {
         try
         {
            if (runEquations(Thread, 30))
               ++Good;
         }
         catch (...)
         {
         }
      });
   for (std::thread& Thread : Threads)
      Thread.join();
   EXPECT_EQ(4, Good.load());
}

// Each engine's script does something else while the others run: it starts a thread that
// outlives the engine, sleeps, or raises; the plain equations keep their own values.
TEST(LAGthreadTest, ScriptsStartThreadsSleepOrRaiseWhileOthersRun)
{
   const char* const Scripts[] = {
       "import threading, time\n"
       "threading.Thread(target=lambda: time.sleep(0.05), daemon=True).start()\n"
       "threading.Thread(target=lambda: time.sleep(0.05)).start()\n",
       "import time\ntime.sleep(0.001)\n",
       "raise ValueError('raised on purpose')\n",
   };
   std::atomic<int> Good{0};
   std::vector<std::thread> Threads;
   for (int Kind = 0; Kind < 3; ++Kind)
      Threads.emplace_back([&Good, &Scripts, Kind] {
         int Expected = 0;
         for (int Round = 0; Round < 4; ++Round)
         {
            // A new engine each round: the last one ends while its script's threads run.
            VXMengineInternal Engine;
            LAGenvironment Environment;
            Environment.setEngine(&Engine);
            LANfunction Function(Engine.pythonEngine());
            Function.setCode(Scripts[Kind]);
            VXMuntypedMessageTree Field;
            Field.setStringValue("x");
            Environment.setField(&Field);
            try
            {
               LAGexecuteFieldEquation(Function, &Field, Environment);
               Expected += Kind != 2;
            }
            catch (const COLerror& Error)
            {
               Expected += Kind == 2 && std::string(Error.description().c_str())
                                                .find("ValueError: raised on purpose") !=
                                            std::string::npos;
            }
         }
         if (Expected == 4)
            ++Good;
      });
   Threads.emplace_back([&Good] {
      try
      {
         if (runEquations(3, 30))
            ++Good;
      }
      catch (...)
      {
      }
   });
   for (std::thread& Thread : Threads)
      Thread.join();
   EXPECT_EQ(4, Good.load());
}

TEST(LAGthreadTest, HundredEnginesInARow)
{
   for (int Engine = 0; Engine < 100; ++Engine)
      ASSERT_TRUE(runEquations(Engine, 1)) << Engine;
}
