// VXMengineHandle: what the host holds in place of an engine. Every engine export resolves the
// handle to the engine that serves the calling thread: one engine shared by all threads, or,
// when VXM_JAVA_THREAD_LOCK is "true", one engine per thread, created on the thread's first
// call and loaded with the definition that the handle last loaded (in that mode the bytes of
// that file are kept while the handle holds a reference, so a failed load since, or a file
// changed since, does not reach a new thread). The variable is read once per export.
//
// In per-thread mode a load fills the loading thread's engine at once; every other thread's
// engine takes the new definition when that thread next resolves the handle, on its own thread,
// so a call already running there keeps the definition it started with. An export resolves the
// handle once, at its start.
//
// When a thread ends, its thread key's destructor only tells each handle it made an engine on
// (VXMengineHandleLink::Ended, without a lock): the host's runtime may have let the thread go by
// then, and ending an engine runs the host's code (its interpreter's last output reaches the log
// callback, an atexit function may call query()). The engine ends at the handle's next call,
// from any thread, before that call does its work, or at the handle's last release; on a handle
// whose last release was made, at any thread's next call on an engine handle. So the host's
// callbacks run only inside the host's calls, on the calling thread, and what ended threads
// leave is bounded by the threads that ended since. An engine ends whole unless a result table
// the host holds is bound to its definition: the definition then stays for those tables until
// the last of them lets it go (VXMdefinitionHold.h), whatever happens to the handle meanwhile.
// A thread that ended without its key destructor (its first per-thread call came from the
// host's key destructor in the last round, after which the C library runs none) is found
// through its VXMthreadLife: at the handle's last release, at a release from a thread without
// a reference, and whenever the handle's threads have doubled since it last looked. The
// references the host took on an ended thread's engine stay the handle's, and any thread that
// holds none of its own releases them. Threads are told apart by a serial number that is never
// reused, so a new thread never finds an engine left by a dead one. Once the library's key
// destructor has run on a thread, every call that thread makes in per-thread mode (from a key
// destructor of the host's that runs later) is refused: no engine is made for a thread that
// is ending.
//
// The handle's last release (the release that brings the count of every AddRef on the handle,
// whichever thread made it, back to 0) ends it: from then on every call on it, from any thread,
// fails as a handle that names no engine, and nothing is made for it. The handle itself is freed
// once no thread has an engine on it (a live thread's engine goes at its thread's next
// resolution of a handle in per-thread mode, or, when that engine runs a call then, at the
// first resolution after that call; or after its end as above): the handle then keeps nothing
// of what it loaded, and _VXMengineCreate's registry no longer knows it. A thread's entry on the
// handle, made by its first call's resolution under the registry's lock, keeps the handle from
// being freed under that thread's calls.
//
// While a thread's release destroys its engine (the release of the last reference of its
// engine, or of the handle's last reference), every call that thread makes on the handle (from
// the host's callbacks, which the ending interpreter's output reaches) is refused as a call from
// a callback that would take the running call's ground; the release holds none of the handle's
// locks meanwhile.
//
// The handle's mutex is held only while an engine is looked up, installed or counted and while a
// load is recorded: engines are built, loaded, caught up and destroyed without it, so a long
// load on one thread holds up no other thread's calls.
#pragma once

#include "../COL/COLmutex.h"
#include "../COL/COLstring.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

class COLpageBytes;
class VXFengineReal;
class VXMthreadLife;
class VXJparseState;
class VXPparseContext;
class VXMengineInternal;
class VXMengineHandle;

// A thread's word that it ended, put on the link of each handle it made an engine on.
struct VXMendedThread
{
   uint64_t Serial = 0;
   VXMendedThread* pNext = nullptr;
};

// What a thread that made an engine on a handle keeps of it: the handle until it is freed. The
// lock is held while the handle is freed, and by whoever looks the handle up through the link.
struct VXMengineHandleLink
{
   VXMengineHandleLink() = default;
   ~VXMengineHandleLink();
   VXMengineHandleLink(const VXMengineHandleLink&) = delete;
   VXMengineHandleLink& operator=(const VXMengineHandleLink&) = delete;

   // From an ending thread's key destructor: no lock, no allocation.
   void noteEnded(VXMendedThread* pEnded) noexcept;
   // The words put since the last take, the latest first; the caller frees them.
   VXMendedThread* takeEnded() noexcept { return Ended.exchange(nullptr); }
   bool hasEnded() const noexcept { return Ended.load(std::memory_order_acquire) != nullptr; }

   std::mutex Lock;
   std::atomic<VXMengineHandle*> Handle{nullptr};
   std::atomic<VXMendedThread*> Ended{nullptr};
};

class VXMengineHandle
{
public:
   VXMengineHandle();
   ~VXMengineHandle();
   VXMengineHandle(const VXMengineHandle&) = delete;
   VXMengineHandle& operator=(const VXMengineHandle&) = delete;

   // A handle an export resolved (fromHandle): the operations below act on the engine that
   // serves the calling thread, in the mode read at the resolution.
   class Use
   {
   public:
      // The engine of the calling thread, created (and in per-thread mode loaded) if needed.
      VXFengineReal& engine();
      VXMengineInternal& engineInternal();
      VXPparseContext& parseContext();
      VXJparseState& parseState();

      // Loads the file into the calling thread's engine and applies the XSD settings of the
      // environment; in per-thread mode the other threads' engines take the same bytes at their
      // next call. Answers the definition-file type (1 ARC, 2 TREBIN, 3 XML). A failed load
      // changes no engine.
      uint32_t load(const COLstring& Path) { return m_Handle.load(Path, m_PerThread); }

      // Reference counting of the calling thread's engine, under the handle's mutex. The release
      // that brings the count to zero destroys the engine; a later call builds a fresh one. The
      // release that brings the handle's count to zero ends the handle (see above). release
      // answers false, changing nothing, when the calling thread's engine holds no reference.
      void addRef() { m_Handle.addRef(m_PerThread); }
      bool release() { return m_Handle.release(m_PerThread); }

   private:
      friend class VXMengineHandle;
      Use(VXMengineHandle& Handle, bool PerThread) : m_Handle(Handle), m_PerThread(PerThread) {}
      VXMengineHandle& m_Handle;
      bool m_PerThread;
      // What the resolution found under the handle's mutex: the engine that serves the thread
      // (null for none yet) and, in per-thread mode, the thread's entry, which only this thread
      // changes. An engine that has taken the last load is used without taking the mutex again.
      VXFengineReal* m_Engine = nullptr;
      const uint64_t* m_Generation = nullptr;
   };

   // Handles made by _VXMengineCreate and the check of a host's handle against them: one that
   // names no live handle, or one whose last release was made, fails ("The engine handle names
   // no engine: ..."); a call from the callback of the thread's own release that is freeing the
   // engine, or in per-thread mode from a thread whose engines are ending, is refused.
   static VXMengineHandle* create();
   static Use fromHandle(void* Handle);

   // Ends the calling thread's engine on the handle of Link (with the thread's serial) once the
   // handle's last release was made, unless it runs a call: it serves no call any more. The
   // handle is freed when that was its last engine. True when the engine was left because it
   // runs a call.
   static bool endOwnEngineAfterLastRelease(VXMengineHandleLink& Link,
                                            uint64_t ThreadSerial) noexcept;
   // Ends the engines that threads left on handles whose last release was made, at the start of
   // a call on an engine handle, once a thread ended since the last look.
   static void endEnginesLeftOnReleasedHandles() noexcept;

private:
   // A thread's engine and the load it last took (see m_Generation; 0 for none). An entry
   // without an engine is a thread that resolved the handle and has no engine yet. Life tells
   // whether the thread lives.
   struct ThreadEngine
   {
      std::unique_ptr<VXFengineReal> Engine;
      uint64_t Generation = 0;
      std::shared_ptr<VXMthreadLife> Life;
      // The thread's record, for a thread that ended without its key destructor.
      void* pRecord = nullptr;
   };

   // The bytes of a definition file that loaded, shared by the engines that still take them.
   using Definition = std::shared_ptr<const COLpageBytes>;

   VXFengineReal& engine(bool PerThread);
   uint32_t load(const COLstring& Path, bool PerThread);
   void addRef(bool PerThread);
   bool release(bool PerThread);

   // The calling thread's entry, made if needed; called under m_Mutex.
   ThreadEngine& entryOfThread();
   // The engine that serves the calling thread, or null when it has none yet; called under
   // m_Mutex. When Pending is given and the engine has not taken the last load, Pending receives
   // its bytes and the engine counts as having taken them: the caller loads them after releasing
   // the mutex.
   VXFengineReal* existing(bool PerThread, Definition* Pending);
   // Builds the calling thread's engine without the mutex and installs it (keeping one another
   // call installed meanwhile); Pending as for existing().
   VXFengineReal* made(bool PerThread, Definition* Pending);
   void takePending(ThreadEngine& Entry, Definition* Pending);
   // Ends the engines of the threads that ended, outside every lock, on the calling thread (see
   // above); with CheckLives also those of threads that ended without saying so. The caller
   // keeps the handle (m_ReleasesRunning) meanwhile.
   void endEnginesOfEndedThreads(bool CheckLives) noexcept;
   // Under m_Mutex: takes the engine of an ended thread's entry out, its references becoming
   // the handle's.
   std::unique_ptr<VXFengineReal>
   takeEngineOfEndedThread(std::unordered_map<uint64_t, ThreadEngine>::iterator Entry);
   // Whether ended threads wait for the handle to end their engines; under m_Mutex. CheckLives
   // receives whether the handle's threads have doubled since it last asked whether they live.
   bool endedThreadsWait(bool& CheckLives) const;
   // Ends a count in m_ReleasesRunning (a release, or an end of ended threads' engines, that
   // ran without the handle's locks) and frees the handle if that was all that kept it.
   static void endRelease(const std::shared_ptr<VXMengineHandleLink>& Link) noexcept;
   // Frees the handle when its last release was made and no thread has an entry on it (else
   // notes it among the released handles whose threads' engines remain); called with Link's
   // lock held and no other.
   static void freeIfUnused(VXMengineHandleLink& Link) noexcept;

   COLmutex m_Mutex;
   // The bytes of the definition file last loaded, for the engines of threads that start later
   // and for those that have not caught up yet.
   Definition m_Definition;
   // Counts the successful loads: a thread's engine whose Generation differs takes
   // m_Definition at its thread's next call. Written under m_Mutex, read without it by a thread
   // that checks whether its engine is up to date.
   std::atomic<uint64_t> m_Generation{0};
   // Every AddRef made on the handle less every release, whichever thread made them.
   int64_t m_References = 0;
   // Those of them taken on engines of threads that ended: any thread that holds no reference
   // of its own may release them.
   int64_t m_ReferencesOfEndedThreads = 0;
   // The count of per-thread entries at which the handle next asks whether their threads live.
   size_t m_LivesCheckedAt = 8;
   std::unique_ptr<VXFengineReal> m_Shared;
   std::unordered_map<uint64_t, ThreadEngine> m_PerThread;
   // Set by the release that brought m_References to 0: the handle serves no call from then on.
   bool m_Released = false;
   // Releases and ends of threads that are destroying engines now, without the handle's locks:
   // the handle is not freed under them.
   int m_ReleasesRunning = 0;
   std::shared_ptr<VXMengineHandleLink> m_Link;
};
