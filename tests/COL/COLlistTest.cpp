/*
 * Exercises COLlist through the places it hands out. Changes to the order are judged by walking
 * the list from both ends and joining its strings into one text, so a link set right in one
 * direction only shows up. Ownership is tested apart, with a type that counts its living
 * instances, and misuse with null arguments must fail its check and leave the list as it was.
 */
#include "../../src/COL/COLlist.h"
#include "../../src/COL/COLauto.h"
#include "COLcheckedError.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::string forward(const COLlist<COLstring>& List)
{
   std::string Text;
   // The null place ends the walk. It must not be passed on to next(), which answers null with the
   // first place and would start the walk again.
   for (COLlistPlace p = List.first(); p; p = List.next(p))
      Text += List[p].c_str();
   return Text;
}

std::string backward(const COLlist<COLstring>& List)
{
   std::string Text;
   for (COLlistPlace p = List.last(); p; p = List.previous(p))
      Text += List[p].c_str();
   return Text;
}

// Copies count like fresh instances, so Live is the number of values that exist at that moment,
// temporaries included.
struct Tracked
{
   static int Live;
   Tracked() { ++Live; }
   Tracked(const Tracked&) { ++Live; }
   ~Tracked() { --Live; }
};
int Tracked::Live = 0;
} // namespace

TEST(COLlist, AppendInsertRemove)
{
   COLlist<COLstring> List;
   COLlistPlace B = List.push_back("b");
   List.push_back("d");
   List.insert("a", B);
   List.insert("e", nullptr); // null place appends
   // previous(nullptr) is the last place, e, and the one before it is d, so c goes in between b
   // and d.
   List.insert("c", List.previous(nullptr)->previous);
   EXPECT_EQ(forward(List), "abcde");
   EXPECT_EQ(backward(List), "edcba");
   EXPECT_EQ(List.size(), 5u);
   EXPECT_EQ(List.next(nullptr), List.first());
   List.remove(List.first());
   List.remove(List.last());
   // With both ends gone the list is b, c, d: B is still a valid place, and the one after it is c.
   List.remove(B->next);
   EXPECT_EQ(forward(List), "bd");
   EXPECT_EQ(backward(List), "db");
   EXPECT_EQ(List.size(), 2u);
   List.removeAll();
   EXPECT_EQ(List.size(), 0u);
   EXPECT_EQ(List.first(), nullptr);
   EXPECT_EQ(List.last(), nullptr);
   List.push_front("y");
   List.push_front("x");
   EXPECT_EQ(forward(List), "xy");
   EXPECT_EQ(backward(List), "yx");
}

TEST(COLlist, Swap)
{
   // Neighbours share a link, so they come in both orders; the ends and a place swapped with
   // itself are cases of their own.
   struct
   {
      int First, Second;
      const char* Expected;
   } Cases[] = {
       {0, 1, "bacde"}, {1, 0, "bacde"}, {0, 4, "ebcda"}, {1, 3, "adcbe"},
       {3, 4, "abced"}, {4, 3, "abced"}, {2, 2, "abcde"}, {0, 2, "cbade"},
   };
   for (const auto& c : Cases)
   {
      COLlist<COLstring> List;
      std::vector<COLlistPlace> Places;
      for (const char* s : {"a", "b", "c", "d", "e"})
         Places.push_back(List.push_back(s));
      List.swap(Places[c.First], Places[c.Second]);
      EXPECT_EQ(forward(List), c.Expected) << c.First << "," << c.Second;
      const std::string Expected = c.Expected;
      EXPECT_EQ(backward(List), std::string(Expected.rbegin(), Expected.rend()));
      EXPECT_EQ(List.size(), 5u);
   }
   // Here the two places are neighbours and both ends of the list at once.
   COLlist<COLstring> Two;
   COLlistPlace A = Two.push_back("a");
   COLlistPlace B = Two.push_back("b");
   Two.swap(A, B);
   EXPECT_EQ(forward(Two), "ba");
   EXPECT_EQ(backward(Two), "ab");
}

TEST(COLlist, ValuesAreDestroyed)
{
   Tracked::Live = 0;
   {
      COLlist<Tracked> List;
      for (int i = 0; i < 4; ++i)
         List.push_back(Tracked());
      // The temporaries are gone by now, so only the four values in the list count.
      EXPECT_EQ(Tracked::Live, 4);
      COLlist<COLauto<Tracked>> Owners;
      Owners.push_back(COLauto<Tracked>(new Tracked)); // moved in
      EXPECT_EQ(Tracked::Live, 5);
      Owners.removeAll();
      List.remove(List.first());
      // Of five, one went with its owner and one with the first place; the copy then adds three of
      // its own.
      EXPECT_EQ(Tracked::Live, 3);
      COLlist<Tracked> Copy(List);
      EXPECT_EQ(Tracked::Live, 6);
      Copy.removeAll();
      EXPECT_EQ(Tracked::Live, 3);
   }
   EXPECT_EQ(Tracked::Live, 0);
}

TEST(COLlist, FailedPreconditions)
{
   COLlist<COLstring> List;
   COLlistPlace A = List.push_back("a");
   EXPECT_PRECONDITION(List.append(nullptr), "Item != NULL", "COLlist");
   EXPECT_PRECONDITION(List.insertBefore(nullptr, A), "Item != NULL", "COLlist");
   EXPECT_PRECONDITION(List.remove(nullptr), "Place != NULL", "COLlist");
   EXPECT_PRECONDITION(List.swap(A, nullptr), "Place1 != NULL && Place2 != NULL", "COLlist");
   EXPECT_PRECONDITION(List[nullptr], "Place != NULL", "../COL/COLlist");
   EXPECT_EQ(forward(List), "a");
}
