/*
 * Checks how table cells of each kind (string, double, integer, datetime, invalid) answer the
 * typed getters, the state number and the two text forms, valueAsString and the printed one. A
 * getter that fits the cell returns its value. One that doesn't fit raises a COLerror quoting the
 * cell's value, while empty, null and invalid cells give neutral values instead. The datetime
 * tests also follow the object behind a cell, which may be made on demand, is reset in place and
 * can be shared with the cell's creator.
 */
#include "../../src/VXM/VXMtableItem.h"
#include "VXMsegmentTestSupport.h"

namespace
{
std::string valueText(const VXMtableItem& Item)
{
   return VXMtestText(Item.valueAsString());
}

// Runs Action, takes the COLerror it raises and compares the whole description, so a changed word
// or number format in a message fails the test. The code is the one VXM_EXPECT_PRE expects of a
// failed precondition, and the error must carry no file name.
void expectConversionError(const std::function<void()>& Action, const char* Text)
{
   COLerror Error = VXMtestCatch(Action);
   EXPECT_EQ(Text, VXMtestText(Error.description()));
   EXPECT_EQ(0x80000100u, Error.code());
   EXPECT_EQ("", VXMtestText(Error.file()));
}
} // namespace

TEST(VXMtableItem, FreshStringCellReadsNeutral)
{
   COLref<VXMtableInternalStringItem> Cell(new VXMtableInternalStringItem);
   EXPECT_EQ(2u, Cell->state());
   EXPECT_EQ("", valueText(*Cell));
   EXPECT_EQ(0, Cell->getInteger());
   EXPECT_EQ(0.0, Cell->getDouble());
   // An empty cell hands out a null datetime rather than a null pointer, and the second call must
   // return the same object, not a new one.
   VXMdateTimeInternal* pDateTime = Cell->getDateTime();
   ASSERT_NE(nullptr, pDateTime);
   EXPECT_TRUE(pDateTime->isNull());
   EXPECT_EQ(pDateTime, Cell->getDateTime());
   EXPECT_EQ("\"\"", VXMtestPrint(*Cell));
}

TEST(VXMtableItem, StringStates)
{
   struct Case
   {
      const char* Text;
      unsigned State;
   };
   // Only the empty text gives state 2 and only exactly two quote characters give state 1. A lone
   // quote, a blank or quotes followed by x are ordinary text, state 0.
   const Case Cases[] = {{"", 2}, {"\"\"", 1}, {"abc", 0}, {"\"\"x", 0}, {"\"", 0}, {" ", 0}};
   for (const Case& C : Cases)
   {
      VXMtableInternalStringItem Cell;
      Cell.setString(C.Text);
      EXPECT_EQ(C.State, Cell.state()) << C.Text;
   }
   VXMtableInternalStringItem Null;
   Null.setString("\"\"");
   EXPECT_EQ("\"\"", VXMtestText(Null.getString()));
   EXPECT_EQ(0, Null.getInteger());

   VXMtableInternalStringItem Text;
   Text.setString("abc");
   expectConversionError([&] { Text.getInteger(); }, "Trying to access string 'abc' as an integer");
   expectConversionError([&] { Text.getDouble(); }, "Trying to access string 'abc' as a double");
   expectConversionError([&] { Text.getDateTime(); },
                         "Trying to access string 'abc' as a datetime");
   // The refused conversion must leave no datetime object behind in the cell.
   EXPECT_EQ(nullptr, Text.dateTime().get());
   EXPECT_EQ("\"abc\"", VXMtestPrint(Text));
}

TEST(VXMtableItem, NumberCells)
{
   VXMtableInternalDoubleItem Double;
   Double.setDouble(2.5);
   EXPECT_EQ("2.500000", valueText(Double));
   EXPECT_EQ("2.500000", VXMtestPrint(Double));
   EXPECT_EQ(0u, Double.state());
   expectConversionError([&] { Double.getString(); },
                         "Trying to access double '2.500000' as a string");
   expectConversionError([&] { Double.getInteger(); },
                         "Trying to access double '2.500000' as an integer");
   expectConversionError([&] { Double.getDateTime(); },
                         "Trying to access double '2.500000' as a datetime");

   VXMtableInternalIntegerItem Integer;
   // Too large for 32 bits, so a narrowing anywhere between setter, getter and text would show.
   Integer.setInteger(5000000000LL);
   EXPECT_EQ(5000000000LL, Integer.getInteger());
   EXPECT_EQ("5000000000", valueText(Integer));
   Integer.setInteger(-42);
   EXPECT_EQ("-42", VXMtestPrint(Integer));
   expectConversionError([&] { Integer.getString(); },
                         "Trying to access integer '-42' as a string");
   expectConversionError([&] { Integer.getDouble(); },
                         "Trying to access integer '-42' as an double");
   expectConversionError([&] { Integer.getDateTime(); },
                         "Trying to access integer '-42' as a datetime");
}

TEST(VXMtableItem, DateTimeCell)
{
   VXMtableInternalDateTimeItem Cell;
   // The text form makes the missing object first.
   EXPECT_EQ("<null>", valueText(Cell));
   ASSERT_NE(nullptr, Cell.dateTime().get());
   Cell.setDateTime(VXMdateTimeInternal(2024, 3, 1, 12, 30, 0));
   EXPECT_EQ("2024/03/01 12:30:00", VXMtestPrint(Cell));
   expectConversionError([&] { Cell.getString(); },
                         "Trying to access datetime '2024/03/01 12:30:00' as an string");
   expectConversionError([&] { Cell.getDouble(); },
                         "Trying to access datetime '2024/03/01 12:30:00' as an double");
   expectConversionError([&] { Cell.getInteger(); },
                         "Trying to access datetime '2024/03/01 12:30:00' as an integer");
   // The pointer stays valid across the reset because the cell clears its object in place instead
   // of replacing it.
   VXMdateTimeInternal* pValue = Cell.getDateTime();
   Cell.resetDateTime();
   EXPECT_TRUE(pValue->isNull());
}

TEST(VXMtableItem, InvalidCell)
{
   VXMtableInternalInvalidItem Cell;
   EXPECT_EQ(3u, Cell.state());
   EXPECT_EQ("<invalid_value>", VXMtestPrint(Cell));
   EXPECT_EQ("", valueText(Cell));
   EXPECT_EQ("", VXMtestText(Cell.getString()));
   EXPECT_EQ(0.0, Cell.getDouble());
   EXPECT_EQ(0, Cell.getInteger());
   EXPECT_EQ(nullptr, Cell.dateTime().get());
   // Here the reset makes the object that was missing just before.
   Cell.resetDateTime();
   ASSERT_NE(nullptr, Cell.dateTime().get());
   EXPECT_EQ(1u, Cell.getDateTime()->status());
}

TEST(VXMtableItem, CarriedDateTimeIsShared)
{
   COLref<VXMdateTimeInternal> Shared(new VXMdateTimeInternal(100.0));
   VXMtableInternalStringItem Cell(Shared);
   Cell.resetDateTime();
   EXPECT_TRUE(Shared->isNull());
   EXPECT_EQ(Shared.get(), Cell.getDateTime());
}
