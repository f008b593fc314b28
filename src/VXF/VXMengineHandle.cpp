#include "VXMengineHandle.h"

#include "VXFengineReal.h"

#include "../ANT/VXMvmdFile.h"
#include "../COL/COLerror.h"
#include "../PIP/PIPutils.h"
#include "../VXM/VXMconfig.h"

#include <atomic>
#include <mutex>
#include <unordered_set>
#include <vector>

namespace
{
class Locked
{
public:
   explicit Locked(COLmutex& Mutex) : m_Mutex(Mutex) { m_Mutex.lock(); }
   ~Locked() { m_Mutex.unlock(); }
   Locked(const Locked&) = delete;
   Locked& operator=(const Locked&) = delete;

private:
   COLmutex& m_Mutex;
};

bool perThreadMode()
{
   return PIPgetenv("VXM_JAVA_THREAD_LOCK") == "true";
}

// Every handle made by _VXMengineCreate. Handles live for the rest of the process, so the
// registry is never destroyed either.
struct HandleRegistry
{
   std::mutex Lock;
   std::unordered_set<VXMengineHandle*> Live;
};

HandleRegistry& handles()
{
   static HandleRegistry* Registry = new HandleRegistry;
   return *Registry;
}

// The handles on which the calling thread owns an engine; when the thread ends, each of them
// destroys that engine.
struct ThreadEngines
{
   uint64_t Serial;
   std::vector<VXMengineHandle*> Handles;

   ThreadEngines()
   {
      static std::atomic<uint64_t> NextSerial{1};
      Serial = NextSerial.fetch_add(1);
   }
   ~ThreadEngines()
   {
      for (VXMengineHandle* Handle : Handles)
         Handle->dropThreadEngine(Serial);
   }
};

ThreadEngines& threadEngines()
{
   thread_local ThreadEngines Engines;
   return Engines;
}

void loadAndApplyXsd(VXMengineInternal& Engine, const std::string& Definition)
{
   VXMvmdFileLoadFromMemory(Engine, Definition.data(), static_cast<uint32_t>(Definition.size()));
   Engine.config().updateXsdSettingsFromEnvironment();
}
} // namespace

VXMengineHandle::VXMengineHandle() = default;

VXMengineHandle::~VXMengineHandle()
{
   try
   {
      m_PerThread.clear();
      m_Shared.reset();
   }
   catch (const COLerror&)
   {
   }
}

uint64_t VXMengineHandle::threadSerial()
{
   return threadEngines().Serial;
}

VXMengineHandle* VXMengineHandle::create()
{
   std::unique_ptr<VXMengineHandle> Handle(new VXMengineHandle);
   HandleRegistry& Registry = handles();
   std::lock_guard<std::mutex> Guard(Registry.Lock);
   Registry.Live.insert(Handle.get());
   return Handle.release();
}

VXMengineHandle& VXMengineHandle::fromHandle(void* Handle)
{
   COL_PRE_AT("VXMengineDll", Handle != NULL);
   COL_PRE_AT("VXMengineDll", Handle != (void*)(-1));
   HandleRegistry& Registry = handles();
   std::lock_guard<std::mutex> Guard(Registry.Lock);
   COL_PRE_MSG_AT("VXMengineDll",
                  Registry.Live.count(static_cast<VXMengineHandle*>(Handle)) != 0,
                  "not an engine handle");
   return *static_cast<VXMengineHandle*>(Handle);
}

std::unique_ptr<VXFengineReal>& VXMengineHandle::slot()
{
   if (!perThreadMode())
   {
      if (!m_Shared)
         m_Shared.reset(new VXFengineReal);
      return m_Shared;
   }
   ThreadEngines& Mine = threadEngines();
   auto Found = m_PerThread.find(Mine.Serial);
   if (Found != m_PerThread.end())
      return Found->second;
   std::unique_ptr<VXFengineReal>& Slot = m_PerThread[Mine.Serial];
   Mine.Handles.push_back(this);
   Slot.reset(new VXFengineReal);
   // A new thread's engine gets the definition that last loaded, from the bytes kept of it: a
   // load that failed since, or a file changed or removed since, does not reach it. Should
   // even that load fail, the engine stays stored with the empty definition.
   if (!m_Definition.empty())
      loadAndApplyXsd(Slot->engineInternal(), m_Definition);
   return Slot;
}

VXFengineReal& VXMengineHandle::engine()
{
   Locked Guard(m_Mutex);
   return *slot();
}

VXMengineInternal& VXMengineHandle::engineInternal()
{
   return engine().engineInternal();
}

VXPparseContext& VXMengineHandle::parseContext()
{
   return engine().parseContext();
}

VXJparseState& VXMengineHandle::parseState()
{
   return engine().parseState();
}

uint32_t VXMengineHandle::load(const COLstring& Path)
{
   Locked Guard(m_Mutex);
   VXFengineReal& Mine = engine();
   // All or nothing for every thread: a load that fails leaves every engine, and the
   // definition that new threads get, as they were.
   std::string Definition;
   const uint32_t Type = VXMvmdFileLoad(Mine.engineInternal(), Path, &Definition);
   m_Definition.swap(Definition);
   // The other threads' engines load the same bytes, which have loaded once already.
   for (auto& Entry : m_PerThread)
   {
      if (Entry.second && Entry.second.get() != &Mine)
         VXMvmdFileLoadFromMemory(Entry.second->engineInternal(), m_Definition.data(),
                                  static_cast<uint32_t>(m_Definition.size()));
   }
   return Type;
}

void VXMengineHandle::addRef()
{
   Locked Guard(m_Mutex);
   slot()->AddRef();
}

void VXMengineHandle::release()
{
   Locked Guard(m_Mutex);
   std::unique_ptr<VXFengineReal>& Slot = slot();
   if (Slot->referenceCount() == 0)
      Slot->Release(); // throws the precondition "m_CountOfRef > 0"; the engine stays
   if (Slot->referenceCount() == 1)
   {
      // The last reference: destroy the engine and empty the slot, so that a later call
      // builds a fresh one.
      std::unique_ptr<VXFengineReal> Engine(Slot.release());
      Engine->Release();
      (void)Engine.release();
      return;
   }
   Slot->Release();
}

void VXMengineHandle::dropThreadEngine(uint64_t ThreadSerial) noexcept
{
   std::unique_ptr<VXFengineReal> Engine;
   try
   {
      Locked Guard(m_Mutex);
      auto Found = m_PerThread.find(ThreadSerial);
      if (Found == m_PerThread.end())
         return;
      Engine = std::move(Found->second);
      m_PerThread.erase(Found);
   }
   catch (...)
   {
      return;
   }
   // A host that still held references on its thread's engine is gone with the thread.
   while (Engine && Engine->referenceCount() > 0)
   {
      if (Engine->referenceCount() == 1)
      {
         Engine->Release();
         (void)Engine.release();
         return;
      }
      Engine->Release();
   }
   try
   {
      Engine.reset();
   }
   catch (...)
   {
   }
}
