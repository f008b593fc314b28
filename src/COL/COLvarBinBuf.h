// The reading cursor of the variant decoder. Running out of bytes throws
// COLvarBinBufMoreDataEx; malformed bytes are reported with COLvarBinBufFailureEx. Both are
// turned into status codes at the decoder's entry and never leave it.
#pragma once

#include "COLcheck.h"

#include <stdint.h>

class COLvarBinBufMoreDataEx
{
};

class COLvarBinBufFailureEx
{
};

class COLvarBinBuf
{
public:
   COLvarBinBuf(const char* Bytes, int Size) : str_(Bytes), size_(Size), position_(0)
   {
      COL_ASSERT_AT("COLvarBinBuf", str_);
      COL_ASSERT_AT("COLvarBinBuf", size_ >= 0);
   }

   int position() const { return position_; }
   int remaining() const { return size_ - position_; }

   unsigned char readByte()
   {
      if (position_ >= size_)
         throw COLvarBinBufMoreDataEx();
      return (unsigned char)str_[position_++];
   }

   // Count bytes, all of which must be present; returns where they start.
   const char* readBytes(int Count)
   {
      if (Count > remaining())
         throw COLvarBinBufMoreDataEx();
      const char* Start = str_ + position_;
      position_ += Count;
      return Start;
   }

   // A variable-length number: 7 bits per byte, least significant group first, the top bit
   // set on every byte but the last; at most 10 bytes. A value above Limit (or one that does
   // not fit 64 bits) is malformed.
   uint64_t readNumber(uint64_t Limit)
   {
      uint64_t Value = 0;
      for (int Group = 0; Group < 10; ++Group)
      {
         unsigned char Byte = readByte();
         uint64_t Bits = Byte & 0x7F;
         if (Bits != 0 && (Group * 7 >= 64 || (Bits << (Group * 7)) >> (Group * 7) != Bits))
            throw COLvarBinBufFailureEx();
         if (Group * 7 < 64)
            Value |= Bits << (Group * 7);
         if (Value > Limit)
            throw COLvarBinBufFailureEx();
         if ((Byte & 0x80) == 0)
            return Value;
      }
      throw COLvarBinBufFailureEx();
   }

private:
   const char* str_;
   int size_;
   int position_;
};
