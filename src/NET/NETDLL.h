// What remains of the retired network interface (its sockets, asynchronous connections and
// listeners, and LLP connections): entry points in the style of the C interface that report
// that the sockets are deprecated or do nothing, and three classes whose operations are empty.
// Nothing in the library calls them.
//
// An entry point returns an error handle, null for success. A deprecated one returns a new
// handle (reference count 1) with the text "NETDLL.dll sockets deprecated.  Please contact
// Quorvane support" and code 0x80000100; the caller releases it like every error handle.
#pragma once

#include <cstdint>

class LEGerror;

typedef LEGerror* NETDLLerrorHandle;

// Always throws the deprecation COLerror.
[[noreturn]] void NETDLLthrowDeprecated();

class NETDLLasyncConnection
{
public:
   virtual ~NETDLLasyncConnection() {}
   virtual void onConnect() {}
   virtual void onDisconnect() {}
   virtual void onData() {}
   virtual void onError() {}
};

class NETDLLasyncListener
{
public:
   virtual ~NETDLLasyncListener() {}
   virtual void onAccept() {}
   virtual void onError() {}
};

class NETllpConnection
{
public:
   NETllpConnection() {}
   virtual ~NETllpConnection() {}
   virtual void onMessage() {}
   virtual void onError() {}
};

// Deprecated: each returns a new error handle with the deprecation text.
NETDLLerrorHandle NETDLLsocketCreate(void** pSocket);
NETDLLerrorHandle NETDLLsocketConnect(void* Socket, const char* Host, unsigned short Port);
NETDLLerrorHandle NETDLLsocketSend(void* Socket, const void* Data, unsigned Size);
NETDLLerrorHandle NETDLLsocketReceive(void* Socket, void* Buffer, unsigned Size, unsigned* pReceived);
NETDLLerrorHandle NETDLLlistenerCreate(void** pListener);
NETDLLerrorHandle NETDLLlistenerListen(void* Listener, unsigned short Port);
NETDLLerrorHandle NETDLLlistenerAccept(void* Listener, void** pSocket);
NETDLLerrorHandle NETDLLasyncConnectionCreate(void** pConnection, NETDLLasyncConnection* pCallbacks);
NETDLLerrorHandle NETDLLasyncConnectionConnect(void* Connection, const char* Host, unsigned short Port);
NETDLLerrorHandle NETDLLasyncConnectionSend(void* Connection, const void* Data, unsigned Size);
NETDLLerrorHandle NETDLLasyncListenerCreate(void** pListener, NETDLLasyncListener* pCallbacks);
NETDLLerrorHandle NETDLLasyncListenerListen(void* Listener, unsigned short Port);
NETDLLerrorHandle NETDLLllpConnectionCreate(void** pConnection, NETllpConnection* pCallbacks);
NETDLLerrorHandle NETDLLllpConnectionConnect(void* Connection, const char* Host, unsigned short Port);
NETDLLerrorHandle NETDLLllpConnectionSendMessage(void* Connection, const char* Message);
NETDLLerrorHandle NETDLLllpServerCreate(void** pServer, unsigned short Port);

// Inert: do nothing and return null.
NETDLLerrorHandle NETDLLsocketClose(void* Socket);
NETDLLerrorHandle NETDLLsocketDestroy(void* Socket);
NETDLLerrorHandle NETDLLlistenerClose(void* Listener);
NETDLLerrorHandle NETDLLlistenerDestroy(void* Listener);
NETDLLerrorHandle NETDLLasyncConnectionClose(void* Connection);
NETDLLerrorHandle NETDLLasyncConnectionDestroy(void* Connection);
NETDLLerrorHandle NETDLLasyncListenerClose(void* Listener);
NETDLLerrorHandle NETDLLasyncListenerDestroy(void* Listener);
NETDLLerrorHandle NETDLLllpConnectionClose(void* Connection);
NETDLLerrorHandle NETDLLllpConnectionDestroy(void* Connection);
NETDLLerrorHandle NETDLLllpServerClose(void* Server);
NETDLLerrorHandle NETDLLllpServerDestroy(void* Server);

// Writes 1 through pIsDeprecated and returns null.
NETDLLerrorHandle NETDLLsocketsDeprecated(void* Reserved, int64_t* pIsDeprecated);

// Do nothing.
void NETDLLinitialize();
void NETDLLpollEvents();
void NETDLLshutdown();
