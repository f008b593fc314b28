// COLimage: the library's image in the host's process, from its load to its unload.
//
// A host may unload the library (dlclose) and load it again, as often as it likes. What the
// library made for the whole process ends then, in an order each part can rely on:
//   1. the ends registered with COLimageAtEnd (the threads the library started, the
//      interpreter), first of all, while every static object still lives;
//   2. the library's static objects (namespace-scope and function-local) and the functions it
//      registered with atexit, in the reverse order of their construction or registration;
//   3. the objects handed to COLimageKeep (the process-wide tables that threads and static
//      destructors use to the end), and last the memory of the object pools.
// At process exit only the ends of 1 run. 2 and 3 do not: the host's other threads may still be
// inside calls while exit() runs, and every object a call may touch lives to the end of the
// process, as a library linked with the program would leave it. In the shared library the
// compiler's registrations of static destructors (__cxa_atexit, atexit) come to
// COLimageAtStaticEnd (see vxmLibrary.cpp) instead of the C library, which would run them at
// exit; a program that links the modules themselves (the unit tests) keeps the C library's.
//
// What runs the library's code on its own after a host's call returned (an engine, whose
// scripts may have left threads running) holds the image with COLimageHold: a dlclose then
// leaves the library loaded instead of taking the code from under it, and the last
// COLimageRelease lets it go.
#pragma once

#include <atomic>

// Registers Destroy(Object) to run when the image is unloaded, after the ends and before the kept
// objects, the latest registered first; never at process exit. 0 on success, -1 when the table
// could not grow (the object then stays, as it would without the unload).
int COLimageAtStaticEnd(void (*Destroy)(void*), void* Object) noexcept;

// Registers End to run once when the image ends (see above). At most a few: a registration past
// them is refused with std::bad_alloc.
void COLimageAtEnd(void (*End)());

// Deletes Object when the image is unloaded, after every static destructor of the library; it
// is never deleted while the process runs. Answers Object.
template <class T> T* COLimageKeep(T* Object);

// Whether the image is being unloaded (dlclose), as opposed to the process ending.
bool COLimageUnloading() noexcept;

// Whether the image ends (unload or exit): its ends run or have run.
bool COLimageEnding() noexcept;

// Keeps the image loaded while at least one hold lives. The last release gives the image back
// to the host, unless it comes from a thread that ends (a thread key's destructor, where the
// host may hold no reference any more) or while the image ends: the image then stays loaded
// until a later release on a host's call.
void COLimageHold() noexcept;
void COLimageRelease() noexcept;

// Called at the start of every call of the host: the first one registers the handler that tells
// the process's exit from an unload for a library linked with the program, whose static
// construction came before the program could register its own end (see COLimage.cpp).
inline void COLimageHostCall() noexcept;

// Marks the calling thread as ending (thread keys' destructors run) for the duration of a scope.
class COLimageThreadEndScope
{
public:
   COLimageThreadEndScope() noexcept;
   ~COLimageThreadEndScope();
   COLimageThreadEndScope(const COLimageThreadEndScope&) = delete;
   COLimageThreadEndScope& operator=(const COLimageThreadEndScope&) = delete;
};

// --- Implementation -----------------------------------------------------------------------

extern std::atomic<bool> COLimageHostCalled;
void COLimageNoteHostCall() noexcept;
inline void COLimageHostCall() noexcept
{
   if (!COLimageHostCalled.load(std::memory_order_relaxed))
      COLimageNoteHostCall();
}

// Registers Free(Object) for the image's unload; false when the table of kept objects is full
// (the object then stays, as it would without the unload).
bool COLimageKeepObject(void (*Free)(void*), void* Object) noexcept;

template <class T> T* COLimageKeep(T* Object)
{
   COLimageKeepObject([](void* Kept) { delete static_cast<T*>(Kept); }, Object);
   return Object;
}
