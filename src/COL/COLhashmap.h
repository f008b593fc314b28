// COLhashmap: chained hash map.
//
// COLvoidLookup holds the buckets and all the table logic; the typed
// COLhashmap adds key and value behind each node and supplies hashing, key
// comparison and node deletion. Nodes keep the hash they were inserted with,
// so rehashing and removal never hash again. The bucket counts follow a fixed
// prime table, starting at 2; the table grows only when a chain has reached
// 4 nodes and there are at least as many nodes as buckets. Iteration visits
// the buckets in ascending order, each chain from its head (the newest node
// first).
#ifndef COLHASHMAP_H
#define COLHASHMAP_H

#include "COLcheck.h"
#include "COLerror.h"
#include "COLhash.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

struct COLvoidLookupNode
{
   COLvoidLookupNode* Next = nullptr;
   uint64_t Hash = 0;
};

typedef COLvoidLookupNode* COLhashmapPlace;

class COLvoidLookup
{
public:
   COLvoidLookup();
   COLvoidLookup(const COLvoidLookup&) = delete;
   COLvoidLookup& operator=(const COLvoidLookup&) = delete;
   // The typed layer deletes the nodes (removeAll) before this runs.
   virtual ~COLvoidLookup();

   uint64_t size() const { return count_; }

   COLvoidLookupNode* first() const { return firstFrom(0); }
   COLvoidLookupNode* next(COLvoidLookupNode* Place) const;
   COLvoidLookupNode* last() const { return lastBefore(bucketCount()); }
   COLvoidLookupNode* previous(COLvoidLookupNode* Place) const;

   // Unlinks Place from its bucket and deletes it.
   void remove(COLvoidLookupNode* Place);
   // Deletes every node and returns to 2 empty buckets.
   void removeAll();

   // Diagnostics.
   size_t bucketCount() const { return *prime_; }
   size_t chainLength(size_t Bucket) const;

protected:
   COLvoidLookupNode* findNode(uint64_t Hash, const void* Key) const;
   // Links Node under Hash unless Key is present; then Node is deleted and
   // null returned. A null Node is reported as "Out of memory".
   COLvoidLookupNode* insertNode(uint64_t Hash, const void* Key, COLvoidLookupNode* Node);
   bool removeNode(uint64_t Hash, const void* Key);

   // Deletes every node; the buckets stay as they are.
   void deleteAllNodes();

   virtual void deleteNode(COLvoidLookupNode* Node) = 0;
   virtual uint64_t hashOfNode(const COLvoidLookupNode* Node) const { return Node->Hash; }
   virtual bool keyEqualsNode(const void* Key, const COLvoidLookupNode* Node) const = 0;

private:
   size_t bucketOf(uint64_t Hash) const { return Hash % *prime_; }
   COLvoidLookupNode* firstFrom(size_t Bucket) const;
   COLvoidLookupNode* lastBefore(size_t Bucket) const;
   void rehash();

   COLvoidLookupNode** buckets_;
   const uint32_t* prime_;
   uint64_t count_ = 0;
};

template <class K, class V, class H = COLhash<K>> class COLhashmap : public COLvoidLookup
{
public:
   struct Node : COLvoidLookupNode
   {
      Node(const K& Key, const V& Value) : key(Key), value(Value) {}
      Node(const K& Key, V&& Value) : key(Key), value(std::move(Value)) {}
      K key;
      V value;
   };

   typedef uint64_t (*HashFunction)(const K& Key);

   explicit COLhashmap(HashFunction Hash = &defaultHash) : hash_(Hash) {}
   COLhashmap(const COLhashmap& Other) : hash_(Other.hash_) { copyFrom(Other); }
   COLhashmap& operator=(const COLhashmap& Other)
   {
      if (this != &Other)
      {
         removeAll();
         hash_ = Other.hash_;
         copyFrom(Other);
      }
      return *this;
   }
   ~COLhashmap() override { deleteAllNodes(); }

   COLhashmapPlace find(const K& Key) const { return findNode(hash_(Key), &Key); }

   // The new node, or null when Key is present (the old value stays and the
   // new one is destroyed). An rvalue Value is moved in.
   COLhashmapPlace insert(const K& Key, const V& Value)
   {
      return insertNode(hash_(Key), &Key, new (std::nothrow) Node(Key, Value));
   }
   COLhashmapPlace insert(const K& Key, V&& Value)
   {
      return insertNode(hash_(Key), &Key, new (std::nothrow) Node(Key, std::move(Value)));
   }

   // The value of Key, inserted with a default value when missing.
   V& operator[](const K& Key)
   {
      const uint64_t Hash = hash_(Key);
      COLvoidLookupNode* Place = findNode(Hash, &Key);
      if (!Place)
         Place = insertNode(Hash, &Key, new (std::nothrow) Node(Key, V()));
      return static_cast<Node*>(Place)->value;
   }

   // Removes the node of Key; returns whether there was one.
   bool remove(const K& Key) { return removeNode(hash_(Key), &Key); }
   using COLvoidLookup::remove;

   const K& key(COLhashmapPlace Place) const
   {
      COL_PRE_AT("../COL/COLhashmap", Place != NULL);
      return static_cast<const Node*>(Place)->key;
   }
   V& value(COLhashmapPlace Place)
   {
      COL_PRE_AT("../COL/COLhashmap", Place != NULL);
      return static_cast<Node*>(Place)->value;
   }
   const V& value(COLhashmapPlace Place) const
   {
      COL_PRE_AT("../COL/COLhashmap", Place != NULL);
      return static_cast<const Node*>(Place)->value;
   }

   class iterator
   {
   public:
      iterator(const COLhashmap* Map, COLhashmapPlace Place) : map_(Map), place_(Place) {}
      iterator& operator++()
      {
         COL_PRE_AT("../COL/COLhashmap", place_);
         place_ = map_->next(place_);
         return *this;
      }
      Node& operator*() const { return *static_cast<Node*>(place_); }
      Node* operator->() const { return static_cast<Node*>(place_); }
      COLhashmapPlace place() const { return place_; }
      bool operator==(const iterator& That) const { return place_ == That.place_; }
      bool operator!=(const iterator& That) const { return place_ != That.place_; }

   private:
      const COLhashmap* map_;
      COLhashmapPlace place_;
   };

   iterator begin() const { return iterator(this, first()); }
   iterator end() const { return iterator(this, nullptr); }

protected:
   void deleteNode(COLvoidLookupNode* Item) override
   {
      try
      {
         delete static_cast<Node*>(Item);
      }
      catch (const COLerror&)
      {
      }
   }
   bool keyEqualsNode(const void* Key, const COLvoidLookupNode* Item) const override
   {
      return *static_cast<const K*>(Key) == static_cast<const Node*>(Item)->key;
   }

private:
   static uint64_t defaultHash(const K& Key) { return H()(Key); }

   void copyFrom(const COLhashmap& Other)
   {
      // Walking the other map backwards and inserting at the chain heads
      // keeps the other's order wherever the bucket counts agree.
      for (COLhashmapPlace p = Other.last(); p; p = Other.previous(p))
         insert(Other.key(p), Other.value(p));
   }

   HashFunction hash_;
};

#endif
