/*
 * Sets how many components and sub-components a field has, leaving each component it sizes with at
 * least one value.
 */
#include "SGMfield.h"

void SGMfield::setCountOfSubField(int32_t Count)
{
   m_SubFields.resize(Count);
   for (int32_t i = 0; i < Count; ++i)
   {
      SGMsubField& Component = m_SubFields.at(i);
      if (Component.countOfSubSubField() == 0)
         Component.setCountOfSubSubField(1);
   }
}

void SGMfield::setCountOfSubSubField(int32_t SubFieldIndex, int32_t Count)
{
   SGMsubField& Component = m_SubFields[SubFieldIndex];
   if (Count > 0)
   {
      Component.setCountOfSubSubField(Count);
      return;
   }
   // A count of zero or less keeps one value and empties it.
   Component.setCountOfSubSubField(1);
   Component.values().at(0).empty();
}
