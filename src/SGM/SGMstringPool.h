// SGMstringPool: owns the byte buffers of values set after parsing (by equations, the escape
// check, scripts and conversions), keyed by the address of each buffer's first byte. Parsed
// values point into the message text; the pool holds none of it. Destroying or clearing the
// pool leaves every value that points into it dangling.
#pragma once

#include "../COL/COLauto.h"
#include "../COL/COLhash.h"
#include "../COL/COLhashmap.h"
#include "../COL/COLrefCounted.h"
#include "../LEG/LEGvector.h"

#include <cstdint>

class SGMvalue;

class SGMstringPool : public COLrefCounted
{
public:
   SGMstringPool();
   ~SGMstringPool() override;
   SGMstringPool(const SGMstringPool&) = delete;
   SGMstringPool& operator=(const SGMstringPool&) = delete;

   // Stores Size bytes and returns their address. When pOldValue is a pooled buffer, that buffer
   // is reused (it may move). Size 0 gives a static empty text and leaves any old buffer pooled.
   const char* setValue(const char* pOldValue, const char* pNewValue, uint32_t Size);
   // Frees the buffer pooled at Address; nothing when Size is 0 or Address is not pooled.
   void release(const char* Address, uint32_t Size);
   void releaseValue(const SGMvalue& Value);
   bool contains(const char* Address) const;
   // Frees every buffer.
   void clear();
   uint64_t countOfBuffer() const { return m_Buffers.size(); }

private:
   typedef COLhashmap<const char*, COLauto<LEGvector<char> >, COLhashPointer<const char*> >
      BufferMap;
   BufferMap m_Buffers;
};
