#include "VXMengineHandle.h"

#include "VXFengineReal.h"

#include "../ANT/VXMvmdFile.h"
#include "../COL/COLerror.h"
#include "../COL/COLimage.h"
#include "../COL/COLpageBytes.h"
#include "../COL/COLthreadLocal.h"
#include "../PIP/PIPutils.h"
#include "../VXM/VXMconfig.h"
#include "../VXM/VXMdefinitionHold.h"
#include "../VXM/VXMengineCall.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <pthread.h>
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

// Set on a thread once the library has begun ending its engines (its thread keys' destructors
// run): the ending interpreters' last output reaches the host's log callback on this thread,
// and a call it makes there on a per-thread handle would be served by an engine made for a
// thread that is going. A counter while the engines of a thread are ended from another thread
// (an unload ends those of every live thread).
thread_local bool ThreadEnded = false;
thread_local int EndingOtherThreads = 0;

bool threadIsEnding()
{
   return ThreadEnded || EndingOtherThreads > 0;
}

struct ThreadEngines;
// The calling thread's own ThreadEngines, once made.
thread_local ThreadEngines* pEnginesOfThread = nullptr;

// Counts the handles' last releases in the process; a thread that finds it moved since it last
// looked ends its engines on the handles released meanwhile (at its next resolution of a
// handle), rather than keep them until it ends.
std::atomic<uint64_t> LastReleases{0};
thread_local uint64_t LastReleasesSeen = 0;

// The handles on which the calling thread made an engine; when the thread ends, each that still
// lives ends that engine.
struct ThreadEngines
{
   uint64_t Serial;
   pthread_t Owner;
   std::vector<std::shared_ptr<VXMengineHandleLink>> Links;

   ThreadEngines() : Owner(pthread_self())
   {
      static std::atomic<uint64_t> NextSerial{1};
      Serial = NextSerial.fetch_add(1);
      pEnginesOfThread = this;
   }
   ~ThreadEngines()
   {
      const bool Own = pthread_equal(Owner, pthread_self()) != 0;
      if (Own)
      {
         ThreadEnded = true;
         pEnginesOfThread = nullptr;
      }
      else
         ++EndingOtherThreads;
      for (const std::shared_ptr<VXMengineHandleLink>& Link : Links)
         VXMengineHandle::threadEnded(*Link, Serial);
      if (!Own)
         --EndingOtherThreads;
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

// The handles whose engines the calling thread is destroying in a release (its engine's last
// reference, or the handle's last), innermost first. Destroying an engine ends its interpreter,
// whose last output (a script's atexit function that prints) reaches the host's log callback; a
// call the callback makes on such a handle is refused: the engine it would use is going, and a
// fresh one built into the handle meanwhile would serve the call with nothing of the host's,
// and be left behind.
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

// Ends the calling thread's engines on handles whose last release was made since the thread
// last looked, unless one runs a call (the thread is in its callback): they serve no call any
// more. An engine left for its call is looked at again at the thread's next resolution. Called
// without locks, at the start of a resolution in per-thread mode.
void endEnginesOfReleasedHandles() noexcept
{
   const uint64_t Now = LastReleases.load(std::memory_order_acquire);
   if (Now == LastReleasesSeen)
      return;
   const uint64_t Before = LastReleasesSeen;
   // Seen before the engines end: their ends reach the log callback, whose calls resolve.
   LastReleasesSeen = Now;
   if (pEnginesOfThread == nullptr)
      return;
   bool LeftForItsCall = false;
   try
   {
      // A copy: an engine's end reaches the log callback, whose calls may add links.
      const std::vector<std::shared_ptr<VXMengineHandleLink>> Links = pEnginesOfThread->Links;
      const uint64_t Serial = pEnginesOfThread->Serial;
      for (const std::shared_ptr<VXMengineHandleLink>& Link : Links)
         LeftForItsCall = VXMengineHandle::threadEnded(*Link, Serial, true) || LeftForItsCall;
   }
   catch (...)
   {
      // Without memory for the copy the engines stay until the thread's end.
   }
   if (LeftForItsCall)
      LastReleasesSeen = Before;
}

[[noreturn]] void throwNoEngine()
{
   throw COLerror("The engine handle names no engine: _VXMengineCreate did not make it, or "
                  "its last reference was released (which frees it).",
                  __LINE__, "VXMengineDll", 0x80000100);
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

// The definition of an ended thread's engine, kept for the result tables bound to it.
class EngineRemains : public VXMdefinitionHold::Remains
{
public:
   explicit EngineRemains(std::unique_ptr<VXFengineReal> Engine) : m_Engine(std::move(Engine)) {}
   ~EngineRemains() override { destroyEngine(std::move(m_Engine)); }

private:
   std::unique_ptr<VXFengineReal> m_Engine;
};

// The end of an ended thread's engine, on the ending thread: whole when no result table holds
// its definition; otherwise all but the definition, which its hold frees with the last table.
void endEngine(std::unique_ptr<VXFengineReal> Engine) noexcept
{
   try
   {
      COLref<VXMdefinitionHold> Hold = Engine->engineInternal().releaseDefinitionHold();
      if (!Hold || Hold->referenceCount() == 1)
      {
         destroyEngine(std::move(Engine));
         return;
      }
      Engine->keepDefinitionOnly();
      Hold->keep(std::make_unique<EngineRemains>(std::move(Engine)));
      // Hold's reference goes here: the last one when the tables went meanwhile.
   }
   catch (...)
   {
      // Without memory for the remains the engine goes whole: its tables answer that their
      // definition is gone.
      destroyEngine(std::move(Engine));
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
   destroyEngine(std::move(m_Shared));
}

VXMengineHandle* VXMengineHandle::create()
{
   std::unique_ptr<VXMengineHandle> Handle(new VXMengineHandle);
   HandleRegistry& Registry = handles();
   std::lock_guard<std::mutex> Guard(Registry.Lock);
   Registry.Live.insert(Handle.get());
   return Handle.release();
}

VXMengineHandle::Use VXMengineHandle::fromHandle(void* Handle)
{
   COL_PRE_AT("VXMengineDll", Handle != NULL);
   COL_PRE_AT("VXMengineDll", Handle != (void*)(-1));
   VXMengineHandle* pHandle = static_cast<VXMengineHandle*>(Handle);
   const bool PerThread = perThreadMode();
   if (PerThread && !threadIsEnding())
      endEnginesOfReleasedHandles();
   // Under the registry's lock, so that the handle is not freed meanwhile: in per-thread mode
   // the thread's entry then keeps it (see freeIfUnused), in shared mode the host keeps its
   // calls apart from the last release.
   HandleRegistry& Registry = handles();
   std::lock_guard<std::mutex> Guard(Registry.Lock);
   if (Registry.Live.count(pHandle) == 0)
      throwNoEngine();
   if (freeingOnThread(pHandle))
      throw VXMengineBusy(VXMengineCallKind::Freeing, false);
   if (PerThread && threadIsEnding())
      throw VXMengineBusy(VXMengineCallKind::ThreadEnd, false);
   Locked HandleGuard(pHandle->m_Mutex);
   if (pHandle->m_Released)
      throwNoEngine();
   Use Resolved(*pHandle, PerThread);
   if (PerThread)
   {
      ThreadEngine& Entry = pHandle->entryOfThread();
      Resolved.m_Engine = Entry.Engine.get();
      Resolved.m_Generation = &Entry.Generation;
   }
   else
      Resolved.m_Engine = pHandle->m_Shared.get();
   return Resolved;
}

VXFengineReal& VXMengineHandle::Use::engine()
{
   // The common case: the engine exists and has taken the handle's last load (a shared engine
   // takes none).
   if (m_Engine != nullptr &&
       (m_Generation == nullptr ||
        *m_Generation == m_Handle.m_Generation.load(std::memory_order_acquire)))
      return *m_Engine;
   return m_Handle.engine(m_PerThread);
}

VXMengineHandle::ThreadEngine& VXMengineHandle::entryOfThread()
{
   ThreadEngines& Mine = threadEngines();
   auto Found = m_PerThread.find(Mine.Serial);
   if (Found != m_PerThread.end())
      return Found->second;
   Found = m_PerThread.emplace(Mine.Serial, ThreadEngine()).first;
   try
   {
      Mine.add(m_Link);
   }
   catch (...)
   {
      // An entry the thread's end would not find would keep the handle for good.
      m_PerThread.erase(Found);
      throw;
   }
   return Found->second;
}

void VXMengineHandle::takePending(ThreadEngine& Entry, Definition* Pending)
{
   // A load made since this thread's engine last took one (or a fresh engine and a handle that
   // has loaded): the engine takes the bytes kept of that load. A catch-up that fails is
   // reported once; the engine keeps what it had. An engine that runs a call (this one comes
   // from its callback) takes them at the thread's first call after it.
   const uint64_t Generation = m_Generation.load(std::memory_order_relaxed);
   if (Pending != nullptr && Entry.Generation != Generation &&
       !Entry.Engine->engineInternal().runsCall())
   {
      Entry.Generation = Generation;
      *Pending = m_Definition;
   }
}

VXFengineReal* VXMengineHandle::existing(bool PerThread, Definition* Pending)
{
   if (!PerThread)
      return m_Shared.get();
   ThreadEngine& Entry = entryOfThread();
   if (!Entry.Engine)
      return nullptr;
   takePending(Entry, Pending);
   return Entry.Engine.get();
}

VXFengineReal* VXMengineHandle::made(bool PerThread, Definition* Pending)
{
   // Built without the handle's mutex (a new engine may start the interpreter); a fresh engine
   // has taken no load yet. Should it not be installed, it goes after the mutex.
   std::unique_ptr<VXFengineReal> Made(new VXFengineReal);
   Locked Guard(m_Mutex);
   // The handle's last release, made on another thread meanwhile, ended the handle.
   if (m_Released)
      throwNoEngine();
   if (!PerThread)
   {
      if (!m_Shared)
         m_Shared = std::move(Made);
      return m_Shared.get();
   }
   ThreadEngine& Entry = entryOfThread();
   if (!Entry.Engine)
   {
      Entry.Engine = std::move(Made);
      Entry.Generation = 0;
   }
   takePending(Entry, Pending);
   return Entry.Engine.get();
}

VXFengineReal& VXMengineHandle::engine(bool PerThread)
{
   Definition Pending;
   VXFengineReal* Engine = nullptr;
   {
      Locked Guard(m_Mutex);
      Engine = existing(PerThread, &Pending);
   }
   if (Engine == nullptr)
      Engine = made(PerThread, &Pending);
   // The catch-up runs without the handle's mutex: only this thread uses its engine, and the
   // calls of other threads need not wait for it.
   if (Pending)
      loadAndApplyXsd(Engine->engineInternal(), *Pending);
   return *Engine;
}

VXMengineInternal& VXMengineHandle::Use::engineInternal()
{
   return engine().engineInternal();
}

VXPparseContext& VXMengineHandle::Use::parseContext()
{
   return engine().parseContext();
}

VXJparseState& VXMengineHandle::Use::parseState()
{
   return engine().parseState();
}

uint32_t VXMengineHandle::load(const COLstring& Path, bool PerThread)
{
   // The engine is looked up under the mutex but loaded without it, so that a load, however
   // long, holds up no other thread's calls: in per-thread mode only this thread uses its
   // engine, and a shared engine is behind the host's own mutex. A catch-up the engine owed is
   // not made: the load replaces it.
   VXFengineReal* Mine = nullptr;
   {
      Locked Guard(m_Mutex);
      Mine = existing(PerThread, nullptr);
   }
   if (Mine == nullptr)
      Mine = made(PerThread, nullptr);
   // Not into an engine whose running call made this one (from its callback): that call works
   // with the definition a load replaces.
   const VXMengineCall Loading(Mine->engineInternal(), VXMengineCallKind::Load);
   // All or nothing for every thread: a load that fails leaves every engine, and the
   // definition that other threads get, as they were.
   // Only engines of other threads take the bytes: a shared engine keeps none.
   Definition Loaded;
   const uint32_t Type =
       VXMvmdFileLoad(Mine->engineInternal(), Path, PerThread ? &Loaded : nullptr);
   Mine->engineInternal().config().updateXsdSettingsFromEnvironment();
   Locked Guard(m_Mutex);
   m_Definition = std::move(Loaded);
   // The other threads' engines may be working now: each takes these bytes (which have loaded
   // once already) at its thread's next call.
   const uint64_t Generation = m_Generation.load(std::memory_order_relaxed) + 1;
   m_Generation.store(Generation, std::memory_order_release);
   if (PerThread)
      entryOfThread().Generation = Generation;
   return Type;
}

void VXMengineHandle::addRef(bool PerThread)
{
   VXFengineReal* Engine = nullptr;
   {
      Locked Guard(m_Mutex);
      Engine = existing(PerThread, nullptr);
   }
   if (Engine == nullptr)
      Engine = made(PerThread, nullptr);
   Locked Guard(m_Mutex);
   if (m_Released)
      throwNoEngine();
   Engine->AddRef();
   ++m_References;
}

bool VXMengineHandle::release(bool PerThread)
{
   // A thread that ends meanwhile may not free the handle under this call: the handle counts
   // the release as running until its end.
   std::shared_ptr<VXMengineHandleLink> Link = m_Link;
   std::unique_ptr<VXFengineReal> Engine;
   Definition Kept;
   {
      std::lock_guard<std::mutex> LinkGuard(Link->Lock);
      Locked Guard(m_Mutex);
      // A thread without an engine holds no reference: nothing is made to find that out.
      std::unique_ptr<VXFengineReal>* pSlot = &m_Shared;
      if (PerThread)
      {
         auto Found = m_PerThread.find(threadEngines().Serial);
         pSlot = Found != m_PerThread.end() ? &Found->second.Engine : nullptr;
      }
      if (pSlot == nullptr || !*pSlot || (*pSlot)->referenceCount() == 0)
         return false;
      std::unique_ptr<VXFengineReal>& Slot = *pSlot;
      if (Slot->referenceCount() == 1)
         VXMrefuseWhileEngineRunsCall(Slot->engineInternal(), VXMengineCallKind::LastRelease);
      if (m_References > 0)
         --m_References;
      if (Slot->referenceCount() == 1)
      {
         // The last reference: destroy the engine and empty the slot, so that a later call
         // builds a fresh one; this thread keeps no entry.
         Engine = std::move(Slot);
         if (PerThread)
            m_PerThread.erase(threadEngines().Serial);
      }
      else
         Slot->Release();
      // The handle's last release: the handle serves no call from now on, and nothing is kept
      // for threads that may come later.
      if (m_References == 0)
      {
         m_Released = true;
         Kept = std::move(m_Definition);
         // The other threads' engines on the handle end at their threads' next resolution.
         LastReleases.fetch_add(1, std::memory_order_release);
      }
      ++m_ReleasesRunning;
   }
   // The engine is destroyed holding no lock of the library's: its interpreter's last output
   // reaches the host's log callback, which may wait for other threads that call the library
   // (on other engines; on this handle the calls are refused meanwhile).
   {
      FreeingScope Freeing(this);
      destroyEngine(std::move(Engine));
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
      // Under the registry's lock: a resolution that found the handle has made its entry by the
      // time this lock is free again.
      HandleRegistry& Registry = handles();
      {
         std::lock_guard<std::mutex> Guard(Registry.Lock);
         {
            Locked HandleGuard(Handle->m_Mutex);
            if (!Handle->m_Released || Handle->m_References != 0 || !Handle->m_PerThread.empty() ||
                Handle->m_ReleasesRunning != 0)
               return;
         }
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

bool VXMengineHandle::threadEnded(VXMengineHandleLink& Link, uint64_t ThreadSerial,
                                  bool OnlyAfterLastRelease) noexcept
{
   // A handle freed already; also one being freed by this thread (under the link's lock),
   // whose last engine's end reached a callback that resolves a handle.
   if (Link.Handle.load() == nullptr)
      return false;
   try
   {
      VXMengineHandle* Handle = nullptr;
      {
         std::lock_guard<std::mutex> Guard(Link.Lock);
         Handle = Link.Handle.load();
         if (Handle == nullptr)
            return false;
         Locked HandleGuard(Handle->m_Mutex);
         if (OnlyAfterLastRelease)
         {
            if (!Handle->m_Released)
               return false;
            auto Found = Handle->m_PerThread.find(ThreadSerial);
            if (Found != Handle->m_PerThread.end() && Found->second.Engine &&
                Found->second.Engine->engineInternal().runsCall())
               return true;
         }
         ++Handle->m_ReleasesRunning;
      }
      // Without the link's lock: the thread's engine ends its interpreter now, whose last output
      // reaches the host's log callback.
      Handle->endThreadEngine(ThreadSerial);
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
   return false;
}

void VXMengineHandle::endThreadEngine(uint64_t ThreadSerial) noexcept
{
   std::unique_ptr<VXFengineReal> Engine;
   try
   {
      Locked Guard(m_Mutex);
      auto Found = m_PerThread.find(ThreadSerial);
      if (Found == m_PerThread.end())
         return;
      Engine = std::move(Found->second.Engine);
      m_PerThread.erase(Found);
      if (!Engine)
         return;
      // The references the host held on this thread's engine are gone with the thread.
      m_References -= std::min<int64_t>(m_References, Engine->referenceCount());
   }
   catch (...)
   {
      return;
   }
   endEngine(std::move(Engine));
}
