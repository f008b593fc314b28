#include "COLimage.h"

#include "COLobjectPool.h"

#include <atomic>
#include <cstdlib>
#include <dlfcn.h>
#include <link.h>
#include <new>
#include <pthread.h>

namespace
{
// Plain tables under plain mutexes: registering allocates nothing, and nothing here needs a
// destructor of its own, so all of it serves until the image's last instruction.
pthread_mutex_t EndsLock = PTHREAD_MUTEX_INITIALIZER;
constexpr int MaxEnds = 8;
void (*Ends[MaxEnds])() = {};
int CountOfEnd = 0;
bool ExitHandlerSet = false;

// The static objects' destructors (COLimageAtStaticEnd), in the order of registration; the
// table grows as objects are made, from the first static constructor of the image on.
pthread_mutex_t StaticEndsLock = PTHREAD_MUTEX_INITIALIZER;
struct StaticEnd
{
   void (*Destroy)(void*);
   void* Object;
};
StaticEnd* pStaticEnds = nullptr;
size_t CountOfStaticEnd = 0;
size_t RoomOfStaticEnd = 0;

pthread_mutex_t KeptLock = PTHREAD_MUTEX_INITIALIZER;
struct KeptObject
{
   void (*Free)(void*);
   void* Object;
};
constexpr int MaxKept = 128;
KeptObject Kept[MaxKept] = {};
int CountOfKept = 0;

std::atomic<bool> Unloading{false};
std::atomic<bool> Ending{false};
std::atomic<bool> StaticsEnded{false};
std::atomic<bool> Exiting{false};

pthread_mutex_t HoldLock = PTHREAD_MUTEX_INITIALIZER;
int Holds = 0;
void* pOwnHandle = nullptr;
thread_local int ThreadEnding = 0;

// Runs the registered ends, the latest first, each once.
void runEnds(void* = nullptr)
{
   Ending.store(true);
   for (;;)
   {
      pthread_mutex_lock(&EndsLock);
      void (*End)() = CountOfEnd > 0 ? Ends[--CountOfEnd] : nullptr;
      pthread_mutex_unlock(&EndsLock);
      if (!End)
         return;
      End();
   }
}

// Runs the static objects' destructors, the latest registered first; one registered meanwhile
// (a function-local static first used by a destructor) runs too. The table goes last.
void runStaticEnds()
{
   for (;;)
   {
      pthread_mutex_lock(&StaticEndsLock);
      const StaticEnd End = CountOfStaticEnd > 0 ? pStaticEnds[--CountOfStaticEnd] : StaticEnd{};
      pthread_mutex_unlock(&StaticEndsLock);
      if (End.Destroy == nullptr)
         break;
      End.Destroy(End.Object);
   }
   pthread_mutex_lock(&StaticEndsLock);
   std::free(pStaticEnds);
   pStaticEnds = nullptr;
   RoomOfStaticEnd = 0;
   pthread_mutex_unlock(&StaticEndsLock);
}

extern "C" void* __dso_handle __attribute__((visibility("hidden")));

// Registers Function with the C library, to run at exit (and when the image is unloaded). In the
// shared library the name __cxa_atexit is the library's own (vxmLibrary.cpp), which keeps what
// it is given for the unload and is never exported: the process's own is found by its name
// among the objects the process loaded.
bool atProcessExit(void (*Function)(void*))
{
   using Registration = int (*)(void (*)(void*), void*, void*);
   const auto Register = reinterpret_cast<Registration>(dlsym(RTLD_DEFAULT, "__cxa_atexit"));
   return Register != nullptr && Register(Function, nullptr, &__dso_handle) == 0;
}

// The process's exit, told apart from an unload. The dynamic loader runs the image's
// destructor functions, and then the static destructors registered while the image was built,
// when the image is unloaded, and at exit too for an image loaded with the program (exit runs
// those with the loader's own handler, which the program registered after the image was built).
// A handler registered while the program runs comes before the loader's at exit and marks it:
// one is registered when the image is built (for an image opened with dlopen), and another at
// the first call of the host (COLimageHostCall), at the first hold and at the first start of the
// interpreter, which happen while the program runs. At an unload they run after the image's
// destructor functions, which decided already.
void markExit(void*)
{
   Exiting.store(true);
}

void registerExitMark(bool& Registered)
{
   if (!Registered)
      Registered = atProcessExit(&markExit);
}

bool ExitMarkOfFirstEngine = false;
bool ExitMarkOfFirstEnd = false;
bool ExitMarkOfFirstHostCall = false;

// A reference of our own on the image, taken by the name under which the host loaded it; none
// when the library is part of the program itself, which is never unloaded.
void* openOwnImage() noexcept
{
   Dl_info Info;
   link_map* pMap = nullptr;
   if (dladdr1(reinterpret_cast<void*>(&COLimageHold), &Info, reinterpret_cast<void**>(&pMap),
               RTLD_DL_LINKMAP) == 0 ||
       pMap == nullptr || pMap->l_name == nullptr || pMap->l_name[0] == '\0')
      return nullptr;
   return dlopen(pMap->l_name, RTLD_LAZY | RTLD_NOLOAD);
}

// The last static object to end: constructed before every other one of the library, so that
// its destructor runs after theirs.
struct ImageEnd
{
   ImageEnd()
   {
      bool Registered = false;
      registerExitMark(Registered);
   }
   ~ImageEnd()
   {
      StaticsEnded.store(true);
      if (!Unloading.load())
         return;
      pthread_mutex_lock(&KeptLock);
      while (CountOfKept > 0)
      {
         const KeptObject Item = Kept[--CountOfKept];
         Item.Free(Item.Object);
      }
      pthread_mutex_unlock(&KeptLock);
      COLobjectPoolRelease();
   }
};

__attribute__((init_priority(101))) ImageEnd TheImageEnd;

// When the image is unloaded, this runs before the static destructors that the C library keeps
// (none in the shared library): the ends run while everything still lives, then the static
// destructors kept here, the image's end among them. At exit it has nothing left to do: the
// ends ran, and the static objects stay; in a program that links the modules themselves the C
// library runs their destructors, without giving anything back.
__attribute__((destructor)) void imageUnloads()
{
   if (StaticsEnded.load() || Exiting.load())
      return;
   Unloading.store(true);
   runEnds();
   runStaticEnds();
}
} // namespace

void COLimageAtEnd(void (*End)())
{
   pthread_mutex_lock(&EndsLock);
   bool Known = false;
   for (int Index = 0; Index < CountOfEnd; ++Index)
      Known = Known || Ends[Index] == End;
   if (!Known && CountOfEnd == MaxEnds)
   {
      pthread_mutex_unlock(&EndsLock);
      throw std::bad_alloc();
   }
   if (!Known)
      Ends[CountOfEnd++] = End;
   // At exit the ends run before the atexit functions registered before this one.
   if (!ExitHandlerSet)
      ExitHandlerSet = atProcessExit(&runEnds);
   registerExitMark(ExitMarkOfFirstEnd);
   pthread_mutex_unlock(&EndsLock);
}

int COLimageAtStaticEnd(void (*Destroy)(void*), void* Object) noexcept
{
   int Result = 0;
   pthread_mutex_lock(&StaticEndsLock);
   if (CountOfStaticEnd == RoomOfStaticEnd)
   {
      const size_t Room = RoomOfStaticEnd == 0 ? 256 : 2 * RoomOfStaticEnd;
      void* pGrown = std::realloc(pStaticEnds, Room * sizeof(StaticEnd));
      if (pGrown != nullptr)
      {
         pStaticEnds = static_cast<StaticEnd*>(pGrown);
         RoomOfStaticEnd = Room;
      }
   }
   if (CountOfStaticEnd < RoomOfStaticEnd)
      pStaticEnds[CountOfStaticEnd++] = {Destroy, Object};
   else
      Result = -1;
   pthread_mutex_unlock(&StaticEndsLock);
   return Result;
}

bool COLimageKeepObject(void (*Free)(void*), void* Object) noexcept
{
   pthread_mutex_lock(&KeptLock);
   const bool Room = CountOfKept < MaxKept;
   if (Room)
      Kept[CountOfKept++] = {Free, Object};
   pthread_mutex_unlock(&KeptLock);
   return Room;
}

bool COLimageUnloading() noexcept
{
   return Unloading.load();
}

bool COLimageEnding() noexcept
{
   return Ending.load();
}

std::atomic<bool> COLimageHostCalled{false};

void COLimageNoteHostCall() noexcept
{
   pthread_mutex_lock(&HoldLock);
   registerExitMark(ExitMarkOfFirstHostCall);
   pthread_mutex_unlock(&HoldLock);
   COLimageHostCalled.store(true, std::memory_order_relaxed);
}

void COLimageHold() noexcept
{
   pthread_mutex_lock(&HoldLock);
   registerExitMark(ExitMarkOfFirstEngine);
   if (Holds++ == 0 && pOwnHandle == nullptr)
      pOwnHandle = openOwnImage();
   pthread_mutex_unlock(&HoldLock);
}

void COLimageRelease() noexcept
{
   void* pClose = nullptr;
   pthread_mutex_lock(&HoldLock);
   // A host that calls the library holds its own reference, so the image stays while this call
   // returns into it; a thread that ends or an image that ends may run with none.
   if (Holds > 0 && --Holds == 0 && ThreadEnding == 0 && !Ending.load())
   {
      pClose = pOwnHandle;
      pOwnHandle = nullptr;
   }
   pthread_mutex_unlock(&HoldLock);
   if (pClose)
      dlclose(pClose);
}

COLimageThreadEndScope::COLimageThreadEndScope() noexcept
{
   ++ThreadEnding;
}

COLimageThreadEndScope::~COLimageThreadEndScope()
{
   --ThreadEnding;
}
