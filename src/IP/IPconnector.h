// IPconnector: the connection interface. It is a byte sink: what is written is sent, and what
// cannot be sent at once waits in an output buffer. Incoming data is announced through
// onIncomingData and taken with read. close (the sink's end of data) is a graceful half-close;
// hardClose drops the connection at once.
#pragma once

#include "IPaddress.h"

#include "../COL/COLsink.h"
#include "../COL/COLstring.h"

class IPconnector : public COLsink
{
public:
   IPconnector() : IsConnected(false) {}

   bool isConnected() const { return IsConnected; }
   void setConnected(bool Connected) { IsConnected = Connected; }

   // By host name or numeric text; by address.
   virtual void connect(const COLstring& Destination, unsigned short Port) = 0;
   virtual void connect(const IPaddress& Address, unsigned short Port) = 0;
   void close() override {}
   virtual void hardClose() {}
   virtual bool hasPendingOutput() const = 0;
   virtual bool hasMoreData() const = 0;
   virtual unsigned short port() const = 0;
   virtual const COLstring& hostName() const = 0;
   virtual const IPaddress& address() const = 0;
   virtual unsigned read(void* Buffer, unsigned Size) = 0;
   virtual void attachAccepted(const IPaddress& PeerAddress, unsigned short PeerPort) {}
   virtual void onIncomingData() = 0;
   virtual void onReadyToSend() {}
   virtual void onConnect() {}
   virtual void onDisconnect() {}

private:
   bool IsConnected;
};
