// LAGtableIteratorObject: the script type "TableIterator", one result table: sub tables by
// name, rows appended, cells read and written by column name. A view that expires with its
// script call.
#pragma once

#include <Python.h>

#include "LAGutils.h"

class VXMtableInternal;

struct LAGtableIteratorObject
{
   PyObject_HEAD
   LAGviewLink Link;
   VXMtableInternal* pResultTable;
};

extern PyTypeObject LAGtableIteratorObjectType;

LAGtableIteratorObject* LAGnewTableIteratorObject();
// A new iterator over Table (a new reference); a failed allocation throws.
PyObject* LAGmakeTableIterator(VXMtableInternal& Table);
