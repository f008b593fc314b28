#include "../../src/SGM/SGMsegment.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
// Fills a list with Segments segments of three fields, each field three components.
void fill(SGMsegmentList& List, int Segments)
{
   List.setCountOfSegment(Segments);
   for (int s = 0; s < Segments; ++s)
   {
      SGMsegment& Segment = List.segment(s);
      Segment.name().assign("OBX");
      Segment.setCountOfField(3);
      for (int f = 0; f < 3; ++f)
      {
         Segment.field(f).setCountOfSubField(3);
         Segment.field(f).value(2).assign("x");
      }
   }
}
} // namespace

// Objects made by one thread and destroyed by another, by threads that then end, are reused
// by later threads without corruption (the sanitizers see any overlap or use after free).
TEST(SGMpooledObjects, ObjectsCrossThreadsAndOutliveTheirThread)
{
   std::vector<SGMsegmentList*> Made(4, nullptr);
   {
      std::vector<std::thread> Makers;
      for (int i = 0; i < 4; ++i)
         Makers.emplace_back([&Made, i] {
            Made[i] = new SGMsegmentList;
            fill(*Made[i], 50 + i);
         });
      for (std::thread& Each : Makers)
         Each.join();
   }
   std::thread Destroyer([&Made] {
      for (SGMsegmentList* p : Made)
         delete p;
   });
   Destroyer.join();
   std::vector<std::thread> Reusers;
   for (int i = 0; i < 4; ++i)
      Reusers.emplace_back([] {
         SGMsegmentList List;
         fill(List, 80);
         fill(List, 10);
         EXPECT_EQ(10, List.countOfSegment());
         EXPECT_EQ(3, List.segment(9).field(2).countOfSubField());
         EXPECT_EQ(1u, List.segment(9).field(2).value(2).size());
         EXPECT_EQ(0u, List.segment(9).field(2).value(1).size());
      });
   for (std::thread& Each : Reusers)
      Each.join();
}

// A reference a caller holds to a field's first value keeps it reachable while the list lives,
// and dropping it leaves the list sound.
TEST(SGMpooledObjects, ReferenceToFirstValue)
{
   SGMsegmentList List;
   fill(List, 2);
   {
      COLref<SGMvalue> Held(&List.segment(1).field(0).value(0));
      List.segment(1).field(0).value(0).assign("held");
      EXPECT_EQ(4u, Held->size());
      List.segment(1).setCountOfField(0);
      EXPECT_EQ(0u, Held->size());
   }
   fill(List, 2);
   EXPECT_EQ(0u, List.segment(1).field(0).value(0).size());
}
