// Field and table equations of parser version 2: user scripts that rewrite a field's first
// value while a message is parsed, or a result-table cell after the mapping.
//
// Each run holds the engine lock and sees the package qorv: a field equation gets `field` (a
// qorv field object over davo handles of the pool and the field's repeats) and `value`; a table
// equation gets `value`, `value_state` and `table` (which can ask to remove the row). A name
// that was bound before the run (by the host, or by an outer script) gets its value back at the
// end. Script errors, a script that did not compile and a field equation's value that is no
// text come back as COLerror with the interpreter's text.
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
// Runs every table equation of a result table, row by row and column by column, from the root
// table down, removing the rows an equation asks to remove. An equation's COLerror, and an
// equation that did not compile, is thrown as "Incoming Script error: ..." naming the table and
// the column.
void SGCrunTableEquations(VXMtableInternal& Table, bool DisablePythonNone);
