/*
 * Holds what the script bridge's objects and functions share: turning C++ failures into Python
 * errors, converting characters and text, preparing an engine's globals and module path, and
 * ending views with the call that made them. Each thread keeps a chain of open scopes, innermost
 * first, and each scope keeps a ring of the views made in it. LAGviewJoin enters a view,
 * LAGviewCheck tests it before use, LAGviewLeave takes it out, and the scope's destructor expires
 * those left. Scopes must close on their own thread, in reverse order of opening.
 */
#include <Python.h>

#include "LAGutils.h"

#include "../COL/COLerror.h"
#include "../DAVO/DAVOmodule.h"
#include "../LAN/LANbridgeModules.h"
#include "../LAN/LANengine.h"
#include "../LAN/LANinterpreter.h"
#include "../LAN/LANobjectPtr.h"
#include "../LAN/LANpythonError.h"
#include "../LAN/LANpythonMemoryError.h"
#include "../LAN/LANstringConversion.h"
#include "LAGenvironment.h"
#include "LAGpythonStartupError.h"
#include "LAGvaranexModule.h"

#include <cstring>

namespace
{
// Compared whole and by case: "value" is refused, "Value" passes.
const char* const ReservedNames[] = {"value",   "environment",      "field",
                                     "segment", "validation_field", "vxmexception",
                                     "message_grammar_iterator"};

// One chain per thread, so a scope opened on one thread is not found from another; the hook below
// is shared by all threads.
thread_local LAGviewScope* pInnermostScope = nullptr;
void (*ScopeEndHook)(const LAGviewScope*) = nullptr;
} // namespace

void LAGcheckReservedName(const char* Name, const char* Reserved)
{
   if (std::strcmp(Name, Reserved) == 0)
      throw COLerror(COLstring(Name) + " is a reserved variable in the global python context ",
                     __LINE__, "LAGutils", 0x80000500);
}

void LAGsetPythonKeyValuePair(LANengine& Engine, const char* Key, const char* Value)
{
   COL_PRE(Key != NULL);
   COL_PRE(Value != NULL);
   // Every reserved name is tried before the engine is touched, so a refused key stores nothing.
   for (const char* pReserved : ReservedNames)
      LAGcheckReservedName(Key, pReserved);
   Engine.setKeyValuePair(Key, Value);
}

COLstring LAGextendLibraryPath(const COLstring& Current, const COLstring& Extra)
{
   // "/a" with "/b;/c" gives "/a:/b:/c". Only Extra is converted, and an empty Extra still adds
   // the colon.
   COLstring Copy(Extra);
   Copy.replaceAll(";", ":");
   return Current + ":" + Copy;
}

void LAGthrowPythonStartupError(const COLerror& Cause)
{
   LAGpythonStartupError(Cause);
}

PyObject* LAGvaranexModule(LANengine& Engine)
{
   return Engine.held("varanex");
}

void LAGimportVaranexNames(LANengine& Engine)
{
   if (Engine.isDone("varanex names"))
      return;
   // A copy: a binding may free what it replaces, whose finalizer may change the module.
   LANobjectPtr Names(PyDict_Copy(PyModule_GetDict(LAGvaranexModule(Engine))));
   LANcheckPythonResult(Names.get());
   PyObject* pKey = nullptr;
   PyObject* pValue = nullptr;
   Py_ssize_t Place = 0;
   while (PyDict_Next(Names.get(), &Place, &pKey, &pValue))
   {
      // Leaves out names such as __name__, which would overwrite the globals' own. The length is
      // tested before the first character is read.
      if (!PyUnicode_Check(pKey) || PyUnicode_GET_LENGTH(pKey) == 0 ||
          PyUnicode_READ_CHAR(pKey, 0) == '_')
         continue;
      if (PyDict_SetItem(Engine.globals(), pKey, pValue) != 0)
         LANthrowPendingPythonError();
   }
   // Marked only after the last binding, so a failure midway lets the next call start over.
   Engine.markDone("varanex names");
}

// Best effort: a Python error in here is cleared and the path stays as it was, so the caller sees
// no failure.
void LAGaddPythonPackageDirectory()
{
   // Held: the comparisons below may run a script's __eq__, which may replace sys.path.
   PyObject* pPath = PySys_GetObject("path"); // borrowed
   if (!pPath || !PyList_Check(pPath))
      return;
   Py_INCREF(pPath);
   const LANobjectPtr Path(pPath);
   PyObject* pDirectory = PyUnicode_DecodeFSDefault(LAGpythonPackageDirectory());
   if (!pDirectory)
   {
      PyErr_Clear();
      return;
   }
   // 1 means already present, 0 absent, -1 failed; a failed insert is turned into -1 too, so one
   // PyErr_Clear covers both.
   int Found = PySequence_Contains(pPath, pDirectory);
   if (Found == 0 && PyList_Insert(pPath, 0, pDirectory) != 0)
      Found = -1;
   if (Found < 0)
      PyErr_Clear();
   Py_DECREF(pDirectory);
}

void LAGregisterModules()
{
   LANsetVaranexModuleInit(&LAGinitVaranex);
   LANsetDavoModuleInit(&DAVOinitModule);
   LANsetInterpreterEndHook(&LAGreleaseEnvironmentObjects);
}

void LAGsetRuntimeError(const COLerror& Error, const char* Operation)
{
   COLstring Text(Error.description());
   Text += " while calling ";
   Text += Operation;
   PyObject* pText = LANstringToPython(Text.c_str(), Text.size());
   if (!pText)
      return; // the conversion left its own error
   PyErr_SetObject(PyExc_RuntimeError, pText);
   Py_DECREF(pText);
}

void LAGsetRuntimeErrorFromCurrent(const char* Operation)
{
   // Rethrows to learn the type, so this may run only inside a catch block; with no exception
   // being handled, the throw ends the process. Narrow handlers come first: std::bad_alloc is a
   // std::exception and would otherwise give a RuntimeError instead of a MemoryError.
   try
   {
      throw;
   }
   catch (const LANpythonMemoryError&)
   {
      PyErr_NoMemory();
   }
   catch (const COLerror& Error)
   {
      LAGsetRuntimeError(Error, Operation);
   }
   catch (const std::bad_alloc&)
   {
      PyErr_NoMemory();
   }
   catch (const std::exception& Error)
   {
      PyErr_Format(PyExc_RuntimeError, "%s while calling %s", Error.what(), Operation);
   }
   catch (...)
   {
      PyErr_Format(PyExc_RuntimeError, "unknown error while calling %s", Operation);
   }
}

// Follows the "O&" contract: 1 for success, 0 with a Python error set.
int LAGcharFromPython(PyObject* pObject, void* pChar)
{
   char* pTarget = static_cast<char*>(pChar);
   if (PyBytes_Check(pObject) && PyBytes_GET_SIZE(pObject) == 1)
   {
      *pTarget = PyBytes_AS_STRING(pObject)[0];
      return 1;
   }
   if (PyUnicode_Check(pObject) && PyUnicode_GET_LENGTH(pObject) == 1)
   {
      Py_UCS4 Code = PyUnicode_READ_CHAR(pObject, 0);
      // U+00E9 is stored as the byte 0xE9; U+20AC is 8364, too large for one byte, and falls
      // through to the TypeError.
      if (Code < 256)
      {
         *pTarget = static_cast<char>(Code);
         return 1;
      }
   }
   PyErr_Format(PyExc_TypeError, "expected a string of one character, %s found",
                Py_TYPE(pObject)->tp_name);
   return 0;
}

PyObject* LAGcharToPython(char C)
{
   // The length is given because a lone char has no terminator.
   return LANstringToPython(&C, 1);
}

PyObject* LAGstringToPython(const COLstring& Text)
{
   return LANstringToPython(Text.c_str(), Text.size());
}

PyObject* LAGstringToPython(const char* pText)
{
   if (!pText)
      pText = "";
   return LANstringToPython(pText, static_cast<int>(std::strlen(pText)));
}

LAGviewScope::LAGviewScope(const LANengine& Engine) : pOuter(pInnermostScope), pEngine(&Engine)
{
   // Head is the ring's fixed node and holds no view. Pointing at itself means empty; after views
   // A and B join, the ring runs Head, A, B, Head.
   Head.pPrevious = Head.pNext = &Head;
   Head.pScope = this;
   Head.Expired = false;
   Head.pOnExpire = nullptr;
   pInnermostScope = this;
}

LAGviewScope::~LAGviewScope()
{
   // Every view still alive loses its data: unlink it and mark it expired.
   while (Head.pNext != &Head)
   {
      // The link is detached and marked before its callback runs, and the loop starts from Head
      // each round, so a callback may make other views leave without upsetting the walk.
      LAGviewLink* pLink = Head.pNext;
      Head.pNext = pLink->pNext;
      pLink->pNext->pPrevious = &Head;
      pLink->pPrevious = pLink->pNext = nullptr;
      pLink->pScope = nullptr;
      pLink->Expired = true;
      if (pLink->pOnExpire)
         pLink->pOnExpire(*pLink);
   }
   // Runs after the views have expired but while this scope is still the innermost, so
   // LAGcurrentViewScope still returns it.
   if (ScopeEndHook)
      ScopeEndHook(this);
   pInnermostScope = pOuter;
}

const LAGviewScope* LAGcurrentViewScope()
{
   return pInnermostScope;
}

bool LAGviewScopeOpen(const LAGviewScope* pScope)
{
   // Only the calls of the engine that runs now: another engine's call that this one runs
   // inside (through a host callback) waits, and its objects serve it alone.
   const LANengine* pRunning = pInnermostScope ? pInnermostScope->pEngine : nullptr;
   // With open calls, innermost first, A2 and A1 of one engine, then B1 of another, then A0 of the
   // first, only A2 and A1 are searched: the walk stops at B1. A null pScope matches nothing.
   for (const LAGviewScope* pOpen = pInnermostScope; pOpen && pOpen->pEngine == pRunning;
        pOpen = pOpen->pOuter)
      if (pOpen == pScope)
         return true;
   return false;
}

bool LAGengineCallOpen(const LANengine* pEngine)
{
   return pInnermostScope && pInnermostScope->pEngine == pEngine;
}

void LAGsetViewScopeEndHook(void (*Hook)(const LAGviewScope* pScope))
{
   // A later call replaces the earlier hook; null turns it off.
   ScopeEndHook = Hook;
}

// Writes every field of the link on both paths, since a new object's memory need not be zeroed.
void LAGviewJoin(LAGviewLink& Link, void (*pOnExpire)(LAGviewLink& Link))
{
   Link.pOnExpire = pOnExpire;
   LAGviewScope* pScope = pInnermostScope;
   Link.pScope = pScope;
   // Made outside every call (a finalizer between calls, an atexit function): it serves none.
   Link.Expired = pScope == nullptr;
   if (!pScope)
   {
      // Null neighbours tell LAGviewLeave that there is no ring to repair.
      Link.pPrevious = Link.pNext = nullptr;
      return;
   }
   // Added at the tail, so views expire in the order they were made.
   Link.pNext = &pScope->Head;
   Link.pPrevious = pScope->Head.pPrevious;
   pScope->Head.pPrevious->pNext = &Link;
   pScope->Head.pPrevious = &Link;
}

// Does nothing to the ring when the link is already out, as after expiry, so deallocation may call
// it in either state.
void LAGviewLeave(LAGviewLink& Link)
{
   if (Link.pNext)
   {
      Link.pPrevious->pNext = Link.pNext;
      Link.pNext->pPrevious = Link.pPrevious;
   }
   Link.pPrevious = Link.pNext = nullptr;
}

void LAGrequireScriptThread(const char* TypeName)
{
   if (LANonScriptStartedThread())
      throw COLerror(COLstring(TypeName) +
                         " object cannot be used by a thread that a script started: it serves "
                         "only the script the engine runs",
                     0x80000100);
}

void LAGviewCheck(const LAGviewLink& Link, const char* TypeName)
{
   LAGrequireScriptThread(TypeName);
   // Tested before the scope, because an expired link has a null pScope and would otherwise get
   // the message about the wrong thread.
   if (Link.Expired)
      throw COLerror(COLstring(TypeName) +
                         " object is no longer valid: the script call that made it has ended",
                     0x80000100);
   if (!LAGviewScopeOpen(Link.pScope))
      throw COLerror(COLstring(TypeName) +
                         " object serves only the script call that made it, which does not run "
                         "on this thread",
                     0x80000100);
}

PyTypeObject LAGmakeType(const char* Name, size_t BasicSize)
{
   PyTypeObject Type;
   // Zeroing leaves the slots empty but also the reference count at 0, so the count is set next.
   std::memset(&Type, 0, sizeof Type);
   Py_SET_REFCNT(reinterpret_cast<PyObject*>(&Type), 1);
   Type.tp_name = Name;
   Type.tp_basicsize = static_cast<Py_ssize_t>(BasicSize);
   Type.tp_flags = Py_TPFLAGS_DEFAULT;
   return Type;
}
