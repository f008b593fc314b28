// The statement objects: optional parts, preconditions and deep copies.
#include "DBsqlInsert.h"
#include "DBsqlTable.h"
#include "DBtestUtil.h"

#include <gtest/gtest.h>

// These tests build statement objects in memory, with no connection, and read them back through
// their accessors. Misuse is provoked inside a lambda given to DBtestErrorText, whose returned
// text is compared with the expected message, so rewording a precondition in the library breaks a
// test here. Copies are checked by changing one side and reading the other. Each test makes its
// own objects, so the order of the tests does not matter.
TEST(DBsqlModel, CommandTypesThroughTheBase)
{
   DBsqlCreateTable Create;
   DBsqlDropTable Drop;
   DBsqlDelete Delete;
   DBsqlSelect Select;
   DBsqlSelectUnion Union;
   DBsqlInsert Insert;
   DBsqlUpdate Update;
   // The two arrays are matched by index, and the loop bound of 7 is written by hand: a new
   // statement kind needs an entry at the same position in both and a higher bound.
   const DBsqlCommand* Commands[] = {&Create, &Drop, &Delete, &Select, &Union, &Insert, &Update};
   const DBsqlCommandType Expected[] = {eCreateTable, eDropTable, eDelete, eSelect,
                                        eUnion,       eInsert,    eUpdate};
   for (int i = 0; i < 7; ++i)
      EXPECT_EQ(Commands[i]->commandType(), Expected[i]);
   // Copy is taken before the switch to INSERT and Second after it, so the pair shows that a copy
   // carries the current type and does not follow later changes of its source.
   DBsqlUpdate Copy(Update);
   Update.setCommandTypeInsert();
   DBsqlUpdate Second(Update);
   EXPECT_EQ(Copy.commandType(), eUpdate);
   EXPECT_EQ(Second.commandType(), eInsert);
}

TEST(DBsqlModel, TableColumnsAndForeignKeys)
{
   DBsqlCreateTable Table;
   EXPECT_EQ(Table.countOfColumn(), 0u);
   DBsqlCreateTableColumn& Column = Table.addColumn();
   EXPECT_EQ(Column.typeName(), "Undefined Type");
   // A number without a type name of its own gives a fallback text instead of an error, and that
   // text differs from the one of a column whose type was never set.
   for (int Type : {6, 7, 8, 10, -1})
   {
      Column.setType(static_cast<DBdataType>(Type));
      EXPECT_EQ(Column.typeName(), "UNSPECIFIED");
   }
   // The refused call must leave the column without a foreign key; the two checks after it would
   // catch a key that was half set before the precondition failed.
   EXPECT_EQ(DBtestErrorText([&] { Column.setForeignKey("t", "", eCascade, eCascade, 0, 0); }),
             "Failed precondition: !ForeignColumnName.is_null()");
   EXPECT_FALSE(Column.hasForeignKey());
   EXPECT_EQ(DBtestErrorText([&] { Column.foreignKeyOnDelete(); }),
             "Failed precondition: pMember->HasForeignKey");
   // A second key is not taken as a replacement: the first has to be removed, after which the key
   // to "u" is accepted.
   Column.setForeignKey("t", "c", eCascade, eRestrict, false, false);
   EXPECT_EQ(DBtestErrorText([&] { Column.setForeignKey("t", "c", eCascade, eCascade, 0, 0); }),
             "Failed precondition: pMember->HasForeignKey == false");
   Column.removeForeignKey();
   Column.setForeignKey("u", "d", eRestrict, eRestrict, true, true);
   EXPECT_EQ(Column.foreignKeyTableName(), "u");

   DBsqlCreateTable Copy(Table);
   Copy.column(0).setName("changed");
   EXPECT_EQ(Table.column(0).name(), "");
   // The table holds one column, so index 1 is the first one out of range.
   EXPECT_EQ(DBtestErrorText([&] { Table.column(1); }),
             "Failed precondition: n >= 0 && n < size_");

   DBsqlDelete Delete;
   EXPECT_EQ(DBtestErrorText([&] { Delete.whereClause(); }),
             "Failed precondition: pMember->HasWhereClause == true");
   Delete.addWhereClause().addItem();
   Delete.removeWhereClause();
   EXPECT_FALSE(Delete.whereClauseExists());
   // Copying a DELETE runs the table name's precondition, so a statement that has not been given
   // its table yet cannot be copied.
   EXPECT_EQ(DBtestErrorText([&] { DBsqlDelete Copied(Delete); }),
             "Failed precondition: !iTableName.is_null()");
}

TEST(DBsqlModel, WhereItemsChangeKindOnlyThroughSetAs)
{
   DBsqlWhere Where;
   DBsqlWhereItem& Item = Where.addItem();
   // A new item already is a condition, and repeated calls return the same object, so a reference
   // to it can be kept while the item's kind stays unchanged.
   DBsqlWhereCondition& First = Item.condition();
   EXPECT_EQ(&First, &Item.condition());
   EXPECT_EQ(Item.itemType(), eCondition);
   EXPECT_EQ(DBtestErrorText([&] { Item.combiner(); }),
             "This WHERE item is not defined as a combiner.");
   Item.setAsCombiner(eOr);
   EXPECT_EQ(Item.combiner(), eOr);
   EXPECT_EQ(DBtestErrorText([&] { Item.condition(); }),
             "This WHERE item is not defined as a condition.");
   // Changing the kind discards the former content: after the detour through a nested WHERE the
   // condition is a fresh one, without the name "old".
   Item.setAsCondition().setColumnName("old");
   Item.setAsNestedWhere();
   EXPECT_EQ(Item.setAsCondition().columnName(), "");

   DBsqlWhereCondition& Condition = Where.addItem().condition();
   Condition.addRightOperandSelectQuery();
   EXPECT_EQ(DBtestErrorText([&] { Condition.addRightOperandSelectQuery(); }),
             "Failed precondition: !rightOperandselectQueryExists()");
   // The name sits deep inside the subquery's own WHERE clause. Writing "y" through the copy and
   // still reading "x" here proves that the copy reaches down to that level and shares no node on
   // the way.
   Condition.rightOperandSelectQuery().addWhereClause().addItem().condition().setColumnName("x");
   DBsqlWhere Copy(Where);
   Copy.item(1).condition().rightOperandSelectQuery().whereClause().item(0).condition()
      .setColumnName("y");
   EXPECT_EQ(Condition.rightOperandSelectQuery().whereClause().item(0).condition().columnName(),
             "x");
}

TEST(DBsqlModel, SelectJoinsAndUnions)
{
   DBsqlSelect Select;
   EXPECT_EQ(DBtestErrorText([&] { Select.addGroupByColumn("", false); }),
             "Failed precondition: ColumnName.size() > 0");
   EXPECT_EQ(DBtestErrorText([&] { Select.addOrderBy("", false, false); }),
             "Failed precondition: ColumnName.size() > 0");
   // A HAVING clause exists as soon as it is added, even with no items, so a second add is
   // refused.
   Select.addHavingClause();
   EXPECT_EQ(Select.havingClause().countOfItem(), 0u);
   EXPECT_EQ(DBtestErrorText([&] { Select.addHavingClause(); }),
             "Failed precondition: !havingClauseExists()");

   DBsqlSelectJoin Join;
   DBsqlSelectJoin* Node = &Join;
   // Node moves on to the join just added, which gives a chain of six joins; the first five have a
   // nested join and the last has none.
   for (int i = 0; i < 5; ++i)
   {
      Node->addNestedJoin().setRightTable("n", "", false, false);
      Node = &Node->addCascadedJoin();
   }
   EXPECT_EQ(DBtestErrorText([&] { Join.addNestedJoin(); }),
             "Failed precondition: !nestedJoinExists()");
   DBsqlSelectJoin Copy(Join);
   Copy.nestedJoin().setRightTable("changed", "", false, false);
   EXPECT_EQ(Join.nestedJoin().rightTableName(), "n");
   // Assignment replaces what Copy held, including the nested join renamed to "changed", with a
   // copy of the second link of the chain.
   Copy = Join.cascadedJoin();
   EXPECT_EQ(Copy.nestedJoin().rightTableName(), "n");

   DBsqlSelectUnion Union;
   // An ordering starts without a column name, yet the setter refuses to put an empty one in.
   DBsqlSelectOrderBy& Order = Union.addOrderBy();
   EXPECT_EQ(Order.columnName(), "");
   EXPECT_EQ(DBtestErrorText([&] { Order.setColumnName(""); }),
             "Failed precondition: !NewValue.is_null()");
   EXPECT_EQ(DBtestErrorText([&] { Union.select(0); }),
             "Failed precondition: SelectIndex < pMember->SelectVector.size()");
}

TEST(DBsqlModel, InsertRowsAndColumns)
{
   DBsqlInsert Insert;
   EXPECT_EQ(Insert.countOfRows(), 0u);
   // The last argument is the number of rows. The value goes into row 0 and the added rows are
   // filled with nulls, so row 2 reads as DBnullType.
   Insert.addColumn("a", DBvariant(1), false, false, 3);
   EXPECT_EQ(Insert.countOfRows(), 3u);
   EXPECT_EQ(Insert.columnValue(0, 0).int32Value(), 1);
   EXPECT_EQ(Insert.columnValue(0, 2).dataType(), DBnullType);
   Insert.setValue(0, 2, DBvariant("x"));
   // Column 0 gets a new name and a new first value, while the "x" set in row 2 stays.
   Insert.setColumn(0, "b", DBvariant(2), false, true);
   EXPECT_EQ(Insert.columnValue(0, 2).stringValue(), "x");
   Insert.addColumn("b", DBvariant(), false, false, 3);
   // Two columns are now called "b". One call takes out one of them, leaving a count of 1, and an
   // unknown name returns false without an error.
   EXPECT_TRUE(Insert.removeColumn("b"));
   EXPECT_EQ(Insert.countOfColumn(), 1u);
   EXPECT_FALSE(Insert.removeColumn("zz"));
   Insert.setCountOfColumn(3);
   EXPECT_EQ(Insert.columnValue(2).dataType(), DBnullType);
   Insert.setCountOfColumn(0);
   EXPECT_EQ(Insert.countOfColumn(), 0u);
   EXPECT_EQ(DBtestErrorText([&] { Insert.selectQuery(); }),
             "Failed precondition: selectQueryExists()");
   Insert.addSelectQuery();
   EXPECT_EQ(DBtestErrorText([&] { Insert.addSelectQuery(); }),
             "Failed precondition: !selectQueryExists()");
   // With 0 rows there is no row 0 to take the value, so the range check fails.
   EXPECT_EQ(DBtestErrorText([&] { Insert.addColumn("c", DBvariant(1), false, false, 0); }),
             "Failed precondition: n >= 0 && n < size_");
   DBsqlUpdate Update;
   EXPECT_EQ(DBtestErrorText([&] { Update.whereClause(); }),
             "Failed precondition: whereClauseExists()");
}
