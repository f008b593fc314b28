/*
 * Answers the calls of a retired socket interface without touching the network. Entry points that
 * would create, connect, listen or move data go through deprecated(), which throws the deprecation
 * error inside NETDLLframe and hands it back as an error handle. Closing and destroying report
 * success, and no state is kept between calls.
 */
#include "NETDLL.h"

#include "../COL/COLerror.h"
#include "../LEG/LEGerror.h"

void NETDLLthrowDeprecated()
{
   throw COLerror("NETDLL.dll sockets deprecated.  Please contact Quorvane support", __LINE__,
                  "NETDLL", 0x80000100);
}

// The frame of an entry point: a COLerror (or LEGerror) becomes a new error handle.
template <class Body> static NETDLLerrorHandle NETDLLframe(Body Run)
{
   // Errors of the two caught types end here and become the return value, so callers see a handle
   // instead of an exception. An exception of another type passes through to the caller.
   LEGerror* pError = nullptr;
   try
   {
      Run();
      return nullptr;
   }
   catch (const LEGerror& Error)
   {
      pError = new LEGerror(Error);
   }
   catch (const COLerror& Error)
   {
      pError = new LEGerror(Error);
   }
   // Takes the reference that the caller receives and later releases. Both catch branches reach
   // this line; the success path has already returned.
   pError->AddRef();
   return pError;
}

static NETDLLerrorHandle deprecated() { return NETDLLframe([] { NETDLLthrowDeprecated(); }); }

// The parameters of these entry points are unnamed and unused: output pointers, such as the one of
// a create call, are not written, so a caller must test the returned handle before reading them.
NETDLLerrorHandle NETDLLsocketCreate(void**) { return deprecated(); }
NETDLLerrorHandle NETDLLsocketConnect(void*, const char*, unsigned short) { return deprecated(); }
NETDLLerrorHandle NETDLLsocketSend(void*, const void*, unsigned) { return deprecated(); }
NETDLLerrorHandle NETDLLsocketReceive(void*, void*, unsigned, unsigned*) { return deprecated(); }
NETDLLerrorHandle NETDLLlistenerCreate(void**) { return deprecated(); }
NETDLLerrorHandle NETDLLlistenerListen(void*, unsigned short) { return deprecated(); }
NETDLLerrorHandle NETDLLlistenerAccept(void*, void**) { return deprecated(); }
NETDLLerrorHandle NETDLLasyncConnectionCreate(void**, NETDLLasyncConnection*) { return deprecated(); }
NETDLLerrorHandle NETDLLasyncConnectionConnect(void*, const char*, unsigned short) { return deprecated(); }
NETDLLerrorHandle NETDLLasyncConnectionSend(void*, const void*, unsigned) { return deprecated(); }
NETDLLerrorHandle NETDLLasyncListenerCreate(void**, NETDLLasyncListener*) { return deprecated(); }
NETDLLerrorHandle NETDLLasyncListenerListen(void*, unsigned short) { return deprecated(); }
NETDLLerrorHandle NETDLLllpConnectionCreate(void**, NETllpConnection*) { return deprecated(); }
NETDLLerrorHandle NETDLLllpConnectionConnect(void*, const char*, unsigned short) { return deprecated(); }
NETDLLerrorHandle NETDLLllpConnectionSendMessage(void*, const char*) { return deprecated(); }
NETDLLerrorHandle NETDLLllpServerCreate(void**, unsigned short) { return deprecated(); }

// The pointer is not looked at, so null, or a variable that a failed create left null, is accepted
// and repeated calls do no harm.
NETDLLerrorHandle NETDLLsocketClose(void*) { return nullptr; }
NETDLLerrorHandle NETDLLsocketDestroy(void*) { return nullptr; }
NETDLLerrorHandle NETDLLlistenerClose(void*) { return nullptr; }
NETDLLerrorHandle NETDLLlistenerDestroy(void*) { return nullptr; }
NETDLLerrorHandle NETDLLasyncConnectionClose(void*) { return nullptr; }
NETDLLerrorHandle NETDLLasyncConnectionDestroy(void*) { return nullptr; }
NETDLLerrorHandle NETDLLasyncListenerClose(void*) { return nullptr; }
NETDLLerrorHandle NETDLLasyncListenerDestroy(void*) { return nullptr; }
NETDLLerrorHandle NETDLLllpConnectionClose(void*) { return nullptr; }
NETDLLerrorHandle NETDLLllpConnectionDestroy(void*) { return nullptr; }
NETDLLerrorHandle NETDLLllpServerClose(void*) { return nullptr; }
NETDLLerrorHandle NETDLLllpServerDestroy(void*) { return nullptr; }

// pIsDeprecated must point to a writable int64_t; the first argument is ignored.
NETDLLerrorHandle NETDLLsocketsDeprecated(void*, int64_t* pIsDeprecated)
{
   *pIsDeprecated = 1;
   return nullptr;
}

void NETDLLinitialize() {}
void NETDLLpollEvents() {}
void NETDLLshutdown() {}
