// LLPpullParser: LLP framing for callers that pull results. Bytes written into it are framed by
// an owned LLPparser (size limit 10 MiB); each complete message, run of ignored data or error
// met while framing becomes a record of a queue that the caller takes out in stream order.
#pragma once

#include "../COL/COLsink.h"
#include "../COL/COLstring.h"

#include <cstdint>

class COLsimpleBuffer;
class LLPpullParserPrivate;

enum LLPrecordType : uint8_t
{
   LLPrecordMessage = 0,
   LLPrecordIgnoredData = 1,
   // The description of a COLerror raised while framing; kept apart from ignored data so that a
   // caller never mistakes an error text for received bytes.
   LLPrecordError = 2
};

struct LLPparserRecord
{
   uint8_t Type = LLPrecordMessage;
   COLstring Data;
};

class LLPpullParser : public COLsink
{
public:
   LLPpullParser();
   ~LLPpullParser() override;
   LLPpullParser(const LLPpullParser&) = delete;
   LLPpullParser& operator=(const LLPpullParser&) = delete;

   // Frames the bytes; the records they complete are queued before it returns. Returns Size.
   unsigned write(const void* Data, unsigned Size) override;

   // Moves the oldest record into Record; false (Record untouched) when none is queued.
   bool pull(LLPparserRecord& Record);
   bool hasRecord() const;
   // Both start afresh with a new parser (limit 0xA00000), dropping buffered bytes and queued
   // records: reset with the default blocks, clear with the blocks in use.
   void reset();
   void clear();

   void setHeaderBlock(const COLsimpleBuffer& Block);
   const COLsimpleBuffer& headerBlock() const;
   void setTrailerBlock(const COLsimpleBuffer& Block);
   const COLsimpleBuffer& trailerBlock() const;
   void setMaxMessageSize(unsigned Size);
   unsigned maxMessageSize() const;

private:
   LLPpullParserPrivate* pMember;
};
