// VXMengineHandle: what the host holds in place of an engine. Every engine export resolves the
// handle to the engine that serves the calling thread: one engine shared by all threads, or,
// when VXM_JAVA_THREAD_LOCK is "true", one engine per thread, created on the thread's first
// call and loaded with the definition that the handle last loaded (the bytes of that file are
// kept, so a failed load since, or a file changed since, does not reach a new thread).
//
// A thread's engine is destroyed when the thread ends. Threads are told apart by a serial
// number that is never reused, so a new thread never finds an engine left by a dead one.
//
// The handle's mutex is held while an engine is resolved (including the creation and first
// load of a thread's engine) and for the whole of a load; the engine's own operation runs
// without it.
#pragma once

#include "../COL/COLmutex.h"
#include "../COL/COLstring.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

class VXFengineReal;
class VXJparseState;
class VXPparseContext;
class VXMengineInternal;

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

   // Loads the file into the calling thread's engine and, once that succeeded, the same bytes
   // into every other engine of the handle; answers the definition-file type (1 ARC, 2 TREBIN,
   // 3 XML). A failed load changes no engine.
   uint32_t load(const COLstring& Path);

   // Reference counting of the calling thread's engine, under the handle's mutex. The release
   // that brings the count to zero destroys the engine; a later call builds a fresh one.
   void addRef();
   void release();

   // Handles made by _VXMengineCreate and the check of a host's handle against them.
   static VXMengineHandle* create();
   static VXMengineHandle& fromHandle(void* Handle);

   // Destroys the engine of the thread with the given serial (called when that thread ends).
   void dropThreadEngine(uint64_t ThreadSerial) noexcept;

   // The serial of the calling thread.
   static uint64_t threadSerial();

private:
   std::unique_ptr<VXFengineReal>& slot();

   COLmutex m_Mutex;
   // The bytes of the definition file last loaded, for the engines of threads that start later.
   std::string m_Definition;
   std::unique_ptr<VXFengineReal> m_Shared;
   std::unordered_map<uint64_t, std::unique_ptr<VXFengineReal>> m_PerThread;
};
