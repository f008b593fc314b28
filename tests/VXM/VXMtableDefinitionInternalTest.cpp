/*
 * Exercises a table definition bound to an engine: its columns, the equations held per
 * configuration, and the map sets that tie columns to message nodes. The fixture adds
 * configurations to the engine first and binds the table afterwards, so that both have the same
 * count before columns are added. Tests then mark map items with letters, change columns or sets,
 * and read the order back as a short string. The last tests use map sets without the fixture's
 * table or bind one to it, to show their own index rules and copying.
 */
#include "../../src/VXM/VXMtableDefinitionInternal.h"
#include "../../src/LAN/LANfunction.h"
#include "../../src/VXM/VXMcolumnDefinition.h"
#include "../../src/VXM/VXMdataType.h"
#include "../../src/VXM/VXMengineInternal.h"
#include "../../src/VXM/VXMmapItem.h"
#include "../../src/VXM/VXMmessageNodeAddress.h"
#include "../../src/VXM/VXMtableConfig.h"
#include "../../src/VXM/VXMtableMapSet.h"
#include "VXMsegmentTestSupport.h"
#include "VXMtestSupport.h"

namespace
{
const unsigned npos = 0xFFFFFFFF;

// A table definition bound to an engine with ConfigCount configurations; the table follows the
// engine's configurations the way the engine keeps its definitions in step.
class TableFixture : public ::testing::Test
{
protected:
   void bind(unsigned ConfigCount)
   {
      // Counting starts at 1 because the engine already has one configuration: bind(3) adds
      // config1 and config2 and the table then shows three parts.
      for (unsigned i = 1; i < ConfigCount; ++i)
         Engine.addConfig(COLstring("config") + char('0' + i));
      Table.setRootEngine(&Engine);
   }

   void addColumns(std::initializer_list<const char*> Names)
   {
      for (const char* Name : Names)
         Table.addColumn(Name, VXMstringType, npos);
   }

   // Joins the names without a separator, so tests use one-letter names and can compare the whole
   // column order at once.
   std::string columnNames()
   {
      std::string Names;
      for (unsigned c = 0; c < Table.countOfColumn(); ++c)
         Names += VXMtestText(Table.columnName(c));
      return Names;
   }

   // Marks item i of the set with node index Mark so that its place can be followed.
   static void mark(VXMtableMapSet& Set, unsigned Item, unsigned Mark)
   {
      Set.mapItem(Item).nodeAddress().setNodeAndRepeatIndex(0, Mark, 0);
   }

   // Gives one character per map item: '-' for an empty address, otherwise 'A' plus the node index
   // at level 0, so mark 2 reads as C.
   static std::string marks(const VXMtableMapSet& Set)
   {
      std::string Text;
      for (unsigned i = 0; i < Set.countOfMapItem(); ++i)
      {
         const VXMmessageNodeAddress& Address = Set.mapItem(i).nodeAddress();
         Text += Address.depth() == 0 ? '-' : char('A' + Address.nodeIndex(0));
      }
      return Text;
   }

   // Declared before the table, so it is built first and destroyed last; the table keeps a pointer
   // to it.
   VXMengineInternal Engine;
   VXMtableDefinitionInternal Table;
};
} // namespace

TEST_F(TableFixture, NewDefinitionHasOnePartPerConfiguration)
{
   bind(3);
   EXPECT_EQ(&Engine, Table.rootEngine());
   EXPECT_EQ(1u, Table.dbAction());
   ASSERT_EQ(3u, Table.countOfConfig());
   for (unsigned i = 0; i < 3; ++i)
   {
      ASSERT_EQ(1u, Table.tableConfig(i).countOfMapSet());
      EXPECT_EQ("Mapset", VXMtestText(Table.tableConfig(i).mapSet(0).name()));
      EXPECT_EQ(&Table, Table.tableConfig(i).table());
   }
   VXM_EXPECT_PRE(VXMtableDefinitionInternal().setRootEngine(nullptr), "pRootEngine != NULL");
}

TEST_F(TableFixture, ColumnIdsAreNeverReused)
{
   bind(1);
   addColumns({"a", "b", "c"});
   EXPECT_EQ(0u, Table.columnId(0));
   EXPECT_EQ(1u, Table.columnId(1));
   EXPECT_EQ(2u, Table.columnId(2));
   Table.removeColumn(1);
   // Ids come from a running number and not from the position: a, b and c took 0, 1 and 2, so d
   // gets 3 although it lands at index 2.
   EXPECT_EQ(2u, Table.addColumn("d", VXMintegerType, npos));
   EXPECT_EQ(3u, Table.columnId(2));
   // Looking up an unknown id or name answers npos, whereas an index out of range, as in the last
   // two checks, breaks a precondition.
   EXPECT_EQ(npos, Table.columnIndexFromColumnId(1));
   EXPECT_EQ(1u, Table.columnIndexFromColumnId(2));
   EXPECT_EQ(2u, Table.columnIndexFromName("d"));
   EXPECT_EQ(npos, Table.columnIndexFromName("b"));
   EXPECT_STREQ("Integer", Table.columnTypeName(2));
   VXM_EXPECT_PRE(Table.columnName(3), "ColumnIndex < countOfColumn()");
   VXM_EXPECT_PRE(Table.removeColumn(3), "ColumnIndex < countOfColumn()");
}

TEST_F(TableFixture, ColumnChangesKeepEveryMapSetInStep)
{
   bind(2);
   addColumns({"a", "b"});
   ASSERT_EQ(1u, Table.addMapSet());
   mark(Table.mapSet(0), 0, 0);
   mark(Table.mapSet(0), 1, 1);
   // The second set gets one mark where the first has two, so a change applied to the wrong set
   // would show.
   mark(Table.mapSet(1), 1, 1);

   // An insertion at 0 has to shift the items of every set by one: "AB" becomes "-AB" and "-B"
   // becomes "--B". The set of the other configuration grows to three items too.
   EXPECT_EQ(0u, Table.addColumn("z", VXMstringType, 0));
   EXPECT_EQ("zab", columnNames());
   EXPECT_EQ("-AB", marks(Table.mapSet(0)));
   EXPECT_EQ("--B", marks(Table.mapSet(1)));
   EXPECT_EQ(3u, Table.tableConfig(1).mapSet(0).countOfMapItem());
   // Every column has one equation pair per configuration.
   for (unsigned c = 0; c < 3; ++c)
      EXPECT_EQ(2u, Table.column(c).countOfConfig());

   // Taking out column a at index 1 takes its item from each set as well, so "-AB" is left as
   // "-B".
   Table.removeColumn(1);
   EXPECT_EQ("zb", columnNames());
   EXPECT_EQ("-B", marks(Table.mapSet(0)));
   EXPECT_EQ(2u, Table.tableConfig(1).mapSet(0).countOfMapItem());
   // With two columns left, index 2 would be the last allowed place; npos is the way to append
   // without knowing the count.
   VXM_EXPECT_PRE(Table.addColumn("x", VXMstringType, 3), "ItemIndex >= 0 && ItemIndex <= size_");
}

TEST_F(TableFixture, MoveColumn)
{
   bind(2);
   addColumns({"A", "B", "C", "D"});
   for (unsigned c = 0; c < 4; ++c)
   {
      mark(Table.mapSet(0), c, c);
      // The equations go into configuration 1 while the marks go into the current configuration 0,
      // so the move is followed in both.
      Table.setIncomingEquation(1, c, COLstring("value = '") + char('A' + c) + "'");
   }
   Table.setColumnDescription(0, "first");
   Table.setColumnIsKey(0, true);
   // The target is the index the column has after the move: A leaves the front of ABCD and ends at
   // index 2 of BCAD.
   Table.moveColumn(0, 2);
   EXPECT_EQ("BCAD", columnNames());
   EXPECT_EQ("BCAD", marks(Table.mapSet(0)));
   // Id, description, key flag and equations belong to the column and travel with it; only its
   // position changes.
   EXPECT_EQ(0u, Table.columnId(2));
   EXPECT_EQ("first", VXMtestText(Table.columnDescription(2)));
   EXPECT_TRUE(Table.columnIsKey(2));
   // An equation reads back with a line end added, which is why the expected text is longer than
   // what was set.
   EXPECT_EQ("value = 'A'\r\n", VXMtestText(Table.incomingEquation(1, 2)));
   EXPECT_EQ(&Table, Table.column(2).table());
   Table.moveColumn(3, 0);
   EXPECT_EQ("DBCA", columnNames());
   EXPECT_EQ("DBCA", marks(Table.mapSet(0)));

   // A column may be moved onto itself and nothing changes. The map set's own moveMapItem refuses
   // equal indexes, so this case must not be handed on to it.
   Table.moveColumn(1, 1);
   VXM_EXPECT_PRE(Table.moveColumn(0, 4), "ToIndex < countOfColumn()");
   VXM_EXPECT_PRE(Table.moveColumn(4, 0), "FromIndex < countOfColumn()");
   EXPECT_EQ("DBCA", columnNames());
   EXPECT_EQ("DBCA", marks(Table.mapSet(0)));
}

TEST_F(TableFixture, EquationsPerConfiguration)
{
   bind(2);
   addColumns({"a"});
   // The configuration comes first and the column second in the equation calls.
   Table.setIncomingEquation(0, 0, "value = 1");
   Table.setOutgoingEquation(1, 0, "value = 2");
   EXPECT_EQ("value = 1\r\n", VXMtestText(Table.incomingEquation(0, 0)));
   EXPECT_EQ("", VXMtestText(Table.incomingEquation(1, 0)));
   EXPECT_EQ("value = 2\r\n", VXMtestText(Table.outgoingEquation(1, 0)));
   EXPECT_TRUE(Table.incomingFunction(0).isValidAndCompiled());
   EXPECT_EQ(Engine.pythonEngine(), Table.incomingFunction(0).engine());
   // Functions asked for without a configuration index come from the engine's current one, so the
   // same column now shows the equations of configuration 1: "value = 2" outgoing and nothing
   // incoming.
   Engine.setCurrentConfig(1);
   EXPECT_EQ("value = 2\r\n", VXMtestText(Table.outgoingFunction(0).code()));
   EXPECT_EQ("", VXMtestText(Table.column(0).incomingEquation().code()));

   // A configuration added later starts with empty equations bound to the Python engine.
   Engine.addConfig("third");
   // The table does not grow by itself when the engine does; it has to be told, and until then the
   // counts differ.
   Table.addConfig();
   EXPECT_EQ(3u, Table.countOfConfig());
   EXPECT_EQ(3u, Table.column(0).countOfConfig());
   EXPECT_EQ(Engine.pythonEngine(), Table.column(0).config(2).OutgoingEquation.engine());
   EXPECT_EQ(1u, Table.tableConfig(2).countOfMapSet());
   EXPECT_EQ(1u, Table.tableConfig(2).mapSet(0).countOfMapItem());

   // Later configurations move down by one, so the equation set for configuration 1 is found under
   // 0 afterwards.
   Table.removeConfig(0);
   Engine.deleteConfig(0);
   EXPECT_EQ(2u, Table.column(0).countOfConfig());
   EXPECT_EQ("value = 2\r\n", VXMtestText(Table.outgoingEquation(0, 0)));
   // Out of step with the engine, columns are refused.
   Engine.addConfig("fourth");
   // The engine now has three configurations and the table two. The check comes before any change,
   // so the column count stays at 1.
   VXM_EXPECT_PRE(Table.addColumn("x", VXMstringType, npos),
                  "rootEngine()->countOfConfig() == pMember->ConfigVector.size()");
   EXPECT_EQ(1u, Table.countOfColumn());
}

TEST_F(TableFixture, MapSetsOfTheCurrentConfiguration)
{
   bind(2);
   addColumns({"a", "b"});
   mark(Table.mapSet(0), 1, 2);
   Table.mapSet(0).setName("Main");
   // The copy is appended and its index returned; it takes over both the name and the addresses.
   EXPECT_EQ(1u, Table.copyMapSet(0));
   EXPECT_EQ("Main", VXMtestText(Table.mapSetConst(1).name()));
   EXPECT_EQ("-C", marks(Table.mapSet(1)));
   // Marking the copy must leave the source at "-C", which shows that the two sets share no items.
   mark(Table.mapSet(1), 1, 0);
   EXPECT_EQ("-C", marks(Table.mapSet(0)));
   // Copying touched the current configuration and left the other with its single set.
   EXPECT_EQ(1u, Table.tableConfig(1).countOfMapSet());
   VXM_EXPECT_PRE(Table.copyMapSet(2), "CopyMapIndex < countOfMapSet()");
   VXM_EXPECT_PRE(Table.mapSet(2), "countOfMapSet() > SetIndex");

   // The count without a configuration index follows the engine's current configuration: two sets
   // in configuration 0, one in configuration 1.
   Engine.setCurrentConfig(1);
   EXPECT_EQ(1u, Table.countOfMapSet());
   Engine.setCurrentConfig(0);
   // A reset leaves one set with the default name and one empty item per column, hence "--" for
   // two columns.
   Table.resetMapSets();
   ASSERT_EQ(1u, Table.countOfMapSet());
   EXPECT_EQ("Mapset", VXMtestText(Table.mapSet(0).name()));
   EXPECT_EQ("--", marks(Table.mapSet(0)));

   // Without any map set the configuration refuses the operations that need one.
   Table.currentTableConfig().removeMapSet(0);
   VXM_EXPECT_PRE(Table.countOfMapSet(), "pMember->MapSet.size() > 0");
   // Adding a set still works when none is left and returns index 0, which makes the configuration
   // usable again.
   EXPECT_EQ(0u, Table.addMapSet());
   EXPECT_EQ(1u, Table.countOfMapSet());
}

TEST_F(TableFixture, Names)
{
   bind(1);
   EXPECT_EQ("Table", VXMtestText(VXMtableDefinitionInternal::makeTableName("")));
   // Blanks at the ends and the exclamation mark go, and the inner blank becomes an underscore.
   EXPECT_EQ("Patient_data",
             VXMtestText(VXMtableDefinitionInternal::makeTableName(" Patient data! ")));
   addColumns({"Column", "Column1", "x", "y"});
   // An empty name falls back to "Column" with the first free number: "Column" and "Column1" are
   // taken by other columns, so 2 is used.
   EXPECT_EQ("Column2", VXMtestText(Table.makeColumnName(3, "")));
   // The column's own name does not count.
   EXPECT_EQ("Column", VXMtestText(Table.makeColumnName(0, "")));
   EXPECT_EQ("x", VXMtestText(Table.makeColumnName(2, "x")));
   // Column 2 owns "x", so column 2 may keep it while column 3 is given "x1".
   EXPECT_EQ("x1", VXMtestText(Table.makeColumnName(3, "x")));
   // The blank turns into an underscore first, and the result does not clash with the existing
   // "Column1", so no number is added.
   EXPECT_EQ("Column_1", VXMtestText(Table.makeColumnName(3, "Column 1")));
}

// --- Map sets on their own -------------------------------------------------------

TEST_F(TableFixture, MapSetFollowsTheColumnCount)
{
   bind(1);
   addColumns({"a", "b", "c", "d"});
   VXMtableMapSet Set;
   EXPECT_EQ("Mapset", VXMtestText(Set.name()));
   Set.insertMapItem(npos);
   Set.insertMapItem(npos);
   EXPECT_EQ(2u, Set.countOfMapItem());
   // Binding fills the set up to the table's column count: two items were there, the table has
   // four columns, so two empty ones are added.
   Set.setTable(&Table);
   EXPECT_EQ(4u, Set.countOfMapItem());
   VXM_EXPECT_PRE(Set.mapItem(4), "MapIndex < pMember->MapItem.size()");
   VXM_EXPECT_PRE(Set.setMapItem(4, VXMmapItem()), "MapIndex < pMember->MapItem.size()");
   VXM_EXPECT_PRE(Set.removeMapItem(4), "ColumnIndex < pMember->MapItem.size()");
   VXM_EXPECT_PRE(Set.insertMapItem(5), "ItemIndex >= 0 && ItemIndex <= size_");

   VXMtableMapSet Short;
   Short.insertMapItem(npos);
   Short.insertMapItem(npos);
   Short.setName("short");
   // Bound without growing, then read: the access grows the list first.
   VXMtableMapSet Bound;
   Bound = Short;
   EXPECT_EQ(2u, Bound.countOfMapItem());
}

TEST(VXMtableMapSet, MoveMapItem)
{
   // To is the index in the finished list: moving item 0 of ABC to 2 gives BCA. For neighbours
   // both directions give the same order, as the last two cases show.
   struct Case
   {
      unsigned From, To;
      const char* Result;
   };
   const Case Cases[] = {{0, 2, "BCA"}, {2, 0, "CAB"}, {1, 0, "BAC"}, {0, 1, "BAC"}};
   for (const Case& C : Cases)
   {
      // Each case starts from a new set in the order ABC, so no move builds on an earlier one.
      VXMtableMapSet Set;
      for (unsigned i = 0; i < 3; ++i)
      {
         Set.insertMapItem(npos);
         Set.mapItem(i).nodeAddress().setNodeAndRepeatIndex(0, i, 0);
      }
      Set.moveMapItem(C.From, C.To);
      std::string Order;
      for (unsigned i = 0; i < 3; ++i)
         Order += char('A' + Set.mapItem(i).nodeAddress().nodeIndex(0));
      EXPECT_EQ(C.Result, Order) << C.From << " to " << C.To;
   }
   VXMtableMapSet Set;
   for (unsigned i = 0; i < 3; ++i)
      Set.insertMapItem(npos);
   // Equal indexes are refused here although both are in range.
   VXM_EXPECT_PRE(Set.moveMapItem(1, 1), "FromIndex != ToIndex");
   VXM_EXPECT_PRE(Set.moveMapItem(3, 0), "FromIndex < pMember->MapItem.size()");
   VXM_EXPECT_PRE(Set.moveMapItem(0, 3), "ToIndex < pMember->MapItem.size()");
}

TEST(VXMtableMapSet, SetMapItemReplacesTheWholeAddress)
{
   VXMtableMapSet Set;
   Set.insertMapItem(npos);
   // The old address reaches down to level 2 and the new one has a single level, so any level left
   // over would show in the depth.
   Set.mapItem(0).nodeAddress().setNodeAndRepeatIndex(2, 7, 1);
   VXMmapItem Item;
   Item.nodeAddress().setNodeAndRepeatIndex(0, 4, 0);
   Set.setMapItem(0, Item);
   EXPECT_EQ(1u, Set.mapItem(0).nodeAddress().depth());
   EXPECT_EQ(4u, Set.mapItem(0).nodeAddress().nodeIndex(0));
   // The printed form has one bracket per level, holding the node index and then the repeat index.
   EXPECT_EQ("Node [4, 0]", VXMtestPrint(Set.mapItem(0)));

   // A copy is deep.
   VXMtableMapSet Copy(Set);
   Copy.mapItem(0).nodeAddress().setNodeIndex(0, 9);
   EXPECT_EQ(4u, Set.mapItem(0).nodeAddress().nodeIndex(0));
   Copy.mapItem(0).clearNodeAddress();
   EXPECT_EQ(0u, Copy.mapItem(0).nodeAddress().depth());
   EXPECT_EQ(1u, Set.mapItem(0).nodeAddress().depth());
}
