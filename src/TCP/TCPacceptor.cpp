/*
 * Runs the listening side of TCP. listen opens, binds and registers a socket; a read or accept
 * event then leads through accept and onAccept to createConnection, and the connector that comes
 * back is stored in m_Connections, which owns it. Connectors report their own end through
 * connectionClosed or connectionFailed, and are deleted there after the callback. closeAll and
 * those two share m_IsClosing, so that whichever sees the list empty reports
 * onAllConnectionsClosed.
 */
#include "TCPacceptor.h"

#include "TCPconnector.h"

#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
#include "../COL/COLstrerror.h"
#include "../IP/IPdispatcher.h"
#include "../IP/IPutils.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

TCPacceptor::TCPacceptor(IPdispatcher* pDispatcher)
    : TCPsocket(pDispatcher, -1), m_Port(0), m_IsClosing(false)
{
}

TCPacceptor::~TCPacceptor()
{
   // A destructor must not let an exception out, so a failed close is swallowed and the
   // connections are still released.
   try
   {
      closeSocket();
   }
   catch (const COLerror&)
   {
   }
   while (!m_Connections.empty())
   {
      try
      {
         m_Connections.pop_back();
      }
      catch (const COLerror&)
      {
      }
   }
}

// Fills Storage for bind and returns the length that belongs to the family. The IPv4 value goes
// into s_addr without htonl, so toIPv4 has to deliver it in network byte order.
static socklen_t localAddress(int Family, unsigned short Port, const IPaddress& Address,
                              sockaddr_storage& Storage)
{
   // Clears the fields not set below, such as the IPv6 scope and flow information, which bind
   // would otherwise read as garbage.
   memset(&Storage, 0, sizeof Storage);
   if (Family == AF_INET)
   {
      sockaddr_in& a = reinterpret_cast<sockaddr_in&>(Storage);
      a.sin_family = AF_INET;
      a.sin_port = htons(Port);
      uint32_t V4 = 0;
      a.sin_addr.s_addr = (Address.isValid() && Address.toIPv4(V4)) ? V4 : htonl(INADDR_ANY);
      return sizeof a;
   }
   if (Family == AF_INET6)
   {
      if (!IPhasIpV6Support())
         throw COLerror("This platform does not support IPv6.", __LINE__, "TCPacceptor", 0x80000500);
      sockaddr_in6& a = reinterpret_cast<sockaddr_in6&>(Storage);
      a.sin6_family = AF_INET6;
      a.sin6_port = htons(Port);
      if (Address.isValid())
         memcpy(&a.sin6_addr, Address.bytes(), 16);
      else
         a.sin6_addr = in6addr_any;
      return sizeof a;
   }
   COL_PRE_AT("TCPacceptor", false);
   return 0;
}

// A failure after openSocket unregisters and closes the handle before the exception goes on, so a
// failed listen leaves the object not listening and ready for another try. m_Port is set after
// openSocket because openSocket zeroes it.
void TCPacceptor::listen(unsigned short Port, const IPaddress& Address, bool UseIPv6)
{
   setIpFamily(UseIPv6 ? AF_INET6 : AF_INET);
   openSocket();
   TCPsocketInfo* SocketInfo = TCPgetSocketInfo(handle());
   COL_ASSERT(SocketInfo && SocketInfo->Handle == handle());
   SocketInfo->StatusTime = time(nullptr);
   m_Port = Port;
   try
   {
      sockaddr_storage Local;
      const socklen_t Length = localAddress(ipFamily(), Port, Address, Local);
      // Must come before bind: it lets the port be bound again while old connections on it are
      // still in TIME_WAIT.
      const int One = 1;
      IPcheckSocketResult(this, IPopSetOption,
                          setsockopt(handle(), SOL_SOCKET, SO_REUSEADDR, &One, sizeof One));
      if (::bind(handle(), reinterpret_cast<sockaddr*>(&Local), Length) == -1)
      {
         const int Error = IPlastError();
         if (Error != IPwouldBlock)
         {
            SocketInfo->Status = "bind_error ";
            COLstring Text;
            {
               COLostream Stream(Text);
               Stream << "Failed bind operation on port " << Port << ". " << COLstrerror(Error)
                      << COLendl;
               print(Stream);
            }
            IPexception BindError(nullptr, Text, static_cast<uint32_t>(Error));
            BindError.setSocket(this);
            throw BindError;
         }
      }
      // With Port 0 the system picks a port, say 49152, and m_Port becomes 49152. With Port 8080
      // the lookup is skipped and m_Port stays 8080.
      unsigned short BoundPort = Port;
      if (Port == 0 && IPlocalPort(handle(), &BoundPort))
         m_Port = BoundPort;
      SocketInfo->Status = "bind ";
      SocketInfo->LocalPort = m_Port;
      IPcheckSocketResult(this, IPopListen, ::listen(handle(), 128));
      SocketInfo->Status = "listening ";
      COL_POST(isListening() == true);
   }
   catch (...)
   {
      // Appended, so the record keeps the step that failed: "bind_error listen_error " after a
      // failed bind, "bind listen_error " after a failed listen.
      SocketInfo->Status += "listen_error ";
      unregisterFromDispatcher();
      closeHandle();
      COL_POST(isListening() == false);
      throw;
   }
}

// With no connections the callback comes before this returns; otherwise it waits for
// connectionClosed or connectionFailed to empty the list. A second call during that wait does
// nothing. The loop may use an index because TCPconnector::close only half-closes and does not
// remove the connector from the list.
void TCPacceptor::closeAll()
{
   if (m_IsClosing)
      return;
   m_IsClosing = true;
   closeSocket();
   for (size_t i = 0; i < m_Connections.size(); ++i)
      m_Connections[i]->close();
   if (m_Connections.empty())
   {
      m_IsClosing = false;
      onAllConnectionsClosed();
   }
}

// The acceptor keeps ownership; the pointer is dead once the connector has been removed.
TCPconnector* TCPacceptor::connection(int n) const
{
   const int size_ = static_cast<int>(m_Connections.size());
   COL_PRE(n >= 0 && n < size_);
   return m_Connections[static_cast<size_t>(n)].get();
}

// Gives -1 for a connector that is not in the list, which removeConnection's precondition then
// rejects.
int TCPacceptor::indexOfConnection(const TCPconnector* pConnection) const
{
   for (size_t i = 0; i < m_Connections.size(); ++i)
      if (m_Connections[i].get() == pConnection)
         return static_cast<int>(i);
   return -1;
}

// Ownership passes only when this returns. If it throws, the caller still has to delete the
// connector, as onAccept does.
void TCPacceptor::adoptConnection(TCPconnector* pConnection)
{
   COL_PRE(pConnection->acceptor() == this);
   m_Connections.emplace_back(pConnection);
}

// Takes in a connector that already exists, with the same last steps as onAccept. It is adopted
// before attachAccepted registers it, because events may lead to connectionClosed, which must find
// it in the list.
void TCPacceptor::acceptConnection(TCPconnector* pConnection, int, const IPaddress& PeerAddress,
                                   unsigned short PeerPort)
{
   adoptConnection(pConnection);
   pConnection->attachAccepted(PeerAddress, PeerPort);
   onNewConnection(pConnection);
}

void TCPacceptor::removeConnection(TCPconnector* pConnection)
{
   const int ItemIndex = indexOfConnection(pConnection);
   const int size_ = static_cast<int>(m_Connections.size());
   COL_PRE(ItemIndex >= 0 && ItemIndex < size_);
   // Moved out first and destroyed at the end of the function, so the list no longer holds the
   // slot while the connector's destructor runs.
   std::unique_ptr<TCPconnector> Doomed = std::move(m_Connections[static_cast<size_t>(ItemIndex)]);
   m_Connections.erase(m_Connections.begin() + ItemIndex);
}

// The callback runs first, while the connector is alive and still counted. It must not remove the
// connector itself, or removeConnection would not find it.
void TCPacceptor::connectionClosed(TCPconnector* pConnection)
{
   onConnectionClosed(pConnection);
   removeConnection(pConnection);
   if (m_Connections.empty() && m_IsClosing)
   {
      // Cleared before the callback, so that the callback can start another closeAll.
      m_IsClosing = false;
      onAllConnectionsClosed();
   }
}

// A failure counts towards closeAll like a normal close: if the last remaining connection fails,
// onAllConnectionsClosed still follows.
void TCPacceptor::connectionFailed(TCPconnector* pConnection, const IPexception& Error)
{
   onConnectionError(pConnection, Error);
   removeConnection(pConnection);
   if (m_Connections.empty() && m_IsClosing)
   {
      m_IsClosing = false;
      onAllConnectionsClosed();
   }
}

void TCPacceptor::detachConnection(TCPconnector* pConnection) { removeConnection(pConnection); }

void TCPacceptor::refuseConnection(int Handle)
{
   // The result is ignored because the peer may be gone already.
   shutdown(Handle, SHUT_RDWR);
   IPcheckSocketResult(this, IPopClose, ::close(Handle));
   TCPremoveSocketInfo(Handle);
   COL_ASSERT(NULL == TCPgetSocketInfo(Handle));
}

void TCPacceptor::print(COLostream& Stream) const
{
   Stream << "TCP listener (" << handle() << ")"
          << " (" << countOfConnection() << " connections)" << COLendl;
}

void TCPacceptor::handleEvent(unsigned short Event)
{
   if (Event == IPeventRead || Event == IPeventAccept)
      accept();
}

// Takes one connection per event and creates its socket record before onAccept, since
// refuseConnection expects to remove one.
void TCPacceptor::accept()
{
   COL_PRE(isListening());
   if (ipFamily() == AF_INET6 && !IPhasIpV6Support())
      throw COLerror("This platform does not support IPv6.", __LINE__, "TCPacceptor", 0x80000500);
   COL_PRE(ipFamily() == AF_INET || ipFamily() == AF_INET6);
   sockaddr_storage Peer;
   socklen_t Length = sizeof Peer;
   // SOCK_CLOEXEC is applied in the same call, leaving no gap in which a child process could
   // inherit the descriptor.
   const int PeerHandle = ::accept4(handle(), reinterpret_cast<sockaddr*>(&Peer), &Length, SOCK_CLOEXEC);
   if (PeerHandle == -1)
   {
      const int e = IPlastError();
      // The pending connection vanished or the call was interrupted; the listener itself is still
      // good, so nothing is reported.
      if (e == EINTR || e == IPwouldBlock || e == ECONNABORTED)
         return;
      COLstring Text;
      {
         COLostream Stream(Text);
         Stream << "Socket accept on port " << m_Port << " failed due to " << e << ":'"
                << COLstrerror(e) << "'";
         if (e == EMFILE)
            Stream << ", #OpenSockets=" << TCPcountOfSocketInfo();
      }
      onAcceptError(e, Text.c_str());
      return;
   }
   // The descriptor exists but its number is not accepted, which is reported as EMFILE. It has no
   // record yet, so it is closed directly and not through refuseConnection.
   if (!TCPisValidHandle(PeerHandle))
   {
      COLstring Text;
      {
         COLostream Stream(Text);
         Stream << "Socket accept on port " << m_Port << " failed due to "
                << " too many open sockets (FD_SETSIZE=" << 2048 << " reached)";
      }
      onAcceptError(EMFILE, Text.c_str());
      shutdown(PeerHandle, SHUT_RDWR);
      ::close(PeerHandle);
      return;
   }
   TCPsocketInfo* SocketInfo = TCPcreateSocketInfo(PeerHandle);
   COL_ASSERT(SocketInfo && SocketInfo->Handle == PeerHandle);
   SocketInfo->Status = "accepted ";
   SocketInfo->StatusTime = time(nullptr);
   SocketInfo->LocalPort = m_Port;
   IPaddress PeerAddress;
   unsigned short PeerPort = 0;
   if (Peer.ss_family == AF_INET)
   {
      const sockaddr_in& a = reinterpret_cast<const sockaddr_in&>(Peer);
      PeerAddress = IPaddress(static_cast<uint32_t>(a.sin_addr.s_addr));
      // The port arrives in network order: bytes 0x1F 0x90 become 8080. The address is handed over
      // unconverted.
      PeerPort = ntohs(a.sin_port);
   }
   else if (Peer.ss_family == AF_INET6)
   {
      const sockaddr_in6& a = reinterpret_cast<const sockaddr_in6&>(Peer);
      PeerAddress = IPaddress(&a.sin6_addr, 16);
      PeerPort = ntohs(a.sin6_port);
   }
   SocketInfo->RemoteAddress = PeerAddress;
   SocketInfo->RemotePort = PeerPort;
   onAccept(PeerHandle, PeerAddress, PeerPort);
}

// Responsibility for the descriptor moves in steps: nobody has it until createConnection returns,
// then the connector, and after adoptConnection the list. Each failure path cleans up for the step
// it is in.
void TCPacceptor::onAccept(int Handle, const IPaddress& PeerAddress, unsigned short PeerPort)
{
   TCPconnector* pConnection = nullptr;
   try
   {
      pConnection = createConnection(*this, Handle, PeerAddress);
   }
   catch (...)
   {
      // The descriptor has no owner yet: close it rather than leak it.
      try
      {
         // An error while refusing is dropped so that the rethrow below carries the one from
         // createConnection.
         refuseConnection(Handle);
      }
      catch (const COLerror&)
      {
      }
      throw;
   }
   if (!pConnection)
   {
      refuseConnection(Handle);
      return;
   }
   try
   {
      adoptConnection(pConnection);
   }
   catch (...)
   {
      delete pConnection; // not ours to keep: its destructor closes the descriptor
      throw;
   }
   pConnection->attachAccepted(PeerAddress, PeerPort);
   onNewConnection(pConnection);
}

// onError runs while the handle is still open. Accepted connections are left alone.
void TCPacceptor::handleError(IPexception& Error)
{
   onError(Error);
   closeSocket();
}

void TCPacceptor::openSocket()
{
   COL_PRE(!isListening());
   m_Port = 0;
   m_IsClosing = false;
   createHandle();
   registerWithDispatcher();
}

// May be called repeatedly. Unregistering comes first, so the dispatcher does not keep a
// descriptor number that the system may hand out again. m_Port is kept for later callbacks.
void TCPacceptor::closeSocket()
{
   if (isValidHandle())
   {
      unregisterFromDispatcher();
      closeHandle();
   }
   COL_POST(isListening() == false);
}
