// MLGx12InterchangeReader: X12 files of interchanges, ISA { GS { ST ... SE } GE } IEA; each
// readMessage returns one whole interchange with the file's segment terminator after every
// segment. The terminator is the last byte of the fixed-length ISA segment (CR when the file
// does not start with one). Segments outside an interchange, and segments of a group outside
// its transaction sets (TA1 acknowledgements and the like), are left out and the interchanges
// around them read whole. Broken or truncated envelopes raise an error that names the offset.
#pragma once

#include "MLGreader.h"

class MLGx12InterchangeReaderPrivate;

class MLGx12InterchangeReader : public MLGreader
{
public:
   explicit MLGx12InterchangeReader(unsigned Format);
   ~MLGx12InterchangeReader() override;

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
   MLGx12InterchangeReaderPrivate* pMember;
};
