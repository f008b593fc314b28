// LAGfieldObject: the script type "Field", read and write access to one node of the untyped
// message tree of the running operation (a field, one of its repeats, a component or a
// sub-component). Changes land in the tree at once. The object is a view: it never frees the
// node, and it expires when the script call that made it ends.
#pragma once

#include <Python.h>

#include "LAGutils.h"

class VXMuntypedMessageTree;

// A node that its parent holds by a counted reference is held by the object too, so that a
// script shrinking a list of nodes cannot leave another Field object on a freed node; the
// reference goes when the object expires or ends.
struct LAGfieldObject
{
   PyObject_HEAD
   LAGviewLink Link;
   VXMuntypedMessageTree* pField;
   bool HoldsReference;
};

extern PyTypeObject LAGfieldObjectType;

// A new Field object with pField unset; the caller sets it at once.
LAGfieldObject* LAGnewFieldObject();
// Points the object at Node (holding a reference when Node is held by a parent).
void LAGsetFieldObjectNode(LAGfieldObject& Object, VXMuntypedMessageTree& Node);
// A new Field object over Node (a new reference); a failed allocation throws.
PyObject* LAGmakeFieldObject(VXMuntypedMessageTree& Node);
