/*
 * Hands out small pieces of memory by size class and takes them back on free lists, passing sizes
 * above 128 bytes to the general heap. An allocation takes the object freed last in its class, or
 * else the next piece of that class's current block. One mutex guards all classes.
 */
#include "SGMobjectPool.h"

#include <cstdint>
#include <mutex>
#include <new>

namespace
{
// Sizes are rounded up to 16 bytes; larger objects go to the general heap.
constexpr size_t Granule = 16;
constexpr size_t MaxPooled = 128;
constexpr size_t BlockBytes = 64 * 1024;

struct FreeObject
{
   // Lies in the freed object's own first bytes.
   FreeObject* Next;
};

struct SizeClass
{
   FreeObject* FreeList = nullptr;
   char* Next = nullptr;
   char* End = nullptr;
};

struct Pool
{
   std::mutex Lock;
   SizeClass Classes[MaxPooled / Granule + 1];
};

Pool& pool()
{
   // Never destroyed: objects may be freed during static destruction.
   static Pool* Instance = new Pool;
   return *Instance;
}
} // namespace

void* SGMallocateObject(size_t Size)
{
   const size_t Rounded = (Size + Granule - 1) / Granule * Granule;
   if (Rounded > MaxPooled)
      return ::operator new(Size);
   Pool& p = pool();
   std::lock_guard<std::mutex> Guard(p.Lock);
   SizeClass& Class = p.Classes[Rounded / Granule];
   if (Class.FreeList)
   {
      FreeObject* Object = Class.FreeList;
      Class.FreeList = Object->Next;
      return Object;
   }
   // The rest of the old block stays unused: for 48-byte objects, 65536 bytes give 1365 of them
   // and 16 spare.
   if (Class.Next == nullptr || Class.Next + Rounded > Class.End)
   {
      Class.Next = static_cast<char*>(::operator new(BlockBytes));
      Class.End = Class.Next + BlockBytes;
   }
   void* Object = Class.Next;
   Class.Next += Rounded;
   return Object;
}

void SGMfreeObject(void* Object, size_t Size) noexcept
{
   if (!Object)
      return;
   // Size must round to the same class as at allocation: 40 and 48 both give 48, class 3.
   const size_t Rounded = (Size + Granule - 1) / Granule * Granule;
   if (Rounded > MaxPooled)
   {
      ::operator delete(Object);
      return;
   }
   Pool& p = pool();
   std::lock_guard<std::mutex> Guard(p.Lock);
   SizeClass& Class = p.Classes[Rounded / Granule];
   FreeObject* Free = static_cast<FreeObject*>(Object);
   Free->Next = Class.FreeList;
   Class.FreeList = Free;
}
