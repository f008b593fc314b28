// VXMdll: one library-loading object of the library.
#include "VXMWcall.h"

// Loads a shared library and looks up its functions through one counted handle, which the
// constructor creates and references, every method passes on and the destructor releases.
#define VXMW_FILE "VXMdllClass"

VXMdll::VXMdll() : DllHandle(nullptr)
{
   void* Handle = nullptr;
   VXMW_CALL(_VXMdllCreate(&Handle));
   VXMW_CALL(_VXMdllAddRef(Handle));
   DllHandle = Handle;
}

VXMdll::~VXMdll()
{
   // A destructor must not throw, so the error of a failed release is freed, not raised.
   VXMWdropError(_VXMdllRelease(DllHandle));
}

void VXMdll::LoadLibrary(const VXMstring& DllFileName, bool IsOwner)
{
   VXMW_CALL(_VXMdllLoadLibrary(DllHandle, DllFileName.c_str(), IsOwner ? 1 : 0));
}

void VXMdll::FreeLibrary()
{
   VXMW_CALL(_VXMdllFreeLibrary(DllHandle));
}

void* VXMdll::GetProcAddress(const char* pProcName)
{
   void* Address = nullptr;
   VXMW_CALL(_VXMdllGetProcAddress(DllHandle, pProcName, &Address));
   return Address;
}

VXMstring VXMdll::GetLibraryName()
{
   const char* pName = nullptr;
   VXMW_CALL(_VXMdllGetLibraryName(DllHandle, &pName));
   return VXMstring(pName);
}
