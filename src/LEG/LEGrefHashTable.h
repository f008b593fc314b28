// LEGrefHashTable: the small fixed-size hash table of the class registries.
//
// The bucket count is set by init() and never changes (no rehashing). Each
// bucket keeps its pairs in insertion order; the table also keeps every pair
// in one insertion-order list. Iteration (LEGrefHashTableIterator) visits the
// buckets in index order, each in insertion order.
#ifndef LEGREFHASHTABLE_H
#define LEGREFHASHTABLE_H

#include "../COL/COLcheck.h"
#include "../COL/COLstring.h"
#include "LEGiterator.h"
#include "LEGrefVect.h"

#include <cstddef>
#include <cstdint>

template <class K, class V> struct LEGpair
{
   K key;
   V value;
};

// Key hashes of the table.
inline uint64_t LEGrefHashKey(unsigned int Key)
{
   return Key;
}
inline uint64_t LEGrefHashKey(unsigned long long Key)
{
   return static_cast<uint32_t>(Key) ^ static_cast<uint32_t>(Key >> 32);
}
inline uint64_t LEGrefHashKey(long long Key)
{
   return LEGrefHashKey(static_cast<unsigned long long>(Key));
}
inline uint64_t LEGrefHashKey(unsigned long Key)
{
   return LEGrefHashKey(static_cast<unsigned long long>(Key));
}
inline uint64_t LEGrefHashKey(long Key)
{
   return LEGrefHashKey(static_cast<unsigned long long>(Key));
}
template <class T> uint64_t LEGrefHashKey(T* Key)
{
   return LEGrefHashKey(static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(Key)));
}
// Strings of fewer than 2 bytes share one hash; others mix the first two and
// the last two bytes (as signed chars).
inline uint64_t LEGrefHashKey(const COLstring& Key)
{
   const int32_t n = Key.size();
   if (n < 2)
      return 123432;
   const signed char* s = reinterpret_cast<const signed char*>(Key.c_str());
   const uint32_t Hash =
       uint32_t(s[0]) +
       ((uint32_t(s[1]) + ((uint32_t(s[n - 2]) + uint32_t(s[n - 1]) * 256u) * 256u)) * 256u);
   return static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(Hash)));
}

template <class K, class V> class LEGrefHashTableIterator;

template <class K, class V> class LEGrefHashTable
{
public:
   typedef LEGpair<K, V> Pair;

   explicit LEGrefHashTable(uint64_t BucketCount = 10) { init(BucketCount); }
   LEGrefHashTable(const LEGrefHashTable&) = delete;
   LEGrefHashTable& operator=(const LEGrefHashTable&) = delete;
   virtual ~LEGrefHashTable() { deletePairs(); }

   // Deletes every pair and starts over with BucketCount empty buckets.
   void init(uint64_t BucketCount)
   {
      COL_PRE_AT("../LEG/LEGrefHashTable", BucketCount > 0);
      deletePairs();
      m_Buckets = LEGrefVect<LEGrefVect<Pair*>>();
      m_Pairs = LEGrefVect<Pair*>();
      m_Buckets.reserve(BucketCount);
      for (uint64_t i = 0; i < BucketCount; ++i)
         m_Buckets.push_back(LEGrefVect<Pair*>());
      m_Count = 0;
   }

   uint64_t size() const { return m_Count; }
   uint64_t bucketCount() const { return m_Buckets.size(); }

   // Replaces the value of a present key, else adds a pair.
   void set(const K& Key, const V& Value)
   {
      uint64_t Bucket, Position;
      if (find(Key, Bucket, Position))
      {
         m_Buckets[Bucket][Position]->value = Value;
         return;
      }
      Pair* New = new Pair{Key, Value};
      try
      {
         m_Buckets[Bucket].push_back(New);
         m_Pairs.push_back(New);
      }
      catch (...)
      {
         LEGrefVect<Pair*>& Chain = m_Buckets[Bucket];
         if (Chain.size() && Chain.back() == New)
            Chain.pop_back();
         delete New;
         throw;
      }
      ++m_Count;
   }

   // The bucket of Key and, when present, its position in the bucket;
   // otherwise Position is 0xFFFFFFFF and the result false.
   bool find(const K& Key, uint64_t& Bucket, uint64_t& Position) const
   {
      Bucket = LEGrefHashKey(Key) % m_Buckets.size();
      const LEGrefVect<Pair*>& Chain = m_Buckets[Bucket];
      for (uint64_t i = 0; i < Chain.size(); ++i)
      {
         if (Chain[i]->key == Key)
         {
            Position = i;
            return true;
         }
      }
      Position = 0xFFFFFFFF;
      return false;
   }

   // The value of Key, or null.
   V* findValue(const K& Key) const
   {
      uint64_t Bucket, Position;
      return find(Key, Bucket, Position) ? &m_Buckets[Bucket][Position]->value : nullptr;
   }

   // The value of Key, inserted with a default value when missing.
   V& operator[](const K& Key)
   {
      Pair* pPair = findPair(Key);
      if (!pPair)
      {
         set(Key, V());
         pPair = findPair(Key);
      }
      COL_PRE_AT("../LEG/LEGrefHashTable", pPair != NULL);
      return pPair->value;
   }

private:
   friend class LEGrefHashTableIterator<K, V>;

   Pair* findPair(const K& Key) const
   {
      uint64_t Bucket, Position;
      return find(Key, Bucket, Position) ? m_Buckets[Bucket][Position] : nullptr;
   }

   void deletePairs()
   {
      for (uint64_t i = 0; i < m_Pairs.size(); ++i)
         delete m_Pairs[i];
      m_Pairs = LEGrefVect<Pair*>();
   }

   LEGrefVect<LEGrefVect<Pair*>> m_Buckets;
   LEGrefVect<Pair*> m_Pairs; // insertion order
   uint64_t m_Count = 0;
};

template <class K, class V> class LEGrefHashTableIterator : public LEGiterator<K, V>
{
public:
   explicit LEGrefHashTableIterator(const LEGrefHashTable<K, V>& Table) : m_Table(&Table) {}

   bool next() override
   {
      if (m_Bucket == NotStarted)
      {
         m_Bucket = 0;
         m_Next = 0;
      }
      const auto& Buckets = m_Table->m_Buckets;
      while (m_Bucket < Buckets.size())
      {
         if (m_Next < Buckets[m_Bucket].size())
         {
            ++m_Next;
            return true;
         }
         ++m_Bucket;
         m_Next = 0;
      }
      return false;
   }

   bool next(K& Key, V& Value) override
   {
      if (!next())
         return false;
      Key = key();
      Value = value();
      return true;
   }

   void reset() override
   {
      m_Bucket = NotStarted;
      m_Next = 0;
   }

   const K& key() const override { return current()->key; }
   V& value() const override { return current()->value; }

private:
   static constexpr uint64_t NotStarted = 0xFFFFFFFF;

   typename LEGrefHashTable<K, V>::Pair* current() const
   {
      COL_PRE_AT("../LEG/LEGrefHashTable", m_Bucket < m_Table->m_Buckets.size() && m_Next > 0);
      return m_Table->m_Buckets[m_Bucket][m_Next - 1];
   }

   const LEGrefHashTable<K, V>* m_Table;
   uint64_t m_Bucket = NotStarted;
   uint64_t m_Next = 0;
};

#endif
