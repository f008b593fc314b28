/*
 * Gives Python scripts their view of the running parse context: a small Python object that holds a
 * pointer to a LAGenvironment, and a table of methods that read that environment or change its
 * separators. A method parses its arguments first, then does its work in a lambda handed to
 * LAGguard. Inside the lambda, LAGenvironmentOf turns the Python object back into the C++
 * environment, after checking type, thread, lifetime and whether the engine has a call open. The
 * object starts out unattached, and until pEnvironment is set that check refuses it. Message
 * names, date grammars and level counts come from the environment's engine and its configuration.
 */
#include "LAGenvironmentObject.h"

#include "../COL/COLerror.h"
#include "../LAN/LANinterpreter.h"
#include "../LAN/LANstringConversion.h"
#include "../LAN/LANutil.h"
#include "../VXM/VXMconfig.h"
#include "../VXM/VXMdateTimeGrammar.h"
#include "../VXM/VXMdateTimeInternal.h"
#include "../VXM/VXMengineInternal.h"
#include "../VXM/VXMmessageDefinitionInternal.h"
#include "../VXP/VXPdateTime.h"
#include "LAGenvironment.h"
#include "LAGenvironmentObjectParts.h"
#include "LAGtypes.h"
#include "LAGutils.h"

#include <cstring>

namespace
{
using Self = LAGenvironmentObject;
// Gives the null result the type PyObject*, which a bare nullptr does not have.
PyObject* const NoResult = nullptr;

// Throws when the object cannot be used, so the methods call it inside the body given to LAGguard
// and not before it: a C++ exception must not unwind through the Python interpreter's C frames.
LAGenvironment& environmentOf(PyObject* pObject)
{
   return LAGenvironmentOf(pObject);
}

// Frees the Python object alone. The environment behind pEnvironment is borrowed, so it is not
// deleted here and may live on after the object.
void environmentDealloc(PyObject* pObject)
{
   LAGfreeObject(pObject);
}

PyObject* inputSegmentIterator(PyObject* pObject, PyObject*)
{
   return LAGguard("input_segment_iterator", NoResult,
                   [&] { return LAGmakeInputSegmentIterator(environmentOf(pObject)); });
}

PyObject* inputIdentity(PyObject* pObject, PyObject*)
{
   LAGenvironment* pEnvironment = reinterpret_cast<Self*>(pObject)->pEnvironment;
   // Tested ahead of the guarded body so that scripts get a RuntimeError with its own wording. An
   // object whose pEnvironment is null skips this test and is refused by environmentOf below.
   if (pEnvironment && pEnvironment->MessageIndex == -2)
   {
      PyErr_SetString(PyExc_RuntimeError, "input_identity() cannot be used before a parse is "
                                          "performed, such as in the Global Inbound Script.");
      return nullptr;
   }
   return LAGguard("input_identity", NoResult, [&]() -> PyObject* {
      LAGenvironment& Environment = environmentOf(pObject);
      if (Environment.MessageIndex == -1)
         Py_RETURN_NONE;
      VXMengineInternal* pEngine = Environment.engine();
      COL_PRE(pEngine != NULL);
      // The negative test must come first, because the cast would turn -3 into 4294967293. An
      // index the engine's present message list does not reach also gives None: with 5 messages, 4
      // gives a name and 5 gives None.
      if (Environment.MessageIndex < 0 ||
          static_cast<unsigned>(Environment.MessageIndex) >= pEngine->countOfMessage())
         Py_RETURN_NONE;
      COLstring Name = pEngine->message(static_cast<unsigned>(Environment.MessageIndex))->name();
      return LANstringToPython(Name.c_str(), Name.size());
   });
}

PyObject* tableDefinition(PyObject* pObject, PyObject*)
{
   return LAGguard("table_definition", NoResult,
                   [&] { return LAGmakeTableDefinitionObject(environmentOf(pObject)); });
}

PyObject* countOfGeneratedSegment(PyObject* pObject, PyObject*)
{
   return LAGguard("count_of_generated_segment", NoResult, [&] {
      return PyLong_FromSize_t(environmentOf(pObject).countOfGeneratedSegment());
   });
}

PyObject* outputTable(PyObject* pObject, PyObject*)
{
   return LAGguard("output_table", NoResult,
                   [&] { return LAGmakeOutputTableIterator(environmentOf(pObject)); });
}

// Finds the grammar in two steps, name to index and index to pointer; a negative index or a null
// pointer both end in the same error. The reference returned is to the engine's grammar, not to a
// copy, so callers use it only within their own call.
const VXMdateTimeGrammar& grammarByName(LAGenvironment& Environment, const COLstring& Name)
{
   VXMengineInternal* pEngine = Environment.engine();
   COL_PRE(pEngine != NULL);
   int Index = pEngine->dateTimeGrammarByName(Name);
   const VXMdateTimeGrammar* pGrammar =
       Index < 0 ? nullptr : pEngine->dateTimeGrammar(static_cast<unsigned>(Index));
   if (!pGrammar)
      throw COLerror("No DateTime Grammar by name " + Name, 0x80000500);
   return *pGrammar;
}

PyObject* dateTimeToDouble(PyObject* pObject, PyObject* pArgs)
{
   COLstring Text, Grammar;
   // On failure PyArg_ParseTuple has already set the Python exception, so returning null is
   // enough. The name after the colon appears in its error messages.
   if (!PyArg_ParseTuple(pArgs, "O&O&:date_time_to_double", LANpythonToString, &Text,
                         LANpythonToString, &Grammar))
      return nullptr;
   return LAGguard("date_time_to_double", NoResult, [&] {
      const VXMdateTimeGrammar& DateTimeGrammar = grammarByName(environmentOf(pObject), Grammar);
      VXMdateTimeInternal Value;
      if (!VXPparseDateTime(DateTimeGrammar, Text.c_str(), Value))
         throw COLerror("Invalid date/time format '" + Text + "' for the date time grammar " +
                            Grammar,
                        0x80000600);
      return PyFloat_FromDouble(Value.asDATE());
   });
}

// The reverse of dateTimeToDouble: the number is loaded into a date value, which the named grammar
// then writes as text.
PyObject* doubleToDateTime(PyObject* pObject, PyObject* pArgs)
{
   double Date = 0;
   COLstring Grammar;
   if (!PyArg_ParseTuple(pArgs, "dO&:double_to_date_time", &Date, LANpythonToString, &Grammar))
      return nullptr;
   return LAGguard("double_to_date_time", NoResult, [&] {
      const VXMdateTimeGrammar& DateTimeGrammar = grammarByName(environmentOf(pObject), Grammar);
      VXMdateTimeInternal Value;
      Value.setDATE(Date);
      COLstring Text;
      VXPformatDateTime(DateTimeGrammar, Value, Text);
      return LAGstringToPython(Text);
   });
}

// Uses a format string in place of a named grammar and never looks at the environment, so the
// checks in LAGenvironmentOf do not apply to this method.
PyObject* formatDateTime(PyObject*, PyObject* pArgs)
{
   double Date = 0;
   COLstring Format;
   if (!PyArg_ParseTuple(pArgs, "dO&:format_date_time", &Date, LANpythonToString, &Format))
      return nullptr;
   return LAGguard("format_date_time", NoResult, [&] {
      VXMdateTimeInternal Value;
      Value.setDATE(Date);
      return LAGstringToPython(Value.format(Format.c_str()));
   });
}

PyObject* getDatabase(PyObject* pObject, PyObject* pArgs)
{
   COLstring Api, Database, User, Password;
   if (!PyArg_ParseTuple(pArgs, "O&O&O&O&:get_database", LANpythonToString, &Api,
                         LANpythonToString, &Database, LANpythonToString, &User,
                         LANpythonToString, &Password))
      return nullptr;
   return LAGguard("get_database", NoResult, [&] {
      // Both spellings of this API name go on as one, so scripts written with either make the same
      // request. The match is exact, including case and spaces.
      if (Api == "OCI - Oracle 9i+")
         Api = "OCI - Oracle";
      return LAGmakeDatabaseObject(environmentOf(pObject), Api, Database, User, Password);
   });
}

PyObject* getDefaultDatabase(PyObject* pObject, PyObject*)
{
   return LAGguard("get_default_database", NoResult,
                   [&] { return LAGmakeDefaultDatabaseObject(environmentOf(pObject)); });
}

// Accepts 0 up to one less than the configuration's level count: with 5 levels, 0 to 4 pass and 5
// is refused. Index stays signed until this check is done, since -1 cast to size_t would become a
// huge index.
void checkLevel(LAGenvironment& Environment, long long Index)
{
   LANrequireAtLeast(Index, 0, "Index");
   LANrequireBelow(Index, Environment.config().countOfLevel(), "Index");
}

PyObject* delimiterChar(PyObject* pObject, PyObject* pArgs)
{
   long long Index = 0;
   if (!PyArg_ParseTuple(pArgs, "L:delimiter_char", &Index))
      return nullptr;
   return LAGguard("delimiter_char", NoResult, [&] {
      LAGenvironment& Environment = environmentOf(pObject);
      checkLevel(Environment, Index);
      char C = Environment.separatorChar(static_cast<size_t>(Index));
      // Returned as a bytes object of length one, because a single separator byte above 127 is not
      // valid UTF-8 text by itself.
      return LANstringToPythonBytes(&C, 1);
   });
}

PyObject* setDelimiterChar(PyObject* pObject, PyObject* pArgs)
{
   long long Index = 0;
   char C = 0;
   if (!PyArg_ParseTuple(pArgs, "LO&:set_delimiter_char", &Index, LAGcharFromPython, &C))
      return nullptr;
   return LAGguard("set_delimiter_char", NoResult, [&] {
      LAGenvironment& Environment = environmentOf(pObject);
      checkLevel(Environment, Index);
      // A null character leaves the separator as it is, yet the call still returns 1. The level is
      // checked before this, so a bad index fails even then.
      if (C != '\0')
         Environment.setSeparatorChar(static_cast<size_t>(Index), C);
      return PyLong_FromLong(1);
   });
}

// Python keeps a pointer to this table, so it must live as long as the type, and the null entry
// marks its end. Methods flagged METH_VARARGS that ignore their argument tuple accept and drop
// extra arguments, while METH_NOARGS ones reject them. get_table takes a third parameter for
// keywords, hence the cast and the METH_KEYWORDS flag, which must stay together.
PyMethodDef EnvironmentMethods[] = {
    {"input_segment_iterator", inputSegmentIterator, METH_VARARGS,
     "Return input segment iterator."},
    {"input_identity", inputIdentity, METH_VARARGS, "Return input message identity or None."},
    {"table_definition", tableDefinition, METH_NOARGS, "Return table definition."},
    {"count_of_generated_segment", countOfGeneratedSegment, METH_NOARGS,
     "Return count of segments in current generated message."},
    {"output_table", outputTable, METH_VARARGS, "Return output table."},
    {"date_time_to_double", dateTimeToDouble, METH_VARARGS,
     "Converts a string to a double using the specified date time grammar."},
    {"double_to_date_time", doubleToDateTime, METH_VARARGS,
     "Converts the double representation of a date to a string representation using the "
     "specified date time grammar."},
    {"format_date_time", formatDateTime, METH_VARARGS,
     "Converts the double representation of a date to a string representation using the "
     "specified format.  See manual for format guidelines."},
    {"get_database", getDatabase, METH_VARARGS,
     "Make a database connection using the given parameters and return a database object."},
    {"get_default_database", getDefaultDatabase, METH_VARARGS,
     "Connects to and returns a database object representing the default database."},
    {"delimiter_char", delimiterChar, METH_VARARGS,
     "Returns the delimiter character at the given index."},
    {"set_delimiter_char", setDelimiterChar, METH_VARARGS,
     "Sets the delimiter character at the given index."},
    {"get_table", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(LAGtableAccessGetTable)),
     METH_VARARGS | METH_KEYWORDS,
     "get_table(T [,G]) -> The table T with all rows.  If a table group G is specified, only "
     "the rows of T under it will be returned."},
    {nullptr, nullptr, 0, nullptr}};
} // namespace

// The name given here is also what LAGenvironmentOf compares to recognise an environment object of
// another interpreter.
PyTypeObject LAGenvironmentObjectType = [] {
   PyTypeObject Type = LAGmakeType("Varanex Environment", sizeof(Self));
   Type.tp_dealloc = environmentDealloc;
   Type.tp_getattro = PyObject_GenericGetAttr;
   Type.tp_methods = EnvironmentMethods;
   return Type;
}();

// Takes the interpreter lock itself and returns a new reference, or null when the allocation
// fails. pEnvironment is cleared so that LAGenvironmentOf can tell an unattached object from a
// usable one.
PyObject* LAGnewEnvironmentObject()
{
   LANinterpreterLockScope Lock;
   Self* pObject = LAGnewObject<Self>(LAGenvironmentObjectType);
   if (!pObject)
      return nullptr;
   pObject->pEnvironment = nullptr;
   return reinterpret_cast<PyObject*>(pObject);
}

namespace
{
// Shared by the two refusals in LAGenvironmentOf, which rely on it not returning: the code after
// each call assumes the check passed.
[[noreturn]] void otherEngineRefused()
{
   throw COLerror("The environment object serves only the scripts of its own engine, while one "
                  "of them runs",
                  0x80000100);
}
} // namespace

// The order of the checks matters. The type comes first, because the cast to Self is valid only
// for this layout, and the thread comes before pEnvironment is read. The environment returned has
// an engine, so callers may use config() without testing for one.
LAGenvironment& LAGenvironmentOf(PyObject* pObject)
{
   if (!LAGisOfType(pObject, LAGenvironmentObjectType))
   {
      // Another interpreter's environment (another engine's, or this engine's before a restart).
      if (std::strcmp(Py_TYPE(pObject)->tp_name, LAGenvironmentObjectType.tp_name) == 0)
         otherEngineRefused();
      throw COLerror(COLstring("expected the environment object, ") + Py_TYPE(pObject)->tp_name +
                         " found",
                     0x80000100);
   }
   LAGrequireScriptThread("The environment");
   LAGenvironment* pEnvironment = reinterpret_cast<Self*>(pObject)->pEnvironment;
   if (!pEnvironment)
      throw COLerror("The environment object is no longer valid: the parse context it belonged "
                     "to has ended",
                     0x80000100);
   // Between the engine's calls, the environment's data belongs to the engine's own thread.
   VXMengineInternal* pEngine = pEnvironment->engine();
   // A missing engine is tested first, as pythonEngine() is called through the pointer; it is
   // refused with the same message as an engine that has no call open.
   if (!pEngine || !LAGengineCallOpen(pEngine->pythonEngine()))
      otherEngineRefused();
   return *pEnvironment;
}
