/*
 * Checks the table iterator and table definition objects that scripts get from the environment,
 * and the runner for string column equations. The fixture supplies a root group with one row,
 * whose child PATIENT starts without rows, plus the PATIENT definition, so both accessors have
 * something to return. Scripts reach PATIENT from output_table() through sub_table, and the errors
 * tested arrive as RuntimeError with the called method named at the end.
 */
#include "LAGscriptFixture.h"

#include "../../src/COL/COLref.h"
#include "../../src/VXM/VXMdataType.h"
#include "../../src/VXM/VXMmessageDefinitionInternal.h"
#include "../../src/VXM/VXMtableDefinitionInternal.h"
#include "../../src/VXM/VXMtableGrammarInternal.h"
#include "../../src/VXM/VXMtableInternal.h"

namespace
{
const unsigned npos = 0xFFFFFFFF;

// A group "Root" holding the table node of PATIENT (Name string, Age integer).
class LAGtableTest : public LAGscriptTest
{
protected:
   LAGtableTest()
   {
      Patient.setRootEngine(&Engine);
      Patient.setTableName("PATIENT");
      Patient.addColumn("Name", VXMstringType, npos);
      Patient.addColumn("Age", VXMintegerType, npos);
      VXMtableGrammarInternal& Root =
          Engine.message(Engine.addMessage())->tableGrammar();
      Root.setName("Root");
      Root.addSubGrammarAt(0);
      Root.subGrammar(0)->setIsNode(true);
      Root.subGrammar(0)->setTable(&Patient);
      Table = new VXMtableInternal;
      Table->setTableGrammar(&Root);
      Table->addRow(0);
      Environment.setOutputTable(Table.get());
      Environment.setTableDefinition(&Patient);
   }

   VXMtableDefinitionInternal Patient;
   COLref<VXMtableInternal> Table;
};
} // namespace

TEST_F(LAGtableTest, TableIteratorAndDefinition)
{
   EXPECT_EQ("Output Test Table Iterator", out("out = repr(environment.output_table())\n"));
   // Rows count from 0, so after two add_row calls row 1 is the second. The `7` is written through
   // a second iterator and read through t, which shows that both reach the same table. set_column
   // has to return a true value, or `and` would put its result in the tuple instead of the cell.
   EXPECT_EQ("(1, 2, 'x', '7', 2)",
             out("t = environment.output_table().sub_table('PATIENT')\n"
                 "t.add_row(); t.add_row()\n"
                 "t.set_column('Name', 1, 'x')\n"
                 "out = (t.is_node(), t.count_of_row(), t.column('Name', 1), "
                 "(environment.output_table().sub_table('PATIENT').set_column('Name', 0, '7') and "
                 "t.column('Name', 0)), t.count_of_row())\n"));
   // Columns of a definition count from 1, unlike rows: column_name(1) is Name, the first column
   // added.
   EXPECT_EQ("('PATIENT', 'Name', '', 'Name:        PATIENT\\nDescription: \\n')",
             out("d = environment.table_definition()\n"
                 "out = (d.name(), d.column_name(1), d.description(1, 2), repr(d))\n"));
   EXPECT_EQ("PATIENT", out("out = environment.output_table().sub_table('PATIENT')."
                            "table_definition().name()\n"));

   // The group cases name Root because output_table() starts on the top-level group and they never
   // step down from it. For column_name, 0 and -1 lie below the range 1 to 2, and 99 above it.
   struct Case
   {
      const char* Statement;
      const char* Expected;
   } Errors[] = {
       {"environment.output_table().sub_table('NONE')",
        "RuntimeError: Cannot find NONE in table grammar. while calling sub_table"},
       {"environment.output_table().sub_table('PATIENT').sub_table('X')",
        "RuntimeError: The table PATIENT holds columns, not sub-tables while calling sub_table"},
       {"environment.output_table().column('Name', 0)",
        "RuntimeError: The table Root is a group of sub-tables: it has no columns and no table "
        "definition (reach its sub-tables with sub_table) while calling column"},
       {"environment.output_table().set_column('Name', 0, 'x')",
        "RuntimeError: The table Root is a group of sub-tables: it has no columns and no table "
        "definition (reach its sub-tables with sub_table) while calling set_column"},
       {"environment.output_table().table_definition()",
        "RuntimeError: The table Root is a group of sub-tables: it has no columns and no table "
        "definition (reach its sub-tables with sub_table) while calling table_definition"},
       {"environment.output_table().sub_table('PATIENT').column('Nope', 0)",
        "RuntimeError: Cannot find the column Nope in the table. while calling column"},
       {"environment.table_definition().column_name(0)",
        "RuntimeError: Column number 0 is out of range: the table PATIENT has 2 (1 to 2) while "
        "calling column_name"},
       {"environment.table_definition().column_name(99)",
        "RuntimeError: Column number 99 is out of range: the table PATIENT has 2 (1 to 2) while "
        "calling column_name"},
       {"environment.table_definition().column_name(-1)",
        "RuntimeError: Column number -1 is out of range: the table PATIENT has 2 (1 to 2) while "
        "calling column_name"},
       {"clearfield(environment)",
        "RuntimeError: clearfield can only be invoked in the context of a segment equation while "
        "calling clearfield"},
       {"count_of_repeat(environment)",
        "RuntimeError: count_of_repeat can only be invoked in the context of a segment equation "
        "while calling count_of_repeat"},
   };
   for (const Case& Item : Errors)
      EXPECT_EQ(Item.Expected, out(LAGcatch(Item.Statement))) << Item.Statement;
   // Age is an integer column and '5' is text, so the write is refused. The checks cover the error
   // type and the method name, leaving the wording between them free.
   std::string TypeError = out(LAGcatch("environment.output_table().sub_table('PATIENT')."
                                        "set_column('Age', 0, '5')"));
   EXPECT_EQ(0u, TypeError.find("RuntimeError: ")) << TypeError;
   EXPECT_NE(std::string::npos, TypeError.find(" while calling set_column")) << TypeError;

   Environment.setOutputTable(nullptr);
   Environment.setTableDefinition(nullptr);
   EXPECT_EQ("RuntimeError: Table iterator is not available in this context. while calling "
             "output_table",
             out(LAGcatch("environment.output_table()")));
   EXPECT_EQ("RuntimeError: The table definition is available only to an incoming column equation. "
             "while calling table_definition",
             out(LAGcatch("environment.table_definition()")));
}

TEST_F(LAGtableTest, ColumnEquationRemovesTheRow)
{
   // The comparison comes after upper(), so the input `drop` matches DROP. The runner supplies
   // `value` as the cell's text and `table` as the object through which the equation asks for the
   // row's removal.
   LANfunction Function = compile("value = value.upper()\nif value == 'DROP':\n"
                                  "    out = table.remove_current_row()\n");
   bool RemoveRow = false;
   COLstring Value("keep");
   bool IsNull = false;
   // Value carries the text in and the result out, and RemoveRow reports the request: keep gives
   // KEEP and false. RemoveRow is still false before the second run, so the true after it comes
   // from that run.
   LAGexecuteColumnStringEquation(Function, *Table, RemoveRow, Value, true, IsNull, Environment);
   EXPECT_STREQ("KEEP", Value.c_str());
   EXPECT_FALSE(RemoveRow);
   Value = "drop";
   LAGexecuteColumnStringEquation(Function, *Table, RemoveRow, Value, true, IsNull, Environment);
   EXPECT_TRUE(RemoveRow);
   EXPECT_EQ("1", global("out"));
   // The name `table` is gone from the globals once the equation has ended, so a later script on
   // this engine does not find it there.
   EXPECT_EQ("<unset>", global("table"));
}
