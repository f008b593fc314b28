/*
 * Copies values into heap buffers and files each buffer under its own address, the pointer the
 * value then holds as its data. A change looks the old buffer up by that pointer, takes it out of
 * the map and files the result under the address it ends up with.
 */
#include "SGMstringPool.h"

#include "SGMvalue.h"

#include <cstring>

namespace
{
// Never a key in the map, so a value holding this address gets a fresh buffer when next set.
const char EmptyText[1] = {0};
}

SGMstringPool::SGMstringPool() = default;

SGMstringPool::~SGMstringPool() = default;

const char* SGMstringPool::setValue(const char* pOldValue, const char* pNewValue, uint32_t Size)
{
   COL_PRE(pNewValue != 0);
   if (Size == 0)
      return EmptyText;
   COLauto<LEGvector<char> > Buffer;
   COLhashmapPlace Place = pOldValue ? m_Buffers.find(pOldValue) : nullptr;
   if (Place)
   {
      LEGvector<char>* Old = m_Buffers.value(Place).get();
      const bool Overlaps = pNewValue >= Old->begin() && pNewValue < Old->end();
      if (!Overlaps)
      {
         // Taken out before the resize below, which may move the bytes and make the key stale.
         Buffer.reset(m_Buffers.value(Place).release());
         m_Buffers.remove(Place);
      }
      else
      {
         // The new bytes lie in the old buffer: copy them out before the old one goes.
         Buffer.reset(new LEGvector<char>);
         Buffer->resize(static_cast<int>(Size));
         std::memmove(Buffer->begin(), pNewValue, Size);
         m_Buffers.remove(Place);
         const char* Address = Buffer->begin();
         m_Buffers.insert(Address, std::move(Buffer));
         return Address;
      }
   }
   else
   {
      Buffer.reset(new LEGvector<char>);
   }
   Buffer->resize(static_cast<int>(Size));
   std::memcpy(Buffer->begin(), pNewValue, Size);
   // Read while Buffer still owns the bytes; the map takes them over next.
   const char* Address = Buffer->begin();
   m_Buffers.insert(Address, std::move(Buffer));
   return Address;
}

void SGMstringPool::release(const char* Address, uint32_t Size)
{
   if (Size == 0 || !Address)
      return;
   m_Buffers.remove(Address);
}

void SGMstringPool::releaseValue(const SGMvalue& Value) { release(Value.data(), Value.size()); }

bool SGMstringPool::contains(const char* Address) const
{
   return Address && m_Buffers.find(Address) != nullptr;
}

void SGMstringPool::clear() { m_Buffers.removeAll(); }
