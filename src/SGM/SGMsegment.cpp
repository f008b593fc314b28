/*
 * Resizes a segment's fields, then gives each added position, reused or fresh, its one repeat.
 */
#include "SGMsegment.h"

void SGMsegment::setCountOfField(int32_t Count)
{
   const int32_t OldCount = m_Fields.size();
   m_Fields.resize(Count);
   for (int32_t i = OldCount; i < Count; ++i)
      m_Fields.at(i).setCountOfFieldRepeat(1);
}
