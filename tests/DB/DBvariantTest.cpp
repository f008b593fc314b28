// Column values: conversions, type guard, equality and text forms.
#include "DBvariant.h"

#include "COLdateTime.h"
#include "COLerror.h"
#include "COLsimpleBuffer.h"

#include "../COL/COLnumberCases.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// Runs the action and returns the description of the COLerror it throws, or "(no error)" when it
// returns normally, so a test can compare a message and the lack of one alike. Other exception
// types pass through and fail the test.
std::string errorText(const std::function<void()>& Action)
{
   try
   {
      Action();
   }
   catch (const COLerror& Error)
   {
      return Error.description().c_str();
   }
   return "(no error)";
}
} // namespace

TEST(DBvariant, NullBecomesTheTypeOfItsFirstAccessor)
{
   DBvariant Value;
   // The order counts: this first accessor turns the null value into an int32 of 0, and only then
   // is stringValue() refused.
   EXPECT_EQ(Value.int32Value(), 0);
   EXPECT_EQ(Value.dataType(), DBint32Type);
   EXPECT_EQ(errorText([&] { Value.stringValue(); }),
             "Operation only valid on string variants.");
   DBvariant Text("x");
   EXPECT_EQ(errorText([&] { Text.binaryValue(); }), "Unknown type.");
}

TEST(DBvariant, TextConversions)
{
   // Text for a boolean is case sensitive: "TRUE" gives false without an error.
   EXPECT_FALSE(DBvariant("TRUE", DBbooleanType).booleanValue());
   EXPECT_TRUE(DBvariant("true", DBbooleanType).booleanValue());
   EXPECT_EQ(DBvariant("-9000000000", DBint64Type).int64Value(), -9000000000LL);
   EXPECT_EQ(errorText([] { DBvariant("2023", DBdateTimeType); }),
             "Converting strings to date time DBvariant not supported.");
   // The explicit length keeps the zero byte inside the value. The bytes 61 00 62 then show as
   // "0x610062".
   COLstring WithNul("a\0b", 3);
   DBvariant Binary(WithNul, DBbinaryType);
   EXPECT_EQ(Binary.binaryValue().size(), 3u);
   EXPECT_EQ(Binary.displayText(), "0x610062");
}

// A database's text of a number is read whole, as a number of the column's type within its
// range; any other text fails the read, never becomes a part of it, a bound or 0.
TEST(DBvariant, NumbersFromTextAreWholeOrRefused)
{
   for (const COLintegerCase& Case : COLgoodIntegers)
      EXPECT_EQ(Case.Value, DBvariant(Case.Text, DBint64Type).int64Value()) << Case.Text;
   for (const char* Text : COLbadIntegers)
   {
      EXPECT_EQ("The database value '" + std::string(Text) + "' is not an integer of 64 bits.",
                errorText([&] { DBvariant(Text, DBint64Type); }));
      // For 32 bits only the refusal is checked, not its wording.
      EXPECT_NE("(no error)", errorText([&] { DBvariant(Text, DBint32Type); })) << Text;
   }
   EXPECT_EQ(INT32_MIN, DBvariant("-2147483648", DBint32Type).int32Value());
   // 4294967295 is 2^32 - 1, above the int32 maximum of 2147483647. It must be refused, not
   // wrapped to -1.
   EXPECT_EQ("The database value '4294967295' is not an integer of 32 bits.",
             errorText([] { DBvariant("4294967295", DBint32Type); }));
   for (const COLdoubleCase& Case : COLgoodDoubles)
      EXPECT_EQ(Case.Value, DBvariant(Case.Text, DBfloat64Type).float64Value()) << Case.Text;
   for (const char* Text : COLbadDoubles)
   {
      EXPECT_EQ("The database value '" + std::string(Text) +
                    "' is not a number within the range of a double.",
                errorText([&] { DBvariant(Text, DBfloat64Type); }));
      EXPECT_NE("(no error)", errorText([&] { DBvariant(Text, DBfloat32Type); })) << Text;
   }
   EXPECT_EQ(1.5f, DBvariant("1.5", DBfloat32Type).float32Value());
   // 1e39 fits a double but exceeds the largest float, about 3.4e38, so it is refused instead of
   // becoming infinity.
   EXPECT_EQ("The database value '1e39' is not a number within the range of a 32-bit float.",
             errorText([] { DBvariant("1e39", DBfloat32Type); }));
}

TEST(DBvariant, Equality)
{
   EXPECT_TRUE(DBvariant(5) == DBvariant(5.0));
   // Equality depends on the order of the operands: 1 == true is false, while true == 1 below is
   // true. Swapping operands in calling code can change the result.
   EXPECT_FALSE(DBvariant(1) == DBvariant(true));
   EXPECT_TRUE(DBvariant(true) == DBvariant(1));
   EXPECT_FALSE(DBvariant("5") == DBvariant(5));
   EXPECT_TRUE(DBvariant(7LL) == DBvariant(7));
   EXPECT_TRUE(DBvariant(2.5f) == DBvariant(2.5));
   EXPECT_TRUE(DBvariant() == DBvariant());
   // A null value differs from 0 here, although isNull() is true for both.
   EXPECT_FALSE(DBvariant() == DBvariant(0));
}

TEST(DBvariant, TextForms)
{
   EXPECT_EQ(DBvariant().toString(), "");
   EXPECT_EQ(DBvariant().displayText(), "NULL");
   EXPECT_EQ(DBvariant(0.1f).toString(), "0.100000");
   EXPECT_EQ(DBvariant(-5LL).toString(), "-5");
   EXPECT_EQ(DBvariant(true).displayText(), "True");
   EXPECT_EQ(DBvariant(COLdateTime(2023, 12, 31, 23, 59, 59)).toString(), "31/12/2023 23:59:59");
   EXPECT_EQ(DBvariant(COLdateTime()).toString(), "<null>");
   // The first byte is zero, which shows that neither text form stops at it: displayText() gives
   // two hex digits for each byte, toString() keeps the 3 raw bytes.
   COLsimpleBuffer Bytes(3);
   std::memcpy(Bytes.data(), "\x00\xab\x10", 3);
   EXPECT_EQ(DBvariant(Bytes).displayText(), "0x00ab10");
   EXPECT_EQ(DBvariant(Bytes).toString().size(), 3);
}

TEST(DBvariant, IsNullAndSizes)
{
   // isNull() is also true for zero, empty text and false, so it cannot tell a null column from a
   // zero one.
   EXPECT_TRUE(DBvariant(0).isNull());
   EXPECT_TRUE(DBvariant("").isNull());
   EXPECT_TRUE(DBvariant(false).isNull());
   EXPECT_FALSE(DBvariant(1.5).isNull());
   EXPECT_EQ(DBvariant("abc").valueSize(), 3u);
   EXPECT_EQ(DBvariant(1.0).valueSize(), 8u);
   EXPECT_EQ(DBvariant(true).valueSize(), 4u);
}

TEST(DBvariant, CopiesAreDeepAndSelfAssignmentKeepsTheValue)
{
   DBvariant Source(COLstring("alpha"));
   DBvariant Copy(Source);
   // Writes through the reference that stringValue() returns. If the copy shared its text with
   // Source, Source would change too.
   Copy.stringValue() = "beta";
   EXPECT_EQ(Source.stringValue(), "alpha");
   // Same refers to Source itself, so an assignment that released the old text before copying
   // would lose "alpha".
   DBvariant& Same = Source;
   Source = Same;
   EXPECT_EQ(Source.stringValue(), "alpha");
   Source = DBvariant(3.25);
   EXPECT_EQ(Source.toDouble(), 3.25);
   EXPECT_EQ(errorText([] { DBvariant("x").toInteger(); }),
             "string is not a numeric type: cannot convert to integer.");
}

TEST(DBvariant, TypeNames)
{
   // The two lookups treat a type without a name differently: typeDescription() returns a fallback
   // text, typeName() throws.
   EXPECT_EQ(DBvariant::typeDescription(DBbinaryType), "Unknown Type");
   EXPECT_EQ(errorText([] { DBvariant::typeName(DBbinaryType); }), "Unknown type.");
   EXPECT_STREQ(DBvariant::typeName(DBdateTimeType), "date/time");
}
