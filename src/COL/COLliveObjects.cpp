#include "COLliveObjects.h"

namespace
{
uintptr_t disguised(const void* Object)
{
   return ~reinterpret_cast<uintptr_t>(Object);
}
} // namespace

COLliveObjects::Shard& COLliveObjects::shardOf(const void* Object) const noexcept
{
   // Objects of one allocation size lie at regular distances: a multiplicative hash of the
   // address (its alignment bits dropped) spreads them over the shards.
   const uint64_t Address = reinterpret_cast<uintptr_t>(Object) >> 4;
   return m_Shards[(Address * 0x9E3779B97F4A7C15ull) >> 58];
}

void COLliveObjects::add(const void* Object)
{
   Shard& Mine = shardOf(Object);
   std::lock_guard<std::mutex> Guard(Mine.Lock);
   if (Mine.Live.insert(disguised(Object)).second)
      Mine.Count.fetch_add(1, std::memory_order_release);
}

void COLliveObjects::remove(const void* Object) noexcept
{
   Shard& Mine = shardOf(Object);
   // An object is added before the host gets it, so whoever destroys it sees the count.
   if (Mine.Count.load(std::memory_order_acquire) == 0)
      return;
   try
   {
      std::lock_guard<std::mutex> Guard(Mine.Lock);
      if (Mine.Live.erase(disguised(Object)) != 0)
         Mine.Count.fetch_sub(1, std::memory_order_relaxed);
   }
   catch (...)
   {
      // Only a lock that cannot be taken: the address stays.
   }
}

bool COLliveObjects::contains(const void* Object) const noexcept
{
   Shard& Mine = shardOf(Object);
   try
   {
      std::lock_guard<std::mutex> Guard(Mine.Lock);
      return Mine.Live.count(disguised(Object)) != 0;
   }
   catch (...)
   {
      return false;
   }
}
