// Result sets: case-blind column lookup, resizing, removal and the sequences.
#include "DBresultSet.h"

#include "DBsqlSelect.h"
#include "DBtestUtil.h"

#include <gtest/gtest.h>

// Exercises result sets and command sequences in memory, with no database connection. Each test
// builds its own objects, changes their shape step by step and checks lookups after each change,
// so later expectations depend on the earlier calls. Failed calls are compared by their exact
// error text.
TEST(DBresultSet, ColumnsAreFoundWithoutRegardToCase)
{
   COLref<DBresultSet> Result(new DBresultSet);
   Result->addColumn("PatientId", DBstringType);
   EXPECT_EQ(Result->columnIndex("PATIENTID"), 0u);
   EXPECT_EQ(Result->columnIndex("patientid"), 0u);
   // An unknown name yields this all-ones index, whereas value() below raises an error that quotes
   // the name in upper case.
   EXPECT_EQ(Result->columnIndex("Other"), 0xFFFFFFFFu);
   Result->addRow();
   EXPECT_EQ(DBtestErrorText([&] { Result->value(0, COLstring("Other")); }),
             "Column name \"OTHER\" not found in the result set table.");
   EXPECT_EQ(DBtestErrorText([&] { Result->columnIndex(""); }),
             "Failed precondition: !ColumnName.is_null()");

   // Names differing only in case may coexist; lookup returns the first, index 1. The row added
   // earlier grows to three cells, the new ones null.
   Result->addColumn("ID", DBint32Type);
   Result->addColumn("id", DBint32Type);
   EXPECT_EQ(Result->columnIndex("Id"), 1u);
   EXPECT_EQ(Result->row(0).countOfColumn(), 3u);
   EXPECT_EQ(Result->value(0, 2).dataType(), DBnullType);
}

TEST(DBresultSet, DriverFillOrderRenameAndRemove)
{
   DBresultSet Result;
   Result.setCountOfColumn(2);
   EXPECT_EQ(Result.columnType(1), DBnullType);
   Result.setColumn(0, "A", DBint32Type);
   Result.setColumn(1, "B", DBstringType);
   Result.setCountOfRow(1);
   Result.setValue(0, COLstring("b"), DBvariant("x"));
   EXPECT_EQ(Result.value(0, 1).stringValue(), "x");

   Result.setColumn(0, "Alpha", DBint32Type);
   EXPECT_EQ(Result.columnIndex("A"), 0xFFFFFFFFu);
   EXPECT_EQ(Result.columnIndex("alpha"), 0u);
   // B moves from index 1 to 0, and its cell "x" must move with it.
   Result.removeColumn(0u);
   EXPECT_EQ(Result.columnIndex("B"), 0u);
   EXPECT_EQ(Result.columnIndex("Alpha"), 0xFFFFFFFFu);
   EXPECT_EQ(Result.value(0, 0).stringValue(), "x");
   // Setting one row above leaves this total at 0.
   EXPECT_EQ(Result.totalCountOfRow(), 0u);
   EXPECT_EQ(DBtestErrorText([&] { Result.value(1, 0u); }),
             "Failed precondition: RowIndex < pMember->RowVector.size()");
}

TEST(DBresultSet, SequencesOwnTheirContents)
{
   DBresultSetSequence Results;
   Results.addResultSet(COLref<DBresultSet>(new DBresultSet));
   Results.addResultSet(COLref<DBresultSet>(new DBresultSet));
   EXPECT_EQ(Results.countOfResultSet(), 2u);
   Results.clear();
   EXPECT_EQ(Results.countOfResultSet(), 0u);

   DBsqlCommandSequence Commands;
   Commands.addCommand(new DBsqlSelect);
   Commands.addCommand(new DBsqlSelectUnion);
   // Commands keep their insertion order, so index 1 is the union and index 2, equal to the size,
   // is refused.
   EXPECT_EQ(Commands.command(1)->commandType(), eUnion);
   EXPECT_EQ(DBtestErrorText([&] { Commands.command(2); }),
             "Failed precondition: n >= 0 && n < size_");
}
