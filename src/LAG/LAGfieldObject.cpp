/*
 * Backs a script object that reads and changes one node of a message tree. The methods parse their
 * arguments, then work inside LAGguard, where nodeOf checks that the view is still live before the
 * node is touched. Methods that lead to another node wrap it with LAGmakeFieldObject, so a script
 * walks the tree by chaining calls. The reference that LAGsetFieldObjectNode may take is given
 * back by dropNode, on expiry, on deallocation or when the object is pointed at another node.
 */
#include "LAGfieldObject.h"

#include "../COL/COLerror.h"
#include "../LAN/LANinterpreter.h"
#include "../LAN/LANpythonError.h"
#include "../LAN/LANstringConversion.h"
#include "../LAN/LANutil.h"
#include "../VXP/VXPuntypedMessageTree.h"
#include "LAGtypes.h"
#include "LAGviewObject.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace
{
using Self = LAGfieldObject;
// The growing accessors create every node up to the index asked for: bound them.
constexpr int64_t GrowLimit = 100000;

// The null that tells Python an exception is set, typed as PyObject* because a bare nullptr has a
// type of its own.
PyObject* const NoResult = nullptr;

Self* asField(PyObject* pObject)
{
   return reinterpret_cast<Self*>(pObject);
}

// The node of a live object; fails for an expired one or one without a node.
VXMuntypedMessageTree& nodeOf(Self* self)
{
   // Comes before the null check: expiry also clears pField, and an expired object should be
   // reported as expired.
   LAGviewCheck(self->Link, "Field");
   COL_PRE(self->pField != NULL);
   return *self->pField;
}

// An index may name any of the Existing nodes; past them it grows the list, up to the bound.
void checkIndex(int64_t Index, unsigned Existing, const char* Name)
{
   // Checked while the index is still 64 bits wide; the callers cast it to unsigned afterwards,
   // which would turn -1 into a huge index.
   LANrequireAtLeast(Index, 0, Name);
   // With 3 nodes the bound is 100000, so 99999 passes and 100000 fails; with 250000 nodes the
   // last one, 249999, can still be reached.
   LANrequireBelow(Index, std::max<int64_t>(GrowLimit, Existing), Name);
}

// Clears both fields after giving the reference back, so a second call does nothing. That matters
// because an object that has expired is dropped again when it is deallocated.
void dropNode(Self* self)
{
   if (self->HoldsReference && self->pField)
      self->pField->Release();
   self->HoldsReference = false;
   self->pField = nullptr;
}

void fieldExpired(LAGviewLink& Link)
{
   // The callback gets only the link, so the object's address is found by stepping back by the
   // offset of Link within it.
   dropNode(reinterpret_cast<Self*>(reinterpret_cast<char*>(&Link) - offsetof(Self, Link)));
}

void fieldDealloc(PyObject* pObject)
{
   // The link is left while the object still exists, since fieldExpired would reach the object's
   // memory through it.
   LAGviewLeave(asField(pObject)->Link);
   dropNode(asField(pObject));
   LAGfreeObject(pObject);
}

// Answers "value" and "sub" itself and leaves other names, the methods among them, to Python's
// generic lookup.
PyObject* fieldGetAttr(PyObject* pObject, PyObject* pName)
{
   if (PyUnicode_Check(pName))
   {
      if (PyUnicode_CompareWithASCIIString(pName, "value") == 0)
         return LAGguard("value", NoResult, [&] {
            VXMuntypedMessageTree& Node = nodeOf(asField(pObject));
            // An empty field reads as an empty string. Both tests are needed, because a null node
            // may still have components that hold text.
            if (Node.isNull() && Node.countOfSubNode() == 0)
               return LAGstringToPython("");
            return LAGstringToPython(Node.firstLeafValue());
         });
      if (PyUnicode_CompareWithASCIIString(pName, "sub") == 0)
      {
         // "sub" is the field itself, so field.sub.value reads the same node as field.value. The
         // caller receives a new reference, hence the increment.
         Py_INCREF(pObject);
         return pObject;
      }
   }
   return PyObject_GenericGetAttr(pObject, pName);
}

// Returns 0 on success and -1 on failure, as Python expects of this slot. The name, a deletion and
// the conversion of the value are dealt with before the node is touched, so a refused assignment
// leaves the tree as it was.
int fieldSetAttr(PyObject* pObject, PyObject* pName, PyObject* pValue)
{
   const char* pNameText = PyUnicode_AsUTF8(pName);
   if (!pNameText)
      return -1;
   // Assigning to "subfield" reports success and changes nothing; without this branch it would end
   // in the unsupported attribute error below.
   if (std::strcmp(pNameText, "subfield") == 0)
      return 0;
   if (std::strcmp(pNameText, "value") != 0)
   {
      PyErr_Format(PyExc_RuntimeError, "Field object does not support attribute %s", pNameText);
      return -1;
   }
   // Python passes a null value for "del field.value".
   if (!pValue)
   {
      PyErr_SetString(PyExc_RuntimeError, "The value of a Field object cannot be deleted");
      return -1;
   }
   COLstring Text;
   if (!LANpythonToString(pValue, &Text))
      return -1;
   return LAGguard("value", -1, [&] {
      Self* self = asField(pObject);
      LAGviewCheck(self->Link, "Field");
      if (self->pField == NULL)
         throw COLerror("Failed precondition: Self->pField != NULL", 0x80000100);
      self->pField->setStringValue(Text);
      return 0;
   });
}

PyObject* fieldRepr(PyObject* pObject)
{
   return LAGguard("print", NoResult, [&] {
      COLstring Text;
      nodeOf(asField(pObject)).dumpToString(Text);
      return LAGstringToPython(Text);
   });
}

PyObject* fieldClear(PyObject* pObject, PyObject*)
{
   return LAGguard("clear", NoResult, [&] {
      nodeOf(asField(pObject)).clear();
      return PyLong_FromLong(1);
   });
}

PyObject* fieldCountOfSubfield(PyObject* pObject, PyObject* pArgs)
{
   // Without an argument this stays 0, so the components of the first repeat are counted.
   long long Repeat = 0;
   if (!PyArg_ParseTuple(pArgs, "|L:count_of_subfield", &Repeat))
      return nullptr;
   return LAGguard("count_of_subfield", NoResult, [&] {
      VXMuntypedMessageTree& Node = nodeOf(asField(pObject));
      // Needed even for a question: repeatedNode creates missing repeats, so asking about a repeat
      // past the end lengthens the list.
      checkIndex(Repeat, Node.countOfRepeat(), "Repeat Index (first argument)");
      return PyLong_FromUnsignedLong(
          Node.repeatedNode(static_cast<unsigned>(Repeat)).countOfSubNode());
   });
}

PyObject* fieldSetCountOfSubfield(PyObject* pObject, PyObject* pArgs)
{
   long long Count = 0;
   if (!PyArg_ParseTuple(pArgs, "L:set_count_of_subfield", &Count))
      return nullptr;
   return LAGguard("set_count_of_subfield", NoResult, [&] {
      VXMuntypedMessageTree& Node = nodeOf(asField(pObject));
      LANrequireAtLeast(Count, 0, "Count (first argument)");
      // Unlike in checkIndex, the bound does not rise with the existing nodes: 99999 is the
      // largest count a script can set, even on a longer list.
      LANrequireBelow(Count, GrowLimit, "Count (first argument)");
      Node.setCountOfSubNode(static_cast<unsigned>(Count));
      return PyLong_FromLong(1);
   });
}

PyObject* fieldIsNull(PyObject* pObject, PyObject*)
{
   return LAGguard("is_null", NoResult, [&] {
      VXMuntypedMessageTree& Node = nodeOf(asField(pObject));
      // The component count matters as well: promote sets a node to null while its text lives on
      // in component 0, and such a field is not empty.
      return PyLong_FromLong(Node.isNull() && Node.countOfSubNode() == 0 ? 1 : 0);
   });
}

PyObject* fieldCountOfRepeat(PyObject* pObject, PyObject*)
{
   return LAGguard("count_of_repeat", NoResult, [&] {
      return PyLong_FromUnsignedLong(nodeOf(asField(pObject)).countOfRepeat());
   });
}

PyObject* fieldSetCountOfRepeat(PyObject* pObject, PyObject* pArgs)
{
   long long Count = 0;
   if (!PyArg_ParseTuple(pArgs, "L:set_count_of_repeat", &Count))
      return nullptr;
   return LAGguard("set_count_of_repeat", NoResult, [&] {
      VXMuntypedMessageTree& Node = nodeOf(asField(pObject));
      LANrequireAtLeast(Count, 0, "Count (first argument)");
      LANrequireBelow(Count, GrowLimit, "Count (first argument)");
      Node.setCountOfRepeat(static_cast<unsigned>(Count));
      return PyLong_FromLong(1);
   });
}

PyObject* fieldRepeatField(PyObject* pObject, PyObject* pArgs)
{
   long long Repeat = 0;
   if (!PyArg_ParseTuple(pArgs, "L:repeat_field", &Repeat))
      return nullptr;
   return LAGguard("repeat_field", NoResult, [&] {
      VXMuntypedMessageTree& Node = nodeOf(asField(pObject));
      checkIndex(Repeat, Node.countOfRepeat(), "Repeat Index (first argument)");
      // Indexes start at 0, and one equal to the count adds a repeat: with 2 repeats,
      // repeat_field(2) returns a new third one.
      return LAGmakeFieldObject(Node.repeatedNode(static_cast<unsigned>(Repeat)));
   });
}

// A node holding a value of its own and no components hands the value down to component 0.
void promote(VXMuntypedMessageTree& Node)
{
   if (Node.countOfSubNode() == 0 && !Node.isNull())
   {
      // Copied out before setNull, which takes the value away from the node.
      COLstring Text(Node.getValue());
      Node.setNull();
      Node.node(0, 0).setStringValue(Text);
   }
}

PyObject* fieldSubfield(PyObject* pObject, PyObject* pArgs)
{
   long long Index = 0, SubIndex = -1;
   if (!PyArg_ParseTuple(pArgs, "L|L:subfield", &Index, &SubIndex))
      return nullptr;
   // Taken from the number of arguments and not from SubIndex, so that an explicit -1 is refused
   // by the range check and not taken for a missing argument.
   const bool HasSub = PyTuple_GET_SIZE(pArgs) > 1;
   return LAGguard("subfield", NoResult, [&] {
      VXMuntypedMessageTree& Node = nodeOf(asField(pObject));
      const unsigned Count = Node.countOfSubNode();
      checkIndex(Index, Count, "Subfield Index (first argument)");
      // Both indexes are checked before anything grows; a component that does not exist yet
      // has no sub-components.
      if (HasSub)
         checkIndex(SubIndex,
                    Index < Count
                        ? Node.constNode(static_cast<unsigned>(Index), 0).countOfSubNode()
                        : 0u,
                    "Subsubfield Index (second argument)");
      // Must run before the component is fetched, because fetching creates components and promote
      // acts only on a node that has none. For a field holding "A", subfield(1) first moves "A" to
      // component 0 and then returns the new component 1.
      promote(Node);
      VXMuntypedMessageTree* pResult = &Node.node(static_cast<unsigned>(Index), 0);
      if (HasSub)
      {
         // The same step one level down: for a field holding "A", subfield(0, 1) moves "A" to
         // component 0, then to its sub-component 0, and returns sub-component 1.
         promote(*pResult);
         pResult = &pResult->node(static_cast<unsigned>(SubIndex), 0);
      }
      return LAGmakeFieldObject(*pResult);
   });
}

PyMethodDef FieldMethods[] = {
    {"clear", fieldClear, METH_NOARGS, "Clears field and all subfields."},
    {"count_of_subfield", fieldCountOfSubfield, METH_VARARGS, "Returns count of subfields."},
    {"set_count_of_subfield", fieldSetCountOfSubfield, METH_VARARGS, "Set the count of subfields."},
    {"is_null", fieldIsNull, METH_NOARGS, "Returns true if the field is null."},
    {"count_of_repeat", fieldCountOfRepeat, METH_NOARGS, "Returns count of repeating fields."},
    {"set_count_of_repeat", fieldSetCountOfRepeat, METH_VARARGS,
     "Set the number of repeats for this field."},
    {"repeat_field", fieldRepeatField, METH_VARARGS, "Returns a repeated field."},
    {"subfield", fieldSubfield, METH_VARARGS, "Returns subfield object."},
    {nullptr, nullptr, 0, nullptr}};
} // namespace

// Filled in by a lambda that runs during static initialisation: it starts from the common type and
// sets the slots this type handles itself.
PyTypeObject LAGfieldObjectType = [] {
   PyTypeObject Type = LAGmakeType("Field", sizeof(Self));
   Type.tp_dealloc = fieldDealloc;
   Type.tp_repr = fieldRepr;
   Type.tp_getattro = fieldGetAttr;
   Type.tp_setattro = fieldSetAttr;
   Type.tp_methods = FieldMethods;
   return Type;
}();

// Both fields get a value at once, so that dropNode does nothing for an object that never received
// a node.
LAGfieldObject* LAGnewFieldObject()
{
   return LAGnewViewObject<Self>(
      LAGfieldObjectType,
      [](Self& Object) {
         Object.pField = nullptr;
         Object.HoldsReference = false;
      },
      &fieldExpired);
}

void LAGsetFieldObjectNode(LAGfieldObject& Object, VXMuntypedMessageTree& Node)
{
   // Gives back the node held so far, so an object can be pointed elsewhere without leaking a
   // reference.
   dropNode(&Object);
   Object.pField = &Node;
   // A root owned by its holder directly (count 0) cannot be cut loose by a script.
   if (Node.referenceCount() > 0)
   {
      // The count and the flag change together, since dropNode releases only when the flag is set.
      // A node held once by its parent goes from 1 to 2 here and back to 1 later; a root with
      // count 0 is never released by this object.
      Node.AddRef();
      Object.HoldsReference = true;
   }
}

PyObject* LAGmakeFieldObject(VXMuntypedMessageTree& Node)
{
   Self* pObject = LAGnewFieldObject();
   // Raises the failed allocation before the next call would write through a null pointer.
   LANcheckPythonResult(reinterpret_cast<PyObject*>(pObject));
   LAGsetFieldObjectNode(*pObject, Node);
   return reinterpret_cast<PyObject*>(pObject);
}
