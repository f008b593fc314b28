/* vxm.h: the C interface of libvxm.so.
 *
 * Every function returns an error handle: NULL on success, otherwise a new error object that
 * the caller reads with the _VXMerror functions and frees with _VXMerrorRelease. Results are
 * written through the trailing out-parameters. Texts written to a "const char**" stay owned by
 * the library; buffers written to a "char**" belong to the caller, who frees them with the
 * matching FreeBuffer function.
 *
 * This header is also the one list of exported functions: every line that starts with VXM_API
 * declares one export, and the build derives the linker's export list and the tests' list of
 * names from those lines. Keep each declaration on one line.
 */
#ifndef VXM_H
#define VXM_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define VXM_API __attribute__((visibility("default")))

typedef void* VXMhandle;

/* Callbacks of the retired network families (accepted and ignored). */
typedef void (*VXMcallback)(void);

/* Error handles. */
VXM_API VXMhandle _VXMerrorCreate(VXMhandle* pError, const char* Description);
VXM_API VXMhandle _VXMerrorRelease(VXMhandle Error);
VXM_API VXMhandle _VXMerrorGetDescription(VXMhandle Error, const char** pDescription);
VXM_API VXMhandle _VXMerrorGetCode(VXMhandle Error, int64_t* pCode);
VXM_API VXMhandle _VXMerrorGetParameter(VXMhandle Error, const char* Name, const char** pValue);
VXM_API VXMhandle _VXMerrorHasParameter(VXMhandle Error, const char* Name, unsigned char* pHas);
VXM_API VXMhandle _VXMerrorGetCountOfParameter(VXMhandle Error, int64_t* pCount);
VXM_API VXMhandle _VXMerrorGetKey(VXMhandle Error, int32_t Index, const char** pKey);
VXM_API VXMhandle _VXMreferenceAddRef(VXMhandle Error);
VXM_API VXMhandle _VXMreferenceRelease(VXMhandle Error);

/* Free-standing exception objects. */
VXM_API VXMhandle _VXMexceptionCreate(void);
VXM_API VXMhandle _VXMexceptionAddRef(VXMhandle Exception);
VXM_API VXMhandle _VXMexceptionRelease(VXMhandle Exception);
VXM_API VXMhandle _VXMexceptionGetDescription(VXMhandle Exception, const char** pDescription);
VXM_API VXMhandle _VXMexceptionGetCode(VXMhandle Exception, uint32_t* pCode);
VXM_API VXMhandle _VXMexceptionGetParameter(VXMhandle Exception, const char* Name, const char** pValue);
VXM_API VXMhandle _VXMexceptionGetCountOfParameter(VXMhandle Exception, uint32_t* pCount);
VXM_API VXMhandle _VXMexceptionGetKey(VXMhandle Exception, uint32_t Index, const char** pKey);

/* Engine handles. */
VXM_API VXMhandle _VXMengineCreate(VXMhandle* pEngine);
VXM_API VXMhandle _VXMengineAddRef(VXMhandle Engine);
VXM_API VXMhandle _VXMengineRelease(VXMhandle Engine);
VXM_API VXMhandle _VXMoptimizeForUtf8(int32_t Flag);
VXM_API VXMhandle _VXMenableUnicodeInPython(int32_t Flag);
VXM_API VXMhandle _VXMengineFreeBuffer(char** pBuffer);

/* Engine load, save and message text. */
VXM_API VXMhandle _VXMengineLoad(VXMhandle Engine, const char* Path);
VXM_API VXMhandle _VXMengineLoad2(VXMhandle Engine, const char* Path, uint32_t* pFileType);
VXM_API VXMhandle _VXMvmdFileType(const char* Path, uint32_t* pFileType);
VXM_API VXMhandle _VXMengineSave(VXMhandle Engine, const char* Path, uint32_t Format);
VXM_API VXMhandle _VXMengineInitAfterConfigChange(VXMhandle Engine);
VXM_API VXMhandle _VXMengineSetRejectBadSegmentGrammarFlag(VXMhandle Engine, unsigned char Flag);
VXM_API VXMhandle _VXMengineGetRejectBadSegmentGrammarFlag(VXMhandle Engine, uint64_t* pFlag);
VXM_API VXMhandle _VXMengineMakePrintable(VXMhandle Engine, const char* Message, const char* LineEnd, const char** pResult);
VXM_API VXMhandle _VXMengineMakeParseable(VXMhandle Engine, const char* Message, const char* LineEnd, const char** pResult);

/* Run-time library loading. */
VXM_API VXMhandle _VXMdllCreate(VXMhandle* pDll);
VXM_API VXMhandle _VXMdllAddRef(VXMhandle Dll);
VXM_API VXMhandle _VXMdllRelease(VXMhandle Dll);
VXM_API VXMhandle _VXMdllLoadLibrary(VXMhandle Dll, const char* FileName, unsigned char Owner);
VXM_API VXMhandle _VXMdllFreeLibrary(VXMhandle Dll);
VXM_API VXMhandle _VXMdllGetProcAddress(VXMhandle Dll, const char* SymbolName, void** pAddress);
VXM_API VXMhandle _VXMdllGetLibraryName(VXMhandle Dll, const char** pName);

/* Events. */
VXM_API VXMhandle _VXMeventCreate(VXMhandle* pEvent, unsigned char ManualReset);
VXM_API VXMhandle _VXMeventDestroy(VXMhandle Event);
VXM_API VXMhandle _VXMeventSignal(VXMhandle Event);
VXM_API VXMhandle _VXMeventReset(VXMhandle Event);
VXM_API VXMhandle _VXMeventWait(VXMhandle Event);
VXM_API VXMhandle _VXMeventWaitWithTimeout(VXMhandle Event, uint32_t Milliseconds, unsigned char* pSignalled);

/* Locale and character sets (kept for earlier hosts; they hold nothing). */
VXM_API VXMhandle _VXMcharacterSetCount(uint32_t* pCount);
VXM_API VXMhandle _VXMcharacterSet(void);
VXM_API VXMhandle _VXMgetLocale(uint32_t* pLocale);
VXM_API VXMhandle _VXMgetCurrentTranslationLocale(const char** pLocale);
VXM_API VXMhandle _VXMsetCurrentTranslationLocale(const char* Locale);
VXM_API VXMhandle _VXMcountOfTranslationLocale(uint64_t* pCount);
VXM_API VXMhandle _VXMgetTranslationLocale(uint32_t Index, const char** pLocale);

/* Encoding. */
VXM_API VXMhandle _VXMvaranexEncodingCreate(VXMhandle* pEncoding);
VXM_API VXMhandle _VXMvaranexEncodingAddRef(VXMhandle Encoding);
VXM_API VXMhandle _VXMvaranexEncodingRelease(VXMhandle Encoding);
VXM_API VXMhandle _VXMvaranexEncodingGetCurrentTranslationLocale(const char** pLocale);
VXM_API VXMhandle _VXMvaranexEncodingSetCurrentTranslationLocale(const char* Locale);
VXM_API VXMhandle _VXMvaranexEncodingCountOfTranslationLocale(uint32_t* pCount);
VXM_API VXMhandle _VXMvaranexEncodingTranslationLocale(int32_t Index, const char** pLocale);

/* Retired LLP client. */
VXM_API VXMhandle _VXMclientCreate(VXMhandle* pClient);
VXM_API VXMhandle _VXMclientConnect(VXMhandle Client, const char* Host, int32_t Port);
VXM_API VXMhandle _VXMclientClose(VXMhandle Client);
VXM_API VXMhandle _VXMclientHardClose(VXMhandle Client);
VXM_API VXMhandle _VXMclientSendMessage(VXMhandle Client, const char* Message);
VXM_API VXMhandle _VXMclientAddListener(VXMhandle Client, void* Listener);
VXM_API VXMhandle _VXMclientRemoveListener(VXMhandle Client, void* Listener);
VXM_API VXMhandle _VXMclientAddRef(VXMhandle Client);
VXM_API VXMhandle _VXMclientRelease(VXMhandle Client);
VXM_API VXMhandle _VXMclientStopMessageLoop(VXMhandle Client);
VXM_API VXMhandle _VXMclientRunMessageLoop(void);
VXM_API VXMhandle _VXMclientSetHeaderBlock(VXMhandle Client, const char* Value);
VXM_API VXMhandle _VXMclientSetTrailerBlock(VXMhandle Client, const char* Value);
VXM_API VXMhandle _VXMclientGetHeaderBlock(VXMhandle Client, const char** pValue);
VXM_API VXMhandle _VXMclientGetTrailerBlock(VXMhandle Client, const char** pValue);
VXM_API VXMhandle _VXMclientGetIsConnected(VXMhandle Client, unsigned char* pConnected);
VXM_API VXMhandle _VXMclientSetConnectCallback(VXMhandle Client, VXMcallback Callback);
VXM_API VXMhandle _VXMclientSetClosedCallback(VXMhandle Client, VXMcallback Callback);
VXM_API VXMhandle _VXMclientSetMessageCallback(VXMhandle Client, VXMcallback Callback);
VXM_API VXMhandle _VXMclientSetIgnoredDataCallback(VXMhandle Client, VXMcallback Callback);
VXM_API VXMhandle _VXMclientSetErrorCallback(VXMhandle Client, VXMcallback Callback);
VXM_API VXMhandle _VXMclientMakePrintable(VXMhandle Client, const char* Input, const char* LineEnd, uint32_t MaximumLength, const char** pResult);

/* Retired LLP connection. */
VXM_API VXMhandle _VXMconnectionCreate(VXMhandle* pConnection);
VXM_API VXMhandle _VXMconnectionAddRef(VXMhandle Connection);
VXM_API VXMhandle _VXMconnectionRelease(VXMhandle Connection);
VXM_API VXMhandle _VXMconnectionClose(VXMhandle Connection);
VXM_API VXMhandle _VXMconnectionHardClose(VXMhandle Connection);
VXM_API VXMhandle _VXMconnectionSendMessage(VXMhandle Connection, const char* Message);
VXM_API VXMhandle _VXMconnectionResolveIpToHost(VXMhandle Connection);
VXM_API VXMhandle _VXMconnectionGetRemoteHostName(VXMhandle Connection, const char** pName);
VXM_API VXMhandle _VXMconnectionGetRemoteIpAddressAsString(VXMhandle Connection, const char** pAddress);
VXM_API VXMhandle _VXMconnectionGetId(VXMhandle Connection, uint32_t* pId);
VXM_API VXMhandle _VXMconnectionGetRemoteIpAddress(VXMhandle Connection, uint32_t* pAddress);

/* Retired LLP listener. */
VXM_API VXMhandle _VXMlistenerCreate(VXMhandle* pListener);
VXM_API VXMhandle _VXMlistenerStartListen(VXMhandle Listener, int32_t Port);
VXM_API VXMhandle _VXMlistenerStopListen(VXMhandle Listener);
VXM_API VXMhandle _VXMlistenerCloseAll(VXMhandle Listener);
VXM_API VXMhandle _VXMlistenerStopMessageLoop(VXMhandle Listener);
VXM_API VXMhandle _VXMlistenerRunMessageLoop(void);
VXM_API VXMhandle _VXMlistenerGetPort(VXMhandle Listener, int32_t* pPort);
VXM_API VXMhandle _VXMlistenerGetHost(VXMhandle Listener, const char** pHost);
VXM_API VXMhandle _VXMlistenerGetIsListening(VXMhandle Listener, unsigned char* pListening);
VXM_API VXMhandle _VXMlistenerSetHost(VXMhandle Listener, const char* Host);
VXM_API VXMhandle _VXMlistenerGetConnection(VXMhandle Listener, int32_t Index, VXMhandle* pConnection);
VXM_API VXMhandle _VXMlistenerAddListener(VXMhandle Listener, void* Callbacks);
VXM_API VXMhandle _VXMlistenerRemoveListener(VXMhandle Listener, void* Callbacks);
VXM_API VXMhandle _VXMlistenerAddRef(VXMhandle Listener);
VXM_API VXMhandle _VXMlistenerRelease(VXMhandle Listener);
VXM_API VXMhandle _VXMlistenerSetIpV6Support(VXMhandle Listener, unsigned char Flag);
VXM_API VXMhandle _VXMlistenerGetIpV6Support(VXMhandle Listener, unsigned char* pFlag);
VXM_API VXMhandle _VXMlistenerSetHeaderBlock(VXMhandle Listener, const char* Value);
VXM_API VXMhandle _VXMlistenerSetTrailerBlock(VXMhandle Listener, const char* Value);
VXM_API VXMhandle _VXMlistenerGetHeaderBlock(VXMhandle Listener, const char** pValue);
VXM_API VXMhandle _VXMlistenerGetTrailerBlock(VXMhandle Listener, const char** pValue);
VXM_API VXMhandle _VXMlistenerCountOfConnection(VXMhandle Listener, uint32_t* pCount);
VXM_API VXMhandle _VXMlistenerSetListenerErrorCallback(VXMhandle Listener, VXMcallback Callback);
VXM_API VXMhandle _VXMlistenerSetConnectCallback(VXMhandle Listener, VXMcallback Callback);
VXM_API VXMhandle _VXMlistenerSetDisconnectCallback(VXMhandle Listener, VXMcallback Callback);
VXM_API VXMhandle _VXMlistenerSetConnectionErrorCallback(VXMhandle Listener, VXMcallback Callback);
VXM_API VXMhandle _VXMlistenerSetMessageCallback(VXMhandle Listener, VXMcallback Callback);
VXM_API VXMhandle _VXMlistenerSetIgnoredDataCallback(VXMhandle Listener, VXMcallback Callback);
VXM_API VXMhandle _VXMlistenerMakePrintable(VXMhandle Listener, const char* Input, const char* LineEnd, uint32_t MaximumLength, const char** pResult);

#ifdef __cplusplus
}
#endif

#endif /* VXM_H */
