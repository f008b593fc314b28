/*
 * Lets scripts read result sets cell by cell and append rows to them. A set object and its row
 * objects share one counted DBresultSet: add_row appends a row and returns an object holding the
 * set and the row's index, and that object's setters store the cells. Methods reach the data
 * through setOf or rowOf, which first check the link to the running script call. Failures are
 * thrown inside LAGguard or returned as null with a Python exception set. Cells are converted to
 * Python values in cellValue and from them in the row setters.
 */
#include "LAGdatabaseResultSetObject.h"

#include "../COL/COLdateTime.h"
#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
#include "../COL/COLsimpleBuffer.h"
#include "../DB/DBresultSet.h"
#include "../DB/DBvariant.h"
#include "../LAN/LANinterpreter.h"
#include "../LAN/LANstringConversion.h"
#include "LAGtypes.h"
#include "LAGutils.h"

namespace
{
PyObject* const NoResult = nullptr;

// Call it inside LAGguard, because it can throw. The reference it returns is not counted: it lasts
// as long as the Python object keeps its set.
DBresultSet& setOf(PyObject* pObject)
{
   auto* self = reinterpret_cast<LAGdatabaseResultSetObject*>(pObject);
   LAGviewCheck(self->Link, "DatabaseResultSet");
   COL_PRE(self->pResultSet != NULL);
   return *self->pResultSet;
}

// Unlinks first, since Link is part of the memory being freed, then gives back the counted set.
void resultSetDealloc(PyObject* pObject)
{
   auto* self = reinterpret_cast<LAGdatabaseResultSetObject*>(pObject);
   LAGviewLeave(self->Link);
   self->setResultSet(nullptr);
   LAGfreeObject(pObject);
}

// Takes no cell values: the script fills the new row through the setters of the returned object.
PyObject* addRow(PyObject* pObject, PyObject*)
{
   return LAGguard("add_row", NoResult, [&] {
      DBresultSet& ResultSet = setOf(pObject);
      ResultSet.addRow();
      LAGdatabaseResultSetRowObject* pRow = LAGdatabaseResultSetRowObject::create();
      if (!pRow)
         throw COLerror("Cannot create a result set row object", 0x80000100);
      // Counted by hand because pResultSet is assigned directly here; rowDealloc gives this
      // reference back. It lets a row object outlive the set object it came from.
      ResultSet.AddRef();
      pRow->pResultSet = &ResultSet;
      // The new row is the last one: after the first add_row the count is 1 and the index 0.
      pRow->RowIndex = ResultSet.countOfRow() - 1;
      return reinterpret_cast<PyObject*>(pRow);
   });
}

PyObject* countOfRow(PyObject* pObject, PyObject*)
{
   return LAGguard("count_of_row", NoResult,
                   [&] { return PyLong_FromUnsignedLong(setOf(pObject).countOfRow()); });
}

// Picks the Python type by the cell's own type, so cells of one column may come back as different
// types.
PyObject* cellValue(const DBvariant& Value)
{
   switch (Value.dataType())
   {
   case DBnullType:
      Py_RETURN_NONE;
   case DBstringType:
      return LAGstringToPython(Value.stringValue());
   case DBint32Type:
      return PyLong_FromLong(Value.int32Value());
   // Widening to double keeps the stored value, not its short decimal form: a 32-bit 0.1 reads as
   // 0.10000000149011612.
   case DBfloat32Type:
      return PyFloat_FromDouble(Value.float32Value());
   // Dates reach scripts as OLE dates, days since 30 December 1899 with the time as fraction: 1.5
   // is noon on 31 December 1899.
   case DBdateTimeType:
      return PyFloat_FromDouble(Value.dateTimeValue().asOleDate());
   case DBint64Type:
      return PyLong_FromLongLong(Value.int64Value());
   case DBfloat64Type:
      return PyFloat_FromDouble(Value.float64Value());
   // Booleans come back as the integers 1 and 0, not as True and False.
   case DBbooleanType:
      return PyLong_FromLong(Value.booleanValue() ? 1 : 0);
   case DBbinaryType:
      return PyBytes_FromStringAndSize(reinterpret_cast<const char*>(Value.binaryValue().data()),
                                       Value.binaryValue().size());
   default:
      throw COLerror("Unknown type.", 0x80000100);
   }
}

// Sets IndexError and returns null, so that callers can return its result directly. Index 3 in a
// set of 3 rows names the valid range 0 to 2. The signed parameters show a negative index as the
// script gave it.
PyObject* indexError(const char* What, long long Index, long long Count)
{
   COLstring Text;
   {
      COLostream Stream(Text);
      Stream << What << " at index " << Index << " does not exist.  Valid indices range between 0 and "
             << Count - 1 << ", inclusive.";
   }
   PyErr_SetString(PyExc_IndexError, Text.c_str());
   return nullptr;
}

PyObject* value(PyObject* pObject, PyObject* pArgs)
{
   return LAGguard("value", NoResult, [&]() -> PyObject* {
      // The arguments first: their conversion runs Python, which may add rows.
      long long Row = 0, Column = 0;
      COLstring Name;
      bool ByName = false;
      // Two integers are tried first. A column that does not convert to an integer fails here, and
      // the second parse takes it as a name; the row has to be an integer in both.
      if (!PyArg_ParseTuple(pArgs, "LL:value", &Row, &Column))
      {
         // The failed first parse left an exception set, which has to be cleared before Python is
         // called again.
         PyErr_Clear();
         if (!PyArg_ParseTuple(pArgs, "LO&:value", &Row, LANpythonToString, &Name))
         {
            PyErr_Clear();
            PyErr_SetString(PyExc_TypeError, "Expected two arguments: The row index, and either "
                                             "the column name or its index.");
            return nullptr;
         }
         ByName = true;
      }
      // Fetched only after parsing, so the link check and the counts below reflect whatever the
      // conversions did.
      DBresultSet& ResultSet = setOf(pObject);
      const long long Rows = ResultSet.countOfRow();
      const long long Columns = ResultSet.countOfColumn();
      if (ByName)
      {
         unsigned Index = ResultSet.columnIndex(Name);
         // An index outside the columns is how columnIndex reports an unknown name. This is
         // checked before the rows, so a wrong name gives ValueError even on an empty set.
         if (Index >= ResultSet.countOfColumn())
         {
            COLstring Text;
            {
               COLostream Stream(Text);
               Stream << "Column `" << Name << "' does not exist. ";
               if (Columns == 1)
                  Stream << "Valid column name is '" << ResultSet.columnName(0) << "'";
               else if (Columns > 1)
               {
                  Stream << "Valid column names are '" << ResultSet.columnName(0) << "'";
                  for (unsigned i = 1; i < ResultSet.countOfColumn(); ++i)
                     Stream << ", '" << ResultSet.columnName(i) << "'";
               }
            }
            PyErr_SetString(PyExc_ValueError, Text.c_str());
            return nullptr;
         }
         Column = Index;
      }
      // Handled apart because the range text of indexError would read "between 0 and -1".
      if (Rows == 0)
      {
         PyErr_SetString(PyExc_IndexError, "This result set is empty, it has no rows.");
         return nullptr;
      }
      // The range checks work on the 64-bit values, before the casts to unsigned: cast first, row
      // 4294967296 would turn into row 0.
      if (Row < 0 || Row >= Rows)
         return indexError("Row", Row, Rows);
      if (Column < 0 || Column >= Columns)
         return indexError("Column", Column, Columns);
      return cellValue(ResultSet.value(static_cast<unsigned>(Row), static_cast<unsigned>(Column)));
   });
}

PyMethodDef ResultSetMethods[] = {
    {"add_row", addRow, METH_VARARGS,
     "Adds a row into the result set, specify the values for each column in the row. The number "
     "of values passed in should match the number of columns specified in your select "
     "statement. Also, the order of the values should match the order of the columns in your "
     "select statement."},
    {"count_of_row", countOfRow, METH_VARARGS, "Returns the number of rows in the result set. "},
    {"value", value, METH_VARARGS,
     "Returns the value in the specified row under the specified column name. "},
    {nullptr, nullptr, 0, nullptr}};

// Looks the row up by index on each call instead of keeping a reference, which adding rows to the
// set might invalidate.
DBresultSetRow& rowOf(PyObject* pObject)
{
   auto* self = reinterpret_cast<LAGdatabaseResultSetRowObject*>(pObject);
   LAGviewCheck(self->Link, "DatabaseResultSetRow");
   if (self->pResultSet == NULL)
      throw COLerror("Failed precondition: self->pResultSetRow != NULL", 0x80000100);
   return self->pResultSet->row(self->RowIndex);
}

void rowDealloc(PyObject* pObject)
{
   auto* self = reinterpret_cast<LAGdatabaseResultSetRowObject*>(pObject);
   LAGviewLeave(self->Link);
   // Null when the object is freed before addRow gave it a set. Otherwise this may be the last
   // reference and end the set.
   if (self->pResultSet)
      self->pResultSet->Release();
   LAGfreeObject(pObject);
}

// Stores the value made by Make at the column parsed with Format.
template <class T, class Make>
PyObject* setValue(PyObject* pObject, PyObject* pArgs, const char* Format, const char* Name,
                   Make&& MakeValue)
{
   // T must be the C type that the second code in Format writes, int for "i" and double for "d":
   // PyArg_ParseTuple sees only an untyped address, and a mismatch would overwrite memory or leave
   // Value half filled.
   int Column = 0;
   T Value{};
   if (!PyArg_ParseTuple(pArgs, Format, &Column, &Value))
      return nullptr;
   return LAGguard(Name, NoResult, [&]() -> PyObject* {
      DBresultSetRow& Row = rowOf(pObject);
      // The negative test comes before the cast to unsigned, and indexError still receives the
      // signed column.
      if (Column < 0 || static_cast<unsigned>(Column) >= Row.countOfColumn())
         return indexError("Column", Column, Row.countOfColumn());
      Row.setValue(static_cast<unsigned>(Column), MakeValue(Value));
      return PyLong_FromLong(1);
   });
}

PyObject* setStringValue(PyObject* pObject, PyObject* pArgs)
{
   // Does not use setValue, because "O&" consumes two arguments, the converter and the address of
   // its result, where setValue passes one.
   int Column = 0;
   COLstring Text;
   if (!PyArg_ParseTuple(pArgs, "iO&:set_string_value", &Column, LANpythonToString, &Text))
      return nullptr;
   return LAGguard("set_string_value", NoResult, [&]() -> PyObject* {
      DBresultSetRow& Row = rowOf(pObject);
      if (Column < 0 || static_cast<unsigned>(Column) >= Row.countOfColumn())
         return indexError("Column", Column, Row.countOfColumn());
      Row.setValue(static_cast<unsigned>(Column), DBvariant(Text));
      return PyLong_FromLong(1);
   });
}

PyObject* setIntegerValue(PyObject* pObject, PyObject* pArgs)
{
   // Python's "i" code raises OverflowError for a number outside the C int range, such as
   // 2147483648, so nothing is cut off silently.
   return setValue<int>(pObject, pArgs, "ii:set_integer_value", "set_integer_value",
                        [](int Value) { return DBvariant(Value); });
}

PyObject* setDoubleValue(PyObject* pObject, PyObject* pArgs)
{
   // The "d" code also accepts a Python integer, which is then stored as a double.
   return setValue<double>(pObject, pArgs, "id:set_double_value", "set_double_value",
                           [](double Value) { return DBvariant(Value); });
}

PyObject* setTimeValue(PyObject* pObject, PyObject* pArgs)
{
   // Parsed as a plain number like a double, but stored as a COLdateTime, so the cell gets a date
   // type rather than a float type.
   return setValue<double>(pObject, pArgs, "id:set_time_value", "set_time_value",
                           [](double Value) { return DBvariant(COLdateTime(Value)); });
}

PyMethodDef RowMethods[] = {
    {"set_string_value", setStringValue, METH_VARARGS,
     "Sets the value for the specified column in the row to the given string."},
    {"set_integer_value", setIntegerValue, METH_VARARGS,
     "Sets the value for the specified column in the row to the given integer."},
    {"set_double_value", setDoubleValue, METH_VARARGS,
     "Sets the value for the specified column in the row to the given double."},
    {"set_time_value", setTimeValue, METH_VARARGS,
     "Sets the value for the specified column in the row to the given time."},
    {nullptr, nullptr, 0, nullptr}};
} // namespace

// Built by a lambda during static initialization. The size given has to be that of the struct
// create allocates, and the generic attribute lookup finds the methods in the table.
PyTypeObject LAGdatabaseResultSetObjectType = [] {
   PyTypeObject Type = LAGmakeType("DatabaseResultSet", sizeof(LAGdatabaseResultSetObject));
   Type.tp_dealloc = resultSetDealloc;
   Type.tp_getattro = PyObject_GenericGetAttr;
   Type.tp_methods = ResultSetMethods;
   return Type;
}();

PyTypeObject LAGdatabaseResultSetRowObjectType = [] {
   PyTypeObject Type = LAGmakeType("DatabaseResultSetRow", sizeof(LAGdatabaseResultSetRowObject));
   Type.tp_dealloc = rowDealloc;
   Type.tp_getattro = PyObject_GenericGetAttr;
   Type.tp_methods = RowMethods;
   return Type;
}();

// The object starts without a set, which setOf refuses until setResultSet is called. Unlike a
// Database, it joins the view list without an expiry callback: the end of the script call bars
// access, while the set stays counted until the object is freed.
LAGdatabaseResultSetObject* LAGdatabaseResultSetObject::create()
{
   LANinterpreterLockScope Lock;
   auto* pObject = LAGnewObject<LAGdatabaseResultSetObject>(LAGdatabaseResultSetObjectType);
   if (pObject)
   {
      pObject->pResultSet = nullptr;
      LAGviewJoin(pObject->Link);
   }
   return pObject;
}

void LAGdatabaseResultSetObject::setResultSet(DBresultSet* pNewResultSet)
{
   // Adding before releasing keeps the set alive when the same one is assigned again.
   if (pNewResultSet)
      pNewResultSet->AddRef();
   if (pResultSet)
      pResultSet->Release();
   pResultSet = pNewResultSet;
}

// Null means that no object could be made. The fields are cleared so that an object dropped before
// addRow fills it in can be freed by rowDealloc.
LAGdatabaseResultSetRowObject* LAGdatabaseResultSetRowObject::create()
{
   LANinterpreterLockScope Lock;
   auto* pObject =
       LAGnewObject<LAGdatabaseResultSetRowObject>(LAGdatabaseResultSetRowObjectType);
   if (pObject)
   {
      pObject->pResultSet = nullptr;
      pObject->RowIndex = 0;
      LAGviewJoin(pObject->Link);
   }
   return pObject;
}
