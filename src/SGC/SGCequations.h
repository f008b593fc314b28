// Field and table equations of parser version 2: user scripts that rewrite a field's first
// value while a message is parsed, or a result-table cell after the mapping.
//
// The interpreter side of the script runners is not part of this build yet. A compiled equation
// is never skipped: running one fails with a COLerror (0x80000100) that names the hook whose
// script could not run.
#pragma once

#include "../COL/COLref.h"

#include <cstdint>

class LANengine;
class LANfunction;
class SGMsegmentList;
class SGMstringPool;
class VXMtableInternal;

// Runs the field equation of field FieldIndex of segment SegmentIndex; values it writes are
// copied into Pool.
void SGCexecuteSegmentEquations(const LANfunction& Function, const COLref<SGMstringPool>& Pool,
                                const COLref<SGMsegmentList>& List, uint32_t SegmentIndex,
                                uint32_t FieldIndex);
// Runs the table equation of one cell; RemoveRow is in/out.
void SGCexecuteTableEquations(const LANfunction& Function, LANengine* pEngine,
                              VXMtableInternal& Table, uint64_t Column, uint64_t Row,
                              bool& RemoveRow, bool DisablePythonNone);
// Runs every compiled table equation of a result table, row by row and column by column, from
// the root table down, removing the rows an equation asks to remove. An equation's COLerror is
// thrown again as "Incoming Script error: ..." naming the table and the column.
void SGCrunTableEquations(VXMtableInternal& Table, bool DisablePythonNone);
