// MLGhl7Reader: HL7 files of one message after another, split where a segment starts with the
// message-start marker ("MSH"), and the single-message layout, where the whole file is one
// message (no marker).
#pragma once

#include "MLGreader.h"

class MLGhl7ReaderPrivate;

class MLGhl7Reader : public MLGreader
{
public:
   // Formats MLGhl7Standard, MLGhl7CRLF, MLGhl7CR, MLGhl7LF and MLGsingleMessage.
   explicit MLGhl7Reader(unsigned Format);
   ~MLGhl7Reader() override;

   uint64_t position() override;
   void setPosition(uint64_t Offset) override;
   uint64_t size() override;
   void open(const COLstring& Path) override;
   void close() override;
   bool hasMore() override;
   void readMessage(COLstring& Out) override;
   using MLGreader::readMessage;
   bool setMessageStart(const COLstring& Start) override;

private:
   MLGhl7ReaderPrivate* pMember;
};
