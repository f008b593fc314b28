// Shared pieces of the script bridge: the reserved script variables, the module path, the
// lookup of the module "varanex", the frame that turns C++ errors of a Python-callable
// operation into Python exceptions, one-character arguments, and the lifetime scopes of the
// objects that view data of a running operation.
#pragma once

#include "../COL/COLstring.h"
#include "../LAN/LANpythonTypes.h"

#include <exception>

class COLerror;
class LANengine;

// Throws COLerror 0x80000500 "<Name> is a reserved variable in the global python context "
// when Name equals Reserved.
void LAGcheckReservedName(const char* Name, const char* Reserved);
// Refuses the seven reserved names, then stores Key = Value as a text global of the engine.
void LAGsetPythonKeyValuePair(LANengine& Engine, const char* Key, const char* Value);
// Current + ":" + Extra with every ";" of Extra turned into ":".
COLstring LAGextendLibraryPath(const COLstring& Current, const COLstring& Extra);
// Throws the explanation of a failed interpreter start, quoting Cause.
[[noreturn]] void LAGthrowPythonStartupError(const COLerror& Cause);
// The engine's own module "varanex" of its current sub-interpreter (borrowed), held by the
// engine whatever a script does to sys.modules. The caller holds the engine lock.
PyObject* LAGvaranexModule(LANengine& Engine);
// Binds the public names of that module into the engine's globals, once per sub-interpreter,
// as "from varanex import *" would.
void LAGimportVaranexNames(LANengine& Engine);
// The absolute directory that holds the script package qorv: vxm/python/ beside the library's
// own file, else under the configured prefix, else in the source tree.
const char* LAGpythonPackageDirectory();
// Puts that directory first on the module path of the current interpreter, once (the caller
// holds the engine lock).
void LAGaddPythonPackageDirectory();
// Hands the interpreter the init function of "varanex" (idempotent).
void LAGregisterModules();

// Sets a RuntimeError "<description> while calling <Operation>" for the error in flight.
void LAGsetRuntimeError(const COLerror& Error, const char* Operation);
// The same for the exception being handled (COLerror, std::exception or anything else).
void LAGsetRuntimeErrorFromCurrent(const char* Operation);

// Runs Work, a callable returning PyObject* (or int for setters); a C++ exception becomes a
// Python RuntimeError and the failure value Failed is returned. No C++ exception leaves.
template <class Result, class Work>
Result LAGguard(const char* Operation, Result Failed, Work&& Body) noexcept
{
   try
   {
      return Body();
   }
   catch (...)
   {
      LAGsetRuntimeErrorFromCurrent(Operation);
      return Failed;
   }
}

// "O&" converter of a one-character argument: a str of one character below 256 or a bytes
// object of one byte, stored into the char pointed at.
int LAGcharFromPython(PyObject* pObject, void* pChar);
// A one-character str (through the process-wide text maker).
PyObject* LAGcharToPython(char C);
// A str of the text through the process-wide text maker.
PyObject* LAGstringToPython(const COLstring& Text);
PyObject* LAGstringToPython(const char* pText);

// Objects that view data of a running operation (fields, segments, tables, grammar nodes)
// start with this link after their head. While a LAGviewScope is open on the thread, each new
// view joins it; when the scope ends (the script call returns), every view still alive is
// marked expired, so that a script keeping one in a global gets an error instead of reaching
// freed data. A view made while no scope is open on the thread (by a finalizer that runs
// between calls, or an atexit function) is expired from the start, and a view serves only the
// thread whose scope it joined. All of it runs with the interpreter lock held.
class LAGviewScope;
struct LAGviewLink
{
   LAGviewLink* pPrevious;
   LAGviewLink* pNext;
   const LAGviewScope* pScope; // the scope joined, null once expired
   bool Expired;
   // Called once when the scope ends with the view still alive (may be null).
   void (*pOnExpire)(LAGviewLink& Link);
};

class LAGviewScope
{
public:
   // pEngine: the engine whose script the scope's call runs.
   explicit LAGviewScope(const LANengine& Engine);
   ~LAGviewScope();
   LAGviewScope(const LAGviewScope&) = delete;
   LAGviewScope& operator=(const LAGviewScope&) = delete;

private:
   friend void LAGviewJoin(LAGviewLink& Link, void (*pOnExpire)(LAGviewLink& Link));
   friend bool LAGviewScopeOpen(const LAGviewScope* pScope);
   friend bool LAGengineCallOpen(const LANengine* pEngine);
   LAGviewLink Head;
   LAGviewScope* pOuter;
   const LANengine* pEngine;
};

// The innermost open scope of the thread, or null.
const LAGviewScope* LAGcurrentViewScope();
// True when pScope is open on this thread: the innermost scope, or one of the same engine it
// runs inside.
bool LAGviewScopeOpen(const LAGviewScope* pScope);
// True when the innermost scope of this thread is a call of the engine.
bool LAGengineCallOpen(const LANengine* pEngine);
// Called at the end of every scope (with the interpreter lock held); one hook per process.
void LAGsetViewScopeEndHook(void (*Hook)(const LAGviewScope* pScope));

// Joins the innermost open scope of the thread (or stays alone when none is open).
void LAGviewJoin(LAGviewLink& Link, void (*pOnExpire)(LAGviewLink& Link) = nullptr);
// Leaves the scope (on deallocation).
void LAGviewLeave(LAGviewLink& Link);
// Throws COLerror 0x80000100 "<TypeName> object cannot be used by a thread that a script
// started: ..." on such a thread (LANonScriptStartedThread): the objects the engine hands a
// script view data that the engine's own thread changes.
void LAGrequireScriptThread(const char* TypeName);
// LAGrequireScriptThread, then COLerror 0x80000100 "<TypeName> object is no longer valid: ..."
// when expired, or "... serves only the script call that made it" on a thread where its scope
// is not open.
void LAGviewCheck(const LAGviewLink& Link, const char* TypeName);

// A static type object with its head set (one reference), the name, the record size and the
// default flags; every other slot empty.
PyTypeObject LAGmakeType(const char* Name, size_t BasicSize);
