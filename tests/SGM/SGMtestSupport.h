// Helpers of the string-pool model tests: a structural description of a segment list and the
// expectation of a failed check.
#pragma once

#include "../../src/COL/COLerror.h"
#include "../../src/SGM/SGMsegment.h"
#include "../COL/COLcheckedError.h"

#include <gtest/gtest.h>

#include <string>

#define SGM_EXPECT_ERROR(Statement, Text, Code) COL_EXPECT_ERROR(Statement, Text, Code)

inline std::string SGMtestText(const SGMvalue& Value)
{
   return std::string(Value.data() ? Value.data() : "", Value.size());
}

// One segment per line: the name, then each field as " {...}" with repeats joined by '~',
// components by '^' and sub-components by '&', every value in brackets. A repeat with no
// components is empty.
inline std::string SGMtestDescribe(const SGMsegmentList& List)
{
   std::string Out;
   for (int s = 0; s < List.countOfSegment(); ++s)
   {
      const SGMsegment& Segment = List.segment(s);
      Out += SGMtestText(Segment.name());
      for (int f = 0; f < Segment.countOfField(); ++f)
      {
         Out += " {";
         for (int r = 0; r < Segment.countOfFieldRepeat(f); ++r)
         {
            if (r)
               Out += '~';
            const SGMfield& Field = Segment.field(f, r);
            for (int c = 0; c < Field.countOfSubField(); ++c)
            {
               if (c)
                  Out += '^';
               for (int v = 0; v < Field.countOfSubSubField(c); ++v)
               {
                  if (v)
                     Out += '&';
                  Out += '[' + SGMtestText(Field.value(c, v)) + ']';
               }
            }
         }
         Out += '}';
      }
      Out += '\n';
   }
   return Out;
}
