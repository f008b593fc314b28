// The library-loading and event families. Every member but the two Create exports takes a
// null handle as success with nothing done.
#include "vxm.h"

#include "VXMIframe.h"

#include "../COL/COLdll.h"
#include "../COL/COLerror.h"
#include "../COL/COLrefCounted.h"
#include "../MT/MTevent.h"

namespace
{
// A run-time library with a reference count; destroying it closes the library when the
// object owns it.
class VXMrefDll : public COLdll, public COLrefCounted
{
};

VXMrefDll& dll(VXMhandle Handle)
{
   COL_PRE_AT("VXMdllDll", Handle != (void*)(-1));
   return *static_cast<VXMrefDll*>(Handle);
}

MTevent& event(VXMhandle Handle)
{
   COL_PRE_AT("VXMeventDll", Handle != (void*)(-1));
   return *static_cast<MTevent*>(Handle);
}
} // namespace

extern "C" {

VXMhandle _VXMdllCreate(VXMhandle* pDll)
{
   return VXMIprotect([&] { *pDll = new VXMrefDll; });
}

VXMhandle _VXMdllAddRef(VXMhandle Dll)
{
   if (Dll == nullptr)
      return nullptr;
   return VXMIprotect([&] { dll(Dll).hostAddRef(); });
}

VXMhandle _VXMdllRelease(VXMhandle Dll)
{
   if (Dll == nullptr)
      return nullptr;
   return VXMIprotect(
       [&]
       {
          VXMIhostRelease(
              dll(Dll), "library object",
              "take one with _VXMdllAddRef first (_VXMdllCreate hands it out with none).",
              "VXMdllDll");
       });
}

VXMhandle _VXMdllLoadLibrary(VXMhandle Dll, const char* FileName, unsigned char Owner)
{
   if (Dll == nullptr)
      return nullptr;
   return VXMIprotect([&] { dll(Dll).load(VXMItext(FileName), Owner != 0); });
}

VXMhandle _VXMdllFreeLibrary(VXMhandle Dll)
{
   if (Dll == nullptr)
      return nullptr;
   return VXMIprotect([&] { dll(Dll).unload(); });
}

VXMhandle _VXMdllGetProcAddress(VXMhandle Dll, const char* SymbolName, void** pAddress)
{
   if (Dll == nullptr || pAddress == nullptr)
      return nullptr;
   return VXMIprotect([&] {
      COLstring Name = VXMItext(SymbolName);
      *pAddress = dll(Dll).getProcAddress(Name.c_str());
   });
}

VXMhandle _VXMdllGetLibraryName(VXMhandle Dll, const char** pName)
{
   if (Dll == nullptr || pName == nullptr)
      return nullptr;
   return VXMIprotect([&] {
      *pName = dll(Dll).fileName().c_str();
   });
}

VXMhandle _VXMeventCreate(VXMhandle* pEvent, unsigned char ManualReset)
{
   return VXMIprotect([&] {
      MTevent* Event = ManualReset != 0 ? new MTstickyEvent : new MTevent(false);
      *pEvent = Event;
   });
}

VXMhandle _VXMeventDestroy(VXMhandle Event)
{
   if (Event == nullptr)
      return nullptr;
   return VXMIprotect([&] { delete &event(Event); });
}

VXMhandle _VXMeventSignal(VXMhandle Event)
{
   if (Event == nullptr)
      return nullptr;
   return VXMIprotect([&] { event(Event).signal(); });
}

VXMhandle _VXMeventReset(VXMhandle Event)
{
   if (Event == nullptr)
      return nullptr;
   return VXMIprotect([&] { event(Event).reset(); });
}

VXMhandle _VXMeventWait(VXMhandle Event)
{
   if (Event == nullptr)
      return nullptr;
   return VXMIprotect([&] { event(Event).wait(); });
}

VXMhandle _VXMeventWaitWithTimeout(VXMhandle Event, uint32_t Milliseconds,
                                   unsigned char* pSignalled)
{
   if (Event == nullptr)
      return nullptr;
   return VXMIprotect([&] {
      bool Signalled = event(Event).waitWithTimeout(Milliseconds);
      if (pSignalled != nullptr)
         *pSignalled = Signalled ? 1 : 0;
   });
}

} // extern "C"
