/*
 * Gives scripts a handle on one result table, which either holds columns or groups sub-tables.
 * Methods resolve the handle through tableOf, then check that the table is of the right kind:
 * sub_table refuses a table with columns, while column, set_column and table_definition refuse a
 * group. sub_table wraps the table it finds in a new iterator, so a script walks down the tree one
 * call at a time, starting from the environment's output table. Iterators keep only a pointer, so
 * two of them on one table see each other's changes.
 */
#include "LAGtableIteratorObject.h"

#include "../COL/COLerror.h"
#include "../LAN/LANinterpreter.h"
#include "../LAN/LANpythonError.h"
#include "../LAN/LANstringConversion.h"
#include "../VXM/VXMtableGrammarInternal.h"
#include "../VXM/VXMtableInternal.h"
#include "LAGenvironment.h"
#include "LAGenvironmentObjectParts.h"
#include "LAGtableDefinitionObject.h"
#include "LAGviewObject.h"

namespace
{
using Self = LAGtableIteratorObject;
// Gives the failure value the type PyObject*, which a bare nullptr would not carry into LAGguard.
PyObject* const NoResult = nullptr;

VXMtableInternal& tableOf(PyObject* pObject)
{
   // Checks the link before touching the pointer, which may be stale after expiry. The null test
   // catches an iterator that was allocated but never given a table.
   Self* self = reinterpret_cast<Self*>(pObject);
   LAGviewCheck(self->Link, "TableIterator");
   COL_PRE(self->pResultTable != NULL);
   return *self->pResultTable;
}

// "The table <name>" for an error text.
COLstring theTable(const VXMtableInternal& Table)
{
   // A table can lack a grammar; its error text then begins "The table (unnamed)".
   const VXMtableGrammarInternal* pGrammar = Table.tableGrammar();
   return COLstring("The table ") + (pGrammar ? pGrammar->name() : COLstring("(unnamed)"));
}

// Throws unless the table is a node (it has columns and a table definition).
void requireColumns(const VXMtableInternal& Table)
{
   if (!Table.isNode())
      throw COLerror(theTable(Table) + " is a group of sub-tables: it has no columns and no table "
                                       "definition (reach its sub-tables with sub_table)",
                     0x80000500);
}

// Reads nothing from the table, so the text is the same for any iterator, even an expired one.
PyObject* iteratorRepr(PyObject*)
{
   return LAGstringToPython("Output Test Table Iterator");
}

PyObject* subTable(PyObject* pObject, PyObject* pArgs)
{
   COLstring Name;
   // The row is optional, and leaving it out selects row 0.
   long long Row = 0;
   if (!PyArg_ParseTuple(pArgs, "O&|L:sub_table", LANpythonToString, &Name, &Row))
      return nullptr;
   return LAGguard("sub_table", NoResult, [&] {
      VXMtableInternal& Table = tableOf(pObject);
      if (Table.isNode())
         throw COLerror(theTable(Table) + " holds columns, not sub-tables", 0x80000500);
      uint64_t Index = Table.subTableIndex(Name);
      // An index at or past the count means the name was not found. This must be tested before the
      // index is used to fetch a sub-table.
      if (Index >= Table.countOfSubTable())
         throw COLerror("Cannot find " + Name + " in table grammar.", 0x80000500);
      // Rows count from 0, so in a table of 4 rows a request for -1 becomes 4, the first row past
      // the end. Casting -1 directly would give 18446744073709551615 instead.
      if (Row < 0)
         Row = static_cast<long long>(Table.countOfRow()); // fails the table's row check
      return LAGmakeTableIterator(*Table.subTable(static_cast<uint64_t>(Row), Index));
   });
}

PyObject* addRow(PyObject* pObject, PyObject*)
{
   return LAGguard("add_row", NoResult, [&] {
      VXMtableInternal& Table = tableOf(pObject);
      // The current count is the index just past the last row, so the new row is appended: with
      // rows 0 to 2 it goes in at 3.
      Table.addRow(Table.countOfRow());
      return PyLong_FromLong(1);
   });
}

PyObject* tableDefinition(PyObject* pObject, PyObject*)
{
   return LAGguard("table_definition", NoResult, [&] {
      VXMtableInternal& Table = tableOf(pObject);
      requireColumns(Table);
      // The definition is fetched before the Python object is allocated, so an exception from the
      // kind check or the fetch leaves no object to release.
      const VXMtableDefinitionInternal* pDefinition = Table.tableDefinition();
      LAGtableDefinitionObject* pResult = LAGnewTableDefinitionObject();
      LANcheckPythonResult(reinterpret_cast<PyObject*>(pResult));
      pResult->pTableDefinition = pDefinition;
      return reinterpret_cast<PyObject*>(pResult);
   });
}

PyObject* isNode(PyObject* pObject, PyObject*)
{
   return LAGguard("is_node", NoResult, [&] {
      return PyLong_FromLong(tableOf(pObject).isNode() ? 1 : 0);
   });
}

// The column of a table node by name.
uint64_t columnOf(VXMtableInternal& Table, const COLstring& Name)
{
   // The kind check comes first, so a group is reported as a group and not as a table that lacks
   // the column.
   requireColumns(Table);
   uint64_t Column = Table.columnIndex(Name);
   if (Column >= Table.countOfColumn())
      throw COLerror("Cannot find the column " + Name + " in the table.", 0x80000500);
   return Column;
}

uint64_t rowOf(const VXMtableInternal& Table, long long Row)
{
   // A negative row is past every row: the table's own range check reports it.
   return Row < 0 ? Table.countOfRow() : static_cast<uint64_t>(Row);
}

PyObject* column(PyObject* pObject, PyObject* pArgs)
{
   COLstring Name;
   // The variable must match its format letter: "i" writes an int, whereas set_column uses "L" and
   // a long long.
   int Row = 0;
   if (!PyArg_ParseTuple(pArgs, "O&i:column", LANpythonToString, &Name, &Row))
      return nullptr;
   return LAGguard("column", NoResult, [&] {
      VXMtableInternal& Table = tableOf(pObject);
      uint64_t Column = columnOf(Table, Name);
      // The cell is returned as text whatever the column's type.
      return LAGstringToPython(Table.valueAsString(Column, rowOf(Table, Row)));
   });
}

// The new value is converted to text while the arguments are parsed, so a value that cannot be
// converted fails before the table is touched. The text then goes to setString for the column
// found by name. Success returns 1.
PyObject* setColumn(PyObject* pObject, PyObject* pArgs)
{
   COLstring Name, Text;
   long long Row = 0;
   if (!PyArg_ParseTuple(pArgs, "O&LO&:set_column", LANpythonToString, &Name, &Row,
                         LANpythonToString, &Text))
      return nullptr;
   return LAGguard("set_column", NoResult, [&] {
      VXMtableInternal& Table = tableOf(pObject);
      uint64_t Column = columnOf(Table, Name);
      Table.setString(Column, rowOf(Table, Row), Text);
      return PyLong_FromLong(1);
   });
}

PyObject* countOfRow(PyObject* pObject, PyObject*)
{
   return LAGguard("count_of_row", NoResult,
                   [&] { return PyLong_FromUnsignedLongLong(tableOf(pObject).countOfRow()); });
}

PyMethodDef IteratorMethods[] = {
    {"sub_table", subTable, METH_VARARGS, "returns a a sub table with the specified name"},
    {"add_row", addRow, METH_NOARGS, "Adds a row to the current table."},
    {"table_definition", tableDefinition, METH_NOARGS, "Return table definition."},
    {"is_node", isNode, METH_NOARGS, "Returns true if this table is a node."},
    {"column", column, METH_VARARGS, "gets a columns value"},
    {"set_column", setColumn, METH_VARARGS, "sets a columns value"},
    {"count_of_row", countOfRow, METH_NOARGS, "gets the number of rows in the current table"},
    {nullptr, nullptr, 0, nullptr}};
} // namespace

PyTypeObject LAGtableIteratorObjectType = [] {
   PyTypeObject Type = LAGmakeViewType<Self>("TableIterator", IteratorMethods);
   Type.tp_repr = iteratorRepr;
   return Type;
}();

LAGtableIteratorObject* LAGnewTableIteratorObject()
{
   return LAGnewViewObject<Self>(LAGtableIteratorObjectType, [](Self& Object) {
      // Null marks an iterator without a table until the caller sets one; tableOf refuses it in
      // that state.
      Object.pResultTable = nullptr;
   });
}

PyObject* LAGmakeTableIterator(VXMtableInternal& Table)
{
   Self* pObject = LAGnewTableIteratorObject();
   // Must come before the pointer is stored, since a failed allocation would otherwise be written
   // through as null.
   LANcheckPythonResult(reinterpret_cast<PyObject*>(pObject));
   // Only the address is kept, so Table must stay alive for as long as the iterator can be used.
   pObject->pResultTable = &Table;
   return reinterpret_cast<PyObject*>(pObject);
}

PyObject* LAGmakeOutputTableIterator(LAGenvironment& Environment)
{
   VXMtableInternal* pTable = Environment.outputTable();
   if (!pTable)
      throw COLerror("Table iterator is not available in this context.", 0x80000100);
   return LAGmakeTableIterator(*pTable);
}
