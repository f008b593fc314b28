// The library-loading and event families. Every member but the two Create exports takes a
// null handle as success with nothing done.
#include "vxm.h"

#include "VXMIframe.h"
#include "VXMIhostObjects.h"

#include "../COL/COLdll.h"
#include "../COL/COLerror.h"
#include "../COL/COLimage.h"
#include "../COL/COLrefCounted.h"
#include "../MT/MTevent.h"

#include <memory>

namespace
{
// The library objects and events handed out and not yet freed (never destroyed while the process
// runs: objects freed at exit still leave them).
COLliveObjects& liveLibraries()
{
   // Made at the first call; the language runs the initialiser of a local static once, even when
   // several threads arrive together.
   static COLliveObjects* Libraries = COLimageKeep(new COLliveObjects);
   return *Libraries;
}

COLliveObjects& liveEvents()
{
   // Events have a list of their own, so the lookup in event() searches only events and not the
   // library objects.
   static COLliveObjects* Events = COLimageKeep(new COLliveObjects);
   return *Events;
}

// A run-time library with a reference count; destroying it closes the library when the
// object owns it.
class VXMrefDll : public COLdll, public COLrefCounted
{
public:
   // This body runs before the COLdll part is destroyed, so the handle leaves the list before the
   // library part is torn down. MTevent has no such step here, which is why _VXMeventDestroy
   // removes its event itself.
   ~VXMrefDll() override { liveLibraries().remove(this); }
};

VXMrefDll& dll(VXMhandle Handle)
{
   return VXMIhostObject<VXMrefDll>(Handle, liveLibraries(),
                                    "The library handle names no library object: _VXMdllCreate "
                                    "did not make it, or its last reference was released (which "
                                    "frees it).",
                                    "VXMdllDll");
}

MTevent& event(VXMhandle Handle)
{
   return VXMIhostObject<MTevent>(Handle, liveEvents(),
                                  "The event handle names no event: _VXMeventCreate did not "
                                  "make it, or _VXMeventDestroy freed it.",
                                  "VXMeventDll");
}
} // namespace

extern "C" {

VXMhandle _VXMdllCreate(VXMhandle* pDll)
{
   return VXMIprotect(VXMIwrites(pDll), [&] {
      // The object is owned here until it is in the list and its handle is written; an error
      // before that frees it. The host takes its first reference afterwards with _VXMdllAddRef.
      std::unique_ptr<VXMrefDll> Made(new VXMrefDll);
      *pDll = VXMIhostHandOut(Made.get(), liveLibraries());
      Made.release();
   });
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
   // Any nonzero Owner makes the object the library's owner, so the library is closed when the
   // object is destroyed. With zero, closing it remains the business of whoever loaded it.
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
   // A null pAddress also counts as success with nothing done, before the handle is looked at. A
   // host therefore cannot use such a call to test whether a handle is good.
   if (Dll == nullptr || pAddress == nullptr)
      return nullptr;
   return VXMIprotect(
       [&]
       {
          VXMrefDll& Library = dll(Dll);
          // Without a library there is nothing to look the symbol up in: said so, rather than as
          // the failed check of the library's handle.
          if (!Library.isLoaded())
             throw COLerror(
                 "No library is loaded into the library object: _VXMdllLoadLibrary loads "
                 "one before _VXMdllGetProcAddress looks a symbol up in it.",
                 0x80000500);
          // The local string keeps the symbol's name alive while getProcAddress reads it through
          // c_str.
          COLstring Name = VXMItext(SymbolName);
          *pAddress = Library.getProcAddress(Name.c_str());
       });
}

VXMhandle _VXMdllGetLibraryName(VXMhandle Dll, const char** pName)
{
   if (Dll == nullptr || pName == nullptr)
      return nullptr;
   // No copy is made here: the host should copy the text before it loads another library or
   // releases the object.
   return VXMIprotect([&] {
      *pName = dll(Dll).fileName().c_str();
   });
}

VXMhandle _VXMeventCreate(VXMhandle* pEvent, unsigned char ManualReset)
{
   return VXMIprotect(VXMIwrites(pEvent), [&] {
      // The reset behaviour is chosen by type: a nonzero ManualReset makes an MTstickyEvent, zero
      // a plain MTevent. Both are held as MTevent, so the other exports treat them alike.
      std::unique_ptr<MTevent> Made(ManualReset != 0 ? new MTstickyEvent : new MTevent(false));
      *pEvent = VXMIhostHandOut(Made.get(), liveEvents());
      Made.release();
   });
}

VXMhandle _VXMeventDestroy(VXMhandle Event)
{
   if (Event == nullptr)
      return nullptr;
   return VXMIprotect([&] {
      MTevent& Gone = event(Event);
      // The event leaves the list before it is freed. In the other order, a new event placed at
      // the same address could lose its entry, or a freed address could still be found as an
      // event.
      liveEvents().remove(&Gone);
      // The event may be an MTstickyEvent deleted through its base type, which relies on MTevent
      // having a virtual destructor.
      delete &Gone;
   });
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
   // The calling thread stays inside the event object while it waits, so the host must not destroy
   // the event until the wait has returned.
   return VXMIprotect([&] { event(Event).wait(); });
}

VXMhandle _VXMeventWaitWithTimeout(VXMhandle Event, uint32_t Milliseconds,
                                   unsigned char* pSignalled)
{
   if (Event == nullptr)
      return nullptr;
   return VXMIprotect([&] {
      // The wait takes place even when pSignalled is null; only its result is then dropped.
      // Otherwise 1 means signalled and 0 that the time ran out first, so a timeout is an answer
      // and not an error.
      bool Signalled = event(Event).waitWithTimeout(Milliseconds);
      if (pSignalled != nullptr)
         *pSignalled = Signalled ? 1 : 0;
   });
}

} // extern "C"
