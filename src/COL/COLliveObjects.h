// COLliveObjects: the addresses of the live objects of one kind that the library handed to a
// host (result tables, untyped trees, date-times and the like), so that a handle the host gives
// back is read as that kind only when it names one of them: a handle of another kind, of a freed
// object or made up is refused without being read.
//
// An object is added when it is handed out and removed when it is destroyed. The set is split
// into shards by address, each with its own lock, held only for one look-up: threads that work
// with objects of their own rarely meet on a lock, and an object destroyed in a shard that holds
// no address takes no lock at all.
//
// Addresses are kept with their bits inverted: the set can still tell them apart, but it keeps
// no object reachable, so a leak checker still reports an object that a host never released.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <unordered_set>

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
   struct alignas(64) Shard
   {
      mutable std::mutex Lock;
      std::unordered_set<uintptr_t> Live;
      // The count of Live, read without the lock by remove().
      std::atomic<size_t> Count{0};
   };
   static constexpr size_t CountOfShard = 64;

   Shard& shardOf(const void* Object) const noexcept;

   mutable Shard m_Shards[CountOfShard];
};
