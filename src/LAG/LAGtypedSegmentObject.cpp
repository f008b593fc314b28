/*
 * Gives validation rules a Python object over one segment node of the typed message tree: its text
 * dump, its count of sub-nodes and access to a node one to three levels down. Each operation goes
 * through segmentOf, which checks the view's link before it touches the node, and runs inside
 * LAGguard, so C++ errors reach the script as Python exceptions. The object holds only the node's
 * address, so the tree must outlive the script call.
 */
#include "LAGtypedSegmentObject.h"

#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
#include "../LAN/LANinterpreter.h"
#include "../LAN/LANpythonError.h"
#include "../LAN/LANutil.h"
#include "../VXP/VXPtypedMessageTree.h"
#include "LAGtypedFieldObject.h"
#include "LAGviewObject.h"

namespace
{
using Self = LAGtypedSegmentObject;
// A typed null: LAGguard deduces its result type from this argument, and a bare nullptr would not
// give PyObject*.
PyObject* const NoResult = nullptr;

VXMtypedMessageTree& segmentOf(PyObject* pObject)
{
   Self* self = reinterpret_cast<Self*>(pObject);
   // The link is checked first, because after the call has ended pTypedSegment may point at a
   // freed node. A failed check throws, so call this only inside LAGguard.
   LAGviewCheck(self->Link, "TypedSegment");
   COL_PRE(self->pTypedSegment != NULL);
   return *self->pTypedSegment;
}

// Python calls this slot for deletion as well as assignment, so both are refused. If the name has
// no UTF-8 form, the conversion has already set its own error.
int segmentSetAttr(PyObject*, PyObject* pName, PyObject*)
{
   const char* pNameText = PyUnicode_AsUTF8(pName);
   if (pNameText)
      PyErr_Format(PyExc_RuntimeError, "TypedSegment object does not support attribute %s",
                   pNameText);
   return -1;
}

PyObject* segmentRepr(PyObject* pObject)
{
   return LAGguard("print", NoResult, [&] {
      COLstring Text;
      {
         // The inner block destroys the stream before Text is read.
         COLostream Stream(Text);
         segmentOf(pObject).dump(Stream, COLstring(), "\n");
      }
      return LAGstringToPython(Text);
   });
}

PyObject* segmentCountOfField(PyObject* pObject, PyObject*)
{
   return LAGguard("count_of_field", NoResult,
                   [&] { return PyLong_FromUnsignedLong(segmentOf(pObject).countOfSubNode()); });
}

// One level down: sub-node Index (repeat 0), checked against the node's count.
VXMtypedMessageTree& descend(VXMtypedMessageTree& Node, long long Index, const char* Name)
{
   // With 3 sub-nodes the indexes 0 to 2 pass; the lower bound also keeps a negative index from
   // wrapping in the cast.
   LANrequireAtLeast(Index, 0, Name);
   LANrequireBelow(Index, Node.countOfSubNode(), Name);
   return Node.node(static_cast<unsigned>(Index), 0);
}

// field(4, (1, 0)) goes to sub-node 4, then its sub-node 1, then that one's sub-node 0; field(4)
// stops at the first.
PyObject* segmentField(PyObject* pObject, PyObject* pArgs)
{
   long long FieldIndex = 0;
   PyObject* pPath = nullptr;
   if (!PyArg_ParseTuple(pArgs, "L|O:field", &FieldIndex, &pPath))
      return nullptr;
   long long Path[2] = {0, 0};
   Py_ssize_t PathSize = 0;
   if (pPath)
   {
      if (!PySequence_Check(pPath) || (PathSize = PySequence_Size(pPath)) < 1 || PathSize > 2)
      {
         // A failing __len__ has set its own error, which is kept.
         if (!PyErr_Occurred())
            PyErr_SetString(PyExc_TypeError,
                            "field() expects a sequence of one or two integers as its second "
                            "argument");
         return nullptr;
      }
      for (Py_ssize_t i = 0; i < PathSize; ++i)
      {
         PyObject* pItem = PySequence_GetItem(pPath, i);
         if (!pItem)
            return nullptr;
         Path[i] = PyLong_AsLongLong(pItem);
         Py_DECREF(pItem);
         // -1 is both a legal value and the failure mark; a real -1 goes on and is refused by
         // descend.
         if (Path[i] == -1 && PyErr_Occurred())
            return nullptr;
      }
   }
   return LAGguard("field", NoResult, [&] {
      VXMtypedMessageTree* pNode =
          &descend(segmentOf(pObject), FieldIndex, "Field Index (first argument)");
      if (PathSize > 0)
         pNode = &descend(*pNode, Path[0], "Subfield Index (second argument)");
      if (PathSize > 1)
         pNode = &descend(*pNode, Path[1], "SubSubfield Index (third argument)");
      return LAGmakeTypedFieldObject(*pNode);
   });
}

PyMethodDef SegmentMethods[] = {
    {"count_of_field", segmentCountOfField, METH_NOARGS, "Returns count of subfields."},
    {"field", segmentField, METH_VARARGS, "Returns a field object."},
    {nullptr, nullptr, 0, nullptr}};
} // namespace

// Scripts get a heap type built from this template, so a slot set here takes effect only if
// makeType in LAGtypes.cpp copies it.
PyTypeObject LAGtypedSegmentObjectType = [] {
   PyTypeObject Type = LAGmakeViewType<Self>("TypedSegment", SegmentMethods);
   Type.tp_repr = segmentRepr;
   Type.tp_setattro = segmentSetAttr;
   return Type;
}();

LAGtypedSegmentObject* LAGnewTypedSegmentObject()
{
   return LAGnewViewObject<Self>(LAGtypedSegmentObjectType, [](Self& Object) {
      Object.pTypedSegment = nullptr;
   });
}

PyObject* LAGmakeTypedSegmentObject(VXMtypedMessageTree& Segment)
{
   Self* pObject = LAGnewTypedSegmentObject();
   LANcheckPythonResult(reinterpret_cast<PyObject*>(pObject));
   pObject->pTypedSegment = &Segment;
   return reinterpret_cast<PyObject*>(pObject);
}
