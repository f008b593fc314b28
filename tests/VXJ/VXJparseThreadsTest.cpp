#include "../../src/LAN/LANfunction.h"
#include "../../src/LEG/LEGerror.h"
#include "../../src/VXJ/VXJautoAck.h"
#include "../../src/VXJ/VXJhl7.h"
#include "../../src/VXJ/VXJparseState.h"
#include "../../src/VXM/VXMconfig.h"
#include "../VXP/VXPgenerationSupport.h"
#include "../VXP/VXPtestSupport.h"

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
const char Message[] = "MSH|^~\\&|SND|FAC|RCV|RFAC|202403011230||ADT^A01|CTRL1|P|2.3\r"
                       "EVN|A01|202403011230\r"
                       "PID|1|P100|7^Smith&J~8^Jones&K|alt|Smith^John||198001021530|M|72.5\r";

struct Engine
{
   Engine() : State(Def.Engine) { Def.Engine.setAckMessageIndex(Def.Engine.currentConfig(), 2); }

   // The result-table dump of one parse, or the failure's text.
   std::string parse(unsigned Version)
   {
      Def.Engine.config().setParserVersion(Version);
      COLref<VXMtableInternal> pTable(new VXMtableInternal);
      uint64_t Index = 0;
      try
      {
         VXJparseMessage(State, COLstring(Message), Index, *pTable);
      }
      catch (const LEGerror& Error)
      {
         return std::string(Error.description().c_str());
      }
      return VXMdumpText([&](COLostream& Stream) { Stream << *pTable; });
   }

   VXProundTripDefinition Def;
   VXJparseState State;
};
} // namespace

// Engines share nothing a parse writes: two threads, each with its own engine, parse at once and
// get what one engine alone gets.
TEST(VXJparseThreadsTest, TwoEnginesParseAtOnce)
{
   std::vector<std::unique_ptr<Engine>> Engines;
   for (int i = 0; i < 2; ++i)
      Engines.push_back(std::make_unique<Engine>());
   const std::string Expected = Engines[0]->parse(2);
   ASSERT_EQ(Expected, Engines[0]->parse(0));
   ASSERT_EQ(0u, Expected.find("Group 'ADT'"));

   std::vector<std::string> Failures(2);
   std::vector<std::thread> Threads;
   for (int t = 0; t < 2; ++t)
   {
      Threads.emplace_back([&, t] {
         for (unsigned Round = 0; Round < 40; ++Round)
         {
            const std::string Result = Engines[t]->parse(Round % 3 == 1 ? 0 : 2);
            if (Result != Expected && Failures[t].empty())
               Failures[t] = Result;
            const std::string Ack = VXJautoAck(Engines[t]->State, Message);
            if (Ack != "MSH|^~\\&|||||||ACK|\rMSA||\r" && Failures[t].empty())
               Failures[t] = Ack;
         }
      });
   }
   for (std::thread& Thread : Threads)
      Thread.join();
   EXPECT_EQ("", Failures[0]);
   EXPECT_EQ("", Failures[1]);
}

// Each engine's inbound script does something else while the others parse: it sleeps and starts
// a thread that outlives the engine, or raises; the plain engine parses as it does alone.
TEST(VXJparseThreadsTest, ScriptsSleepStartThreadsOrRaiseWhileOthersParse)
{
   const char* const Scripts[] = {
       "import threading, time\n"
       "time.sleep(0.001)\n"
       "threading.Thread(target=lambda: time.sleep(5), daemon=True).start()\n",
       "raise ValueError('inbound fails')\n",
       "",
   };
   std::vector<std::unique_ptr<Engine>> Engines;
   for (const char* Script : Scripts)
   {
      Engines.push_back(std::make_unique<Engine>());
      Engines.back()->Def.Engine.config().mainFunction().setCode(Script);
   }
   const std::string Expected = Engines[2]->parse(2);
   ASSERT_EQ(0u, Expected.find("Group 'ADT'"));

   std::vector<std::string> Failures(3);
   std::vector<std::thread> Threads;
   for (int t = 0; t < 3; ++t)
   {
      Threads.emplace_back([&, t] {
         for (unsigned Round = 0; Round < 10; ++Round)
         {
            const std::string Result = Engines[t]->parse(Round % 2 == 1 ? 0 : 2);
            const bool Good = t == 1 ? Result.find("ValueError: inbound fails") != std::string::npos
                                     : Result == Expected;
            if (!Good && Failures[t].empty())
               Failures[t] = Result;
         }
      });
   }
   for (std::thread& Thread : Threads)
      Thread.join();
   for (int t = 0; t < 3; ++t)
      EXPECT_EQ("", Failures[t]) << t;
   // The first engine ends while the threads of its script may still run.
   Engines.clear();
}
