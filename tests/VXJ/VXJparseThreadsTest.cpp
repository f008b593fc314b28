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
