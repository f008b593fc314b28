#include "VXMdefinitionHandle.h"

#include "../COL/COLerror.h"
#include "../COL/COLimage.h"
#include "../COL/COLstring.h"

#include <atomic>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <vector>

namespace
{
// A slot holds one living object's handle; a freed slot keeps its generation, which moves on
// when the slot is taken again, so an ended handle never matches a later object.
struct Slot
{
   const void* Object = nullptr;
   uint32_t Generation = 0;
   VXMdefinitionKind Kind = VXMdefinitionKind::Configuration;
};

struct Key
{
   const void* Object;
   VXMdefinitionKind Kind;
   bool operator==(const Key& Other) const { return Object == Other.Object && Kind == Other.Kind; }
};

struct KeyHash
{
   size_t operator()(const Key& Value) const
   {
      return std::hash<const void*>()(Value.Object) ^ (size_t(Value.Kind) << 1);
   }
};

struct Registry
{
   std::shared_mutex Lock;
   std::vector<Slot> Slots;
   std::vector<uint32_t> Free;
   std::unordered_map<Key, uint32_t, KeyHash> SlotOf;
   // The count of living handles: an object goes without a look-up while no handle lives (a
   // host that never asks for a definition object pays nothing at a load).
   std::atomic<size_t> Live{0};
};

// Never destroyed while the process runs: objects of engines released at exit still end their
// handles.
Registry& registry()
{
   static Registry* Instance = COLimageKeep(new Registry);
   return *Instance;
}

// The slot's index sits above bit 32 (plus one, so that no handle is null), the generation below.
void* encode(uint32_t Index, uint32_t Generation)
{
   return reinterpret_cast<void*>((uint64_t(Index) + 1) << 32 | Generation);
}

const char* nameOf(VXMdefinitionKind Kind)
{
   switch (Kind)
   {
   case VXMdefinitionKind::Configuration:
      return "configuration";
   case VXMdefinitionKind::Message:
      return "message";
   case VXMdefinitionKind::MatchPlace:
      return "match-order place";
   case VXMdefinitionKind::Segment:
      return "segment";
   case VXMdefinitionKind::Composite:
      return "composite";
   case VXMdefinitionKind::DateTimeGrammar:
      return "date-time grammar";
   case VXMdefinitionKind::EnumerationGrammar:
      return "enumeration grammar";
   case VXMdefinitionKind::TableDefinition:
      return "table definition";
   case VXMdefinitionKind::TableGrammar:
      return "table grammar";
   case VXMdefinitionKind::MessageGrammar:
      return "message grammar";
   case VXMdefinitionKind::MapItem:
      return "map item";
   }
   return "definition object";
}
} // namespace

void* VXMdefinitionHandle(const void* Object, VXMdefinitionKind Kind)
{
   if (Object == nullptr)
      return nullptr;
   Registry& Handles = registry();
   const Key Wanted{Object, Kind};
   {
      std::shared_lock<std::shared_mutex> Guard(Handles.Lock);
      auto Found = Handles.SlotOf.find(Wanted);
      if (Found != Handles.SlotOf.end())
         return encode(Found->second, Handles.Slots[Found->second].Generation);
   }
   std::unique_lock<std::shared_mutex> Guard(Handles.Lock);
   auto Found = Handles.SlotOf.find(Wanted);
   if (Found != Handles.SlotOf.end())
      return encode(Found->second, Handles.Slots[Found->second].Generation);
   uint32_t Index;
   if (!Handles.Free.empty())
   {
      Index = Handles.Free.back();
      Handles.Free.pop_back();
   }
   else
   {
      Index = uint32_t(Handles.Slots.size());
      Handles.Slots.emplace_back();
   }
   Slot& Taken = Handles.Slots[Index];
   Taken.Object = Object;
   Taken.Kind = Kind;
   ++Taken.Generation;
   Handles.SlotOf.emplace(Wanted, Index);
   Handles.Live.fetch_add(1, std::memory_order_relaxed);
   return encode(Index, Taken.Generation);
}

const void* VXMdefinitionObject(const void* Handle, VXMdefinitionKind Kind)
{
   if (Handle == nullptr)
      return nullptr;
   const uint64_t Value = reinterpret_cast<uint64_t>(Handle);
   const uint64_t Index = (Value >> 32) - 1;
   const uint32_t Generation = uint32_t(Value);
   {
      Registry& Handles = registry();
      std::shared_lock<std::shared_mutex> Guard(Handles.Lock);
      if ((Value >> 32) != 0 && Index < Handles.Slots.size())
      {
         const Slot& Found = Handles.Slots[Index];
         if (Found.Object != nullptr && Found.Generation == Generation && Found.Kind == Kind)
            return Found.Object;
      }
   }
   throw COLerror(COLstring("The ") + nameOf(Kind) + " handle names no " + nameOf(Kind) +
                      " of the engine's definition: it is not one the engine handed out as " +
                      (Kind == VXMdefinitionKind::EnumerationGrammar ? "an " : "a ") +
                      nameOf(Kind) +
                      ", or its object went at a load (in per-thread mode also a "
                      "load made on another thread, which reaches this thread at its next call "
                      "on the engine), a clear, a removal" +
                      (Kind == VXMdefinitionKind::MapItem
                           ? ", a column added to, removed from or moved in its table definition"
                           : "") +
                      " or the engine's last release. Take the handle again from the engine.",
                  __LINE__, "VXMdefinitionHandle", 0x80000100);
}

void VXMdefinitionHandleEnds(const void* Object, VXMdefinitionKind Kind) noexcept
{
   Registry& Handles = registry();
   if (Handles.Live.load(std::memory_order_relaxed) == 0)
      return;
   const Key Gone{Object, Kind};
   {
      std::shared_lock<std::shared_mutex> Guard(Handles.Lock);
      if (Handles.SlotOf.find(Gone) == Handles.SlotOf.end())
         return;
   }
   try
   {
      std::unique_lock<std::shared_mutex> Guard(Handles.Lock);
      auto Found = Handles.SlotOf.find(Gone);
      if (Found == Handles.SlotOf.end())
         return;
      const uint32_t Index = Found->second;
      Handles.SlotOf.erase(Found);
      Handles.Live.fetch_sub(1, std::memory_order_relaxed);
      Handles.Slots[Index].Object = nullptr;
      Handles.Free.push_back(Index);
   }
   catch (...)
   {
      // Only the free list can fail to grow: the slot is then never used again, and its handle
      // stays ended.
   }
}
