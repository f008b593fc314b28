#include <Python.h>

#include "LAGtypes.h"

#include "../LAN/LANobjectPtr.h"
#include "../LAN/LANpythonError.h"

#include "LAGdatabaseObject.h"
#include "LAGdatabaseResultSetObject.h"
#include "LAGenvironmentObject.h"
#include "LAGerrorColObject.h"
#include "LAGfieldObject.h"
#include "LAGmessageGrammarIteratorObject.h"
#include "LAGmessageGrammarObject.h"
#include "LAGsegmentIteratorObject.h"
#include "LAGtableAccess.h"
#include "LAGtableDefinitionObject.h"
#include "LAGtableIteratorObject.h"
#include "LAGtableObject.h"
#include "LAGtypedFieldObject.h"
#include "LAGtypedSegmentObject.h"

#include <string>
#include <vector>

namespace
{
PyTypeObject* const Templates[] = {
    &LAGenvironmentObjectType,      &LAGfieldObjectType,
    &LAGtableObjectType,            &LAGtypedFieldObjectType,
    &LAGtypedSegmentObjectType,     &LAGerrorColObjectType,
    &LAGmessageGrammarObjectType,   &LAGmessageGrammarIteratorObjectType,
    &LAGtableDefinitionObjectType,  &LAGtableIteratorObjectType,
    &LAGdatabaseObjectType,         &LAGdatabaseResultSetObjectType,
    &LAGdatabaseResultSetRowObjectType, &LAGsegmentIteratorObjectType,
    &LAGtableAccessTableType,       &LAGtableAccessRowType};
constexpr Py_ssize_t CountOfTemplate = sizeof Templates / sizeof Templates[0];

// The key of the interpreter's tuple of types in its state dictionary, which no script reaches
// by name.
constexpr const char* TypesKey = "vxm.bridge_types";

Py_ssize_t indexOf(const PyTypeObject& Template)
{
   for (Py_ssize_t i = 0; i < CountOfTemplate; ++i)
      if (Templates[i] == &Template)
         return i;
   return -1;
}

// The module the bridge's types belong to, as their __module__ says.
constexpr const char* ModuleOfTypes = "varanex";

// A heap type with the template's name, size and slots; instances are made by the bridge only,
// the type is not a base and takes no attributes. It is made under its module's dotted name,
// which sets its __module__ (a type without one draws a DeprecationWarning from the
// interpreter), and then keeps the template's own name as the name the interpreter's messages
// give, as a type whose __name__ was set does.
PyObject* makeType(const PyTypeObject& Template)
{
   std::vector<PyType_Slot> Slots;
   auto add = [&](int Slot, auto* pFunction) {
      if (pFunction)
         Slots.push_back({Slot, reinterpret_cast<void*>(pFunction)});
   };
   add(Py_tp_dealloc, Template.tp_dealloc);
   add(Py_tp_getattro, Template.tp_getattro);
   add(Py_tp_setattro, Template.tp_setattro);
   add(Py_tp_repr, Template.tp_repr);
   add(Py_tp_methods, Template.tp_methods);
   if (const PyMappingMethods* pMapping = Template.tp_as_mapping)
   {
      add(Py_mp_length, pMapping->mp_length);
      add(Py_mp_subscript, pMapping->mp_subscript);
      add(Py_mp_ass_subscript, pMapping->mp_ass_subscript);
   }
   if (const PySequenceMethods* pSequence = Template.tp_as_sequence)
   {
      add(Py_sq_length, pSequence->sq_length);
      add(Py_sq_item, pSequence->sq_item);
   }
   Slots.push_back({0, nullptr});
   const std::string DottedName = std::string(ModuleOfTypes) + "." + Template.tp_name;
   PyType_Spec Spec = {DottedName.c_str(), static_cast<int>(Template.tp_basicsize), 0,
                       Py_TPFLAGS_DEFAULT | Py_TPFLAGS_IMMUTABLETYPE |
                           Py_TPFLAGS_DISALLOW_INSTANTIATION,
                       Slots.data()};
   PyObject* pType = PyType_FromSpec(&Spec);
   if (pType)
      reinterpret_cast<PyTypeObject*>(pType)->tp_name = Template.tp_name;
   return pType;
}

// Whether Candidate is a type made from Template (a script that found the tuple may have put
// another in its place).
bool madeFrom(PyObject* pCandidate, const PyTypeObject& Template)
{
   if (!PyType_Check(pCandidate))
      return false;
   const PyTypeObject* pType = reinterpret_cast<PyTypeObject*>(pCandidate);
   return (pType->tp_flags & Py_TPFLAGS_HEAPTYPE) && pType->tp_dealloc == Template.tp_dealloc &&
          pType->tp_basicsize == Template.tp_basicsize && pType->tp_base == &PyBaseObject_Type &&
          pType->tp_itemsize == 0 && pType->tp_dictoffset == 0;
}

// The interpreter's tuple of types (borrowed), made on first use; made again when its type at
// Index is not one of its own.
PyObject* typesOfInterpreter(Py_ssize_t Index)
{
   PyObject* pState = PyInterpreterState_GetDict(PyInterpreterState_Get());
   if (!pState)
   {
      PyErr_SetString(PyExc_RuntimeError, "the interpreter keeps no state for the bridge's types");
      return nullptr;
   }
   // A failed look-up (no memory for the key) is a failure, not a missing tuple.
   LANobjectPtr Key(PyUnicode_FromString(TypesKey));
   if (!Key.get())
      return nullptr;
   PyObject* pTypes = PyDict_GetItemWithError(pState, Key.get());
   if (!pTypes && PyErr_Occurred())
      return nullptr;
   if (pTypes && PyTuple_CheckExact(pTypes) && PyTuple_GET_SIZE(pTypes) == CountOfTemplate &&
       madeFrom(PyTuple_GET_ITEM(pTypes, Index), *Templates[Index]))
      return pTypes;
   PyObject* pNew = PyTuple_New(CountOfTemplate);
   if (!pNew)
      return nullptr;
   for (Py_ssize_t i = 0; i < CountOfTemplate; ++i)
   {
      PyObject* pType = makeType(*Templates[i]);
      if (!pType)
      {
         Py_DECREF(pNew);
         return nullptr;
      }
      PyTuple_SET_ITEM(pNew, i, pType);
   }
   const int Stored = PyDict_SetItem(pState, Key.get(), pNew);
   Py_DECREF(pNew);
   return Stored == 0 ? pNew : nullptr;
}
} // namespace

PyTypeObject* LAGtypeOf(PyTypeObject& Template)
{
   const Py_ssize_t Index = indexOf(Template);
   PyObject* pTypes = Index < 0 ? nullptr : typesOfInterpreter(Index);
   if (!pTypes)
   {
      if (!PyErr_Occurred())
         PyErr_Format(PyExc_SystemError, "%s is no type of the script bridge", Template.tp_name);
      return nullptr;
   }
   return reinterpret_cast<PyTypeObject*>(PyTuple_GET_ITEM(pTypes, Index));
}

bool LAGisOfType(PyObject* pObject, PyTypeObject& Template)
{
   PyTypeObject* pType = LAGtypeOf(Template);
   if (!pType)
      LANthrowPendingPythonError();
   return Py_TYPE(pObject) == pType;
}

void LAGfreeObject(PyObject* pObject)
{
   PyTypeObject* pType = Py_TYPE(pObject);
   PyObject_Free(pObject);
   if (pType->tp_flags & Py_TPFLAGS_HEAPTYPE)
      Py_DECREF(pType);
}
