/*
 * Tracks which client took each accepted connection, so that every later callback can be routed to
 * it. Clients enter a table at registration and a separate list when they ask to listen; the port
 * is opened for the first listed client and closed once the list is empty. An accepted connection
 * is written into two tables, a list per client and a map from connection to client, and both must
 * change together. Callbacks look the client up in the map, while unregistering starts from the
 * list. Clients and connections are held here as plain pointers only.
 */
#include "TCPsharedAcceptor.h"

#include "TCPconnector.h"

#include "../COL/COLerror.h"

#include <algorithm>

TCPsharedAcceptorServer::TCPsharedAcceptorServer(IPdispatcher* pDispatcher, unsigned short ListenPort,
                                                 const IPaddress& ListenAddress, bool ListenIPv6)
    : TCPacceptor(pDispatcher), ListenPort(ListenPort), ListenAddress(ListenAddress),
      ListenIPv6(ListenIPv6)
{
}

// Clears the tables only; the clients and connectors they point to are not deleted here. Virtual
// calls made while the base class is then torn down resolve to TCPacceptor, so they reach no
// client.
TCPsharedAcceptorServer::~TCPsharedAcceptorServer()
{
   ListeningClients.clear();
   m_ConnectionsByClient.removeAll();
   ClientByConnection.clear();
}

void TCPsharedAcceptorServer::registerClient(TCPsharedAcceptorClient& Client)
{
   // The lookup itself creates the entry. Registering again passes while the client's list is
   // empty and fails the assertion once it holds a connection.
   std::vector<TCPconnector*>& Connections = m_ConnectionsByClient[&Client];
   const size_t Size = Connections.size();
   COL_ASSERT(Size == 0);
}

void TCPsharedAcceptorServer::unregisterClient(TCPsharedAcceptorClient& Client)
{
   stopListenFor(Client);
   if (COLhashmapPlace Place = m_ConnectionsByClient.find(&Client))
   {
      // The list is the way to find this client's map entries, so they are erased before the list
      // goes. Afterwards clientOf gives null for these connections and their callbacks reach
      // nobody.
      for (TCPconnector* pConnection : m_ConnectionsByClient.value(Place))
         ClientByConnection.erase(pConnection);
      m_ConnectionsByClient.remove(&Client);
   }
}

void TCPsharedAcceptorServer::startListenFor(TCPsharedAcceptorClient& Client)
{
   COL_PRE(m_ConnectionsByClient.find(&Client));
   if (!isListening())
   {
      // A port chosen by the system is kept, so every later listen uses the same one.
      listen(ListenPort, ListenAddress, ListenIPv6);
      ListenPort = port();
   }
   // A repeated start must not list the client twice, or it would be offered the same connection
   // twice and get each error twice. If listen throws, this point is not reached and the client
   // stays unlisted.
   if (std::find(ListeningClients.begin(), ListeningClients.end(), &Client) == ListeningClients.end())
      ListeningClients.push_back(&Client);
}

void TCPsharedAcceptorServer::stopListenFor(TCPsharedAcceptorClient& Client)
{
   ListeningClients.erase(std::remove(ListeningClients.begin(), ListeningClients.end(), &Client),
                          ListeningClients.end());
   // With A and B listed, removing A keeps the port open and removing B closes it. The test also
   // holds when the list was empty before, so stopListen can be called with nothing listening.
   if (ListeningClients.empty())
      stopListen();
}

bool TCPsharedAcceptorServer::isListeningFor(TCPsharedAcceptorClient& Client) const
{
   // Being listed is not enough: the answer is also false while the acceptor itself has no open
   // listen.
   return isListening() &&
          std::find(ListeningClients.begin(), ListeningClients.end(), &Client) != ListeningClients.end();
}

void TCPsharedAcceptorServer::listeningClients(COLvector<TCPsharedAcceptorClient*>& Out) const
{
   for (TCPsharedAcceptorClient* pClient : ListeningClients)
   {
      COL_ASSERT(pClient != NULL);
      Out.push_back(pClient);
   }
}

void TCPsharedAcceptorServer::clients(COLvector<TCPsharedAcceptorClient*>& Out) const
{
   for (auto& Entry : m_ConnectionsByClient)
   {
      TCPsharedAcceptorClient* pClient = Entry.key;
      COL_ASSERT(pClient != NULL);
      Out.push_back(pClient);
   }
}

void TCPsharedAcceptorServer::forgetConnection(TCPconnector* pConnection)
{
   for (auto& Entry : m_ConnectionsByClient)
   {
      std::vector<TCPconnector*>& List = Entry.value;
      // Walks backwards so that an erase moves only elements already checked: after removing index
      // 2 of 4, the former index 3 slides into place 2 and needs no second look.
      for (size_t i = List.size(); i-- > 0;)
         if (List[i] == pConnection)
            List.erase(List.begin() + static_cast<std::ptrdiff_t>(i));
   }
   ClientByConnection.erase(pConnection);
}

void TCPsharedAcceptorServer::detachConnection(TCPconnector* pConnection)
{
   forgetConnection(pConnection);
   TCPacceptor::detachConnection(pConnection);
}

TCPsharedAcceptorClient* TCPsharedAcceptorServer::clientOf(TCPconnector* pConnection) const
{
   auto Entry = ClientByConnection.find(pConnection);
   return Entry == ClientByConnection.end() ? nullptr : Entry->second;
}

void TCPsharedAcceptorServer::onError(const IPexception& Error)
{
   // A copy: a client's callback may withdraw it from the list.
   const std::vector<TCPsharedAcceptorClient*> Listening = ListeningClients;
   for (TCPsharedAcceptorClient* pClient : Listening)
   {
      COL_ASSERT(pClient != NULL);
      pClient->onError(Error);
   }
}

void TCPsharedAcceptorServer::onNewConnection(TCPconnector* pConnection)
{
   // No client is found once the one that took the connection has been unregistered; the event is
   // then dropped.
   if (TCPsharedAcceptorClient* pClient = clientOf(pConnection))
      pClient->onNewConnection(pConnection);
}

void TCPsharedAcceptorServer::onConnectionClosed(TCPconnector* pConnection)
{
   if (TCPsharedAcceptorClient* pClient = clientOf(pConnection))
      pClient->onConnectionClosed(pConnection);
   // Done after the callback, so the client is still on record as the owner while it handles the
   // event. The pointer is only compared here, not dereferenced.
   forgetConnection(pConnection);
}

void TCPsharedAcceptorServer::onConnectionError(TCPconnector* pConnection, const IPexception& Error)
{
   if (TCPsharedAcceptorClient* pClient = clientOf(pConnection))
      pClient->onConnectionError(pConnection, Error);
   forgetConnection(pConnection);
}

TCPconnector* TCPsharedAcceptorServer::createConnection(TCPacceptor&, int Handle,
                                                        const IPaddress& PeerAddress)
{
   // Iterates over a copy because a client may start or stop listening from within
   // createConnection.
   const std::vector<TCPsharedAcceptorClient*> Listening = ListeningClients;
   for (TCPsharedAcceptorClient* pClient : Listening)
   {
      COL_ASSERT(pClient != NULL);
      // The first client to return a connector wins: with A, B and C listed, if A returns null and
      // B accepts, C is not asked. Null goes back to the caller when nobody accepts.
      if (TCPconnector* pConnection = pClient->createConnection(*this, Handle, PeerAddress))
      {
         m_ConnectionsByClient[pClient].push_back(pConnection);
         ClientByConnection[pConnection] = pClient;
         return pConnection;
      }
   }
   return nullptr;
}

TCPsharedAcceptorClient::TCPsharedAcceptorClient(TCPsharedAcceptorServer& Server) : m_pServer(&Server)
{
   // The cast compiles only because the client is a friend: the server inherits its trackable base
   // privately.
   static_cast<COLtrackable&>(Server).addTracker(this);
   Server.registerClient(*this);
}

TCPsharedAcceptorClient::~TCPsharedAcceptorClient()
{
   if (!m_pServer)
      return;
   // An exception leaving a destructor would end the process, so a COLerror stops here. The
   // tracker is removed even then, or the server would later notify a destroyed client.
   try
   {
      m_pServer->stopListenFor(*this);
      m_pServer->unregisterClient(*this);
   }
   catch (const COLerror&)
   {
   }
   static_cast<COLtrackable&>(*m_pServer).removeTracker(this);
}

void TCPsharedAcceptorClient::startListen()
{
   COL_PRE_MSG(m_pServer != NULL, "Cannot listen:  Shared listener was destroyed.");
   m_pServer->startListenFor(*this);
}

void TCPsharedAcceptorClient::stopListen()
{
   if (m_pServer)
      m_pServer->stopListenFor(*this);
}

bool TCPsharedAcceptorClient::isListening() const
{
   // The server takes a non-const reference but uses it only to compare addresses, so the cast
   // changes nothing in the client.
   return m_pServer && m_pServer->isListeningFor(*const_cast<TCPsharedAcceptorClient*>(this));
}

void TCPsharedAcceptorClient::trackableDestroyed(COLtrackable*)
{
   // Cleared before the callback, so onError already sees isListening() as false, and the
   // destructor will not touch the server again.
   m_pServer = nullptr;
   onError(COLerror("Stopped listening:  Shared listener was destroyed.", 0x80000100));
}
