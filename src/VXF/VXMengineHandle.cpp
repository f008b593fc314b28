#include "VXMengineHandle.h"

#include "VXFengineReal.h"

#include "../ANT/VXMvmdFile.h"
#include "../COL/COLerror.h"
#include "../COL/COLimage.h"
#include "../COL/COLpageBytes.h"
#include "../COL/COLthreadLocal.h"
#include "../PIP/PIPutils.h"
#include "../VXM/VXMconfig.h"
#include "../VXM/VXMengineCall.h"

#include <algorithm>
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

// Every live handle made by _VXMengineCreate. Never destroyed while the process runs: threads
// that end at exit still look their handles up.
struct HandleRegistry
{
   std::mutex Lock;
   std::unordered_set<VXMengineHandle*> Live;
};

HandleRegistry& handles()
{
   static HandleRegistry* Registry = COLimageKeep(new HandleRegistry);
   return *Registry;
}

// The handles on which the calling thread made an engine; when the thread ends, each that still
// lives keeps that engine until its last release (or destroys it at once).
struct ThreadEngines
{
   uint64_t Serial;
   std::vector<std::shared_ptr<VXMengineHandleLink>> Links;

   ThreadEngines()
   {
      static std::atomic<uint64_t> NextSerial{1};
      Serial = NextSerial.fetch_add(1);
   }
   ~ThreadEngines()
   {
      for (const std::shared_ptr<VXMengineHandleLink>& Link : Links)
         VXMengineHandle::threadEnded(*Link, Serial);
   }
   // Adds a handle's link once, dropping those of handles freed since, so that a thread that
   // works with one handle after another keeps no more than the live ones.
   void add(const std::shared_ptr<VXMengineHandleLink>& Link)
   {
      if (std::find(Links.begin(), Links.end(), Link) != Links.end())
         return;
      Links.erase(std::remove_if(Links.begin(), Links.end(),
                                 [](const std::shared_ptr<VXMengineHandleLink>& Old)
                                 { return Old->Handle.load() == nullptr; }),
                  Links.end());
      Links.push_back(Link);
   }
};

COLthreadLocal<ThreadEngines> EnginesOfThread;

// The handles whose engines the calling thread is destroying (a last release, or the engines of
// ended threads after the handle's last release), innermost first. Destroying an engine ends its
// interpreter, whose last output (a script's atexit function that prints) reaches the host's log
// callback; a call the callback makes on such a handle is refused: the engine it would use is
// going, and a fresh one built into the handle meanwhile would serve the call with nothing of the
// host's, and be left behind.
struct FreeingMark
{
   const VXMengineHandle* Handle;
   const FreeingMark* Outer;
};
thread_local const FreeingMark* FreeingOnThread = nullptr;

class FreeingScope
{
public:
   explicit FreeingScope(const VXMengineHandle* Handle) : m_Mark{Handle, FreeingOnThread}
   {
      FreeingOnThread = &m_Mark;
   }
   ~FreeingScope() { FreeingOnThread = m_Mark.Outer; }
   FreeingScope(const FreeingScope&) = delete;
   FreeingScope& operator=(const FreeingScope&) = delete;

private:
   FreeingMark m_Mark;
};

bool freeingOnThread(const VXMengineHandle* Handle)
{
   for (const FreeingMark* Mark = FreeingOnThread; Mark != nullptr; Mark = Mark->Outer)
      if (Mark->Handle == Handle)
         return true;
   return false;
}

ThreadEngines& threadEngines()
{
   return EnginesOfThread.get();
}

void loadAndApplyXsd(VXMengineInternal& Engine, const COLpageBytes& Definition)
{
   VXMvmdFileLoadFromMemory(Engine, Definition.data(), static_cast<uint32_t>(Definition.size()));
   Engine.config().updateXsdSettingsFromEnvironment();
}

// Destroys an engine whatever references the host still held on it (those are gone with the
// thread, or with the handle's last release).
void destroyEngine(std::unique_ptr<VXFengineReal> Engine) noexcept
{
   try
   {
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
      Engine.reset();
   }
   catch (...)
   {
   }
}
} // namespace

VXMengineHandle::VXMengineHandle() : m_Link(std::make_shared<VXMengineHandleLink>())
{
   m_Link->Handle.store(this);
}

VXMengineHandle::~VXMengineHandle()
{
   for (auto& Entry : m_PerThread)
      destroyEngine(std::move(Entry.second.Engine));
   for (auto& Ended : m_Ended)
      destroyEngine(std::move(Ended));
   destroyEngine(std::move(m_Shared));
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
   {
      std::lock_guard<std::mutex> Guard(Registry.Lock);
      if (Registry.Live.count(static_cast<VXMengineHandle*>(Handle)) == 0)
         throw COLerror("The engine handle names no engine: _VXMengineCreate did not make it, or "
                        "its last reference was released (which frees it).",
                        __LINE__, "VXMengineDll", 0x80000100);
   }
   if (freeingOnThread(static_cast<VXMengineHandle*>(Handle)))
      throw VXMengineBusy(VXMengineCallKind::Freeing);
   return *static_cast<VXMengineHandle*>(Handle);
}

std::unique_ptr<VXFengineReal>& VXMengineHandle::slot(Definition* Pending)
{
   if (!perThreadMode())
   {
      if (!m_Shared)
         m_Shared.reset(new VXFengineReal);
      return m_Shared;
   }
   ThreadEngines& Mine = threadEngines();
   auto Found = m_PerThread.find(Mine.Serial);
   if (Found == m_PerThread.end())
   {
      Found = m_PerThread.emplace(Mine.Serial, ThreadEngine()).first;
      Mine.add(m_Link);
   }
   ThreadEngine& Entry = Found->second;
   // A new thread, or one that released its engine to zero: a fresh engine, which has taken no
   // load yet.
   if (!Entry.Engine)
   {
      Entry.Engine.reset(new VXFengineReal);
      Entry.Generation = 0;
   }
   // A load made since this thread's engine last took one (or a fresh engine and a handle that
   // has loaded): the engine takes the bytes kept of that load. A catch-up that fails is
   // reported once; the engine keeps what it had. An engine that runs a call (this one comes
   // from its callback) takes them at the thread's first call after it.
   if (Pending != nullptr && Entry.Generation != m_Generation &&
       !Entry.Engine->engineInternal().runsCall())
   {
      Entry.Generation = m_Generation;
      *Pending = m_Definition;
   }
   return Entry.Engine;
}

VXFengineReal& VXMengineHandle::engine()
{
   Definition Pending;
   VXFengineReal* Engine = nullptr;
   {
      Locked Guard(m_Mutex);
      Engine = slot(&Pending).get();
   }
   // The catch-up runs without the handle's mutex: only this thread uses its engine, and the
   // calls of other threads need not wait for it.
   if (Pending)
      loadAndApplyXsd(Engine->engineInternal(), *Pending);
   return *Engine;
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
   // The engine is looked up under the mutex but loaded without it, so that a load, however
   // long, holds up no other thread's calls: in per-thread mode only this thread uses its
   // engine, and a shared engine is behind the host's own mutex. A catch-up the engine owed is
   // not made: the load replaces it.
   VXFengineReal* Mine = nullptr;
   {
      Locked Guard(m_Mutex);
      Mine = slot().get();
   }
   // Not into an engine whose running call made this one (from its callback): that call works
   // with the definition a load replaces.
   const VXMengineCall Loading(Mine->engineInternal(), VXMengineCallKind::Load);
   // All or nothing for every thread: a load that fails leaves every engine, and the
   // definition that other threads get, as they were.
   // Only engines of other threads take the bytes: a shared engine keeps none.
   Definition Loaded;
   const bool PerThread = perThreadMode();
   const uint32_t Type =
       VXMvmdFileLoad(Mine->engineInternal(), Path, PerThread ? &Loaded : nullptr);
   Mine->engineInternal().config().updateXsdSettingsFromEnvironment();
   Locked Guard(m_Mutex);
   m_Definition = std::move(Loaded);
   ++m_Generation;
   // The other threads' engines may be working now: each takes these bytes (which have loaded
   // once already) at its thread's next call.
   auto Found = m_PerThread.find(threadSerial());
   if (Found != m_PerThread.end())
      Found->second.Generation = m_Generation;
   return Type;
}

void VXMengineHandle::addRef()
{
   Locked Guard(m_Mutex);
   slot()->AddRef();
   ++m_References;
}

bool VXMengineHandle::release()
{
   // A thread that ends meanwhile may not free the handle under this call: the handle counts
   // the release as running until its end.
   std::shared_ptr<VXMengineHandleLink> Link = m_Link;
   std::unique_ptr<VXFengineReal> Engine;
   Definition Kept;
   {
      std::lock_guard<std::mutex> LinkGuard(Link->Lock);
      Locked Guard(m_Mutex);
      std::unique_ptr<VXFengineReal>& Slot = slot();
      if (Slot->referenceCount() == 0)
         return false;
      if (Slot->referenceCount() == 1)
         VXMrefuseWhileEngineRunsCall(Slot->engineInternal(), VXMengineCallKind::LastRelease);
      if (m_References > 0)
         --m_References;
      if (Slot->referenceCount() == 1)
      {
         // The last reference: destroy the engine and empty the slot, so that a later call
         // builds a fresh one; this thread keeps no entry.
         Engine = std::move(Slot);
         if (perThreadMode())
            m_PerThread.erase(threadSerial());
      }
      else
         Slot->Release();
      // The handle's last release: nothing is kept for threads that may come later.
      if (m_References == 0)
      {
         m_Released = true;
         Kept = std::move(m_Definition);
      }
      ++m_ReleasesRunning;
   }
   // The engines are destroyed holding no lock of the library's: their interpreters' last
   // output reaches the host's log callback, which may wait for other threads that call the
   // library (on other engines; on this handle the calls are refused meanwhile).
   {
      FreeingScope Freeing(this);
      destroyEngine(std::move(Engine));
      dropEndedEngines();
   }
   std::lock_guard<std::mutex> LinkGuard(Link->Lock);
   {
      Locked Guard(m_Mutex);
      --m_ReleasesRunning;
   }
   freeIfUnused(*Link);
   return true;
}

void VXMengineHandle::freeIfUnused(VXMengineHandleLink& Link) noexcept
{
   VXMengineHandle* Handle = Link.Handle.load();
   if (Handle == nullptr)
      return;
   try
   {
      {
         Locked Guard(Handle->m_Mutex);
         if (!Handle->m_Released || Handle->m_References != 0 || !Handle->m_PerThread.empty() ||
             Handle->m_ReleasesRunning != 0)
            return;
      }
      HandleRegistry& Registry = handles();
      {
         std::lock_guard<std::mutex> Guard(Registry.Lock);
         Registry.Live.erase(Handle);
      }
      Link.Handle.store(nullptr);
      delete Handle;
   }
   catch (...)
   {
      // A mutex that cannot be taken: the handle stays, as handles did before they were freed.
   }
}

void VXMengineHandle::threadEnded(VXMengineHandleLink& Link, uint64_t ThreadSerial) noexcept
{
   try
   {
      VXMengineHandle* Handle = nullptr;
      {
         std::lock_guard<std::mutex> Guard(Link.Lock);
         Handle = Link.Handle.load();
         if (Handle == nullptr)
            return;
         Locked HandleGuard(Handle->m_Mutex);
         ++Handle->m_ReleasesRunning;
      }
      // Without the link's lock: the thread's engine, when the handle holds no reference, ends
      // its interpreter now, whose last output reaches the host's log callback.
      Handle->dropThreadEngine(ThreadSerial);
      std::lock_guard<std::mutex> Guard(Link.Lock);
      {
         Locked HandleGuard(Handle->m_Mutex);
         --Handle->m_ReleasesRunning;
      }
      freeIfUnused(Link);
   }
   catch (...)
   {
   }
}

void VXMengineHandle::dropEndedEngines() noexcept
{
   std::vector<std::unique_ptr<VXFengineReal>> Ended;
   try
   {
      Locked Guard(m_Mutex);
      if (m_References == 0)
         Ended.swap(m_Ended);
   }
   catch (...)
   {
      return;
   }
   FreeingScope Freeing(this);
   for (auto& Engine : Ended)
      destroyEngine(std::move(Engine));
}

void VXMengineHandle::dropThreadEngine(uint64_t ThreadSerial) noexcept
{
   try
   {
      Locked Guard(m_Mutex);
      auto Found = m_PerThread.find(ThreadSerial);
      if (Found == m_PerThread.end())
         return;
      std::unique_ptr<VXFengineReal> Engine = std::move(Found->second.Engine);
      m_PerThread.erase(Found);
      if (!Engine)
         return;
      // The references the host held on this thread's engine are gone with the thread.
      m_References -= std::min<int64_t>(m_References, Engine->referenceCount());
      m_Ended.push_back(std::move(Engine));
   }
   catch (...)
   {
      return;
   }
   dropEndedEngines();
}
