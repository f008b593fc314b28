/*
 * Points values at bytes held elsewhere and compares, converts and prints them by their stored
 * size, so no terminating zero is needed except in the text given to assign.
 */
#include "SGMvalue.h"

#include "SGMstringPool.h"

#include "../COL/COLostream.h"

#include <cstring>

void SGMvalue::setValue(SGMstringPool& Pool, const char* pNewValue, uint32_t Size)
{
   m_Data = Pool.setValue(m_Data, pNewValue, Size);
   m_Size = Size;
}

void SGMvalue::assign(const char* Text)
{
   m_Data = Text;
   m_Size = Text ? static_cast<uint32_t>(std::strlen(Text)) : 0;
}

bool SGMvalueEquals(const SGMvalue& Value, const char* Text, uint32_t Size)
{
   if (Value.size() != Size)
      return false;
   // Size 0 is settled first, since the data may then be null, which memcmp does not allow.
   return Size == 0 || std::memcmp(Value.data(), Text, Size) == 0;
}

bool operator==(const SGMvalue& Value, const COLstring& Text)
{
   return SGMvalueEquals(Value, Text.c_str(), static_cast<uint32_t>(Text.size()));
}

COLstring SGMvalueToString(const SGMvalue& Value)
{
   if (Value.size() == 0)
      return COLstring();
   return COLstring(Value.data(), static_cast<int32_t>(Value.size()));
}

COLostream& operator<<(COLostream& Stream, const SGMvalue& Value)
{
   if (Value.size() > 0)
      Stream.write(Value.data(), Value.size());
   return Stream;
}
