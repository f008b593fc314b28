/*
 * Checks that a COLtrackable holds each tracker once and tells its trackers when it is destroyed.
 * RecordingTracker appends its id to the global Notified list, which thus shows who was told and
 * in what order. The list outlives a single test, so a test that reads it clears it first.
 */
#include "COLtrackable.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{
std::vector<int> Notified;

class RecordingTracker : public COLtracker
{
public:
   explicit RecordingTracker(int Id) : Id(Id) {}
   void trackableDestroyed(COLtrackable* pTrackable) override
   {
      Notified.push_back(Id);
      // Both removals change the tracker list while the destructor is still going through it.
      if (LeaveOnNotify)
         pTrackable->removeTracker(this);
      if (pAlsoRemove)
         pTrackable->removeTracker(pAlsoRemove);
   }
   int Id;
   bool LeaveOnNotify = false;
   COLtracker* pAlsoRemove = nullptr;
};
} // namespace

TEST(COLtrackable, RegistersEachTrackerOnce)
{
   RecordingTracker A(1), B(2);
   COLtrackable Trackable;
   Trackable.addTracker(&A);
   Trackable.addTracker(&A);
   Trackable.addTracker(&B);
   EXPECT_EQ(Trackable.countOfTracker(), 2);
   Trackable.removeTracker(&A);
   Trackable.removeTracker(&A); // absent: nothing
   EXPECT_EQ(Trackable.countOfTracker(), 1);
   // A copy starts without trackers.
   COLtrackable Copy(Trackable);
   EXPECT_EQ(Copy.countOfTracker(), 0);
}

TEST(COLtrackable, DestructionNotifiesInOrderWhileTrackersLeave)
{
   Notified.clear();
   std::vector<RecordingTracker> Trackers;
   for (int i = 0; i < 12; ++i) // more than the first capacity of the array
      Trackers.emplace_back(i);
   {
      COLtrackable Trackable;
      // Registration waits until the vector is complete, because its growth moves the elements and
      // would leave stored addresses dangling.
      for (RecordingTracker& T : Trackers)
      {
         // Even ids leave during their own notification. A walk by plain index would then skip the
         // odd id that follows.
         T.LeaveOnNotify = (T.Id % 2) == 0;
         Trackable.addTracker(&T);
      }
   }
   std::vector<int> Expected;
   for (int i = 0; i < 12; ++i)
      Expected.push_back(i);
   EXPECT_EQ(Notified, Expected);
}

TEST(COLtrackable, ATrackerRemovedByAnotherIsNotNotified)
{
   Notified.clear();
   RecordingTracker A(1), B(2), C(3);
   // A is registered first, so it removes B before B's turn comes.
   A.pAlsoRemove = &B;
   {
      COLtrackable Trackable;
      Trackable.addTracker(&A);
      Trackable.addTracker(&B);
      Trackable.addTracker(&C);
   }
   EXPECT_EQ(Notified, (std::vector<int>{1, 3}));
}
