// VXMengineHandle: what the host holds in place of an engine. Every engine export resolves the
// handle to the engine that serves the calling thread: one engine shared by all threads, or,
// when VXM_JAVA_THREAD_LOCK is "true", one engine per thread, created on the thread's first
// call and loaded with the definition that the handle last loaded (in that mode the bytes of
// that file are kept while the handle holds a reference, so a failed load since, or a file
// changed since, does not reach a new thread).
//
// In per-thread mode a load fills the loading thread's engine at once; every other thread's
// engine takes the new definition when that thread next resolves the handle, on its own thread,
// so a call already running there keeps the definition it started with. An export resolves the
// handle once, at its start.
//
// When a thread ends, its engine, with the texts it produced, is kept until the handle's last
// release (the release that brings the count of every AddRef on the handle, whichever thread
// made it, back to 0); a handle that holds no reference destroys it at once. Threads are told
// apart by a serial number that is never reused, so a new thread never finds an engine left by
// a dead one.
//
// The handle itself is freed by its last release, once no live thread has an engine on it (a
// thread that called without taking a reference keeps it until that thread ends): the handle
// then keeps nothing of what it loaded, and _VXMengineCreate's registry no longer knows it.
//
// While a thread's release destroys engines of a handle (the release of the last reference of its
// engine, or of the handle's last reference), every call that thread makes on the handle (from
// the host's callbacks, which the ending interpreters' output reaches) is refused as a call from
// a callback that would take the running call's ground; the release holds none of the handle's
// locks meanwhile.
//
// The handle's mutex is held only while an engine is looked up and while a load is recorded:
// loads, catch-ups and the engine's own operations run without it, so a long load on one thread
// holds up no other thread's calls.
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
class VXJparseState;
class VXPparseContext;
class VXMengineInternal;
class VXMengineHandle;

// What a thread that made an engine on a handle keeps of it: the handle until it is freed. The
// lock is held while the handle is looked up from the thread's end and while it is freed.
struct VXMengineHandleLink
{
   std::mutex Lock;
   std::atomic<VXMengineHandle*> Handle{nullptr};
};

class VXMengineHandle
{
public:
   VXMengineHandle();
   ~VXMengineHandle();
   VXMengineHandle(const VXMengineHandle&) = delete;
   VXMengineHandle& operator=(const VXMengineHandle&) = delete;

   // The engine of the calling thread, created (and in per-thread mode loaded) if needed.
   VXFengineReal& engine();
   VXMengineInternal& engineInternal();
   VXPparseContext& parseContext();
   VXJparseState& parseState();

   // Loads the file into the calling thread's engine and applies the XSD settings of the
   // environment; in per-thread mode the other threads' engines take the same bytes at their
   // next call. Answers the definition-file type (1 ARC, 2 TREBIN, 3 XML). A failed load
   // changes no engine.
   uint32_t load(const COLstring& Path);

   // Reference counting of the calling thread's engine, under the handle's mutex. The release
   // that brings the count to zero destroys the engine; a later call builds a fresh one. The
   // release that brings the handle's count to zero also destroys the engines of ended threads,
   // lets go of the kept definition and frees the handle once no live thread has an engine on
   // it. release answers false, changing nothing, when the calling thread's engine holds no
   // reference.
   void addRef();
   bool release();

   // Handles made by _VXMengineCreate and the check of a host's handle against them.
   static VXMengineHandle* create();
   static VXMengineHandle& fromHandle(void* Handle);

   // Called when the thread with the given serial ends: its engine is kept until the handle's
   // last release, or destroyed now when the handle holds no reference (and the handle freed
   // when that was its last thread after its last release).
   static void threadEnded(VXMengineHandleLink& Link, uint64_t ThreadSerial) noexcept;

   // The serial of the calling thread.
   static uint64_t threadSerial();

private:
   // A thread's engine and the load it last took (see m_Generation; 0 for none).
   struct ThreadEngine
   {
      std::unique_ptr<VXFengineReal> Engine;
      uint64_t Generation = 0;
   };

   // The bytes of a definition file that loaded, shared by the engines that still take them.
   using Definition = std::shared_ptr<const COLpageBytes>;

   // The calling thread's engine, created if needed; called under m_Mutex. When Pending is
   // given and the engine has not taken the last load, Pending receives its bytes and the
   // engine counts as having taken them: the caller loads them after releasing the mutex.
   std::unique_ptr<VXFengineReal>& slot(Definition* Pending = nullptr);
   // Destroys the engines of ended threads once the handle holds no reference.
   void dropEndedEngines() noexcept;
   void dropThreadEngine(uint64_t ThreadSerial) noexcept;
   // Frees the handle when its last release was made and no live thread has an engine on it;
   // called with Link's lock held and no other.
   static void freeIfUnused(VXMengineHandleLink& Link) noexcept;

   COLmutex m_Mutex;
   // The bytes of the definition file last loaded, for the engines of threads that start later
   // and for those that have not caught up yet.
   Definition m_Definition;
   // Counts the successful loads: a thread's engine whose Generation differs takes
   // m_Definition at its thread's next call.
   uint64_t m_Generation = 0;
   // Every AddRef made on the handle less every release, whichever thread made them.
   int64_t m_References = 0;
   std::unique_ptr<VXFengineReal> m_Shared;
   std::unordered_map<uint64_t, ThreadEngine> m_PerThread;
   // The engines of threads that ended, kept with what they handed out.
   std::vector<std::unique_ptr<VXFengineReal>> m_Ended;
   // Set by the release that brought m_References to 0.
   bool m_Released = false;
   // Releases and ends of threads that are destroying engines now, without the handle's locks:
   // the handle is not freed under them.
   int m_ReleasesRunning = 0;
   std::shared_ptr<VXMengineHandleLink> m_Link;
};
