// LAGdatabaseObject: the script type "Database", one connection of the current configuration
// (or none when databases are switched off): SQL text run with the interpreter lock given up,
// string literals in the connection's dialect, and empty result sets for scripts to fill.
#pragma once

#include <Python.h>

#include "LAGutils.h"

class DBdatabase;
class LAGenvironment;

struct LAGdatabaseObject
{
   PyObject_HEAD
   LAGviewLink Link; // serves the script call that made it; the end lets the connection go
   DBdatabase* pDatabase; // counted reference, or null
   LAGenvironment* pEnvironment;

   // A new object without connection (a new reference); null with a Python error.
   static LAGdatabaseObject* create();
   // Holds pNewDatabase (may be null) in place of the connection held so far.
   void setDatabase(DBdatabase* pNewDatabase);
};

extern PyTypeObject LAGdatabaseObjectType;

// The host's create-database callback as a configuration stores it.
using LAGcreateDatabaseFunction = DBdatabase* (*)(const char* Api, const char* Database,
                                                  const char* User, const char* Password,
                                                  void* Context);
