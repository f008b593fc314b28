// Mapping a parsed message into result tables, the last step of a parse of versions 0 and 1.
// The structured typed tree (grammar-shaped, built by the grammar checks) and the message's
// table grammar are walked together: each repeat of the bound message node becomes a row, each
// column takes the typed value at its map item's address, and each column's incoming equation
// may then change or empty the cell, or drop the row.
#pragma once

class LAGenvironment;
class VXMengineInternal;
class VXMmessageGrammar;
class VXMtableGrammarInternal;
class VXMtableInternal;
class VXMtypedMessageTree;

// Fills ResultTable (bound to pTableGrammar, without rows) and its sub-tables. pParentGrammar
// is the message grammar node the parent table grammar was mapped at, null at the root.
void VXPmapMessageToTable(VXMengineInternal& Engine, VXMtableInternal& ResultTable,
                          VXMtableGrammarInternal* pTableGrammar,
                          VXMmessageGrammar* pMessageGrammar, VXMtypedMessageTree& TypedNode,
                          VXMmessageGrammar* pParentGrammar, LAGenvironment& Environment);

// Runs the incoming equation of one column on one cell, if the column has one.
void VXPrunColumnEquation(VXMengineInternal& Engine, VXMtableInternal& ResultTable,
                          VXMtableGrammarInternal& TableGrammar, LAGenvironment& Environment,
                          unsigned RowIndex, unsigned ColumnIndex, bool& RemoveRow);
