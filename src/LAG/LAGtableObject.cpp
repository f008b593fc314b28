/*
 * Lets a script ask for the current row to be dropped. The call only raises a flag owned by
 * whoever made the object; the row itself is untouched here, and calling twice has the same effect
 * as calling once.
 */
#include "LAGtableObject.h"

#include "../COL/COLerror.h"
#include "../LAN/LANinterpreter.h"
#include "../LAN/LANpythonError.h"
#include "LAGviewObject.h"

namespace
{
using Self = LAGtableObject;

PyObject* tableRemoveCurrentRow(PyObject* pObject, PyObject*)
{
   return LAGguard("remove_current_row", static_cast<PyObject*>(nullptr), [&] {
      Self* self = reinterpret_cast<Self*>(pObject);
      LAGviewCheck(self->Link, "Table");
      // LAGmakeTableObject sets pTable and pRemoveCurrentRow together, so a non-null table also
      // shows that the flag pointer is set.
      COL_PRE(self->pTable != NULL);
      *self->pRemoveCurrentRow = true;
      return PyLong_FromLong(1);
   });
}

PyMethodDef TableMethods[] = {{"remove_current_row", tableRemoveCurrentRow, METH_NOARGS,
                               "Removes the table row being processed at the time of the call."},
                              {nullptr, nullptr, 0, nullptr}};
} // namespace

PyTypeObject LAGtableObjectType = [] {
   PyTypeObject Type = LAGmakeViewType<Self>("Table", TableMethods);
   return Type;
}();

LAGtableObject* LAGnewTableObject()
{
   return LAGnewViewObject<Self>(LAGtableObjectType, [](Self& Object) {
      Object.pTable = nullptr;
      Object.pRemoveCurrentRow = nullptr;
   });
}

PyObject* LAGmakeTableObject(VXMtableInternal& Table, bool& RemoveCurrentRow)
{
   Self* pObject = LAGnewTableObject();
   LANcheckPythonResult(reinterpret_cast<PyObject*>(pObject));
   pObject->pTable = &Table;
   // The flag is neither copied nor reset, so the caller's bool must outlive the object's use.
   pObject->pRemoveCurrentRow = &RemoveCurrentRow;
   return reinterpret_cast<PyObject*>(pObject);
}
