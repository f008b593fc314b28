// TCPacceptor: a listening TCP socket. It accepts a connection whenever the dispatcher reports
// the listening descriptor readable, asks its subclass for a TCPconnector for it
// (createConnection; null refuses), owns the connectors until they close, and reports each
// step through virtual callbacks. A subclass supplies at least onError and createConnection.
#pragma once

#include "TCPsocket.h"

#include "../IP/IPexception.h"

#include <memory>
#include <vector>

class TCPconnector;

class TCPacceptor : public TCPsocket
{
public:
   explicit TCPacceptor(IPdispatcher* pDispatcher);
   // Stops listening, then deletes the connections from the last to the first.
   ~TCPacceptor() override;

   // Binds and listens (backlog 128). An unset address listens on every local address of the
   // family. Port 0 lets the system choose; port() then gives the port chosen.
   void listen(unsigned short Port, const IPaddress& Address, bool UseIPv6);
   bool isListening() const { return isValidHandle(); }
   unsigned short port() const { return m_Port; }
   void setPort(unsigned short Port) { m_Port = Port; }
   void stopListen() { closeSocket(); }
   // Stops listening and half-closes every connection; onAllConnectionsClosed follows when the
   // last one has gone.
   void closeAll();

   unsigned countOfConnection() const { return static_cast<unsigned>(m_Connections.size()); }
   TCPconnector* connection(int n) const;
   int indexOfConnection(const TCPconnector* pConnection) const;
   // Takes ownership of a connector whose acceptor is this one.
   void adoptConnection(TCPconnector* pConnection);
   void acceptConnection(TCPconnector* pConnection, int Handle, const IPaddress& PeerAddress,
                         unsigned short PeerPort);
   // From a connector whose peer closed / that failed: the callback, then the connector is
   // deleted.
   void connectionClosed(TCPconnector* pConnection);
   void connectionFailed(TCPconnector* pConnection, const IPexception& Error);
   // Removes and deletes the connector without a callback.
   virtual void detachConnection(TCPconnector* pConnection);
   // Shuts an accepted descriptor down, closes it and removes its record.
   void refuseConnection(int Handle);

   // IPsocket
   void print(COLostream& Stream) const override;
   void handleEvent(unsigned short Event) override;
   void releaseDeferred() override {}
   void handleError(IPexception& Error) override;
   void openSocket() override;
   void closeSocket() override;

   // Callbacks.
   virtual void onAllConnectionsClosed() {}
   virtual void onNewConnection(TCPconnector*) {}
   virtual void onConnectionClosed(TCPconnector*) {}
   virtual void onConnectionError(TCPconnector*) {}
   virtual void onConnectionError(TCPconnector* pConnection, const IPexception&)
   {
      onConnectionError(pConnection);
   }
   virtual void onAcceptError(int ErrorNumber, const char* Message) {}
   // Creates the connector for an accepted descriptor; when createConnection throws, the
   // descriptor is closed before the exception goes on.
   virtual void onAccept(int Handle, const IPaddress& PeerAddress, unsigned short PeerPort);
   virtual TCPconnector* createConnection(TCPacceptor& Listener, int Handle,
                                          const IPaddress& PeerAddress) = 0;

private:
   void accept();
   void removeConnection(TCPconnector* pConnection);

   unsigned short m_Port;
   bool m_IsClosing;
   std::vector<std::unique_ptr<TCPconnector>> m_Connections;
};
