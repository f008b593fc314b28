#include "SGCmap.h"
#include "SGCparsed.h"
#include "SGCvalid.h"

#include "../COL/COLcheck.h"
#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
#include "../SGM/SGMsegment.h"
#include "../VXM/VXMcompositeGrammar.h"
#include "../VXM/VXMdateTimeInternal.h"
#include "../VXM/VXMmapItem.h"
#include "../VXM/VXMmessageDefinitionInternal.h"
#include "../VXM/VXMmessageGrammar.h"
#include "../VXM/VXMmessageNodeAddress.h"
#include "../VXM/VXMsegmentGrammar.h"
#include "../VXM/VXMtableDefinitionInternal.h"
#include "../VXM/VXMtableGrammarInternal.h"
#include "../VXM/VXMtableInternal.h"
#include "../VXM/VXMtableMapSet.h"

namespace
{
const unsigned npos = 0xFFFFFFFFu;

// The message segment behind a segment node, as the checks name it.
struct SegmentHandle
{
   SGMsegment* pSegment;
   SGMsegment* data() const { return pSegment; }
};

// Binds a table to a table grammar node unless it already is bound and empty: binding clears
// the rows and rebuilds the columns, which a fresh sub-table does not need.
void bind(VXMtableInternal& Table, VXMtableGrammarInternal* pMap)
{
   if (Table.tableGrammar() != pMap || Table.countOfRow() != 0)
      Table.setTableGrammar(pMap);
}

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
   for (const VXMtableGrammarInternal* pAt = pMap->parent(); pAt; pAt = pAt->parent())
   {
      COLstring Longer = pAt->name();
      Longer += ".";
      Longer += Path;
      Path.swap(Longer);
   }
   return Path;
}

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
   if (!pItem || !pItem->isNode() || !pItem->segment() ||
       FieldIndex >= pItem->segment()->countOfField())
      return false;
   const VXMcompositeGrammar* pComposite = pItem->segment()->fieldType(FieldIndex);
   COL_PRE(pComposite != 0);

   const uint32_t Depth = Address.depth();
   bool Walked = false;
   uint32_t Index = 0;
   for (uint32_t l = Level; l < Depth; ++l)
   {
      Index = Address.nodeIndex(l);
      Walked = true;
      if (Index >= pComposite->countOfField())
         return false;
      const VXMcompositeSubField& Field = *pComposite->field(Index);
      if (Field.dataType() == VXMcompositeType)
      {
         const VXMcompositeGrammar* pInner = Field.compositeType();
         if (!pInner)
            return false;
         pComposite = pInner;
         // The index read next is that of the following level, or none.
         Walked = false;
         continue;
      }
      if (l + 1 != Depth)
         return false;
   }
   const uint32_t Count = pComposite->countOfField();
   if (!Walked)
      Index = Count;
   if (Index >= Count && Count == 1)
      Index = 0;
   if (Index >= Count)
      return false;

   const VXMcompositeSubField& Field = *pComposite->field(Index);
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
      Result.pDateTimeGrammar = Field.dateTimeGrammar();
      return true;
   case VXMcompositeType:
      return false;
   default:
      throw COLerror("Unknown data type from composite", 0x80000100);
   }
}

void SGCsetCell(VXMtableInternal& Table, uint64_t Column, uint64_t Row, const SGMvalue* pValue,
                const SGCmapValueType* pValueType)
{
   if (!pValue || !pValueType)
   {
      Table.setNull(Column, Row);
      return;
   }
   const VXMdataType ColumnType = Table.columnType(Column);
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
   if (Size == 2 && pValue->data()[0] == '"' && pValue->data()[1] == '"')
   {
      Table.setExplicitNull(Column, Row);
      return;
   }
   switch (ColumnType)
   {
   case VXMstringType:
      Table.setString(Column, Row, pValue->data(), static_cast<int32_t>(Size));
      break;
   case VXMintegerType:
   {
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
      COL_PRE(pValueType->pDateTimeGrammar != 0);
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

namespace
{
// The type of the value an address names below a parsed node's item.
bool typeFromItem(const VXMmessageGrammar* pItem, const VXMmessageNodeAddress& Address,
                  SGCmapValueType& Type)
{
   const uint32_t Depth = Address.depth();
   for (uint32_t Level = 0; pItem && Level < Depth; ++Level)
   {
      const unsigned Index = Address.nodeIndex(Level);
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
   const uint64_t Defined = pMap->table() ? pMap->table()->countOfColumn() : 0;
   const uint64_t Present = Table.countOfColumn();
   return Defined < Present ? Defined : Present;
}
} // namespace

void SGCmapRow(SGCparsed* pParsed, VXMtableGrammarInternal* pMap, VXMtableInternal& Table,
               uint64_t Row)
{
   const VXMtableMapSet& MapSet = pMap->table()->mapSet(pMap->tableMapSetIndex());
   const uint64_t Columns = countOfMappedColumn(pMap, Table);
   for (uint64_t c = 0; c < Columns; ++c)
   {
      const VXMmessageNodeAddress& Address = MapSet.mapItem(static_cast<unsigned>(c)).nodeAddress();
      if (Address.depth() == 0)
      {
         Table.setNull(c, Row);
         continue;
      }
      const SGMvalue* pValue = SGCmapValue(pParsed, Address, 0);
      SGCmapValueType Type;
      const bool Typed = typeFromItem(pParsed->rule(), Address, Type);
      SGCsetCell(Table, c, Row, pValue, Typed ? &Type : nullptr);
   }
}

void SGCmapFieldRow(VXMtableGrammarInternal* pMap, SGCparsed* pSegmentNode, uint32_t FieldIndex,
                    int32_t Repeat, VXMtableInternal& Table, uint64_t Row)
{
   const VXMtableMapSet& MapSet = pMap->table()->mapSet(pMap->tableMapSetIndex());
   const uint64_t Columns = countOfMappedColumn(pMap, Table);
   const SegmentHandle Handle{pSegmentNode->segment() ? pSegmentNode->segment()->messageSegment()
                                                      : nullptr};
   const SegmentHandle* pSegment = &Handle;
   for (uint64_t c = 0; c < Columns; ++c)
   {
      const VXMmessageNodeAddress& Address = MapSet.mapItem(static_cast<unsigned>(c)).nodeAddress();
      if (Address.depth() == 0)
      {
         Table.setNull(c, Row);
         continue;
      }
      COL_PRE(pSegment->data());
      const SGMfield& Field = pSegment->data()->field(static_cast<int32_t>(FieldIndex), Repeat);
      const SGMvalue* pValue = SGCmapFieldValue(Field, Address, 0);
      SGCmapValueType Type;
      const bool Typed = SGCvalueType(pSegmentNode->rule(), FieldIndex, Address, 0, Type);
      SGCsetCell(Table, c, Row, pValue, Typed ? &Type : nullptr);
   }
}

void SGCmapFieldRepeat(VXMtableGrammarInternal* pMap, SGCparsed* pSegmentNode,
                       uint32_t FieldIndex, int32_t Repeat, VXMtableInternal& Table)
{
   const SegmentHandle Handle{pSegmentNode->segment() ? pSegmentNode->segment()->messageSegment()
                                                      : nullptr};
   const SegmentHandle* pSegment = &Handle;
   COL_PRE(pSegment->data() != 0);
   const uint64_t Row = Table.addRow(Table.countOfRow());
   if (pMap->isNode())
   {
      SGCmapFieldRow(pMap, pSegmentNode, FieldIndex, Repeat, Table, Row);
      return;
   }
   for (unsigned SubMapIndex = 0; SubMapIndex < pMap->countOfSubGrammar(); ++SubMapIndex)
   {
      COL_PRE(pMap->subGrammar(SubMapIndex)->messageGrammar() == pMap->messageGrammar());
      COL_PRE(pMap->subGrammar(SubMapIndex)->messageGrammarFieldIndex() ==
              pMap->messageGrammarFieldIndex());
      VXMtableInternal* pSubTable = Table.subTable(Row, SubMapIndex);
      bind(*pSubTable, pMap->subGrammar(SubMapIndex));
      SGCmapFieldRepeat(pMap->subGrammar(SubMapIndex), pSegmentNode, FieldIndex, Repeat,
                        *pSubTable);
   }
}

void SGCmapOccurrence(SGCparsed* pParsed, VXMtableGrammarInternal* pMap, VXMtableInternal& Table)
{
   const uint64_t Row = Table.addRow(Table.countOfRow());
   if (pMap->isNode())
   {
      SGCmapRow(pParsed, pMap, Table, Row);
      return;
   }
   for (unsigned i = 0; i < pMap->countOfSubGrammar(); ++i)
      SGCmapParsed(pParsed, pMap->subGrammar(i), *Table.subTable(Row, i));
}

namespace
{
// One row per repeat of the bound field of one segment occurrence; the table is bound before
// the first row (Bound tells whether an earlier occurrence did it already).
void mapFieldRepeats(SGCparsed* pParsed, VXMtableGrammarInternal* pMap, unsigned FieldIndex,
                     VXMtableInternal& Table, bool& Bound)
{
   COL_PRE(pParsed->segment());
   SGMsegment* pSegment = pParsed->segment()->messageSegment();
   if (!pSegment || FieldIndex >= static_cast<unsigned>(pSegment->countOfField()))
      return;
   if (!Bound)
      bind(Table, pMap);
   Bound = true;
   const int32_t Repeats = pSegment->countOfFieldRepeat(static_cast<int32_t>(FieldIndex));
   for (int32_t r = 0; r < Repeats; ++r)
      SGCmapFieldRepeat(pMap, pParsed, FieldIndex, r, Table);
}
} // namespace

void SGCmapParsed(SGCparsed* pParsed, VXMtableGrammarInternal* pMap, VXMtableInternal& Table)
{
   const int32_t ChildIndex = SGCtableGrammarChildIndex(pMap);
   const unsigned FieldIndex = pMap->messageGrammarFieldIndex();
   bool Bound = false;
   if (ChildIndex != -1)
   {
      COL_PRE(pParsed->group());
      SGCparsedCollection* pGroup = pParsed->collection();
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
               mapFieldRepeats(pRepeats->child(i), pMap, FieldIndex, Table, Bound);
            return;
         }
         mapFieldRepeats(pParsed, pMap, FieldIndex, Table, Bound);
         return;
      }
   }
   else if (FieldIndex != npos)
   {
      mapFieldRepeats(pParsed, pMap, FieldIndex, Table, Bound);
      return;
   }
   if (!pParsed || pParsed->notPresent())
      return;
   bind(Table, pMap);
   if (SGCparsedRepeats* pRepeats = pParsed->repeats())
   {
      for (int32_t i = 0; i < pRepeats->countOfChild(); ++i)
         SGCmapOccurrence(pRepeats->child(i), pMap, Table);
      return;
   }
   SGCmapOccurrence(pParsed, pMap, Table);
}

void SGCmap(SGCparsed* pParsed, VXMtableInternal& Table)
{
   COL_PRE(pParsed);
   COL_PRE(! pParsed->parent());
   VXMtableGrammarInternal* pRoot = &const_cast<VXMmessageDefinitionInternal*>(
                                        pParsed->rule()->message())
                                        ->tableGrammar();
   Table.setTableGrammar(pRoot);
   SGCmapParsed(pParsed, pRoot, Table);
}
