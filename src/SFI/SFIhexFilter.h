// Hexadecimal filters: bytes to upper-case digits, digits to bytes, and a filter that passes
// hex digits only.
#pragma once

#include "../COL/COLfilter.h"

#include <cstdint>

// Each byte becomes two digits of "0123456789ABCDEF", high half first.
class SFIhexEncodeFilter : public COLfilter
{
public:
   explicit SFIhexEncodeFilter(COLsink* Next = nullptr) : COLfilter(Next) {}
   ~SFIhexEncodeFilter() override;

   unsigned write(const void* Data, unsigned Size) override;
};

// Pairs of digits ("0"-"9", "A"-"F", "a"-"f"), high digit first, to bytes. There is no white
// space skipping: any other byte raises "Invalid character in hex decoding: '<byte>'", after
// which every write fails the precondition "pMember->HexBufferCount < 2" until reset. A digit
// pending at the end of a write waits for the next one; close drops it.
class SFIhexDecodeFilter : public COLfilter
{
public:
   explicit SFIhexDecodeFilter(COLsink* Next = nullptr);
   ~SFIhexDecodeFilter() override;
   SFIhexDecodeFilter(const SFIhexDecodeFilter&) = delete;
   SFIhexDecodeFilter& operator=(const SFIhexDecodeFilter&) = delete;

   unsigned write(const void* Data, unsigned Size) override;
   void reset() override;

   // 0 or 1 between writes.
   unsigned hexBufferCount() const;

private:
   struct Private
   {
      uint8_t HexBufferCount;
      char Digits[2];
   };
   Private* pMember;
};

// Passes on each hex digit, one write per digit, and drops every other byte.
class SFIhexValidFilter : public COLfilter
{
public:
   explicit SFIhexValidFilter(COLsink* Next = nullptr) : COLfilter(Next) {}
   ~SFIhexValidFilter() override;

   unsigned write(const void* Data, unsigned Size) override;
};
