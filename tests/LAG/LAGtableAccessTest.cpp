/*
 * Checks environment.get_table from Python: it presents the rows of the tables with a given name,
 * searched for in the whole result tree or under a named group, as one list-like sequence. The
 * fixture builds a grammar and a tree with PID tables at several depths, then hands the tree to
 * the environment the scripts run in. Scripts of one test normally work on the same tree, so rows
 * changed by one are seen by the next, while Table and Row objects last for one script call.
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

// Root: [PID, group G: [PID], group E: [group G: [PID]]]. The first PID has rows a0 a1, the
// PID inside G has b0 b1 b2, group E has no rows.
class LAGtableAccessTest : public LAGscriptTest
{
protected:
   LAGtableAccessTest()
   {
      // NAME has to stay the first column, because fill() writes to column number 0. This one
      // definition serves all three PID nodes of the grammar.
      Pid.setRootEngine(&Engine);
      Pid.setTableName("PID");
      Pid.addColumn("NAME", VXMstringType, npos);
      Pid.addColumn("AGE", VXMintegerType, npos);
      Pid.addColumn("BORN", VXMdateTimeType, npos);
      Pid.addColumn("W", VXMdoubleType, npos);
      VXMtableGrammarInternal& Root = Engine.message(Engine.addMessage())->tableGrammar();
      Root.setName("Root");
      for (unsigned i = 0; i < 3; ++i)
         Root.addSubGrammarAt(i);
      Root.subGrammar(0)->setIsNode(true);
      Root.subGrammar(0)->setTable(&Pid);
      group(*Root.subGrammar(1), "G");
      Root.subGrammar(2)->setName("E");
      Root.subGrammar(2)->addSubGrammarAt(0);
      group(*Root.subGrammar(2)->subGrammar(0), "G");

      Table = build();
      Environment.setOutputTable(Table.get());
   }

   // A new result table of the tree above.
   COLref<VXMtableInternal> build()
   {
      // The tree is built from the outside in: grammar, then a row, then the sub-tables of that
      // row, where subTable(0, 1) means row 0 and the second child, group G. Message 0 is the one
      // the constructor added.
      COLref<VXMtableInternal> New(new VXMtableInternal);
      New->setTableGrammar(&Engine.message(0)->tableGrammar());
      New->addRow(0);
      fill(*New->subTable(0, 0), "a", 2);
      VXMtableInternal& G = *New->subTable(0, 1);
      G.addRow(0);
      fill(*G.subTable(0, 0), "b", 3);
      return New;
   }

   void group(VXMtableGrammarInternal& Grammar, const char* Name)
   {
      Grammar.setName(Name);
      Grammar.addSubGrammarAt(0);
      Grammar.subGrammar(0)->setIsNode(true);
      Grammar.subGrammar(0)->setTable(&Pid);
   }

   // Rows are named by prefix and number, so prefix b with 3 rows gives b0, b1 and b2. The tests
   // tell from these names which table a row came from and where it moved.
   static void fill(VXMtableInternal& Table, const char* Prefix, int Rows)
   {
      for (int i = 0; i < Rows; ++i)
      {
         Table.addRow(static_cast<uint64_t>(i));
         Table.setString(0, static_cast<uint64_t>(i),
                         COLstring(Prefix) + COLstring(std::to_string(i).c_str()));
      }
   }

   std::string names(const char* Group = nullptr)
   {
      std::string Call = Group ? std::string("environment.get_table('PID', '") + Group + "')"
                               : std::string("environment.get_table('PID')");
      return out("out = ' '.join(r['NAME'] for r in " + Call + ")\n");
   }

   VXMtableDefinitionInternal Pid;
   COLref<VXMtableInternal> Table;
};
} // namespace

TEST_F(LAGtableAccessTest, RowsOfEveryTableOfTheName)
{
   EXPECT_EQ("a0 a1 b0 b1 b2", names());
   EXPECT_EQ("b0 b1 b2", names("G"));
   // Indexes run on from one table to the next: a0 and a1 take 0 and 1, so t[2] is b0, the first
   // row of the second table. Negative ones count back from the end of all 5 rows, so -1 is b2 and
   // -2 is b1.
   EXPECT_EQ("(5, 'b0', 'b2', 'b1')", out("t = environment.get_table('PID')\n"
                                         "out = (len(t), t[2]['NAME'], t[-1]['NAME'], "
                                         "t[-2]['NAME'])\n"));
   // Valid indexes are -5 to 4, which makes 5 and -6 the nearest misses. Reading AGE raises the
   // same KeyError as the unknown NOPE, because fill() sets NAME alone and an unset cell counts as
   // absent.
   struct Case
   {
      const char* Statement;
      const char* Expected;
   } Errors[] = {
       {"environment.get_table('PID')[5]", "IndexError: row index out of range"},
       {"environment.get_table('PID')[-6]", "IndexError: row index out of range"},
       {"environment.get_table('')", "ValueError: table name must not be empty"},
       {"environment.get_table('NONE', 'G')", "LookupError: NONE does not exist under G"},
       {"environment.get_table('NONE')", "LookupError: NONE does not exist"},
       {"environment.get_table('PID')[1:2]",
        "NotImplementedError: a Table gives one row at a time (table[index]), not a slice"},
       {"t = environment.get_table('PID'); t[0] = 1",
        "NotImplementedError: a Table's rows cannot be replaced: change a row's cells, or add a "
        "row with append_row() or insert_row()"},
       {"t = environment.get_table('PID'); t[0:1] = []",
        "NotImplementedError: a Table's rows cannot be replaced: change a row's cells, or add a "
        "row with append_row() or insert_row()"},
       {"del environment.get_table('PID')[0:4:2]",
        "NotImplementedError: a Table deletes a run of rows (del table[start:stop]), not a "
        "slice with a step"},
       {"environment.get_table('PID')[0]['NOPE']", "KeyError: 'NOPE'"},
       {"environment.get_table('PID')[0]['AGE']", "KeyError: 'AGE'"},
       {"environment.get_table('PID')[0]['AGE'] = '12'", "TypeError: AGE requires integer value"},
       {"environment.get_table('PID')[0]['NAME'] = 5", "TypeError: NAME requires string value"},
       {"environment.get_table('PID')[0]['W'] = 'x'", "TypeError: W requires double value"},
       {"environment.get_table('PID')[0]['BORN'] = 'x'",
        "TypeError: BORN requires date/time value (a float)"},
   };
   for (const Case& Item : Errors)
      EXPECT_EQ(Item.Expected, out(LAGcatch(Item.Statement))) << Item.Statement;
   // The empty group E got its first row; its G holds an empty PID.
   EXPECT_EQ(1u, Table->subTable(0, 2)->countOfRow());
}

TEST_F(LAGtableAccessTest, CellsByColumnType)
{
   // BORN takes the integer 2 and gives back the float 2.0. Storing None keeps the W key present
   // with the value None, whereas del removes AGE, so has_key gives 1 for the first and 0 for the
   // second. Characters 255 and 128 in NAME check that text outside ASCII survives the round trip.
   EXPECT_EQ("(12, 2.5, 2.0, 1.5, None, 1, 0, 0, [255, 128])",
             out("r = environment.get_table('PID')[0]\n"
                 "r['AGE'] = 12; r['BORN'] = 2.5; b = r['BORN']; r['BORN'] = 2; r['W'] = 1.5\n"
                 "r['NAME'] = '\\xff\\x80'\n"
                 "r['W'] = None; w = r['W']; hk = r.has_key('W')\n"
                 "del r['AGE']\n"
                 "out = (12, b, r['BORN'], 1.5, w, hk, r.has_key('AGE'), r.has_key('nothing'), "
                 "[ord(c) for c in r['NAME']])\n"));
}

// Insert positions work as in Python's list.insert: with b0 b1 b2, -1 puts m before b2, 1 then
// puts n before b1, and 10 lies past the end, so e is appended.
TEST_F(LAGtableAccessTest, InsertAndDeleteRenumberLiveObjects)
{
   // Deleting a0 moves a1 from index 1 to 0: the Row in r follows its row, while the one for a0
   // reports the deletion. After the second delete the first table is empty, and u, created before
   // either change, starts at b0.
   EXPECT_EQ("('a1', 'a1', 'ValueError: row was deleted', 'b0 b1 b2', 'b0')",
             out("t = environment.get_table('PID')\n"
                 "u = environment.get_table('PID')\n"
                 "r = t[1]\n"
                 "first = t[0]\n"
                 "del t[0]\n"
                 "kept = r['NAME']\n"
                 "after = t[0]['NAME']\n"
                 "try:\n    first['NAME']\n    gone = 'no error'\n"
                 "except ValueError as e:\n    gone = 'ValueError: ' + str(e)\n"
                 "del t[0]\n"
                 "out = (kept, after, gone, ' '.join(x['NAME'] for x in u), u[0]['NAME'])\n"));
   EXPECT_EQ(0u, Table->subTable(0, 0)->countOfRow());
   // Slice deletion, negative inserts and appends.
   EXPECT_EQ("b0 n b1 m b2 e", out("t = environment.get_table('PID')\n"
                                   "t.insert_row(-1)['NAME'] = 'm'\n"
                                   "t.insert_row(1)['NAME'] = 'n'\n"
                                   "t.insert_row(10)['NAME'] = 'e'\n"
                                   "out = ' '.join(x['NAME'] for x in t)\n"));
   // The slice covers indexes 1 to 3, that is n, b1 and m, of the rows the previous script left.
   EXPECT_EQ("b0 b2 e", out("t = environment.get_table('PID')\ndel t[1:4]\n"
                         "out = ' '.join(x['NAME'] for x in t)\n"));
}

TEST_F(LAGtableAccessTest, EmptyGroupsGetTheirFirstRow)
{
   VXMtableDefinitionInternal Other;
   Other.setRootEngine(&Engine);
   Other.setTableName("OTHER");
   Other.addColumn("V", VXMstringType, npos);
   VXMtableGrammarInternal& Root = Engine.message(Engine.addMessage())->tableGrammar();
   Root.setName("Root");
   Root.addSubGrammarAt(0);
   Root.subGrammar(0)->setName("Group");
   Root.subGrammar(0)->addSubGrammarAt(0);
   Root.subGrammar(0)->subGrammar(0)->setIsNode(true);
   Root.subGrammar(0)->subGrammar(0)->setTable(&Other);
   // Declared after Other so that it is destroyed first, while the definition its grammar points
   // to still exists.
   COLref<VXMtableInternal> Empty(new VXMtableInternal);
   Empty->setTableGrammar(&Root);
   Environment.setOutputTable(Empty.get());
   // Not even the root has a row here, so rows in Root and Group have to be made before OTHER can
   // hold anything. The script sees length 0 first, then 1 after append_row.
   EXPECT_EQ("(0, 1, 'x')", out("t = environment.get_table('OTHER', 'Group')\n"
                                "n = len(t)\n"
                                "t.append_row()['V'] = 'x'\n"
                                "out = (n, len(t), t[0]['V'])\n"));
   EXPECT_EQ(1u, Empty->countOfRow());
   Environment.setOutputTable(nullptr);
   EXPECT_EQ("RuntimeError: result tables are not available",
             out(LAGcatch("environment.get_table('OTHER')")));
   // With no result table set, the empty name is still the error reported: the name is checked
   // before the availability of tables.
   EXPECT_EQ("ValueError: table name must not be empty",
             out(LAGcatch("environment.get_table('')")));
}

TEST_F(LAGtableAccessTest, KeptTablesExpire)
{
   // Python globals outlive the script that set them, so a later script call can try the same
   // Table and Row objects again.
   run("kept = environment.get_table('PID')\nkept_row = kept[0]\n");
   EXPECT_EQ("RuntimeError: Table object is no longer valid: the script call that made it has "
             "ended",
             out(LAGcatch("kept[0]")));
   EXPECT_EQ("RuntimeError: Row object is no longer valid: the script call that made it has "
             "ended",
             out(LAGcatch("kept_row['NAME']")));

   // Its tables go: a later change of rows through a new Table of the name leaves the kept one
   // alone, and the kept one still only says that it has expired.
   Table = build();
   Environment.setOutputTable(Table.get());
   // After the append, del t[2] takes out b0 and insert_row(2) puts a row of that name back, so
   // the names read as if `new` were the sole change.
   EXPECT_EQ("a0 a1 b0 b1 b2 new", out("t = environment.get_table('PID')\n"
                                       "t.append_row()['NAME'] = 'new'\n"
                                       "del t[2]\n"
                                       "t.insert_row(2)['NAME'] = 'b0'\n"
                                       "out = ' '.join(r['NAME'] for r in t)\n"));
   EXPECT_EQ("RuntimeError: Table object is no longer valid: the script call that made it has "
             "ended",
             out(LAGcatch("kept[0]")));
}
