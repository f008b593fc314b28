// COLsinkComposite: a sink that fans every write and flush out to a list of sinks, in the
// order in which they were added. close and setSource are not passed on.
//
// Each entry may own its sink; an owned sink is deleted exactly once, when the list is
// cleared or the composite is destroyed (last entry first).
#pragma once

#include "COLauto.h"
#include "COLsink.h"
#include "COLvector.h"

class COLsinkComposite : public COLsink
{
public:
   COLsinkComposite();
   ~COLsinkComposite() override;
   COLsinkComposite(const COLsinkComposite&) = delete;
   COLsinkComposite& operator=(const COLsinkComposite&) = delete;

   // Appends an entry and returns it; a null sink is a failed precondition "pSink != NULL".
   COLauto<COLsink>& addSink(COLsink* pSink, bool Owns);
   // Deletes the owned sinks, last entry first, and empties the list.
   void clear();
   int countOfSink() const { return pSinks->size(); }

   unsigned write(const void* Data, unsigned Size) override;
   void flush() override;
   // Non-virtual forms of write and flush.
   unsigned writeAll(const void* Data, unsigned Size);
   void flushAll();

private:
   COLvector<COLauto<COLsink>>* pSinks;
};
