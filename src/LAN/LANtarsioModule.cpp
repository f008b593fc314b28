#include <Python.h>

#include "LANtarsioModule.h"

#include "../COL/COLerror.h"
#include "LANengine.h"
#include "LANinterpreter.h"
#include "LANobjectPtr.h"
#include "LANstringConversion.h"

#include <cstdlib>
#include <cstring>

namespace
{

// The registration: a malloc'd pair, freed with its capsule.
struct LANqueryRegistration
{
   LANqueryCallback Callback;
   void* Context;
};

const char LANcallbackName[] = "_callback";
const char LANcapsuleName[] = "_qorv_tarsio._callback";

PyMethodDef LANtarsioMethods[] = {
    {"query", &LANtarsioQuery, METH_VARARGS, "Send a query to Tarsio."},
    {nullptr, nullptr, 0, nullptr}};

PyModuleDef_Slot LANtarsioSlots[] = {{0, nullptr}};

PyModuleDef LANtarsioModule = {
    PyModuleDef_HEAD_INIT, "_qorv_tarsio", nullptr, 0,      LANtarsioMethods,
    LANtarsioSlots,        nullptr,        nullptr, nullptr};

void LANfreeRegistration(PyObject* pCapsule)
{
   std::free(PyCapsule_GetPointer(pCapsule, LANcapsuleName));
}

// A text for a C string argument: converted like every text, without zero bytes.
int LANqueryText(PyObject* pObject, void* pString)
{
   if (!LANpythonToString(pObject, pString))
      return 0;
   const COLstring& Text = *static_cast<COLstring*>(pString);
   if (static_cast<int32_t>(std::strlen(Text.c_str())) != Text.size())
   {
      PyErr_SetString(PyExc_ValueError, "embedded null character");
      return 0;
   }
   return 1;
}

// The second argument: a text, or None for no text.
struct LANoptionalText
{
   COLstring Text;
   bool Present = false;
};

int LANqueryOptionalText(PyObject* pObject, void* pTarget)
{
   LANoptionalText& Target = *static_cast<LANoptionalText*>(pTarget);
   if (pObject == Py_None)
      return 1;
   Target.Present = true;
   return LANqueryText(pObject, &Target.Text);
}

} // namespace

PyObject* LANtarsioQuery(PyObject* pSelf, PyObject* pArgs)
{
   COLstring Query;
   LANoptionalText Text;
   if (!PyArg_ParseTuple(pArgs, "O&O&:query", &LANqueryText, &Query, &LANqueryOptionalText, &Text))
      return nullptr;

   // The module the function belongs to, whatever a script put in sys.modules.
   PyObject* pCapsule =
       pSelf && PyModule_Check(pSelf) ? PyDict_GetItemString(PyModule_GetDict(pSelf), LANcallbackName)
                                      : nullptr;
   LANqueryRegistration* pRegistration =
       pCapsule && PyCapsule_IsValid(pCapsule, LANcapsuleName)
           ? static_cast<LANqueryRegistration*>(PyCapsule_GetPointer(pCapsule, LANcapsuleName))
           : nullptr;
   if (!pRegistration || !pRegistration->Callback)
   {
      PyErr_SetString(PyExc_NotImplementedError,
                      "query() has no one to ask: the host set no query callback "
                      "(_VXMengineSetPythonCallbackForTarsio)");
      return nullptr;
   }

   // The callback is the host's: it answers the script of a call the host made, never a thread
   // that a script started, which could call it at any time, even after the engine is gone.
   if (LANonScriptStartedThread())
   {
      PyErr_SetString(PyExc_RuntimeError,
                      "query() cannot be called from a thread that a script started: the host's "
                      "callback answers only the script the engine runs");
      return nullptr;
   }
   // Read while the interpreter lock still guards the registration.
   const LANqueryCallback Callback = pRegistration->Callback;
   void* const Context = pRegistration->Context;
   // The answer is the host's: copied as the callback returns, before the thread waits for the
   // interpreter (while other threads, the host's among them, run on).
   bool Answered;
   COLstring Answer;
   {
      LANallowThreadsScope AllowThreads;
      const char* pAnswer =
          Callback(Query.c_str(), Text.Present ? Text.Text.c_str() : nullptr, Context);
      Answered = pAnswer != nullptr;
      if (Answered)
         Answer = pAnswer;
   }
   if (!Answered)
      Py_RETURN_NONE;
   return LANstringToPython(Answer.c_str(), Answer.size());
}

PyObject* LANtarsioModuleInit()
{
   return PyModuleDef_Init(&LANtarsioModule);
}

void LANregisterQueryCallback(PyObject* pModule, LANqueryCallback Callback, void* Context)
{
   auto* pRegistration =
       static_cast<LANqueryRegistration*>(std::malloc(sizeof(LANqueryRegistration)));
   if (!pRegistration)
      return;
   pRegistration->Callback = Callback;
   pRegistration->Context = Context;
   LANobjectPtr Capsule(PyCapsule_New(pRegistration, LANcapsuleName, &LANfreeRegistration));
   if (!Capsule.get())
   {
      PyErr_Clear();
      std::free(pRegistration);
      return;
   }
   if (PyDict_SetItemString(PyModule_GetDict(pModule), LANcallbackName, Capsule.get()) != 0)
      PyErr_Clear();
}
