// The locale, encoding and retired network families, kept so that hosts written against
// earlier releases still link and run. They hold no state (apart from the empty encoding
// object) and never reach the network transport.
#include "vxm.h"

#include "VXMIframe.h"

#include "../COL/COLerror.h"

#include <mutex>

namespace
{
const char ClientText[] = "Warning LLP components are deprecated.  Please contact Quorvane support "
                          "tp discuss some solutions to this.";
const char ListenerText[] = "These network components are deprecated.  Please contact the friendly "
                            "folks at Quorvane support to discuss some solutions to this.";
const char ClientPrintable[] =
   "Warning LLP components are deprecated.  Please contact Quorvane support.";
const char ListenerPrintable[] =
   "These network components are deprecated.  Please contact Quorvane support.";

[[noreturn]] void throwText(const char* Text)
{
   throw COLerror(COLstring(Text), 0x80000100u);
}

[[noreturn]] void throwInvalidFunction(const char* Name)
{
   throw COLerror(COLstring("Invalid Function called: ") + Name, __LINE__, "LOCcharacterSet",
                  0x80000100u);
}

// The process-wide encoding object: it has no content, it only has to exist.
struct Encoding
{
};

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

VXMhandle client()
{
   return VXMIprotect([] { throwText(ClientText); });
}

VXMhandle listener()
{
   return VXMIprotect([] { throwText(ListenerText); });
}
} // namespace

extern "C" {

VXMhandle _VXMcharacterSetCount(uint32_t*)
{
   return VXMIprotect([] { throwInvalidFunction("LOCcountOfCharacterSet"); });
}

VXMhandle _VXMcharacterSet(void)
{
   return VXMIprotect([] { throwInvalidFunction("LOCcharacterSet"); });
}

VXMhandle _VXMgetLocale(uint32_t* pLocale)
{
   *pLocale = 0;
   return nullptr;
}

VXMhandle _VXMgetCurrentTranslationLocale(const char** pLocale)
{
   *pLocale = VXMIemptyText;
   return nullptr;
}

VXMhandle _VXMsetCurrentTranslationLocale(const char*)
{
   return nullptr;
}

VXMhandle _VXMcountOfTranslationLocale(uint64_t* pCount)
{
   *pCount = 0;
   return nullptr;
}

VXMhandle _VXMgetTranslationLocale(uint32_t, const char** pLocale)
{
   *pLocale = VXMIemptyText;
   return nullptr;
}

VXMhandle _VXMvaranexEncodingCreate(VXMhandle* pEncoding)
{
   *pEncoding = nullptr;
   return nullptr;
}

VXMhandle _VXMvaranexEncodingAddRef(VXMhandle)
{
   return nullptr;
}

VXMhandle _VXMvaranexEncodingRelease(VXMhandle)
{
   return nullptr;
}

VXMhandle _VXMvaranexEncodingGetCurrentTranslationLocale(const char** pLocale)
{
   return VXMIprotect([&] {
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

VXMhandle _VXMvaranexEncodingCountOfTranslationLocale(uint32_t* pCount)
{
   return VXMIprotect([&] {
      ensureEncoding();
      uint64_t Count = 0;
      _VXMcountOfTranslationLocale(&Count);
      *pCount = uint32_t(Count);
   });
}

VXMhandle _VXMvaranexEncodingTranslationLocale(int32_t Index, const char** pLocale)
{
   return VXMIprotect([&] {
      ensureEncoding();
      _VXMgetTranslationLocale(uint32_t(Index), pLocale);
   });
}

VXMhandle _VXMclientCreate(VXMhandle* pClient)
{
   *pClient = reinterpret_cast<VXMhandle>(uintptr_t(1));
   return nullptr;
}

VXMhandle _VXMclientConnect(VXMhandle, const char*, int32_t) { return client(); }
VXMhandle _VXMclientClose(VXMhandle) { return client(); }
VXMhandle _VXMclientHardClose(VXMhandle) { return client(); }
VXMhandle _VXMclientSendMessage(VXMhandle, const char*) { return client(); }
VXMhandle _VXMclientAddListener(VXMhandle, void*) { return nullptr; }
VXMhandle _VXMclientRemoveListener(VXMhandle, void*) { return nullptr; }
VXMhandle _VXMclientAddRef(VXMhandle) { return nullptr; }
VXMhandle _VXMclientRelease(VXMhandle) { return nullptr; }
VXMhandle _VXMclientStopMessageLoop(VXMhandle) { return nullptr; }
VXMhandle _VXMclientRunMessageLoop(void) { return nullptr; }
VXMhandle _VXMclientSetHeaderBlock(VXMhandle, const char*) { return nullptr; }
VXMhandle _VXMclientSetTrailerBlock(VXMhandle, const char*) { return nullptr; }

VXMhandle _VXMclientGetHeaderBlock(VXMhandle, const char** pValue)
{
   *pValue = VXMIemptyText;
   return nullptr;
}

VXMhandle _VXMclientGetTrailerBlock(VXMhandle, const char** pValue)
{
   *pValue = VXMIemptyText;
   return nullptr;
}

VXMhandle _VXMclientGetIsConnected(VXMhandle, unsigned char* pConnected)
{
   *pConnected = 0;
   return nullptr;
}

VXMhandle _VXMclientSetConnectCallback(VXMhandle, VXMcallback) { return nullptr; }
VXMhandle _VXMclientSetClosedCallback(VXMhandle, VXMcallback) { return nullptr; }
VXMhandle _VXMclientSetMessageCallback(VXMhandle, VXMcallback) { return nullptr; }
VXMhandle _VXMclientSetIgnoredDataCallback(VXMhandle, VXMcallback) { return nullptr; }
VXMhandle _VXMclientSetErrorCallback(VXMhandle, VXMcallback) { return nullptr; }

VXMhandle _VXMclientMakePrintable(VXMhandle, const char*, const char*, uint32_t,
                                  const char** pResult)
{
   *pResult = ClientPrintable;
   return nullptr;
}

VXMhandle _VXMconnectionCreate(VXMhandle*) { return nullptr; }
VXMhandle _VXMconnectionAddRef(VXMhandle) { return nullptr; }
VXMhandle _VXMconnectionRelease(VXMhandle) { return nullptr; }
VXMhandle _VXMconnectionClose(VXMhandle) { return nullptr; }
VXMhandle _VXMconnectionHardClose(VXMhandle) { return nullptr; }
VXMhandle _VXMconnectionSendMessage(VXMhandle, const char*) { return nullptr; }
VXMhandle _VXMconnectionResolveIpToHost(VXMhandle) { return nullptr; }
VXMhandle _VXMconnectionGetRemoteHostName(VXMhandle, const char**) { return nullptr; }
VXMhandle _VXMconnectionGetRemoteIpAddressAsString(VXMhandle, const char**) { return nullptr; }
VXMhandle _VXMconnectionGetId(VXMhandle, uint32_t*) { return nullptr; }

VXMhandle _VXMconnectionGetRemoteIpAddress(VXMhandle, uint32_t* pAddress)
{
   *pAddress = 0;
   return nullptr;
}

VXMhandle _VXMlistenerCreate(VXMhandle* pListener)
{
   *pListener = reinterpret_cast<VXMhandle>(uintptr_t(1));
   return nullptr;
}

VXMhandle _VXMlistenerStartListen(VXMhandle, int32_t) { return listener(); }
VXMhandle _VXMlistenerStopListen(VXMhandle) { return listener(); }
VXMhandle _VXMlistenerCloseAll(VXMhandle) { return listener(); }
VXMhandle _VXMlistenerStopMessageLoop(VXMhandle) { return listener(); }
VXMhandle _VXMlistenerRunMessageLoop(void) { return listener(); }
VXMhandle _VXMlistenerGetPort(VXMhandle, int32_t*) { return listener(); }
VXMhandle _VXMlistenerGetHost(VXMhandle, const char**) { return listener(); }
VXMhandle _VXMlistenerGetIsListening(VXMhandle, unsigned char*) { return listener(); }
VXMhandle _VXMlistenerSetHost(VXMhandle, const char*) { return listener(); }
VXMhandle _VXMlistenerGetConnection(VXMhandle, int32_t, VXMhandle*) { return listener(); }
VXMhandle _VXMlistenerAddListener(VXMhandle, void*) { return nullptr; }
VXMhandle _VXMlistenerRemoveListener(VXMhandle, void*) { return nullptr; }
VXMhandle _VXMlistenerAddRef(VXMhandle) { return nullptr; }
VXMhandle _VXMlistenerRelease(VXMhandle) { return nullptr; }
VXMhandle _VXMlistenerSetIpV6Support(VXMhandle, unsigned char) { return nullptr; }

VXMhandle _VXMlistenerGetIpV6Support(VXMhandle, unsigned char* pFlag)
{
   *pFlag = 0;
   return nullptr;
}

VXMhandle _VXMlistenerSetHeaderBlock(VXMhandle, const char*) { return nullptr; }
VXMhandle _VXMlistenerSetTrailerBlock(VXMhandle, const char*) { return nullptr; }

VXMhandle _VXMlistenerGetHeaderBlock(VXMhandle, const char** pValue)
{
   *pValue = VXMIemptyText;
   return nullptr;
}

VXMhandle _VXMlistenerGetTrailerBlock(VXMhandle, const char** pValue)
{
   *pValue = VXMIemptyText;
   return nullptr;
}

VXMhandle _VXMlistenerCountOfConnection(VXMhandle, uint32_t* pCount)
{
   *pCount = 0;
   return nullptr;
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
   *pResult = ListenerPrintable;
   return nullptr;
}

} // extern "C"
