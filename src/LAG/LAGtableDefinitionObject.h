// LAGtableDefinitionObject: the script type "TableDefinition", the name, description and column
// names of a table definition. A view that expires with its script call.
#pragma once

#include <Python.h>

#include "LAGutils.h"

class VXMtableDefinitionInternal;

struct LAGtableDefinitionObject
{
   PyObject_HEAD
   LAGviewLink Link;
   const VXMtableDefinitionInternal* pTableDefinition;
};

extern PyTypeObject LAGtableDefinitionObjectType;

LAGtableDefinitionObject* LAGnewTableDefinitionObject();
