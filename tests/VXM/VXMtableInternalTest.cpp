/*
 * Tests the table of results a parse fills: rows of typed cells for a table node, or rows of
 * sub-tables for a group. A table gets its shape by being bound to a table grammar, and rows and
 * cells can be used after that; binding again empties it. Much of the rest is about lifetime: what
 * a caller still holds after rows are removed, the table is filled again, or the definition or
 * grammar changes. The tests tell these cases apart by cell states, by exact error texts and by
 * whether the same object is handed out.
 */
#include "../../src/VXM/VXMtableInternal.h"
#include "../../src/VXM/VXMdataType.h"
#include "../../src/VXM/VXMdateTimeInternal.h"
#include "../../src/VXM/VXMengineInternal.h"
#include "../../src/VXM/VXMtableDefinitionInternal.h"
#include "../../src/VXM/VXMtableGrammarInternal.h"
#include "VXMsegmentTestSupport.h"
#include "VXMtestSupport.h"

#include <memory>
#include <vector>

namespace
{
const unsigned npos = 0xFFFFFFFF;
const uint32_t IndexError = 0x80002000;

// Sets up one Patient table with a column of each of four types, a node that refers to it, and a
// result table bound to that node. The definition has to be complete before the binding, because a
// later change of its columns makes the bound table refuse access.
class ResultTableFixture : public ::testing::Test
{
protected:
   ResultTableFixture()
   {
      Patient.setRootEngine(&Engine);
      Patient.setTableName("Patient");
      Patient.setDescription("Patient data");
      Patient.addColumn("Name", VXMstringType, npos);
      Patient.setColumnDescription(0, "Patient name");
      Patient.addColumn("Age", VXMintegerType, npos);
      Patient.addColumn("Weight", VXMdoubleType, npos);
      Patient.addColumn("Born", VXMdateTimeType, npos);
      Node.setIsNode(true);
      Node.setTable(&Patient);
      Table = new VXMtableInternal;
      Table->setTableGrammar(&Node);
   }

   VXMengineInternal Engine;
   // A message of the engine for the trees the tests build: a root table asks it for the
   // engine its definition belongs to.
   VXMmessageDefinitionInternal* pSomeMessage = Engine.message(Engine.appendMessage());
   VXMtableDefinitionInternal Patient;
   VXMtableGrammarInternal Node;
   // Declared last and therefore released first, while the node, the definition and the engine it
   // refers to still exist.
   COLref<VXMtableInternal> Table;
};

// The values serve as column indexes and must follow the order of the addColumn calls in the
// fixture.
enum Column
{
   Name,
   Age,
   Weight,
   Born
};
} // namespace

TEST_F(ResultTableFixture, FreshRowsAreEmpty)
{
   // The fixture's reference is the single one, so binding and the lookups do not add any.
   EXPECT_EQ(0, Table->referenceCount() - 1);
   EXPECT_TRUE(Table->isNode());
   EXPECT_EQ(&Patient, Table->tableDefinition());
   EXPECT_EQ(4u, Table->countOfColumn());
   EXPECT_EQ(3u, Table->columnIndex("Born"));
   // Column names are compared with regard to case, and an unknown one gives npos.
   EXPECT_EQ(npos, Table->columnIndex("born"));
   EXPECT_STREQ("Double", Table->columnTypeName(Weight));
   EXPECT_EQ(0u, Table->addRow(0));
   for (unsigned c = 0; c < 4; ++c)
   {
      // The states seen in these tests are 0 for a value, 1 for an explicit null, 2 for null and 3
      // for invalid. isNull is true for 2 and 3 but false for 1.
      EXPECT_EQ(2u, Table->state(c, 0));
      EXPECT_TRUE(Table->isNull(c, 0));
   }
   // Reading an empty cell is no error: each type has its own empty value, and a date-time cell
   // hands out an object that is null.
   EXPECT_EQ(0, Table->getInteger(Age, 0));
   EXPECT_EQ(0.0, Table->getDouble(Weight, 0));
   EXPECT_EQ("", VXMtestText(Table->getString(Name, 0)));
   EXPECT_TRUE(Table->getDateTime(Born, 0)->isNull());

   EXPECT_EQ(1u, Table->addRow(1));
   Table->setString(Name, 1, "second");
   // An index past the end appends: with two rows, asking for 1000 gives row 2.
   EXPECT_EQ(2u, Table->addRow(1000));
   // Inserting in front moves "second" from row 1 to row 2, and removing that row moves it back.
   EXPECT_EQ(0u, Table->addRow(0));
   EXPECT_EQ(4u, Table->countOfRow());
   EXPECT_EQ("second", VXMtestText(Table->valueAsString(Name, 2)));
   Table->removeRow(0);
   EXPECT_EQ("second", VXMtestText(Table->valueAsString(Name, 1)));
   // Removal is stricter than insertion: an index equal to the row count is refused and nothing is
   // removed.
   VXM_EXPECT_PRE(Table->removeRow(3), "RowIndex < countOfRow()");
   EXPECT_EQ(3u, Table->countOfRow());

   // Binding again clears the table.
   Table->setTableGrammar(&Node);
   EXPECT_EQ(0u, Table->countOfRow());
   EXPECT_EQ(4u, Table->countOfColumn());
}

// Rows put in before, between and after others, and rows taken out, move every column's cell
// with its row; cells never written read as empty and take any type later.
TEST_F(ResultTableFixture, RowsMoveWithAllTheirCells)
{
   Table->addRow(0);
   Table->setString(Name, 0, "b");
   Table->setInteger(Age, 0, 2);
   Table->addRow(0);
   Table->setString(Name, 0, "a");
   Table->setDouble(Weight, 0, 1.5);
   Table->addRow(2);
   Table->setInteger(Age, 2, 3);
   // This row goes between a and b, so the order is now a, an empty row, b, and the row with Age
   // 3.
   Table->addRow(1);
   ASSERT_EQ(4u, Table->countOfRow());
   EXPECT_EQ("a", VXMtestText(Table->valueAsString(Name, 0)));
   EXPECT_EQ(1.5, Table->getDouble(Weight, 0));
   // Row a was inserted in front of a row whose Age was 2; its own Age must be null and not the
   // neighbour's value.
   EXPECT_EQ(2u, Table->state(Age, 0));
   EXPECT_EQ(2u, Table->state(Name, 1));
   EXPECT_EQ("", VXMtestText(Table->valueAsString(Age, 1)));
   EXPECT_EQ("b", VXMtestText(Table->valueAsString(Name, 2)));
   EXPECT_EQ(2, Table->getInteger(Age, 2));
   EXPECT_EQ(3, Table->getInteger(Age, 3));
   EXPECT_EQ(2u, Table->state(Name, 3));

   // Dropping the empty row leaves a, b and the Age 3 row; dropping row 0 as well leaves b at 0
   // and Age 3 at 1.
   Table->removeRow(1);
   EXPECT_EQ("b", VXMtestText(Table->valueAsString(Name, 1)));
   EXPECT_EQ(2, Table->getInteger(Age, 1));
   Table->removeRow(0);
   EXPECT_EQ("b", VXMtestText(Table->valueAsString(Name, 0)));
   EXPECT_EQ(3, Table->getInteger(Age, 1));

   // A cell never written: null, invalid and explicit null, then a value.
   Table->setNull(Born, 1);
   EXPECT_EQ(2u, Table->state(Born, 1));
   Table->setInvalid(Born, 1);
   EXPECT_EQ(3u, Table->state(Born, 1));
   Table->setExplicitNull(Weight, 1);
   EXPECT_EQ(1u, Table->state(Weight, 1));
   Table->setDouble(Weight, 1, 2.5);
   EXPECT_EQ(2.5, Table->getDouble(Weight, 1));
   // The Weight just written belongs to row 1; row 0 never had one and must still read as null.
   EXPECT_EQ(2u, Table->state(Weight, 0));
}

TEST_F(ResultTableFixture, TypedValuesAndNulls)
{
   Table->addRow(0);
   Table->setString(Name, 0, "Smith");
   // The value is larger than 32 bits can hold, so a cell or call that narrows it would fail here.
   Table->setInteger(Age, 0, 5000000000LL);
   Table->setDouble(Weight, 0, 71.5);
   EXPECT_EQ("Smith", VXMtestText(Table->getString(Name, 0)));
   EXPECT_EQ(5000000000LL, Table->getInteger(Age, 0));
   EXPECT_EQ(71.5, Table->getDouble(Weight, 0));
   // As text a double has six decimals, whatever precision it was set with.
   EXPECT_EQ("71.500000", VXMtestText(Table->valueAsString(Weight, 0)));
   EXPECT_EQ(0u, Table->state(Age, 0));

   Table->setExplicitNull(Age, 0);
   EXPECT_EQ(1u, Table->state(Age, 0));
   EXPECT_FALSE(Table->isNull(Age, 0));
   // An explicit null still reads as 0 through the typed call, so the state is what tells it from
   // a stored 0.
   EXPECT_EQ(0, Table->getInteger(Age, 0));
   Table->setExplicitNull(Name, 0);
   // In a string cell the explicit null reads as two quote characters. It works the other way too:
   // writing these two characters gives state 1, while writing an empty string gives state 2.
   EXPECT_EQ("\"\"", VXMtestText(Table->getString(Name, 0)));
   Table->setString(Name, 0, "");
   EXPECT_EQ(2u, Table->state(Name, 0));
   Table->setString(Name, 0, "\"\"");
   EXPECT_EQ(1u, Table->state(Name, 0));
   EXPECT_FALSE(Table->isNull(Name, 0));

   Table->setInvalid(Weight, 0);
   EXPECT_EQ(3u, Table->state(Weight, 0));
   EXPECT_TRUE(Table->isNull(Weight, 0));
   // An invalid cell gives the empty value of its type and raises no error; callers have to ask
   // for the state.
   EXPECT_EQ(0.0, Table->getDouble(Weight, 0));
   Table->setNull(Weight, 0);
   EXPECT_EQ(2u, Table->state(Weight, 0));
   Table->setDouble(Weight, 0, 1.0);
   EXPECT_EQ(0u, Table->state(Weight, 0));
}

TEST_F(ResultTableFixture, TypeCheck)
{
   Table->addRow(0);
   // The type is taken from the column definition, so the check applies even though the cell has
   // never been written.
   VXM_EXPECT_ERROR(
       Table->setDouble(Name, 0, 1.0),
       "The program has attempted to access column number 0(Name) of the table Patient assuming "
       "it is of the data type Double when in fact is of type String.  This problem typically "
       "arises in two situations.  Either you are writing using the dynamic interface and have "
       "made an error or you are using a message definition file which has different tables "
       "from the original file used to generate the table stub code files from which this error "
       "has arisen.",
       0x80000801);
   VXM_EXPECT_ERROR(Table->getDateTime(Age, 0),
                    "The program has attempted to access column number 1(Age) of the table "
                    "Patient assuming it is of the data type DateTime when in fact is of type "
                    "Integer.  This problem typically arises in two situations.  Either you are "
                    "writing using the dynamic interface and have made an error or you are using "
                    "a message definition file which has different tables from the original file "
                    "used to generate the table stub code files from which this error has arisen.",
                    0x80000801);
   // The refused write has left the cell null.
   EXPECT_EQ(2u, Table->state(Name, 0));
}

TEST_F(ResultTableFixture, IndexChecks)
{
   // The table has no rows either, yet the error is about the column, because the column index is
   // tested first.
   VXM_EXPECT_ERROR(Table->state(5, 0),
                    "Invalid column index 5 accessed. The actual range of Columns is from 0 to 3 "
                    "for the Patient table.",
                    IndexError);
   // The row error has three wordings, for no rows, one row and several rows; this test goes
   // through them by adding rows between the calls.
   VXM_EXPECT_ERROR(Table->state(0, 3),
                    "Boundary error accessing row index of '3 of column Name of Patient.  There "
                    "are zero rows in the table.  You either need to check the number of rows in "
                    "the table or use an Add method to add rows to the table.",
                    IndexError);
   Table->addRow(0);
   VXM_EXPECT_ERROR(Table->getInteger(Age, 1),
                    "Boundary error accessing row index of '1 of column Age of Patient.  There is "
                    "only one valid row in the table so the index should be zero.",
                    IndexError);
   Table->addRow(1);
   Table->addRow(2);
   // With three rows the text gives the valid range, 0 to 2.
   VXM_EXPECT_ERROR(Table->setNull(Born, 5),
                    "Boundary error accessing row index of '5 of column Born of Patient.  ' the "
                    "row index  should be from 0 to 2",
                    IndexError);
   // The column test comes first.
   VXM_EXPECT_ERROR(Table->state(4, 9),
                    "Invalid column index 4 accessed. The actual range of Columns is from 0 to 3 "
                    "for the Patient table.",
                    IndexError);
}

TEST_F(ResultTableFixture, LiveDateTime)
{
   Table->addRow(0);
   // The call hands out the object behind the cell, not a copy. What is set through it shows in
   // the table at once, without a further call on the table.
   COLref<VXMdateTimeInternal> Held(Table->getDateTime(Born, 0));
   Held->setDateTime(2024, 3, 1, 8, 0, 0);
   EXPECT_EQ(0u, Table->state(Born, 0));
   EXPECT_EQ(Held.get(), Table->getDateTime(Born, 0));
   EXPECT_EQ("2024/03/01 08:00:00", VXMtestText(Table->valueAsString(Born, 0)));
   Held->setNull();
   EXPECT_EQ(2u, Table->state(Born, 0));
   Held->setStatus(VXMdateTimeInternal::invalid);
   // The cell has no state of its own to go stale: it answers from the status of the object, here
   // 3 for invalid.
   EXPECT_EQ(3u, Table->state(Born, 0));
   EXPECT_EQ(3u, Table->state(Born, 0));
   EXPECT_TRUE(Table->isNull(Born, 0));
   Held->setDATE(1.0);
   EXPECT_EQ(0u, Table->state(Born, 0));
   Held->setNull();
   EXPECT_TRUE(Table->isNull(Born, 0));

   // setNull on the cell resets the caller's object too: both stay connected.
   Held->setDATE(2.0);
   Table->setNull(Born, 0);
   EXPECT_TRUE(Held->isNull());
   Table->setInvalid(Born, 0);
   // The date-time object counts its states differently from the cell: invalid is status 1 here
   // and state 3 in the table.
   EXPECT_EQ(1u, Held->status());

   // setDateTime on a cell of another class (here a null one) keeps the caller's object too: it
   // takes the new value, and both stay connected.
   Table->setNull(Born, 0);
   Table->setDateTime(Born, 0, VXMdateTimeInternal(10.0));
   EXPECT_EQ(Held.get(), Table->getDateTime(Born, 0));
   EXPECT_EQ(10.0, Held->asDATE());
   // The link must work in this direction as well after setDateTime, so the change is made on the
   // caller's object and read through the table.
   Held->setDATE(20.0);
   EXPECT_EQ(20.0, Table->getDateTime(Born, 0)->asDATE());
}

TEST_F(ResultTableFixture, DumpOfATableNode)
{
   // A definition with two columns keeps the expected dump short and leaves the fixture's
   // definition unchanged.
   VXMtableDefinitionInternal Small;
   Small.setRootEngine(&Engine);
   Small.setTableName("Patient");
   Small.setDescription("Patient data");
   Small.addColumn("Name", VXMstringType, npos);
   Small.setColumnDescription(0, "Patient name");
   Small.addColumn("Age", VXMintegerType, npos);
   VXMtableGrammarInternal SmallNode;
   SmallNode.setIsNode(true);
   SmallNode.setTable(&Small);
   COLref<VXMtableInternal> Result(new VXMtableInternal);
   Result->setTableGrammar(&SmallNode);
   Result->addRow(0);
   Result->setString(0, 0, "Smith");
   Result->setInteger(1, 0, 42);
   // Strings are put in quotes and numbers are not, and the description follows in parentheses
   // where the column has one.
   EXPECT_EQ("Table Patient - Patient data\r\nRow 0\r\n  Name = 'Smith' (Patient name)\r\n"
             "  Age = 42\r\n",
             VXMtestPrint(*Result));

   Table->addRow(0);
   Table->setDouble(Weight, 0, 2.5);
   Table->setDateTime(Born, 0, VXMdateTimeInternal(2024, 3, 1, 0, 0, 0));
   // The dump shows a null integer as 0 and a null string as '', whereas valueAsString gives an
   // empty text for a null integer.
   EXPECT_EQ("Table Patient - Patient data\r\nRow 0\r\n  Name = '' (Patient name)\r\n"
             "  Age = 0\r\n  Weight = 2.500000\r\n  Born = 2024/03/01 00:00:00\r\n",
             VXMtestPrint(*Table));
}

TEST_F(ResultTableFixture, ChangedDefinitionIsRefusedUntilBoundAgain)
{
   Table->addRow(0);
   // The table was bound while Patient had four columns, so its cells no longer match the five of
   // the definition.
   Patient.addColumn("Extra", VXMstringType, npos);
   const char* Reshaped =
      "The table's definition was changed since the table was filled: parse into it again.";
   VXM_EXPECT_ERROR(Table->addRow(0), Reshaped, 0x80000100);
   VXM_EXPECT_ERROR(Table->removeRow(0), Reshaped, 0x80000100);
   VXM_EXPECT_ERROR(Table->getString(Name, 0), Reshaped, 0x80000100);
   // The node still exists but the table no longer reports it. The row count can still be read, as
   // the next check shows.
   EXPECT_EQ(nullptr, Table->tableGrammar());
   EXPECT_EQ(1u, Table->countOfRow());
   // Binding again takes over the new shape with five columns and drops the old row, so the next
   // row gets index 0.
   Table->setTableGrammar(&Node);
   EXPECT_EQ(5u, Table->countOfColumn());
   EXPECT_EQ(0u, Table->addRow(0));
}

TEST_F(ResultTableFixture, NodeThatIsGoneIsNeverFollowed)
{
   // The table outlives the node it was bound to; it says so and, once cleared, reads as a
   // table no parse has filled. A new node at the freed address is not taken for the old one.
   const char* Gone = "The table's message definition was removed or reloaded: parse into it again.";
   // Held by a unique_ptr so that the node can be destroyed in the middle of the test while the
   // table lives on.
   auto pGone = std::make_unique<VXMtableGrammarInternal>();
   pGone->setIsNode(true);
   pGone->setTable(&Patient);
   COLref<VXMtableInternal> Held(new VXMtableInternal);
   Held->setTableGrammar(pGone.get());
   Held->addRow(0);
   Held->setString(Name, 0, "Smith");
   pGone.reset();
   EXPECT_EQ(nullptr, Held->tableGrammar());
   VXM_EXPECT_ERROR(Held->isNode(), Gone, 0x80000100);
   VXM_EXPECT_ERROR(Held->getString(Name, 0), Gone, 0x80000100);
   VXM_EXPECT_ERROR(Held->countOfSubTable(), Gone, 0x80000100);
   // Clearing also ends the state of having lost a node: the error changes from the removed
   // definition to a table that has no shape yet.
   Held->clear();
   EXPECT_EQ(0u, Held->countOfRow());
   VXM_EXPECT_ERROR(Held->isNode(), "The table has no shape yet: it is bound to no message.",
                    0x80000100);
   Held->setTableGrammar(&Node);
   EXPECT_EQ(0u, Held->addRow(0));
   // The new row must not show the "Smith" written before the node went away.
   EXPECT_EQ("", std::string(Held->getString(Name, 0).c_str()));
}

TEST_F(ResultTableFixture, Groups)
{
   VXMtableGrammarInternal Root;
   Root.setMessageDefinition(pSomeMessage, 1);
   Root.setName("ADT");
   // The tree has a Patient node at 0 and a group Visits at 1, which holds a further group, Empty.
   Root.addSubGrammarAt(0);
   Root.addSubGrammarAt(1);
   Root.subGrammar(0)->setIsNode(true);
   Root.subGrammar(0)->setTable(&Patient);
   Root.subGrammar(1)->setName("Visits");
   Root.subGrammar(1)->addSubGrammarAt(0);
   Root.subGrammar(1)->subGrammar(0)->setName("Empty");

   COLref<VXMtableInternal> Group(new VXMtableInternal);
   Group->setTableGrammar(&Root);
   EXPECT_FALSE(Group->isNode());
   EXPECT_EQ(0u, Group->countOfColumn());
   EXPECT_EQ(2u, Group->countOfSubTable());
   EXPECT_EQ(1u, Group->subTableIndex("Visits"));
   // A node is found by the name of its table, since it has none of its own; as with columns, the
   // case of the letters counts.
   EXPECT_EQ(0u, Group->subTableIndex("Patient"));
   EXPECT_EQ(npos, Group->subTableIndex("visits"));
   // A new row of a group comes with one sub-table per sub-grammar. Each is already bound to its
   // grammar and linked to the group, but has no rows.
   EXPECT_EQ(0u, Group->addRow(0));
   EXPECT_EQ(2u, Group->countOfRowSubTable(0));
   for (unsigned i = 0; i < 2; ++i)
   {
      VXMtableInternal* pSub = Group->subTable(0, i);
      EXPECT_EQ(0u, pSub->countOfRow());
      EXPECT_EQ(Group.get(), pSub->parent());
      EXPECT_EQ(Root.subGrammar(i), pSub->tableGrammar());
   }
   EXPECT_EQ(Group->subTable(0, 1), Group->rowSubTable(0, 1));
   Group->subTable(0, 0)->addRow(0);
   Group->subTable(0, 0)->setString(Name, 0, "Smith");
   Group->subTable(0, 1)->addRow(0);

   // Every level adds three blanks. Empty appears as a heading without rows because a row was
   // added to Visits and none below it.
   EXPECT_EQ("Group 'ADT'\r\nRow 0\r\n   Table Patient - Patient data\r\n   Row 0\r\n"
             "     Name = 'Smith' (Patient name)\r\n     Age = 0\r\n     Weight = 0.000000\r\n"
             "     Born = <null>\r\n   Group 'Visits'\r\n   Row 0\r\n      Group 'Empty'\r\n",
             VXMtestPrint(*Group));

   // The two calls word the same error differently: subTable says what the index should be less
   // than, subTableConst gives the range from 0 to the last index.
   VXM_EXPECT_ERROR(Group->subTable(1, 0),
                    "Boundary error accessing sub table 'ADT' index 1 should be less than 1",
                    IndexError);
   VXM_EXPECT_ERROR(Group->subTable(0, 2),
                    "Invalid table index 2 accessed. The actual range should be less than 2 for "
                    "the ADT table.",
                    IndexError);
   VXM_EXPECT_ERROR(Group->subTableConst(1, 0),
                    "Boundary error accessing sub table 'ADT' index 1 should be from 0 to 0",
                    IndexError);
   VXM_EXPECT_ERROR(Group->subTableConst(0, 2),
                    "Invalid table index 2 accessed. The actual range should be from 0 to 1 for "
                    "the ADT table.",
                    IndexError);

   // A sub-table outlives its row while somebody holds it.
   COLref<VXMtableInternal> Kept(Group->subTable(0, 0));
   Group->removeRow(0);
   // The group has let go of its row, so the text read next comes from a sub-table that the
   // caller's reference alone keeps.
   EXPECT_EQ(0u, Group->countOfRow());
   EXPECT_EQ("Smith", VXMtestText(Kept->getString(Name, 0)));
}

TEST_F(ResultTableFixture, GroupWithoutSubGrammarsAndOddColumns)
{
   VXMtableGrammarInternal Root;
   Root.setMessageDefinition(pSomeMessage, 1);
   Root.setName("Lone");
   COLref<VXMtableInternal> Group(new VXMtableInternal);
   Group->setTableGrammar(&Root);
   Group->addRow(0);
   // A group without sub-grammars can still have rows; they just hold no sub-tables.
   EXPECT_EQ(0u, Group->countOfRowSubTable(0));
   VXM_EXPECT_ERROR(Group->subTableConst(0, 0),
                    "Invalid table index 0 accessed. The actual range should be from 0 to "
                    "4294967295 for the Lone table.",
                    IndexError);

   Patient.setColumnType(Weight, VXMcompositeType);
   Patient.setColumnType(Born, VXMenumerationType);
   // Bound again so that the table takes up the changed column types before a row is added.
   Table->setTableGrammar(&Node);
   Table->addRow(0);
   // Column types the dump cannot show get a fixed text in place of a value, and the other columns
   // are printed as usual.
   EXPECT_EQ("Table Patient - Patient data\r\nRow 0\r\n  Name = '' (Patient name)\r\n"
             "  Age = 0\r\n  Weight = Unknown data type!\r\n  Born = Unknown data type!\r\n",
             VXMtestPrint(*Table));
   const char* Unbound = "The table has no shape yet: it is bound to no message.";
   VXM_EXPECT_ERROR(VXMtableInternal().countOfSubTable(), Unbound, 0x80000100);
   VXM_EXPECT_ERROR(VXMtableInternal().addRow(0), Unbound, 0x80000100);
}

TEST_F(ResultTableFixture, BindingAgainLeavesNothingOfTheEarlierRows)
{
   // A table filled, cleared by binding again and filled with fewer rows, the way a parse
   // refills the table a host keeps: the new rows read like rows of a fresh table.
   COLref<VXMtableInternal> Fresh(new VXMtableInternal);
   Fresh->setTableGrammar(&Node);
   for (unsigned r = 0; r < 3; ++r)
   {
      Table->addRow(r);
      // The text is long enough to need storage outside the string object, so leftovers of that
      // storage are covered too.
      Table->setString(Name, r, "a name longer than the inline text of a string");
      Table->setInteger(Age, r, 40 + r);
      Table->setDouble(Weight, r, 70.5);
      Table->setDateTime(Born, r, VXMdateTimeInternal(10.0));
   }
   // The second fill has two rows and does not reach row 2. If this state survived, it would show
   // in the third fill, where row 2 is expected to read as an empty string and not as two quote
   // characters.
   Table->setExplicitNull(Name, 2);
   // Holding the object across the next binding forces the table to give the new row another one;
   // otherwise the new row would write into the caller's value.
   COLref<VXMdateTimeInternal> Held(Table->getDateTime(Born, 0));
   COLref<VXMdateTimeInternal> HeldEmpty;
   Table->setTableGrammar(&Node);
   EXPECT_EQ(0u, Table->countOfRow());
   for (unsigned r = 0; r < 2; ++r)
   {
      EXPECT_EQ(r, Table->addRow(r));
      EXPECT_EQ(r, Fresh->addRow(r));
   }
   EXPECT_EQ(VXMtestPrint(*Fresh), VXMtestPrint(*Table));
   for (unsigned c = 0; c < 4; ++c)
      EXPECT_EQ(2u, Table->state(c, 1)) << "column " << c;
   // The date-time object a caller took from an earlier row is not the new row's.
   EXPECT_NE(Held.get(), Table->getDateTime(Born, 0));
   EXPECT_EQ(10.0, Held->asDATE());
   // Writing to the new row must leave the held object at 10.0.
   Table->setDateTime(Born, 0, VXMdateTimeInternal(20.0));
   EXPECT_EQ(10.0, Held->asDATE());
   // Taken from a row of the second fill while it is null, to see that the third fill does not
   // change it either.
   HeldEmpty = Table->getDateTime(Born, 1);
   // Rows inserted before the end, and rows past the earlier row count, are empty as well.
   Table->setString(Name, 1, "kept");
   Table->setTableGrammar(&Node);
   EXPECT_EQ(0u, Table->addRow(0));
   // The second insertion at 0 pushes the first row to index 1, which then gets the text "second".
   EXPECT_EQ(0u, Table->addRow(0));
   Table->setString(Name, 1, "second");
   // Rows 2 to 4 bring the count to five, more than the three rows of the first fill, so rows used
   // before and rows never used are both checked.
   for (unsigned r = 2; r < 5; ++r)
      EXPECT_EQ(r, Table->addRow(r));
   for (unsigned r = 0; r < 5; ++r)
      EXPECT_EQ(r == 1 ? "second" : "", VXMtestText(Table->getString(Name, r))) << "row " << r;
   for (unsigned r = 0; r < 5; ++r)
      EXPECT_TRUE(Table->getDateTime(Born, r)->isNull()) << "row " << r;
   EXPECT_TRUE(HeldEmpty->isNull());
}

TEST_F(ResultTableFixture, BindingAgainKeepsNothingOfGroupsOrOtherNodes)
{
   VXMtableGrammarInternal Root;
   Root.setMessageDefinition(pSomeMessage, 1);
   Root.setName("ADT");
   Root.addSubGrammarAt(0);
   Root.subGrammar(0)->setIsNode(true);
   Root.subGrammar(0)->setTable(&Patient);
   Root.addSubGrammarAt(1);
   Root.subGrammar(1)->setName("Visits");
   // Other has no sub-grammars, so binding to it changes the shape of the rows as well as the
   // name.
   VXMtableGrammarInternal Other;
   Other.setMessageDefinition(pSomeMessage, 1);
   Other.setName("ORU");

   COLref<VXMtableInternal> Group(new VXMtableInternal);
   Group->setTableGrammar(&Root);
   for (unsigned r = 0; r < 2; ++r)
   {
      Group->addRow(r);
      Group->subTable(r, 0)->addRow(0);
      Group->subTable(r, 0)->setString(Name, 0, "Smith");
      Group->subTable(r, 1)->addRow(0);
   }
   // Refers to the Patient sub-table of row 1, which the following bindings take out of the group.
   COLref<VXMtableInternal> Held(Group->subTable(1, 0));
   // Builds the expected dump from a new table bound to the same root with three empty rows.
   const std::string Empty = [&] {
      COLref<VXMtableInternal> Fresh(new VXMtableInternal);
      Fresh->setTableGrammar(&Root);
      Fresh->addRow(0);
      Fresh->addRow(1);
      Fresh->addRow(2);
      return VXMtestPrint(*Fresh);
   }();

   // Bound to another node and back, as a table that messages of two kinds are parsed into.
   for (VXMtableGrammarInternal* pNode : {&Root, &Other, &Root})
   {
      Group->setTableGrammar(pNode);
      EXPECT_EQ(0u, Group->countOfRow());
      EXPECT_EQ(pNode, Group->tableGrammar());
   }
   for (unsigned r = 0; r < 3; ++r)
      Group->addRow(r);
   EXPECT_EQ(Empty, VXMtestPrint(*Group));
   // Two rows existed before and three are checked, so row 2 is one the group did not have in its
   // first fill.
   for (unsigned r = 0; r < 3; ++r)
   {
      EXPECT_EQ(Group.get(), Group->subTable(r, 0)->parent());
      EXPECT_EQ(Root.subGrammar(0), Group->subTable(r, 0)->tableGrammar());
      // As the caller still holds a reference, the sub-table must not be handed out again for a
      // new row.
      EXPECT_NE(Held.get(), Group->subTable(r, 0));
   }
   // The sub-table a caller held keeps its row.
   EXPECT_EQ("Smith", VXMtestText(Held->getString(Name, 0)));
   VXM_EXPECT_ERROR(Group->countOfRowSubTable(3),
                    "Boundary error accessing sub table 'ADT' index 3 should be less than 3",
                    IndexError);
}

// A table parsed into with messages of many kinds, more than the shelf keeps rows of cells for:
// a sub-table taken without a reference is never freed while the table lives. Away from its
// place it answers that it is no longer part of its table; its kind back, it is there again.
TEST_F(ResultTableFixture, SubTablesOfManyKindsStayWhileTheTableLives)
{
   const char* Placeless = "The sub-table is no longer part of its table: the table was filled "
                           "again or emptied since it was taken. Take it again from the table.";
   // The grammars stay alive to the end of the test, so the errors below come from sub-tables
   // losing their place and not from a removed definition.
   std::vector<std::unique_ptr<VXMtableGrammarInternal>> Kinds;
   for (unsigned k = 0; k < 40; ++k)
   {
      Kinds.emplace_back(new VXMtableGrammarInternal);
      VXMtableGrammarInternal& Kind = *Kinds.back();
      Kind.setMessageDefinition(pSomeMessage, 1);
      Kind.setName("Kind");
      Kind.addSubGrammarAt(0);
      Kind.subGrammar(0)->setIsNode(true);
      Kind.subGrammar(0)->setTable(&Patient);
   }
   COLref<VXMtableInternal> Group(new VXMtableInternal);
   // Plain pointers on purpose: they add no reference, so the test depends on the group keeping
   // the sub-tables alive.
   std::vector<VXMtableInternal*> Borrowed;
   for (auto& pKind : Kinds)
   {
      Group->setTableGrammar(pKind.get());
      Group->addRow(0);
      Borrowed.push_back(Group->subTable(0, 0));
      Borrowed.back()->addRow(0);
   }
   // Stops one short of the end because the last sub-table is still in its place and has its row,
   // as the next check shows.
   for (size_t k = 0; k + 1 < Borrowed.size(); ++k)
      VXM_EXPECT_ERROR(Borrowed[k]->isNode(), Placeless,
                       0x80000100);
   EXPECT_EQ(1u, Borrowed.back()->countOfRow());
   Group->setTableGrammar(Kinds[0].get());
   Group->addRow(0);
   // Back with the first kind, the same object takes its place again, this time emptied: the row
   // added to it in the loop is gone.
   EXPECT_EQ(Borrowed[0], Group->subTable(0, 0));
   EXPECT_EQ(0u, Borrowed[0]->countOfRow());
   EXPECT_TRUE(Borrowed[0]->isNode());
}
