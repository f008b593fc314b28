/*
 * Tests COLmap as a balanced search tree that may hold equal keys. The helpers walk the nodes
 * themselves and check links, balance and order, while the tests compare contents with expected
 * values or, for a long random run, with a std::multimap driven in step. Further tests cover
 * searches for neighbouring keys, copies, the lifetime of owned values, and misuse, which either
 * throws a COLerror or ends the process.
 */
#include "../../src/COL/COLauto.h"
#include "../../src/COL/COLmap.h"
#include "COLcheckedError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{
// Checks the AVL invariants of the subtree under Node and returns its height:
// parent links, balance = height(right) - height(left) within -1..+1, and
// in-order keys not descending.
template <class Map>
int checkSubtree(const Map& M, COLavlNode* Node, COLavlNode* Parent, int& Count)
{
   // An empty subtree has height 0, so a leaf has height 1 and balance 0.
   if (!Node)
      return 0;
   // Count runs through the whole recursion, so the caller can compare the nodes reached from the
   // root with the size the map reports.
   ++Count;
   EXPECT_EQ(Node->parent, Parent);
   const int Left = checkSubtree(M, Node->left, Node, Count);
   const int Right = checkSubtree(M, Node->right, Node, Count);
   // The balance is compared with heights measured afresh, not with other stored balances, so a
   // value that went stale after a rotation is found.
   EXPECT_EQ(Node->balance, Right - Left);
   EXPECT_LE(Node->balance, 1);
   EXPECT_GE(Node->balance, -1);
   return 1 + (Left > Right ? Left : Right);
}

template <class Map> void checkTree(const Map& M)
{
   int Count = 0;
   checkSubtree(M, M.root(), nullptr, Count);
   EXPECT_EQ(uint64_t(Count), M.size());
   // Stops at the last place, which has no next key to compare with. Equal neighbours pass, as the
   // map allows equal keys.
   for (COLmapPlace p = M.first(); p && M.next(p); p = M.next(p))
      EXPECT_LE(M.key(p), M.key(M.next(p)));
}

std::vector<int> values(const COLmap<int, int>& M)
{
   std::vector<int> v;
   for (const auto& Node : M)
      v.push_back(Node.value);
   return v;
}
} // namespace

TEST(COLmap, ThreeInsertsRotateOnce)
{
   // Ascending keys would form a chain 1, 2, 3 leaning right; one rotation makes 2 the root with a
   // child on each side.
   COLmap<int, int> M;
   for (int k : {1, 2, 3})
      M.insert(k, k);
   ASSERT_NE(M.root(), nullptr);
   EXPECT_EQ(M.key(M.root()), 2);
   EXPECT_EQ(M.root()->balance, 0);
   checkTree(M);
}

TEST(COLmap, EqualKeys)
{
   COLmap<COLstring, int> M;
   COLmapPlace First = M.insert("a", 1);
   M.insert("b", 0);
   COLmapPlace Second = M.insert("a", 2);
   EXPECT_NE(First, Second);
   EXPECT_EQ(M.first(), First);
   // The later of two equal keys comes after the earlier one, and before b.
   EXPECT_EQ(M.next(First), Second);
   EXPECT_EQ(M.findFirstEqual("a"), First);
   // A key already present is refused with a null place, and the size stays at 3.
   EXPECT_EQ(M.insertUnique("a", 3), nullptr);
   EXPECT_EQ(M.size(), 3u);
   ASSERT_NE(M.insertUnique("c", 4), nullptr);
   EXPECT_EQ(M.size(), 4u);
}

TEST(COLmap, NeighbourSearches)
{
   COLmap<int, int> M;
   EXPECT_EQ(M.findNearest(5), nullptr);
   for (int k : {10, 20, 30})
      M.insert(k, k);
   // findBelow and findAbove leave out the key itself. findNearest takes an exact match, goes up
   // from 25, midway between 20 and 30, and falls back to the end key outside the range: 35 gives
   // 30 and 1 gives 10.
   struct
   {
      COLmapPlace Found;
      int Expected; // 0: none
   } Cases[] = {
       {M.findBelow(20), 10},   {M.findAbove(20), 30},   {M.findNearest(25), 30},
       {M.findNearest(35), 30}, {M.findNearest(20), 20}, {M.findNearest(1), 10},
       {M.findBelow(10), 0},    {M.findAbove(30), 0},    {M.findBelow(31), 30},
       {M.find(20), 20},        {M.find(21), 0},
   };
   for (const auto& c : Cases)
   {
      // No key in the map is 0, so 0 is free to mean that no place is found.
      if (c.Expected == 0)
      {
         EXPECT_EQ(c.Found, nullptr);
      }
      else
      {
         ASSERT_NE(c.Found, nullptr) << c.Expected;
         EXPECT_EQ(M.key(c.Found), c.Expected);
      }
   }
   // A null place stands for the position past the end: stepping back from it gives the last
   // place, and stepping forward from the last gives null.
   EXPECT_EQ(M.previous(nullptr), M.last());
   EXPECT_EQ(M.key(M.last()), 30);
   EXPECT_EQ(M.next(M.last()), nullptr);
   EXPECT_EQ(M.previous(M.first()), nullptr);
}

TEST(COLmap, RemoveKeyAndIndexOperator)
{
   COLmap<COLstring, COLstring> M;
   M["b"] = "x";
   EXPECT_EQ(M.size(), 1u);
   // Reading through the index operator inserts an absent key with an empty value, which is why
   // the size grows to 2.
   EXPECT_STREQ(M["missing"].c_str(), "");
   EXPECT_EQ(M.size(), 2u);
   EXPECT_FALSE(M.removeKey("nothing"));
   EXPECT_EQ(M.size(), 2u);
   EXPECT_TRUE(M.removeKey("missing"));
   EXPECT_EQ(M.size(), 1u);
   EXPECT_STREQ(M["b"].c_str(), "x");
}

TEST(COLmap, StringKeysInStrcmpOrder)
{
   COLmap<COLstring, int> M;
   for (const char* k : {"a", "B", "_", "A", "b"})
      M.insert(k, 0);
   std::string Order;
   for (const auto& Node : M)
      Order += Node.key.c_str();
   // Order by byte value: capitals come first, then the underscore, then small letters.
   EXPECT_EQ(Order, "AB_ab");
}

TEST(COLmap, BalancedAfterEveryStepOfRandomSequence)
{
   // The fixed seed gives the same sequence at each run, so a failing step can be reached again.
   std::mt19937 Random(1214);
   COLmap<int, int> M;
   std::multimap<int, int> Reference;
   for (int Step = 0; Step < 3000; ++Step)
   {
      // Only 200 keys for 3000 steps, so equal keys are frequent. Half of the steps on average
      // insert, and the value is the step number, which makes each entry recognisable.
      const int Key = int(Random() % 200);
      switch (Random() % 4)
      {
      case 0:
      case 1:
         M.insert(Key, Step);
         Reference.emplace(Key, Step);
         break;
      case 2:
         if (COLmapPlace p = M.findFirstEqual(Key))
         {
            M.remove(p);
            Reference.erase(Reference.find(Key));
         }
         break;
      default:
         EXPECT_EQ(M.removeKey(Key), Reference.count(Key) > 0);
         if (Reference.count(Key))
         {
            // One of the equal keys went; keep the reference in step.
            std::vector<int> Left;
            // removeKey doesn't tell which of several equal keys it took, so the values still in
            // the map are gathered, and the one the reference has beyond them is erased there too.
            for (COLmapPlace p = M.findFirstEqual(Key); p && M.key(p) == Key; p = M.next(p))
               Left.push_back(M.value(p));
            auto Range = Reference.equal_range(Key);
            for (auto It = Range.first; It != Range.second; ++It)
               if (std::find(Left.begin(), Left.end(), It->second) == Left.end())
               {
                  Reference.erase(It);
                  // The erased iterator is no longer valid, so the loop must end here.
                  break;
               }
         }
         break;
      }
      checkTree(M);
      ASSERT_EQ(M.size(), Reference.size()) << "step " << Step;
      // The checks inside checkTree don't stop the test by themselves; ending at the first bad
      // step keeps its number and avoids thousands of follow-up failures.
      if (::testing::Test::HasFailure())
         FAIL() << "step " << Step;
   }
   // Equal keys keep their insertion order.
   std::vector<int> Expected;
   // std::multimap keeps equal keys in insertion order too, so the two sequences must agree value
   // by value.
   for (const auto& Entry : Reference)
      Expected.push_back(Entry.second);
   EXPECT_EQ(values(M), Expected);
   // Taking the root each time removes nodes that have two children for as long as the tree has
   // them, and the tree must be balanced after each removal.
   while (M.size())
   {
      M.remove(M.root());
      checkTree(M);
   }
}

TEST(COLmap, CopyAndErase)
{
   COLmap<int, int> M;
   for (int k = 0; k < 10; ++k)
      M.insert(k, k * 10);
   COLmap<int, int> Copy(M);
   // Emptying the source first shows that the copy has nodes of its own.
   M.removeAll();
   EXPECT_EQ(M.size(), 0u);
   EXPECT_EQ(M.root(), nullptr);
   ASSERT_EQ(Copy.size(), 10u);
   checkTree(Copy);
   auto It = Copy.begin();
   ++It;
   // The iterator stood at key 1; erase returns the place after it, key 2.
   It = Copy.erase(It);
   EXPECT_EQ(It->key, 2);
   EXPECT_EQ(Copy.size(), 9u);
   M = Copy;
   EXPECT_EQ(values(M), values(Copy));
}

TEST(COLmap, OwnedValues)
{
   struct Tracked
   {
      explicit Tracked(int& Counter) : Live(Counter) { ++Live; }
      ~Tracked() { --Live; }
      int& Live;
   };
   // Declared outside the map's scope, since the values refer to it until they are destroyed.
   int Live = 0;
   {
      COLmap<int, COLauto<Tracked>> M;
      M.insert(1, COLauto<Tracked>(new Tracked(Live)));
      // The refused value is destroyed with its owner, so the count drops back to 1.
      EXPECT_EQ(M.insertUnique(1, COLauto<Tracked>(new Tracked(Live))), nullptr);
      // The index operator first inserts an empty owner under key 2, which then receives the
      // object.
      M[2].reset(new Tracked(Live));
      M.insert(3, COLauto<Tracked>(new Tracked(Live)));
      EXPECT_EQ(Live, 3);
      M.removeKey(2);
      EXPECT_EQ(Live, 2);
   }
   EXPECT_EQ(Live, 0);
}

TEST(COLmap, FailedChecks)
{
   COLmap<int, int> M, Other;
   M.insert(1, 1);
   COLmapPlace Foreign = Other.insert(1, 1);
   Other.insert(2, 2);
   EXPECT_PRECONDITION(M.remove(nullptr), "Place != NULL", "COLmap");
   EXPECT_PRECONDITION(M.key(nullptr), "Place != NULL", "../COL/COLmap");
   EXPECT_PRECONDITION(M.value(nullptr), "Place != NULL", "../COL/COLmap");
   auto End = M.end();
   EXPECT_PRECONDITION(++End, "place_", "../COL/COLmap");

   // A place from another map is reported as a failed postcondition, and both maps keep their
   // sizes.
   COLerror Error = COLthrownError([&] { M.remove(Other.last()); });
   EXPECT_EQ(Error.code(), 0x80000101u);
   EXPECT_STREQ(Error.description().c_str(),
                "Failed postcondition:CurrNode == Context.target_node");
   EXPECT_STREQ(Error.file().c_str(), "COLmap");
   EXPECT_EQ(M.size(), 1u);
   EXPECT_EQ(Other.size(), 2u);
   (void)Foreign;
}

// Mixing iterators of two maps ends the process instead of throwing, so each statement runs in a
// child process and its error output is matched. Both maps are empty, so it is the maps that
// differ here, not their contents.
TEST(COLmapDeathTest, IteratorsOfDifferentMaps)
{
   COLmap<int, int> M, Other;
   EXPECT_DEATH((void)(M.begin() == Other.begin()), "that.map_ == this->map_");
   EXPECT_DEATH(M.erase(Other.begin()), "this == position.map_");
}
