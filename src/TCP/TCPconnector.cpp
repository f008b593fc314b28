/*
 * Drives one TCP connection from dispatcher events. Connecting by name goes through a lookup to
 * onAddressResolved and on to connecting by address; the first event on the socket then tells
 * whether that worked. Output is sent directly or held in PendingOutput, which writable events
 * drain, and a close waits for that buffer to empty. An accepted connector is deleted by its
 * listener, so a call that reaches connectionClosed, connectionFailed or detachConnection must be
 * the last use of the object.
 */
#include "TCPconnector.h"

#include "TCPacceptor.h"

#include "../COL/COLerror.h"
#include "../COL/COLfifoBuffer.h"
#include "../COL/COLostream.h"
#include "../COL/COLstrerror.h"
#include "../IP/IPdispatcher.h"
#include "../IP/IPexception.h"
#include "../IP/IPutils.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <ctime>

// Holds the connection's state and the steps that handleEvent, write and close share. It calls
// back into Parent, whose callbacks may close the socket in the middle of a step.
class TCPconnectorPrivate
{
public:
   TCPconnectorPrivate(TCPconnector& Parent, TCPacceptor* pParentListener)
       : PendingOutput(4096), pParentListener(pParentListener), Parent(Parent)
   {
   }

   // Clears what belongs to one open socket, dropping unsent output. HostName, Address, Port and
   // IsDoingLookup are left alone because connect stores the target before openSocket calls this.
   void resetConnection()
   {
      Parent.setConnected(false);
      PeerClosed = false;
      CloseWhenFlushed = false;
      HasMoreData = false;
      PendingOutput.clear();
   }

   unsigned send(const void* Data, unsigned Size);
   void flush();
   void peerClosed();
   void writable();
   void completeConnect();
   void shutdownSend();

   COLstring HostName;
   IPaddress Address;
   unsigned short Port = 0;
   // Set while a lookup is outstanding; it blocks a second connect, and answers that arrive
   // without it are ignored.
   bool IsDoingLookup = false;
   // The peer's end has been seen but held output may still be draining; writable then finishes
   // the close.
   bool PeerClosed = false;
   // close was called while output was held; writable repeats it after flushing.
   bool CloseWhenFlushed = false;
   // Whether the last read returned bytes, not proof that more are waiting.
   bool HasMoreData = false;
   bool SupportsIPv6 = true;
   COLfifoBuffer PendingOutput;
   // Null for an outgoing connection; otherwise the listener told when the connection ends.
   TCPacceptor* pParentListener;
   TCPconnector& Parent;
};

TCPconnector::TCPconnector(IPdispatcher* pDispatcher, TCPacceptor* pParentListener, int Handle)
    : TCPsocket(pDispatcher, Handle), pMember(new TCPconnectorPrivate(*this, pParentListener))
{
   if (pParentListener != NULL && !isValidHandle())
   {
      // Freed by hand because the destructor does not run for an object whose constructor throws.
      delete pMember;
      COL_PRE((pParentListener != NULL) ? isValidHandle() : true);
   }
}

// Closes a handle that is still open without any callback and without telling the listener.
// pMember goes last, since resetConnection needs it.
TCPconnector::~TCPconnector()
{
   if (isValidHandle())
   {
      try
      {
         unregisterFromDispatcher();
         pMember->resetConnection();
         pMember->IsDoingLookup = false;
         closeHandle();
      }
      catch (const COLerror&)
      {
      }
   }
   delete pMember;
}

TCPacceptor* TCPconnector::acceptor() const { return pMember->pParentListener; }
void TCPconnector::setAcceptor(TCPacceptor* pListener) { pMember->pParentListener = pListener; }
bool TCPconnector::supportsIPv6() const { return pMember->SupportsIPv6; }
void TCPconnector::setSupportsIPv6(bool Supports) { pMember->SupportsIPv6 = Supports; }
unsigned TCPconnector::pendingOutputSize() const
{
   return static_cast<unsigned>(pMember->PendingOutput.size());
}

void TCPconnector::print(COLostream& Stream) const
{
   Stream << (pMember->pParentListener ? "Server " : "Client ") << "TCP connector, ";
   if (pMember->HostName.size() > 0)
      Stream << pMember->HostName << "(" << IPaddressToString(pMember->Address) << ")";
   else
      Stream << IPaddressToString(pMember->Address);
   Stream << " port " << pMember->Port << ".";
}

// Sends what the system takes now; asks for a writable event when some is left.
unsigned TCPconnectorPrivate::send(const void* Data, unsigned Size)
{
   const ssize_t Result = ::send(Parent.handle(), Data, Size, MSG_NOSIGNAL);
   // Read at once, before the calls below can change the system's error number.
   const int Error = Result < 0 ? IPlastError() : 0;
   if (TCPsocketInfo* SocketInfo = TCPgetSocketInfo(Parent.handle()))
   {
      COL_ASSERT_AT("TCPconnector", Parent.handle() == SocketInfo->Handle);
      SocketInfo->LastWriteTime = time(nullptr);
      if (Result > 0)
         SocketInfo->BytesWritten += static_cast<uint64_t>(Result);
   }
   unsigned Sent = 0;
   if (Result < 0)
   {
      // Full system buffers are not a failure: they count as 0 bytes sent, and the data waits for
      // the next writable event.
      if (Error != ENOBUFS && Error != IPwouldBlock)
         throw IPexception(&Parent, IPopWrite, static_cast<uint32_t>(Error));
   }
   else
      Sent = static_cast<unsigned>(Result);
   // If 600 of 1000 bytes were taken, a writable event is requested and 600 returned; keeping the
   // other 400 is up to the caller.
   if (Sent < Size)
      Parent.dispatcher()->enableWrite(Parent);
   return Sent;
}

// Offers everything held and consumes just what was sent. With 400 bytes held and 300 taken, 100
// stay at the front in order, and send has already asked for another event.
void TCPconnectorPrivate::flush()
{
   const int32_t Held = PendingOutput.size();
   if (Held == 0)
      return;
   COLfifoBufferRead Window(PendingOutput, Held);
   Window.setAmountRead(static_cast<int32_t>(send(Window.data(), static_cast<unsigned>(Held))));
}

// Ends the sending direction only; incoming data can still be read until the peer closes.
void TCPconnectorPrivate::shutdownSend()
{
   ::shutdown(Parent.handle(), SHUT_WR);
   // The requested close is done, so later writable events must not repeat it.
   CloseWhenFlushed = false;
   if (TCPsocketInfo* SocketInfo = TCPgetSocketInfo(Parent.handle()))
   {
      COL_ASSERT_AT("TCPconnector", Parent.handle() == SocketInfo->Handle);
      SocketInfo->Status = "shutdown_send ";
   }
}

// The peer has closed its side. Once the output has drained this side closes too, and an
// accepted connection is handed back to its listener, which deletes it: nothing may touch the
// connector after that call.
void TCPconnectorPrivate::peerClosed()
{
   PeerClosed = true;
   // PeerClosed is already set, so writable calls this again after each flush until nothing is
   // held.
   if (PendingOutput.size() > 0)
      return;
   shutdownSend();
   // The callback runs before closeSocket and may close the socket itself; closeSocket then
   // returns early.
   Parent.onDisconnect();
   Parent.closeSocket();
   if (pParentListener)
      pParentListener->connectionClosed(&Parent);
}

// Flushes first, then settles a waiting close. With 400 bytes held and 300 sent, close finds 100
// left and sets CloseWhenFlushed again; the event that sends those 100 does the half-close.
// onReadyToSend is skipped in both cases, since the owner has asked to stop. peerClosed comes last
// because it may delete the connector.
void TCPconnectorPrivate::writable()
{
   flush();
   bool Closed = false;
   if (CloseWhenFlushed)
   {
      Parent.close();
      Closed = true;
   }
   if (!PeerClosed)
   {
      if (!Closed)
         Parent.onReadyToSend();
      return;
   }
   peerClosed();
}

void TCPconnectorPrivate::completeConnect()
{
   COL_PRE_AT("TCPconnector", Parent.isValidHandle());
   // Set before the callback so that onConnect can already write.
   Parent.setConnected(true);
   Parent.onConnect();
}

// An event on a socket not yet connected first settles the outcome of ::connect, then is handled
// as usual: a write event gives onConnect and then onReadyToSend.
void TCPconnector::handleEvent(unsigned short Event)
{
   if (!isConnected())
   {
      int Error = 0;
      socklen_t Length = sizeof Error;
      // A non-blocking connect leaves its result in SO_ERROR; 0 means the connection is up.
      if (getsockopt(handle(), SOL_SOCKET, SO_ERROR, &Error, &Length) != 0)
      {
         const int Number = errno;
         throw COLerror(COLstring("getsockopt() failed ") + COLstrerror(Number).c_str() + ".",
                        __LINE__, "TCPconnector", static_cast<uint32_t>(Number));
      }
      if (Error != 0)
         throw IPexception(this, IPopConnect, static_cast<uint32_t>(Error));
      pMember->completeConnect();
      // onConnect may have closed the socket.
      if (!isValidHandle())
         return;
   }
   switch (Event)
   {
   case IPeventRead:
   {
      if (!isValidHandle() || !isConnected())
         return;
      // Peeking at one byte tells data from the end of the stream without taking anything from the
      // owner's read.
      char Byte;
      const ssize_t Result = ::recv(handle(), &Byte, 1, MSG_PEEK);
      if (Result < 0)
      {
         const int Error = IPlastError();
         if (Error != EINPROGRESS && Error != IPwouldBlock)
            throw IPexception(this, IPopSelect, static_cast<uint32_t>(Error));
      }
      else if (Result == 0)
      {
         // A socket at its end stays readable, so read events would keep coming while held output
         // drains.
         dispatcher()->disableRead(*this);
         pMember->HasMoreData = false;
         pMember->peerClosed();
         return;
      }
      onIncomingData();
      return;
   }
   case IPeventWrite:
      pMember->writable();
      return;
   case IPeventConnect:
      pMember->completeConnect();
      return;
   case IPeventClose:
      pMember->peerClosed();
      return;
   default:
      return;
   }
}

// Completes hardClose for an accepted connector by having the listener delete it. An outgoing one
// has no listener and is left to its owner.
void TCPconnector::releaseDeferred()
{
   if (pMember->pParentListener)
      pMember->pParentListener->detachConnection(this);
}

void TCPconnector::onAddressResolved(const COLstring& Host, const IPaddress& Address)
{
   // Drops a late answer, such as one for an earlier host name.
   if (!pMember->IsDoingLookup || Host != pMember->HostName)
      return;
   // Cleared before connect, which refuses to start while a lookup is marked as running.
   pMember->IsDoingLookup = false;
   if (isConnected())
      return;
   // No caller of connect is waiting any more, so errors are turned into handleError. An
   // IPexception goes on as it is; another COLerror is wrapped first.
   try
   {
      connect(Address, pMember->Port);
      if (TCPsocketInfo* SocketInfo = TCPcreateSocketInfo(handle()))
      {
         SocketInfo->HostName = Host;
         SocketInfo->RemoteAddress = Address;
      }
   }
   catch (IPexception& Error)
   {
      handleError(Error);
   }
   catch (const COLerror& Error)
   {
      IPexception Wrapped(this, Error);
      handleError(Wrapped);
   }
}

void TCPconnector::onResolveFailed(const COLstring& Host, const IPexception& Error)
{
   if (!pMember->IsDoingLookup || Host != pMember->HostName)
      return;
   pMember->IsDoingLookup = false;
   // handleError takes a non-const reference, hence the copy.
   IPexception Copy(Error);
   handleError(Copy);
}

// onError sees the socket before it is closed. The listener is told last, because connectionFailed
// deletes this connector.
void TCPconnector::handleError(IPexception& Error)
{
   onError(Error);
   closeSocket();
   if (pMember->pParentListener)
      pMember->pParentListener->connectionFailed(this, Error);
}

// Does not register with the dispatcher; connect does that once the remote address has been
// prepared.
void TCPconnector::openSocket()
{
   COL_PRE(!isValidHandle());
   COL_PRE(!isConnected());
   pMember->resetConnection();
   createHandle();
   applySocketOptions();
}

// Drops the connection at once, unsent output included, with no callback. Does nothing without a
// valid handle, so repeated calls are harmless.
void TCPconnector::closeSocket()
{
   if (!isValidHandle())
      return;
   unregisterFromDispatcher();
   pMember->resetConnection();
   pMember->IsDoingLookup = false;
   closeHandle();
}

// A second connect during a lookup would overwrite the HostName and Port that the pending answer
// relies on.
static void refuseTwice(bool Connected, bool DoingLookup)
{
   if (Connected)
      throw COLerror("Socket already connected; cannot connect twice.", __LINE__, "TCPconnector",
                     0x80000100);
   if (DoingLookup)
      throw COLerror("Already doing DNS lookup for previous connect.", __LINE__, "TCPconnector",
                     0x80000100);
}

void TCPconnector::connect(const COLstring& Destination, unsigned short Port)
{
   refuseTwice(isConnected(), pMember->IsDoingLookup);
   if (Destination.size() == 0)
      throw COLerror("No destination to connect to. Specify either hostname or IP address.",
                     __LINE__, "TCPconnector", 0x80000100);
   IPaddress Numeric;
   // A numeric address needs no lookup and goes straight to the other overload.
   if (IPstringToAddress(Destination, Numeric))
   {
      if (!pMember->SupportsIPv6 && Numeric.family() == AF_INET6)
         throw COLerror("This connection does not support IPv6.", __LINE__, "TCPconnector",
                        0x80000500);
      connect(Numeric, Port);
      return;
   }
   pMember->HostName = Destination;
   pMember->Port = Port;
   dispatcher()->resolve(*this, Destination);
   // Set after resolve returns, so a resolve that throws leaves the connector free for another
   // connect.
   pMember->IsDoingLookup = true;
}

// Returns before the connection is usable; handleEvent learns the outcome and calls onConnect.
void TCPconnector::connect(const IPaddress& Address, unsigned short Port)
{
   refuseTwice(isConnected(), pMember->IsDoingLookup);
   if (!pMember->SupportsIPv6 && Address.family() == AF_INET6)
      throw COLerror("This connection does not support IPv6.", __LINE__, "TCPconnector", 0x80000500);
   pMember->Address = Address;
   pMember->Port = Port;
   // A socket is tied to one family, so an IPv4 handle is replaced when the target is IPv6. An
   // open handle of the right family is reused.
   if (!isValidHandle() || Address.family() != ipFamily())
   {
      closeSocket();
      setIpFamily(Address.family());
      openSocket();
   }
   sockaddr_storage Remote;
   memset(&Remote, 0, sizeof Remote);
   socklen_t Length = 0;
   if (ipFamily() == AF_INET)
   {
      sockaddr_in& a = reinterpret_cast<sockaddr_in&>(Remote);
      uint32_t V4 = 0;
      if (!Address.toIPv4(V4))
         throw IPexception(this, "This platform does not support connecting to an IPv6 address.",
                           IPopConnect);
      a.sin_family = AF_INET;
      a.sin_addr.s_addr = V4;
      a.sin_port = htons(Port);
      Length = sizeof a;
   }
   else if (ipFamily() == AF_INET6)
   {
      if (!IPhasIpV6Support())
         throw COLerror("This platform does not support IPv6.", __LINE__, "TCPconnector", 0x80000500);
      sockaddr_in6& a = reinterpret_cast<sockaddr_in6&>(Remote);
      a.sin6_family = AF_INET6;
      memcpy(&a.sin6_addr, Address.bytes(), 16);
      a.sin6_port = htons(Port);
      Length = sizeof a;
   }
   else
      COL_PRE(false);
   registerWithDispatcher();
   dispatcher();
   TCPsocketInfo* SocketInfo = TCPcreateSocketInfo(handle());
   SocketInfo->Status = "connecting ";
   if (pMember->pParentListener)
      SocketInfo->LocalPort = pMember->pParentListener->port();
   if (::connect(handle(), reinterpret_cast<sockaddr*>(&Remote), Length) == -1)
   {
      const int Error = IPlastError();
      // EINPROGRESS is the normal answer of a non-blocking socket and not a failure.
      if (Error != EINPROGRESS && Error != IPwouldBlock)
      {
         SocketInfo->Status = "connect_error ";
         throw IPexception(this, IPopConnect, static_cast<uint32_t>(Error));
      }
   }
   COL_ASSERT(handle() == SocketInfo->Handle);
   // Written even while the connection is still being made; isConnected changes later, in
   // completeConnect.
   SocketInfo->Status = "connected ";
   SocketInfo->StatusTime = time(nullptr);
   SocketInfo->RemoteAddress = Address;
   SocketInfo->RemotePort = Port;
   unsigned short LocalPort = 0;
   if (IPlocalPort(handle(), &LocalPort))
      SocketInfo->LocalPort = LocalPort;
}

// Returns 0 when nothing is waiting as well as at the end of the stream; handleEvent tells the two
// apart by peeking. After a read that returned bytes hasMoreData is true, and the read that
// returns 0 clears it, so an owner can loop on it.
unsigned TCPconnector::read(void* Buffer, unsigned Size)
{
   if (!isValidHandle() || !isConnected())
      throw COLerror("Cannot read from unconnected socket. Consider calling read() after "
                     "onIncomingData() or equivalent callback is called.",
                     __LINE__, "TCPconnector", 0x80000100);
   const ssize_t Result = ::recv(handle(), Buffer, Size, 0);
   const int Error = Result < 0 ? IPlastError() : 0;
   if (TCPsocketInfo* SocketInfo = TCPgetSocketInfo(handle()))
   {
      COL_ASSERT(handle() == SocketInfo->Handle);
      SocketInfo->LastReadTime = time(nullptr);
      if (Result > 0)
         SocketInfo->BytesRead += static_cast<uint64_t>(Result);
   }
   unsigned Received = 0;
   if (Result < 0)
   {
      if (Error != IPwouldBlock)
      {
         pMember->HasMoreData = false;
         throw IPexception(this, IPopRead, static_cast<uint32_t>(Error));
      }
   }
   else
      Received = static_cast<unsigned>(Result);
   pMember->HasMoreData = Received != 0;
   return Received;
}

// Accepts the whole of Size or throws. If 600 of 1000 bytes go out, 400 are held and 1000 is
// returned.
unsigned TCPconnector::write(const void* Data, unsigned Size)
{
   if (!isValidHandle() || !isConnected())
      throw COLerror("Cannot write from unconnected socket. Consider calling write() after "
                     "onConnect()/onReadyToSend() or equivalent callback is called.",
                     __LINE__, "TCPconnector", 0x80000100);
   if (Size == 0)
      return 0;
   unsigned Sent = 0;
   // Sends directly only when nothing is held, otherwise new bytes would overtake older ones.
   if (pMember->PendingOutput.size() == 0)
      Sent = pMember->send(Data, Size);
   if (Sent < Size)
      pMember->PendingOutput.write(static_cast<const char*>(Data) + Sent,
                                   static_cast<int32_t>(Size - Sent));
   return Size;
}

unsigned short TCPconnector::port() const { return pMember->Port; }
const COLstring& TCPconnector::hostName() const { return pMember->HostName; }
const IPaddress& TCPconnector::address() const { return pMember->Address; }

// The handle stays open after the half-close until peerClosed, an error or hardClose closes it.
void TCPconnector::close()
{
   if (!isValidHandle() || !isConnected())
      throw COLerror("Cannot close unconnected socket.", __LINE__, "TCPconnector", 0x80000100);
   if (pMember->PendingOutput.size() > 0)
   {
      pMember->CloseWhenFlushed = true;
      return;
   }
   pMember->shutdownSend();
}

// Deletion is deferred because this may be called from one of the connector's own callbacks, with
// its methods still on the stack.
void TCPconnector::hardClose()
{
   closeSocket();
   if (pMember->pParentListener)
      dispatcher()->releaseLater(*this);
}

bool TCPconnector::hasPendingOutput() const { return pMember->PendingOutput.size() > 0; }
bool TCPconnector::hasMoreData() const { return pMember->HasMoreData; }

void TCPconnector::attachAccepted(const IPaddress& PeerAddress, unsigned short PeerPort)
{
   COL_ASSERT(!pMember->IsDoingLookup);
   pMember->HostName = COLstring();
   pMember->Address = PeerAddress;
   pMember->Port = PeerPort;
   // The handshake is already complete, so the connector is marked connected before registration;
   // its first event then skips the connect check and onConnect.
   setConnected(true);
   applySocketOptions();
   registerWithDispatcher();
}
