// TREfastHashKey: the key of the store's name tables. It refers to a zero-terminated name
// without copying it; the name must outlive the key (registered types keep their names for
// the life of the process).
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

class TREfastHashKey
{
public:
   TREfastHashKey(const char* Name = "") : pName(Name) {}
   const char* name() const { return pName; }
   bool operator==(const TREfastHashKey& Other) const { return strcmp(pName, Other.pName) == 0; }
   // Mixes the length's ends only: b[0] + 256 b[1] + 65536 b[n-2] + 16777216 b[n-1], the first
   // three bytes signed and the last unsigned; 123432 for names shorter than two bytes.
   uint64_t hash() const { return hashOf(pName); }
   static uint64_t hashOf(const char* Name);

private:
   const char* pName;
};

// A fixed table of 10 buckets keyed by name, each bucket in insertion order; it never
// rehashes. Used for the namespace's name table and the root's per-type tables.
template <class V> class TREnameTable
{
public:
   static const unsigned BucketCount = 10;

   V* find(const char* Name)
   {
      std::vector<Entry>& Bucket = Buckets[bucketOf(Name)];
      for (Entry& Item : Bucket)
         if (strcmp(Item.Key.name(), Name) == 0)
            return &Item.Value;
      return nullptr;
   }
   // Inserts Value under Key unless the key is present; answers the value held.
   V& insert(const TREfastHashKey& Key, const V& Value)
   {
      if (V* pHeld = find(Key.name()))
         return *pHeld;
      std::vector<Entry>& Bucket = Buckets[bucketOf(Key.name())];
      Bucket.push_back(Entry{Key, Value});
      ++Count;
      return Bucket.back().Value;
   }
   bool remove(const char* Name)
   {
      std::vector<Entry>& Bucket = Buckets[bucketOf(Name)];
      for (size_t i = 0; i < Bucket.size(); ++i)
         if (strcmp(Bucket[i].Key.name(), Name) == 0)
         {
            Bucket.erase(Bucket.begin() + i);
            --Count;
            return true;
         }
      return false;
   }
   void clear()
   {
      for (std::vector<Entry>& Bucket : Buckets)
         Bucket.clear();
      Count = 0;
   }
   size_t size() const { return Count; }

private:
   struct Entry
   {
      TREfastHashKey Key;
      V Value;
   };
   static unsigned bucketOf(const char* Name) { return unsigned(TREfastHashKey::hashOf(Name) % BucketCount); }
   std::vector<Entry> Buckets[BucketCount];
   size_t Count = 0;
};
