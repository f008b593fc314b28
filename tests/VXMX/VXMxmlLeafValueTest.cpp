/*
 * Checks VXMxmlDoubleText both ways: chosen values against their exact text, then harder values by
 * reading the text back with strtod.
 */
#include "../../src/VXMX/VXMxmlLeafValue.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdlib>
#include <string>

// A double is written as the shortest plain decimal that reads back as the same value.
TEST(VXMxmlDoubleText, ShortestPlainDecimal)
{
   const struct
   {
      double Value;
      const char* Text;
   } Cases[] = {
       {72.5, "72.5"},
       {5.0, "5"},
       {0.0, "0"},
       {-0.25, "-0.25"},
       {0.1, "0.1"},
       {1e-7, "0.0000001"},
       {1e21, "1000000000000000000000"},
       {123456.789012345, "123456.789012345"},
   };
   for (const auto& Case : Cases)
      EXPECT_EQ(Case.Text, std::string(VXMxmlDoubleText(Case.Value).c_str())) << Case.Value;
}

TEST(VXMxmlDoubleText, ReadsBackEqual)
{
   // The extremes of double are where an exponent would be the usual notation. 0.1 + 0.2 needs all
   // 17 digits, 0.30000000000000004, since fewer would read back as a different double.
   for (double Value :
        {1.0 / 3.0, 2.0 / 3.0 * 1e-9, DBL_MAX, -DBL_MAX, DBL_MIN, DBL_TRUE_MIN, 0.1 + 0.2, 98.6})
   {
      const COLstring Text = VXMxmlDoubleText(Value);
      EXPECT_EQ(std::string::npos, std::string(Text.c_str()).find_first_of("eE")) << Text.c_str();
      EXPECT_EQ(Value, std::strtod(Text.c_str(), nullptr)) << Text.c_str();
   }
}
