// The binary encoding of COLvar. Every value starts with a tag byte: the low four bits give
// the kind, the high four bits a count, length or magnitude from 0 to 14, or 15 when a
// variable-length number follows.
#include "COLvar.h"
#include "COLvarBinBuf.h"

#include <string.h>

namespace
{
enum
{
   TagNull = 0,
   TagBoolByte = 1,
   TagDouble = 3,
   TagString = 4,
   TagArray = 5,
   TagMap = 6,
   TagPositive = 7,
   TagNegative = 8,
   TagTrue = 9,
   TagFalse = 10
};

const uint64_t MaxStringLength = 25000000;
const uint64_t MaxArrayCount = 1000000;
const uint64_t MaxMapCount = 10000;
const uint64_t MaxKeyLength = 10000;
const uint64_t MaxMagnitude = 2147483647;
// The magnitude of the most negative 32-bit integer, accepted for negative integers so that
// every integer survives a round trip.
const uint64_t MaxNegativeMagnitude = 2147483648u;
// Deeper nesting is refused instead of exhausting the stack.
const int MaxDepth = 1000;

void writeNumber(COLstring& Out, uint64_t Value)
{
   while (Value >= 0x80)
   {
      Out.append(1, (char)(0x80 | (Value & 0x7F)));
      Value >>= 7;
   }
   Out.append(1, (char)Value);
}

// The tag with a small count in the high bits, or 15 and the count as a number.
void writeHeader(COLstring& Out, int Kind, uint64_t Count)
{
   if (Count <= 14)
   {
      Out.append(1, (char)((Count << 4) | Kind));
   }
   else
   {
      Out.append(1, (char)(0xF0 | Kind));
      writeNumber(Out, Count);
   }
}

void encodeValue(const COLvar& Value, COLstring& Out)
{
   switch (Value.type())
   {
   case COLvar::Null:
      Out.append(1, (char)TagNull);
      break;
   case COLvar::Bool:
      Out.append(1, (char)(Value.asBool() ? TagTrue : TagFalse));
      break;
   case COLvar::Double:
   {
      double Number = Value.asDouble();
      Out.append(1, (char)TagDouble);
      Out.append((const char*)&Number, 8);
      break;
   }
   case COLvar::Int:
   {
      long long Number = Value.asInt();
      if (Number >= 0)
         writeHeader(Out, TagPositive, (uint64_t)Number);
      else
         writeHeader(Out, TagNegative, (uint64_t)(-Number));
      break;
   }
   case COLvar::String:
   {
      const COLstring& Text = Value.stringRef();
      writeHeader(Out, TagString, (uint64_t)Text.size());
      Out.append(Text.c_str(), Text.size());
      break;
   }
   case COLvar::Array:
   {
      int Count = Value.size();
      writeHeader(Out, TagArray, (uint64_t)Count);
      for (int i = 0; i < Count; ++i)
         encodeValue(Value.array()[i], Out);
      break;
   }
   case COLvar::Map:
   {
      int Count = Value.size();
      writeHeader(Out, TagMap, (uint64_t)Count);
      if (Count == 0)
         break;
      const COLvarMap& Members = Value.map();
      for (COLmapPlace Place = Members.first(); Place; Place = Members.next(Place))
      {
         const COLstring& Key = Members.key(Place);
         writeNumber(Out, (uint64_t)Key.size());
         Out.append(Key.c_str(), Key.size());
         encodeValue(Members.value(Place), Out);
      }
      break;
   }
   }
}

// The count in the tag's high bits, or the number that follows when they are 15.
uint64_t readCount(COLvarBinBuf& Buffer, unsigned char Tag, uint64_t Limit)
{
   uint64_t Count = Tag >> 4;
   if (Count == 15)
      Count = Buffer.readNumber(Limit);
   return Count;
}

// Decodes one value at the cursor into Value. A value that already is an array or map is
// extended (a key that occurs twice in a map decodes into the same member).
void decodeValue(COLvar& Value, COLvarBinBuf& Buffer, int Depth)
{
   if (Depth > MaxDepth)
      throw COLvarBinBufFailureEx();
   unsigned char Tag = Buffer.readByte();
   int Kind = Tag & 0x0F;
   switch (Kind)
   {
   case TagNull:
      Value.clear();
      return;
   case TagTrue:
      Value = true;
      return;
   case TagFalse:
      Value = false;
      return;
   case TagBoolByte:
      Value = Buffer.readByte() != 0;
      return;
   case TagDouble:
   {
      double Number;
      memcpy(&Number, Buffer.readBytes(8), 8);
      Value = Number;
      return;
   }
   case TagString:
   {
      int Length = (int)readCount(Buffer, Tag, MaxStringLength);
      const char* Bytes = Buffer.readBytes(Length);
      Value = COLstring(Bytes, Length);
      return;
   }
   case TagArray:
   {
      uint64_t Count = readCount(Buffer, Tag, MaxArrayCount);
      Value.setType(COLvar::Array);
      for (uint64_t i = 0; i < Count; ++i)
      {
         COLvar& Element = Value.append(COLvar());
         decodeValue(Element, Buffer, Depth + 1);
      }
      return;
   }
   case TagMap:
   {
      uint64_t Count = readCount(Buffer, Tag, MaxMapCount);
      Value.setType(COLvar::Map);
      for (uint64_t i = 0; i < Count; ++i)
      {
         int KeyLength = (int)Buffer.readNumber(MaxKeyLength);
         const char* KeyBytes = Buffer.readBytes(KeyLength);
         COLvar& Member = Value.member(COLstring(KeyBytes, KeyLength));
         decodeValue(Member, Buffer, Depth + 1);
      }
      return;
   }
   case TagPositive:
      Value = (int)readCount(Buffer, Tag, MaxMagnitude);
      return;
   case TagNegative:
   {
      uint64_t Magnitude = readCount(Buffer, Tag, MaxNegativeMagnitude);
      Value = (int)(-(long long)Magnitude);
      return;
   }
   default:
      throw COLvarBinBufFailureEx();
   }
}
} // namespace

void COLvar::encode(COLstring& Out) const
{
   encodeValue(*this, Out);
}

int COLvar::decodeFrom(COLvar& Value, const char* Bytes, int Size, int& Consumed)
{
   Value.clear();
   Consumed = 0;
   if (!Bytes || Size < 0)
      return 2;
   COLvarBinBuf Buffer(Bytes, Size);
   try
   {
      decodeValue(Value, Buffer, 0);
   }
   catch (const COLvarBinBufMoreDataEx&)
   {
      return 1;
   }
   catch (const COLvarBinBufFailureEx&)
   {
      return 2;
   }
   Consumed = Buffer.position();
   return 0;
}
