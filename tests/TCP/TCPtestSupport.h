// Test connectors and acceptors that record their callbacks, and plain blocking sockets for
// the far side of a connection.
#pragma once

#include "../IP/IPtestLoop.h"

#include "IPexception.h"
#include "IPutils.h"
#include "TCPacceptor.h"
#include "TCPconnector.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

inline IPaddress loopback()
{
   IPaddress a;
   IPstringToAddress("127.0.0.1", a);
   return a;
}

// Each callback updates its record first and calls Loop.check() last. Conditions given to
// Loop.run, such as Client.Connects == 1, read these records, so new callbacks should keep that
// order.
class TestConnector : public TCPconnector
{
public:
   TestConnector(TestLoop& Loop, TCPacceptor* pParent = nullptr, int Handle = -1)
       : TCPconnector(&Loop.Dispatcher, pParent, Handle), Loop(Loop)
   {
   }
   void onError(const IPexception& Error) override
   {
      Errors.push_back(Error.description().c_str());
      LastErrorCode = Error.code();
      Loop.check();
   }
   void onIncomingData() override
   {
      // With ReadIncoming off the bytes stay in the socket, and the test decides when to read
      // them, if at all.
      if (ReadIncoming)
      {
         char Buffer[65536];
         // Reads until read() returns 0, which means nothing more is waiting; a longer burst
         // arrives in pieces of at most 65536 bytes.
         while (unsigned n = read(Buffer, sizeof Buffer))
            Received.append(Buffer, n);
      }
      Loop.check();
   }
   void onConnect() override
   {
      ++Connects;
      Loop.check();
   }
   void onDisconnect() override
   {
      ++Disconnects;
      Loop.check();
   }
   void onReadyToSend() override
   {
      ++ReadyToSend;
      Loop.check();
   }

   TestLoop& Loop;
   bool ReadIncoming = true;
   std::string Received;
   std::vector<std::string> Errors;
   // Code of the latest error only, while Errors keeps the text of each one in order.
   uint32_t LastErrorCode = 0;
   int Connects = 0, Disconnects = 0, ReadyToSend = 0;
};

// A connection enters Live in onNewConnection and leaves it through forget(), whether it was
// closed, failed or was detached. The counters and lists are public so that a test's wait
// condition can read them directly.
class TestAcceptor : public TCPacceptor
{
public:
   explicit TestAcceptor(TestLoop& Loop) : TCPacceptor(&Loop.Dispatcher), Loop(Loop) {}
   TCPconnector* createConnection(TCPacceptor& Listener, int Handle, const IPaddress&) override
   {
      // Throwing comes before the count, so a thrown offer leaves Offered as it was, while a
      // refused one still raises it.
      if (Throw)
         throw COLerror("connection factory failed", 0x80000100);
      ++Offered;
      if (Refuse)
      {
         // A refusal leaves no connector for onNewConnection to announce, so the loop is checked
         // here.
         Loop.check();
         return nullptr;
      }
      return new TestConnector(Loop, &Listener, Handle);
   }
   void onNewConnection(TCPconnector* pConnection) override
   {
      // The cast holds because createConnection makes nothing but TestConnector objects.
      Live.push_back(static_cast<TestConnector*>(pConnection));
      Loop.check();
   }
   void onConnectionClosed(TCPconnector* pConnection) override
   {
      // Count before forget(), because forget() ends with Loop.check() and a condition on Closed
      // must see the new value.
      ++Closed;
      forget(pConnection);
   }
   void onConnectionError(TCPconnector* pConnection, const IPexception&) override
   {
      ++ConnectionErrors;
      forget(pConnection);
   }
   void onError(const IPexception& Error) override
   {
      Errors.push_back(Error.description().c_str());
      Loop.check();
   }
   void onAcceptError(int, const char* Message) override
   {
      AcceptErrors.push_back(Message);
      Loop.check();
   }
   void onAllConnectionsClosed() override
   {
      ++AllClosed;
      Loop.check();
   }
   void detachConnection(TCPconnector* pConnection) override
   {
      // Taken out of Live before the base class runs; the check after it lets a condition see what
      // the base class changed.
      forget(pConnection);
      TCPacceptor::detachConnection(pConnection);
      Loop.check();
   }
   // Compares addresses and never follows the pointer, so a connection that is not in Live, or was
   // removed before, changes nothing.
   void forget(TCPconnector* pConnection)
   {
      Live.erase(std::remove(Live.begin(), Live.end(), pConnection), Live.end());
      Loop.check();
   }

   TestLoop& Loop;
   bool Refuse = false, Throw = false;
   int Offered = 0, Closed = 0, ConnectionErrors = 0, AllClosed = 0;
   // Pointers for the test to look at; this class does not delete them.
   std::vector<TestConnector*> Live;
   std::vector<std::string> Errors, AcceptErrors;
};

// A plain blocking socket with a receive time-out, for the far side of a connection.
class RawSocket
{
public:
   explicit RawSocket(int Handle = -1) : Handle(Handle) { setTimeout(); }
   ~RawSocket()
   {
      if (Handle >= 0)
         ::close(Handle);
   }
   static RawSocket listening(unsigned short& Port, int ReceiveBuffer = 0)
   {
      RawSocket s(::socket(AF_INET, SOCK_STREAM, 0));
      // Set before listen, because accepted sockets inherit the buffer size and the TCP window
      // scale is settled during the handshake. 0 keeps the system's default.
      if (ReceiveBuffer)
         setsockopt(s.Handle, SOL_SOCKET, SO_RCVBUF, &ReceiveBuffer, sizeof ReceiveBuffer);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      // sin_port is still 0, so the system picks a free port; getsockname below overwrites the
      // address with the one chosen.
      bind(s.Handle, reinterpret_cast<sockaddr*>(&a), sizeof a);
      ::listen(s.Handle, 8);
      socklen_t Length = sizeof a;
      getsockname(s.Handle, reinterpret_cast<sockaddr*>(&a), &Length);
      Port = ntohs(a.sin_port);
      return s;
   }
   static RawSocket connected(unsigned short Port)
   {
      RawSocket s(::socket(AF_INET, SOCK_STREAM, 0));
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      a.sin_port = htons(Port);
      // A failed connect gives back a socket whose Handle is -1, so the caller can test for it.
      if (::connect(s.Handle, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
         s.close();
      return s;
   }
   // The source is left with -1 so that the descriptor is closed once. The time-out belongs to the
   // descriptor and moves with it. Declaring this constructor also removes the implicit copy.
   RawSocket(RawSocket&& Other) noexcept : Handle(Other.Handle) { Other.Handle = -1; }
   // The accepted socket gets its own time-out from the constructor. If accept fails, the result
   // holds Handle -1.
   RawSocket accept() { return RawSocket(::accept(Handle, nullptr, nullptr)); }
   void close()
   {
      if (Handle >= 0)
         ::close(Handle);
      // Makes a second close, or the destructor after a close, harmless; otherwise it could close
      // a descriptor that has since been given to another socket.
      Handle = -1;
   }
   // Closes with a reset instead of an orderly release.
   void abort()
   {
      // Linger on with zero seconds makes close drop unsent data and send a RST.
      linger Linger{1, 0};
      setsockopt(Handle, SOL_SOCKET, SO_LINGER, &Linger, sizeof Linger);
      close();
   }
   // Reads until Count bytes or the end of the stream (or the time-out).
   std::string readAll(size_t Count = ~size_t(0))
   {
      std::string Out;
      char Buffer[65536];
      while (Out.size() < Count)
      {
         // Never asks for more than is still wanted, so bytes past Count stay in the socket. For
         // Count 100000 the first call asks for at most 65536 bytes; if it gets them all, the next
         // asks for 34464.
         const ssize_t n = ::recv(Handle, Buffer, std::min(sizeof Buffer, Count - Out.size()), 0);
         // 0 is the end of the stream, -1 an error or the time-out. Both return what has arrived
         // so far, so the caller sees a short string.
         if (n <= 0)
            break;
         Out.append(Buffer, static_cast<size_t>(n));
      }
      return Out;
   }
   // MSG_NOSIGNAL turns a send to a closed peer into an error instead of a SIGPIPE that would end
   // the test process.
   void send(const std::string& Bytes) { ::send(Handle, Bytes.data(), Bytes.size(), MSG_NOSIGNAL); }

   int Handle;

private:
   void setTimeout()
   {
      if (Handle < 0)
         return;
      // Whole seconds only: 2500 ms becomes 2 s. A zero timeval means no time-out at all, so
      // TestTimeoutMs has to be at least 1000.
      timeval Timeout{static_cast<time_t>(TestTimeoutMs / 1000), 0};
      setsockopt(Handle, SOL_SOCKET, SO_RCVTIMEO, &Timeout, sizeof Timeout);
   }
};

// Holds a port for a test that listens on it more than once: a bound socket that does not
// listen lets a listener with SO_REUSEADDR use the port, and keeps the outgoing connections of
// other processes from taking it as their local port while the listener is closed.
class PortGuard
{
public:
   PortGuard() : Handle(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
   {
      const int One = 1;
      // Must come before bind. Sharing the port needs the option on this socket as well as on the
      // later listener.
      setsockopt(Handle, SOL_SOCKET, SO_REUSEADDR, &One, sizeof One);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      bind(Handle, reinterpret_cast<sockaddr*>(&a), sizeof a);
      socklen_t Length = sizeof a;
      getsockname(Handle, reinterpret_cast<sockaddr*>(&a), &Length);
      Port = ntohs(a.sin_port);
   }
   ~PortGuard() { ::close(Handle); }
   // A copy would close the same descriptor a second time.
   PortGuard(const PortGuard&) = delete;
   PortGuard& operator=(const PortGuard&) = delete;

   int Handle;
   unsigned short Port = 0;
};

// Bytes whose position can be checked: order and completeness show in the content.
inline std::string patternBytes(size_t Count)
{
   std::string Out(Count, '\0');
   // Positions 0, 1, 2 give 'a', 'h', 'o'. As 7 and 26 share no factor, neighbouring positions run
   // through the whole alphabet before repeating. The i / 251 term shifts the sequence by one
   // letter every 251 bytes: position 251 is 'q', where i * 7 alone would give 'p'. A lost or
   // repeated block of 26 bytes therefore shows up at the next shift.
   for (size_t i = 0; i < Count; ++i)
      Out[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
   return Out;
}
