/*
 * Received bytes collect in one buffer, and each extract decodes from its front, so a value cut
 * off by the end of the data is retried from its first byte after the next append.
 */
#include "COLvarBinStream.h"

#include "COLcheck.h"
#include "COLvar.h"

int COLvarBinStream::append(const char* Bytes, int Count)
{
   if (Count > 0)
   {
      buf_.append(Bytes, Count);
      ready_ = true;
   }
   return buf_.size();
}

int COLvarBinStream::append(const COLstring& Bytes)
{
   COLstring Copy(Bytes);
   return append(Copy.c_str(), Copy.size());
}

void COLvarBinStream::clear()
{
   buf_.clear();
   ready_ = false;
}

int COLvarBinStream::extract(COLvar& Value, int& Consumed)
{
   int BytesConsumed = 0;
   int Status = COLvar::decodeFrom(Value, buf_.c_str(), buf_.size(), BytesConsumed);
   Consumed = BytesConsumed;
   if (Status != 0)
   {
      ready_ = false;
      return Status;
   }
   COL_ASSERT_AT("COLvarBinStream", BytesConsumed > 0);
   COL_ASSERT_AT("COLvarBinStream", BytesConsumed <= buf_.size());
   // Bytes of a following value stay, and ready_ remains set for them.
   buf_.eraseFront(BytesConsumed);
   ready_ = buf_.size() > 0;
   return 0;
}
