/*
 * Holds the shared state of a watched socket and the helpers that set up and query raw
 * descriptors. Construction enrols the socket with its dispatcher and destruction makes the
 * dispatcher forget it; in between, registering and unregistering quietly do nothing once the
 * dispatcher pointer is cleared, while dispatcher() throws. Error numbers pass through
 * IPerrorCode, so callers compare against one would-block value.
 */
#include "IPsocket.h"

#include "IPdispatcher.h"
#include "IPexception.h"

#include "../COL/COLerror.h"
#include "../COL/COLostream.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <atomic>
#include <cerrno>

// Serials only need to differ from the value a holder read earlier: each assignment adds the
// address of the socket's serial field to one process-wide sum.
static std::atomic<uint64_t> IPsocketSerialSum{0};

IPsocket::IPsocket(IPdispatcher* pDispatcher, int Handle)
    : m_Serial(0), m_Handle(Handle), m_pDispatcher(pDispatcher)
{
   // The serial is set before the dispatcher sees the socket. Derived parts do not exist yet, so
   // enrolSocket must not call the pure virtual methods.
   newSerial();
   if (m_pDispatcher)
      m_pDispatcher->enrolSocket(*this);
}

IPsocket::~IPsocket()
{
   if (m_pDispatcher)
      m_pDispatcher->forgetSocket(*this);
}

void IPsocket::newSerial()
{
   const uint64_t Step = reinterpret_cast<uintptr_t>(&m_Serial);
   m_Serial = IPsocketSerialSum.fetch_add(Step, std::memory_order_relaxed) + Step;
}

void IPsocket::setHandle(int Handle)
{
   m_Handle = Handle;
   // Renewed even for an equal number, since the system reuses closed descriptors.
   newSerial();
}

IPdispatcher* IPsocket::dispatcher() const
{
   if (!m_pDispatcher)
      throw COLerror("Dispatcher already destroyed.", __LINE__, "IPsocket", 0x80000100);
   return m_pDispatcher;
}

void IPsocket::registerWithDispatcher()
{
   if (m_pDispatcher)
      m_pDispatcher->addSocket(*this);
}

void IPsocket::unregisterFromDispatcher()
{
   if (m_pDispatcher)
      m_pDispatcher->removeSocket(*this);
}

int IPsocket::applySocketOptions() { return IPsetSocketOptions(m_Handle); }

COLostream& operator<<(COLostream& Stream, const IPsocket& Socket)
{
   Socket.print(Stream);
   return Stream;
}

int IPsetSocketOptions(int Handle)
{
   // A failing step does not stop the later ones: a socket that refuses TCP_NODELAY still becomes
   // non-blocking.
   int LastError = 0;
   const int One = 1;
   if (setsockopt(Handle, IPPROTO_TCP, TCP_NODELAY, &One, sizeof One) != 0)
      LastError = errno;
   if (fcntl(Handle, F_SETFD, FD_CLOEXEC) != 0)
      LastError = errno;
   if (fcntl(Handle, F_SETFL, O_NONBLOCK) != 0)
      LastError = errno;
   errno = 0;
   return LastError;
}

int IPsetNoDelay(int Handle, int* pError)
{
   const int One = 1;
   const int Result = setsockopt(Handle, IPPROTO_TCP, TCP_NODELAY, &One, sizeof One);
   if (Result != 0 && pError)
      *pError = errno;
   return Result;
}

bool IPlocalPort(int Handle, unsigned short* pPort)
{
   COL_ASSERT_AT("IPsocket", pPort);
   *pPort = 0;
   if (Handle == -1)
      return false;
   sockaddr_storage Address;
   socklen_t Length = sizeof Address;
   if (getsockname(Handle, reinterpret_cast<sockaddr*>(&Address), &Length) != 0)
      return false;
   // Ports are stored in network order: 8080 is 0x1F90, which a little-endian host would read
   // unswapped as 36895. An unbound socket yields true with port 0.
   if (Address.ss_family == AF_INET)
      *pPort = ntohs(reinterpret_cast<sockaddr_in*>(&Address)->sin_port);
   else if (Address.ss_family == AF_INET6)
      *pPort = ntohs(reinterpret_cast<sockaddr_in6*>(&Address)->sin6_port);
   else
      return false;
   return true;
}

int IPerrorCode(int ErrorNumber)
{
   if (ErrorNumber == EAGAIN || ErrorNumber == EWOULDBLOCK)
      return IPwouldBlock;
   return ErrorNumber;
}

// Call it straight after the failing call, before anything else can change errno.
int IPlastError() { return IPerrorCode(errno); }
