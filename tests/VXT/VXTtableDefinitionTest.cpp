// Table definitions, columns and map sets: defaults, map set fill-up and trimming across
// configurations, and the configuration loops restoring the current configuration.
#include "VXTtableDefinitionInternal.h"

#include "VXTtestSupport.h"

#include <gtest/gtest.h>

namespace
{
// A reflected owner for a vector of tables, so that the tests can bind table definitions to a tree
// root without building an engine.
class TTables : public TREcppClass
{
   TRE_REFLECTED_CLASS(TTables, void, "TestTables", false)
public:
   TREcppMemberVector<VXTtableDefinitionInternal> Table;
};

uint16_t TTables::initializeMembers(TREinstanceComplex* pInstance, TREtypeComplex* pType, uint16_t First)
{
   TREmemberList List(pInstance, pType, First);
   List.add(Table, "Table", false, true);
   return List.next();
}
} // namespace

TEST(VXTtableDefinition, ColumnsDefaultsAndPreconditions)
{
   VXTtestTree<TTables> Tree;
   VXTtableDefinitionInternal* pTable = Tree.Object.Table.add();
   // 0xFFFFFFFF stands for "no key column". The same answer is expected after the removal below,
   // because no column here ever gets its IsKey flag set.
   EXPECT_EQ(0xFFFFFFFFu, pTable->keyColumnIndex());
   EXPECT_EQ(0u, pTable->action());
   // An empty name is not handed back as such: reading it gives the default "Table".
   pTable->setTableName("");
   EXPECT_EQ(COLstring("Table"), pTable->tableName());
   VXTcolumnDefinition* pColumn = pTable->addColumnAt(0);
   EXPECT_FALSE(pColumn->IsKey.get());
   EXPECT_EQ(0u, pColumn->Type.get());
   pColumn->Name.set("id");
   pTable->addColumnAt(1)->Name.set("name");
   pTable->columnInFunction(1)->setCode("x = 1");
   // Columns 0 and 1 exist, so 2 is the first index out of range. The expected texts quote the
   // violated conditions word for word.
   EXPECT_EQ("Failed precondition: ColumnIndex < countOfColumn()", errorText([&] { pTable->removeColumn(2); }));
   EXPECT_EQ("Failed precondition: ColumnIndex < countOfColumn()", errorText([&] { pTable->columnOutFunction(2); }));
   EXPECT_EQ("Failed precondition: countOfMapSet() > SetIndex", errorText([&] { pTable->mapSet(0); }));
   EXPECT_EQ("Failed precondition: SetIndex < countOfMapSet()", errorText([&] { pTable->removeMapSet(0); }));

   // The call answers the index of the new set, which starts with one map item for each of the two
   // columns.
   EXPECT_EQ(0u, pTable->addMapSet());
   VXTtableMapSet* pSet = pTable->mapSet(0);
   EXPECT_EQ(pTable, pSet->parent());
   EXPECT_EQ(COLstring("Mapset"), pSet->name());
   EXPECT_EQ(2u, pSet->countOfMapItem());
   EXPECT_EQ("Failed precondition: pParent != NULL", errorText([&] { pSet->setParent(nullptr); }));
   // A third column does not extend a set that already exists. Only asking for node address 2
   // fills the items up from 2 to 3, and address 3 is refused because there is no fourth column.
   pTable->addColumnAt(2);
   EXPECT_EQ(2u, pSet->countOfMapItem());
   pSet->nodeAddress(2).insertLevel(0);
   EXPECT_EQ(3u, pSet->countOfMapItem());
   EXPECT_EQ("Failed precondition: MapIndex < pMember->MapItem.size()", errorText([&] { pSet->nodeAddress(3); }));
   // Removing a column leaves the map items alone: two columns remain beside three items.
   pTable->removeColumn(0);
   EXPECT_EQ(0xFFFFFFFFu, pTable->keyColumnIndex());
   EXPECT_EQ(3u, pSet->countOfMapItem());
}

TEST(VXTtableDefinition, MapSetsTrimmedAndFilledPerConfiguration)
{
   VXTtestTree<TTables> Tree;
   VXTtableDefinitionInternal* pTable = Tree.Object.Table.add();
   for (uint32_t i = 0; i < 3; ++i)
      pTable->addColumnAt(i);
   pTable->addMapSet();
   // The columns and the map set exist before the two configurations are added, so each of the
   // three starts with a set of three items.
   Tree.Root.addVersion(0);
   Tree.Root.addVersion(0);
   // Configuration 0: five map items; configuration 1: one; configuration 2: none at all.
   pTable->mapSet(0)->addMapItemAt(3);
   // The extra level marks item 0, so that the check after the round trip can tell that trimming
   // took items from the end.
   pTable->mapSet(0)->nodeAddress(0).insertLevel(0);
   pTable->mapSet(0)->addMapItemAt(4);
   Tree.Root.setCurrentVersion(1);
   // The higher index goes first, so that the first removal does not shift the item meant by the
   // second.
   pTable->mapSet(0)->removeMapItem(2);
   pTable->mapSet(0)->removeMapItem(1);
   pTable->column(1)->IsKey.set(true);
   Tree.Root.setCurrentVersion(2);
   pTable->clearMapSet();
   Tree.Root.setCurrentVersion(1);

   VXTtestTree<TTables> Copy;
   roundTrip(Tree, Copy);
   Copy.Root.setCurrentVersion(1);
   VXTtableDefinitionInternal* pRead = Copy.Object.Table[0];
   EXPECT_EQ(1u, Copy.Root.currentVersion());
   EXPECT_TRUE(pRead->column(1)->IsKey.get());
   pRead->ensureMapSet();
   EXPECT_EQ(1u, Copy.Root.currentVersion());
   // Trimmed to the columns in 0; 1 is filled up only on a node address read; 2 got a new one.
   const uint32_t Expected[] = {3, 1, 3};
   for (uint16_t Version = 0; Version < 3; ++Version)
   {
      Copy.Root.setCurrentVersion(Version);
      ASSERT_EQ(1u, pRead->countOfMapSet()) << Version;
      EXPECT_EQ(Expected[Version], pRead->mapSet(0)->countOfMapItem()) << Version;
      // Configuration 1 alone may have the key flag, which was already checked above; a flag seen
      // in 0 or 2 would have leaked from it.
      EXPECT_FALSE(pRead->column(1)->IsKey.get() && Version != 1);
      EXPECT_EQ(3u, pRead->countOfColumn());
   }
   Copy.Root.setCurrentVersion(0);
   EXPECT_EQ(1u, pRead->mapSet(0)->nodeAddress(0).depth());
   Copy.Root.setCurrentVersion(1);
   // Reading address 2 fills configuration 1 up from one item to three, one per column.
   pRead->mapSet(0)->nodeAddress(2);
   EXPECT_EQ(3u, pRead->mapSet(0)->countOfMapItem());
}
