// LAGtableObject: the script type "Table" bound as `table` while the incoming column equations
// of a table run; remove_current_row() asks the mapping to drop the row being filled. A view
// that expires with its script call.
#pragma once

#include <Python.h>

#include "LAGutils.h"

class VXMtableInternal;

struct LAGtableObject
{
   PyObject_HEAD
   LAGviewLink Link;
   VXMtableInternal* pTable;
   bool* pRemoveCurrentRow;
};

extern PyTypeObject LAGtableObjectType;

LAGtableObject* LAGnewTableObject();
PyObject* LAGmakeTableObject(VXMtableInternal& Table, bool& RemoveCurrentRow);
