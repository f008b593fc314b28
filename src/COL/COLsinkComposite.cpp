#include "COLsinkComposite.h"

#include <cstddef>

COLsinkComposite::COLsinkComposite() : pSinks(new COLvector<COLauto<COLsink>>) {}

COLsinkComposite::~COLsinkComposite()
{
   // The vector destroys its entries from the last to the first.
   delete pSinks;
}

COLauto<COLsink>& COLsinkComposite::addSink(COLsink* pSink, bool Owns)
{
   COL_PRE(pSink != NULL);
   // The entry is appended empty and takes the sink in place, so that no copy of it ever
   // carries the ownership.
   COLauto<COLsink>& Entry = pSinks->push_back(COLauto<COLsink>());
   Entry.reset(pSink, Owns);
   return Entry;
}

void COLsinkComposite::clear()
{
   pSinks->clear();
}

unsigned COLsinkComposite::writeAll(const void* Data, unsigned Size)
{
   for (COLauto<COLsink>& Entry : *pSinks)
      Entry->write(Data, Size);
   return Size;
}

void COLsinkComposite::flushAll()
{
   for (COLauto<COLsink>& Entry : *pSinks)
      Entry->flush();
}

unsigned COLsinkComposite::write(const void* Data, unsigned Size)
{
   return writeAll(Data, Size);
}

void COLsinkComposite::flush()
{
   flushAll();
}
