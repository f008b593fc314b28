/*
 * Puts a LEGerror behind a Python object that a rule script can fill, and turns a failed rule back
 * into a C++ exception. LAGnewExceptionClass places a new error object in the dictionary of a new
 * class, so a script reaches it through the class or a raised instance. What the script sets goes
 * straight into the LEGerror that the object owns. Once the script has failed, LAGthrowScriptError
 * looks for that object on the raised instance and throws a copy of its LEGerror; other exceptions
 * go on as ordinary Python errors.
 */
#include "LAGerrorColObject.h"

#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
#include "../LAN/LANinterpreter.h"
#include "../LAN/LANobjectPtr.h"
#include "../LAN/LANpythonError.h"
#include "../LAN/LANstringConversion.h"
#include "../LEG/LEGerror.h"
#include "LAGtypes.h"
#include "LAGutils.h"

#include <cstring>

#define ERROR_PRE(Expr) COL_PRE_AT("LAGerrorColObject", Expr)

namespace
{
using Self = LAGvaranexErrorColObject;

void errorDealloc(PyObject* pObject)
{
   // Python does not know of the C++ error, so it is deleted here, before the memory that holds
   // the pointer is freed.
   delete reinterpret_cast<Self*>(pObject)->pErrorInternal;
   LAGfreeObject(pObject);
}

PyObject* errorGetAttr(PyObject* pObject, PyObject* pName)
{
   // Only `description` is read from the LEGerror; other names, the two methods among them, take
   // Python's normal lookup through the type.
   if (PyUnicode_Check(pName) && PyUnicode_CompareWithASCIIString(pName, "description") == 0)
      return LAGguard("description", static_cast<PyObject*>(nullptr), [&]() -> PyObject* {
         Self* self = reinterpret_cast<Self*>(pObject);
         ERROR_PRE(self->pErrorInternal != NULL);
         return LAGstringToPython(self->pErrorInternal->description());
      });
   return PyObject_GenericGetAttr(pObject, pName);
}

int errorSetAttr(PyObject* pObject, PyObject* pName, PyObject* pValue)
{
   const char* pNameText = PyUnicode_Check(pName) ? PyUnicode_AsUTF8(pName) : nullptr;
   if (!pNameText)
      return -1;
   // Other names are refused, so a misspelt `obj.descripton = "x"` fails with a RuntimeError and
   // is not silently lost.
   if (std::strcmp(pNameText, "description") != 0)
   {
      PyErr_Format(PyExc_RuntimeError, "Error object does not support attribute %s", pNameText);
      return -1;
   }
   // Python calls this same slot with a null value for `del obj.description`.
   if (!pValue)
   {
      PyErr_SetString(PyExc_RuntimeError, "The description of an error object cannot be deleted");
      return -1;
   }
   // Converted before the error is touched: a value that cannot become text leaves the old
   // description in place.
   COLstring Description;
   if (!LANpythonToString(pValue, &Description))
      return -1;
   return LAGguard("description", -1, [&]() -> int {
      Self* self = reinterpret_cast<Self*>(pObject);
      ERROR_PRE(self->pErrorInternal != NULL);
      self->pErrorInternal->setDescription(Description);
      return 0;
   });
}

PyObject* errorRepr(PyObject* pObject)
{
   return LAGguard("print", static_cast<PyObject*>(nullptr), [&]() -> PyObject* {
      Self* self = reinterpret_cast<Self*>(pObject);
      ERROR_PRE(self->pErrorInternal != NULL);
      COLstring Text;
      COLostream Stream(Text);
      Stream << static_cast<const void*>(self->pErrorInternal);
      return LAGstringToPython(Text);
   });
}

PyObject* errorParameter(PyObject* pObject, PyObject* pArgs)
{
   COLstring Key;
   if (!PyArg_ParseTuple(pArgs, "O&:parameter", LANpythonToString, &Key))
      return nullptr;
   return LAGguard("parameter", static_cast<PyObject*>(nullptr), [&]() -> PyObject* {
      Self* self = reinterpret_cast<Self*>(pObject);
      ERROR_PRE(self->pErrorInternal != NULL);
      return LAGstringToPython(self->pErrorInternal->parameter(Key));
   });
}

PyObject* errorSetParameter(PyObject* pObject, PyObject* pArgs)
{
   COLstring Key, Value;
   if (!PyArg_ParseTuple(pArgs, "O&O&:set_parameter", LANpythonToString, &Key, LANpythonToString,
                         &Value))
      return nullptr;
   return LAGguard("set_parameter", static_cast<PyObject*>(nullptr), [&]() -> PyObject* {
      Self* self = reinterpret_cast<Self*>(pObject);
      ERROR_PRE(self->pErrorInternal != NULL);
      self->pErrorInternal->setParameter(Key, Value);
      return PyLong_FromLong(1);
   });
}

PyMethodDef ErrorMethods[] = {
    {"parameter", errorParameter, METH_VARARGS,
     "Retrieves a parameter, a null string is returned if parameter is not there."},
    {"set_parameter", errorSetParameter, METH_VARARGS, "Sets a parameter."},
    {nullptr, nullptr, 0, nullptr}};
} // namespace

PyTypeObject LAGerrorColObjectType = [] {
   PyTypeObject Type = LAGmakeType("varanex_errorCOLObject", sizeof(Self));
   Type.tp_dealloc = errorDealloc;
   Type.tp_repr = errorRepr;
   Type.tp_getattro = errorGetAttr;
   Type.tp_setattro = errorSetAttr;
   Type.tp_methods = ErrorMethods;
   return Type;
}();

PyObject* LAGnewErrorObject()
{
   LANinterpreterLockScope Lock;
   Self* pObject = LAGnewObject<Self>(LAGerrorColObjectType);
   if (!pObject)
      return nullptr;
   // The empty description matters later: LAGthrowScriptError takes it as the sign that the script
   // set none.
   pObject->pErrorInternal = new LEGerror(COLstring(), 0x80003000);
   return reinterpret_cast<PyObject*>(pObject);
}

PyObject* LAGnewExceptionClass(const char* ClassName, const char* AttributeName)
{
   LANinterpreterLockScope Lock;
   LANobjectPtr Dictionary(PyDict_New());
   LANcheckPythonResult(Dictionary.get());
   LANobjectPtr ErrorObject(LAGnewErrorObject());
   LANcheckPythonResult(ErrorObject.get());
   if (PyDict_SetItemString(Dictionary.get(), AttributeName, ErrorObject.get()) != 0)
      LANthrowPendingPythonError();
   // The part of ClassName before the last dot becomes the class's `__module__`, so the name must
   // contain a dot: "varanex.vxmexception" gives module varanex and class vxmexception.
   PyObject* pClass = PyErr_NewException(ClassName, nullptr, Dictionary.get());
   LANcheckPythonResult(pClass);
   return pClass;
}

COLstring LAGraisedText(PyObject* pException)
{
   if (!pException || !PyExceptionInstance_Check(pException))
      return COLstring();
   LANobjectPtr Text(PyObject_Str(pException));
   if (!Text.get())
   {
      // A failing `__str__` must not replace the error being reported, so it counts as no text.
      PyErr_Clear();
      return COLstring();
   }
   return LANobjectToText(Text.get());
}

void LAGthrowScriptError()
{
   // No lock is taken here: the caller must still hold the interpreter.
   PyObject *pType = nullptr, *pValue = nullptr, *pTraceback = nullptr;
   PyErr_Fetch(&pType, &pValue, &pTraceback);
   // Normalizing makes pValue an exception instance, which the attribute lookup below needs.
   PyErr_NormalizeException(&pType, &pValue, &pTraceback);
   LANobjectPtr Type(pType), Value(pValue), Traceback(pTraceback);
   if (Value.get() && PyObject_HasAttrString(Value.get(), "errorobject"))
   {
      LANobjectPtr ErrorObject(PyObject_GetAttrString(Value.get(), "errorobject"));
      // Of the bridge's own type: a script's object may have any class name, and any layout.
      if (ErrorObject.get() && LAGisOfType(ErrorObject.get(), LAGerrorColObjectType))
      {
         const LEGerror* pError =
             reinterpret_cast<Self*>(ErrorObject.get())->pErrorInternal;
         if (pError)
         {
            // A copy, because the error object may die with the references released by the throw.
            // A rule that raises its class with "bad date" and set no description gets "bad date"
            // as the description.
            LEGerror Raised(*pError, 0x80002006);
            if (Raised.description().size() == 0)
               Raised.setDescription(LAGraisedText(Value.get()));
            throw Raised;
         }
      }
      // Reading the attribute can itself fail; that new error is dropped so that the script's own
      // is the one reported.
      PyErr_Clear();
   }
   LANthrowPythonException(Type.get(), Value.get(), Traceback.get());
}
