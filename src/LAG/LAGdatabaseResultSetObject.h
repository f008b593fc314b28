// LAGdatabaseResultSetObject: the script type "DatabaseResultSet", the rows of a query or rows
// a script builds itself; and LAGdatabaseResultSetRowObject, "DatabaseResultSetRow", one row
// being filled. A row object holds its result set and the row's index, so it stays valid
// while rows are added and after the set's other holders let go.
#pragma once

#include <Python.h>

#include "LAGutils.h"

class DBresultSet;

struct LAGdatabaseResultSetObject
{
   PyObject_HEAD
   LAGviewLink Link; // serves the script call that made it
   DBresultSet* pResultSet; // counted reference

   static LAGdatabaseResultSetObject* create();
   void setResultSet(DBresultSet* pNewResultSet);
};

struct LAGdatabaseResultSetRowObject
{
   PyObject_HEAD
   LAGviewLink Link; // serves the script call that made it
   DBresultSet* pResultSet; // counted reference to the set that owns the row
   unsigned RowIndex;

   static LAGdatabaseResultSetRowObject* create();
};

extern PyTypeObject LAGdatabaseResultSetObjectType;
extern PyTypeObject LAGdatabaseResultSetRowObjectType;
