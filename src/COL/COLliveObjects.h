// COLliveObjects: the addresses of the live objects of one kind that the library handed to a
// host (result tables, untyped trees and their nodes, date-times and the like), so that a handle
// the host gives back is read as that kind only when it names one of them: a handle of another
// kind, of a freed object or made up is refused without being read.
//
// An object is added when it is handed out and removed when it is destroyed. Look-ups take no
// lock and write nothing: a host reads cell after cell or node after node, each call checking its
// handle, and threads that work with objects of their own never wait for each other. The set is
// split into shards by address; each shard is an open-addressed table of atomic slots whose lock
// only writers take (an addition the shard did not hold yet, a removal). Writers that move
// addresses around (clearing the marks that removals leave) count the shard's sequence up before
// and after, and a look-up that overlapped them looks again. A table that grows is replaced by
// one twice as large, and the old one is kept, since a look-up may still be reading it: the kept
// tables together are smaller than the current one. An object destroyed in a shard that holds no
// address takes no lock at all.
//
// Addresses are kept with their bits inverted: the set can still tell them apart, but it keeps
// no object reachable, so a leak checker still reports an object that a host never released.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class COLliveObjects
{
public:
   COLliveObjects() = default;
   COLliveObjects(const COLliveObjects&) = delete;
   COLliveObjects& operator=(const COLliveObjects&) = delete;

   // Adds a live object (once: adding it again changes nothing).
   void add(const void* Object);
   // Removes an object that goes; one that was never added is passed over.
   void remove(const void* Object) noexcept;
   bool contains(const void* Object) const noexcept;

private:
   // Slots hold disguised addresses, or the marks of a free or a removed slot; their count is a
   // power of 2, of which at most half are not free, so that a probe ends at a free slot.
   struct Table
   {
      explicit Table(size_t Size);
      size_t Mask;
      std::unique_ptr<std::atomic<uintptr_t>[]> Slots;

      // The slot that holds Key, or the free slot where a probe for it ends (a probe that meets
      // neither, while a writer moves addresses, ends after every slot).
      size_t find(uintptr_t Key, uint64_t Hash) const noexcept;
      // Puts Key into the first free or removed slot of its probe; answers whether that slot was
      // free.
      bool place(uintptr_t Key, uint64_t Hash) noexcept;
   };

   struct alignas(64) Shard
   {
      std::mutex Lock;
      // Odd while a writer moves addresses within Current.
      std::atomic<uint64_t> Sequence{0};
      std::atomic<Table*> Current{nullptr};
      // The tables Current replaced, and Current itself.
      std::vector<std::unique_ptr<Table>> Tables;
      // Slots of Current that are not free (addresses and removal marks).
      size_t Taken = 0;
      // The addresses held, read without the lock by remove().
      std::atomic<size_t> Count{0};

      bool contains(uintptr_t Key, uint64_t Hash) const noexcept;
      // Under Lock.
      bool insert(uintptr_t Key, uint64_t Hash);
      bool erase(uintptr_t Key, uint64_t Hash) noexcept;
      void makeRoom();
   };
   static constexpr size_t CountOfShard = 64;

   Shard& shardOf(uint64_t Hash) const noexcept;

   mutable Shard m_Shards[CountOfShard];
};
