// Keeping the host's signal dispositions and thread mask across calls into client libraries.
#include "DBsignalKeeper.h"

#include <cstdint>
#include <link.h>
#include <pthread.h>

namespace
{
// Constant-initialised, so that nothing of it runs or ends with the image. A signal handler
// never takes the lock: it guards only what keepers read and write as they begin and end.
pthread_mutex_t KeptMutex = PTHREAD_MUTEX_INITIALIZER;
int LivingKeepers = 0;
struct sigaction Kept[NSIG];
bool Readable[NSIG];

// A loaded object: its load address and its file's name as a hash.
struct LoadedObject
{
   uintptr_t Base;
   uint64_t NameHash;
};

constexpr int MaxObjects = 1024;
struct ObjectList
{
   LoadedObject Objects[MaxObjects];
   int Count;
   bool Full;
};

// The objects loaded when the first of the living keepers was made.
ObjectList AtStart;
// The objects that client calls loaded, of those still loaded when the last keeper ended; and
// the list that replaces it then.
ObjectList ClientLists[2];
ObjectList* pOfClients = &ClientLists[0];
ObjectList* pNextOfClients = &ClientLists[1];
// Set once a list found no room (over a thousand objects loaded at once): from then on the
// keepers cannot tell the host's code, and put back every disposition that changed.
bool ClientsUnknown = false;

uint64_t nameHash(const char* Name)
{
   uint64_t Hash = 1469598103934665603ull;
   for (; Name && *Name; ++Name)
      Hash = (Hash ^ static_cast<unsigned char>(*Name)) * 1099511628211ull;
   return Hash;
}

LoadedObject objectOf(const dl_phdr_info* pInfo)
{
   return {pInfo->dlpi_addr, nameHash(pInfo->dlpi_name)};
}

bool holds(const ObjectList& List, const LoadedObject& Object)
{
   for (int Index = 0; Index < List.Count; ++Index)
      if (List.Objects[Index].Base == Object.Base &&
          List.Objects[Index].NameHash == Object.NameHash)
         return true;
   return false;
}

void add(ObjectList& List, const LoadedObject& Object)
{
   if (List.Count < MaxObjects)
      List.Objects[List.Count++] = Object;
   else
      List.Full = true;
}

int recordAtStart(dl_phdr_info* pInfo, size_t, void*)
{
   add(AtStart, objectOf(pInfo));
   return 0;
}

// A client's object: one an earlier call loaded, or one this call loaded. What was unloaded
// meanwhile is left out, so that the list holds only what is loaded now.
int recordClientObject(dl_phdr_info* pInfo, size_t, void*)
{
   const LoadedObject Object = objectOf(pInfo);
   if (holds(*pOfClients, Object) || !holds(AtStart, Object))
      add(*pNextOfClients, Object);
   return 0;
}

void recordClientObjects()
{
   pNextOfClients->Count = 0;
   pNextOfClients->Full = false;
   dl_iterate_phdr(recordClientObject, nullptr);
   if (pNextOfClients->Full || AtStart.Full)
      ClientsUnknown = true;
   ObjectList* pOld = pOfClients;
   pOfClients = pNextOfClients;
   pNextOfClients = pOld;
}

// The object whose image holds Address, found among those loaded now (dladdr would take the
// loader's lock, which a thread unloading a library holds while its destructors run).
struct ObjectSearch
{
   uintptr_t Address;
   LoadedObject Found;
   bool Hit;
};

int findHolder(dl_phdr_info* pInfo, size_t, void* pData)
{
   ObjectSearch& Search = *static_cast<ObjectSearch*>(pData);
   for (int Index = 0; Index < pInfo->dlpi_phnum; ++Index)
   {
      const ElfW(Phdr)& Segment = pInfo->dlpi_phdr[Index];
      const uintptr_t Start = pInfo->dlpi_addr + Segment.p_vaddr;
      if (Segment.p_type == PT_LOAD && Search.Address >= Start &&
          Search.Address < Start + Segment.p_memsz)
      {
         Search.Found = objectOf(pInfo);
         Search.Hit = true;
         return 1;
      }
   }
   return 0;
}

// Whether Action's handler is a function of the host's code: of an object that was loaded when
// the keepers began and that no client call loaded.
bool isHostHandler(const struct sigaction& Action)
{
   if (Action.sa_handler == SIG_DFL || Action.sa_handler == SIG_IGN ||
       Action.sa_handler == SIG_ERR || ClientsUnknown)
      return false;
   // The handler is one pointer whichever member SA_SIGINFO names.
   ObjectSearch Search{reinterpret_cast<uintptr_t>(Action.sa_sigaction), {}, false};
   dl_iterate_phdr(findHolder, &Search);
   return Search.Hit && holds(AtStart, Search.Found) && !holds(*pOfClients, Search.Found);
}

bool sameDisposition(const struct sigaction& Left, const struct sigaction& Right)
{
   if (Left.sa_flags != Right.sa_flags)
      return false;
   if (reinterpret_cast<void*>(Left.sa_sigaction) != reinterpret_cast<void*>(Right.sa_sigaction))
      return false;
   for (int Signal = 1; Signal < NSIG; ++Signal)
      if (sigismember(&Left.sa_mask, Signal) != sigismember(&Right.sa_mask, Signal))
         return false;
   return true;
}

// Seen is Signal's disposition now. A handler of the host's stays (also for the keepers that
// live on); anything else is a client's change, and the kept disposition replaces it. The kernel
// hands back what each write replaced: when the host set the signal between the look and the
// write, that setting is judged in turn, so that the host's handler is never lost to the write.
void putBack(int Signal, struct sigaction Seen)
{
   struct sigaction Expected = Seen;
   for (;;)
   {
      if (!sameDisposition(Seen, Kept[Signal]) && isHostHandler(Seen))
         Kept[Signal] = Seen;
      if (sameDisposition(Kept[Signal], Expected))
         return;
      struct sigaction Replaced = {};
      if (sigaction(Signal, &Kept[Signal], &Replaced) != 0 || sameDisposition(Replaced, Expected))
         return;
      Expected = Kept[Signal];
      Seen = Replaced;
   }
}
} // namespace

DBsignalKeeper::DBsignalKeeper()
{
   MaskKept = pthread_sigmask(SIG_BLOCK, nullptr, &ThreadMask) == 0;
   pthread_mutex_lock(&KeptMutex);
   if (LivingKeepers++ == 0)
   {
      for (int Signal = 1; Signal < NSIG; ++Signal)
      {
         // Signals the C library keeps for itself cannot be read (nor changed).
         Kept[Signal] = {};
         Readable[Signal] = sigaction(Signal, nullptr, &Kept[Signal]) == 0;
      }
      AtStart.Count = 0;
      AtStart.Full = false;
      dl_iterate_phdr(recordAtStart, nullptr);
   }
   pthread_mutex_unlock(&KeptMutex);
}

DBsignalKeeper::~DBsignalKeeper()
{
   pthread_mutex_lock(&KeptMutex);
   for (int Signal = 1; Signal < NSIG; ++Signal)
   {
      struct sigaction Now = {};
      if (Readable[Signal] && sigaction(Signal, nullptr, &Now) == 0 &&
          !sameDisposition(Now, Kept[Signal]))
         putBack(Signal, Now);
   }
   if (--LivingKeepers == 0)
      recordClientObjects();
   pthread_mutex_unlock(&KeptMutex);
   if (MaskKept)
      pthread_sigmask(SIG_SETMASK, &ThreadMask, nullptr);
}
