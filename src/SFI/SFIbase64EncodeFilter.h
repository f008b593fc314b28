// SFIbase64EncodeFilter: bytes to Base64 text (RFC 4648 alphabet and padding), optionally
// broken into lines.
//
// Whole groups of three bytes are encoded as they arrive; the one or two bytes left over wait
// for the next write. close encodes them as the final padded group and closes the next sink,
// so the text never ends with a line end.
#pragma once

#include "../COL/COLfilter.h"

struct SFIbase64EncodeFilterPrivate;

class SFIbase64EncodeFilter : public COLfilter
{
public:
   // No next sink, lines of 76 characters ended by carriage return and line feed.
   SFIbase64EncodeFilter();
   // LineLength 0 writes one unbroken line; otherwise it must be a multiple of 4.
   SFIbase64EncodeFilter(COLsink* Next, unsigned LineLength, const char* LineEnd);
   ~SFIbase64EncodeFilter() override;
   SFIbase64EncodeFilter(const SFIbase64EncodeFilter&) = delete;
   SFIbase64EncodeFilter& operator=(const SFIbase64EncodeFilter&) = delete;

   unsigned write(const void* Data, unsigned Size) override;
   void close() override;
   // Drops pending bytes and starts counting characters from 0 again.
   void reset() override;

private:
   void encodeGroups(const unsigned char* Data, unsigned Size);
   void writeLineEndIfDue();

   SFIbase64EncodeFilterPrivate* pMember;
};
