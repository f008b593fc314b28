/*
 * Gives scripts an object through which they quote text, run SQL and build empty result sets. Both
 * LAGmakeDatabaseObject and LAGmakeDefaultDatabaseObject end in makeDatabase, which creates the
 * object and attaches a counted connection and the environment. Script calls enter through
 * DatabaseMethods and do their work inside LAGguard, where checkedDatabase tests the link to the
 * running script call. While a statement runs or a literal is written, the interpreter lock is
 * given up and a local COLref keeps the connection alive. When the script call ends,
 * databaseExpired drops connection and environment, so an object kept by a script reaches neither.
 */
#include "LAGdatabaseObject.h"

#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
#include "../COL/COLsimpleBuffer.h"
#include "../DB/DBdatabase.h"
#include "../DB/DBresultSet.h"
#include "../LAN/LANinterpreter.h"
#include "../LAN/LANstringConversion.h"
#include "../VXM/VXMconfig.h"
#include "../VXM/VXMdbInfo.h"
#include "LAGdatabaseResultSetObject.h"
#include "LAGenvironment.h"
#include "LAGenvironmentObjectParts.h"
#include "LAGtypes.h"
#include "LAGutils.h"

#include <cstdio>
#include <cstring>

namespace
{
using Self = LAGdatabaseObject;
// Handed to LAGguard as the result of a failed call: a null return is how a method tells Python
// that an exception is set.
PyObject* const NoResult = nullptr;

// Leaves the view list before the memory goes, because Link lies inside the object. The connection
// is a raw counted pointer with no destructor, so its reference is given back by hand.
void databaseDealloc(PyObject* pObject)
{
   Self* self = reinterpret_cast<Self*>(pObject);
   LAGviewLeave(self->Link);
   self->setDatabase(nullptr);
   LAGfreeObject(pObject);
}

// The end of the call lets the connection go: a kept object holds no session of the engine.
void databaseExpired(LAGviewLink& Link)
{
   // The callback receives only the link, so the object around it is found by subtracting the
   // offset of Link within the struct.
   Self* self = reinterpret_cast<Self*>(reinterpret_cast<char*>(&Link) - offsetof(Self, Link));
   self->setDatabase(nullptr);
   self->pEnvironment = nullptr;
}

Self* checkedDatabase(PyObject* pObject)
{
   Self* self = reinterpret_cast<Self*>(pObject);
   LAGviewCheck(self->Link, "Database");
   return self;
}

PyObject* resultSetObject(const COLref<DBresultSet>& ResultSet)
{
   // Takes a new reference to a wrapper that counts the result set for itself; the caller's COLref
   // may end afterwards.
   LAGdatabaseResultSetObject* pResultSetObject = LAGdatabaseResultSetObject::create();
   if (!pResultSetObject)
      throw COLerror("Cannot create a result set object", 0x80000100);
   pResultSetObject->setResultSet(ResultSet.get());
   if (pResultSetObject->pResultSet == NULL)
   {
      // The wrapper is given back before the check reports the failure, as nobody else holds it.
      Py_DECREF(pResultSetObject);
      COLcheckFailed(1, "pResultSetObject->pResultSet != NULL", nullptr, __LINE__,
                     "LAGdatabaseObject");
   }
   return reinterpret_cast<PyObject*>(pResultSetObject);
}

// Returns the complete literal as the connection writes it. Without a connection the converted
// text comes back unchanged.
PyObject* escapeString(PyObject* pObject, PyObject* pArgs)
{
   PyObject* pValue = nullptr;
   if (!PyArg_ParseTuple(pArgs, "O:escape_string", &pValue))
      return nullptr;
   // With the UTF-8 switch on, a str is text and bytes are bytes: they go to a database as a
   // binary literal, never re-encoded as if they were Latin-1 text.
   const bool Binary = PyBytes_Check(pValue) && LANpythonToString == &LANpythonToStringUtf8 &&
                       reinterpret_cast<Self*>(pObject)->pDatabase != nullptr;
   COLstring Text;
   if (Binary)
      Text = COLstring(PyBytes_AS_STRING(pValue), static_cast<int32_t>(PyBytes_GET_SIZE(pValue)));
   else if (!LANpythonToString(pValue, &Text))
      return nullptr;
   return LAGguard("escape_string", NoResult, [&] {
      Self* self = checkedDatabase(pObject);
      if (!self->pDatabase)
         return LAGstringToPython(Text);
      if (self->pEnvironment)
         self->pEnvironment->requireOwnSession(*self->pDatabase);
      // Holds its own reference, since other Python code may run once the lock is given up and the
      // object's reference could go meanwhile.
      COLref<DBdatabase> Database(self->pDatabase);
      COLstring Literal;
      {
         // Stream and Unlocked end with this block: the lock must be held again before
         // LAGstringToPython makes a Python object.
         COLostream Stream(Literal);
         // The writers may ask the session for its character set.
         LANallowThreadsScope Unlocked;
         // Empty bytes take the string branch, so the binary writer is not called with an empty
         // buffer.
         if (Binary && Text.size() > 0)
         {
            COLsimpleBuffer Bytes(static_cast<unsigned>(Text.size()));
            std::memcpy(Bytes.data(), Text.c_str(), static_cast<size_t>(Text.size()));
            Database->writeBinaryLiteral(Stream, Bytes);
         }
         else
            Database->writeStringLiteral(Stream, Text);
      }
      return LAGstringToPython(Literal);
   });
}

// execute and execute_select, Name the one the script called.
PyObject* runStatement(PyObject* pObject, PyObject* pArgs, const char* Name)
{
   Self* self = reinterpret_cast<Self*>(pObject);
   // With databases switched off the environment is set but the connection is null: the call then
   // returns 1 without looking at its arguments. After the script call has ended both are null,
   // and checkedDatabase runs first to test for that.
   if (!self->pEnvironment || !self->pDatabase)
      return LAGguard(Name, NoResult, [&] {
         checkedDatabase(pObject);
         COL_PRE(self->pEnvironment != NULL);
         return PyLong_FromLong(1);
      });
   COLstring Sql;
   // On the stack: nothing here may throw through the interpreter's C frames.
   char Format[64];
   // The part after the colon is the function name Python puts in argument errors.
   // "execute_select" gives "O&:execute_select", 17 characters, well within the buffer.
   std::snprintf(Format, sizeof Format, "O&:%s", Name);
   if (!PyArg_ParseTuple(pArgs, Format, LANpythonToString, &Sql))
      return nullptr;
   return LAGguard(Name, NoResult, [&]() -> PyObject* {
      // The connection is the engine's, used by its own thread between scripts.
      checkedDatabase(pObject);
      // Tested again because converting the argument can run Python code after the first test.
      // requireOwnSession throws for a connection that a parent process opened before fork().
      if (self->pEnvironment && self->pDatabase)
         self->pEnvironment->requireOwnSession(*self->pDatabase);
      COLref<DBdatabase> Database(self->pDatabase);
      // The session now holds what the script's statements left on it (a transaction, its
      // settings): a lost connection is not replaced behind the script's back.
      Database->setCarriesCallerState(true);
      // Declared outside the unlocked block so that the result outlives it; the Python objects
      // below are made with the lock held again.
      COLref<DBresultSet> ResultSet;
      {
         LANallowThreadsScope Unlocked;
         ResultSet = Database->executeSql(Sql, 0, 0, nullptr);
      }
      // A statement that yields no result set gives None.
      if (!ResultSet.get())
         Py_RETURN_NONE;
      return resultSetObject(ResultSet);
   });
}

PyObject* execute(PyObject* pObject, PyObject* pArgs)
{
   return runStatement(pObject, pArgs, "execute");
}

PyObject* executeSelect(PyObject* pObject, PyObject* pArgs)
{
   return runStatement(pObject, pArgs, "execute_select");
}

PyObject* emptyDefaultResultSet(PyObject* pObject, PyObject* pArgs)
{
   // The text is split at commas into column names and is not run as SQL, so no connection is
   // needed.
   COLstring Columns;
   if (!PyArg_ParseTuple(pArgs, "O&:get_empty_default_result_set", LANpythonToString, &Columns))
      return nullptr;
   return LAGguard("get_empty_default_result_set", NoResult, [&] {
      checkedDatabase(pObject);
      COLref<DBresultSet> ResultSet(new DBresultSet);
      COLstring Rest(Columns);
      // For "id, name" the first pass finds the comma at 2, adds "id" and leaves " name"; the
      // second finds none, adds "name" and empties Rest, which ends the loop. "a,,b" adds a column
      // with an empty name in the middle, and empty text adds no column.
      while (Rest.size() > 0)
      {
         int32_t Comma = Rest.find(",");
         COLstring Name = Comma < 0 ? Rest : Rest.substr(0, Comma);
         Rest = Comma < 0 ? COLstring() : Rest.substr(Comma + 1);
         Name.remove(' ');
         ResultSet->addColumn(Name, DBnullType);
      }
      return resultSetObject(ResultSet);
   });
}

PyMethodDef DatabaseMethods[] = {
    {"escape_string", escapeString, METH_VARARGS,
     "Will perform any character escaping that is required by your database. You would usually "
     "use this method to escape a string literal before using it in a query. For example, if "
     "you have the string: \"Robert's\", some databases might require this to be escaped so "
     "that it's \"Robert''s\" or \"Robert's\" since the character is often a special character "
     "reserved to denote the beginning and end of a string literal. "},
    {"execute", execute, METH_VARARGS,
     "Executes the given SQL statement against your database. Returns either a result set if a "
     "select statement is called and returns rows, or None otherwise. "},
    {"execute_select", executeSelect, METH_VARARGS,
     "Executes the given SQL statement against your database. Does exactly the same thing as "
     "execute. "},
    {"get_empty_default_result_set", emptyDefaultResultSet, METH_VARARGS,
     "Gets an empty result set data object for the provided SQL query string parameter, "
     "SQLstring. Constructs the result set to have the appropriate columns. You can then add "
     "rows and use this result set as the DefaultResultSet parameter for the "
     "execute_select_with_default query. An example is provided below. "},
    {nullptr, nullptr, 0, nullptr}};

// A Database object for the connection asked for: none while databases are switched off,
// else from the host's callback or the environment's connection cache.
PyObject* makeDatabase(LAGenvironment& Environment, const COLstring& Api,
                       const COLstring& Database, const COLstring& User,
                       const COLstring& Password)
{
   // Must run with the interpreter lock held: it creates a Python object and gives the lock up
   // only around the callback.
   Self* pObject = Self::create();
   if (!pObject)
      throw COLerror("Cannot create a database object", 0x80000100);
   try
   {
      const VXMconfig& Config = Environment.config();
      if (Config.isDatabaseFunctionOn())
      {
         if (auto Callback = reinterpret_cast<LAGcreateDatabaseFunction>(Config.createDatabaseFp()))
         {
            DBdatabase* pDatabase = nullptr;
            {
               LANallowThreadsScope Unlocked;
               pDatabase = Callback(Api.c_str(), Database.c_str(), User.c_str(), Password.c_str(),
                                    Config.createDatabaseFpContext());
            }
            // A null from the callback is accepted and leaves the object without a connection.
            pObject->setDatabase(pDatabase);
         }
         else
            pObject->setDatabase(Environment.database(Api.c_str(), Database.c_str(), User.c_str(),
                                                      Password.c_str()));
      }
      // Set even when databases are off; runStatement relies on it to tell that case from an
      // expired object.
      pObject->pEnvironment = &Environment;
   }
   catch (...)
   {
      // Dropping the only reference runs databaseDealloc, which leaves the view list and releases
      // a connection already attached.
      Py_DECREF(pObject);
      throw;
   }
   return reinterpret_cast<PyObject*>(pObject);
}
} // namespace

PyTypeObject LAGdatabaseObjectType = [] {
   PyTypeObject Type = LAGmakeType("Database", sizeof(Self));
   Type.tp_dealloc = databaseDealloc;
   Type.tp_getattro = PyObject_GenericGetAttr;
   Type.tp_methods = DatabaseMethods;
   return Type;
}();

LAGdatabaseObject* LAGdatabaseObject::create()
{
   LANinterpreterLockScope Lock;
   Self* pObject = LAGnewObject<Self>(LAGdatabaseObjectType);
   if (!pObject)
      return nullptr;
   // Both pointers are cleared before the object is used, since setDatabase releases whatever
   // pDatabase holds.
   pObject->pDatabase = nullptr;
   pObject->pEnvironment = nullptr;
   LAGviewJoin(pObject->Link, databaseExpired);
   return pObject;
}

void LAGdatabaseObject::setDatabase(DBdatabase* pNewDatabase)
{
   // The new reference is taken before the old one is released. If the same connection is set
   // again with a count of 1, it goes 1, 2, 1; the other order would reach 0 and destroy it.
   if (pNewDatabase)
      pNewDatabase->AddRef();
   if (pDatabase)
      pDatabase->Release();
   pDatabase = pNewDatabase;
}

PyObject* LAGmakeDatabaseObject(LAGenvironment& Environment, const COLstring& Api,
                                const COLstring& Database, const COLstring& User,
                                const COLstring& Password)
{
   return makeDatabase(Environment, Api, Database, User, Password);
}

PyObject* LAGmakeDefaultDatabaseObject(LAGenvironment& Environment)
{
   // The default is the first configured database, index 0. With none configured the index is -1,
   // for which databaseInfo returns null.
   const VXMdbInfo* pInfo = Environment.databaseInfo(Environment.defaultDatabaseIndex());
   if (!pInfo)
      throw COLerror("There is no default database specified for the current configuration.",
                     0x80000500);
   return makeDatabase(Environment, pInfo->api(), pInfo->databaseName(), pInfo->userName(),
                       pInfo->password());
}
