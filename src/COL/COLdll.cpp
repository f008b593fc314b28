/*
 * Opens a shared library with dlopen, looks up symbols in it and closes it with dlclose, turning
 * failures into a COLerror or a return code. Loading first closes the current library if its flag
 * says so, then stores the new flag, handle and name. The dlopen, dlsym and dlclose calls are
 * preceded by dlerror(), which drops an older pending message so that the text read afterwards
 * belongs to the call just made.
 */
#include "COLdll.h"

#include "COLcheck.h"
#include "COLerror.h"
#include "COLostream.h"
#include "COLsinkString.h"

#include <cstddef>
#include <dlfcn.h>

namespace
{
// The text of the calling thread's last dl error, or null.
const char* dlErrorText()
{
   return dlerror();
}
} // namespace

void COLdllThrowError(const COLstring& Message, const char* Detail)
{
   COLstring Description;
   {
      COLostream Stream(Description);
      Stream << Message << COLendl << Detail;
   }
   throw COLerror(Description, 0x80000500);
}

COLdll::COLdll() : DllHandle(nullptr), FreeOnDestroy(false) {}

COLdll::COLdll(const COLstring& Name, bool Free) : DllHandle(nullptr), FreeOnDestroy(false)
{
   load(Name, Free);
}

COLdll::~COLdll()
{
   if (FreeOnDestroy)
   {
      // An exception leaving a destructor would end the program, so a failed close is dropped
      // here.
      try
      {
         unload();
      }
      catch (const COLerror&)
      {
      }
   }
}

void COLdll::load(const COLstring& Name, bool Free)
{
   if (FreeOnDestroy)
      unload();
   FreeOnDestroy = Free;
   if (Name.size() == 0)
      COLdllThrowError("Unable to load library, NULL file name.", "");

   dlerror();
   void* Handle = dlopen(Name.c_str(), RTLD_LAZY);
   if (Handle == nullptr)
   {
      const char* Error = dlErrorText();
      // Copied at once, because a later dl call may overwrite the text dlerror returned.
      LastError = Error ? Error : "";
      DllHandle = nullptr;
      COLdllThrowError("Unable to load library: " + Name, LastError.c_str());
   }
   DllHandle = Handle;
   FileName = Name;
}

int COLdll::tryLoad(const COLstring& Name, bool Free)
{
   if (FreeOnDestroy)
      unload();
   FreeOnDestroy = Free;
   if (Name.size() == 0)
      return -2;

   dlerror();
   void* Handle = dlopen(Name.c_str(), RTLD_LAZY);
   if (Handle == nullptr)
   {
      const char* Error = dlErrorText();
      LastError = Error ? Error : "";
      DllHandle = nullptr;
      FileName.clear();
      return -3;
   }
   DllHandle = Handle;
   FileName = Name;
   return 1;
}

void COLdll::unload()
{
   if (DllHandle == nullptr)
      return;
   dlerror();
   // On failure the throw comes before DllHandle is cleared, so the object still counts as loaded.
   if (dlclose(DllHandle) != 0)
      COLdllThrowError("Failed to free library.", dlErrorText());
   DllHandle = nullptr;
}

void* COLdll::getProcAddress(const char* SymbolName)
{
   COL_PRE_AT("COLdllPosix", DllHandle != NULL);
   dlerror();
   void* Address = dlsym(DllHandle, SymbolName);
   // A symbol whose address is null is reported as not found too.
   if (Address == nullptr)
      COLdllThrowError(COLstring("Failed to load procedure: ") + SymbolName, dlErrorText());
   return Address;
}

bool COLdll::hasProcAddress(const char* SymbolName)
{
   COL_PRE_AT("COLdllPosix", DllHandle != NULL);
   dlerror();
   return dlsym(DllHandle, SymbolName) != nullptr;
}
