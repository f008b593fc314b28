// The locale, encoding and retired network families, kept so that hosts written against
// earlier releases still link and run. They hold no state (apart from the empty encoding
// object) and never reach the network transport.
#include "vxm.h"

#include "VXMIframe.h"

#include "../COL/COLerror.h"

#include <mutex>

namespace
{
// Thrown as error text by the failing client exports; the shorter printable form below is returned
// as a result instead.
const char ClientText[] = "Warning LLP components are deprecated.  Please contact Quorvane support "
                          "tp discuss some solutions to this.";
const char ListenerText[] = "These network components are deprecated.  Please contact the friendly "
                            "folks at Quorvane support to discuss some solutions to this.";
// The host receives a pointer to this array itself, so it needs static storage and must not be
// freed by the host.
const char ClientPrintable[] =
   "Warning LLP components are deprecated.  Please contact Quorvane support.";
const char ListenerPrintable[] =
   "These network components are deprecated.  Please contact Quorvane support.";

// Must run inside a VXMIprotect body, which turns the exception into the error handle that the
// export returns.
[[noreturn]] void throwText(const char* Text)
{
   throw COLerror(COLstring(Text), 0x80000100u);
}

// Both callers report the same __LINE__, so only the name in the text tells them apart, as in
// "Invalid Function called: LOCcharacterSet".
[[noreturn]] void throwInvalidFunction(const char* Name)
{
   throw COLerror(COLstring("Invalid Function called: ") + Name, __LINE__, "LOCcharacterSet",
                  0x80000100u);
}

// The process-wide encoding object: it has no content, it only has to exist.
struct Encoding
{
};

// The first call sets Instance and later calls find it set; the mutex keeps that test and the
// assignment together. The object has static storage, so nothing has to be freed.
void ensureEncoding()
{
   static std::mutex Lock;
   static Encoding* Instance = nullptr;
   std::lock_guard<std::mutex> Guard(Lock);
   if (Instance == nullptr)
   {
      static Encoding Storage;
      Instance = &Storage;
   }
}

// Takes no outputs, since the four exports that use it have no out-parameters.
VXMhandle client()
{
   return VXMIprotect([] { throwText(ClientText); });
}

// Outputs: the out-parameters of the export (Where), refused when null as everywhere.
VXMhandle listener(VXMIoutputs Outputs = VXMIoutputs(), const char* Where = __builtin_FUNCTION())
{
   // Where is a default argument, so __builtin_FUNCTION() gives the name of the export that called
   // listener, such as _VXMlistenerGetPort. It is passed on because the frame would otherwise be
   // given this helper's name.
   return VXMIprotect(Outputs, [] { throwText(ListenerText); }, Where);
}
} // namespace

extern "C" {

// Fails on every call, so the body leaves no count in pCount.
VXMhandle _VXMcharacterSetCount(uint32_t* pCount)
{
   return VXMIprotect(VXMIwrites(pCount), [] { throwInvalidFunction("LOCcountOfCharacterSet"); });
}

VXMhandle _VXMcharacterSet(void)
{
   return VXMIprotect([] { throwInvalidFunction("LOCcharacterSet"); });
}

VXMhandle _VXMgetLocale(uint32_t* pLocale)
{
   return VXMIprotect(VXMIwrites(pLocale), [&] { *pLocale = 0; });
}

// The text is empty whatever locale was set before, because the setter below drops its argument.
VXMhandle _VXMgetCurrentTranslationLocale(const char** pLocale)
{
   return VXMIprotect(VXMIwrites(pLocale), [&] { *pLocale = VXMIemptyText; });
}

// A null return means success. Nothing here can throw, so no frame is needed.
VXMhandle _VXMsetCurrentTranslationLocale(const char*)
{
   return nullptr;
}

// This count is 64 bits wide, while the encoding variant further down reports 32 bits.
VXMhandle _VXMcountOfTranslationLocale(uint64_t* pCount)
{
   return VXMIprotect(VXMIwrites(pCount), [&] { *pCount = 0; });
}

// The index is ignored: although the count is 0, asking for a locale succeeds with empty text.
VXMhandle _VXMgetTranslationLocale(uint32_t, const char** pLocale)
{
   return VXMIprotect(VXMIwrites(pLocale), [&] { *pLocale = VXMIemptyText; });
}

// Succeeds with a null handle. The other encoding exports take no handle or ignore it, so the host
// can pass this null on to them.
VXMhandle _VXMvaranexEncodingCreate(VXMhandle* pEncoding)
{
   return VXMIprotect(VXMIwrites(pEncoding), [&] { *pEncoding = nullptr; });
}

VXMhandle _VXMvaranexEncodingAddRef(VXMhandle)
{
   return nullptr;
}

VXMhandle _VXMvaranexEncodingRelease(VXMhandle)
{
   return nullptr;
}

// The frame has already checked pLocale when the plain export is called, and the handle which that
// call returns is dropped.
VXMhandle _VXMvaranexEncodingGetCurrentTranslationLocale(const char** pLocale)
{
   return VXMIprotect(VXMIwrites(pLocale), [&] {
      ensureEncoding();
      _VXMgetCurrentTranslationLocale(pLocale);
   });
}

VXMhandle _VXMvaranexEncodingSetCurrentTranslationLocale(const char* Locale)
{
   return VXMIprotect([&] {
      ensureEncoding();
      _VXMsetCurrentTranslationLocale(Locale);
   });
}

// The plain export writes 64 bits, so it needs a local of that width; given pCount directly it
// would write past the host's 32-bit variable.
VXMhandle _VXMvaranexEncodingCountOfTranslationLocale(uint32_t* pCount)
{
   return VXMIprotect(VXMIwrites(pCount), [&] {
      ensureEncoding();
      uint64_t Count = 0;
      _VXMcountOfTranslationLocale(&Count);
      *pCount = uint32_t(Count);
   });
}

// An Index of -1 becomes 4294967295 in the cast, which changes nothing because the called export
// ignores it.
VXMhandle _VXMvaranexEncodingTranslationLocale(int32_t Index, const char** pLocale)
{
   return VXMIprotect(VXMIwrites(pLocale), [&] {
      ensureEncoding();
      _VXMgetTranslationLocale(uint32_t(Index), pLocale);
   });
}

// The handle is the number 1, not an address: it passes a host's null test but must not be
// dereferenced. The client exports below ignore the handle they are given.
VXMhandle _VXMclientCreate(VXMhandle* pClient)
{
   return VXMIprotect(VXMIwrites(pClient),
                      [&] { *pClient = reinterpret_cast<VXMhandle>(uintptr_t(1)); });
}

// These four operations fail with ClientText, while the setters, reference calls and loop calls
// after them report success and do nothing.
VXMhandle _VXMclientConnect(VXMhandle, const char*, int32_t) { return client(); }
VXMhandle _VXMclientClose(VXMhandle) { return client(); }
VXMhandle _VXMclientHardClose(VXMhandle) { return client(); }
VXMhandle _VXMclientSendMessage(VXMhandle, const char*) { return client(); }
VXMhandle _VXMclientAddListener(VXMhandle, void*) { return nullptr; }
VXMhandle _VXMclientRemoveListener(VXMhandle, void*) { return nullptr; }
// There is no object behind the handle, so nothing is counted and unbalanced calls have no effect.
VXMhandle _VXMclientAddRef(VXMhandle) { return nullptr; }
VXMhandle _VXMclientRelease(VXMhandle) { return nullptr; }
VXMhandle _VXMclientStopMessageLoop(VXMhandle) { return nullptr; }
// Returns at once, so a host that expects to block here goes straight on.
VXMhandle _VXMclientRunMessageLoop(void) { return nullptr; }
VXMhandle _VXMclientSetHeaderBlock(VXMhandle, const char*) { return nullptr; }
VXMhandle _VXMclientSetTrailerBlock(VXMhandle, const char*) { return nullptr; }

// Gives empty text even after a header block was set, since the setter keeps nothing.
VXMhandle _VXMclientGetHeaderBlock(VXMhandle, const char** pValue)
{
   return VXMIprotect(VXMIwrites(pValue), [&] { *pValue = VXMIemptyText; });
}

VXMhandle _VXMclientGetTrailerBlock(VXMhandle, const char** pValue)
{
   return VXMIprotect(VXMIwrites(pValue), [&] { *pValue = VXMIemptyText; });
}

// Stays 0, in line with _VXMclientConnect, which fails on every call.
VXMhandle _VXMclientGetIsConnected(VXMhandle, unsigned char* pConnected)
{
   return VXMIprotect(VXMIwrites(pConnected), [&] { *pConnected = 0; });
}

// The callbacks are not stored, so none of them is ever called.
VXMhandle _VXMclientSetConnectCallback(VXMhandle, VXMcallback) { return nullptr; }
VXMhandle _VXMclientSetClosedCallback(VXMhandle, VXMcallback) { return nullptr; }
VXMhandle _VXMclientSetMessageCallback(VXMhandle, VXMcallback) { return nullptr; }
VXMhandle _VXMclientSetIgnoredDataCallback(VXMhandle, VXMcallback) { return nullptr; }
VXMhandle _VXMclientSetErrorCallback(VXMhandle, VXMcallback) { return nullptr; }

// Succeeds, unlike the sending calls, but returns the fixed notice and reads none of its inputs.
VXMhandle _VXMclientMakePrintable(VXMhandle, const char*, const char*, uint32_t,
                                  const char** pResult)
{
   return VXMIprotect(VXMIwrites(pResult), [&] { *pResult = ClientPrintable; });
}

// The body assigns no handle; the pointer is only handed to the frame.
VXMhandle _VXMconnectionCreate(VXMhandle* pConnection)
{
   return VXMIprotect(VXMIwrites(pConnection), [] {});
}
// Connection operations report success where the client's fail: a null from
// _VXMconnectionSendMessage does not mean that anything was sent.
VXMhandle _VXMconnectionAddRef(VXMhandle) { return nullptr; }
VXMhandle _VXMconnectionRelease(VXMhandle) { return nullptr; }
VXMhandle _VXMconnectionClose(VXMhandle) { return nullptr; }
VXMhandle _VXMconnectionHardClose(VXMhandle) { return nullptr; }
VXMhandle _VXMconnectionSendMessage(VXMhandle, const char*) { return nullptr; }
VXMhandle _VXMconnectionResolveIpToHost(VXMhandle) { return nullptr; }
VXMhandle _VXMconnectionGetRemoteHostName(VXMhandle, const char** pName)
{
   return VXMIprotect(VXMIwrites(pName), [] {});
}
VXMhandle _VXMconnectionGetRemoteIpAddressAsString(VXMhandle, const char** pAddress)
{
   return VXMIprotect(VXMIwrites(pAddress), [] {});
}
VXMhandle _VXMconnectionGetId(VXMhandle, uint32_t* pId)
{
   return VXMIprotect(VXMIwrites(pId), [] {});
}

// Unlike the three getters before it, this one assigns a value, the address 0.
VXMhandle _VXMconnectionGetRemoteIpAddress(VXMhandle, uint32_t* pAddress)
{
   return VXMIprotect(VXMIwrites(pAddress), [&] { *pAddress = 0; });
}

// The same number as a client handle, so the two kinds cannot be told apart by value.
VXMhandle _VXMlistenerCreate(VXMhandle* pListener)
{
   return VXMIprotect(VXMIwrites(pListener),
                      [&] { *pListener = reinterpret_cast<VXMhandle>(uintptr_t(1)); });
}

// Both message loop calls fail here, while the client's versions succeed.
VXMhandle _VXMlistenerStartListen(VXMhandle, int32_t) { return listener(); }
VXMhandle _VXMlistenerStopListen(VXMhandle) { return listener(); }
VXMhandle _VXMlistenerCloseAll(VXMhandle) { return listener(); }
VXMhandle _VXMlistenerStopMessageLoop(VXMhandle) { return listener(); }
VXMhandle _VXMlistenerRunMessageLoop(void) { return listener(); }
// The output goes to the frame for its null check, but the body throws before any port is
// assigned.
VXMhandle _VXMlistenerGetPort(VXMhandle, int32_t* pPort) { return listener(VXMIwrites(pPort)); }
VXMhandle _VXMlistenerGetHost(VXMhandle, const char** pHost) { return listener(VXMIwrites(pHost)); }
VXMhandle _VXMlistenerGetIsListening(VXMhandle, unsigned char* pListening)
{
   return listener(VXMIwrites(pListening));
}
VXMhandle _VXMlistenerSetHost(VXMhandle, const char*) { return listener(); }
VXMhandle _VXMlistenerGetConnection(VXMhandle, int32_t, VXMhandle* pConnection)
{
   return listener(VXMIwrites(pConnection));
}
VXMhandle _VXMlistenerAddListener(VXMhandle, void*) { return nullptr; }
VXMhandle _VXMlistenerRemoveListener(VXMhandle, void*) { return nullptr; }
VXMhandle _VXMlistenerAddRef(VXMhandle) { return nullptr; }
VXMhandle _VXMlistenerRelease(VXMhandle) { return nullptr; }
VXMhandle _VXMlistenerSetIpV6Support(VXMhandle, unsigned char) { return nullptr; }

// Reports 0 even after support was switched on, because the setter drops its flag.
VXMhandle _VXMlistenerGetIpV6Support(VXMhandle, unsigned char* pFlag)
{
   return VXMIprotect(VXMIwrites(pFlag), [&] { *pFlag = 0; });
}

VXMhandle _VXMlistenerSetHeaderBlock(VXMhandle, const char*) { return nullptr; }
VXMhandle _VXMlistenerSetTrailerBlock(VXMhandle, const char*) { return nullptr; }

VXMhandle _VXMlistenerGetHeaderBlock(VXMhandle, const char** pValue)
{
   return VXMIprotect(VXMIwrites(pValue), [&] { *pValue = VXMIemptyText; });
}

VXMhandle _VXMlistenerGetTrailerBlock(VXMhandle, const char** pValue)
{
   return VXMIprotect(VXMIwrites(pValue), [&] { *pValue = VXMIemptyText; });
}

// The count of 0 succeeds, while _VXMlistenerGetConnection fails for every index.
VXMhandle _VXMlistenerCountOfConnection(VXMhandle, uint32_t* pCount)
{
   return VXMIprotect(VXMIwrites(pCount), [&] { *pCount = 0; });
}

VXMhandle _VXMlistenerSetListenerErrorCallback(VXMhandle, VXMcallback) { return nullptr; }
VXMhandle _VXMlistenerSetConnectCallback(VXMhandle, VXMcallback) { return nullptr; }
VXMhandle _VXMlistenerSetDisconnectCallback(VXMhandle, VXMcallback) { return nullptr; }
VXMhandle _VXMlistenerSetConnectionErrorCallback(VXMhandle, VXMcallback) { return nullptr; }
VXMhandle _VXMlistenerSetMessageCallback(VXMhandle, VXMcallback) { return nullptr; }
VXMhandle _VXMlistenerSetIgnoredDataCallback(VXMhandle, VXMcallback) { return nullptr; }

VXMhandle _VXMlistenerMakePrintable(VXMhandle, const char*, const char*, uint32_t,
                                    const char** pResult)
{
   return VXMIprotect(VXMIwrites(pResult), [&] { *pResult = ListenerPrintable; });
}

} // extern "C"
