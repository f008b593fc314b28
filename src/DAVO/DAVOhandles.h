// DAVOhandles: the tables behind the integer handles of the module "davo". A handle is a checked
// entry of a table, never an address: using a handle that names no live object of the expected
// class raises an error instead of reaching memory.
//
// Every script call (LAGviewScope) has a table of its own, and a handle serves only that call:
// it is looked up in the table of the call running on the thread, so a handle kept from an
// ended call, or one of another engine's call, names nothing. Handle numbers are never reused.
// The table holds a counted reference to every object it names, so an object cannot disappear
// while its call runs. When the call ends its entries go, newest first (a part before the
// whole it was reached from), whatever the script counted through AddRef and Release.
//
// Each entry knows whether it names part of the message the engine runs (entered by the engine,
// or reached from such an entry) or an object the script made. A message value is only ever
// set with the message's own pool, which lives as long as the message.
#pragma once

#include "../LAN/LANpythonTypes.h"

#include <cstdint>

class LEGerror;
class LAGviewScope;
class SGMstringPool;

enum DAVOkind
{
   DAVOsegmentList,
   DAVOsegment,
   DAVOfieldRepeats,
   DAVOstringPool,
   DAVOvalue,
   DAVOfield,
   DAVOsubField,
   DAVOerror
};

// Who an entry's object belongs to.
enum DAVOowner
{
   DAVOmessage, // the message the engine runs: it outlives the call
   DAVOscript   // made by the script: it ends with the call
};

// The name of a kind ("SGMvalue").
const char* DAVOkindName(DAVOkind Kind);

// The handle of the counted object at pObject in the running call's table (the same one while
// the call runs), entering it when needed; the table takes a reference through AddRef and drops
// it through Release. Throws COLerror when no script call runs on the thread.
int64_t DAVOhandleOfCounted(void* pObject, DAVOkind Kind, DAVOowner Owner,
                            void (*AddRef)(void*), void (*Release)(void*));
// The same for an object of any counted class (COLrefCounted or the model's SGMcounted).
template <class T> int64_t DAVOhandleOf(T& Object, DAVOkind Kind, DAVOowner Owner = DAVOmessage)
{
   return DAVOhandleOfCounted(
       &Object, Kind, Owner, [](void* p) { static_cast<T*>(p)->AddRef(); },
       [](void* p) { static_cast<T*>(p)->Release(); });
}
// Enters a new error object, owned by the table.
int64_t DAVOhandleOfNewError(LEGerror* pError);
// The object of a handle, as entered; throws COLerror naming the handle and Kind when the
// handle names no object of Kind in the running call.
void* DAVOobject(int64_t Handle, DAVOkind Kind);
DAVOowner DAVOownerOf(int64_t Handle, DAVOkind Kind);
LEGerror& DAVOerrorObject(int64_t Handle);
// The pool of the message the engine entered for the running call, or null.
SGMstringPool* DAVOmessagePool();
// The script's own reference count of a handle's object; a release below the count the script
// added throws COLerror.
void DAVOaddReference(int64_t Handle, DAVOkind Kind);
void DAVOreleaseReference(int64_t Handle, DAVOkind Kind);
// Drops the entries of Scope's call.
void DAVOscopeEnded(const LAGviewScope* pScope) noexcept;

// While a validation rule runs on this thread the message is looked at only: every function of
// "davo" that changes a message model refuses (DAVOrequireWritable throws COLerror naming
// Function). Scopes nest.
class DAVOreadOnlyScope
{
public:
   DAVOreadOnlyScope();
   ~DAVOreadOnlyScope();
   DAVOreadOnlyScope(const DAVOreadOnlyScope&) = delete;
   DAVOreadOnlyScope& operator=(const DAVOreadOnlyScope&) = delete;
};
void DAVOrequireWritable(const char* Function);

// "O&" converter of a handle argument: a non-zero int, else TypeError "handle must be an
// integer".
int DAVOhandleFromPython(PyObject* pObject, void* pHandle);
PyObject* DAVOhandleToPython(int64_t Handle);
