/*
 * Forwards flush, close and setSource, which need a next sink attached first.
 */
#include "COLfilter.h"

COLfilter::~COLfilter() = default;

void COLfilter::flush()
{
   next()->flush();
}

void COLfilter::close()
{
   next()->close();
}

bool COLfilter::setSource(COLsource* Source)
{
   return next()->setSource(Source);
}

void COLfilter::reset() {}
