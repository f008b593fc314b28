// TCPconnector: one TCP connection, either outgoing (connect by host name or address) or
// accepted by a TCPacceptor, its parent listener. Bytes written are sent at once when possible;
// the rest waits in an unbounded output buffer, in order, flushed whenever the descriptor
// becomes writable. Incoming data is announced by onIncomingData; the owner calls read.
// close is a half-close that waits for the output to drain and for the peer; hardClose drops
// the connection at once. Sends use MSG_NOSIGNAL: a peer that went away gives an error
// (EPIPE), never a signal.
#pragma once

#include "TCPsocket.h"

#include "../IP/IPconnector.h"

class TCPacceptor;
class TCPconnectorPrivate;

class TCPconnector : public TCPsocket, public IPconnector
{
public:
   // With a parent listener the handle must be valid (an accepted descriptor).
   TCPconnector(IPdispatcher* pDispatcher, TCPacceptor* pParentListener, int Handle);
   ~TCPconnector() override;

   TCPacceptor* acceptor() const;
   void setAcceptor(TCPacceptor* pListener);
   bool supportsIPv6() const;
   void setSupportsIPv6(bool Supports);
   unsigned pendingOutputSize() const;

   // IPsocket
   void print(COLostream& Stream) const override;
   void handleEvent(unsigned short Event) override;
   void releaseDeferred() override;
   using IPsocket::onAddressResolved;
   using IPsocket::onResolveFailed;
   void onAddressResolved(const COLstring& Host, const IPaddress& Address) override;
   void onResolveFailed(const COLstring& Host, const IPexception& Error) override;
   void handleError(IPexception& Error) override;
   void openSocket() override;
   void closeSocket() override;

   // IPconnector
   void connect(const COLstring& Destination, unsigned short Port) override;
   void connect(const IPaddress& Address, unsigned short Port) override;
   unsigned read(void* Buffer, unsigned Size) override;
   unsigned write(const void* Data, unsigned Size) override;
   unsigned short port() const override;
   const COLstring& hostName() const override;
   const IPaddress& address() const override;
   void close() override;
   void hardClose() override;
   bool hasPendingOutput() const override;
   bool hasMoreData() const override;
   void attachAccepted(const IPaddress& PeerAddress, unsigned short PeerPort) override;

private:
   friend class TCPconnectorPrivate;
   TCPconnectorPrivate* pMember;
};
