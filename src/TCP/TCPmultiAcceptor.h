// TCPmultiAcceptor: listens on several ports at once. Each port has an AcceptorDrone, a
// TCPacceptor that forwards its callbacks to the multi-acceptor with its port added, so the
// owner (a subclass) sees one set of callbacks for all ports. Port 65535 stands for all ports.
#pragma once

#include "TCPacceptor.h"

#include <map>
#include <memory>

class TCPmultiAcceptor;

const unsigned short TCPallPorts = 65535;

class AcceptorDrone : public TCPacceptor
{
public:
   AcceptorDrone(IPdispatcher* pDispatcher, TCPmultiAcceptor* pOwner);

   void onError(const IPexception& Error) override;
   void onAllConnectionsClosed() override;
   void onNewConnection(TCPconnector* pConnection) override;
   void onConnectionClosed(TCPconnector* pConnection) override;
   using TCPacceptor::onConnectionError;
   void onConnectionError(TCPconnector* pConnection) override;
   TCPconnector* createConnection(TCPacceptor& Listener, int Handle,
                                  const IPaddress& PeerAddress) override;

   // Whether this drone's listen is counted among the multi-acceptor's open listens.
   bool Counted = false;

private:
   TCPmultiAcceptor* pOwner;
};

class TCPmultiAcceptor
{
public:
   explicit TCPmultiAcceptor(IPdispatcher* pDispatcher);
   // Destroys every drone and with it every connection.
   virtual ~TCPmultiAcceptor();
   TCPmultiAcceptor(const TCPmultiAcceptor&) = delete;
   TCPmultiAcceptor& operator=(const TCPmultiAcceptor&) = delete;

   // 65535 once every listen has been answered by a finished closeAll; else the port.
   virtual void onClosed(unsigned short Port) {}
   virtual TCPconnector* createConnection(TCPmultiAcceptor& Owner, TCPacceptor& Listener, int Handle,
                                          const IPaddress& PeerAddress, unsigned short Port) = 0;
   virtual void onError(const IPexception& Error, unsigned short Port) = 0;
   virtual void onNewConnection(TCPconnector*, unsigned short Port) {}
   virtual void onConnectionClosed(TCPconnector*, unsigned short Port) {}
   virtual void onConnectionError(TCPconnector*, unsigned short Port) {}
   // "TCP acceptor, listening on ports: " and the ports, then a line end.
   virtual void print(COLostream& Stream) const;
   // The ports, in ascending order, separated by ", ".
   virtual void printPorts(COLostream& Stream) const;

   // Listens on the port (0: a port the system chooses, entered under that port). A port whose
   // drone listens already is refused; a drone that stopped listens again.
   void startListen(unsigned short Port, const IPaddress& Address, bool UseIPv6);
   void stopListen(unsigned short Port);
   void closeAll(unsigned short Port);
   // 65535: any drone exists; else a drone exists for the port (listening or not).
   bool isListening(unsigned short Port) const;
   unsigned countOfConnection(unsigned short Port) const;
   // Throws COLerror "TCPmultiAcceptor is not listening on port <n>." for an unknown port.
   AcceptorDrone* acceptor(unsigned short Port) const;
   IPdispatcher* dispatcher() const { return pDispatcher; }
   void portClosed(unsigned short Port);

private:
   AcceptorDrone* find(unsigned short Port) const;

   IPdispatcher* pDispatcher;
   int OpenCount;
   std::map<unsigned short, std::unique_ptr<AcceptorDrone>> Acceptors;
};
