// COLfilter: a sink that transforms the bytes written to it and writes the result to its
// next sink.
//
// flush, close and setSource are passed on to the next sink, so flushing or closing the head
// of a chain reaches its end, and a pulling sink at the end puts the whole chain into pull
// mode. A filter that holds back a partial block overrides flush or close to write it out
// first and then passes the call on. A filter never owns its next sink.
#pragma once

#include "COLattachedSink.h"
#include "COLsink.h"

class COLfilter : public COLsink, public COLattachedSink
{
public:
   explicit COLfilter(COLsink* Next = nullptr) : COLattachedSink(Next) {}
   ~COLfilter() override;

   unsigned write(const void* Data, unsigned Size) override = 0;
   void flush() override;
   void close() override;
   bool setSource(COLsource* Source) override;
   // Returns a filter with state to its initial state; the default does nothing.
   virtual void reset();
};
