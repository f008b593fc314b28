// VXMtable and VXMtableRow: cells in row-then-column order, sub-table and row lifetimes, and
// the checks of row indexes.
#include "vxmwFixture.h"

#include "vxm.h"

#include <string>

namespace
{
std::string descriptionOf(void (*Action)(VXMtable&), VXMtable& Table)
{
   try
   {
      Action(Table);
   }
   catch (const VXMerror& Error)
   {
      return std::to_string(Error.Code()) + " " + Error.Description();
   }
   return "(no error)";
}

const char* BoundaryText =
   "Boundary error with row index for table.  This most commonly occurs when users write code "
   "which attempts to access the first row of an empty table.  Robust code should check that the "
   "Count of rows is at least 1 before attempting to access data in the table.  See the FAQ on "
   "the website.";

class TableTest : public ::testing::Test
{
protected:
   TableTest()
   {
      Engine.Load(Definition.path());
   }
   VXMWsmallDefinition Definition;
   VXMengine Engine;
};
} // namespace

TEST(VXMtable, EmptyTableRefusesRowsAndGrammar)
{
   VXMtable Table;
   EXPECT_EQ(0u, Table.CountOfRow());
   EXPECT_EQ("0 " + std::string(BoundaryText),
             descriptionOf([](VXMtable& T) { T.Row(0); }, Table));
   EXPECT_EQ("0 TableGrammar != NULL", descriptionOf([](VXMtable& T) { T.IsNode(); }, Table));
   // Without grammar the table has no sub-tables to list: the library says so.
   EXPECT_NE('0', descriptionOf([](VXMtable& T) { T.SubTable(0, 0); }, Table)[0]);
   EXPECT_THROW(VXMtableRow(nullptr, 0), VXMerror);
}

TEST_F(TableTest, CellsTakeTheRowFirst)
{
   VXMmessage Message(Engine, 0);
   VXMtable& Patient = Message.SubTable(0, 0);
   EXPECT_STREQ("Patient", Patient.Name());
   EXPECT_TRUE(Patient.IsNode());
   EXPECT_FALSE(Message.IsNode());
   EXPECT_EQ(4u, Patient.CountOfColumn());
   EXPECT_EQ(1u, Patient.ColumnIndex("Born"));
   EXPECT_EQ(4294967295u, Patient.ColumnIndex("Nothing"));
   EXPECT_STREQ("Weight", Patient.ColumnName(2));
   EXPECT_EQ(0u, Patient.ColumnType(0));
   EXPECT_EQ(4u, Patient.ColumnType(1));
   EXPECT_EQ(2u, Patient.ColumnType(2));
   EXPECT_EQ(1u, Patient.ColumnType(3));
   EXPECT_TRUE(Patient.GetColumnIsKey(0));
   EXPECT_FALSE(Patient.GetColumnIsKey(1));

   Patient.AddRow();
   Patient.AddRow();
   Patient.SetString(1, 0, "second");
   Patient.SetDouble(1, 2, 72.5);
   Patient.SetInteger(0, 3, -4);
   const char* pCell = nullptr;
   ASSERT_EQ(nullptr, _VXMtableGetStringA(Patient.TableHandle(), 0, 1, &pCell));
   EXPECT_STREQ("second", pCell);
   EXPECT_STREQ("second", Patient.GetString(1, 0));
   // The C calls take the column first, the class the row first.
   ASSERT_EQ(nullptr, _VXMtableSetInteger(Patient.TableHandle(), 3, 1, 12));
   EXPECT_EQ(12, Patient.GetInteger(1, 3));
   EXPECT_EQ(72.5, Patient.GetDouble(1, 2));
   EXPECT_EQ(-4, Patient.GetInteger(0, 3));

   EXPECT_EQ(2, Patient.State(0, 0));
   EXPECT_TRUE(Patient.IsNull(0, 0));
   EXPECT_FALSE(Patient.IsNull(1, 0));
   Patient.SetNull(1, 0);
   EXPECT_TRUE(Patient.IsNull(1, 0));

   // A wrong typed access arrives with the table's code and text.
   try
   {
      Patient.GetInteger(0, 0);
      FAIL();
   }
   catch (const VXMerror& Error)
   {
      EXPECT_EQ(int64_t(int32_t(0x80000801u)), Error.Code());
      EXPECT_EQ(0, std::string(Error.Description())
                      .find("The program has attempted to access column number "));
      EXPECT_STREQ("VXMtableClass", Error.FileName());
   }
   EXPECT_THROW(Patient.GetString(5, 0), VXMerror);

   std::string Dump = Patient.Dump().c_str();
   EXPECT_NE(std::string::npos, Dump.find("72.5")) << Dump;
}

TEST_F(TableTest, DateTimeCellsAreShared)
{
   VXMmessage Message(Engine, 0);
   VXMtable& Patient = Message.SubTable(0, 0);
   Patient.AddRow();
   VXMdateTime Born;
   ASSERT_TRUE(Born.SetDate(1980, 1, 2));
   Patient.SetDateTime(0, 1, Born);
   // The cell took a copy: changing the original leaves it.
   Born.SetDate(1990, 5, 6);
   VXMdateTime Cell = Patient.GetDateTime(0, 1);
   EXPECT_EQ(1980, Cell.GetYear());
   // The returned value is the cell's own.
   Cell.SetDate(2001, 3, 4);
   EXPECT_EQ(2001, Patient.GetDateTime(0, 1).GetYear());
   EXPECT_EQ(4, Patient.GetDateTime(0, 1).GetDay());
}

TEST_F(TableTest, SubTablesAndRowsFollowAddRow)
{
   VXMmessage Message(Engine, 0);
   EXPECT_EQ(1u, Message.CountOfSubTable());
   VXMtableRow& Row = Message.Row(0);
   EXPECT_EQ(Message.TableHandle(), Row.TableHandle());
   EXPECT_EQ(0u, Row.RowIndex());
   EXPECT_STREQ("Patient", Row.SubTable(0).Name());
   try
   {
      Row.SubTable(1);
      FAIL();
   }
   catch (const VXMerror& Error)
   {
      EXPECT_STREQ("SubTableIndex < pMember->pTable->CountOfSubTable()", Error.Description());
   }
   // Row indexes past the rows the list was built for are refused.
   try
   {
      Message.SubTable(1, 0);
      FAIL();
   }
   catch (const VXMerror& Error)
   {
      EXPECT_STREQ("RowIndex < pMember->CountOfListRow", Error.Description());
      EXPECT_EQ(0, Error.Code());
   }

   Message.AddRow();
   EXPECT_EQ(2u, Message.CountOfRow());
   VXMtable& Second = Message.SubTable(1, 0);
   EXPECT_STREQ("Patient", Second.Name());
   EXPECT_NE(Message.SubTable(0, 0).TableHandle(), Second.TableHandle());
   Second.AddRow();
   Second.SetString(0, 0, "in row 1");
   EXPECT_STREQ("in row 1", Message.Row(1).SubTable(0).GetString(0, 0));
   // A refused row keeps the previous view.
   VXMtableRow& Kept = Message.Row(1);
   EXPECT_THROW(Message.Row(2), VXMerror);
   EXPECT_EQ(1u, Kept.RowIndex());

   // Rows added behind the wrapper's back are outside the built list, never read past it.
   ASSERT_EQ(nullptr, _VXMtableAddRow(Message.TableHandle()));
   EXPECT_THROW(Message.SubTable(2, 0), VXMerror);
}

TEST(VXMtable, WrapperHoldsItsOwnReference)
{
   void* Handle = nullptr;
   ASSERT_EQ(nullptr, _VXMtableCreate(&Handle));
   ASSERT_EQ(nullptr, _VXMtableAddRef(Handle));
   VXMtable* pFirst = new VXMtable(Handle);
   VXMtable* pSecond = new VXMtable(Handle);
   ASSERT_EQ(nullptr, _VXMtableRelease(Handle));
   delete pFirst;
   // Still alive through the second wrapper.
   EXPECT_EQ(0u, pSecond->CountOfRow());
   delete pSecond;

   // A null handle makes a new table.
   VXMtable* pNull = new VXMtable(nullptr);
   EXPECT_NE(nullptr, pNull->TableHandle());
   delete pNull;
}
