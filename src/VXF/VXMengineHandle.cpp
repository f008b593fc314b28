#include "VXMengineHandle.h"

#include "VXFengineReal.h"
#include "VXMthreadLife.h"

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
   // Those of them whose last release was made while threads still had engines on them: the
   // engines of those threads, once they ended, end at any thread's next call on a handle.
   std::unordered_set<VXMengineHandle*> Released;
};

HandleRegistry& handles()
{
   static HandleRegistry* Registry = COLimageKeep(new HandleRegistry);
   return *Registry;
}

// Set on a thread once the library's key destructor has run on it: a call it makes afterwards
// (from a key destructor of the host's) on a per-thread handle would be served by an engine
// made for a thread that is going.
thread_local bool ThreadEnded = false;

bool threadIsEnding()
{
   return ThreadEnded;
}

struct ThreadEngines;
// The calling thread's own ThreadEngines, once made.
thread_local ThreadEngines* pEnginesOfThread = nullptr;

// Counts the handles' last releases in the process; a thread that finds it moved since it last
// looked ends its engines on the handles released meanwhile (at its next resolution of a
// handle), rather than keep them until it ends.
std::atomic<uint64_t> LastReleases{0};
thread_local uint64_t LastReleasesSeen = 0;

// Counts the threads that ended with engines on handles, and how many of them the last look at
// the released handles saw (endEnginesLeftOnReleasedHandles).
std::atomic<uint64_t> ThreadEnds{0};
std::atomic<uint64_t> ThreadEndsSeen{0};

// A handle a thread made an engine on, with the word its end leaves there (made beforehand, so
// that the end allocates nothing).
struct LinkOfThread
{
   std::shared_ptr<VXMengineHandleLink> Link;
   std::unique_ptr<VXMendedThread> Ended;
};

// The handles on which the calling thread made an engine; when the thread ends, it tells each
// of them. Its life tells the handles whether it still lives.
struct ThreadEngines
{
   uint64_t Serial;
   pthread_t Owner;
   std::shared_ptr<VXMthreadLife> Life;
   std::vector<LinkOfThread> Links;
   // Set when another thread destroys the record of a thread that died without destroying it.
   bool DiedWithoutEnd = false;

   ThreadEngines() : Owner(pthread_self()), Life(std::make_shared<VXMthreadLife>())
   {
      static std::atomic<uint64_t> NextSerial{1};
      Serial = NextSerial.fetch_add(1);
      pEnginesOfThread = this;
   }
   // On the thread's end, from its key destructor (or, for a thread that died without it, on
   // the thread that found that out; or at an unload): no lock of a handle's, nothing of the
   // host's. The handles end the engines at their next calls.
   ~ThreadEngines()
   {
      const bool Own = !DiedWithoutEnd && pthread_equal(Owner, pthread_self()) != 0;
      if (Own)
      {
         ThreadEnded = true;
         pEnginesOfThread = nullptr;
         Life->end();
      }
      else if (!DiedWithoutEnd && Life->watches())
         // An unload ends the records of threads that live on: the mutex they hold stays in
         // their list of robust mutexes, which the kernel walks as they end.
         new std::shared_ptr<VXMthreadLife>(std::move(Life));
      bool Told = false;
      for (LinkOfThread& Item : Links)
      {
         Item.Ended->Serial = Serial;
         Item.Link->noteEnded(Item.Ended.release());
         Told = true;
      }
      if (Told)
         ThreadEnds.fetch_add(1, std::memory_order_release);
   }
   // Adds a handle's link once, dropping those of handles freed since, so that a thread that
   // works with one handle after another keeps no more than the live ones.
   void add(const std::shared_ptr<VXMengineHandleLink>& Link)
   {
      for (const LinkOfThread& Item : Links)
         if (Item.Link == Link)
            return;
      Links.erase(std::remove_if(Links.begin(), Links.end(),
                                 [](const LinkOfThread& Old)
                                 { return Old.Link->Handle.load() == nullptr; }),
                  Links.end());
      LinkOfThread Added{Link, std::make_unique<VXMendedThread>()};
      Links.push_back(std::move(Added));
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
      std::vector<std::shared_ptr<VXMengineHandleLink>> Links;
      for (const LinkOfThread& Item : pEnginesOfThread->Links)
         Links.push_back(Item.Link);
      const uint64_t Serial = pEnginesOfThread->Serial;
      for (const std::shared_ptr<VXMengineHandleLink>& Link : Links)
         LeftForItsCall =
             VXMengineHandle::endOwnEngineAfterLastRelease(*Link, Serial) || LeftForItsCall;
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
   if (!Engine)
      return;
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

VXMengineHandleLink::~VXMengineHandleLink()
{
   for (VXMendedThread* pEnded = takeEnded(); pEnded != nullptr;)
   {
      VXMendedThread* pNext = pEnded->pNext;
      delete pEnded;
      pEnded = pNext;
   }
}

void VXMengineHandleLink::noteEnded(VXMendedThread* pEnded) noexcept
{
   VXMendedThread* pFirst = Ended.load(std::memory_order_relaxed);
   do
      pEnded->pNext = pFirst;
   while (!Ended.compare_exchange_weak(pFirst, pEnded, std::memory_order_release,
                                       std::memory_order_relaxed));
}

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
   if (!threadIsEnding())
   {
      if (PerThread)
      {
         endEnginesOfReleasedHandles();
         // The thread's record, made before any lock is taken: it holds the mutex of its
         // life (VXMthreadLife) from then on.
         threadEngines();
      }
      endEnginesLeftOnReleasedHandles();
   }
   HandleRegistry& Registry = handles();
   // Once more after the engines of ended threads went: their callbacks may have called the
   // handle, its last release included.
   for (bool EndedGone = false;; EndedGone = true)
   {
      bool CheckLives = false;
      {
         // Under the registry's lock, so that the handle is not freed meanwhile: in per-thread
         // mode the thread's entry then keeps it (see freeIfUnused), in shared mode the host
         // keeps its calls apart from the last release.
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
         if (EndedGone || threadIsEnding() || !pHandle->endedThreadsWait(CheckLives))
         {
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
         ++pHandle->m_ReleasesRunning;
      }
      // Before this call resolves its engine, which those callbacks could release.
      std::shared_ptr<VXMengineHandleLink> Link = pHandle->m_Link;
      pHandle->endEnginesOfEndedThreads(CheckLives);
      endRelease(Link);
   }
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
   Found->second.Life = Mine.Life;
   Found->second.pRecord = &Mine;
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
   bool Last = false;
   // A thread without a reference of its own looks for threads that ended without a word
   // before it is refused: their references became the handle's.
   for (bool LivesChecked = false;; LivesChecked = true)
   {
      bool CheckLives = false;
      {
         std::lock_guard<std::mutex> LinkGuard(Link->Lock);
         Locked Guard(m_Mutex);
         // Released by a callback of an ended thread's engine, in the look below.
         if (m_Released)
            throwNoEngine();
         // A thread without an engine holds no reference: nothing is made to find that out.
         std::unique_ptr<VXFengineReal>* pSlot = &m_Shared;
         if (PerThread)
         {
            auto Found = m_PerThread.find(threadEngines().Serial);
            pSlot = Found != m_PerThread.end() ? &Found->second.Engine : nullptr;
         }
         if (pSlot != nullptr && *pSlot && (*pSlot)->referenceCount() > 0)
         {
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
         }
         else if (m_ReferencesOfEndedThreads > 0)
         {
            // A reference taken on a thread that ended, which any thread may release.
            --m_ReferencesOfEndedThreads;
            if (m_References > 0)
               --m_References;
            // The handle's last: the calling thread's engine, which holds none, goes with the
            // handle, unless it runs a call (this release comes from its callback).
            if (m_References == 0 && pSlot != nullptr && *pSlot &&
                !(*pSlot)->engineInternal().runsCall())
            {
               Engine = std::move(*pSlot);
               if (PerThread)
                  m_PerThread.erase(threadEngines().Serial);
            }
         }
         else if (LivesChecked)
            return false;
         else
            CheckLives = true;
         // The handle's last release: the handle serves no call from now on, and nothing is
         // kept for threads that may come later.
         if (!CheckLives && m_References == 0)
         {
            m_Released = true;
            Kept = std::move(m_Definition);
            Last = true;
            // The other threads' engines on the handle end at their threads' next resolution.
            LastReleases.fetch_add(1, std::memory_order_release);
         }
         ++m_ReleasesRunning;
      }
      if (!CheckLives)
         break;
      endEnginesOfEndedThreads(true);
      endRelease(Link);
      if (Link->Handle.load() != this)
         throwNoEngine();
   }
   // The engine is destroyed holding no lock of the library's: its interpreter's last output
   // reaches the host's log callback, which may wait for other threads that call the library
   // (on other engines; on this handle the calls are refused meanwhile).
   {
      FreeingScope Freeing(this);
      destroyEngine(std::move(Engine));
   }
   // The engines that ended threads left, inside this call; the calls their callbacks make on
   // the handle name no engine.
   if (Last)
      endEnginesOfEndedThreads(true);
   endRelease(Link);
   return true;
}

void VXMengineHandle::endRelease(const std::shared_ptr<VXMengineHandleLink>& Link) noexcept
{
   try
   {
      std::lock_guard<std::mutex> LinkGuard(Link->Lock);
      VXMengineHandle* Handle = Link->Handle.load();
      if (Handle == nullptr)
         return;
      {
         Locked Guard(Handle->m_Mutex);
         --Handle->m_ReleasesRunning;
      }
      freeIfUnused(*Link);
   }
   catch (...)
   {
      // A lock that cannot be taken: the handle stays, as handles did before they were freed.
   }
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
            if (!Handle->m_Released || Handle->m_ReleasesRunning != 0)
               return;
            if (Handle->m_References != 0 || !Handle->m_PerThread.empty())
            {
               // Threads still have engines on it: once they end, any call on a handle ends
               // those engines (endEnginesLeftOnReleasedHandles).
               Registry.Released.insert(Handle);
               return;
            }
         }
         Registry.Released.erase(Handle);
         Registry.Live.erase(Handle);
      }
      Link.Handle.store(nullptr);
      delete Handle;
   }
   catch (...)
   {
      // A mutex that cannot be taken, or no memory to note the handle: the handle stays (and
      // the engines that ended threads left on it until the library is unloaded).
   }
}

bool VXMengineHandle::endedThreadsWait(bool& CheckLives) const
{
   CheckLives = m_PerThread.size() >= m_LivesCheckedAt;
   return CheckLives || m_Link->hasEnded();
}

std::unique_ptr<VXFengineReal>
VXMengineHandle::takeEngineOfEndedThread(std::unordered_map<uint64_t, ThreadEngine>::iterator Entry)
{
   std::unique_ptr<VXFengineReal> Engine = std::move(Entry->second.Engine);
   m_PerThread.erase(Entry);
   // The references the host took on that thread stay the handle's.
   if (Engine)
      m_ReferencesOfEndedThreads += Engine->referenceCount();
   return Engine;
}

void VXMengineHandle::endEnginesOfEndedThreads(bool CheckLives) noexcept
{
   try
   {
      // The threads that said that they ended, one at a time: no list to allocate.
      for (VXMendedThread* pEnded = m_Link->takeEnded(); pEnded != nullptr;)
      {
         const std::unique_ptr<VXMendedThread> Word(pEnded);
         pEnded = pEnded->pNext;
         std::unique_ptr<VXFengineReal> Engine;
         {
            Locked Guard(m_Mutex);
            auto Found = m_PerThread.find(Word->Serial);
            if (Found != m_PerThread.end())
               Engine = takeEngineOfEndedThread(Found);
         }
         endEngine(std::move(Engine));
      }
      if (!CheckLives)
         return;
      // The threads that ended without a word, with the record of each that died without its
      // key destructor (told to one asker only, which then does that destructor's work).
      std::vector<std::pair<uint64_t, ThreadEngines*>> Ended;
      {
         Locked Guard(m_Mutex);
         for (const auto& Entry : m_PerThread)
         {
            if (!Entry.second.Life)
               continue;
            const VXMthreadLife::State State = Entry.second.Life->state();
            if (State != VXMthreadLife::State::Alive)
               Ended.emplace_back(Entry.first,
                                  State == VXMthreadLife::State::DiedWithoutEnd
                                      ? static_cast<ThreadEngines*>(Entry.second.pRecord)
                                      : nullptr);
         }
         m_LivesCheckedAt = std::max<size_t>(8, 2 * (m_PerThread.size() - Ended.size()));
      }
      for (const std::pair<uint64_t, ThreadEngines*>& Thread : Ended)
      {
         std::unique_ptr<VXFengineReal> Engine;
         {
            Locked Guard(m_Mutex);
            auto Found = m_PerThread.find(Thread.first);
            if (Found != m_PerThread.end())
               Engine = takeEngineOfEndedThread(Found);
         }
         endEngine(std::move(Engine));
         // Its words to the other handles it made engines on.
         if (ThreadEngines* pRecord = Thread.second)
         {
            pRecord->DiedWithoutEnd = true;
            EnginesOfThread.destroyOfEndedThread(*pRecord);
         }
      }
   }
   catch (...)
   {
      // Without a lock or memory, the rest wait for the next call.
   }
}

void VXMengineHandle::endEnginesLeftOnReleasedHandles() noexcept
{
   const uint64_t Now = ThreadEnds.load(std::memory_order_acquire);
   if (Now == ThreadEndsSeen.load(std::memory_order_relaxed))
      return;
   ThreadEndsSeen.store(Now, std::memory_order_relaxed);
   try
   {
      HandleRegistry& Registry = handles();
      for (;;)
      {
         VXMengineHandle* Handle = nullptr;
         {
            std::lock_guard<std::mutex> Guard(Registry.Lock);
            for (VXMengineHandle* Released : Registry.Released)
               if (Released->m_Link->hasEnded())
               {
                  Handle = Released;
                  break;
               }
            if (Handle == nullptr)
               return;
            Locked HandleGuard(Handle->m_Mutex);
            ++Handle->m_ReleasesRunning;
         }
         const std::shared_ptr<VXMengineHandleLink> Link = Handle->m_Link;
         Handle->endEnginesOfEndedThreads(false);
         endRelease(Link);
      }
   }
   catch (...)
   {
      // Without a lock, the engines wait for the next look.
   }
}

bool VXMengineHandle::endOwnEngineAfterLastRelease(VXMengineHandleLink& Link,
                                                   uint64_t ThreadSerial) noexcept
{
   // A handle freed already; also one being freed by this thread (under the link's lock),
   // whose last engine's end reached a callback that resolves a handle.
   if (Link.Handle.load() == nullptr)
      return false;
   try
   {
      VXMengineHandle* Handle = nullptr;
      std::unique_ptr<VXFengineReal> Engine;
      std::shared_ptr<VXMengineHandleLink> Kept;
      {
         std::lock_guard<std::mutex> Guard(Link.Lock);
         Handle = Link.Handle.load();
         if (Handle == nullptr)
            return false;
         Locked HandleGuard(Handle->m_Mutex);
         if (!Handle->m_Released)
            return false;
         auto Found = Handle->m_PerThread.find(ThreadSerial);
         if (Found == Handle->m_PerThread.end())
            return false;
         if (Found->second.Engine && Found->second.Engine->engineInternal().runsCall())
            return true;
         Engine = Handle->takeEngineOfEndedThread(Found);
         Kept = Handle->m_Link;
         ++Handle->m_ReleasesRunning;
      }
      // Without the link's lock: the engine ends its interpreter now, whose last output reaches
      // the host's log callback, inside this thread's call.
      endEngine(std::move(Engine));
      endRelease(Kept);
   }
   catch (...)
   {
   }
   return false;
}
