#include <Python.h>

#include "DAVOhandles.h"

#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
#include "../LAG/LAGutils.h"
#include "../LEG/LEGerror.h"
#include "../SGM/SGMstringPool.h"

#include <map>
#include <memory>
#include <unordered_map>
#include <utility>

namespace
{
const char* const KindNames[] = {"SGMsegmentList", "SGMsegment", "SGMfieldRepeats",
                                 "SGMstringPool",  "SGMvalue",   "SGMfield",
                                 "SGMsubField",    "LEGerror"};

struct Entry
{
   DAVOkind Kind;
   DAVOowner Owner = DAVOscript;
   void* pObject = nullptr; // one counted reference held by the table, dropped by pRelease
   void (*pRelease)(void*) = nullptr;
   std::unique_ptr<LEGerror> pError;
   int64_t ScriptCount = 0;

   Entry() = default;
   Entry(Entry&& Other) noexcept
       : Kind(Other.Kind), Owner(Other.Owner), pObject(std::exchange(Other.pObject, nullptr)),
         pRelease(Other.pRelease), pError(std::move(Other.pError)), ScriptCount(Other.ScriptCount)
   {
   }
   Entry& operator=(Entry&&) = delete;
   ~Entry()
   {
      if (pObject)
         pRelease(pObject);
   }
   const void* address() const
   {
      return pObject ? static_cast<const void*>(pObject) : static_cast<const void*>(pError.get());
   }
};

// The entries of one script call, in the order they were made.
struct CallTable
{
   std::map<int64_t, Entry> Entries;
   std::map<std::pair<const void*, int>, int64_t> ByAddress;
   SGMstringPool* pMessagePool = nullptr;
};

// Guarded by the interpreter lock, like every caller. Never destroyed: scripts' objects may be
// dropped while static objects are torn down.
struct Tables
{
   std::unordered_map<const LAGviewScope*, CallTable> Calls;
   int64_t NextHandle = 1;
};

Tables* pMadeTables = nullptr;

Tables& tables()
{
   if (pMadeTables == nullptr)
      pMadeTables = new Tables;
   return *pMadeTables;
}

// The table of the call running on the thread; throws when none runs there, or on a thread a
// script started, naming TypeName, the kind of object the script reached for.
CallTable& runningCall(const char* TypeName = "A davo")
{
   LAGsetViewScopeEndHook(&DAVOscopeEnded);
   LAGrequireScriptThread(TypeName);
   const LAGviewScope* pScope = LAGcurrentViewScope();
   if (!pScope)
      throw COLerror("davo handles serve only a script the engine runs, during its call",
                     0x80000100);
   return tables().Calls[pScope];
}

// The text that says Handle names no Kind of the running call.
COLstring unknownHandle(int64_t Handle, DAVOkind Kind, const Entry* pOther)
{
   COLstring Text;
   COLostream Stream(Text);
   Stream << "handle " << static_cast<long long>(Handle);
   if (pOther)
      Stream << " names an " << KindNames[pOther->Kind] << ", not an " << KindNames[Kind];
   else
      Stream << " names no " << KindNames[Kind]
             << " of this script call: a davo handle, and a field or segment object built on "
                "it, serves only the call that made it";
   return Text;
}

Entry& entryOf(int64_t Handle, DAVOkind Kind)
{
   CallTable& Call = runningCall(KindNames[Kind]);
   auto Place = Call.Entries.find(Handle);
   if (Place == Call.Entries.end() || Place->second.Kind != Kind)
      throw COLerror(unknownHandle(Handle, Kind,
                                   Place == Call.Entries.end() ? nullptr : &Place->second),
                     0x80000100);
   return Place->second;
}

int64_t enter(CallTable& Call, Entry&& New)
{
   const int64_t Handle = tables().NextHandle++;
   Call.ByAddress[{New.address(), New.Kind}] = Handle;
   Call.Entries.emplace(Handle, std::move(New));
   return Handle;
}
} // namespace

const char* DAVOkindName(DAVOkind Kind)
{
   return KindNames[Kind];
}

int64_t DAVOhandleOfCounted(void* pObject, DAVOkind Kind, DAVOowner Owner,
                            void (*AddRef)(void*), void (*Release)(void*))
{
   CallTable& Call = runningCall();
   auto Known = Call.ByAddress.find({pObject, Kind});
   if (Known != Call.ByAddress.end())
   {
      Entry& Existing = Call.Entries.at(Known->second);
      // Once reached as part of the message, always treated as such.
      if (Owner == DAVOmessage)
         Existing.Owner = DAVOmessage;
      if (Owner == DAVOmessage && Kind == DAVOstringPool)
         Call.pMessagePool = static_cast<SGMstringPool*>(pObject);
      return Known->second;
   }
   Entry New;
   New.Kind = Kind;
   New.Owner = Owner;
   AddRef(pObject);
   New.pObject = pObject;
   New.pRelease = Release;
   if (Owner == DAVOmessage && Kind == DAVOstringPool)
      Call.pMessagePool = static_cast<SGMstringPool*>(pObject);
   return enter(Call, std::move(New));
}

int64_t DAVOhandleOfNewError(LEGerror* pError)
{
   std::unique_ptr<LEGerror> Owned(pError);
   CallTable& Call = runningCall();
   Entry New;
   New.Kind = DAVOerror;
   New.pError = std::move(Owned);
   return enter(Call, std::move(New));
}

void* DAVOobject(int64_t Handle, DAVOkind Kind)
{
   return entryOf(Handle, Kind).pObject;
}

DAVOowner DAVOownerOf(int64_t Handle, DAVOkind Kind)
{
   return entryOf(Handle, Kind).Owner;
}

LEGerror& DAVOerrorObject(int64_t Handle)
{
   return *entryOf(Handle, DAVOerror).pError;
}

SGMstringPool* DAVOmessagePool()
{
   return runningCall().pMessagePool;
}

void DAVOaddReference(int64_t Handle, DAVOkind Kind)
{
   ++entryOf(Handle, Kind).ScriptCount;
}

void DAVOreleaseReference(int64_t Handle, DAVOkind Kind)
{
   Entry& Found = entryOf(Handle, Kind);
   if (Found.ScriptCount <= 0)
   {
      COLstring Text;
      {
         COLostream Stream(Text);
         Stream << "handle " << static_cast<long long>(Handle) << " (" << KindNames[Kind]
                << ") holds no reference that AddRef added, so there is none to release";
      }
      throw COLerror(Text, 0x80000100);
   }
   // The object itself stays until the call ends: values may still point into it.
   --Found.ScriptCount;
}

void DAVOscopeEnded(const LAGviewScope* pScope) noexcept
{
   // Runs in a destructor, also while an exception unwinds: it allocates nothing, so a call
   // that made no tables has none to end.
   if (pMadeTables == nullptr)
      return;
   auto Place = pMadeTables->Calls.find(pScope);
   if (Place == pMadeTables->Calls.end())
      return;
   CallTable Ended = std::move(Place->second);
   pMadeTables->Calls.erase(Place);
   // Newest first: a part goes before the whole it was reached from.
   while (!Ended.Entries.empty())
      Ended.Entries.erase(std::prev(Ended.Entries.end()));
}

namespace
{
thread_local unsigned ReadOnlyDepth = 0;
}

DAVOreadOnlyScope::DAVOreadOnlyScope()
{
   ++ReadOnlyDepth;
}

DAVOreadOnlyScope::~DAVOreadOnlyScope()
{
   --ReadOnlyDepth;
}

void DAVOrequireWritable(const char* Function)
{
   if (ReadOnlyDepth > 0)
      throw COLerror(COLstring(Function) + " cannot change the message in a validation rule: a "
                                           "rule looks at the message, it does not change it",
                     0x80000100);
}

int DAVOhandleFromPython(PyObject* pObject, void* pHandle)
{
   if (PyLong_Check(pObject))
   {
      int Overflow = 0;
      long long Value = PyLong_AsLongLongAndOverflow(pObject, &Overflow);
      if (!Overflow && Value != 0 && !(Value == -1 && PyErr_Occurred()))
      {
         *static_cast<int64_t*>(pHandle) = Value;
         return 1;
      }
      PyErr_Clear();
   }
   PyErr_SetString(PyExc_TypeError, "handle must be an integer");
   return 0;
}

PyObject* DAVOhandleToPython(int64_t Handle)
{
   return PyLong_FromLongLong(Handle);
}
