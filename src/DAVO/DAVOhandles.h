// DAVOhandles: the table behind the integer handles of the module "davo". A handle is a checked
// entry of the table, never an address: using a handle that names no live object of the
// expected class raises an error instead of reaching memory.
//
// The table holds a counted reference to every object it names, so an object cannot disappear
// while a handle to it is valid. Scripts count their own references through AddRef and
// Release: when a script's count returns to 0 the entry goes and the table's reference with it.
// Entries that a script never took a reference to (new objects and the borrowed children that
// the Get functions hand out) end with the script call that made them.
#pragma once

#include "../LAN/LANpythonTypes.h"

#include <cstdint>

class LEGerror;
class LAGviewScope;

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

// The handle of the counted object at pObject (the same one while its entry lives), entering it
// when needed; the table takes a reference through AddRef and drops it through Release.
int64_t DAVOhandleOfCounted(void* pObject, DAVOkind Kind, void (*AddRef)(void*),
                            void (*Release)(void*));
// The same for an object of any counted class (COLrefCounted or the model's SGMcounted).
template <class T> int64_t DAVOhandleOf(T& Object, DAVOkind Kind)
{
   return DAVOhandleOfCounted(
      &Object, Kind, [](void* p) { static_cast<T*>(p)->AddRef(); },
      [](void* p) { static_cast<T*>(p)->Release(); });
}
// Enters a new error object, owned by the table.
int64_t DAVOhandleOfNewError(LEGerror* pError);
// The object of a handle, as entered; throws COLerror when the handle names no live object of
// Kind.
void* DAVOobject(int64_t Handle, DAVOkind Kind);
LEGerror& DAVOerrorObject(int64_t Handle);
// The script's own reference count of a handle's object.
void DAVOaddReference(int64_t Handle, DAVOkind Kind);
void DAVOreleaseReference(int64_t Handle, DAVOkind Kind);
// Drops the entries without script references made while Scope was innermost.
void DAVOscopeEnded(const LAGviewScope* pScope);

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
