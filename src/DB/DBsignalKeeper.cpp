// Keeping the host's signal dispositions and thread mask across calls into client libraries.
#include "DBsignalKeeper.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

// The calls of client code that set dispositions are watched where the layout of a loaded
// object's imports is known; elsewhere the keeper tells changes apart by their handlers alone.
#if defined(__linux__) && defined(__x86_64__)
#define DB_KEEPER_WATCHES_CLIENTS 1
#else
#define DB_KEEPER_WATCHES_CLIENTS 0
#endif

namespace
{
// Constant-initialised, so that nothing of it runs or ends with the image.
pthread_mutex_t KeptMutex = PTHREAD_MUTEX_INITIALIZER;
int LivingKeepers = 0;
struct sigaction Kept[NSIG];
bool Readable[NSIG];
// Per signal, the newest handler of the host's that a watched client call replaced.
struct sigaction Replaced[NSIG];
bool HostReplaced[NSIG];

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

// Where the host's code lay when the first of the living keepers was made, so that a watched
// call, which may run in a signal handler, tells a host's handler without asking the loader.
struct CodeRange
{
   uintptr_t Start;
   uintptr_t End;
};
CodeRange HostCode[MaxObjects];
int CountHostCode = 0;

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

bool holds(const LoadedObject* pObjects, int Count, const LoadedObject& Object)
{
   for (int Index = 0; Index < Count; ++Index)
      if (pObjects[Index].Base == Object.Base && pObjects[Index].NameHash == Object.NameHash)
         return true;
   return false;
}

// The span of an object's loaded segments.
CodeRange spanOf(const dl_phdr_info* pInfo)
{
   CodeRange Span{UINTPTR_MAX, 0};
   for (int Index = 0; Index < pInfo->dlpi_phnum; ++Index)
   {
      const ElfW(Phdr)& Segment = pInfo->dlpi_phdr[Index];
      if (Segment.p_type != PT_LOAD)
         continue;
      const uintptr_t Start = pInfo->dlpi_addr + Segment.p_vaddr;
      if (Start < Span.Start)
         Span.Start = Start;
      if (Start + Segment.p_memsz > Span.End)
         Span.End = Start + Segment.p_memsz;
   }
   return Span;
}

int recordAtStart(dl_phdr_info* pInfo, size_t, void*)
{
   const LoadedObject Object = objectOf(pInfo);
   if (CountAtStart < MaxObjects)
      AtStart[CountAtStart++] = Object;
   if (!holds(OfClients, CountOfClients, Object) && CountHostCode < MaxObjects)
      HostCode[CountHostCode++] = spanOf(pInfo);
   return 0;
}

int recordNewcomer(dl_phdr_info* pInfo, size_t, void*)
{
   const LoadedObject Object = objectOf(pInfo);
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
         Search.Found = objectOf(pInfo);
         Search.Hit = true;
         return 1;
      }
   }
   return 0;
}

bool isFunction(const struct sigaction& Action)
{
   return Action.sa_handler != SIG_DFL && Action.sa_handler != SIG_IGN &&
          Action.sa_handler != SIG_ERR;
}

// Whether Action's handler is a function of the host's code: of an object that was loaded when
// the keepers began and that no client call loaded.
bool isHostHandler(const struct sigaction& Action)
{
   if (!isFunction(Action) || ClientsUnknown)
      return false;
   // The handler is one pointer whichever member SA_SIGINFO names.
   ObjectSearch Search{reinterpret_cast<uintptr_t>(Action.sa_sigaction), {}, false};
   dl_iterate_phdr(findHolder, &Search);
   return Search.Hit && holds(AtStart, CountAtStart, Search.Found) &&
          !holds(OfClients, CountOfClients, Search.Found);
}

// The same question from the ranges kept when the keepers began, without the loader; the
// answer is confirmed with isHostHandler before it is acted on.
bool inHostCode(const struct sigaction& Action)
{
   if (!isFunction(Action) || ClientsUnknown)
      return false;
   const uintptr_t Address = reinterpret_cast<uintptr_t>(Action.sa_sigaction);
   for (int Index = 0; Index < CountHostCode; ++Index)
      if (Address >= HostCode[Index].Start && Address < HostCode[Index].End)
         return true;
   return false;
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

// The keepers' state is read and written with every signal of the thread blocked, so that a
// client's handler that sets a disposition through a watched call cannot wait on its own thread.
class KeptSection
{
public:
   KeptSection()
   {
      sigset_t All;
      sigfillset(&All);
      pthread_sigmask(SIG_SETMASK, &All, &Saved);
      pthread_mutex_lock(&KeptMutex);
   }
   ~KeptSection()
   {
      pthread_mutex_unlock(&KeptMutex);
      pthread_sigmask(SIG_SETMASK, &Saved, nullptr);
   }
   KeptSection(const KeptSection&) = delete;
   KeptSection& operator=(const KeptSection&) = delete;

private:
   sigset_t Saved;
};

// A watched call replaced Old on Signal: when that was a handler of the host's, it is the one
// the keepers put back.
void noteReplaced(int Signal, const struct sigaction& Old)
{
   if (LivingKeepers > 0 && Signal > 0 && Signal < NSIG && Readable[Signal] && inHostCode(Old))
   {
      Replaced[Signal] = Old;
      HostReplaced[Signal] = true;
   }
}

#if DB_KEEPER_WATCHES_CLIENTS
// The functions whose calls from client code are watched. Real is what the client's import
// binds to (the C library's, or a sanitizer's in its stead), found once.
enum HookIndex
{
   HookSigaction,
   HookSignal,
   HookBsdSignal,
   HookSysvSignal,
   HookSysvSignalAlias,
   HookDlsym,
   HookDlvsym,
   HookCount
};

struct Hook
{
   const char* Name;
   void* Replacement;
   void* Real;
   // The versions of the symbol that a lazily bound import may ask for, and what each binds to.
   void* RealOfVersion[2];
};
const char* const KnownVersions[2] = {"GLIBC_2.2.5", "GLIBC_2.34"};

int watchedSigaction(int Signal, const struct sigaction* pAction, struct sigaction* pOld);
sighandler_t watchedSignal(int Signal, sighandler_t Handler);
sighandler_t watchedSysvSignal(int Signal, sighandler_t Handler);
} // namespace

// What the loaders' lookups go through: the keeper watches what was loaded, then the lookup
// runs as it would have, called from where it was called.
extern "C"
{
   __attribute__((visibility("hidden"))) void* DBsignalKeeperRealDlsym = nullptr;
   __attribute__((visibility("hidden"))) void* DBsignalKeeperRealDlvsym = nullptr;
   __attribute__((visibility("hidden"))) void DBsignalKeeperWatchBeforeLookup();
   __attribute__((visibility("hidden"))) void* DBsignalKeeperDlsym(void*, const char*);
   __attribute__((visibility("hidden"))) void* DBsignalKeeperDlvsym(void*, const char*,
                                                                    const char*);
}

// Each saves the arguments, watches, and jumps on to the loader's function, whose return address
// stays the caller's (dlsym answers RTLD_NEXT and RTLD_DEFAULT from its caller's place).
#define DB_KEEPER_LOOKUP(Name, Real)                                                               \
   "	.text\n"                                                                                      \
   "	.p2align 4\n"                                                                                 \
   "	.globl " Name "\n"                                                                         \
   "	.hidden " Name "\n"                                                                        \
   "	.type " Name ", @function\n" Name ":\n"                                                    \
   "	.cfi_startproc\n"                                                                             \
   "	endbr64\n"                                                                                    \
   "	pushq %rdi\n"                                                                                 \
   "	.cfi_adjust_cfa_offset 8\n"                                                                   \
   "	pushq %rsi\n"                                                                                 \
   "	.cfi_adjust_cfa_offset 8\n"                                                                   \
   "	pushq %rdx\n"                                                                                 \
   "	.cfi_adjust_cfa_offset 8\n"                                                                   \
   "	call DBsignalKeeperWatchBeforeLookup\n"                                                       \
   "	popq %rdx\n"                                                                                  \
   "	.cfi_adjust_cfa_offset -8\n"                                                                  \
   "	popq %rsi\n"                                                                                  \
   "	.cfi_adjust_cfa_offset -8\n"                                                                  \
   "	popq %rdi\n"                                                                                  \
   "	.cfi_adjust_cfa_offset -8\n"                                                                  \
   "	jmp *" Real "(%rip)\n"                                                                     \
   "	.cfi_endproc\n"                                                                               \
   "	.size " Name ", .-" Name "\n"
asm(DB_KEEPER_LOOKUP("DBsignalKeeperDlsym", "DBsignalKeeperRealDlsym")
        DB_KEEPER_LOOKUP("DBsignalKeeperDlvsym", "DBsignalKeeperRealDlvsym"));
#undef DB_KEEPER_LOOKUP

namespace
{
Hook Hooks[HookCount] = {
    {"sigaction", reinterpret_cast<void*>(&watchedSigaction), nullptr, {}},
    {"signal", reinterpret_cast<void*>(&watchedSignal), nullptr, {}},
    {"bsd_signal", reinterpret_cast<void*>(&watchedSignal), nullptr, {}},
    {"sysv_signal", reinterpret_cast<void*>(&watchedSysvSignal), nullptr, {}},
    {"__sysv_signal", reinterpret_cast<void*>(&watchedSysvSignal), nullptr, {}},
    {"dlsym", reinterpret_cast<void*>(&DBsignalKeeperDlsym), nullptr, {}},
    {"dlvsym", reinterpret_cast<void*>(&DBsignalKeeperDlvsym), nullptr, {}},
};

// Looked up before any keeper takes its lock: a lookup takes the loader's lock, which a thread
// loading a library holds while its constructors run, and they may call a watched function.
void findHooks()
{
   for (Hook& Entry : Hooks)
   {
      Entry.Real = dlsym(RTLD_DEFAULT, Entry.Name);
      for (int Version = 0; Version < 2; ++Version)
         Entry.RealOfVersion[Version] = dlvsym(RTLD_DEFAULT, Entry.Name, KnownVersions[Version]);
   }
   DBsignalKeeperRealDlsym = Hooks[HookDlsym].Real;
   DBsignalKeeperRealDlvsym = Hooks[HookDlvsym].Real;
   // The setters are emulated with the real sigaction; without it none is watched.
   if (!Hooks[HookSigaction].Real)
      for (int Index = HookSignal; Index <= HookSysvSignalAlias; ++Index)
         Hooks[Index].Real = nullptr;
}

using SigactionFunction = int (*)(int, const struct sigaction*, struct sigaction*);

int watchedSigaction(int Signal, const struct sigaction* pAction, struct sigaction* pOld)
{
   const auto Real = reinterpret_cast<SigactionFunction>(Hooks[HookSigaction].Real);
   if (!pAction)
      return Real(Signal, nullptr, pOld);
   int Result;
   int Error;
   {
      KeptSection Section;
      struct sigaction Old = {};
      Result = Real(Signal, pAction, &Old);
      Error = errno;
      if (Result == 0)
      {
         noteReplaced(Signal, Old);
         if (pOld)
            *pOld = Old;
      }
   }
   errno = Error;
   return Result;
}

// signal() and sysv_signal() as the C library makes them of sigaction.
sighandler_t setThroughSigaction(int Signal, sighandler_t Handler, bool Sysv)
{
   if (Handler == SIG_ERR)
   {
      errno = EINVAL;
      return SIG_ERR;
   }
   struct sigaction Action = {};
   Action.sa_handler = Handler;
   sigemptyset(&Action.sa_mask);
   if (Sysv)
      Action.sa_flags = SA_RESETHAND | SA_NODEFER;
   else
   {
      if (Signal > 0 && Signal < NSIG)
         sigaddset(&Action.sa_mask, Signal);
      Action.sa_flags = SA_RESTART;
   }
   struct sigaction Old = {};
   if (watchedSigaction(Signal, &Action, &Old) < 0)
      return SIG_ERR;
   return Old.sa_handler;
}

sighandler_t watchedSignal(int Signal, sighandler_t Handler)
{
   return setThroughSigaction(Signal, Handler, false);
}

sighandler_t watchedSysvSignal(int Signal, sighandler_t Handler)
{
   return setThroughSigaction(Signal, Handler, true);
}

// An import of a client object that now goes through the keeper, and what it held before.
struct WatchedImport
{
   void** pSlot;
   void* Original;
   void* Replacement;
   LoadedObject Owner;
   bool ReadOnly;
};
constexpr int MaxImports = 4096;
WatchedImport Imports[MaxImports];
int CountImports = 0;
// The client objects whose imports were looked at while the living keepers lived.
LoadedObject Watched[MaxObjects];
int CountWatched = 0;
bool WatchedFull = false;

void storeImport(void** pSlot, void* Value, bool ReadOnly)
{
   const long PageSize = sysconf(_SC_PAGESIZE);
   void* pPage = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(pSlot) &
                                         ~static_cast<uintptr_t>(PageSize - 1));
   if (ReadOnly && mprotect(pPage, static_cast<size_t>(PageSize), PROT_READ | PROT_WRITE) != 0)
      return;
   __atomic_store_n(pSlot, Value, __ATOMIC_RELEASE);
   if (ReadOnly)
      mprotect(pPage, static_cast<size_t>(PageSize), PROT_READ);
}

// The version an object asks for with its import of symbol SymbolIndex; null when none.
const char* versionOf(const ElfW(Versym) * pVersions, const ElfW(Verneed) * pNeeded,
                      const char* pNames, size_t SymbolIndex)
{
   if (!pVersions || !pNeeded)
      return nullptr;
   const ElfW(Half) Wanted = pVersions[SymbolIndex] & 0x7fff;
   if (Wanted <= 1)
      return nullptr;
   for (const ElfW(Verneed)* pEntry = pNeeded;;
        pEntry = reinterpret_cast<const ElfW(Verneed)*>(reinterpret_cast<const char*>(pEntry) +
                                                        pEntry->vn_next))
   {
      const ElfW(Vernaux)* pAux = reinterpret_cast<const ElfW(Vernaux)*>(
          reinterpret_cast<const char*>(pEntry) + pEntry->vn_aux);
      for (ElfW(Half) Index = 0; Index < pEntry->vn_cnt; ++Index)
      {
         if (pAux->vna_other == Wanted)
            return pNames + pAux->vna_name;
         pAux = reinterpret_cast<const ElfW(Vernaux)*>(reinterpret_cast<const char*>(pAux) +
                                                       pAux->vna_next);
      }
      if (pEntry->vn_next == 0)
         return nullptr;
   }
}

// What a lazily bound import of Entry in the given version will bind to.
void* lazyTarget(const Hook& Entry, const char* Version)
{
   if (!Version)
      return Entry.Real;
   for (int Index = 0; Index < 2; ++Index)
      if (std::strcmp(Version, KnownVersions[Index]) == 0)
         return Entry.RealOfVersion[Index];
   return nullptr;
}

// What the loader keeps of an object's dynamic section.
struct DynamicView
{
   const ElfW(Dyn) * pDynamic = nullptr;
   const ElfW(Sym) * pSymbols = nullptr;
   const char* pNames = nullptr;
   const ElfW(Rela) * pTables[2] = {nullptr, nullptr};
   size_t TableSizes[2] = {0, 0};
   const ElfW(Versym) * pVersions = nullptr;
   const ElfW(Verneed) * pNeeded = nullptr;
   bool PltIsRela = true;
   ElfW(Xword) SonameOffset = 0;
   bool HasSoname = false;
   uintptr_t RelroStart = 0;
   uintptr_t RelroEnd = 0;
};

DynamicView viewOf(const dl_phdr_info* pInfo)
{
   DynamicView View;
   const uintptr_t Base = pInfo->dlpi_addr;
   const uintptr_t PageMask = ~static_cast<uintptr_t>(sysconf(_SC_PAGESIZE) - 1);
   for (int Index = 0; Index < pInfo->dlpi_phnum; ++Index)
   {
      const ElfW(Phdr)& Segment = pInfo->dlpi_phdr[Index];
      if (Segment.p_type == PT_DYNAMIC)
         View.pDynamic = reinterpret_cast<const ElfW(Dyn)*>(Base + Segment.p_vaddr);
      else if (Segment.p_type == PT_GNU_RELRO)
      {
         // The loader makes read-only the whole pages of this segment.
         View.RelroStart = (Base + Segment.p_vaddr) & PageMask;
         View.RelroEnd = (Base + Segment.p_vaddr + Segment.p_memsz) & PageMask;
      }
   }
   if (!View.pDynamic)
      return View;
   // The loader has relocated these addresses in place unless the section is read-only.
   auto address = [Base](ElfW(Addr) Value) { return Value < Base ? Value + Base : Value; };
   for (const ElfW(Dyn)* pEntry = View.pDynamic; pEntry->d_tag != DT_NULL; ++pEntry)
   {
      const ElfW(Addr) Pointer = address(pEntry->d_un.d_ptr);
      switch (pEntry->d_tag)
      {
      case DT_SYMTAB:
         View.pSymbols = reinterpret_cast<const ElfW(Sym)*>(Pointer);
         break;
      case DT_STRTAB:
         View.pNames = reinterpret_cast<const char*>(Pointer);
         break;
      case DT_JMPREL:
         View.pTables[0] = reinterpret_cast<const ElfW(Rela)*>(Pointer);
         break;
      case DT_PLTRELSZ:
         View.TableSizes[0] = pEntry->d_un.d_val;
         break;
      case DT_PLTREL:
         View.PltIsRela = pEntry->d_un.d_val == DT_RELA;
         break;
      case DT_RELA:
         View.pTables[1] = reinterpret_cast<const ElfW(Rela)*>(Pointer);
         break;
      case DT_RELASZ:
         View.TableSizes[1] = pEntry->d_un.d_val;
         break;
      case DT_VERSYM:
         View.pVersions = reinterpret_cast<const ElfW(Versym)*>(Pointer);
         break;
      case DT_VERNEED:
         View.pNeeded = reinterpret_cast<const ElfW(Verneed)*>(Pointer);
         break;
      case DT_SONAME:
         View.SonameOffset = pEntry->d_un.d_val;
         View.HasSoname = true;
         break;
      default:
         break;
      }
   }
   return View;
}

// The client libraries the keepers were told of, watched whoever loaded them first.
LoadedObject Named[MaxObjects];
int CountNamed = 0;

// The libraries that watched client objects need, by name: the host may have loaded one of them
// (a driver manager's loader library) before; its lookups are watched too.
constexpr int MaxNeeded = 256;
uint64_t NeededNames[MaxNeeded];
int CountNeeded = 0;

bool isNeeded(uint64_t NameHash)
{
   for (int Index = 0; Index < CountNeeded; ++Index)
      if (NeededNames[Index] == NameHash)
         return true;
   return false;
}

void noteNeeded(const DynamicView& View)
{
   for (const ElfW(Dyn)* pEntry = View.pDynamic; View.pNames && pEntry->d_tag != DT_NULL; ++pEntry)
      if (pEntry->d_tag == DT_NEEDED && CountNeeded < MaxNeeded)
      {
         const uint64_t NameHash = nameHash(View.pNames + pEntry->d_un.d_val);
         if (!isNeeded(NameHash))
            NeededNames[CountNeeded++] = NameHash;
      }
}

// The name other objects need this one by: its soname, or its file's name.
uint64_t neededNameOf(const dl_phdr_info* pInfo, const DynamicView& View)
{
   if (View.HasSoname && View.pNames)
      return nameHash(View.pNames + View.SonameOffset);
   const char* pPath = pInfo->dlpi_name ? pInfo->dlpi_name : "";
   const char* pSlash = std::strrchr(pPath, '/');
   return nameHash(pSlash ? pSlash + 1 : pPath);
}

// Sends the object's imports of the watched functions through the keeper (of the lookups only,
// for a library of the host's that a client needs).
void watchImports(const dl_phdr_info* pInfo, const DynamicView& View, bool LookupsOnly)
{
   if (!View.pSymbols || !View.pNames || !View.PltIsRela)
      return;
   const uintptr_t Base = pInfo->dlpi_addr;
   const CodeRange Span = spanOf(pInfo);
   for (int Table = 0; Table < 2; ++Table)
   {
      if (!View.pTables[Table])
         continue;
      const size_t Count = View.TableSizes[Table] / sizeof(ElfW(Rela));
      for (size_t Index = 0; Index < Count; ++Index)
      {
         const ElfW(Rela)& Relocation = View.pTables[Table][Index];
         const auto Type = ELF64_R_TYPE(Relocation.r_info);
         if (Type != R_X86_64_JUMP_SLOT && Type != R_X86_64_GLOB_DAT)
            continue;
         const size_t SymbolIndex = ELF64_R_SYM(Relocation.r_info);
         const ElfW(Sym)& Symbol = View.pSymbols[SymbolIndex];
         if (Symbol.st_shndx != SHN_UNDEF || Symbol.st_name == 0)
            continue;
         const char* Name = View.pNames + Symbol.st_name;
         for (int HookAt = LookupsOnly ? HookDlsym : 0; HookAt < HookCount; ++HookAt)
         {
            const Hook& Entry = Hooks[HookAt];
            if (!Entry.Real || std::strcmp(Name, Entry.Name) != 0)
               continue;
            void** pSlot = reinterpret_cast<void**>(Base + Relocation.r_offset);
            void* const Value = __atomic_load_n(pSlot, __ATOMIC_ACQUIRE);
            // Bound to the function the keeper calls on with, or not bound yet (it holds an
            // address in the object's own lazy-binding code) and about to be bound to it.
            const bool Unbound = Type == R_X86_64_JUMP_SLOT &&
                                 reinterpret_cast<uintptr_t>(Value) >= Span.Start &&
                                 reinterpret_cast<uintptr_t>(Value) < Span.End;
            const bool Bound = Value == Entry.Real;
            if (!Bound &&
                !(Unbound && lazyTarget(Entry, versionOf(View.pVersions, View.pNeeded, View.pNames,
                                                         SymbolIndex)) == Entry.Real))
               break;
            if (CountImports == MaxImports)
               return;
            const uintptr_t SlotAddress = reinterpret_cast<uintptr_t>(pSlot);
            const bool ReadOnly = SlotAddress >= View.RelroStart && SlotAddress < View.RelroEnd;
            Imports[CountImports++] = {pSlot, Value, Entry.Replacement, objectOf(pInfo), ReadOnly};
            storeImport(pSlot, Entry.Replacement, ReadOnly);
            break;
         }
      }
   }
}

// Called under the loader's list lock, so that no object is unloaded while its imports change.
int watchObject(dl_phdr_info* pInfo, size_t, void* pData)
{
   const LoadedObject Object = objectOf(pInfo);
   if (holds(Watched, CountWatched, Object))
      return 0;
   const DynamicView View = viewOf(pInfo);
   const bool OfHost = holds(AtStart, CountAtStart, Object) &&
                       !holds(OfClients, CountOfClients, Object) &&
                       !holds(Named, CountNamed, Object);
   if (!View.pDynamic || (OfHost && !isNeeded(neededNameOf(pInfo, View))))
      return 0;
   if (CountWatched == MaxObjects)
   {
      WatchedFull = true;
      return 1;
   }
   Watched[CountWatched++] = Object;
   watchImports(pInfo, View, OfHost);
   noteNeeded(View);
   *static_cast<bool*>(pData) = true;
   return 0;
}

void watchClientObjects()
{
   // Again while a pass watched something: what it needs may have been passed over.
   bool WatchedMore = true;
   while (WatchedMore && !WatchedFull)
   {
      WatchedMore = false;
      dl_iterate_phdr(watchObject, &WatchedMore);
   }
}

int unwatchObject(dl_phdr_info* pInfo, size_t, void*)
{
   const LoadedObject Object = objectOf(pInfo);
   if (!holds(Watched, CountWatched, Object))
      return 0;
   for (int Index = 0; Index < CountImports; ++Index)
   {
      const WatchedImport& Import = Imports[Index];
      if (Import.Owner.Base == Object.Base && Import.Owner.NameHash == Object.NameHash &&
          __atomic_load_n(Import.pSlot, __ATOMIC_ACQUIRE) == Import.Replacement)
         storeImport(Import.pSlot, Import.Original, Import.ReadOnly);
   }
   return 0;
}

// Gives every import back to what it held (objects unloaded meanwhile took theirs with them).
void unwatchClientObjects()
{
   if (CountWatched > 0)
      dl_iterate_phdr(unwatchObject, nullptr);
   CountImports = 0;
   CountWatched = 0;
   CountNeeded = 0;
   CountNamed = 0;
   WatchedFull = false;
}
#else
void findHooks() {}
void watchClientObjects() {}
void unwatchClientObjects() {}
#endif
} // namespace

#if DB_KEEPER_WATCHES_CLIENTS
// The loaded object whose file is FileName, found before any lock is taken; false when none.
bool loadedObjectNamed(const char* FileName, LoadedObject& Object)
{
   void* pHandle = dlopen(FileName, RTLD_LAZY | RTLD_NOLOAD);
   if (!pHandle)
      return false;
   link_map* pMap = nullptr;
   const bool Found = dlinfo(pHandle, RTLD_DI_LINKMAP, &pMap) == 0 && pMap;
   if (Found)
      Object = {pMap->l_addr, nameHash(pMap->l_name)};
   dlclose(pHandle);
   return Found;
}

void DBsignalKeeperWatchBeforeLookup()
{
   const int Error = errno;
   {
      KeptSection Section;
      if (LivingKeepers > 0)
         watchClientObjects();
   }
   errno = Error;
}
#endif

DBsignalKeeper::DBsignalKeeper()
{
   MaskKept = pthread_sigmask(SIG_BLOCK, nullptr, &ThreadMask) == 0;
   static pthread_once_t Once = PTHREAD_ONCE_INIT;
   pthread_once(&Once, findHooks);
   KeptSection Section;
   if (LivingKeepers++ == 0)
   {
      for (int Signal = 1; Signal < NSIG; ++Signal)
      {
         // Signals the C library keeps for itself cannot be read (nor changed).
         Kept[Signal] = {};
         Readable[Signal] = sigaction(Signal, nullptr, &Kept[Signal]) == 0;
         HostReplaced[Signal] = false;
      }
      CountAtStart = 0;
      CountHostCode = 0;
      dl_iterate_phdr(recordAtStart, nullptr);
      // The clients loaded by earlier calls are watched again.
      watchClientObjects();
   }
}

void DBsignalKeeper::watchLoadedClient(const char* FileName)
{
#if DB_KEEPER_WATCHES_CLIENTS
   LoadedObject Client{};
   const bool Found = FileName && loadedObjectNamed(FileName, Client);
#endif
   KeptSection Section;
#if DB_KEEPER_WATCHES_CLIENTS
   if (Found && !holds(Named, CountNamed, Client) && CountNamed < MaxObjects)
      Named[CountNamed++] = Client;
#endif
   watchClientObjects();
}

DBsignalKeeper::~DBsignalKeeper()
{
   {
      KeptSection Section;
      for (int Signal = 1; Signal < NSIG; ++Signal)
      {
         if (!Readable[Signal])
            continue;
         // The host's handler that a client replaced is the one to put back.
         if (HostReplaced[Signal] && isHostHandler(Replaced[Signal]))
            Kept[Signal] = Replaced[Signal];
         HostReplaced[Signal] = false;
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
      {
         unwatchClientObjects();
         dl_iterate_phdr(recordNewcomer, nullptr);
      }
   }
   if (MaskKept)
      pthread_sigmask(SIG_SETMASK, &ThreadMask, nullptr);
}
