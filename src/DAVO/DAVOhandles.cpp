#include <Python.h>

#include "DAVOhandles.h"

#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
#include "../LAG/LAGutils.h"
#include "../LEG/LEGerror.h"

#include <map>
#include <memory>
#include <unordered_map>

namespace
{
const char* const KindNames[] = {"SGMsegmentList", "SGMsegment", "SGMfieldRepeats",
                                 "SGMstringPool",  "SGMvalue",   "SGMfield",
                                 "SGMsubField",    "LEGerror"};

struct Entry
{
   DAVOkind Kind;
   void* pObject = nullptr; // one counted reference held by the table, dropped by pRelease
   void (*pRelease)(void*) = nullptr;
   std::unique_ptr<LEGerror> pError;
   int64_t ScriptCount = 0;
   const LAGviewScope* pScope = nullptr;
   const void* address() const
   {
      return pObject ? static_cast<const void*>(pObject) : static_cast<const void*>(pError.get());
   }
};

// Guarded by the interpreter lock, like every caller.
struct Table
{
   std::unordered_map<int64_t, Entry> Entries;
   std::map<const void*, int64_t> ByAddress;
   int64_t NextHandle = 1;
};

Table& table()
{
   static Table* pTable = new Table; // lives to the end of the process, as scripts' objects do
   return *pTable;
}

void erase(std::unordered_map<int64_t, Entry>::iterator Place)
{
   Table& Handles = table();
   Handles.ByAddress.erase(Place->second.address());
   void* pObject = Place->second.pObject;
   void (*pRelease)(void*) = Place->second.pRelease;
   Handles.Entries.erase(Place);
   if (pObject)
      pRelease(pObject);
}

Entry& entryOf(int64_t Handle, DAVOkind Kind)
{
   auto Place = table().Entries.find(Handle);
   if (Place == table().Entries.end() || Place->second.Kind != Kind)
   {
      COLstring Text;
      {
         COLostream Stream(Text);
         Stream << "Invalid handle " << static_cast<long long>(Handle) << ": it names no live "
                << KindNames[Kind] << " object";
      }
      throw COLerror(Text, 0x80000100);
   }
   // What a running call handed out serves that call's script only, never a thread it started.
   if (Place->second.pScope)
      LAGrequireScriptThread(KindNames[Kind]);
   return Place->second;
}

int64_t enter(Entry&& New)
{
   Table& Handles = table();
   const int64_t Handle = Handles.NextHandle++;
   New.pScope = LAGcurrentViewScope();
   Handles.ByAddress[New.address()] = Handle;
   Handles.Entries.emplace(Handle, std::move(New));
   return Handle;
}
} // namespace

int64_t DAVOhandleOfCounted(void* pObject, DAVOkind Kind, void (*AddRef)(void*),
                            void (*Release)(void*))
{
   Table& Handles = table();
   auto Known = Handles.ByAddress.find(pObject);
   if (Known != Handles.ByAddress.end())
   {
      Entry& Existing = Handles.Entries.at(Known->second);
      if (Existing.Kind == Kind)
         return Known->second;
   }
   Entry New;
   New.Kind = Kind;
   New.pObject = pObject;
   New.pRelease = Release;
   AddRef(pObject);
   return enter(std::move(New));
}

int64_t DAVOhandleOfNewError(LEGerror* pError)
{
   Entry New;
   New.Kind = DAVOerror;
   New.pError.reset(pError);
   return enter(std::move(New));
}

void* DAVOobject(int64_t Handle, DAVOkind Kind)
{
   return entryOf(Handle, Kind).pObject;
}

LEGerror& DAVOerrorObject(int64_t Handle)
{
   return *entryOf(Handle, DAVOerror).pError;
}

void DAVOaddReference(int64_t Handle, DAVOkind Kind)
{
   ++entryOf(Handle, Kind).ScriptCount;
}

void DAVOreleaseReference(int64_t Handle, DAVOkind Kind)
{
   Entry& Found = entryOf(Handle, Kind);
   if (Found.ScriptCount <= 0)
      throw COLerror("Failed precondition: m_CountOfRef > 0", 0x80000100);
   if (--Found.ScriptCount == 0)
      erase(table().Entries.find(Handle));
}

void DAVOscopeEnded(const LAGviewScope* pScope)
{
   std::unordered_map<int64_t, Entry>& Entries = table().Entries;
   for (auto Place = Entries.begin(); Place != Entries.end();)
   {
      auto Next = std::next(Place);
      if (Place->second.pScope == pScope && Place->second.ScriptCount == 0)
         erase(Place);
      else if (Place->second.pScope == pScope)
         Place->second.pScope = nullptr; // kept by the script: lives on its own count
      Place = Next;
   }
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
