/*
 * Holds the delimiter settings with their HL7 defaults, works out how much text they need and
 * checks that they can be used together.
 */
#include "SGPparserOptions.h"

#include "../COL/COLcheck.h"

SGPparserOptions::SGPparserOptions()
    : m_Field{'|', 0}, m_SubField{'^', 1}, m_SubSubField{'&', 4}, m_Repeat{'~', 2},
      m_Escape{'\\', 3}, m_SegmentDelimiter('\r'), m_HeaderSegment("MSH"), m_Hl7Mode(true)
{
}

SGPparserOptions::~SGPparserOptions() = default;

int32_t SGPparserOptions::maxPosition() const
{
   // Starting at 0 keeps negative positions out of the result; the defaults give 3 + 4 + 1 = 8.
   int32_t Largest = 0;
   for (const SGPdelimiterOption* Option :
        {&m_Field, &m_SubField, &m_SubSubField, &m_Repeat, &m_Escape})
   {
      if (Option->Position > Largest)
         Largest = Option->Position;
   }
   // Added in 64 bits, so a position near INT32_MAX is capped instead of overflowing.
   const int64_t Sum = static_cast<int64_t>(m_HeaderSegment.size()) + Largest + 1;
   const int32_t MaxPos = Sum > INT32_MAX ? INT32_MAX : static_cast<int32_t>(Sum);
   COL_POST(MaxPos >= 0);
   return MaxPos;
}

uint32_t SGPparserOptions::validate() const
{
   if (m_SegmentDelimiter == 0)
      return 6;
   // Outside HL7 mode only the segment delimiter is required.
   if (!m_Hl7Mode)
      return 0;
   if (m_HeaderSegment.size() == 0)
      return 5;
   if (m_Field.Character == 0)
      return 7;
   if (m_SubField.Character == 0 && m_SubSubField.Character != 0)
      return 8;
   return 0;
}
