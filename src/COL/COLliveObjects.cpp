#include "COLliveObjects.h"

#include <thread>

namespace
{
// No address disguises as these: the inverted address of an object is never 0 or 1.
constexpr uintptr_t Free = 0;
constexpr uintptr_t Removed = 1;

uintptr_t disguised(const void* Object)
{
   return ~reinterpret_cast<uintptr_t>(Object);
}

// The address without its alignment bits. Its bits above 64 KB, mixed, choose the shard, so that
// the objects of one allocation region (a thread's, mostly) share one; within the shard the whole
// address, mixed, chooses the slot, so that objects that lie side by side do not crowd one run
// of slots (which would make the probes long).
constexpr uint64_t Mixer = 0x9E3779B97F4A7C15ull;

uint64_t hashOf(const void* Object)
{
   return uint64_t(reinterpret_cast<uintptr_t>(Object)) >> 4;
}

size_t shardIndexOf(uint64_t Hash)
{
   return size_t(((Hash >> 12) * Mixer) >> 58);
}

size_t firstSlotOf(uint64_t Hash, size_t Mask)
{
   return size_t((Hash * Mixer) >> 24) & Mask;
}

uint64_t hashOfKey(uintptr_t Key)
{
   return hashOf(reinterpret_cast<const void*>(~Key));
}
} // namespace

COLliveObjects::Table::Table(size_t Size)
    : Mask(Size - 1), Slots(new std::atomic<uintptr_t>[Size])
{
   for (size_t i = 0; i < Size; ++i)
      Slots[i].store(Free, std::memory_order_relaxed);
}

size_t COLliveObjects::Table::find(uintptr_t Key, uint64_t Hash) const noexcept
{
   size_t Index = firstSlotOf(Hash, Mask);
   for (size_t Probes = 0; Probes <= Mask; ++Probes)
   {
      const uintptr_t Slot = Slots[Index].load(std::memory_order_relaxed);
      if (Slot == Key || Slot == Free)
         return Index;
      Index = (Index + 1) & Mask;
   }
   return Index;
}

bool COLliveObjects::Table::place(uintptr_t Key, uint64_t Hash) noexcept
{
   size_t Index = firstSlotOf(Hash, Mask);
   uintptr_t Slot;
   while ((Slot = Slots[Index].load(std::memory_order_relaxed)) != Free && Slot != Removed)
      Index = (Index + 1) & Mask;
   Slots[Index].store(Key, std::memory_order_release);
   return Slot == Free;
}

bool COLliveObjects::Shard::contains(uintptr_t Key, uint64_t Hash) const noexcept
{
   for (;;)
   {
      const uint64_t Before = Sequence.load(std::memory_order_acquire);
      if ((Before & 1) != 0)
      {
         std::this_thread::yield();
         continue;
      }
      const Table* Mine = Current.load(std::memory_order_acquire);
      const bool Found =
          Mine != nullptr && Mine->Slots[Mine->find(Key, Hash)].load(std::memory_order_acquire) == Key;
      std::atomic_thread_fence(std::memory_order_acquire);
      if (Sequence.load(std::memory_order_relaxed) == Before)
         return Found;
   }
}

bool COLliveObjects::Shard::insert(uintptr_t Key, uint64_t Hash)
{
   Table* Mine = Current.load(std::memory_order_relaxed);
   if (Mine != nullptr && Mine->Slots[Mine->find(Key, Hash)].load(std::memory_order_relaxed) == Key)
      return false;
   if (Mine == nullptr || (Taken + 1) * 2 > Mine->Mask + 1)
   {
      makeRoom();
      Mine = Current.load(std::memory_order_relaxed);
   }
   if (Mine->place(Key, Hash))
      ++Taken;
   return true;
}

bool COLliveObjects::Shard::erase(uintptr_t Key, uint64_t Hash) noexcept
{
   Table* Mine = Current.load(std::memory_order_relaxed);
   if (Mine == nullptr)
      return false;
   std::atomic<uintptr_t>& Slot = Mine->Slots[Mine->find(Key, Hash)];
   if (Slot.load(std::memory_order_relaxed) != Key)
      return false;
   Slot.store(Removed, std::memory_order_release);
   return true;
}

// Room for one more address: a table twice as large when the addresses held fill a quarter of
// the current one (the old one stays for the look-ups that may still read it), otherwise the
// current one with its removal marks cleared, in place, between two counts of the sequence.
void COLliveObjects::Shard::makeRoom()
{
   Table* Old = Current.load(std::memory_order_relaxed);
   const size_t Held = Count.load(std::memory_order_relaxed);
   std::vector<uintptr_t> Keys;
   Keys.reserve(Held);
   if (Old != nullptr)
      for (size_t i = 0; i <= Old->Mask; ++i)
      {
         const uintptr_t Key = Old->Slots[i].load(std::memory_order_relaxed);
         if (Key != Free && Key != Removed)
            Keys.push_back(Key);
      }
   if (Old == nullptr || (Held + 1) * 4 > Old->Mask + 1)
   {
      std::unique_ptr<Table> Made(new Table(Old == nullptr ? 16 : (Old->Mask + 1) * 2));
      Tables.reserve(Tables.size() + 1);
      for (uintptr_t Key : Keys)
         Made->place(Key, hashOfKey(Key));
      Current.store(Made.get(), std::memory_order_release);
      Tables.push_back(std::move(Made));
   }
   else
   {
      Sequence.store(Sequence.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
      std::atomic_thread_fence(std::memory_order_release);
      for (size_t i = 0; i <= Old->Mask; ++i)
         Old->Slots[i].store(Free, std::memory_order_relaxed);
      for (uintptr_t Key : Keys)
         Old->place(Key, hashOfKey(Key));
      Sequence.store(Sequence.load(std::memory_order_relaxed) + 1, std::memory_order_release);
   }
   Taken = Keys.size();
}

COLliveObjects::Shard& COLliveObjects::shardOf(uint64_t Hash) const noexcept
{
   return m_Shards[shardIndexOf(Hash)];
}

void COLliveObjects::add(const void* Object)
{
   const uint64_t Hash = hashOf(Object);
   Shard& Mine = shardOf(Hash);
   const uintptr_t Key = disguised(Object);
   // An object handed out again (a node walked once more, say) is found without the lock.
   if (Mine.contains(Key, Hash))
      return;
   std::lock_guard<std::mutex> Guard(Mine.Lock);
   if (Mine.insert(Key, Hash))
      Mine.Count.fetch_add(1, std::memory_order_release);
}

void COLliveObjects::remove(const void* Object) noexcept
{
   const uint64_t Hash = hashOf(Object);
   Shard& Mine = shardOf(Hash);
   // An object is added before the host gets it, so whoever destroys it sees the count.
   if (Mine.Count.load(std::memory_order_acquire) == 0)
      return;
   try
   {
      std::lock_guard<std::mutex> Guard(Mine.Lock);
      if (Mine.erase(disguised(Object), Hash))
         Mine.Count.fetch_sub(1, std::memory_order_relaxed);
   }
   catch (...)
   {
      // Only a lock that cannot be taken: the address stays.
   }
}

bool COLliveObjects::contains(const void* Object) const noexcept
{
   const uint64_t Hash = hashOf(Object);
   return shardOf(Hash).contains(disguised(Object), Hash);
}
