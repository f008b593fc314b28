/*
 * Writes and loads the engine's tables in two parts. The global part holds each table with its
 * description, action and typed columns; the part inside a configuration holds key flags,
 * equations and map sets. The configuration part refers to tables and columns by name, so
 * ANTreadTables must have run before ANTreadTableConfigs. Map sets store one node address per
 * column by position, which makes the column order from the global part binding for them.
 */
#include "ANTtables.h"

#include "../VXM/VXMengineInternal.h"
#include "../VXM/VXMmapItem.h"
#include "../VXM/VXMmessageNodeAddress.h"
#include "../VXM/VXMtableDefinitionInternal.h"
#include "../VXM/VXMtableMapSet.h"
#include "ANTcomposites.h"
#include "ANTload.h"
#include "ANTvalues.h"
#include "VXMvmdFile.h"

#include <unordered_set>

// Compares names exactly and returns the first match. It does not return null: an unknown name
// ends the load, so callers may dereference the result at once.
VXMtableDefinitionInternal* ANTfindTable(VXMengineInternal& Engine, const COLstring& Name,
                                         const char* Element, unsigned Line)
{
   for (unsigned Index = 0; Index < Engine.countOfTable(); ++Index)
      if (Engine.table(Index)->tableName() == Name)
         return Engine.table(Index);
   ANTthrow(COLstring("illegal reference to nonexistent table `") + Name + "'" +
                ANTplaced(Element, Line),
            __LINE__, "ANTtables");
}

// Returns the position of the map set within Table, not the map set itself. Like ANTfindTable it
// fails on an unknown name, so there is no "not found" value to test for.
unsigned ANTfindMapSet(const VXMtableDefinitionInternal& Table, const COLstring& Name,
                       const char* Element, unsigned Line)
{
   for (unsigned Index = 0; Index < Table.countOfMapSet(); ++Index)
      if (Table.mapSetConst(Index).name() == Name)
         return Index;
   ANTthrow(COLstring("illegal reference to mapset `") + Name + "'" + ANTplaced(Element, Line),
            __LINE__, "ANTtables");
}

// Columns are written in index order, and loading appends them in file order, so each column keeps
// its index across a save and a load.
void ANTwriteTables(VXMengineInternal& Engine, ARFwriter& Writer, const ARFelement& Global)
{
   for (unsigned Index = 0; Index < Engine.countOfTable(); ++Index)
   {
      const VXMtableDefinitionInternal& Table = *Engine.table(Index);
      ARFwriteScope Element(Writer,
                            ARFelement(&Global, "table", ARFattribute("name", Table.tableName())));
      ANTwriteText(Writer, Element.element(), "description", Table.description());
      ANTwriteUnsigned(Writer, Element.element(), "action", Table.dbAction());
      for (unsigned Column = 0; Column < Table.countOfColumn(); ++Column)
      {
         ARFwriteScope ColumnElement(Writer,
                                     ARFelement(&Element.element(), "column",
                                                ARFattribute("name", Table.columnName(Column))));
         ANTwriteText(Writer, ColumnElement.element(), "description",
                      Table.columnDescription(Column));
         // The type is stored by name, which ANTdataTypeFromName turns back into the type on
         // loading.
         ANTwriteText(Writer, ColumnElement.element(), "type",
                      ANTdataTypeName(Table.columnType(Column)));
      }
   }
}

// Creates the tables and their columns. Names must be unique because later parts of the file look
// tables and columns up by name, and a second one of the same name could not be reached.
void ANTreadTables(VXMengineInternal& Engine, ARFreader& Reader, const ARFelement& Global)
{
   ARFelement Element(&Global, "table", ARFattribute("name"));
   while (Reader.beginElement(Element))
   {
      // Table grammars and the per-configuration parts name tables and columns.
      for (unsigned Index = 0; Index < Engine.countOfTable(); ++Index)
         if (Engine.table(Index)->tableName() == Element.attribute.value)
            ANTthrow("Two tables are named " + VXMquotedName(Element.attribute.value) +
                         " (the second" + ANTonLine(Reader.line()) + ").",
                     __LINE__, "ANTtables");
      // The table is added to the engine first and filled in place. The check for a repeated name
      // has to come before this, or the new table would be among those compared.
      VXMtableDefinitionInternal& Table = *Engine.table(Engine.addTable());
      Table.setTableName(Element.attribute.value);
      Table.setDescription(ANTreadValue(Reader, Element, "description"));
      Table.setDbAction(ANTreadInt(Reader, Element, "action"));
      ARFelement Column(&Element, "column", ARFattribute("name"));
      while (Reader.beginElement(Column))
      {
         // An unknown name gives an index that is not below the column count. For the first column
         // the count is 0, so the test cannot hit.
         if (Table.columnIndexFromName(Column.attribute.value) < Table.countOfColumn())
            ANTthrow("Two columns of table " + VXMquotedName(Table.tableName()) + " are named " +
                         VXMquotedName(Column.attribute.value) + " (the second" +
                         ANTonLine(Reader.line()) + ").",
                     __LINE__, "ANTtables");
         // Absent, the type is Composite, as the file format has it.
         const COLstring TypeName = ANTreadValue(Reader, Column, "type");
         // success() refers to the read of "type" just above. The place text is passed as a lambda
         // and is built only if ANTdataTypeFromName calls it.
         const VXMdataType Type =
             Reader.success()
                 ? ANTdataTypeFromName(TypeName, "type", Reader.line(),
                                       [&]
                                       {
                                          return "column " + VXMquotedName(Column.attribute.value) +
                                                 " of table " + VXMquotedName(Table.tableName());
                                       })
                 : VXMcompositeType;
         const unsigned ColumnIndex = Table.addColumn(Column.attribute.value, Type, 0xFFFFFFFF);
         Table.setColumnDescription(ColumnIndex, ANTreadValue(Reader, Column, "description"));
         Reader.endElement(Column);
      }
      Reader.endElement(Element);
   }
}

// Writes the table's map sets under the name of the engine's current configuration, so the caller
// must have selected the right one.
void ANTwriteConfigMapSets(VXMengineInternal& Engine, VXMtableDefinitionInternal& Table,
                           ARFwriter& Writer, const ARFelement& TableElement)
{
   ARFwriteScope ConfigMapSet(
       Writer, ARFelement(&TableElement, "config_mapset",
                          ARFattribute("name", Engine.configName(Engine.currentConfig()))));
   for (unsigned SetIndex = 0; SetIndex < Table.countOfMapSet(); ++SetIndex)
   {
      const VXMtableMapSet& MapSet = Table.mapSetConst(SetIndex);
      ARFwriteScope Element(Writer, ARFelement(&ConfigMapSet.element(), "mapset",
                                               ARFattribute("name", MapSet.name())));
      // Each column gets an address, in column order and without its name. Leaving one out would
      // shift the addresses after it to the wrong columns on loading.
      for (unsigned Column = 0; Column < Table.countOfColumn(); ++Column)
         ANTwriteNodeAddress(Writer, Element.element(), MapSet.mapItem(Column).nodeAddress());
   }
}

// Table must hold at least one map set on entry, because the last one is used as a blank to fill.
// Each mapset element fills the last map set and appends a new blank, and the surplus one is
// removed at the end. From one map set, two elements go: fill index 0, add (2), fill index 1, add
// (3), remove (2).
void ANTreadConfigMapSets(VXMtableDefinitionInternal& Table, ARFreader& Reader,
                          const ARFelement& TableElement, const COLstring& Config)
{
   ARFelement ConfigMapSet(&TableElement, "config_mapset", ARFattribute("name"));
   while (Reader.beginElement(ConfigMapSet))
   {
      ARFelement Element(&ConfigMapSet, "mapset", ARFattribute("name"));
      unsigned Count = 0;
      while (Reader.beginElement(Element))
      {
         // Kept for VXMcheckMapSetIndexes, which runs after the addresses have been read and the
         // reader's line has moved on.
         const unsigned MapSetLine = Reader.line();
         VXMtableMapSet& MapSet = Table.mapSet(Table.countOfMapSet() - 1);
         MapSet.setName(Element.attribute.value);
         MapSet.setTable(&Table);
         unsigned Column = 0;
         // Reads addresses by position until the element or the columns run out. With three
         // columns, two addresses leave the third column's item untouched, while a fourth address
         // is an error.
         for (;; ++Column)
         {
            if (Column >= Table.countOfColumn())
            {
               // One address per column: a further one has no column to go to.
               VXMmessageNodeAddress Extra;
               // Reading into a throwaway address is how a surplus one is noticed; finding none is
               // the normal end of a full map set.
               if (ANTreadNodeAddress(Reader, Element, Extra))
                  ANTthrow(COLstring("mapset `") + Element.attribute.value + "' of table `" +
                               Table.tableName() + "' has more node addresses than columns" +
                               ANTplaced(ANTwhere("node_address", Reader.line())),
                           __LINE__, "ANTtables");
               break;
            }
            if (!ANTreadNodeAddress(Reader, Element, MapSet.mapItem(Column).nodeAddress()))
               break;
         }
         // Checked once all addresses are in and while MapSet still refers to the last map set;
         // the next call puts a new one behind it.
         VXMcheckMapSetIndexes(Table, MapSet, Config, MapSetLine);
         Table.addMapSet();
         ++Count;
         Reader.endElement(Element);
      }
      // A table must keep at least one map set in every configuration.
      if (Count == 0)
         ANTthrow(COLstring("config_mapset of table `") + Table.tableName() + "' holds no mapset" +
                      ANTplaced(ANTwhere("config_mapset", Reader.line())),
                  __LINE__, "ANTtables");
      // Drops the blank left by the last addMapSet. Count is at least 1 here, so a filled map set
      // remains.
      Table.removeMapSet(Table.countOfMapSet() - 1);
      Reader.endElement(ConfigMapSet);
   }
}

// Writes the current configuration's part of every table, including tables without columns, which
// still get their config_mapset.
void ANTwriteTableConfigs(VXMengineInternal& Engine, ARFwriter& Writer, const ARFelement& Config)
{
   const unsigned ConfigIndex = Engine.currentConfig();
   for (unsigned Index = 0; Index < Engine.countOfTable(); ++Index)
   {
      VXMtableDefinitionInternal& Table = *Engine.table(Index);
      ARFwriteScope Element(Writer,
                            ARFelement(&Config, "table", ARFattribute("name", Table.tableName())));
      ANTwriteConfigMapSets(Engine, Table, Writer, Element.element());
      for (unsigned Column = 0; Column < Table.countOfColumn(); ++Column)
      {
         ARFwriteScope ColumnElement(Writer,
                                     ARFelement(&Element.element(), "column",
                                                ARFattribute("name", Table.columnName(Column))));
         // The configuration is named again inside each column, and ANTreadTableConfigs goes by
         // this inner name when it stores the flag and the equations.
         ARFwriteScope Inner(Writer,
                             ARFelement(&ColumnElement.element(), "config",
                                        ARFattribute("name", Engine.configName(ConfigIndex))));
         ANTwriteFlag(Writer, Inner.element(), "is_key", Table.columnIsKey(Column));
         ANTwriteCode(Writer, Inner.element(), "in_equation",
                      Table.incomingEquation(ConfigIndex, Column));
         ANTwriteCode(Writer, Inner.element(), "out_equation",
                      Table.outgoingEquation(ConfigIndex, Column));
      }
   }
}

// Adds the configuration's data to tables that already exist; it creates neither tables nor
// columns, and an unknown name of either ends the load.
void ANTreadTableConfigs(VXMengineInternal& Engine, ARFreader& Reader, const ARFelement& Config)
{
   // A second element for one table would add its map sets once more.
   std::unordered_set<const VXMtableDefinitionInternal*> Read;
   ARFelement Element(&Config, "table", ARFattribute("name"));
   while (Reader.beginElement(Element))
   {
      const unsigned TableLine = Reader.line();
      VXMtableDefinitionInternal& Table =
          *ANTfindTable(Engine, Element.attribute.value, "table", TableLine);
      if (!Read.insert(&Table).second)
         ANTthrow("Two table elements name the table " + VXMquotedName(Table.tableName()) +
                      " in configuration " + ANTcurrentConfigQuoted(Engine) + " (the second" +
                      ANTonLine(TableLine) + ").",
                  __LINE__, "ANTtables");
      ARFelement Column(&Element, "column", ARFattribute("name"));
      while (Reader.beginElement(Column))
      {
         // The loop over the inner config elements changes the engine's current configuration.
         // This puts it back at the end of each column, also when an error is thrown, so that the
         // next column and the map sets work on the configuration being loaded.
         VXMcurrentConfigRestorer Restore(Engine, Engine.currentConfig());
         const unsigned ColumnIndex = Table.columnIndexFromName(Column.attribute.value);
         if (ColumnIndex >= Table.countOfColumn())
            ANTthrow(
                "illegal reference to nonexistent column " + VXMquotedName(Column.attribute.value) +
                    " of table " + VXMquotedName(Table.tableName()) + " (configuration " +
                    ANTcurrentConfigQuoted(Engine) + ", column" + ANTonLine(Reader.line()) + ").",
                __LINE__, "ANTtables");
         ARFelement Inner(&Column, "config", ARFattribute("name"));
         while (Reader.beginElement(Inner))
         {
            // Found by name, so it may differ from the configuration whose element is being read.
            const unsigned ConfigIndex =
                ANTfindConfig(Engine, Inner.attribute.value, "config", Reader.line());
            // setColumnIsKey takes no configuration and works on the current one, so this must
            // come first. The two equation setters are given ConfigIndex directly.
            Engine.setCurrentConfig(ConfigIndex);
            Table.setColumnIsKey(ColumnIndex, ANTreadFlag(Reader, Inner, "is_key"));
            Table.setIncomingEquation(ConfigIndex, ColumnIndex,
                                      ANTreadCode(Reader, Inner, "in_equation"));
            Table.setOutgoingEquation(ConfigIndex, ColumnIndex,
                                      ANTreadCode(Reader, Inner, "out_equation"));
            Reader.endElement(Inner);
         }
         Reader.endElement(Column);
      }
      // The current configuration is the enclosing one again here, since every Restore has gone
      // out of scope with its column.
      ANTreadConfigMapSets(Table, Reader, Element, Engine.configName(Engine.currentConfig()));
      Reader.endElement(Element);
   }
}
