// COLsinkReading: the pulling end of a sink chain.
//
// Its setSource answers true, so a source pumped into a chain that ends here pushes nothing;
// the reading sink keeps the source and asks it for 1024-byte chunks whenever its owner reads
// more bytes than it holds. The bytes arrive, through any filters, at write and are queued in
// an owned buffer. The source is not owned and must outlive the reads.
#pragma once

#include "COLsink.h"

#include <cstdint>

class COLbinaryBuffer;

class COLsinkReading : public COLsink
{
public:
   COLsinkReading();
   ~COLsinkReading() override;
   COLsinkReading(const COLsinkReading&) = delete;
   COLsinkReading& operator=(const COLsinkReading&) = delete;

   unsigned write(const void* Data, unsigned Size) override;
   // Stores the source and answers true: the chain runs in pull mode.
   bool setSource(COLsource* Source) override;

   // Copies exactly Size bytes to Out, pulling from the source as needed, and returns Size.
   // Fails when there is no source, or when the source ends before Size bytes arrived.
   unsigned read(void* Out, unsigned Size);
   // The next zero-terminated text of the stream, consumed with its zero byte. The pointer
   // stays valid until the next read from this sink. Fails when there is no source, or when
   // the source ends before a zero byte arrived ("pStringEnd != NULL").
   const char* readString();

   COLsource* source() const { return pSource; }
   // Bytes consumed so far by read and readString.
   uint32_t countOfBytesRead() const { return CountOfBytesRead; }

protected:
   COLsource* pSource;
   COLbinaryBuffer* pBuffer;
   uint32_t CountOfBytesRead;
};
