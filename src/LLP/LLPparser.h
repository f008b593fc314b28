// LLPparser: the receiving side of the minimal lower layer protocol. Bytes written into it are
// cut into frames (start block, content, end block); every complete frame is reported through
// the message signal, every run of bytes outside a frame through the ignored-data signal.
//
// The default blocks are 0x0B and 0x1C 0x0D. NUL bytes become spaces as they arrive. A frame
// still incomplete at the end of a write whose buffered bytes exceed the size limit is given up
// as ignored data. Emissions run on the writing thread, before write returns; the bytes passed
// to a slot are valid only during the emission.
#pragma once

#include "../COL/COLsink.h"
#include "../COL/COLstring.h"
#include "../SIG/SIGslot.h"

class COLsimpleBuffer;
class LLPparser;
class LLPparserPrivate;

typedef SIGsignaller3<LLPparser&, char const*, unsigned int, void> LLPparserSignal;

class LLPparser : public COLsink
{
public:
   // Null block texts give the default blocks; a block must not be empty.
   LLPparser(const char* HeaderBlock, const char* TrailerBlock, unsigned MaxMessageSize);
   ~LLPparser() override;
   LLPparser(const LLPparser&) = delete;
   LLPparser& operator=(const LLPparser&) = delete;

   // Buffers and frames the bytes; returns Size.
   unsigned write(const void* Data, unsigned Size) override;

   LLPparserSignal& messageSignal();
   LLPparserSignal& ignoredDataSignal();

   // The blocks apply from the next write on, to the bytes already buffered as well. An empty
   // block is refused (precondition): a frame without a start would never advance.
   void setHeaderBlock(const COLsimpleBuffer& Block);
   const COLsimpleBuffer& headerBlock() const;
   void setTrailerBlock(const COLsimpleBuffer& Block);
   const COLsimpleBuffer& trailerBlock() const;
   void setMaxMessageSize(unsigned Size);
   unsigned maxMessageSize() const;

   // Printable text of bytes for logs: quote and backslash escaped, other unprintable bytes as
   // \xHH. fromPrintable reverses it and also accepts the C escapes.
   static COLstring makePrintable(const COLsimpleBuffer& Bytes);
   static COLsimpleBuffer fromPrintable(const COLstring& Text);

private:
   LLPparserPrivate* pMember;
};
