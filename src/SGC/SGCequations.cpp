/*
 * Runs compiled Python scripts on a field of a parsed segment or on a cell of a result table and
 * stores what they leave behind. A run binds the current content to the global `value`, with a
 * `field` or `table` object beside it, evaluates the code, then looks `value` up again and
 * converts it back. SGCrunTableEquations drives the cell runs through nested tables and removes
 * the rows that scripts asked to drop. Failed Python calls and conversions leave as C++
 * exceptions, so new references are put into LANobjectPtr at once.
 */
#include <Python.h>

#include "SGCequations.h"

#include "../COL/COLcheck.h"
#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
#include "../DAVO/DAVOhandles.h"
#include "../LAG/LAGscriptError.h"
#include "../LAG/LAGutils.h"
#include "../LAN/LANdictionaryBinding.h"
#include "../LAN/LANengine.h"
#include "../LAN/LANfunction.h"
#include "../LAN/LANobjectPtr.h"
#include "../LAN/LANpythonError.h"
#include "../LAN/LANstringConversion.h"
#include "../SGM/SGMfield.h"
#include "../SGM/SGMsegment.h"
#include "../SGM/SGMstringPool.h"
#include "../VXM/VXMdataType.h"
#include "../VXM/VXMdateTimeInternal.h"
#include "../VXM/VXMtableDefinitionInternal.h"
#include "../VXM/VXMtableGrammarInternal.h"
#include "../VXM/VXMtableInternal.h"
#include "SGCscript.h"

namespace
{
// The caller owns the returned reference.
PyObject* newText(const COLstring& Text)
{
   PyObject* pText = LANstringToPython(Text.c_str(), Text.size());
   LANcheckPythonResult(pText);
   return pText;
}

// The first value of a field repeat, or the empty text when it has none.
COLstring firstValue(const SGMfield& Field)
{
   if (Field.countOfSubField() == 0 || Field.countOfSubSubField(0) == 0)
      return COLstring();
   const SGMvalue& Value = Field.value(0, 0);
   return COLstring(Value.data(), static_cast<int32_t>(Value.size()));
}

// Repeat 0 of field FieldIndex of the segment, made when missing.
SGMfield& firstRepeat(SGMsegment& Segment, uint32_t FieldIndex)
{
   COL_PRE_AT("SGCexecuteSegmentEquations",
              static_cast<int32_t>(FieldIndex) < Segment.countOfField());
   SGMfieldRepeats& Repeats = Segment.fieldRepeats(static_cast<int32_t>(FieldIndex));
   if (Repeats.countOfRepeat() == 0)
      Repeats.setCountOfFieldRepeat(1);
   return Repeats.fieldRepeat(0);
}

// Whether a table equation left the text "" (two quotes), which marks its cell explicitly null.
bool isNullMark(PyObject* pValue)
{
   // Other types are turned away before the conversion, so a number is never taken for the mark.
   if (!PyUnicode_Check(pValue) && !PyBytes_Check(pValue))
      return false;
   COLstring Text;
   if (LANpythonToString(pValue, &Text))
      return Text == "\"\"";
   // Text that cannot be converted is not the mark. The pending Python error is cleared because no
   // exception is thrown here, and it would otherwise surface in a later, unrelated call.
   PyErr_Clear();
   return false;
}

// The text a table equation left in `value` for a string column: a text, or the decimal text of
// a number. Anything else, and a text the mode cannot hold, fails as a field equation's value
// does: a cell is never emptied for a value it cannot take.
COLstring textOfResult(PyObject* pValue)
{
   LANobjectPtr Number;
   if (PyLong_Check(pValue) || PyFloat_Check(pValue))
   {
      // Number owns the new text for as long as pValue points to it. Python's bool is a kind of
      // int, so True arrives here too and becomes "True".
      Number.reset(PyObject_Str(pValue));
      LANcheckPythonResult(Number.get());
      pValue = Number.get();
   }
   COLstring Text;
   if (!LANpythonToString(pValue, &Text))
      LANthrowPendingPythonError();
   return Text;
}

long long integerOfResult(PyObject* pValue)
{
   // -1 is both an ordinary result and the sign of failure, so only a pending Python error tells
   // them apart. A number beyond 64 bits fails this way.
   const long long Value = PyLong_AsLongLong(pValue);
   if (Value == -1 && PyErr_Occurred())
      LANthrowPendingPythonError();
   return Value;
}

double doubleOfResult(PyObject* pValue)
{
   // As with integers, -1.0 alone does not mean failure.
   const double Value = PyFloat_AsDouble(pValue);
   if (Value == -1.0 && PyErr_Occurred())
      LANthrowPendingPythonError();
   return Value;
}

[[noreturn]] void unknownState()
{
   throw COLerror("Unknown state for table data", __LINE__, "SGCexecuteTableEquations", 0x80000100);
}
} // namespace

void SGCexecuteSegmentEquations(const LANfunction& Function, const COLref<SGMstringPool>& Pool,
                                const COLref<SGMsegmentList>& List, uint32_t SegmentIndex,
                                uint32_t FieldIndex)
{
   // The caller names the field's script in the error (LAGthrowFieldScriptError).
   LAGrequireCompiled(Function);
   COL_PRE(Function.isValidAndCompiled());
   COL_PRE(Function.engine() != nullptr);
   COL_PRE(Pool.get() != nullptr);
   COL_PRE(List.get() != nullptr);
   LANengine& Engine = *Function.engine();
   // Declared before the Python objects below, so it is destroyed after all of them, also when an
   // exception is thrown.
   SGCscriptScope Scope(Engine);

   SGMsegment& Segment = List->segment(static_cast<int32_t>(SegmentIndex));
   // A script may belong to a field past the segment's end: with index 4, a segment of three
   // fields grows to five.
   if (Segment.countOfField() < static_cast<int32_t>(FieldIndex) + 1)
      Segment.setCountOfField(static_cast<int32_t>(FieldIndex) + 1);
   SGMfield& Field = firstRepeat(Segment, FieldIndex);
   const COLstring Before = firstValue(Field);
   LANobjectPtr Value(newText(Before));

   PyObject* pFieldClass = Scope.qorv("SGMvaranexFieldObject", "VaranexFieldObject");
   // The Python objects receive the pool and the repeats as integer handles. The "L" format reads
   // a long long from variable arguments, hence the casts.
   LANobjectPtr PoolObject(Scope.call(Scope.qorv("SGM", "SGMstringPool"),
                                      Py_BuildValue("(L)", static_cast<long long>(DAVOhandleOf(
                                                               *Pool, DAVOstringPool)))));
   LANobjectPtr RepeatsObject(Scope.call(
       Scope.qorv("SGM", "SGMfieldRepeats"),
       Py_BuildValue("(L)", static_cast<long long>(DAVOhandleOf(
                                Segment.fieldRepeats(static_cast<int32_t>(FieldIndex)),
                                DAVOfieldRepeats)))));
   LANobjectPtr FieldObject(Scope.call(
       pFieldClass, Py_BuildValue("(OOi)", PoolObject.get(), RepeatsObject.get(), 0)));
   LANdictionaryBinding BindField(Engine.globals(), Scope.key("field"), FieldObject.get());
   LANdictionaryBinding BindValue(Engine.globals(), Scope.key("value"), Value.get());

   Engine.evaluate(Function.compiledCode());

   // A value that cannot be stored as text (None, a number, characters beyond 8 bits) fails
   // the equation, as with the other parser versions.
   const LANobjectPtr Left = Scope.lookUp("value");
   // Comparing addresses is enough because Value still holds its reference, so no new object can
   // have taken the same address.
   if (Left.get() == Value.get())
      return; // the object it was given: the value as it was, not converted back
   COLstring After;
   if (!LANpythonToString(Left.get(), &After))
      LANthrowPendingPythonError();
   // When `value` has the same text as before, nothing is written, so a change the script made to
   // the field by another route is not overwritten.
   if (After == Before)
      return;
   // Segment and field are looked up again instead of reusing the earlier references, because the
   // script had a handle to the repeats and may have changed them.
   SGMsegment& Target = List->segment(static_cast<int32_t>(SegmentIndex));
   SGMfield& Written = firstRepeat(Target, FieldIndex);
   // The field can still be without any value; both levels are made so that value(0, 0) exists.
   if (Written.countOfSubField() == 0)
      Written.setCountOfSubField(1);
   if (Written.countOfSubSubField(0) == 0)
      Written.setCountOfSubSubField(0, 1);
   Written.value(0, 0).setValue(*Pool, After.c_str(), static_cast<uint32_t>(After.size()));
}

void SGCexecuteTableEquations(const LANfunction& Function, LANengine* pEngine,
                              VXMtableInternal& Table, uint64_t Column, uint64_t Row,
                              bool& RemoveRow, bool DisablePythonNone)
{
   // The callers name the column's script in the error (LAGthrowColumnScriptError).
   LAGrequireCompiled(Function);
   COL_PRE(Function.isValidAndCompiled());
   // An engine given by the caller takes precedence over the function's own.
   LANengine* pRunner = pEngine != nullptr ? pEngine : Function.engine();
   COL_PRE(pRunner != nullptr);
   LANengine& Engine = *pRunner;
   SGCscriptScope Scope(Engine);

   const unsigned State = Table.state(Column, Row);
   if (State > 3)
      unknownState();
   const VXMdataType Type = Table.columnType(Column);
   LANobjectPtr Value;
   // State 2, an empty cell, is shown to the script as None. With None disabled the script gets
   // whatever the typed getter returns for such a cell.
   if (State == 2 && !DisablePythonNone)
   {
      // LANobjectPtr gives up a reference when it is destroyed, so one has to be added for the
      // shared None object.
      Py_INCREF(Py_None);
      Value = LANobjectPtr(Py_None);
   }
   else
   {
      switch (Type)
      {
      case VXMstringType:
         Value = LANobjectPtr(newText(Table.getString(Column, Row)));
         break;
      case VXMintegerType:
         Value = LANobjectPtr(PyLong_FromLongLong(Table.getInteger(Column, Row)));
         break;
      case VXMdoubleType:
         Value = LANobjectPtr(PyFloat_FromDouble(Table.getDouble(Column, Row)));
         break;
      case VXMdateTimeType:
         Value = LANobjectPtr(PyFloat_FromDouble(Table.getDateTime(Column, Row)->asDATE()));
         break;
      default:
         unknownState();
      }
      LANcheckPythonResult(Value.get());
   }
   // The script sees the state as the number that SGCdumpTable also tells apart: 0 a value, 1
   // present but null, 2 empty, 3 invalid.
   LANobjectPtr ValueState(PyLong_FromLong(static_cast<long>(State)));
   LANcheckPythonResult(ValueState.get());
   LANdictionaryBinding BindValue(Engine.globals(), Scope.key("value"), Value.get());
   LANdictionaryBinding BindState(Engine.globals(), Scope.key("value_state"), ValueState.get());

   // The table object starts with the flag left by the row's earlier columns, so a removal they
   // asked for is passed along and not lost.
   LANobjectPtr TableObject(Scope.call(Scope.qorv("VXMvaranexTableObject", "VaranexTableObject"),
                                       Py_BuildValue("(i)", RemoveRow ? 1 : 0)));
   LANdictionaryBinding BindTable(Engine.globals(), Scope.key("table"), TableObject.get());

   Engine.evaluate(Function.compiledCode());

   // Held while its text is read: a number's __str__ may rebind `value`.
   const LANobjectPtr Result = Scope.lookUp("value");
   PyObject* pResult = Result.get();
   // With None disabled, a result of None falls through to the typed conversion, where a number
   // column fails with Python's TypeError.
   if (pResult == Py_None && !DisablePythonNone)
      Table.setNull(Column, Row);
   else if (isNullMark(pResult))
      Table.setExplicitNull(Column, Row);
   else
   {
      // The state is read afresh, as the script has run since. When Compare is true and the
      // content is equal, no setter is called, so a cell in state 1 stays present but null.
      // Otherwise the setter runs even for an equal value.
      const bool Compare = Table.state(Column, Row) == 1 || DisablePythonNone;
      switch (Type)
      {
      case VXMstringType:
      {
         // The object it was given is the cell's text as it was, not converted back.
         const COLstring Text =
             pResult == Value.get() ? Table.getString(Column, Row) : textOfResult(pResult);
         if (!(Compare && Table.getString(Column, Row) == Text))
            Table.setString(Column, Row, Text);
         break;
      }
      case VXMintegerType:
      {
         const long long Number = integerOfResult(pResult);
         if (!(Compare && Table.getInteger(Column, Row) == Number))
            Table.setInteger(Column, Row, Number);
         break;
      }
      case VXMdoubleType:
      {
         const double Number = doubleOfResult(pResult);
         if (!(Compare && Table.getDouble(Column, Row) == Number))
            Table.setDouble(Column, Row, Number);
         break;
      }
      case VXMdateTimeType:
      {
         const double Number = doubleOfResult(pResult);
         if (!(Compare && Table.getDateTime(Column, Row)->asDATE() == Number))
            Table.setDateTime(Column, Row, VXMdateTimeInternal(Number));
         break;
      }
      default:
         unknownState();
      }
   }

   LANobjectPtr Asked(
       Scope.call(Scope.qorv("VXMvaranexTableObject", "VaranexTableObjectGetRemoveCurrentRow"),
                  Py_BuildValue("(O)", TableObject.get())));
   // Hands the request back to the caller, which does the removal. This function never removes the
   // row itself.
   RemoveRow = integerOfResult(Asked.get()) != 0;
}

void SGCrunTableEquations(VXMtableInternal& Table, bool DisablePythonNone)
{
   if (!Table.tableGrammar())
      return;
   // Scripts belong to columns, so a group only passes the work on to the sub-tables of each row.
   if (!Table.isNode())
   {
      for (uint64_t Row = 0; Row < Table.countOfRow(); ++Row)
      {
         for (uint64_t i = 0; i < Table.countOfRowSubTable(Row); ++i)
            SGCrunTableEquations(*Table.subTable(Row, i), DisablePythonNone);
      }
      return;
   }
   VXMtableDefinitionInternal* pDefinition = Table.tableDefinition();
   if (!pDefinition)
      return;
   // The smaller count keeps the index valid for both the table and its definition: with five
   // columns and three defined, only the first three are run.
   const uint64_t Columns = Table.countOfColumn() < pDefinition->countOfColumn()
                                ? Table.countOfColumn()
                                : pDefinition->countOfColumn();
   uint64_t Row = 0;
   while (Row < Table.countOfRow())
   {
      // One flag for all columns of the row. The remaining columns still run after one has asked
      // for removal, and the row goes only when they are done, because its index must stay valid
      // until then.
      bool RemoveRow = false;
      for (uint64_t Column = 0; Column < Columns; ++Column)
      {
         const LANfunction& Function = pDefinition->incomingFunction(static_cast<unsigned>(Column));
         if (!LAGhasScript(Function))
            continue;
         try
         {
            SGCexecuteTableEquations(Function, Function.engine(), Table, Column, Row, RemoveRow,
                                     DisablePythonNone);
         }
         catch (const COLerror& Error)
         {
            LAGthrowColumnScriptError("Incoming Script error: ", Error, *pDefinition,
                                      static_cast<unsigned>(Column));
         }
      }
      // Removing a row moves the next one to the same index, so Row does not advance: of A, B and
      // C, dropping B at 1 makes C the new row 1. The loop condition reads the row count again for
      // the same reason.
      if (RemoveRow)
         Table.removeRow(Row);
      else
         ++Row;
   }
}
