// STMZIPfilterDecompress: bzip2 decompression inside a sink chain. Compressed input may arrive
// in pieces split anywhere; bytes after the end of the stream are an error.
#pragma once

#include "../COL/COLfilter.h"

class STMZIPfilterPrivate;

class STMZIPfilterDecompress : public COLfilter
{
public:
   explicit STMZIPfilterDecompress(COLsink* pNext);
   ~STMZIPfilterDecompress() override;
   STMZIPfilterDecompress(const STMZIPfilterDecompress&) = delete;
   STMZIPfilterDecompress& operator=(const STMZIPfilterDecompress&) = delete;

   unsigned write(const void* Data, unsigned Count) override;
   void flush() override;

private:
   STMZIPfilterPrivate* pMember;
};
