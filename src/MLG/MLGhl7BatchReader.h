// MLGhl7BatchReader: HL7 batch files, FHS { BHS { MSH ... } BTS } FTS, with CR or CR LF after
// each segment. Messages are split at MSH; the envelope segments never appear in them. A file
// whose envelopes are broken or cut short raises an error that names the offset.
#pragma once

#include "MLGreader.h"

class MLGhl7BatchReaderPrivate;

class MLGhl7BatchReader : public MLGreader
{
public:
   explicit MLGhl7BatchReader(unsigned Format);
   ~MLGhl7BatchReader() override;

   uint64_t position() override;
   // Offset 0 starts outside any envelope, any other offset inside a batch.
   void setPosition(uint64_t Offset) override;
   uint64_t size() override;
   void open(const COLstring& Path) override;
   void close() override;
   bool hasMore() override;
   void readMessage(COLstring& Out) override;
   using MLGreader::readMessage;

private:
   MLGhl7BatchReaderPrivate* pMember;
};
