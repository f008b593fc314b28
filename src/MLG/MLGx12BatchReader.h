// MLGx12BatchReader: X12 files read transaction set by transaction set (ST to SE), inside
// interchanges or standing alone. Sets that follow one another outside any envelope come out
// one per message, consecutive sets inside an envelope come out together, and each envelope
// segment (ISA, GS, GE, IEA) comes out as a message of its own. Broken or truncated sets and
// envelopes raise an error that names the offset.
#pragma once

#include "MLGreader.h"

class MLGx12BatchReaderPrivate;

class MLGx12BatchReader : public MLGreader
{
public:
   explicit MLGx12BatchReader(unsigned Format);
   ~MLGx12BatchReader() override;

   uint64_t position() override;
   void setPosition(uint64_t Offset) override;
   uint64_t size() override;
   void open(const COLstring& Path) override;
   void close() override;
   bool hasMore() override;
   void readMessage(COLstring& Out) override;
   using MLGreader::readMessage;
   char segmentTerminator() const;

private:
   MLGx12BatchReaderPrivate* pMember;
};
