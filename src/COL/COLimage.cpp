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
void runEnds()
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

// The process's exit, told apart from an unload. The dynamic loader runs the image's
// destructor functions, and then the static destructors registered while the image was built,
// when the image is unloaded, and at exit too for an image loaded with the program (exit runs
// those with the loader's own handler, which the program registered after the image was built).
// A handler registered while the program runs comes before the loader's at exit and marks it:
// one is registered when the image is built (for an image opened with dlopen), and another at
// the first call of the host (COLimageHostCall), at the first hold and at the first start of the
// interpreter, which happen while the program runs. At an unload they run after the image's
// destructor functions, which decided already.
void markExit()
{
   Exiting.store(true);
}

void registerExitMark(bool& Registered)
{
   if (!Registered)
      Registered = std::atexit(&markExit) == 0;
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

// When the image is unloaded, this runs before the static destructors: the ends run while
// everything still lives. At exit it has nothing left to do: the ends ran, and the static
// destructors run or ran without giving anything back.
__attribute__((destructor)) void imageUnloads()
{
   if (StaticsEnded.load() || Exiting.load())
      return;
   Unloading.store(true);
   runEnds();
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
   // At exit the ends run before the static objects made before this registration.
   if (!ExitHandlerSet)
      ExitHandlerSet = std::atexit(&runEnds) == 0;
   registerExitMark(ExitMarkOfFirstEnd);
   pthread_mutex_unlock(&EndsLock);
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
