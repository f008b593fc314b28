/*
 * Checks a chained hash table and the hash functions behind it. A key's hash picks a bucket, new
 * nodes go to the front of that bucket's chain, and a growing table redistributes them without
 * reversing chains. Callers hold a node as a place, where null means not found or past the end.
 * Several tests choose keys by their known hash to force collisions, while a random run compares
 * the table with std::map.
 */
#include "../../src/COL/COLhashmap.h"
#include "../../src/COL/COLauto.h"
#include "COLcheckedError.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{
// Gives the keys in bucket order and, within a bucket, in chain order, so the result exposes the
// table's layout.
template <class K, class V, class H> std::vector<K> keysInOrder(const COLhashmap<K, V, H>& Map)
{
   std::vector<K> Keys;
   for (COLhashmapPlace p = Map.first(); p; p = Map.next(p))
      Keys.push_back(Map.key(p));
   return Keys;
}

// s must be 1 to 31, since 0 would shift by 32, which is undefined. The "mod 31, plus 1" used by
// the callers stays in that range.
uint32_t rotateRight(uint32_t v, int s)
{
   return (v >> s) | (v << (32 - s));
}

struct Tracked
{
   static int Live;
   Tracked() { ++Live; }
   ~Tracked() { --Live; }
};
int Tracked::Live = 0;
} // namespace

TEST(COLhash, StringHash)
{
   COLhash<COLstring> Hash;
   EXPECT_EQ(Hash(COLstring()), 0u);
   // 65 mod 31 is 3, plus 1 gives the rotation by 4.
   EXPECT_EQ(Hash(COLstring("A")), rotateRight(65, 4));
   // Each trailing byte is added, then the sum is rotated right by (index + byte) mod 31 + 1. For
   // 97, 98 and 99 at indexes 0, 1 and 2 the rotations are 5, 7 and 9.
   EXPECT_EQ(Hash(COLstring("abc")), 0x31E50800u);
   // One word, then one trailing byte: "abcd" sums to 394, 394 mod 31 is 22.
   const uint32_t Word = rotateRight(0x64636261u, 23);
   const uint32_t WithE = Word + 'e';
   // 'e' is 101 at index 4: 105 mod 31 is 12, so the rotation is 13.
   EXPECT_EQ(Hash(COLstring("abcde")), rotateRight(WithE, (4 + 'e') % 31 + 1));
   // Bytes above 0x7F take part as negative values in the byte part.
   const uint32_t High = uint32_t(-1);
   EXPECT_EQ(Hash(COLstring("\xff")), rotateRight(High, uint32_t(-1) % 31 + 1));
}

TEST(COLhash, NumberAndPointerHashes)
{
   for (int k = 0; k < 256; ++k)
      ASSERT_EQ(COLhash<int>()(k), 0u);
   EXPECT_EQ(COLhash<int>()(256), 1024u);
   // The lowest byte, 4, is left out. The others give 3 x 32 = 96, xor 2 = 98, x 32 = 3136, xor 1
   // = 3137. This is also why 0 to 255 all hash to 0.
   EXPECT_EQ(COLhash<int>()(0x01020304), ((3u * 32) ^ 2u) * 32 ^ 1u);
   EXPECT_EQ(COLhash<unsigned short>()(0x1234), 0x12u);
   EXPECT_EQ(COLhash<unsigned char>()(200), 203u * 200u);
   // Where char is signed this is (-1 + 3) x -1 = -2, the same formula as 203 x 200 above.
   EXPECT_EQ(COLhash<char>()(char(-1)), uint64_t(-2));
   EXPECT_EQ(COLhash<unsigned long long>()(0x0102030405060708ull), 0xCC520C40u);
   EXPECT_EQ(COLhash<unsigned long long>()(0xFF), 0u); // byte 0 is not used
   const int* p = reinterpret_cast<const int*>(0x1000);
   EXPECT_EQ(COLhash<const int*>()(p), 0x1000u);
   // The address is only hashed, never read. COLhashPointer mixes its bytes as the 64-bit integer
   // hash does, whereas COLhash above returned the address itself.
   int* q = reinterpret_cast<int*>(0x0102030405060708ull);
   EXPECT_EQ(COLhashPointer<int*>()(q), 0xCC520C40u);
}

TEST(COLhashmap, InsertFindRemove)
{
   COLhashmap<COLstring, int> Map;
   ASSERT_NE(Map.insert("one", 1), nullptr);
   ASSERT_NE(Map.insert("two", 2), nullptr);
   EXPECT_EQ(Map.insert("one", 100), nullptr); // the first value stays
   EXPECT_EQ(Map.size(), 2u);
   ASSERT_NE(Map.find("one"), nullptr);
   EXPECT_EQ(Map.value(Map.find("one")), 1);
   EXPECT_EQ(Map.find("three"), nullptr);
   Map["three"] = 3;
   EXPECT_EQ(Map["three"], 3);
   EXPECT_EQ(Map["four"], 0); // inserted with a default value
   EXPECT_EQ(Map.size(), 4u);
   EXPECT_TRUE(Map.remove(COLstring("two")));
   EXPECT_FALSE(Map.remove(COLstring("two")));
   Map.remove(Map.find("four"));
   EXPECT_EQ(Map.size(), 2u);
   EXPECT_EQ(Map.find("two"), nullptr);
}

TEST(COLhashmap, ChainOrderNewestFirst)
{
   COLhashmap<int, int> Map;
   for (int k : {256, 512, 768})
      Map.insert(k, 0);
   EXPECT_EQ(Map.bucketCount(), 2u);
   // The hashes 1024, 2048 and 3072 are all even, so the three keys share bucket 0 of 2.
   EXPECT_EQ(Map.chainLength(0), 3u);
   EXPECT_EQ(keysInOrder(Map), (std::vector<int>{768, 512, 256}));
}

TEST(COLhashmap, RehashKeepsChainOrder)
{
   // Keys 256 x k hash to 1024 x k: all in bucket 0 of 2; in 5 buckets,
   // 256 and 1536 share bucket 4.
   COLhashmap<int, int> Map;
   for (int k : {256, 1536, 512, 768})
      Map.insert(k, 0);
   EXPECT_EQ(Map.bucketCount(), 2u);
   Map.insert(1024, 0); // chain of 4 and 4 nodes in 2 buckets: rehash first
   EXPECT_EQ(Map.bucketCount(), 5u);
   // The buckets come out as 1: 1024, 2: 768, 3: 512, 4: 1536 and 256. In bucket 4 the newer key
   // 1536 still precedes 256, as it did before the rehash.
   EXPECT_EQ(keysInOrder(Map), (std::vector<int>{1024, 768, 512, 1536, 256}));
   // Keys 0 to 255 share hash 0: the table grows but stays correct.
   COLhashmap<int, int> Same;
   for (int k = 0; k < 256; ++k)
      Same.insert(k, k);
   for (int k = 0; k < 256; ++k)
      ASSERT_EQ(Same.value(Same.find(k)), k);
   Same.removeAll();
   EXPECT_EQ(Same.bucketCount(), 2u);
   EXPECT_EQ(Same.size(), 0u);
}

TEST(COLhashmap, MatchesReferenceMapAndIteratesBothWays)
{
   // The fixed seed repeats the same run each time. With 700 possible keys in 4000 steps,
   // duplicates and removals of absent keys occur as well.
   std::mt19937 Random(20261214);
   COLhashmap<COLstring, int> Map;
   std::map<std::string, int> Reference;
   for (int Step = 0; Step < 4000; ++Step)
   {
      const std::string Key = "k" + std::to_string(Random() % 700);
      if (Random() % 3 == 0)
      {
         EXPECT_EQ(Map.remove(COLstring(Key.c_str())), Reference.erase(Key) == 1);
      }
      else
      {
         // emplace keeps the first value of a duplicate key, as insert does, so the stored values
         // can be compared at the end.
         const bool Fresh = Reference.emplace(Key, Step).second;
         EXPECT_EQ(Map.insert(Key.c_str(), Step) != nullptr, Fresh);
      }
   }
   ASSERT_EQ(Map.size(), Reference.size());
   // Shows that the run really went through rehashes.
   EXPECT_GT(Map.bucketCount(), 100u);
   std::vector<COLhashmapPlace> Forward, Backward;
   for (auto It = Map.begin(); It != Map.end(); ++It)
   {
      Forward.push_back(It.place());
      EXPECT_EQ(It->value, Reference.at(It->key.c_str()));
   }
   for (COLhashmapPlace p = Map.last(); p; p = Map.previous(p))
      Backward.insert(Backward.begin(), p);
   EXPECT_EQ(Forward, Backward);
   EXPECT_EQ(Forward.size(), Reference.size());
}

TEST(COLhashmap, NullPointerKeyAndOwnedValues)
{
   Tracked::Live = 0;
   {
      COLhashmap<const int*, COLauto<Tracked>> Map;
      // Null is an ordinary key. The lookup inserts an empty COLauto, and reset then gives it the
      // object.
      Map[nullptr].reset(new Tracked);
      int Other = 0;
      Map[&Other].reset(new Tracked);
      int Third = 0;
      Map.insert(&Third, COLauto<Tracked>(new Tracked));                     // moved in
      EXPECT_EQ(Map.insert(&Third, COLauto<Tracked>(new Tracked)), nullptr); // dropped
      EXPECT_EQ(Tracked::Live, 3);
      Map.remove(&Third);
      EXPECT_NE(Map.find(nullptr), nullptr);
      EXPECT_EQ(Tracked::Live, 2);
      // The cast makes the argument a key; COLhashmapPlace can be built from nullptr too, and
      // would select removal by place.
      Map.remove(static_cast<const int*>(nullptr));
      EXPECT_EQ(Tracked::Live, 1);
   }
   EXPECT_EQ(Tracked::Live, 0);
}

TEST(COLhashmap, FailedPreconditions)
{
   COLhashmap<int, int> Map, Other;
   Map.insert(256, 1);
   COLhashmapPlace Foreign = Other.insert(512, 2); // same bucket, other table
   // 256 and 512 both fall in bucket 0, so the search walks a chain that has a node and reaches
   // its end without meeting the foreign place.
   EXPECT_PRECONDITION(Map.remove(Foreign), "Current->Next != NULL", "COLhashmap");
   EXPECT_PRECONDITION(Map.previous(Foreign), "Current->Next != NULL", "COLhashmap");
   EXPECT_PRECONDITION(Map.remove(COLhashmapPlace(nullptr)), "Place != NULL", "COLhashmap");
   EXPECT_PRECONDITION(Map.key(nullptr), "Place != NULL", "../COL/COLhashmap");
   EXPECT_PRECONDITION(Map.value(nullptr), "Place != NULL", "../COL/COLhashmap");
   auto End = Map.end();
   EXPECT_PRECONDITION(++End, "place_", "../COL/COLhashmap");
   // The failed calls changed neither table.
   EXPECT_EQ(Map.size(), 1u);
   EXPECT_EQ(Other.size(), 1u);
}
