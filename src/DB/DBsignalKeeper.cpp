// Keeping the host's signal dispositions and thread mask across calls into client libraries.
#include "DBsignalKeeper.h"

#include <cstdint>
#include <link.h>
#include <pthread.h>

namespace
{
// Constant-initialised, so that nothing of it runs or ends with the image.
pthread_mutex_t KeptMutex = PTHREAD_MUTEX_INITIALIZER;
int LivingKeepers = 0;
struct sigaction Kept[NSIG];
bool Readable[NSIG];

// A loaded object: its load address, and its file's name as a hash (an object loaded later at
// the address of one unloaded meanwhile is another object).
struct LoadedObject
{
   uintptr_t Base;
   uint64_t NameHash;
};

constexpr int MaxObjects = 1024;
// The objects loaded when the first of the living keepers was made.
LoadedObject AtStart[MaxObjects];
int CountAtStart = 0;
// The objects that appeared while keepers lived: the clients and what they loaded.
LoadedObject OfClients[MaxObjects];
int CountOfClients = 0;
// Set when an object of a client found no room: no handler is then taken for the host's.
bool ClientsUnknown = false;

uint64_t nameHash(const char* Name)
{
   uint64_t Hash = 1469598103934665603ull;
   for (; Name && *Name; ++Name)
      Hash = (Hash ^ static_cast<unsigned char>(*Name)) * 1099511628211ull;
   return Hash;
}

bool holds(const LoadedObject* pObjects, int Count, const LoadedObject& Object)
{
   for (int Index = 0; Index < Count; ++Index)
      if (pObjects[Index].Base == Object.Base && pObjects[Index].NameHash == Object.NameHash)
         return true;
   return false;
}

int recordAtStart(dl_phdr_info* pInfo, size_t, void*)
{
   if (CountAtStart < MaxObjects)
      AtStart[CountAtStart++] = {pInfo->dlpi_addr, nameHash(pInfo->dlpi_name)};
   return 0;
}

int recordNewcomer(dl_phdr_info* pInfo, size_t, void*)
{
   const LoadedObject Object{pInfo->dlpi_addr, nameHash(pInfo->dlpi_name)};
   if (holds(AtStart, CountAtStart, Object) || holds(OfClients, CountOfClients, Object))
      return 0;
   if (CountOfClients < MaxObjects)
      OfClients[CountOfClients++] = Object;
   else
      ClientsUnknown = true;
   return 0;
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
         Search.Found = {pInfo->dlpi_addr, nameHash(pInfo->dlpi_name)};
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
   return Search.Hit && holds(AtStart, CountAtStart, Search.Found) &&
          !holds(OfClients, CountOfClients, Search.Found);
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
      CountAtStart = 0;
      dl_iterate_phdr(recordAtStart, nullptr);
   }
   pthread_mutex_unlock(&KeptMutex);
}

DBsignalKeeper::~DBsignalKeeper()
{
   pthread_mutex_lock(&KeptMutex);
   for (int Signal = 1; Signal < NSIG; ++Signal)
   {
      if (!Readable[Signal])
         continue;
      struct sigaction Now = {};
      if (sigaction(Signal, nullptr, &Now) != 0 || sameDisposition(Now, Kept[Signal]))
         continue;
      // The host's own change stays, also for the keepers that live on.
      if (isHostHandler(Now))
         Kept[Signal] = Now;
      else
         sigaction(Signal, &Kept[Signal], nullptr);
   }
   if (--LivingKeepers == 0)
      dl_iterate_phdr(recordNewcomer, nullptr);
   pthread_mutex_unlock(&KeptMutex);
   if (MaskKept)
      pthread_sigmask(SIG_SETMASK, &ThreadMask, nullptr);
}
