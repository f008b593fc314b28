// The objects that methods of the environment object hand out, each made by the unit of its
// type: segment iterator, table definition and table iterator, database objects, table access.
#pragma once

#include <Python.h>

#include "../COL/COLstring.h"

class LAGenvironment;

// A "SegmentIterator" over the parsed message of the environment.
PyObject* LAGmakeInputSegmentIterator(LAGenvironment& Environment);
// A "TableDefinition" over the environment's table definition.
PyObject* LAGmakeTableDefinitionObject(LAGenvironment& Environment);
// A "TableIterator" over the environment's output table.
PyObject* LAGmakeOutputTableIterator(LAGenvironment& Environment);
// A "Database" connected as asked (or without connection when databases are off).
PyObject* LAGmakeDatabaseObject(LAGenvironment& Environment, const COLstring& Api,
                                const COLstring& Database, const COLstring& User,
                                const COLstring& Password);
PyObject* LAGmakeDefaultDatabaseObject(LAGenvironment& Environment);
// environment.get_table(T [, G]) of the table access.
PyObject* LAGtableAccessGetTable(PyObject* pEnvironmentObject, PyObject* pArgs, PyObject* pKeywords);
