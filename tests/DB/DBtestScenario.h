// The round trip that every driver runs against its server: create, insert (written into the
// text or bound), select, update, delete, drop; long values around the fetch chunk sizes, zero
// bytes in binary data, nulls, 0/false/"" that must not come back as null, two live result
// sets, the catalogue and transactions.
#pragma once
#include "DBdatabase.h"
#include "DBtestUtil.h"
#include "DBtransaction.h"

#include "COLsimpleBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// The bytes of a text or binary cell.
inline std::string DBtestBytes(const DBvariant& Value)
{
   // The type is tested before its accessor is called, and the string is built with size(), so
   // zero bytes inside a value survive. A cell of another type, null included, gives a text with
   // its type number, which then fails the caller's comparison visibly.
   if (Value.dataType() == DBbinaryType)
      return std::string(reinterpret_cast<const char*>(Value.binaryValue().data()),
                         Value.binaryValue().size());
   if (Value.dataType() == DBstringType)
      return std::string(Value.stringValue().c_str(), Value.stringValue().size());
   return "(type " + std::to_string(Value.dataType()) + ")";
}

inline DBvariant DBtestBinary(const std::string& Bytes)
{
   COLsimpleBuffer Buffer(static_cast<unsigned>(Bytes.size()));
   // memcpy needs valid pointers even for a length of zero, so an empty value skips the copy.
   if (!Bytes.empty())
      std::memcpy(Buffer.data(), Bytes.data(), Bytes.size());
   return DBvariant(Buffer);
}

// Text of exactly Size letters, a to z repeated. Position 4096 holds 'o' (4096 % 26 = 14), so a
// reader that starts over at the first chunk puts 'a' there and is noticed.
inline std::string DBtestText(size_t Size)
{
   std::string Text;
   for (size_t i = 0; i < Size; ++i)
      Text += static_cast<char>('a' + i % 26);
   return Text;
}

// Bytes with a zero at every multiple of 7 and i % 251 elsewhere: 0, 1, 2, ... 6, 0, 8. The
// 4096-byte value ends in a zero (4095 = 7 * 585), so a driver that trims or stops at zero bytes
// reads back a different value.
inline std::string DBtestBlob(size_t Size)
{
   std::string Bytes;
   for (size_t i = 0; i < Size; ++i)
      Bytes += static_cast<char>(i % 7 == 0 ? 0 : i % 251);
   return Bytes;
}

struct DBtestScenarioOptions
{
   // Goes unquoted into SQL text and must be lower case: the catalogue check lowers the names it
   // reads and compares them with this one as it stands.
   std::string Table;
   // CREATE TABLE <Table> (id integer primary key, txt <long text>, bin <binary>,
   // num <double>, flag <integer>, note <varchar(50)>)
   std::string CreateSql;
   // When false, nulls are written to bin and the binary contents are not compared; the column
   // itself must still exist, since it is inserted, selected and counted.
   bool Binary = true;
   // The false written into the integer column of row 6 (PostgreSQL takes no boolean literal
   // into an integer column).
   DBvariant False = DBvariant(false);
};

inline DBvariant DBtestCell(DBresultSet& Result, unsigned Row, const char* Column)
{
   return Result.value(Row, COLstring(Column));
}

// Writes one row through the insert builder. A default-constructed DBvariant stands for null, so
// callers can set any column except id to null.
inline void DBtestInsertRow(DBdatabase& Database, const std::string& Table, int Id,
                            const DBvariant& Txt, const DBvariant& Bin, const DBvariant& Num,
                            const DBvariant& Flag, const DBvariant& Note)
{
   DBsqlInsert Insert;
   Insert.setTableName(Table.c_str(), false);
   Insert.addColumn("id", DBvariant(Id), false, false, 1);
   Insert.addColumn("txt", Txt, false, false, 1);
   Insert.addColumn("bin", Bin, false, false, 1);
   Insert.addColumn("num", Num, false, false, 1);
   Insert.addColumn("flag", Flag, false, false, 1);
   Insert.addColumn("note", Note, false, false, 1);
   Database.execute(Insert, 0, 0);
}

// Sorted by id because the callers address rows by index: while ids 1 to 6 are present, id n is at
// row n - 1.
inline COLref<DBresultSet> DBtestSelectAll(DBdatabase& Database, const std::string& Table)
{
   DBsqlSelect Select;
   for (const char* Column : {"id", "txt", "bin", "num", "flag", "note"})
      Select.addColumn(Column, "", DBnullType, false, false);
   Select.addTable(Table.c_str(), "", false, false);
   Select.addOrderBy("id", false, false);
   return Database.execute(Select, 0, 0);
}

// The steps build on each other's rows: 1 to 6 are inserted, 1 and 6 deleted, then 7 to 9 tried in
// transactions. An ASSERT that fails leaves this function at once, so the table may remain on the
// server.
inline void DBtestRunScenarioBody(DBdatabase& Database, const DBtestScenarioOptions& Options)
{
   const std::string& Table = Options.Table;
   // An earlier run that stopped halfway may have left the table. The error for a table that does
   // not exist is expected and ignored.
   try
   {
      Database.executeSql(("DROP TABLE " + Table).c_str(), 0, 0, nullptr);
   }
   catch (const COLerror&)
   {
   }
   Database.executeSql(Options.CreateSql.c_str(), 0, 0, nullptr);

   // One below, at and one above 4096, then a value of two full 4096-byte blocks and 1808 bytes
   // more.
   const size_t Sizes[] = {4095, 4096, 4097, 10000};
   // For i = 2 this writes id 3, 4097 bytes, num 2.5 and flag 2. Halves are exact in binary
   // floating point, so num can later be compared with EXPECT_EQ.
   for (int i = 0; i < 4; ++i)
      DBtestInsertRow(Database, Table, i + 1, DBvariant(COLstring(DBtestText(Sizes[i]).c_str())),
                      Options.Binary ? DBtestBinary(DBtestBlob(Sizes[i])) : DBvariant(),
                      DBvariant(i + 0.5), DBvariant(i), DBvariant("n"));
   // 0, false and "" are values, not nulls; row 6 holds nulls in other columns.
   DBtestInsertRow(Database, Table, 5, DBvariant(""), DBvariant(), DBvariant(0.0), DBvariant(0),
                   DBvariant(""));
   // The explicit length 2 keeps the leading zero byte; without it the string would end there and
   // be empty.
   DBtestInsertRow(Database, Table, 6, DBvariant(), Options.Binary ? DBtestBinary(std::string("\0x", 2)) : DBvariant(),
                   DBvariant(), Options.False, DBvariant());

   // Both result sets are opened before either is read, and Second is read only after the checks
   // on First, so rows shared between the two would show.
   COLref<DBresultSet> First = DBtestSelectAll(Database, Table);
   COLref<DBresultSet> Second = DBtestSelectAll(Database, Table);
   ASSERT_TRUE(First);
   ASSERT_EQ(First->countOfRow(), 6u);
   EXPECT_EQ(First->totalCountOfRow(), 6u);
   for (int i = 0; i < 4; ++i)
   {
      EXPECT_EQ(DBtestCell(*First, i, "id").toInteger(), i + 1);
      // Compared inside EXPECT_TRUE so that a failure prints the two sizes instead of up to 10000
      // characters.
      EXPECT_TRUE(DBtestBytes(DBtestCell(*First, i, "txt")) == DBtestText(Sizes[i]))
         << Sizes[i] << " bytes, read " << DBtestBytes(DBtestCell(*First, i, "txt")).size();
      if (Options.Binary)
      {
         EXPECT_TRUE(DBtestBytes(DBtestCell(*First, i, "bin")) == DBtestBlob(Sizes[i]))
            << Sizes[i] << " bytes, read " << DBtestBytes(DBtestCell(*First, i, "bin")).size();
      }
      EXPECT_EQ(DBtestCell(*First, i, "num").toDouble(), i + 0.5);
      EXPECT_EQ(DBtestCell(*First, i, "flag").toInteger(), i);
   }
   const DBvariant EmptyText = DBtestCell(*First, 4, "txt");
   EXPECT_EQ(EmptyText.dataType(), DBstringType);
   EXPECT_EQ(DBtestBytes(EmptyText), "");
   EXPECT_EQ(DBtestCell(*First, 4, "note").dataType(), DBstringType);
   // The type is checked apart from the value, so that a null converted to a number cannot pass
   // for zero.
   EXPECT_NE(DBtestCell(*First, 4, "num").dataType(), DBnullType);
   EXPECT_EQ(DBtestCell(*First, 4, "num").toDouble(), 0.0);
   EXPECT_NE(DBtestCell(*First, 4, "flag").dataType(), DBnullType);
   EXPECT_EQ(DBtestCell(*First, 4, "bin").dataType(), DBnullType);
   EXPECT_EQ(DBtestCell(*First, 5, "txt").dataType(), DBnullType);
   EXPECT_EQ(DBtestCell(*First, 5, "num").dataType(), DBnullType);
   EXPECT_EQ(DBtestCell(*First, 5, "note").dataType(), DBnullType);
   // Only non-null is asked here, because Options.False lets each driver choose the type of the
   // value written.
   EXPECT_NE(DBtestCell(*First, 5, "flag").dataType(), DBnullType);
   if (Options.Binary)
   {
      EXPECT_EQ(DBtestBytes(DBtestCell(*First, 5, "bin")), std::string("\0x", 2));
   }
   ASSERT_EQ(Second->countOfRow(), 6u);
   EXPECT_TRUE(DBtestBytes(DBtestCell(*Second, 3, "txt")) == DBtestText(10000));

   // A window of the rows.
   COLref<DBresultSet> Window =
      Database.executeSql(("SELECT id FROM " + Table + " ORDER BY id").c_str(), 2, 3, nullptr);
   // The arguments 2 and 3 skip two rows and take three: of ids 1 to 6, that leaves 3, 4 and 5.
   ASSERT_EQ(Window->countOfRow(), 3u);
   EXPECT_EQ(Window->value(0, 0u).toInteger(), 3);

   DBsqlUpdate Update;
   Update.setTableName(Table.c_str(), false);
   // Single quote, double quotes and backslash in one value, so that a mistake in escaping any of
   // them changes the text or breaks the statement.
   Update.addColumn("note", DBvariant("it's \"quoted\" \\ text"), false, false, 1);
   // A reference to the condition inside Update, so filling it in changes the statement; this has
   // to be complete before execute.
   DBsqlWhereCondition& Where = Update.addWhereClause().addItem().condition();
   Where.setColumnName("id");
   Where.setOperator(eEqual);
   Where.addRightOperandValue(DBvariant(5));
   Database.execute(Update, 0, 0);

   DBsqlDelete Delete;
   Delete.setTableName(Table.c_str(), false);
   DBsqlWhereCondition& Gone = Delete.addWhereClause().addItem().condition();
   Gone.setColumnName("id");
   // Each further operand extends the IN list: ids 1 and 6 go, 2 to 5 stay, and the updated row 5
   // is then at index 3.
   Gone.setOperator(eIn);
   Gone.addRightOperandValue(DBvariant(1));
   Gone.addRightOperandValue(DBvariant(6));
   Database.execute(Delete, 0, 0);
   COLref<DBresultSet> After = DBtestSelectAll(Database, Table);
   ASSERT_EQ(After->countOfRow(), 4u);
   EXPECT_EQ(DBtestBytes(DBtestCell(*After, 3, "note")), "it's \"quoted\" \\ text");

   // The catalogue.
   COLref<DBresultSet> Tables = Database.tables();
   ASSERT_TRUE(Tables);
   bool Found = false;
   for (unsigned r = 0; r < Tables->countOfRow(); ++r)
   {
      COLstring Name = Tables->value(r, 0u).toString();
      // Servers may report unquoted names in upper case, so names are compared in lower case.
      Name.toLower();
      Found = Found || Name == Table.c_str();
   }
   EXPECT_TRUE(Found) << Table;
   COLref<DBresultSet> Columns = Database.columns(Table.c_str());
   ASSERT_TRUE(Columns);
   EXPECT_EQ(Columns->countOfRow(), 6u);
   bool KeyFound = false;
   for (unsigned r = 0; r < Columns->countOfRow(); ++r)
   {
      COLstring Name = Columns->value(r, COLstring("COLUMN_NAME")).toString();
      Name.toLower();
      const DBvariant& Key = Columns->value(r, COLstring("PRIMARY_KEY"));
      // A value that is not a boolean counts as no key, and booleanValue() is not called on it.
      const bool IsKey = Key.dataType() == DBbooleanType && Key.booleanValue();
      EXPECT_EQ(IsKey, Name == "id") << Name.c_str();
      KeyFound = KeyFound || IsKey;
   }
   // Needed beside the check in the loop, which would also pass if no column were named id and
   // none were marked as key.
   EXPECT_TRUE(KeyFound);
   EXPECT_FALSE(Database.isSystemTable(Table.c_str()));

   // Transactions: rolled back, then committed.
   {
      DBtransaction Transaction(&Database);
      EXPECT_TRUE(Database.isInTransaction());
      // The refused second transaction must leave the first one usable: the insert and the
      // rollback below still run in it.
      EXPECT_EQ(DBtestErrorText([&] { DBtransaction Second(&Database); }),
                "Cannot make database transaction because an active transaction already exists.");
      DBtestInsertRow(Database, Table, 7, DBvariant("r"), DBvariant(), DBvariant(1.0),
                      DBvariant(1), DBvariant());
      Transaction.rollback();
   }
   EXPECT_FALSE(Database.isInTransaction());
   {
      DBtransaction Transaction(&Database);
      DBtestInsertRow(Database, Table, 8, DBvariant("c"), DBvariant(), DBvariant(1.0),
                      DBvariant(1), DBvariant());
      Transaction.commit();
   }
   {
      DBtransaction Transaction(&Database);
      DBtestInsertRow(Database, Table, 9, DBvariant("d"), DBvariant(), DBvariant(1.0),
                      DBvariant(1), DBvariant());
      // Destroyed without a commit: rolled back.
   }
   // Row 7 was rolled back and row 9 abandoned, so only the committed row 8 is left above 6.
   COLref<DBresultSet> Ids =
      Database.executeSql(("SELECT id FROM " + Table + " WHERE id > 6 ORDER BY id").c_str(), 0,
                          0, nullptr);
   ASSERT_EQ(Ids->countOfRow(), 1u);
   EXPECT_EQ(Ids->value(0, 0u).toInteger(), 8);

   DBsqlDropTable Drop;
   Drop.setTableName(Table.c_str(), false);
   Database.execute(Drop, 0, 0);
}

// Turns a COLerror from any step into a test failure with its code and description. Other
// exception types pass through to the caller.
inline void DBtestRunScenario(DBdatabase& Database, const DBtestScenarioOptions& Options)
{
   try
   {
      DBtestRunScenarioBody(Database, Options);
   }
   catch (const COLerror& Error)
   {
      ADD_FAILURE() << "COLerror " << Error.code() << ": " << Error.description().c_str();
   }
}
