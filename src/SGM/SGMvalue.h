// SGMvalue: one value of the string-pool message model - a pointer and a 32-bit size into the
// message text or into a buffer of an SGMstringPool. Not zero-terminated; owns nothing.
#pragma once

#include "../COL/COLobjectPool.h"
#include "../COL/COLstring.h"
#include "SGMcounted.h"

#include <cstdint>

class COLostream;
class SGMstringPool;

class SGMvalue : public SGMcounted<SGMvalue>, public COLpooled
{
public:
   SGMvalue() = default;
   SGMvalue(const char* Data, uint32_t Size) : m_Size(Size), m_Data(Data) {}

   const char* data() const { return m_Data; }
   uint32_t size() const { return m_Size; }

   // Copies the bytes into Pool (reusing the buffer this value already has there) and points
   // the value at the copy. Text this value pointed into is never touched.
   void setValue(SGMstringPool& Pool, const char* pNewValue, uint32_t Size);
   // Points the value at a zero-terminated text without copying it.
   void assign(const char* Text);
   // Points the value at bytes the caller keeps alive (parser, conversions).
   void set(const char* Data, uint32_t Size)
   {
      m_Data = Data;
      m_Size = Size;
   }
   // Null data, size 0.
   void empty()
   {
      m_Data = nullptr;
      m_Size = 0;
   }

private:
   // The size first: it fills the rest of the count's eight bytes.
   uint32_t m_Size = 0;
   const char* m_Data = nullptr;
};

// True when the value holds exactly the Size bytes of Text.
bool SGMvalueEquals(const SGMvalue& Value, const char* Text, uint32_t Size);
bool operator==(const SGMvalue& Value, const COLstring& Text);
inline bool operator!=(const SGMvalue& Value, const COLstring& Text) { return !(Value == Text); }
COLstring SGMvalueToString(const SGMvalue& Value);
// Exactly the value's bytes.
COLostream& operator<<(COLostream& Stream, const SGMvalue& Value);
