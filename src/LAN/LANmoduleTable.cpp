#include <Python.h>

#include "LANmoduleTable.h"

#include "LANbridgeModules.h"
#include "LANioRedirectModule.h"
#include "LANtarsioModule.h"

#include <atomic>
#include <cstring>
#include <dlfcn.h>
#include <iterator>

namespace
{
// The entries this library adds to the interpreter's own.
const _inittab OwnEntries[] = {{"varanex", &LANvaranexModuleEntry},
                               {"_qorv_io", &LANioRedirectModuleInit},
                               {"_qorv_tarsio", &LANtarsioModuleInit},
                               {"davo", &LANdavoModuleEntry}};

// This copy's table, in its image: another copy tells it from its address alone, and never
// reads it (it may go with this copy's unload at any moment).
constexpr size_t Room = 256;
_inittab ClaimedTable[Room];
// The table ClaimedTable replaced; null while this copy holds no claim.
_inittab* pReplaced = nullptr;

std::atomic_ref<_inittab*> tableWord()
{
   return std::atomic_ref<_inittab*>(PyImport_Inittab);
}

// The load address of the object whose image holds Address, and its file; null for an address
// that no loaded object holds (the heap).
const void* objectOf(const void* Address, const char** pFile = nullptr)
{
   Dl_info Info;
   if (dladdr(Address, &Info) == 0)
      return nullptr;
   if (pFile)
      *pFile = Info.dli_fname;
   return Info.dli_fbase;
}

// Whether the object loaded from File at Base is a copy of this library: it exports the
// library's entry points itself. The reference taken meanwhile keeps it from going; its name is
// copied into Name before the reference goes, since the copy's host may unload it then.
bool isCopyOfLibrary(const char* File, const void* Base, std::string& Name)
{
   void* Handle = File ? dlopen(File, RTLD_LAZY | RTLD_NOLOAD) : nullptr;
   if (!Handle)
      return false;
   void* Entry = dlsym(Handle, "_VXMengineCreate");
   const bool Copy = Entry && objectOf(Entry) == Base;
   if (Copy)
      Name = File;
   dlclose(Handle);
   return Copy;
}

bool isOwnModuleName(const char* Name)
{
   for (const _inittab& Entry : OwnEntries)
      if (std::strcmp(Name, Entry.name) == 0)
         return true;
   return false;
}

// A table in the heap was made by PyImport_ExtendInittab: of the host's own modules, or of a
// copy of the library that added its modules that way.
bool holdsLibraryModules(const _inittab* pTable)
{
   for (; pTable->name; ++pTable)
      if (isOwnModuleName(pTable->name))
         return true;
   return false;
}

// Takes this copy's entries out of a table that replaced ClaimedTable meanwhile.
void removeOwnEntries(_inittab* pTable)
{
   _inittab* pKept = pTable;
   for (; pTable->name; ++pTable)
   {
      bool Own = false;
      for (const _inittab& Entry : OwnEntries)
         Own = Own || pTable->initfunc == Entry.initfunc;
      if (!Own)
         *pKept++ = *pTable;
   }
   *pKept = *pTable;
}
} // namespace

LANmoduleTableClaim LANclaimModuleTable(std::string& Owner)
{
   const void* Python = objectOf(reinterpret_cast<void*>(&Py_Initialize));
   for (;;)
   {
      _inittab* pTable = tableWord().load();
      if (pTable == ClaimedTable)
         return LANmoduleTableClaim::Ours;
      const char* File = nullptr;
      const void* Object = objectOf(pTable, &File);
      std::string Name;
      if (Object != Python &&
          (Object ? isCopyOfLibrary(File, Object, Name) : holdsLibraryModules(pTable)))
      {
         Owner = Name;
         return LANmoduleTableClaim::OtherCopy;
      }
      if (Py_IsInitialized())
         return LANmoduleTableClaim::HostInterpreter;
      size_t Count = 0;
      while (pTable[Count].name)
         ++Count;
      if (Count + std::size(OwnEntries) + 1 > Room)
         return LANmoduleTableClaim::TooLarge;
      std::memcpy(ClaimedTable, pTable, Count * sizeof(_inittab));
      std::memcpy(ClaimedTable + Count, OwnEntries, sizeof OwnEntries);
      ClaimedTable[Count + std::size(OwnEntries)] = _inittab{nullptr, nullptr};
      if (tableWord().compare_exchange_strong(pTable, ClaimedTable))
      {
         pReplaced = pTable;
         return LANmoduleTableClaim::Ours;
      }
   }
}

void LANgiveModuleTableBack() noexcept
{
   if (!pReplaced)
      return;
   _inittab* pExpected = ClaimedTable;
   if (!tableWord().compare_exchange_strong(pExpected, pReplaced) && pExpected &&
       !objectOf(pExpected))
      removeOwnEntries(pExpected);
   pReplaced = nullptr;
}
