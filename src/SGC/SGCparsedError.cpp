/*
 * Turns the stored kind number into static text, which callers must not free; other numbers give
 * null.
 */
#include "SGCparsedError.h"

const char* SGCparsedError::description() const
{
   switch (m_Kind)
   {
   case SegmentNotPlaced:
      return "segment not in grammar";
   case RequiredMissing:
      return "this required item is missing from the group";
   case RepeatsExceeded:
      return "maximum repeat count is exceeded";
   default:
      return nullptr;
   }
}
