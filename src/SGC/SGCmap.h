// Mapping of a parsed tree into result tables. The message definition's table grammar is walked
// beside the parsed tree: each occurrence of the message item a table grammar node is bound to
// adds a row, and each column's map item (a node address) names the value that fills it,
// converted to the column's type on the way into its cell.
#pragma once

#include "../COL/COLstring.h"
#include "../VXM/VXMdataType.h"

#include <cstdint>

class SGCparsed;
class SGMfield;
class SGMsegment;
class SGMvalue;
class VXMcompositeGrammar;
class VXMdateTimeGrammar;
class VXMmessageGrammar;
class VXMmessageNodeAddress;
class VXMsegmentGrammar;
class VXMtableGrammarInternal;
class VXMtableInternal;

// The type of a mapped value: its composite sub-field's data type and, for a date-time, its
// grammar, with the place of the sub-field for the error of a value it has no grammar to read.
struct SGCmapValueType
{
   VXMdataType DataType = VXMstringType;
   const VXMdateTimeGrammar* pDateTimeGrammar = nullptr;
   const VXMsegmentGrammar* pSegment = nullptr;
   uint32_t FieldIndex = 0;
   const VXMcompositeGrammar* pComposite = nullptr;
   uint32_t SubFieldIndex = 0;
};

// An address's levels, read out once for the walks that fill one cell.
struct SGCaddressLevels
{
   SGCaddressLevels() = default;
   explicit SGCaddressLevels(const VXMmessageNodeAddress& Address);
   uint32_t Depth = 0;
   const unsigned* pNode = nullptr;
   const unsigned* pRepeat = nullptr;
};

class SGCmapPlans;

// Maps the whole message: binds Table to the message's table grammar and fills it. Plans, when
// given, are kept from message to message while the definitions stay as they are.
void SGCmap(SGCparsed* pParsed, VXMtableInternal& Table);
void SGCmap(SGCparsed* pParsed, VXMtableInternal& Table, SGCmapPlans& Plans);
void SGCmapParsed(SGCparsed* pParsed, VXMtableGrammarInternal* pMap, VXMtableInternal& Table);
void SGCmapOccurrence(SGCparsed* pParsed, VXMtableGrammarInternal* pMap, VXMtableInternal& Table);
void SGCmapRow(SGCparsed* pParsed, VXMtableGrammarInternal* pMap, VXMtableInternal& Table,
               uint64_t Row);
void SGCmapFieldRepeat(VXMtableGrammarInternal* pMap, SGCparsed* pSegmentNode,
                       uint32_t FieldIndex, int32_t Repeat, VXMtableInternal& Table);
void SGCmapFieldRow(VXMtableGrammarInternal* pMap, SGCparsed* pSegmentNode, uint32_t FieldIndex,
                    int32_t Repeat, VXMtableInternal& Table, uint64_t Row);

// Stores one converted value: empty for no value or no type, invalid for a type that differs
// from the column's or a value that does not convert, explicit null for "".
void SGCsetCell(VXMtableInternal& Table, uint64_t Column, uint64_t Row, const SGMvalue* pValue,
                const SGCmapValueType* pValueType);
// The type of the value an address names in field FieldIndex of a segment item, from Level on;
// false when the address names no typed value.
bool SGCvalueType(const VXMmessageGrammar* pItem, uint32_t FieldIndex,
                  const VXMmessageNodeAddress& Address, uint32_t Level, SGCmapValueType& Type);
bool SGCvalueType(const VXMmessageGrammar* pItem, uint32_t FieldIndex,
                  const SGCaddressLevels& Address, uint32_t Level, SGCmapValueType& Type);

// The value at an address, starting at level Depth; null when there is none.
const SGMvalue* SGCmapValue(SGCparsed* pParsed, const VXMmessageNodeAddress& Address,
                            uint32_t Depth);
const SGMvalue* SGCmapSegmentValue(const SGMsegment& Segment, const VXMmessageNodeAddress& Address,
                                   uint32_t Depth);
const SGMvalue* SGCmapFieldValue(const SGMfield& Field, const VXMmessageNodeAddress& Address,
                                 uint32_t Depth);
const SGMvalue* SGCmapValue(SGCparsed* pParsed, const SGCaddressLevels& Address, uint32_t Depth);
const SGMvalue* SGCmapSegmentValue(const SGMsegment& Segment, const SGCaddressLevels& Address,
                                   uint32_t Depth);
const SGMvalue* SGCmapFieldValue(const SGMfield& Field, const SGCaddressLevels& Address,
                                 uint32_t Depth);

// The position of the node's message item among the sub-items of its parent's item; -1 for the
// root and for a node bound to its parent's item.
int32_t SGCtableGrammarChildIndex(const VXMtableGrammarInternal* pMap);
// The names from the root down, joined by "."; "(null)" for none.
COLstring SGCtableGrammarPath(const VXMtableGrammarInternal* pMap);
