/*
 * Fills a tree of result tables from a parsed message, led by a matching tree of table grammars.
 * SGCmap binds the root table and calls mapParsed, which finds the parsed node for a table
 * grammar, binds the table and adds a row for each occurrence or field repeat. A row of a node
 * grammar gets its cells from column plans; a row of any other grammar holds sub-tables, which are
 * mapped in the same way one level down. The plans object is passed through the whole recursion,
 * so a column's value type found for one row can serve later rows.
 */
#include "SGCmap.h"
#include "SGCcheckField.h"
#include "SGCmapPlans.h"
#include "SGCparsed.h"
#include "SGCvalid.h"

#include "../COL/COLcheck.h"
#include "../COL/COLerror.h"
#include "../COL/COLkeptRoom.h"
#include "../COL/COLostream.h"
#include "../SGM/SGMsegment.h"
#include "../VXM/VXMcompositeGrammar.h"
#include "../VXM/VXMdateTimeInternal.h"
#include "../VXM/VXMmapFieldIndexCheck.h"
#include "../VXM/VXMmapItem.h"
#include "../VXM/VXMmessageDefinitionInternal.h"
#include "../VXM/VXMmessageGrammar.h"
#include "../VXM/VXMmessageNodeAddress.h"
#include "../VXM/VXMnoDateTimeGrammar.h"
#include "../VXM/VXMsegmentGrammar.h"
#include "../VXM/VXMtableDefinitionInternal.h"
#include "../VXM/VXMtableGrammarInternal.h"
#include "../VXM/VXMtableInternal.h"
#include "../VXM/VXMtableMapSet.h"

#include <vector>

namespace
{
// As a field index it means that a table grammar maps a whole segment or group and not the repeats
// of one field.
const unsigned npos = 0xFFFFFFFFu;

// Binds a table to a table grammar node unless it already is bound and empty: binding clears
// the rows and rebuilds the columns, which a fresh sub-table does not need.
void bind(VXMtableInternal& Table, VXMtableGrammarInternal* pMap)
{
   if (Table.tableGrammar() != pMap || Table.countOfRow() != 0)
      Table.setTableGrammar(pMap);
}

// Does not return, so a function with a result may end in a call to it. Problem has to begin with
// the quote that closes the table path.
[[noreturn]] void grammarError(const VXMtableGrammarInternal* pMap, const COLstring& Problem)
{
   COLstring Text;
   {
      COLostream Stream(Text);
      Stream << "Table: '" << SGCtableGrammarPath(pMap) << Problem << COLendl
             << "Suggested fix:  Reset the grammar root for this table.";
   }
   throw COLerror(Text, 0x80000100);
}
} // namespace

COLstring SGCtableGrammarPath(const VXMtableGrammarInternal* pMap)
{
   if (!pMap)
      return "(null)";
   COLstring Path = pMap->name();
   // Grows the path from the leaf upwards by putting each parent's name in front: "C", then "B.C",
   // then "A.B.C".
   for (const VXMtableGrammarInternal* pAt = pMap->parent(); pAt; pAt = pAt->parent())
   {
      COLstring Longer = pAt->name();
      Longer += ".";
      Longer += Path;
      Path.swap(Longer);
   }
   return Path;
}

// Finds where the table grammar's item stands among the sub-items of its parent's item; mapParsed
// uses that position to pick the child of the parsed group. The result is -1 when there is no step
// down: for a root, or for a table that shares its parent's item. An item that is neither shared
// nor found throws.
int32_t SGCtableGrammarChildIndex(const VXMtableGrammarInternal* pMap)
{
   const VXMmessageGrammar* pItem = pMap->messageGrammar();
   if (!pItem)
      grammarError(pMap, "' does not have a valid grammar set.'");
   const VXMtableGrammarInternal* pParent = pMap->parent();
   if (!pParent || pParent->messageGrammar() == pItem)
      return -1;
   const VXMmessageGrammar* pParentItem = pParent->messageGrammar();
   if (pParentItem)
   {
      for (unsigned i = 0; i < pParentItem->countOfSubGrammar(); ++i)
      {
         // Items are compared by pointer, so another item with the same name does not count.
         if (pParentItem->subGrammar(i) == pItem)
            return static_cast<int32_t>(i);
      }
   }
   COLstring Problem = "' has an invalid grammar root set: '";
   Problem += pItem->qualifiedName();
   Problem += "'.";
   grammarError(pMap, Problem);
}

bool SGCvalueType(const VXMmessageGrammar* pItem, uint32_t FieldIndex,
                  const VXMmessageNodeAddress& Address, uint32_t Level, SGCmapValueType& Result)
{
   return SGCvalueType(pItem, FieldIndex, SGCaddressLevels(Address), Level, Result);
}

// Follows the address through the nested composites of one field and reports the type of the value
// it ends on. Level is the first address level below the field: 1 when level 0 named the field
// itself, 0 when the address starts at the component. False means that the address names no single
// typed value, and Result is then left unchanged.
bool SGCvalueType(const VXMmessageGrammar* pItem, uint32_t FieldIndex,
                  const SGCaddressLevels& Address, uint32_t Level, SGCmapValueType& Result)
{
   if (!pItem || !pItem->isNode())
      return false;
   const VXMsegmentGrammar* pSegment = pItem->segment();
   if (!pSegment || FieldIndex >= pSegment->countOfField())
      return false;
   const VXMcompositeGrammar* pComposite = pSegment->fieldType(FieldIndex);
   COL_PRE(pComposite != 0);

   const uint32_t Depth = Address.Depth;
   // The sub-field the last level names, when that level is not a nested composite, and its
   // index in pComposite.
   const VXMcompositeSubField* pLeaf = nullptr;
   uint32_t LeafIndex = 0;
   // With Level 1 and nodes 4, 2, 0, index 2 picks a sub-field of the field's composite; if that
   // is a composite, the walk steps into it and index 0 picks the leaf there.
   for (uint32_t l = Level; l < Depth; ++l)
   {
      const uint32_t Index = Address.pNode[l];
      if (Index >= pComposite->countOfField())
         return false;
      const VXMcompositeSubField& Field = *pComposite->field(Index);
      if (Field.dataType() == VXMcompositeType)
      {
         const VXMcompositeGrammar* pInner = Field.compositeType();
         if (!pInner)
            return false;
         pComposite = pInner;
         continue;
      }
      // A plain sub-field has nothing below it, so an address with levels left over names no
      // value.
      if (l + 1 != Depth)
         return false;
      pLeaf = &Field;
      LeafIndex = Index;
   }
   if (!pLeaf)
   {
      // A composite itself is named: its value is that of its only sub-field, if it has one;
      // a composite without sub-fields holds one value, a plain string.
      if (pComposite->countOfField() == 0)
      {
         Result.DataType = VXMstringType;
         Result.pDateTimeGrammar = nullptr;
         return true;
      }
      // With several sub-fields it would be unclear which one is meant.
      if (pComposite->countOfField() != 1)
         return false;
      // LeafIndex is still 0 here, as it changes only together with pLeaf, so it fits this
      // sub-field.
      pLeaf = pComposite->field(0);
   }

   const VXMcompositeSubField& Field = *pLeaf;
   switch (Field.dataType())
   {
   case VXMstringType:
   case VXMintegerType:
   case VXMdoubleType:
      Result.DataType = Field.dataType();
      Result.pDateTimeGrammar = nullptr;
      return true;
   case VXMenumerationType:
      // An enumeration's values are texts.
      Result.DataType = VXMstringType;
      Result.pDateTimeGrammar = nullptr;
      return true;
   case VXMdateTimeType:
      Result.DataType = VXMdateTimeType;
      // The grammar may be null; the segment, field, composite and sub-field are recorded so that
      // setCell can name the place when it has to throw. The other types leave these members
      // unset.
      Result.pDateTimeGrammar = Field.dateTimeGrammar();
      Result.pSegment = pSegment;
      Result.FieldIndex = FieldIndex;
      Result.pComposite = pComposite;
      Result.SubFieldIndex = LeafIndex;
      return true;
   // Reached when the only sub-field taken above is itself a composite; the search does not go
   // down into it.
   case VXMcompositeType:
      return false;
   default:
      throw COLerror("Unknown data type from composite", 0x80000100);
   }
}

namespace
{
// Stores one converted value into a cell of a column of type ColumnType, which the caller read
// from the table's definition during this mapping.
void setCell(VXMtableInternal& Table, uint64_t Column, VXMdataType ColumnType, uint64_t Row,
             const SGMvalue* pValue, const SGCmapValueType* pValueType)
{
   // The order of the tests decides the outcome: absent value or type, wrong type, empty text,
   // explicit null, and conversion last.
   if (!pValue || !pValueType)
   {
      Table.setNull(Column, Row);
      return;
   }
   // Tested before the size, so even an empty value makes the cell invalid when the types differ.
   if (pValueType->DataType != ColumnType)
   {
      Table.setInvalid(Column, Row);
      return;
   }
   const uint32_t Size = pValue->size();
   if (Size == 0)
   {
      Table.setNull(Column, Row);
      return;
   }
   // A value of exactly two double quotes is an explicit null, kept apart from an empty value. The
   // test precedes conversion, so a number or date-time column takes it too instead of becoming
   // invalid.
   if (Size == 2 && pValue->data()[0] == '"' && pValue->data()[1] == '"')
   {
      Table.setExplicitNull(Column, Row);
      return;
   }
   switch (ColumnType)
   {
   case VXMstringType:
      Table.setMappedString(Column, Row, pValue->data(), static_cast<int32_t>(Size));
      break;
   case VXMintegerType:
   {
      // Number is read only if the conversion succeeds. Text that does not convert marks this one
      // cell invalid and the mapping goes on.
      int64_t Number;
      if (SGCtoInteger(*pValue, Number))
         Table.setInteger(Column, Row, Number);
      else
         Table.setInvalid(Column, Row);
      break;
   }
   case VXMdoubleType:
   {
      double Number;
      if (SGCtoDouble(*pValue, Number))
         Table.setDouble(Column, Row, Number);
      else
         Table.setInvalid(Column, Row);
      break;
   }
   case VXMdateTimeType:
   {
      // A missing date-time grammar is an error of the definition, yet it shows only when a value
      // arrives that needs converting; empty and explicit null values have returned by now.
      if (!pValueType->pDateTimeGrammar)
         VXMthrowNoDateTimeGrammar(*pValueType->pComposite, pValueType->SubFieldIndex,
                                   *pValueType->pSegment, pValueType->FieldIndex);
      VXMdateTimeInternal When;
      if (SGCtoDateTime(*pValue, *pValueType->pDateTimeGrammar, When))
         Table.setDateTime(Column, Row, When);
      else
         Table.setInvalid(Column, Row);
      break;
   }
   default:
      throw COLerror("unhandled column type", 0x80000900);
   }
}
} // namespace

void SGCsetCell(VXMtableInternal& Table, uint64_t Column, uint64_t Row, const SGMvalue* pValue,
                const SGCmapValueType* pValueType)
{
   // Tested here as well as in setCell, so that the column type is not asked for when there is
   // nothing to store.
   if (!pValue || !pValueType)
   {
      Table.setNull(Column, Row);
      return;
   }
   setCell(Table, Column, Table.columnType(Column), Row, pValue, pValueType);
}

namespace
{
// The type of the value an address names below a parsed node's item.
bool typeFromItem(const VXMmessageGrammar* pItem, const SGCaddressLevels& Address,
                  SGCmapValueType& Type)
{
   // Goes down through groups until it meets a segment, whose address level names the field. With
   // nodes 2, 0, 4, 1 from a group, item 2 is a group, its item 0 a segment, 4 the field, and
   // SGCvalueType goes on from level 3. An address that ends before naming a field gives false.
   const uint32_t Depth = Address.Depth;
   for (uint32_t Level = 0; pItem && Level < Depth; ++Level)
   {
      const unsigned Index = Address.pNode[Level];
      if (pItem->isNode())
         return SGCvalueType(pItem, Index, Address, Level + 1, Type);
      if (pItem->countOfSubGrammar() <= Index)
         break;
      pItem = pItem->subGrammar(Index);
   }
   return false;
}

// The columns both the result table and the table definition have.
uint64_t countOfMappedColumn(const VXMtableGrammarInternal* pMap, const VXMtableInternal& Table)
{
   // The smaller count keeps the column loops inside both: 5 defined and 4 present give 4. A
   // grammar without a table counts as 0.
   const uint64_t Defined = pMap->table() ? pMap->table()->countOfColumn() : 0;
   const uint64_t Present = Table.countOfColumn();
   return Defined < Present ? Defined : Present;
}

// Fills the cells of a row that already exists, reading each value from the parsed node by the
// column's full address. The npos given to the plans tells them that the row is not bound to a
// field.
void mapRow(SGCparsed* pParsed, VXMtableGrammarInternal* pMap, VXMtableInternal& Table,
            uint64_t Row, SGCmapPlans& Plans)
{
   const VXMtableMapSet& MapSet = pMap->table()->mapSet(pMap->tableMapSetIndex());
   const uint64_t Columns = countOfMappedColumn(pMap, Table);
   const VXMmessageGrammar* pRule = pParsed->rule();
   SGCcolumnPlan* pPlans = Plans.columns(pMap, pRule, npos, MapSet, Table, Columns);
   for (uint64_t c = 0; c < Columns; ++c)
   {
      SGCcolumnPlan& Column = pPlans[c];
      const SGCaddressLevels& Address = Column.Address;
      // A column with an empty address maps nothing.
      if (Address.Depth == 0)
      {
         Table.setNull(c, Row);
         continue;
      }
      // An absent value leaves the cell empty whatever its type.
      const SGMvalue* pValue = SGCmapValue(pParsed, Address, 0);
      if (!pValue)
      {
         Table.setNull(c, Row);
         continue;
      }
      // The type is looked up at the first value present and kept in the plan, success or failure,
      // so the next row using this plan skips the search. A column whose values are all absent is
      // not looked up.
      if (Column.TypeState == SGCcolumnPlan::NotLookedUp)
         Column.TypeState =
             typeFromItem(pRule, Address, Column.Type) ? SGCcolumnPlan::Typed : SGCcolumnPlan::Untyped;
      // An untyped column passes no type, which setCell stores as null rather than invalid.
      setCell(Table, c, Column.ColumnType, Row, pValue,
              Column.TypeState == SGCcolumnPlan::Typed ? &Column.Type : nullptr);
   }
}

// Does the work of mapRow for one repeat of one field. Addresses are relative to that field here,
// so level 0 is the component and the type search starts at level 0 with the field index given
// apart.
void mapFieldRow(VXMtableGrammarInternal* pMap, SGCparsed* pSegmentNode, uint32_t FieldIndex,
                 int32_t Repeat, VXMtableInternal& Table, uint64_t Row, SGCmapPlans& Plans)
{
   const VXMtableMapSet& MapSet = pMap->table()->mapSet(pMap->tableMapSetIndex());
   const uint64_t Columns = countOfMappedColumn(pMap, Table);
   const VXMmessageGrammar* pRule = pSegmentNode->rule();
   SGCcolumnPlan* pPlans = Plans.columns(pMap, pRule, FieldIndex, MapSet, Table, Columns);
   SGMsegment* pSegment =
       pSegmentNode->segment() ? pSegmentNode->segment()->messageSegment() : nullptr;
   const SGMfield* pField = nullptr;
   for (uint64_t c = 0; c < Columns; ++c)
   {
      SGCcolumnPlan& Column = pPlans[c];
      const SGCaddressLevels& Address = Column.Address;
      if (Address.Depth == 0)
      {
         Table.setNull(c, Row);
         continue;
      }
      // The field is fetched at the first column that has an address, so a row without such
      // columns does not need the message segment.
      if (!pField)
      {
         COL_PRE(pSegment);
         pField = &pSegment->field(static_cast<int32_t>(FieldIndex), Repeat);
      }
      const SGMvalue* pValue = SGCmapFieldValue(*pField, Address, 0);
      if (!pValue)
      {
         Table.setNull(c, Row);
         continue;
      }
      if (Column.TypeState == SGCcolumnPlan::NotLookedUp)
         Column.TypeState = SGCvalueType(pRule, FieldIndex, Address, 0, Column.Type)
                                ? SGCcolumnPlan::Typed
                                : SGCcolumnPlan::Untyped;
      setCell(Table, c, Column.ColumnType, Row, pValue,
              Column.TypeState == SGCcolumnPlan::Typed ? &Column.Type : nullptr);
   }
}

// Adds one row for one repeat of the field. When the grammar has sub-tables, each gets a row for
// this same repeat, which is why they must be bound to the same item and field as their parent.
void mapFieldRepeat(VXMtableGrammarInternal* pMap, SGCparsed* pSegmentNode, uint32_t FieldIndex,
                    int32_t Repeat, VXMtableInternal& Table, SGCmapPlans& Plans)
{
   COL_PRE(pSegmentNode->segment() && pSegmentNode->segment()->messageSegment());
   const uint64_t Row = Table.addRow(Table.countOfRow());
   if (pMap->isNode())
   {
      mapFieldRow(pMap, pSegmentNode, FieldIndex, Repeat, Table, Row, Plans);
      return;
   }
   for (unsigned SubMapIndex = 0; SubMapIndex < pMap->countOfSubGrammar(); ++SubMapIndex)
   {
      COL_PRE(pMap->subGrammar(SubMapIndex)->messageGrammar() == pMap->messageGrammar());
      COL_PRE(pMap->subGrammar(SubMapIndex)->messageGrammarFieldIndex() ==
              pMap->messageGrammarFieldIndex());
      VXMtableInternal* pSubTable = Table.subTable(Row, SubMapIndex);
      // Has to come before the recursive call, which adds a row that a later binding would clear.
      bind(*pSubTable, pMap->subGrammar(SubMapIndex));
      mapFieldRepeat(pMap->subGrammar(SubMapIndex), pSegmentNode, FieldIndex, Repeat, *pSubTable,
                     Plans);
   }
}

// Declared ahead because mapOccurrence and mapParsed call each other.
void mapParsed(SGCparsed* pParsed, VXMtableGrammarInternal* pMap, VXMtableInternal& Table,
               SGCmapPlans& Plans);

// Adds one row for one occurrence of a segment or group. The sub-tables are not bound here:
// mapParsed binds each one when it finds its item in the message.
void mapOccurrence(SGCparsed* pParsed, VXMtableGrammarInternal* pMap, VXMtableInternal& Table,
                   SGCmapPlans& Plans)
{
   const uint64_t Row = Table.addRow(Table.countOfRow());
   if (pMap->isNode())
   {
      mapRow(pParsed, pMap, Table, Row, Plans);
      return;
   }
   for (unsigned i = 0; i < pMap->countOfSubGrammar(); ++i)
      mapParsed(pParsed, pMap->subGrammar(i), *Table.subTable(Row, i), Plans);
}

// One row per repeat of the bound field of one segment occurrence; the table is bound before
// the first row (Bound tells whether an earlier occurrence did it already).
void mapFieldRepeats(SGCparsed* pParsed, VXMtableGrammarInternal* pMap, unsigned FieldIndex,
                     VXMtableInternal& Table, bool& Bound, SGCmapPlans& Plans)
{
   // A field index names a field of a segment: on a table grammar bound to a group it names
   // nothing, an error of the definition.
   if (!pParsed->segment())
      grammarError(pMap, "' maps field " + COLstring::fromNumber(FieldIndex) +
                             " of its grammar root, which is a group.");
   // A segment too short to have the field adds no rows and leaves the table as it was.
   SGMsegment* pSegment = pParsed->segment()->messageSegment();
   if (!pSegment || FieldIndex >= static_cast<unsigned>(pSegment->countOfField()))
      return;
   // Binding again for a later occurrence would clear the rows of the earlier ones. Two
   // occurrences with 2 and 3 repeats give 5 rows in one table.
   if (!Bound)
      bind(Table, pMap);
   Bound = true;
   // Empty repetitions after the last one sent ("123~", "123~^^") carry nothing and make no
   // row, as under versions 0 and 1 and as generation writes the table again.
   int32_t Repeats = pSegment->countOfFieldRepeat(static_cast<int32_t>(FieldIndex));
   // Four repeats of which the last two are empty give 2 rows. Empty repeats before a filled one
   // keep their rows, and the loop stops at 1, so a field with a single empty repeat still makes a
   // row.
   while (Repeats > 1 &&
          SGCisEmptyRepeat(pSegment->field(static_cast<int32_t>(FieldIndex), Repeats - 1)))
      --Repeats;
   for (int32_t r = 0; r < Repeats; ++r)
      mapFieldRepeat(pMap, pParsed, FieldIndex, r, Table, Plans);
}

// Finds the parsed node that belongs to the table grammar, then adds rows either for the repeats
// of one field or for each occurrence of the node. With child index -1 the given node is used as
// it is; otherwise it must be a group, and the child at that index is taken.
void mapParsed(SGCparsed* pParsed, VXMtableGrammarInternal* pMap, VXMtableInternal& Table,
               SGCmapPlans& Plans)
{
   // The grammar is checked before the parsed data, so a wrong definition throws even if the
   // message lacks the item.
   const int32_t ChildIndex = SGCtableGrammarChildIndex(pMap);
   const unsigned FieldIndex = pMap->messageGrammarFieldIndex();
   if (FieldIndex != npos)
      VXMcheckMapFieldIndex(*pMap);
   bool Bound = false;
   if (ChildIndex != -1)
   {
      COL_PRE(pParsed->group());
      SGCparsedCollection* pGroup = pParsed->collection();
      // A group may hold fewer children than the index asks for; the item then counts as absent.
      pParsed = ChildIndex < pGroup->countOfChild() ? pGroup->child(ChildIndex) : nullptr;
      if (FieldIndex != npos)
      {
         // A field of a segment of the group: the repeats of that field in every occurrence
         // of the segment, in order.
         if (!pParsed || pParsed->notPresent())
            return;
         if (SGCparsedRepeats* pRepeats = pParsed->repeats())
         {
            for (int32_t i = 0; i < pRepeats->countOfChild(); ++i)
               mapFieldRepeats(pRepeats->child(i), pMap, FieldIndex, Table, Bound, Plans);
            return;
         }
         mapFieldRepeats(pParsed, pMap, FieldIndex, Table, Bound, Plans);
         return;
      }
   }
   else if (FieldIndex != npos)
   {
      mapFieldRepeats(pParsed, pMap, FieldIndex, Table, Bound, Plans);
      return;
   }
   // An absent item adds no row and leaves its table unbound.
   if (!pParsed || pParsed->notPresent())
      return;
   // One binding serves all occurrences and must precede the first row.
   bind(Table, pMap);
   if (SGCparsedRepeats* pRepeats = pParsed->repeats())
   {
      for (int32_t i = 0; i < pRepeats->countOfChild(); ++i)
         mapOccurrence(pRepeats->child(i), pMap, Table, Plans);
      return;
   }
   // Without a repeats node there is a single occurrence, so one row.
   mapOccurrence(pParsed, pMap, Table, Plans);
}
} // namespace

// Runs one step of the mapping with plans of its own, which end with the call. Row must already
// exist, since just the cells are set.
void SGCmapRow(SGCparsed* pParsed, VXMtableGrammarInternal* pMap, VXMtableInternal& Table,
               uint64_t Row)
{
   SGCmapPlans Plans;
   mapRow(pParsed, pMap, Table, Row, Plans);
}

void SGCmapFieldRow(VXMtableGrammarInternal* pMap, SGCparsed* pSegmentNode, uint32_t FieldIndex,
                    int32_t Repeat, VXMtableInternal& Table, uint64_t Row)
{
   SGCmapPlans Plans;
   mapFieldRow(pMap, pSegmentNode, FieldIndex, Repeat, Table, Row, Plans);
}

// Unlike SGCmapFieldRow this adds the row itself, at the end of the table.
void SGCmapFieldRepeat(VXMtableGrammarInternal* pMap, SGCparsed* pSegmentNode,
                       uint32_t FieldIndex, int32_t Repeat, VXMtableInternal& Table)
{
   SGCmapPlans Plans;
   mapFieldRepeat(pMap, pSegmentNode, FieldIndex, Repeat, Table, Plans);
}

void SGCmapOccurrence(SGCparsed* pParsed, VXMtableGrammarInternal* pMap, VXMtableInternal& Table)
{
   SGCmapPlans Plans;
   mapOccurrence(pParsed, pMap, Table, Plans);
}

void SGCmapParsed(SGCparsed* pParsed, VXMtableGrammarInternal* pMap, VXMtableInternal& Table)
{
   SGCmapPlans Plans;
   mapParsed(pParsed, pMap, Table, Plans);
}

// For a caller that has no plans to share; those made here last for this one message.
void SGCmap(SGCparsed* pParsed, VXMtableInternal& Table)
{
   SGCmapPlans Plans;
   SGCmap(pParsed, Table, Plans);
}

void SGCmap(SGCparsed* pParsed, VXMtableInternal& Table, SGCmapPlans& Plans)
{
   COL_PRE(pParsed);
   // The root table grammar describes the whole message, so the mapping has to start at the top
   // node of the parse.
   COL_PRE(! pParsed->parent());
   // The rule gives a const message, while binding a table takes a non-const table grammar.
   VXMtableGrammarInternal* pRoot = &const_cast<VXMmessageDefinitionInternal*>(
                                        pParsed->rule()->message())
                                        ->tableGrammar();
   // Called directly and not through bind, so the root table is bound afresh for each message,
   // whatever it held before.
   Table.setTableGrammar(pRoot);
   mapParsed(pParsed, pRoot, Table, Plans);
   // A table that held a large message keeps no more than this one needs, once the parse lets
   // room go.
   if (COLroomMayGo())
      Table.trimKept();
}
