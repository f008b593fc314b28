// IPdispatcher: watches the descriptors of registered sockets and calls their handleEvent when
// one becomes readable (1) or writable (2). A worker thread ("IPdispatcher") waits for
// readiness; every call into a socket happens on the thread that runs the MTqueue given to the
// constructor, which is also the thread that must create, use and destroy the sockets.
//
// Write interest is one-shot: a socket is told once that it became writable and calls
// enableWrite to be told again. The dispatcher also routes name lookups (through its own
// IPnameResolver), errors thrown by socket callbacks (to the socket's handleError) and
// deferred releases of sockets (through the queue).
//
// Descriptors are watched with poll, so any descriptor the sockets accept works; the worker is
// woken at once when interest changes. SIGPIPE is left alone: sockets send with MSG_NOSIGNAL.
#pragma once

#include "../SIG/SIGsignalReceiver.h"
#include "../COL/COLstring.h"

class IPaddress;
class IPdispatcherPrivate;
class IPexception;
class IPnameResolver;
class IPsocket;
class MTqueue;

// Receives errors that belong to no socket.
class IPerrorHandler
{
public:
   virtual ~IPerrorHandler() {}
   virtual void onError(IPexception& Error) = 0;
};

class IPdispatcher : public SIGsignalReceiver
{
public:
   explicit IPdispatcher(MTqueue* pQueue);
   // Stops and joins the worker, drops queued work, and clears the dispatcher pointer of every
   // socket that names this dispatcher, registered or not (they stay alive).
   ~IPdispatcher() override;
   IPdispatcher(const IPdispatcher&) = delete;
   IPdispatcher& operator=(const IPdispatcher&) = delete;

   // Registers the socket under its handle with read and write interest; cancels a pending
   // deferred release of it.
   void addSocket(IPsocket& Socket);
   // Unregisters the socket; on return the worker no longer watches its descriptor, which
   // the caller may then close.
   void removeSocket(IPsocket& Socket);
   void enableWrite(IPsocket& Socket);
   void disableWrite(IPsocket& Socket);
   void disableRead(IPsocket& Socket);
   void disableReadWrite(IPsocket& Socket);
   // Unregisters the socket and later, through the queue, calls its releaseDeferred (unless it
   // is registered or resolves again meanwhile, or is destroyed).
   void releaseLater(IPsocket& Socket);
   // Looks Host up for the socket; the answer arrives as its onAddressResolved or
   // onResolveFailed (code 11).
   void resolve(IPsocket& Socket, const COLstring& Host);
   // The exception's socket's handleError, or else the error handler's onError.
   void reportError(IPexception& Error);
   void setErrorHandler(IPerrorHandler* pHandler);
   // Makes the queue's message loop return.
   void stopMessageLoop();

   // Called by a socket built with this dispatcher, so that it learns when the dispatcher ends.
   void enrolSocket(IPsocket& Socket);
   // Called by a socket being destroyed: forgets every reference to it.
   void forgetSocket(IPsocket& Socket);

private:
   void onResolved(IPnameResolver*, COLtrackable* pRequester, const COLstring& Host,
                   const IPaddress& Address);
   void onResolveFailed(IPnameResolver*, COLtrackable* pRequester, const COLstring& Host,
                        const COLstring& Message);

   IPdispatcherPrivate* pMember;
};
