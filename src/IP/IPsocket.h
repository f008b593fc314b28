// IPsocket: the base of every object whose descriptor an IPdispatcher watches. It holds the
// descriptor, a serial that changes with every handle assignment (so that a pointer kept with
// its serial can tell a closed or replaced socket), and its dispatcher (not owned).
//
// Readiness events passed to handleEvent are bit codes: 1 readable, 2 writable, 8 accept,
// 16 connect, 32 close.
#pragma once

#include "IPaddress.h"

#include "../COL/COLstring.h"
#include "../COL/COLtrackable.h"

#include <cstdint>

class IPdispatcher;
class IPexception;

enum IPevent : unsigned short
{
   IPeventRead = 1,
   IPeventWrite = 2,
   IPeventAccept = 8,
   IPeventConnect = 16,
   IPeventClose = 32
};

class IPsocket : public COLtrackable
{
public:
   // A socket given a dispatcher enrols with it, so that it learns when the dispatcher ends
   // even while it is not registered.
   IPsocket(IPdispatcher* pDispatcher, int Handle);
   // Tells trackers; also makes the dispatcher forget this socket (its registration and any
   // pending deferred release), so no later event or release reaches freed memory.
   ~IPsocket() override;
   IPsocket(const IPsocket&) = delete;
   IPsocket& operator=(const IPsocket&) = delete;

   // One-line description used in error texts.
   virtual void print(COLostream& Stream) const = 0;
   virtual void onError(const IPexception& Error) = 0;
   virtual void handleEvent(unsigned short Event) = 0;
   virtual void releaseDeferred() = 0;
   virtual void onAddressResolved(const IPaddress&) {}
   virtual void onResolveFailed(const IPexception&) {}
   virtual void onAddressResolved(const COLstring& Host, const IPaddress& Address)
   {
      onAddressResolved(Address);
   }
   virtual void onResolveFailed(const COLstring& Host, const IPexception& Error)
   {
      onResolveFailed(Error);
   }
   virtual void handleError(IPexception& Error) = 0;
   virtual void openSocket() {}
   virtual void closeSocket() {}
   virtual void createHandle() = 0;
   virtual void closeHandle() = 0;

   int handle() const { return m_Handle; }
   void setHandle(int Handle);
   bool isValidHandle() const { return m_Handle != -1; }
   uint64_t serial() const { return m_Serial; }
   // Throws COLerror "Dispatcher already destroyed." once the dispatcher is gone.
   IPdispatcher* dispatcher() const;
   bool hasDispatcher() const { return m_pDispatcher != nullptr; }
   void clearDispatcher() { m_pDispatcher = nullptr; }
   void registerWithDispatcher();
   void unregisterFromDispatcher();
   int applySocketOptions();

private:
   void newSerial();

   uint64_t m_Serial;
   int m_Handle;
   IPdispatcher* m_pDispatcher;
};

COLostream& operator<<(COLostream& Stream, const IPsocket& Socket);

// TCP_NODELAY, close-on-exec and non-blocking; returns the errno of the last failing step or 0,
// and leaves errno 0. (Linux has no SO_NOSIGPIPE: every send passes MSG_NOSIGNAL instead.)
int IPsetSocketOptions(int Handle);
int IPsetNoDelay(int Handle, int* pError);
// The socket's local port in host order; false for handle -1 or when it cannot be read.
bool IPlocalPort(int Handle, unsigned short* pPort);
// EAGAIN (EWOULDBLOCK) becomes IPwouldBlock; other numbers stay.
int IPerrorCode(int ErrorNumber);
int IPlastError();
