/*
 * Keeps one table definition: a column list shared by the configurations, and one VXMtableConfig
 * with its map sets per engine configuration. Adding, removing or moving a column repeats the
 * change in the map sets of every configuration and then reports a changed shape to Life. Map set
 * and function calls without a configuration index use the engine's current configuration, so
 * setRootEngine must come first; it also brings the configuration list to the length that column
 * edits check.
 */
#include "VXMtableDefinitionInternal.h"
#include "VXMdefinitionHandle.h"

#include "../COL/COLcheck.h"
#include "../COL/COLostream.h"
#include "../COL/COLref.h"
#include "../LEG/LEGstableVector.h"
#include "../LEG/LEGvector.h"
#include "VXMcleanName.h"
#include "VXMcolumnDefinition.h"
#include "VXMdataType.h"
#include "VXMdefinitionLife.h"
#include "VXMdefinitionVersion.h"
#include "VXMengineInternal.h"
#include "VXMtableConfig.h"
#include "VXMtableMapSet.h"

// The checks compare unsigned indexes with the lists' int sizes, which are never negative.
#pragma GCC diagnostic ignored "-Wsign-compare"

class VXMtableDefinitionInternalPrivate
{
public:
   explicit VXMtableDefinitionInternalPrivate(VXMtableDefinitionInternal* pParent)
       : pParent(pParent)
   {
   }

   COLstring Name;
   // Stable: a column's name and description keep their address while the column lives.
   LEGstableVector<VXMcolumnDefinition> Columns;
   COLstring Description;
   uint32_t DbAction = 1;
   VXMtableDefinitionInternal* pParent;
   VXMengineInternal* pRootEngine = nullptr;
   // Indexed by the engine's configuration index, so its length has to equal the engine's
   // countOfConfig whenever columns are edited.
   LEGvector<VXMtableConfig> ConfigVector;
   // Only ever counts up: the id of a removed column is not given to a later one.
   uint32_t NextColumnId = 0;
   // What the result tables bound to a node of this table ask (see VXMdefinitionLife.h).
   COLref<VXMdefinitionLife> Life{new VXMdefinitionLife};

   // Calls Action on every map set of every configuration.
   template <class F> void forEachMapSet(F Action)
   {
      for (VXMtableConfig& Config : ConfigVector)
         for (unsigned i = 0, n = Config.countOfMapSet(); i < n; ++i)
            Action(Config.mapSet(i));
   }
};

VXMtableDefinitionInternal::VXMtableDefinitionInternal()
    : pMember(new VXMtableDefinitionInternalPrivate(this))
{
}

VXMtableDefinitionInternal::~VXMtableDefinitionInternal()
{
   VXMdefinitionHandleEnds(this, VXMdefinitionKind::TableDefinition);
   // Must come before pMember is deleted, since pMember holds the reference to Life. The object is
   // reference counted, so another holder can still ask it after this table is gone.
   pMember->Life->end();
   delete pMember;
}

VXMdefinitionLife& VXMtableDefinitionInternal::life() const
{
   return *pMember->Life;
}

void VXMtableDefinitionInternal::setRootEngine(VXMengineInternal* pRootEngine)
{
   VXMdefinitionChanged();
   COL_PRE(pRootEngine != NULL);
   pMember->pRootEngine = pRootEngine;
   const int ConfigCount = int(pRootEngine->countOfConfig());
   // Fits the list to the engine by cutting or adding at the end, so the parts that stay keep
   // their index and map sets. With one part and an engine of three configurations, two parts are
   // appended; with three parts and one configuration, the last two are dropped.
   while (pMember->ConfigVector.size() > ConfigCount)
      pMember->ConfigVector.remove(pMember->ConfigVector.size() - 1);
   while (pMember->ConfigVector.size() < ConfigCount)
      pMember->ConfigVector.push_back(VXMtableConfig(this));
   // Kept parts are rebound as well as new ones, so that no part or column is left pointing at
   // another table.
   for (VXMtableConfig& Config : pMember->ConfigVector)
      Config.setTable(this);
   for (VXMcolumnDefinition& Column : pMember->Columns)
      Column.setTable(this);
}

VXMengineInternal* VXMtableDefinitionInternal::rootEngine() const
{
   return pMember->pRootEngine;
}

const COLstring& VXMtableDefinitionInternal::tableName() const
{
   return pMember->Name;
}
void VXMtableDefinitionInternal::setTableName(const COLstring& Name)
{
   VXMdefinitionChanged();
   pMember->Name = Name;
}
const COLstring& VXMtableDefinitionInternal::description() const
{
   return pMember->Description;
}
void VXMtableDefinitionInternal::setDescription(const COLstring& Text)
{
   pMember->Description = Text;
}
uint32_t VXMtableDefinitionInternal::dbAction() const
{
   return pMember->DbAction;
}
void VXMtableDefinitionInternal::setDbAction(uint32_t Code)
{
   pMember->DbAction = Code;
}

// Empty text gives "Table"; other text is copied and cleaned in the copy. Unlike makeColumnName,
// this does not look for names already in use.
COLstring VXMtableDefinitionInternal::makeTableName(const COLstring& Text)
{
   if (Text.size() == 0)
      return "Table";
   COLstring Name(Text);
   VXMcleanGrammarName(Name);
   return Name;
}

// --- Columns -------------------------------------------------------------------

unsigned VXMtableDefinitionInternal::countOfColumn() const
{
   return unsigned(pMember->Columns.size());
}

VXMcolumnDefinition& VXMtableDefinitionInternal::column(unsigned ColumnIndex)
{
   COL_PRE(ColumnIndex < countOfColumn());
   return pMember->Columns[int(ColumnIndex)];
}

const VXMcolumnDefinition& VXMtableDefinitionInternal::column(unsigned ColumnIndex) const
{
   COL_PRE(ColumnIndex < countOfColumn());
   return pMember->Columns[int(ColumnIndex)];
}

const COLstring& VXMtableDefinitionInternal::columnName(unsigned ColumnIndex) const
{
   return column(ColumnIndex).name();
}

void VXMtableDefinitionInternal::setColumnName(unsigned ColumnIndex, const COLstring& Name)
{
   VXMdefinitionChanged();
   column(ColumnIndex).setName(Name);
}

VXMdataType VXMtableDefinitionInternal::columnType(unsigned ColumnIndex) const
{
   return column(ColumnIndex).type();
}

void VXMtableDefinitionInternal::setColumnType(unsigned ColumnIndex, VXMdataType Type)
{
   VXMdefinitionChanged();
   // Compared before setType overwrites the old type: setting the same type again is not reported
   // as a change of shape.
   if (column(ColumnIndex).type() != Type)
      pMember->Life->shapeChanged();
   column(ColumnIndex).setType(Type);
}

const char* VXMtableDefinitionInternal::columnTypeName(unsigned ColumnIndex) const
{
   return VXMdataTypeName(columnType(ColumnIndex));
}

const COLstring& VXMtableDefinitionInternal::columnDescription(unsigned ColumnIndex) const
{
   return column(ColumnIndex).description();
}

void VXMtableDefinitionInternal::setColumnDescription(unsigned ColumnIndex, const COLstring& Text)
{
   column(ColumnIndex).setDescription(Text);
}

bool VXMtableDefinitionInternal::columnIsKey(unsigned ColumnIndex) const
{
   return column(ColumnIndex).isKey();
}

void VXMtableDefinitionInternal::setColumnIsKey(unsigned ColumnIndex, bool Flag)
{
   VXMdefinitionChanged();
   column(ColumnIndex).setIsKey(Flag);
}

// Searches from the front, so the first of several equal names wins. 0xFFFFFFFF means not found;
// addColumn reads that same value as "append", so check the result before passing it on.
unsigned VXMtableDefinitionInternal::columnIndexFromName(const COLstring& Name) const
{
   for (int i = 0; i < pMember->Columns.size(); ++i)
      if (pMember->Columns[i].name() == Name)
         return unsigned(i);
   return 0xFFFFFFFF;
}

uint32_t VXMtableDefinitionInternal::columnId(unsigned ColumnIndex) const
{
   return pMember->Columns[int(ColumnIndex)].columnId();
}

// An id stays with its column when others are inserted, removed or moved, whereas an index shifts;
// this turns a kept id back into the present index, or 0xFFFFFFFF once the column is gone.
unsigned VXMtableDefinitionInternal::columnIndexFromColumnId(uint32_t Id) const
{
   for (int i = 0; i < pMember->Columns.size(); ++i)
      if (pMember->Columns[i].columnId() == Id)
         return unsigned(i);
   return 0xFFFFFFFF;
}

unsigned VXMtableDefinitionInternal::addColumn(const COLstring& Name, VXMdataType Type,
                                               unsigned ColumnIndex)
{
   VXMdefinitionChanged();
   // Needs a root engine and one part per engine configuration; otherwise some configuration would
   // miss the new column's map item.
   COL_PRE(rootEngine()->countOfConfig() == pMember->ConfigVector.size());
   unsigned Index;
   // 0xFFFFFFFF appends; another value inserts before the column now at that index. In a table of
   // three columns, appending gives index 3, while inserting at 1 moves the old columns 1 and 2 to
   // 2 and 3.
   if (ColumnIndex == 0xFFFFFFFF)
   {
      pMember->Columns.push_back(VXMcolumnDefinition());
      Index = countOfColumn() - 1;
   }
   else
   {
      pMember->Columns.insert(VXMcolumnDefinition(), int(ColumnIndex));
      Index = ColumnIndex;
   }
   VXMcolumnDefinition& Column = pMember->Columns[int(Index)];
   Column.setColumnId(pMember->NextColumnId++);
   Column.setTable(this);
   Column.setType(Type);
   Column.setName(Name);
   // Map items are matched to columns by position, so each map set of each configuration gets an
   // item at the same index, not just the sets of the current one.
   pMember->forEachMapSet([&](VXMtableMapSet& Set) { Set.insertMapItem(Index); });
   pMember->Life->shapeChanged();
   return Index;
}

// Takes the column and the map items at its index out together. Removing column 1 of three makes
// the old column 2 the new column 1, and its items shift the same way.
void VXMtableDefinitionInternal::removeColumn(unsigned ColumnIndex)
{
   VXMdefinitionChanged();
   COL_PRE(ColumnIndex < countOfColumn());
   COL_PRE(rootEngine()->countOfConfig() == pMember->ConfigVector.size());
   pMember->Columns.remove(int(ColumnIndex));
   pMember->forEachMapSet([&](VXMtableMapSet& Set) { Set.removeMapItem(ColumnIndex); });
   pMember->Life->shapeChanged();
}

void VXMtableDefinitionInternal::moveColumn(unsigned FromIndex, unsigned ToIndex)
{
   COL_PRE(rootEngine()->countOfConfig() == pMember->ConfigVector.size());
   COL_PRE(FromIndex < countOfColumn());
   COL_PRE(ToIndex < countOfColumn());
   // A column moved onto its own place stays there: nothing changes.
   if (FromIndex == ToIndex)
      return;
   // Called only after the preconditions and the same-place test, so a move that changes nothing
   // does not count as a definition change.
   VXMdefinitionChanged();
   pMember->Columns.move(int(FromIndex), int(ToIndex));
   // The same two indexes go to every map set, which keeps item and column paired after the move.
   pMember->forEachMapSet([&](VXMtableMapSet& Set) { Set.moveMapItem(FromIndex, ToIndex); });
   pMember->Life->shapeChanged();
}

// Finds a free name by adding a counter to the cleaned text. With other columns named "Name" and
// "Name1", the text "Name" is tried as "Name", then "Name1", and returned as "Name2". The search
// ends because the columns are finite in number; empty text starts from "Column".
COLstring VXMtableDefinitionInternal::makeColumnName(unsigned ColumnIndex,
                                                     const COLstring& Text) const
{
   COLstring Base(Text.size() == 0 ? COLstring("Column") : Text);
   VXMcleanGrammarName(Base);
   COLstring Name(Base);
   for (unsigned Counter = 1;; ++Counter)
   {
      bool Taken = false;
      // The column at ColumnIndex is left out of the comparison, so it may keep its own name. An
      // index past the last column, such as 0xFFFFFFFF, compares against all of them.
      for (int i = 0; i < pMember->Columns.size() && !Taken; ++i)
         Taken = unsigned(i) != ColumnIndex && pMember->Columns[i].name() == Name;
      if (!Taken)
         return Name;
      // Starts again from Base, so that the counters do not pile up as in "Name12" after "Name1".
      Name = Base;
      COLostream(Name) << Counter;
   }
}

// --- Equations -----------------------------------------------------------------

const COLstring& VXMtableDefinitionInternal::incomingEquation(unsigned ConfigIndex,
                                                              unsigned ColumnIndex) const
{
   return column(ColumnIndex).incomingEquation(ConfigIndex);
}

void VXMtableDefinitionInternal::setIncomingEquation(unsigned ConfigIndex, unsigned ColumnIndex,
                                                     const COLstring& Text)
{
   VXMdefinitionChanged();
   column(ColumnIndex).setIncomingEquation(ConfigIndex, Text);
}

const COLstring& VXMtableDefinitionInternal::outgoingEquation(unsigned ConfigIndex,
                                                              unsigned ColumnIndex) const
{
   return column(ColumnIndex).outgoingEquation(ConfigIndex);
}

void VXMtableDefinitionInternal::setOutgoingEquation(unsigned ConfigIndex, unsigned ColumnIndex,
                                                     const COLstring& Text)
{
   VXMdefinitionChanged();
   column(ColumnIndex).setOutgoingEquation(ConfigIndex, Text);
}

// Unlike incomingEquation, which takes a configuration index, this picks the function of the
// engine's current configuration; the same call can give another function after the engine
// switches.
const LANfunction& VXMtableDefinitionInternal::incomingFunction(unsigned ColumnIndex) const
{
   return column(ColumnIndex).config(rootEngine()->currentConfig()).IncomingEquation;
}

LANfunction& VXMtableDefinitionInternal::incomingFunction(unsigned ColumnIndex)
{
   return column(ColumnIndex).config(rootEngine()->currentConfig()).IncomingEquation;
}

const LANfunction& VXMtableDefinitionInternal::outgoingFunction(unsigned ColumnIndex) const
{
   return column(ColumnIndex).config(rootEngine()->currentConfig()).OutgoingEquation;
}

LANfunction& VXMtableDefinitionInternal::outgoingFunction(unsigned ColumnIndex)
{
   return column(ColumnIndex).config(rootEngine()->currentConfig()).OutgoingEquation;
}

// --- Map sets ------------------------------------------------------------------

VXMtableConfig& VXMtableDefinitionInternal::currentTableConfig()
{
   // Fails when the engine has a configuration that this table was not given yet, or when the
   // table has none. The root engine itself must already be set, since it is dereferenced here.
   COL_PRE(pMember->pParent->rootEngine()->currentConfig() < pMember->ConfigVector.size());
   return pMember->ConfigVector[int(rootEngine()->currentConfig())];
}

const VXMtableConfig& VXMtableDefinitionInternal::currentTableConfig() const
{
   COL_PRE(pMember->pParent->rootEngine()->currentConfig() < pMember->ConfigVector.size());
   return pMember->ConfigVector[int(rootEngine()->currentConfig())];
}

unsigned VXMtableDefinitionInternal::countOfMapSet() const
{
   return currentTableConfig().countOfMapSet();
}

// SetIndex counts within the current configuration only; to reach the sets of another
// configuration, go through tableConfig.
VXMtableMapSet& VXMtableDefinitionInternal::mapSet(unsigned SetIndex)
{
   COL_PRE(countOfMapSet() > SetIndex);
   return currentTableConfig().mapSet(SetIndex);
}

const VXMtableMapSet& VXMtableDefinitionInternal::mapSetConst(unsigned SetIndex) const
{
   COL_PRE(countOfMapSet() > SetIndex);
   return currentTableConfig().mapSet(SetIndex);
}

unsigned VXMtableDefinitionInternal::addMapSet()
{
   VXMdefinitionChanged();
   return currentTableConfig().addMapSet();
}

unsigned VXMtableDefinitionInternal::copyMapSet(unsigned CopyMapIndex)
{
   VXMdefinitionChanged();
   COL_PRE(CopyMapIndex < countOfMapSet());
   VXMtableConfig& Config = currentTableConfig();
   unsigned NewIndex = Config.addMapSet();
   // Both sets are looked up after addMapSet, because appending may move the stored sets and leave
   // an earlier reference dangling. Copying set 0 of two creates set 2 and then assigns set 0 to
   // it.
   Config.mapSet(NewIndex) = Config.mapSet(CopyMapIndex);
   return NewIndex;
}

void VXMtableDefinitionInternal::resetMapSets()
{
   VXMdefinitionChanged();
   // Affects the current configuration only; the map sets of the others stay.
   currentTableConfig().resetMapSets();
}

// --- Configurations ------------------------------------------------------------

void VXMtableDefinitionInternal::addConfig()
{
   // Appends a part to the table and a configuration to each column, so both use the same new
   // index. The engine's own count must grow along with it, or the next column edit fails its
   // precondition.
   VXMdefinitionChanged();
   VXMtableConfig& Config = pMember->ConfigVector.push_back(VXMtableConfig(this));
   Config.setTable(this);
   for (VXMcolumnDefinition& Column : pMember->Columns)
      Column.addConfig();
}

// Drops the configuration from the table and from each column, so later ones move down together:
// after removing 0 of three, the former 1 and 2 are 0 and 1. ConfigIndex must be below
// countOfConfig().
void VXMtableDefinitionInternal::removeConfig(unsigned ConfigIndex)
{
   VXMdefinitionChanged();
   pMember->ConfigVector.remove(int(ConfigIndex));
   for (VXMcolumnDefinition& Column : pMember->Columns)
      Column.removeConfig(ConfigIndex);
}

unsigned VXMtableDefinitionInternal::countOfConfig() const
{
   return unsigned(pMember->ConfigVector.size());
}

// Reaches a configuration by its index, whichever one is current in the engine. The index is not
// checked here, so the caller must keep it below countOfConfig().
VXMtableConfig& VXMtableDefinitionInternal::tableConfig(unsigned ConfigIndex)
{
   return pMember->ConfigVector[int(ConfigIndex)];
}

const VXMtableConfig& VXMtableDefinitionInternal::tableConfig(unsigned ConfigIndex) const
{
   return pMember->ConfigVector[int(ConfigIndex)];
}
