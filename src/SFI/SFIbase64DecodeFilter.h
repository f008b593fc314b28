// SFIbase64DecodeFilter: Base64 text to bytes.
//
// Bytes outside the alphabet and "=" (white space, line ends) are skipped. Every four accepted
// characters are decoded at once; decoding goes on after a padded group, so concatenated
// Base64 texts decode one after the other. An "=" followed by a character that is not "=" in
// the same group raises "Invalid '=' in decoding Base64 stream", and the group stays pending
// (every later write fails the same way) until reset. close drops one to three pending
// characters and closes the next sink.
#pragma once

#include "../COL/COLfilter.h"

#include <cstdint>

class SFIbase64DecodeFilter : public COLfilter
{
public:
   explicit SFIbase64DecodeFilter(COLsink* Next = nullptr);
   ~SFIbase64DecodeFilter() override;

   unsigned write(const void* Data, unsigned Size) override;
   void reset() override;

   unsigned pendingCount() const { return PendingCount; }

private:
   void decodePending();

   // Alphabet indexes 0 to 63, or 127 for "=".
   unsigned char Pending[4];
   uint32_t PendingCount;
};
