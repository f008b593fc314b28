// The incoming column equations of parser version 2. The mapping only copies values into the
// result table; the equations then run over the filled table, cell by cell, and may change the
// cell or ask for the row to be removed.
#pragma once

class LAGenvironment;
class VXMengineInternal;
class VXMtableInternal;

// Groups are walked row by row into their sub-tables, depth first; at a table node every
// column equation runs for each row in order. A failing equation, or one that did not
// compile, raises "Incoming Script error: ..." naming the table and the column (0x80000100).
void VXJrunTableEquations(VXMengineInternal& Engine, VXMtableInternal& Table,
                          LAGenvironment& Environment);
