/*
 * Listens on several ports through one object, with one AcceptorDrone for each, kept in Acceptors
 * under the port it is bound to. A drone passes its callbacks to the owner with its port added.
 * OpenCount and each drone's Counted flag work together to tell when the last open port has
 * closed. A closed drone stays in the map and is used again when its port is reopened.
 */
#include "TCPmultiAcceptor.h"

#include "../COL/COLerror.h"
#include "../COL/COLostream.h"

AcceptorDrone::AcceptorDrone(IPdispatcher* pDispatcher, TCPmultiAcceptor* pOwner)
    : TCPacceptor(pDispatcher), pOwner(pOwner)
{
}

void AcceptorDrone::onError(const IPexception& Error) { pOwner->onError(Error, port()); }

void AcceptorDrone::onAllConnectionsClosed()
{
   if (!Counted)
   {
      // Nothing of this drone is counted open any more (closed twice): report the port only.
      pOwner->onClosed(port());
      return;
   }
   // Cleared before the owner is told, so an onClosed handler may call startListen on the same
   // port and have it counted afresh.
   Counted = false;
   pOwner->portClosed(port());
}

void AcceptorDrone::onNewConnection(TCPconnector* pConnection)
{
   pOwner->onNewConnection(pConnection, port());
}

void AcceptorDrone::onConnectionClosed(TCPconnector* pConnection)
{
   pOwner->onConnectionClosed(pConnection, port());
}

// The two-argument version in TCPacceptor ends up here, so the owner gets the connector and port
// without the error.
void AcceptorDrone::onConnectionError(TCPconnector* pConnection)
{
   pOwner->onConnectionError(pConnection, port());
}

TCPconnector* AcceptorDrone::createConnection(TCPacceptor& Listener, int Handle,
                                              const IPaddress& PeerAddress)
{
   // The new connector must name Listener, the drone, as its acceptor: adoptConnection checks
   // this.
   return pOwner->createConnection(*pOwner, Listener, Handle, PeerAddress, port());
}

TCPmultiAcceptor::TCPmultiAcceptor(IPdispatcher* pDispatcher) : pDispatcher(pDispatcher), OpenCount(0) {}

TCPmultiAcceptor::~TCPmultiAcceptor()
{
   while (!Acceptors.empty())
   {
      try
      {
         Acceptors.erase(std::prev(Acceptors.end()));
      }
      catch (const COLerror&)
      {
      }
   }
}

void TCPmultiAcceptor::print(COLostream& Stream) const
{
   Stream << "TCP acceptor, listening on ports: ";
   printPorts(Stream);
   Stream << COLendl;
}

void TCPmultiAcceptor::printPorts(COLostream& Stream) const
{
   // Empty for the first entry, which gives "80, 443" with no stray comma.
   const char* Separator = "";
   for (const auto& Entry : Acceptors)
   {
      Stream << Separator << Entry.first;
      Separator = ", ";
   }
}

// Null if the port has no drone; one that is found may have stopped listening.
AcceptorDrone* TCPmultiAcceptor::find(unsigned short Port) const
{
   auto Entry = Acceptors.find(Port);
   return Entry == Acceptors.end() ? nullptr : Entry->second.get();
}

void TCPmultiAcceptor::startListen(unsigned short Port, const IPaddress& Address, bool UseIPv6)
{
   if (AcceptorDrone* pExisting = find(Port))
   {
      if (pExisting->isListening())
      {
         COLstring Text;
         {
            COLostream Stream(Text);
            Stream << "Failed listen on port " << Port << "; already bound.";
         }
         throw IPexception(nullptr, Text, IPopListen);
      }
      pExisting->listen(Port, Address, UseIPv6);
      // A port that was merely stopped is still counted, so OpenCount stays at 1 when it is
      // reopened; after a finished closeAll it goes from 0 back to 1.
      if (!pExisting->Counted)
      {
         pExisting->Counted = true;
         ++OpenCount;
      }
      return;
   }
   // If listen throws, the drone is freed and neither the map nor the count has changed.
   std::unique_ptr<AcceptorDrone> pDrone(new AcceptorDrone(pDispatcher, this));
   pDrone->listen(Port, Address, UseIPv6);
   pDrone->Counted = true;
   ++OpenCount;
   // The key is the port actually bound: a request for port 0 that gets 49152 is stored under
   // 49152.
   const unsigned short Bound = pDrone->port();
   Acceptors[Bound] = std::move(pDrone);
}

// Existing connections carry on and the port remains counted as open until closeAll finishes.
void TCPmultiAcceptor::stopListen(unsigned short Port)
{
   if (Port == TCPallPorts)
   {
      for (auto& Entry : Acceptors)
         Entry.second->stopListen();
      return;
   }
   AcceptorDrone* AcceptorIndex = find(Port);
   COL_PRE(AcceptorIndex);
   AcceptorIndex->stopListen();
}

void TCPmultiAcceptor::closeAll(unsigned short Port)
{
   if (Port == TCPallPorts)
   {
      for (auto& Entry : Acceptors)
         Entry.second->closeAll();
      return;
   }
   AcceptorDrone* AcceptorIndex = find(Port);
   COL_PRE(AcceptorIndex);
   AcceptorIndex->closeAll();
}

bool TCPmultiAcceptor::isListening(unsigned short Port) const
{
   // Tests for a drone in the map, not for its socket, so a stopped port still gives true.
   return Port == TCPallPorts ? !Acceptors.empty() : find(Port) != nullptr;
}

unsigned TCPmultiAcceptor::countOfConnection(unsigned short Port) const
{
   if (Port == TCPallPorts)
   {
      unsigned Count = 0;
      for (const auto& Entry : Acceptors)
         Count += Entry.second->countOfConnection();
      return Count;
   }
   AcceptorDrone* AcceptorIndex = find(Port);
   COL_PRE(AcceptorIndex);
   return AcceptorIndex->countOfConnection();
}

// Unlike find, treats an unknown port as an error. The drone remains owned by the map.
AcceptorDrone* TCPmultiAcceptor::acceptor(unsigned short Port) const
{
   AcceptorDrone* pDrone = find(Port);
   if (!pDrone)
   {
      COLstring Text;
      {
         COLostream Stream(Text);
         Stream << "TCPmultiAcceptor is not listening on port " << Port << ".";
      }
      throw COLerror(Text, __LINE__, "TCPmultiAcceptor", 0x80000100);
   }
   return pDrone;
}

// Expects a port that was counted. With two open ports, the first to close gives onClosed(port)
// and the second, bringing the count to 0, gives onClosed(TCPallPorts).
void TCPmultiAcceptor::portClosed(unsigned short Port)
{
   --OpenCount;
   onClosed(OpenCount == 0 ? TCPallPorts : Port);
}
