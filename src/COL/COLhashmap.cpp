/*
 * Implements a chained hash table on untyped nodes: the hash picks a bucket, and each bucket heads
 * a singly linked list. Lookup, insertion and removal work on one chain, while iteration goes
 * through the buckets by index and along each chain, with null as the place past either end.
 * prime_ points at the current entry of the bucket counts, so it must change together with
 * buckets_.
 */
#include "COLhashmap.h"

// The bucket counts, ended by 0.
static const uint32_t COLhashmapPrimes[] = {
    2,     5,     11,     17,     29,     47,     71,     107,    163,   251,   379,
    569,   857,   1289,   1949,   2927,   4391,   6599,   9901,   14867, 22303, 33457,
    50207, 75323, 112997, 169501, 254257, 381389, 572087, 858149, 0};

COLvoidLookup::COLvoidLookup()
    : buckets_(new COLvoidLookupNode*[COLhashmapPrimes[0]]()), prime_(COLhashmapPrimes)
{
}

COLvoidLookup::~COLvoidLookup()
{
   // Frees the bucket array only; the nodes must have been deleted before.
   delete[] buckets_;
}

size_t COLvoidLookup::chainLength(size_t Bucket) const
{
   size_t Length = 0;
   if (Bucket < bucketCount())
      for (COLvoidLookupNode* Node = buckets_[Bucket]; Node; Node = Node->Next)
         ++Length;
   return Length;
}

COLvoidLookupNode* COLvoidLookup::firstFrom(size_t Bucket) const
{
   for (; Bucket < bucketCount(); ++Bucket)
      if (buckets_[Bucket])
         return buckets_[Bucket];
   return nullptr;
}

// The given bucket itself is not searched.
COLvoidLookupNode* COLvoidLookup::lastBefore(size_t Bucket) const
{
   while (Bucket > 0)
   {
      COLvoidLookupNode* Node = buckets_[--Bucket];
      if (Node)
      {
         while (Node->Next)
            Node = Node->Next;
         return Node;
      }
   }
   return nullptr;
}

COLvoidLookupNode* COLvoidLookup::next(COLvoidLookupNode* Place) const
{
   // Null starts the walk at the first node. Place must still be in the table, so a caller that
   // removes while iterating fetches the next node first.
   if (!Place)
      return first();
   if (Place->Next)
      return Place->Next;
   return firstFrom(bucketOf(hashOfNode(Place)) + 1);
}

COLvoidLookupNode* COLvoidLookup::previous(COLvoidLookupNode* Place) const
{
   if (!Place)
      return last();
   const size_t Bucket = bucketOf(hashOfNode(Place));
   // The chains have no back links: before a head comes the tail of the nearest earlier bucket in
   // use, and for other nodes the chain is searched from its head.
   if (buckets_[Bucket] == Place)
      return lastBefore(Bucket);
   COLvoidLookupNode Head;
   Head.Next = buckets_[Bucket];
   COLvoidLookupNode* Current = &Head;
   COLvoidLookupNode* Before = nullptr; // Place is not the head, so this ends on a node
   while (Current->Next != Place)
   {
      // Fails when Place is not in the chain its hash leads to.
      COL_PRE(Current->Next != NULL);
      Before = Current = Current->Next;
   }
   return Before;
}

COLvoidLookupNode* COLvoidLookup::findNode(uint64_t Hash, const void* Key) const
{
   for (COLvoidLookupNode* Node = buckets_[bucketOf(Hash)]; Node; Node = Node->Next)
      if (keyEqualsNode(Key, Node))
         return Node;
   return nullptr;
}

COLvoidLookupNode* COLvoidLookup::insertNode(uint64_t Hash, const void* Key,
                                             COLvoidLookupNode* Node)
{
   if (!Node)
      throw COLerror("Out of memory", __LINE__, "COLhashmap", 0x80000500);
   size_t Bucket = bucketOf(Hash);
   size_t ChainLength = 0;
   for (COLvoidLookupNode* Other = buckets_[Bucket]; Other; Other = Other->Next, ++ChainLength)
   {
      if (keyEqualsNode(Key, Other))
      {
         // The table takes over Node even when the key is already there: the new node is deleted,
         // the old one stays, and null tells the caller.
         deleteNode(Node);
         return nullptr;
      }
   }
   // Growth needs a chain of at least 4, as many nodes as buckets, and a larger count to go to.
   // With 2 buckets, the fifth node for one chain triggers it, giving 5 buckets.
   if (ChainLength >= 4 && count_ >= bucketCount() && prime_[1] != 0)
   {
      rehash();
      Bucket = bucketOf(Hash);
   }
   Node->Hash = Hash;
   // New nodes go to the front, so iteration meets the latest of a chain first.
   Node->Next = buckets_[Bucket];
   buckets_[Bucket] = Node;
   ++count_;
   return Node;
}

void COLvoidLookup::rehash()
{
   const size_t NewCount = prime_[1];
   // Allocated before any node is unlinked, so a throw here leaves the table as it was.
   COLvoidLookupNode** NewBuckets = new COLvoidLookupNode*[NewCount]();
   // Take the nodes out in iteration order onto a list that ends up reversed,
   // then push them from its front onto their new chains, so that each new
   // chain keeps the order in which the nodes were met.
   COLvoidLookupNode* Reversed = nullptr;
   for (size_t Bucket = 0; Bucket < bucketCount(); ++Bucket)
   {
      COLvoidLookupNode* Node = buckets_[Bucket];
      while (Node)
      {
         COLvoidLookupNode* Next = Node->Next;
         Node->Next = Reversed;
         Reversed = Node;
         Node = Next;
      }
   }
   delete[] buckets_;
   buckets_ = NewBuckets;
   ++prime_;
   // Nodes met as A, B, C are listed as C, B, A; pushing C first and A last makes the chain A, B,
   // C again.
   while (Reversed)
   {
      COLvoidLookupNode* Next = Reversed->Next;
      const size_t Bucket = bucketOf(hashOfNode(Reversed));
      Reversed->Next = buckets_[Bucket];
      buckets_[Bucket] = Reversed;
      Reversed = Next;
   }
}

bool COLvoidLookup::removeNode(uint64_t Hash, const void* Key)
{
   COLvoidLookupNode* Node = findNode(Hash, Key);
   if (!Node)
      return false;
   remove(Node);
   return true;
}

void COLvoidLookup::remove(COLvoidLookupNode* Place)
{
   COL_PRE(Place != NULL);
   COLvoidLookupNode** Link = &buckets_[bucketOf(hashOfNode(Place))];
   if (*Link != Place)
   {
      COLvoidLookupNode Head;
      Head.Next = *Link;
      COLvoidLookupNode* Current = &Head;
      while (Current->Next != Place)
      {
         COL_PRE(Current->Next != NULL);
         Current = Current->Next;
      }
      // Current is a real node here, not the local Head, because the loop ran at least once; the
      // link therefore outlives this block.
      Link = &Current->Next;
   }
   *Link = Place->Next;
   --count_;
   deleteNode(Place);
}

void COLvoidLookup::deleteAllNodes()
{
   for (size_t Bucket = 0; Bucket < bucketCount(); ++Bucket)
   {
      COLvoidLookupNode* Node = buckets_[Bucket];
      buckets_[Bucket] = nullptr;
      while (Node)
      {
         // The link is read before deleteNode ends the node's life.
         COLvoidLookupNode* Next = Node->Next;
         deleteNode(Node);
         Node = Next;
      }
   }
   count_ = 0;
}

void COLvoidLookup::removeAll()
{
   deleteAllNodes();
   if (prime_ != COLhashmapPrimes)
   {
      // Goes back to the smallest array, allocated first so that a throw leaves the larger, now
      // empty one in place.
      COLvoidLookupNode** Fresh = new COLvoidLookupNode*[COLhashmapPrimes[0]]();
      delete[] buckets_;
      buckets_ = Fresh;
      prime_ = COLhashmapPrimes;
   }
}
