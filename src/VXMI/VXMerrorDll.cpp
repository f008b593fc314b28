// The error, reference and exception families: reading and freeing the error handles that
// failing exports return, and free-standing exception objects.
#include "vxm.h"

#include "VXMIframe.h"

#include "../COL/COLerror.h"
#include "../COL/COLimage.h"
#include "../LEG/LEGerror.h"

#include <mutex>
#include <unordered_set>

namespace
{
// The all-ones handle is refused by the readers with the frame's precondition text.
void refuseAllOnes(VXMhandle Handle)
{
   COL_PRE_AT("VXMerrorDll", Handle != (void*)(-1));
}

// Exception objects handed out by _VXMexceptionCreate and not yet destroyed.
struct ExceptionRegistry
{
   // Guards Live, and is also held while an exception's reference count is changed.
   std::mutex Lock;
   // Handles are looked up by address alone, so a destroyed one can be refused without reading its
   // memory.
   std::unordered_set<const void*> Live;
};

// Built on the first call, once even when several threads arrive together.
ExceptionRegistry& exceptions()
{
   static ExceptionRegistry* Registry = COLimageKeep(new ExceptionRegistry);
   return *Registry;
}

// Turns a handle into its object, and fails when the registry does not list it. The lock is taken
// here and given up on return, and std::mutex is not recursive, so a caller that needs the lock
// must call this first and lock afterwards.
COLerror& liveException(VXMhandle Handle)
{
   VXMIcheckHandle(Handle, "VXMexceptionDll");
   ExceptionRegistry& Registry = exceptions();
   std::lock_guard<std::mutex> Guard(Registry.Lock);
   COL_PRE_MSG_AT("VXMexceptionDll", Registry.Live.count(Handle) != 0,
                  "not a live exception handle");
   return *static_cast<COLerror*>(Handle);
}
} // namespace

extern "C" {

// The new error goes out through pError; the return value only reports a failure of this call
// itself.
VXMhandle _VXMerrorCreate(VXMhandle* pError, const char* Description)
{
   return VXMIprotect(VXMIwrites(pError), [&] {
      LEGerror* Error = new LEGerror(VXMItext(Description), 0x80000500u);
      *pError = VXMIerrorHandOut(Error);
   });
}

// When no error is found for the handle there is nothing to destroy, and the call succeeds.
VXMhandle _VXMerrorRelease(VXMhandle Handle)
{
   return VXMIprotect([&] {
      if (LEGerror* Error = VXMIerrorFind(Handle))
         VXMIerrorDestroy(Error);
   });
}

// Unlike the readers below, this one does not call refuseAllOnes; the handle goes straight to
// VXMIerrorFind.
VXMhandle _VXMerrorGetDescription(VXMhandle Handle, const char** pDescription)
{
   return VXMIprotect(VXMIwrites(pDescription), [&] {
      LEGerror* Error = VXMIerrorFind(Handle);
      *pDescription = Error == nullptr ? VXMIemptyText : Error->description().c_str();
   });
}

// The 32-bit code is sign-extended: 0x80000500, the code _VXMerrorCreate gives, is reported as
// -2147482368 and not as 2147484928.
VXMhandle _VXMerrorGetCode(VXMhandle Handle, int64_t* pCode)
{
   return VXMIprotect(VXMIwrites(pCode), [&] {
      refuseAllOnes(Handle);
      LEGerror* Error = VXMIerrorFind(Handle);
      *pCode = Error == nullptr ? 0 : int64_t(int32_t(Error->code()));
   });
}

VXMhandle _VXMerrorGetParameter(VXMhandle Handle, const char* Name, const char** pValue)
{
   return VXMIprotect(VXMIwrites(pValue), [&] {
      refuseAllOnes(Handle);
      LEGerror* Error = VXMIerrorFind(Handle);
      *pValue = Error == nullptr ? VXMIemptyText : Error->parameter(VXMItext(Name)).c_str();
   });
}

// The name is read only when there is an error; without one the answer is 0.
VXMhandle _VXMerrorHasParameter(VXMhandle Handle, const char* Name, unsigned char* pHas)
{
   return VXMIprotect(VXMIwrites(pHas), [&] {
      refuseAllOnes(Handle);
      LEGerror* Error = VXMIerrorFind(Handle);
      *pHas = Error != nullptr && Error->hasParameter(VXMItext(Name)) ? 1 : 0;
   });
}

VXMhandle _VXMerrorGetCountOfParameter(VXMhandle Handle, int64_t* pCount)
{
   return VXMIprotect(VXMIwrites(pCount), [&] {
      refuseAllOnes(Handle);
      LEGerror* Error = VXMIerrorFind(Handle);
      *pCount = Error == nullptr ? 0 : Error->countOfParameter();
   });
}

VXMhandle _VXMerrorGetKey(VXMhandle Handle, int32_t Index, const char** pKey)
{
   return VXMIprotect(VXMIwrites(pKey), [&] {
      refuseAllOnes(Handle);
      LEGerror* Error = VXMIerrorFind(Handle);
      *pKey = Error == nullptr ? VXMIemptyText : Error->key(Index).c_str();
   });
}

// Counts references on an error handle. _VXMreferenceRelease drops one of them, whereas
// _VXMerrorRelease goes directly to VXMIerrorDestroy.
VXMhandle _VXMreferenceAddRef(VXMhandle Handle)
{
   return VXMIprotect([&] {
      if (LEGerror* Error = VXMIerrorFind(Handle))
         VXMIerrorAddRef(Error);
   });
}

VXMhandle _VXMreferenceRelease(VXMhandle Handle)
{
   return VXMIprotect([&] {
      if (LEGerror* Error = VXMIerrorFind(Handle))
         VXMIerrorReleaseRef(Error);
   });
}

// The return value is the new object and not an error handle, so the usual frame cannot be used: a
// failure is caught here, to keep it from crossing the C boundary, and shows as null.
VXMhandle _VXMexceptionCreate(void)
{
   try
   {
      COLerror* Exception = new COLerror(COLstring(), 0u);
      ExceptionRegistry& Registry = exceptions();
      std::lock_guard<std::mutex> Guard(Registry.Lock);
      Registry.Live.insert(Exception);
      return Exception;
   }
   catch (...)
   {
      return nullptr;
   }
}

VXMhandle _VXMexceptionAddRef(VXMhandle Handle)
{
   return VXMIprotect([&] {
      COLerror& Exception = liveException(Handle);
      std::lock_guard<std::mutex> Guard(exceptions().Lock);
      Exception.AddRef();
   });
}

// A new object has no references, so create, add, release takes the count from 0 to 1 and then
// ends the handle's life; a second release is refused by liveException.
VXMhandle _VXMexceptionRelease(VXMhandle Handle)
{
   return VXMIprotect([&] {
      COLerror& Exception = liveException(Handle);
      ExceptionRegistry& Registry = exceptions();
      std::lock_guard<std::mutex> Guard(Registry.Lock);
      // Releasing at zero is refused, as the count would otherwise drop below it.
      if (Exception.referenceCount() == 0)
         VXMIrefuseRelease("exception object",
                           "take one with _VXMexceptionAddRef first (_VXMexceptionCreate hands "
                           "it out with none).",
                           "VXMexceptionDll");
      // The last reference is about to go, so the handle leaves the registry while the object
      // still exists.
      if (Exception.referenceCount() == 1)
         Registry.Live.erase(&Exception);
      Exception.Release();
   });
}

VXMhandle _VXMexceptionGetDescription(VXMhandle Handle, const char** pDescription)
{
   return VXMIprotect(VXMIwrites(pDescription),
                      [&] { *pDescription = liveException(Handle).description().c_str(); });
}

// The code is passed on unsigned, without the sign extension of _VXMerrorGetCode.
VXMhandle _VXMexceptionGetCode(VXMhandle Handle, uint32_t* pCode)
{
   return VXMIprotect(VXMIwrites(pCode), [&] { *pCode = liveException(Handle).code(); });
}

// Exception objects expose no parameters here. The handle is not looked at, so the answer is the
// same for any handle, live or not; the count and key exports below work alike.
VXMhandle _VXMexceptionGetParameter(VXMhandle, const char*, const char** pValue)
{
   return VXMIprotect(VXMIwrites(pValue), [&] { *pValue = VXMIemptyText; });
}

VXMhandle _VXMexceptionGetCountOfParameter(VXMhandle, uint32_t* pCount)
{
   return VXMIprotect(VXMIwrites(pCount), [&] { *pCount = 0; });
}

VXMhandle _VXMexceptionGetKey(VXMhandle, uint32_t, const char** pKey)
{
   return VXMIprotect(VXMIwrites(pKey), [&] { *pKey = VXMIemptyText; });
}

} // extern "C"
