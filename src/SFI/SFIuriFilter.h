// Percent-encoding of URI components (RFC 3986) and its reverse.
#pragma once

#include "../COL/COLfilter.h"

#include <cstdint>

// Bytes of the unreserved set (letters, digits, "-", ".", "_", "~") pass unchanged; with
// KeepMarks the set also holds "!", "'", "(", ")" and "*". With SpaceAsPlus a space becomes
// "+"; every other byte becomes "%" and two upper-case hex digits.
class SFIuriEscapeFilter : public COLfilter
{
public:
   explicit SFIuriEscapeFilter(COLsink* Next = nullptr) : COLfilter(Next) {}
   ~SFIuriEscapeFilter() override;

   // writeEscaped with the unreserved set and SpaceAsPlus.
   unsigned write(const void* Data, unsigned Size) override;
   unsigned writeEscaped(const void* Data, unsigned Size, bool SpaceAsPlus, bool KeepMarks);
};

// "+" to a space and "%" with two hex digits to their byte; every other byte unchanged. A "%"
// not followed by two hex digits raises "Invalid %xx sequence." (the filter stays inside the
// escape until reset); close inside an escape raises "Incomplete %xx sequence.".
class SFIuriUnescapeFilter : public COLfilter
{
public:
   explicit SFIuriUnescapeFilter(COLsink* Next = nullptr);
   ~SFIuriUnescapeFilter() override;

   unsigned write(const void* Data, unsigned Size) override;
   void close() override;
   void reset() override;

private:
   // 0 plain text, 1 after "%", 2 after the first digit.
   uint32_t State;
   // The two digits and a terminator, a C text for strtol.
   char Digits[3];
};
