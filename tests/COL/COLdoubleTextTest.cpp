#include "../../src/COL/COLdoubleText.h"
#include "../../src/COL/COLmath.h"
#include "../../src/COL/COLstring.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace
{
struct DoubleText
{
   double Value;
   const char* Text;
};

// Six decimals where they keep the value, as "%f" of the C locale writes them; more where six
// would change it; never an exponent.
const DoubleText Cases[] = {
    {0.0, "0.000000"},
    {-0.0, "-0.000000"},
    {2.5, "2.500000"},
    {0.1, "0.100000"},
    {-125.1, "-125.100000"},
    {1e15, "1000000000000000.000000"},
    {123456789012.123456, "123456789012.123459"},
    {0.0000001, "0.0000001"},
    {1.23456789, "1.23456789"},
    {-0.000001234, "-0.000001234"},
    {1.0 / 3.0, "0.3333333333333333"},
    {std::numeric_limits<double>::infinity(), "inf"},
    {-std::numeric_limits<double>::infinity(), "-inf"},
};
} // namespace

TEST(COLdoubleText, SixDecimalsOrAsManyAsTheValueNeeds)
{
   for (const DoubleText& Case : Cases)
      EXPECT_STREQ(Case.Text, COLdoubleText(Case.Value).c_str()) << Case.Text;
   // The smallest denormal, the longest text: 323 zeros after the point, then its digit.
   EXPECT_STREQ(("0." + std::string(323, '0') + "5").c_str(), COLdoubleText(5e-324).c_str());
}

TEST(COLdoubleText, EveryTextReadsBackAsItsValue)
{
   const double Values[] = {0.0000001, 1.23456789, 1e-7, 9.999999e-7, 0.1 + 0.2, DBL_MIN,
                            DBL_MAX,   -DBL_MAX,   4.35, 1e22,       123456.7890123, 5e-324};
   for (double Value : Values)
   {
      const COLstring Text = COLdoubleText(Value);
      double ReadBack = 0;
      ASSERT_TRUE(COLtextToDouble(Text.c_str(), size_t(Text.size()), ReadBack)) << Text.c_str();
      EXPECT_EQ(Value, ReadBack) << Text.c_str();
      EXPECT_EQ(nullptr, std::strpbrk(Text.c_str(), "eE,")) << Text.c_str();
   }
}

// Where six decimals keep the value the text is byte for byte what "%f" writes in the C locale.
TEST(COLdoubleText, SameAsPrintfWhereSixDecimalsKeepTheValue)
{
   const double Values[] = {0.5, 3.14, 1e300, -7.25, 100.0, 0.000001, DBL_MAX};
   for (double Value : Values)
   {
      char Printed[400];
      std::snprintf(Printed, sizeof Printed, "%f", Value);
      EXPECT_STREQ(Printed, COLdoubleText(Value).c_str());
   }
}

TEST(COLdoubleText, FloatsKeepSixDecimalsWhereTheFloatReadsBack)
{
   EXPECT_STREQ("0.100000", COLfloatText(0.1f).c_str());
   EXPECT_STREQ("2.500000", COLfloatText(2.5f).c_str());
   EXPECT_STREQ("0.0000001", COLfloatText(1e-7f).c_str());
   EXPECT_STREQ("1.2345679", COLfloatText(1.23456789f).c_str());
}

TEST(COLdoubleText, ShortTextIsPrintfG)
{
   EXPECT_STREQ("0.5", COLshortDoubleText(0.5).c_str());
   EXPECT_STREQ("1.23457e-07", COLshortDoubleText(1.23456789e-7).c_str());
   EXPECT_STREQ("nan", COLshortDoubleText(std::nan("")).c_str());
}
