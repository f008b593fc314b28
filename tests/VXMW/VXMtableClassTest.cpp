// VXMtable and VXMtableRow: cells in row-then-column order, sub-table and row lifetimes, and
// the checks of row indexes.
#include "vxmwFixture.h"

#include "vxm.h"

#include <cstring>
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
      EXPECT_STREQ("Invalid table index 1 accessed. The actual range should be less than 1 for "
                   "the ADT_A01 table.",
                   Error.Description());
      EXPECT_EQ(int64_t(int32_t(0x80002000u)), Error.Code());
   }
   // A row index past the table's rows is refused by the library, which names the table.
   try
   {
      Message.SubTable(1, 0);
      FAIL();
   }
   catch (const VXMerror& Error)
   {
      EXPECT_STREQ("Boundary error accessing sub table 'ADT_A01' index 1 should be less than 1",
                   Error.Description());
      EXPECT_EQ(int64_t(int32_t(0x80002000u)), Error.Code());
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

   // Rows added behind the wrapper's back are seen as well.
   ASSERT_EQ(nullptr, _VXMtableAddRow(Message.TableHandle()));
   EXPECT_STREQ("Patient", Message.SubTable(2, 0).Name());
   EXPECT_THROW(Message.SubTable(3, 0), VXMerror);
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

namespace
{
class ReusedTableTest : public VXMWsample
{
protected:
   // Parses Message into Table; false when the parse failed.
   bool parse(const char* Message)
   {
      size_t Index = 0;
      try
      {
         Engine->ParseMessageIntoTable(Message, Table, Index);
         return true;
      }
      catch (const VXMerror&)
      {
         return false;
      }
   }
   std::string familyName(VXMtable& Patient)
   {
      return Patient.GetString(0, Patient.ColumnIndex("FamilyName"));
   }
   VXMtable Table;
};

const char* admissionOf(const char* Name)
{
   static std::string Text;
   Text = std::string("MSH|^~\\&|REG|HOSP|LAB|HOSP|20250301||ADT^A04^ADT_A01|1|P|2.5.1\r"
                      "EVN|A04|20250301\rPID|1||100871^^^HOSP^MR||") +
          Name + "^Sam\rPV1|1|O\r";
   return Text.c_str();
}

const char* ObservationText = "MSH|^~\\&|LAB|HOSP|EHR|HOSP|20250301120000||ORU^R01^ORU_R01|3|P|2.5.1\r"
                              "PID|1||100234^^^HOSP^MR||Okafor^Grace\rOBR|1|ORD1|LAB1|58410-2^CBC^LN\r";
const char* FailingText = "MSH|^~\\&|REG|HOSP|LAB|HOSP|20250301||ADT^A04^ADT_A01|4|P|2.5.1\r"
                          "EVN|A04|20250301\rZZZ|1\r";
} // namespace

// One VXMtable parsed into again and again: SubTable, and every reference it returned before,
// reads the message parsed last, as the C calls do; a table without that sub-table throws the
// library's error.
TEST_F(ReusedTableTest, SubTablesFollowEveryParse)
{
   ASSERT_TRUE(parse(admissionOf("Haddad")));
   uint64_t Index = 0;
   ASSERT_EQ(nullptr, _VXMtableGetSubTableIndex(Table.TableHandle(), "Patient", &Index));
   VXMtable& Held = Table.SubTable(0, Index);
   EXPECT_EQ("Haddad", familyName(Held));

   ASSERT_TRUE(parse(admissionOf("Okafor")));
   EXPECT_EQ("Okafor", familyName(Table.SubTable(0, Index)));
   EXPECT_EQ("Okafor", familyName(Held));
   void* Direct = nullptr;
   ASSERT_EQ(nullptr, _VXMtableSubTable(Table.TableHandle(), 0, Index, &Direct));
   EXPECT_EQ(Direct, Table.SubTable(0, Index).TableHandle());

   // A message of another kind: its own sub-tables, none of the admission's.
   ASSERT_TRUE(parse(ObservationText));
   EXPECT_STREQ("ORU_R01", Table.Name());
   for (uint64_t s = 0; s < Table.CountOfSubTable(); ++s)
   {
      void* Sub = nullptr;
      ASSERT_EQ(nullptr, _VXMtableSubTable(Table.TableHandle(), 0, s, &Sub));
      EXPECT_EQ(Sub, Table.SubTable(0, s).TableHandle());
   }

   // A failed parse leaves no rows: no patient to read, and the library says why.
   ASSERT_TRUE(parse(admissionOf("Haddad")));
   ASSERT_FALSE(parse(FailingText));
   EXPECT_EQ(0u, Table.CountOfRow());
   for (VXMtable* pView : {&Held, static_cast<VXMtable*>(nullptr)})
   {
      try
      {
         if (pView != nullptr)
            familyName(*pView);
         else
            Table.SubTable(0, Index);
         FAIL() << "a sub-table of an empty table was read";
      }
      catch (const VXMerror& Error)
      {
         EXPECT_NE(0, Error.Code());
         EXPECT_EQ(nullptr, strstr(Error.Description(), "pMember"));
      }
   }
   ASSERT_TRUE(parse(admissionOf("Okafor")));
   EXPECT_EQ("Okafor", familyName(Held));
}

// A refill through the C calls, behind the wrapper's back, is seen as well; a VXMtable made of a
// sub-table's handle keeps that sub-table as it was.
TEST_F(ReusedTableTest, RefillThroughTheCCallsAndKeptSubTables)
{
   ASSERT_TRUE(parse(admissionOf("Haddad")));
   uint64_t Index = 0;
   ASSERT_EQ(nullptr, _VXMtableGetSubTableIndex(Table.TableHandle(), "Patient", &Index));
   VXMtable& Held = Table.SubTable(0, Index);
   VXMtable Kept(Held.TableHandle());
   uint64_t MessageIndex = 0;
   ASSERT_EQ(nullptr, _VXMengineParseMessageA(Engine->EngineHandle(), admissionOf("Okafor"),
                                              &MessageIndex, Table.TableHandle()));
   EXPECT_EQ("Okafor", familyName(Held));
   EXPECT_EQ("Haddad", familyName(Kept));
}
