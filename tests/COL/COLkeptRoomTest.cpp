#include "../../src/COL/COLkeptRoom.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>

namespace
{
constexpr uint64_t LargeMessage = 6 << 20;
constexpr uint64_t SmallMessage = 300;

void sleepFor(int Milliseconds)
{
   std::this_thread::sleep_for(std::chrono::milliseconds(Milliseconds));
}
} // namespace

// Small messages alone let room go at every message, as lists always did; a message of the
// small bound's size holds its room.
TEST(COLkeptRoom, SmallMessagesAloneLetRoomGo)
{
   COLkeptRoom Room;
   for (uint64_t Bytes : {SmallMessage, uint64_t(0), COLkeptRoom::SmallBytes - 1})
      EXPECT_TRUE(Room.mayLetGo(Bytes)) << Bytes;
   EXPECT_FALSE(Room.mayLetGo(COLkeptRoom::SmallBytes));
}

// Large and small messages taking turns keep the large one's room for as long as they do,
// beyond the second a small message alone waits: the next large message finds it.
TEST(COLkeptRoom, RoomStaysWhileLargeAndSmallTakeTurns)
{
   COLkeptRoom Room;
   const auto Start = std::chrono::steady_clock::now();
   while (std::chrono::steady_clock::now() - Start < std::chrono::milliseconds(1500))
   {
      EXPECT_FALSE(Room.mayLetGo(LargeMessage));
      sleepFor(100);
      EXPECT_FALSE(Room.mayLetGo(SmallMessage));
      sleepFor(100);
   }
}

// A message of a quarter of the large one's size or more wants its room as the large one did;
// smaller ones, however many, let it go once they alone have come for a second.
TEST(COLkeptRoom, RoomGoesOnceSmallerMessagesAloneCameForASecond)
{
   const struct
   {
      const char* Name;
      uint64_t After; // the message that follows the large one
   } Cases[] = {{"small", SmallMessage}, {"a fifth", LargeMessage / 5}};
   for (const auto& Case : Cases)
   {
      SCOPED_TRACE(Case.Name);
      COLkeptRoom Room;
      EXPECT_FALSE(Room.mayLetGo(LargeMessage));
      EXPECT_FALSE(Room.mayLetGo(Case.After));
      sleepFor(600);
      // A quarter of the large one's size is like size: the second starts again, so the one
      // that started before it has run out at the next message but one, and the room stays.
      EXPECT_FALSE(Room.mayLetGo(LargeMessage / 4));
      EXPECT_FALSE(Room.mayLetGo(Case.After));
      sleepFor(600);
      EXPECT_FALSE(Room.mayLetGo(Case.After));
      // Just below a quarter is smaller: the second goes on, and has run out at the next one.
      EXPECT_FALSE(Room.mayLetGo(LargeMessage / 4 - 1));
      sleepFor(600);
      bool RoomHeld = false;
      EXPECT_TRUE(Room.mayLetGo(Case.After, &RoomHeld));
      EXPECT_TRUE(RoomHeld);
      // The message at which the room went is the new measure: a smaller one after it keeps
      // its room (its second starts), one of its size or more too; a small one after a small
      // one lets room go at once.
      EXPECT_EQ(Case.After < COLkeptRoom::SmallBytes, Room.mayLetGo(SmallMessage, &RoomHeld));
      EXPECT_FALSE(RoomHeld);
      EXPECT_EQ(Case.After < COLkeptRoom::SmallBytes, Room.mayLetGo(Case.After, &RoomHeld));
      EXPECT_FALSE(RoomHeld);
      // The next large message starts over.
      EXPECT_FALSE(Room.mayLetGo(LargeMessage));
      EXPECT_FALSE(Room.mayLetGo(SmallMessage));
   }
}

// Outside a parse's scope every trim may let room go; a scope sets the answer for its thread
// alone and restores the one before it.
TEST(COLkeptRoom, ScopeSetsTheAnswerOfItsThread)
{
   EXPECT_TRUE(COLroomMayGo());
   {
      const COLroomScope Outer(false);
      EXPECT_FALSE(COLroomMayGo());
      bool OtherThread = false;
      std::thread([&] { OtherThread = COLroomMayGo(); }).join();
      EXPECT_TRUE(OtherThread);
      {
         const COLroomScope Inner(true);
         EXPECT_TRUE(COLroomMayGo());
      }
      EXPECT_FALSE(COLroomMayGo());
   }
   EXPECT_TRUE(COLroomMayGo());
}
