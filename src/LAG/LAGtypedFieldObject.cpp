/*
 * Presents one node of a typed message tree to scripts: its value, its repeats and its subfields.
 * Navigation methods check their indexes, find another node and wrap it in a new object, so a
 * script moves through the tree by chaining calls. The objects own no nodes and reach theirs
 * through nodeOf, which rejects an expired view. Two attributes, value and sub, are answered by
 * typedGetAttr, and attributes cannot be assigned.
 */
#include "LAGtypedFieldObject.h"

#include "../COL/COLerror.h"
#include "../LAN/LANinterpreter.h"
#include "../LAN/LANpythonError.h"
#include "../LAN/LANutil.h"
#include "../VXM/VXMdateTimeInternal.h"
#include "../VXP/VXPtypedMessageTree.h"
#include "LAGviewObject.h"

#include <cstring>

namespace
{
using Self = LAGtypedFieldObject;
// Exclusive upper bound for a repeat index from a script, so 99999 is the highest accepted. It
// also keeps the index well within unsigned for the later cast.
constexpr int64_t GrowLimit = 100000;
PyObject* const NoResult = nullptr;

Self* asTyped(PyObject* pObject)
{
   return reinterpret_cast<Self*>(pObject);
}

VXMtypedMessageTree& nodeOf(PyObject* pObject)
{
   Self* self = asTyped(pObject);
   LAGviewCheck(self->Link, "TypedField");
   COL_PRE(self->pTypedField != NULL);
   return *self->pTypedField;
}

// A node with subfields is never reported as null here, whatever its own null state.
bool isNullLeaf(const VXMtypedMessageTree& Node)
{
   return Node.hasNoSubNode() && Node.isNull();
}

PyObject* typedValue(VXMtypedMessageTree& Node)
{
   // Must precede the typed getters: a node with subfields or a null leaf has no single value to
   // give, and the script receives None.
   if (!Node.hasNoSubNode() || Node.isNull())
      Py_RETURN_NONE;
   switch (Node.type())
   {
   case VXMstringType:
      return LAGstringToPython(Node.getString());
   case VXMintegerType:
      return PyLong_FromLongLong(Node.getInteger());
   case VXMdoubleType:
      return PyFloat_FromDouble(Node.getDouble());
   // Scripts receive a date as a floating-point number, not as a Python date object.
   case VXMdateTimeType:
      return PyFloat_FromDouble(Node.getDateTime().asDATE());
   // An enumeration is given as its text, so scripts see the same Python type as for a string.
   case VXMenumerationType:
      return LAGstringToPython(Node.valueAsString());
   default:
      throw COLerror("Unknown Data Type", 0x80000500);
   }
}

PyObject* typedGetAttr(PyObject* pObject, PyObject* pName)
{
   // The ASCII comparison below requires a str object; any other name is left to the generic
   // lookup, which raises the usual error.
   if (PyUnicode_Check(pName))
   {
      if (PyUnicode_CompareWithASCIIString(pName, "value") == 0)
         return LAGguard("value", NoResult, [&] { return typedValue(nodeOf(pObject)); });
      if (PyUnicode_CompareWithASCIIString(pName, "sub") == 0)
      {
         // Returns the same object, so field.sub.subfield(0) equals field.subfield(0). The caller
         // receives a reference of its own, hence the increment.
         Py_INCREF(pObject);
         return pObject;
      }
   }
   // Methods such as subfield are found here, because this slot replaces the default lookup.
   return PyObject_GenericGetAttr(pObject, pName);
}

// Refuses both assignment and deletion, since Python uses this slot for the two. If the name
// cannot be turned into UTF-8, Python has already set an error, so returning -1 is right either
// way.
int typedSetAttr(PyObject*, PyObject* pName, PyObject*)
{
   const char* pNameText = PyUnicode_AsUTF8(pName);
   if (pNameText)
      PyErr_Format(PyExc_RuntimeError, "TypedField object does not support attribute %s",
                   pNameText);
   return -1;
}

PyObject* typedRepr(PyObject* pObject)
{
   return LAGguard("print", NoResult,
                   [&] { return LAGprintedToPython(nodeOf(pObject)); });
}

PyObject* typedCountOfSubfield(PyObject* pObject, PyObject* pArgs)
{
   long long Repeat = 0;
   if (!PyArg_ParseTuple(pArgs, "|L:count_of_subfield", &Repeat))
      return nullptr;
   return LAGguard("count_of_subfield", NoResult, [&] {
      VXMtypedMessageTree& Node = nodeOf(pObject);
      // Both checks must run before the cast to unsigned: -1 would become a huge index, and
      // 4294967296 would turn into 0 where unsigned has 32 bits.
      LANrequireAtLeast(Repeat, 0, "Repeat Index (first argument)");
      LANrequireBelow(Repeat, GrowLimit, "Repeat Index (first argument)");
      return PyLong_FromUnsignedLong(
          Node.makeRepeatNode(static_cast<unsigned>(Repeat)).countOfSubNode());
   });
}

PyObject* typedIsNull(PyObject* pObject, PyObject*)
{
   return LAGguard("is_null", NoResult,
                   [&] { return PyLong_FromLong(isNullLeaf(nodeOf(pObject)) ? 1 : 0); });
}

PyObject* typedCountOfRepeat(PyObject* pObject, PyObject*)
{
   return LAGguard("count_of_repeat", NoResult,
                   [&] { return PyLong_FromUnsignedLong(nodeOf(pObject).countOfRepeat()); });
}

PyObject* typedRepeatField(PyObject* pObject, PyObject* pArgs)
{
   long long Repeat = 0;
   if (!PyArg_ParseTuple(pArgs, "L:repeat_field", &Repeat))
      return nullptr;
   return LAGguard("repeat_field", NoResult, [&] {
      VXMtypedMessageTree& Node = nodeOf(pObject);
      LANrequireAtLeast(Repeat, 0, "Repeat Index (first argument)");
      LANrequireBelow(Repeat, GrowLimit, "Repeat Index (first argument)");
      // Goes through makeRepeatNode just as count_of_subfield does, so the same index means the
      // same repeat in both.
      return LAGmakeTypedFieldObject(Node.makeRepeatNode(static_cast<unsigned>(Repeat)));
   });
}

PyObject* typedSubfield(PyObject* pObject, PyObject* pArgs)
{
   long long Index = 0, SubIndex = 0;
   if (!PyArg_ParseTuple(pArgs, "L|L:subfield", &Index, &SubIndex))
      return nullptr;
   // Tells an omitted second index from an explicit 0: subfield(2) returns field 2 itself, while
   // subfield(2, 0) returns the first subfield inside it.
   const bool HasSub = PyTuple_GET_SIZE(pArgs) > 1;
   return LAGguard("subfield", NoResult, [&] {
      VXMtypedMessageTree& Node = nodeOf(pObject);
      LANrequireAtLeast(Index, 0, "Subfield Index (first argument)");
      LANrequireBelow(Index, Node.countOfSubNode(), "Subfield Index (first argument)");
      VXMtypedMessageTree* pResult = &Node.node(static_cast<unsigned>(Index), 0);
      if (HasSub)
      {
         LANrequireAtLeast(SubIndex, 0, "Subsubfield Index (second argument)");
         // The limit is the count of the subfield just found, not of the starting node, so it must
         // be read before pResult moves down. If that subfield has none of its own, no index
         // passes.
         LANrequireBelow(SubIndex, pResult->countOfSubNode(),
                         "Subsubfield Index (second argument)");
         pResult = &pResult->node(static_cast<unsigned>(SubIndex), 0);
      }
      return LAGmakeTypedFieldObject(*pResult);
   });
}

PyMethodDef TypedFieldMethods[] = {
    {"count_of_subfield", typedCountOfSubfield, METH_VARARGS, "Returns count of subfields."},
    {"is_null", typedIsNull, METH_NOARGS, "Returns true if the field is null."},
    {"count_of_repeat", typedCountOfRepeat, METH_NOARGS, "Returns count of repeating fields."},
    {"repeat_field", typedRepeatField, METH_VARARGS, "Returns a repeated field."},
    {"subfield", typedSubfield, METH_VARARGS, "Returns subfield object."},
    {nullptr, nullptr, 0, nullptr}};
} // namespace

PyTypeObject LAGtypedFieldObjectType = [] {
   PyTypeObject Type = LAGmakeViewType<Self>("TypedField", TypedFieldMethods);
   Type.tp_repr = typedRepr;
   // typedGetAttr falls back to the generic lookup, which keeps the method table reachable after
   // this replacement.
   Type.tp_getattro = typedGetAttr;
   Type.tp_setattro = typedSetAttr;
   return Type;
}();

LAGtypedFieldObject* LAGnewTypedFieldObject()
{
   return LAGnewViewObject<Self>(LAGtypedFieldObjectType, [](Self& Object) {
      Object.pTypedField = nullptr;
   });
}

PyObject* LAGmakeTypedFieldObject(VXMtypedMessageTree& Node)
{
   Self* pObject = LAGnewTypedFieldObject();
   LANcheckPythonResult(reinterpret_cast<PyObject*>(pObject));
   // Stores the address only; the tree keeps ownership, and Node must live while the view is in
   // use.
   pObject->pTypedField = &Node;
   return reinterpret_cast<PyObject*>(pObject);
}
