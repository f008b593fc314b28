// STMZIPfilterCompress: bzip2 compression inside a sink chain. Bytes written leave compressed
// into the next sink; flush finishes the bzip2 stream. A filter destroyed without flush loses
// the data of its unfinished block.
#pragma once

#include "../COL/COLfilter.h"

class STMZIPfilterPrivate;

class STMZIPfilterCompress : public COLfilter
{
public:
   explicit STMZIPfilterCompress(COLsink* pNext);
   ~STMZIPfilterCompress() override;
   STMZIPfilterCompress(const STMZIPfilterCompress&) = delete;
   STMZIPfilterCompress& operator=(const STMZIPfilterCompress&) = delete;

   unsigned write(const void* Data, unsigned Count) override;
   void flush() override;

private:
   STMZIPfilterPrivate* pMember;
};
