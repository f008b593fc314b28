/*
 * Hands out the next sink after checking that one exists.
 */
#include "COLattachedSink.h"

#include "COLcheck.h"

#include <cstddef>

COLattachedSink::~COLattachedSink() = default;

COLsink* COLattachedSink::next() const
{
   COL_PRE(pNext != NULL);
   return pNext;
}
