// One listener on one port shared by several clients. A TCPsharedAcceptorClient asks the
// server to listen on its behalf; each accepted connection is offered to the listening clients
// in turn until one takes it, and the callbacks of a connection then reach only the client that
// took it. The server listens while at least one client wants it to. Clients learn of the
// server's destruction through their tracker notification.
#pragma once

#include "TCPacceptor.h"

#include "../COL/COLhash.h"
#include "../COL/COLhashmap.h"
#include "../COL/COLvector.h"

#include <map>
#include <vector>

class TCPsharedAcceptorClient;

class TCPsharedAcceptorServer : private TCPacceptor
{
public:
   TCPsharedAcceptorServer(IPdispatcher* pDispatcher, unsigned short ListenPort,
                           const IPaddress& ListenAddress, bool ListenIPv6);
   ~TCPsharedAcceptorServer() override;

   // Gives the client an entry with no connections.
   void registerClient(TCPsharedAcceptorClient& Client);
   // Withdraws the client (stopping to listen when it was the last) and forgets its
   // connections, which stay with the server.
   void unregisterClient(TCPsharedAcceptorClient& Client);
   // Listens when not listening yet (failures propagate), then counts the client in.
   void startListenFor(TCPsharedAcceptorClient& Client);
   void stopListenFor(TCPsharedAcceptorClient& Client);
   bool isListeningFor(TCPsharedAcceptorClient& Client) const;
   void listeningClients(COLvector<TCPsharedAcceptorClient*>& Out) const;
   void clients(COLvector<TCPsharedAcceptorClient*>& Out) const;
   void forgetConnection(TCPconnector* pConnection);

   // The listener that connectors made by clients name as their parent.
   TCPacceptor* listener() { return this; }
   using TCPacceptor::countOfConnection;
   using TCPacceptor::dispatcher;
   using TCPacceptor::isListening;
   using TCPacceptor::port;

private:
   friend class TCPsharedAcceptorClient;

   void onError(const IPexception& Error) override;
   void onNewConnection(TCPconnector* pConnection) override;
   void onConnectionClosed(TCPconnector* pConnection) override;
   using TCPacceptor::onConnectionError;
   void onConnectionError(TCPconnector* pConnection, const IPexception& Error) override;
   TCPconnector* createConnection(TCPacceptor& Listener, int Handle,
                                  const IPaddress& PeerAddress) override;
   // A connection dropped without a callback (after a hard close) is forgotten as well.
   void detachConnection(TCPconnector* pConnection) override;
   TCPsharedAcceptorClient* clientOf(TCPconnector* pConnection) const;

   unsigned short ListenPort;
   IPaddress ListenAddress;
   bool ListenIPv6;
   // In the order the clients started listening.
   std::vector<TCPsharedAcceptorClient*> ListeningClients;
   COLhashmap<TCPsharedAcceptorClient*, std::vector<TCPconnector*>,
              COLhashPointer<TCPsharedAcceptorClient*>>
      m_ConnectionsByClient;
   std::map<TCPconnector*, TCPsharedAcceptorClient*> ClientByConnection;
};

class TCPsharedAcceptorClient : private COLtracker
{
public:
   explicit TCPsharedAcceptorClient(TCPsharedAcceptorServer& Server);
   // Withdraws from the server when it still exists.
   virtual ~TCPsharedAcceptorClient();

   // Precondition: the server still exists.
   virtual void startListen();
   // A connector whose parent listener is Server.listener(), or null to let the next client try.
   virtual TCPconnector* createConnection(TCPsharedAcceptorServer& Server, int Handle,
                                          const IPaddress& PeerAddress) = 0;
   virtual void onNewConnection(TCPconnector*) {}
   virtual void onConnectionClosed(TCPconnector*) {}
   virtual void onConnectionError(TCPconnector*) {}
   virtual void onConnectionError(TCPconnector* pConnection, const IPexception&)
   {
      onConnectionError(pConnection);
   }
   virtual void onError(const COLerror&) {}

   void stopListen();
   bool isListening() const;
   TCPsharedAcceptorServer* server() const { return m_pServer; }

private:
   void trackableDestroyed(COLtrackable* pTrackable) override;

   TCPsharedAcceptorServer* m_pServer;
};
