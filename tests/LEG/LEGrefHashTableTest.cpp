/*
 * Pins down the hash values, bucket order and lookup results of a hash table. A key goes to the
 * bucket given by its hash modulo the bucket count and keeps insertion order within it, which
 * makes the iteration order predictable. An iterator starts before the first entry, so next has to
 * succeed before key or value may be read.
 */
#include "../../src/LEG/LEGrefHashTable.h"
#include "../COL/COLcheckedError.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
template <class K, class V> std::vector<K> keysInOrder(const LEGrefHashTable<K, V>& Table)
{
   std::vector<K> Keys;
   LEGrefHashTableIterator<K, V> It(Table);
   K Key;
   V Value;
   while (It.next(Key, Value))
      Keys.push_back(Key);
   return Keys;
}
} // namespace

TEST(LEGrefHashTable, KeyHashes)
{
   EXPECT_EQ(LEGrefHashKey(COLstring("A")), 123432u);
   EXPECT_EQ(LEGrefHashKey(COLstring("")), 123432u);
   // 'a' + (('b' + (('b' + 'c' x 256) x 256)) x 256) for "abc".
   EXPECT_EQ(LEGrefHashKey(COLstring("abc")),
             uint64_t('a' + (('b' + (('b' + 'c' * 256) * 256)) * 256)));
   // A negative last byte makes the 32-bit sum negative: sign-extended.
   const uint32_t Minus1 = 0xFFFFFFFFu;
   // The first, second, last but one and last bytes enter the sum, and 0xff counts as -1. Unsigned
   // arithmetic wraps to 0xFF60FF61; its top bit is set, so the 64-bit hash becomes
   // 0xFFFFFFFFFF60FF61.
   const uint32_t Sum = 'a' + ((Minus1 + (('a' + Minus1 * 256u) * 256u)) * 256u);
   EXPECT_EQ(LEGrefHashKey(COLstring("a\xff")), uint64_t(int64_t(int32_t(Sum))));
   EXPECT_EQ(LEGrefHashKey(7u), 7u);
   // The two 32-bit halves are combined by exclusive or: 5 ^ 3 = 6, where a sum would give 8. The
   // pointer below folds the same way, 1 ^ 0x10 = 0x11.
   EXPECT_EQ(LEGrefHashKey(0x0000000500000003ull), 6u);
   EXPECT_EQ(LEGrefHashKey(reinterpret_cast<int*>(0x100000010ull)), 0x11u);
}

TEST(LEGrefHashTable, SetFindAndBucketOrder)
{
   LEGrefHashTable<unsigned int, COLstring> Table;
   EXPECT_EQ(Table.bucketCount(), 10u);
   Table.set(3, "three");
   Table.set(13, "thirteen");
   Table.set(4, "four");
   Table.set(23, "twenty-three");
   Table.set(13, "13"); // replaces
   EXPECT_EQ(Table.size(), 4u);
   // With ten buckets 3, 13 and 23 all fall into bucket 3 and 4 into the next one. Replacing the
   // value of 13 did not move its key behind 23.
   EXPECT_EQ(keysInOrder(Table), (std::vector<unsigned>{3, 13, 23, 4}));
   uint64_t Bucket, Position;
   ASSERT_TRUE(Table.find(23, Bucket, Position));
   EXPECT_EQ(Bucket, 3u);
   EXPECT_EQ(Position, 2u);
   // 33 belongs to bucket 3 as well, so its three keys are compared and none matches; the position
   // then reads as all ones.
   EXPECT_FALSE(Table.find(33, Bucket, Position));
   EXPECT_EQ(Position, 0xFFFFFFFFu);
   EXPECT_STREQ(Table[13].c_str(), "13");
   EXPECT_STREQ(Table[5].c_str(), ""); // added with a default value
   EXPECT_EQ(Table.size(), 5u);
   ASSERT_NE(Table.findValue(4), nullptr);
   EXPECT_STREQ(Table.findValue(4)->c_str(), "four");
   Table.init(3);
   EXPECT_EQ(Table.size(), 0u);
   EXPECT_EQ(Table.bucketCount(), 3u);
   EXPECT_TRUE(keysInOrder(Table).empty());
   EXPECT_PRECONDITION(Table.init(0), "BucketCount > 0", "../LEG/LEGrefHashTable");
}

TEST(LEGrefHashTable, IteratorReset)
{
   LEGrefHashTable<COLstring, int> Table;
   Table.set("Ab", 1);
   Table.set("B", 2);
   Table.set("C", 3);
   LEGrefHashTableIterator<COLstring, int> It(Table);
   std::string First;
   while (It.next())
      First += std::string(It.key().c_str()) + "=" + std::to_string(It.value()) + ";";
   // Asking again after the end still gives false; only reset starts over.
   EXPECT_FALSE(It.next());
   It.reset();
   std::string Second;
   while (It.next())
      Second += std::string(It.key().c_str()) + "=" + std::to_string(It.value()) + ";";
   EXPECT_EQ(First, Second);
   // "B" and "C" share hash 123432 (bucket 2): insertion order within it.
   EXPECT_NE(First.find("B=2;C=3;"), std::string::npos);
   // After a reset no entry is current until next has run, so key is refused.
   It.reset();
   EXPECT_PRECONDITION(It.key(), "m_Bucket < m_Table->m_Buckets.size() && m_Next > 0",
                       "../LEG/LEGrefHashTable");
}
