// LAGtypedFieldObject: the script type "TypedField", read-only access to a node of the typed
// message tree (value by its type, repeats, components) for validation rules. A view that
// expires with the script call that made it.
#pragma once

#include <Python.h>

#include "LAGutils.h"

class VXMtypedMessageTree;

struct LAGtypedFieldObject
{
   PyObject_HEAD
   LAGviewLink Link;
   VXMtypedMessageTree* pTypedField;
};

extern PyTypeObject LAGtypedFieldObjectType;

LAGtypedFieldObject* LAGnewTypedFieldObject();
// A new TypedField over Node (a new reference); a failed allocation throws.
PyObject* LAGmakeTypedFieldObject(VXMtypedMessageTree& Node);
