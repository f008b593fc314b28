// A version-2 parse keeps a larger message's room in its engine's model while large and small
// messages take turns (the next large message refills the objects it kept rather than making
// them anew), and lets it go once smaller messages alone have come for a second.
#include "../../src/VXJ/VXJhl7.h"
#include "../../src/VXJ/VXJparseState.h"
#include "../../src/COL/COLobjectPool.h"
#include "../../src/SGM/SGMsegment.h"
#include "../../src/VXM/VXMconfig.h"
#include "../VXP/VXPtestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace
{
const char Header[] = "MSH|^~\\&|LAB|FAC|RCV|RFAC|202403011230||ORU^R01|CTRL2|P|2.3\r"
                      "PID|1|P200\r"
                      "OBR|1|||GLU^Glucose\r";

std::string oru(int Observations)
{
   std::string Text = Header;
   for (int i = 1; i <= Observations; ++i)
      Text += "OBX|" + std::to_string(i) + "|NM|GLU||5.5\r";
   return Text;
}

void parse(VXJparseState& State, const std::string& Message)
{
   COLref<VXMtableInternal> pTable(new VXMtableInternal);
   uint64_t Index = 0;
   VXJparseMessage(State, COLstring(Message.c_str()), Index, *pTable);
}

int32_t keptSegments(VXJparseState& State)
{
   return State.segmentList()->segments().countOfKept();
}
} // namespace

TEST(VXJkeptRoomTest, TheModelKeepsALargeMessagesRoomForASecondOfSmallerOnes)
{
   VXProundTripDefinition D;
   D.Engine.config().setParserVersion(2);
   VXJparseState State(D.Engine);
   const std::string Large = oru(2000);
   const std::string Small = oru(2);
   ASSERT_GE(Large.size(), 16u * 1024);
   parse(State, Large);
   const int32_t Kept = keptSegments(State);
   ASSERT_GT(Kept, 2000);
   // Taking turns: the room stays, however long they go on.
   for (int Turn = 0; Turn < 4; ++Turn)
   {
      parse(State, Small);
      EXPECT_EQ(Kept, keptSegments(State)) << Turn;
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
      parse(State, Large);
      EXPECT_EQ(Kept, keptSegments(State)) << Turn;
   }
   // Smaller messages alone: the room stays for a second of them, then goes.
   parse(State, Small);
   std::this_thread::sleep_for(std::chrono::milliseconds(600));
   parse(State, Small);
   EXPECT_EQ(Kept, keptSegments(State));
   std::this_thread::sleep_for(std::chrono::milliseconds(600));
   parse(State, Small);
   EXPECT_LE(keptSegments(State), 64);
   EXPECT_EQ(5, State.segmentList()->countOfSegment());
}

// Under each parser version the objects of the large message's room stay in use (in the
// model, the trees and the table) at the small message right after it, and most go once
// smaller messages alone have come for a second.
TEST(VXJkeptRoomTest, EveryParserVersionKeepsTheRoomForASecondOfSmallerOnes)
{
   for (unsigned Version : {0u, 1u, 2u})
   {
      SCOPED_TRACE(Version);
      VXProundTripDefinition D;
      D.Engine.config().setParserVersion(Version);
      VXJparseState State(D.Engine);
      const std::string Large = oru(2000);
      const std::string Small = oru(2);
      const long long Start = COLobjectBytesInUse();
      parse(State, Large);
      const long long Held = COLobjectBytesInUse() - Start;
      parse(State, Small);
      const long long AtOnce = COLobjectBytesInUse() - Start;
      parse(State, Small);
      std::this_thread::sleep_for(std::chrono::milliseconds(1100));
      parse(State, Small);
      const long long After = COLobjectBytesInUse() - Start;
      // The typed trees of versions 0 and 1 are made anew for each message: 83 and 89% stay.
      EXPECT_GT(AtOnce * 4, Held * 3) << AtOnce << " of " << Held;
      EXPECT_LT(After * 10, Held) << After << " of " << Held;
   }
}

// Each engine decides for its own messages: an engine that parsed a large message keeps its room
// at the small message after it, under each parser version, though another engine (on the same
// thread) parsed small messages alone for more than a second meanwhile.
TEST(VXJkeptRoomTest, EachEngineKeepsItsOwnRoomWhileAnotherParsesSmallOnes)
{
   const unsigned Versions[] = {0u, 1u, 2u};
   const std::string Large = oru(2000);
   const std::string Small = oru(2);
   struct Engine
   {
      VXProundTripDefinition D;
      std::unique_ptr<VXJparseState> State;
   };
   Engine Larger[3], Smaller[3];
   for (unsigned i = 0; i < 3; ++i)
      for (Engine* E : {&Larger[i], &Smaller[i]})
      {
         E->D.Engine.config().setParserVersion(Versions[i]);
         E->State = std::make_unique<VXJparseState>(E->D.Engine);
      }
   long long Held[3];
   for (unsigned i = 0; i < 3; ++i)
   {
      const long long Start = COLobjectBytesInUse();
      parse(*Larger[i].State, Large);
      Held[i] = COLobjectBytesInUse() - Start;
   }
   for (Engine& E : Smaller)
      parse(*E.State, Small);
   std::this_thread::sleep_for(std::chrono::milliseconds(1100));
   for (Engine& E : Smaller)
      parse(*E.State, Small);
   for (unsigned i = 0; i < 3; ++i)
   {
      SCOPED_TRACE(Versions[i]);
      const long long Start = COLobjectBytesInUse();
      parse(*Larger[i].State, Small);
      const long long Kept = Held[i] + (COLobjectBytesInUse() - Start);
      EXPECT_GT(Kept * 4, Held[i] * 3) << Kept << " of " << Held[i];
   }
}
