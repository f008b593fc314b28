/*
 * Runs listeners and connectors over real loopback sockets and checks connecting, exchanging data,
 * closing and the errors on the way. The test objects record their callbacks in counters and
 * lists, and Loop.run takes a condition on these and tells whether it came true, so most steps
 * start an operation, wait for its record and then look at the details. Raw sockets play the other
 * side where a test needs a slow reader, a reset or a plain peer. Several tests compare the number
 * of socket records before and after to show that descriptors do not leak.
 */
#include "TCPtestSupport.h"

#include "COLostream.h"
#include "COLstrerror.h"

#include <gtest/gtest.h>

#include <csignal>
#include <thread>

namespace
{
// The loop belongs to the fixture and so outlives the acceptors and connectors that the test
// bodies create on it.
class TCPtest : public ::testing::Test
{
protected:
   // Port 0 lets the system choose a free port, so tests must ask the acceptor for its port
   // afterwards.
   void listen(TestAcceptor& Acceptor) { Acceptor.listen(0, loopback(), false); }
   TestLoop Loop;
};

COLstring printed(const IPsocket& Socket)
{
   COLstring Text;
   COLostream Stream(Text);
   Socket.print(Stream);
   return Text;
}
} // namespace

TEST_F(TCPtest, ListenAcceptConnectByAddressAndExchange)
{
   // Taken before the first socket is made; the last line of the test expects the same number
   // again.
   const unsigned Records = TCPcountOfSocketInfo();
   TestAcceptor Acceptor(Loop);
   listen(Acceptor);
   ASSERT_TRUE(Acceptor.isListening());
   ASSERT_NE(Acceptor.port(), 0);
   EXPECT_STREQ(TCPgetSocketInfo(Acceptor.handle())->Status.c_str(), "listening ");

   TestConnector Client(Loop);
   Client.connect(loopback(), Acceptor.port());
   // The client's connect and the server's accept are separate events that may come in either
   // order, so both are awaited.
   ASSERT_TRUE(Loop.run([&] { return Client.Connects == 1 && Acceptor.Live.size() == 1; }));
   EXPECT_STREQ(TCPgetSocketInfo(Client.handle())->Status.c_str(), "connected ");
   TestConnector& Server = *Acceptor.Live[0];
   EXPECT_STREQ(TCPgetSocketInfo(Server.handle())->Status.c_str(), "accepted ");
   EXPECT_EQ(Server.address(), loopback());
   EXPECT_EQ(Client.write("hello", 5), 5u);
   ASSERT_TRUE(Loop.run([&] { return Server.Received == "hello"; }));
   Server.write("world", 5);
   ASSERT_TRUE(Loop.run([&] { return Client.Received == "world"; }));
   EXPECT_EQ(TCPgetSocketInfo(Client.handle())->BytesWritten, 5u);
   EXPECT_EQ(TCPgetSocketInfo(Server.handle())->BytesRead, 5u);

   COLstring Expected("TCP listener (");
   Expected += COLstring::fromNumber(Acceptor.handle());
   Expected += ") (1 connections)\n";
   EXPECT_STREQ(printed(Acceptor).c_str(), Expected.c_str());
   COLstring ClientText("Client TCP connector, 127.0.0.1 port ");
   ClientText += COLstring::fromNumber(static_cast<unsigned>(Acceptor.port()));
   ClientText += ".";
   EXPECT_STREQ(printed(Client).c_str(), ClientText.c_str());
   // Searching backwards from position 0 can only match at the start, so a result of 0 means
   // "begins with". The port number that follows is left unchecked.
   EXPECT_EQ(std::string(printed(Server).c_str()).rfind("Server TCP connector, 127.0.0.1 port ", 0), 0u);

   Acceptor.stopListen();
   EXPECT_FALSE(Acceptor.isListening());
   Client.closeSocket();
   // The accepted connection has outlived its listener: it goes away only now, when the client
   // closes, and still reports that to the acceptor.
   ASSERT_TRUE(Loop.run([&] { return Acceptor.Live.empty(); }));
   EXPECT_EQ(Acceptor.Closed, 1);
   EXPECT_EQ(TCPcountOfSocketInfo(), Records);
}

TEST_F(TCPtest, ConnectByLocalhostName)
{
   TestAcceptor Acceptor(Loop);
   listen(Acceptor);
   TestConnector Client(Loop);
   Client.connect(COLstring("localhost"), Acceptor.port());
   // A second connect while the first is under way must throw and leave the first attempt to
   // finish.
   EXPECT_THROW(Client.connect(COLstring("localhost"), Acceptor.port()), COLerror);
   // An error ends the wait as well, so a failed lookup is shown by the next line.
   ASSERT_TRUE(Loop.run([&] { return Client.Connects == 1 || !Client.Errors.empty(); }));
   ASSERT_EQ(Client.Connects, 1) << (Client.Errors.empty() ? "" : Client.Errors[0]);
   EXPECT_STREQ(Client.hostName().c_str(), "localhost");
   EXPECT_STREQ(TCPgetSocketInfo(Client.handle())->HostName.c_str(), "localhost");
   EXPECT_EQ(std::string(printed(Client).c_str()).rfind("Client TCP connector, localhost(", 0), 0u);
   try
   {
      Client.connect(loopback(), 1);
      FAIL();
   }
   catch (const COLerror& e)
   {
      EXPECT_STREQ(e.description().c_str(), "Socket already connected; cannot connect twice.");
   }
}

TEST_F(TCPtest, ConnectFailures)
{
   PortGuard Closed; // bound, never listening: connections are refused
   TestConnector Refused(Loop);
   Refused.connect(loopback(), Closed.Port);
   TestConnector Unknown(Loop);
   // Names under .invalid are reserved and never resolve, so the port does not matter.
   Unknown.connect(COLstring("no-such-host.invalid"), 2575);
   // Both failures arrive through callbacks, not as exceptions from connect.
   ASSERT_TRUE(Loop.run([&] { return Refused.Errors.size() == 1 && Unknown.Errors.size() == 1; }));
   EXPECT_EQ(Refused.LastErrorCode, static_cast<uint32_t>(ECONNREFUSED));
   EXPECT_EQ(Refused.Errors[0].rfind("Failed connect operation.", 0), 0u);
   EXPECT_FALSE(Refused.isValidHandle());
   EXPECT_EQ(Unknown.LastErrorCode, 11u);
   EXPECT_EQ(Unknown.Errors[0].rfind("Error while resolving host `no-such-host.invalid'.", 0), 0u);

   TestConnector Misuse(Loop);
   try
   {
      // Wrong use, unlike a network failure, throws straight from the call.
      Misuse.connect(COLstring(""), 1);
      FAIL();
   }
   catch (const COLerror& e)
   {
      EXPECT_STREQ(e.description().c_str(),
                   "No destination to connect to. Specify either hostname or IP address.");
   }
   // Without a connection, write, read and close all throw, even for a read of zero bytes.
   EXPECT_THROW(Misuse.write("x", 1), COLerror);
   EXPECT_THROW(Misuse.read(nullptr, 0), COLerror);
   EXPECT_THROW(Misuse.close(), COLerror);
   if (IPhasIpV6Support())
   {
      Misuse.setSupportsIPv6(false);
      try
      {
         // An IPv6 address is enough to be refused at the call once support is switched off.
         Misuse.connect(COLstring("::1"), 1);
         FAIL();
      }
      catch (const COLerror& e)
      {
         EXPECT_STREQ(e.description().c_str(), "This connection does not support IPv6.");
         EXPECT_EQ(e.code(), 0x80000500u);
      }
   }
}

TEST_F(TCPtest, RefusedAndFailedFactoriesCloseTheDescriptor)
{
   const unsigned Records = TCPcountOfSocketInfo();
   TestAcceptor Acceptor(Loop);
   listen(Acceptor);
   Acceptor.Refuse = true;
   TestConnector First(Loop);
   First.connect(loopback(), Acceptor.port());
   // The system completes the handshake before the factory is asked, so the client sees a
   // connection that ends, not a failed connect.
   ASSERT_TRUE(Loop.run([&] { return First.Disconnects == 1; }));
   EXPECT_EQ(Acceptor.Offered, 1);
   EXPECT_EQ(Acceptor.countOfConnection(), 0u);

   // A factory that throws: the descriptor is closed, the error reaches onError and the
   // acceptor stops listening.
   Acceptor.Refuse = false;
   Acceptor.Throw = true;
   TestConnector Second(Loop);
   Second.connect(loopback(), Acceptor.port());
   ASSERT_TRUE(Loop.run([&] { return Second.Disconnects == 1 && Acceptor.Errors.size() == 1; }));
   EXPECT_NE(Acceptor.Errors[0].find("connection factory failed"), std::string::npos);
   EXPECT_FALSE(Acceptor.isListening());
   // The clients have records of their own, which must go before the count can match.
   First.closeSocket();
   Second.closeSocket();
   EXPECT_EQ(TCPcountOfSocketInfo(), Records);
}

TEST_F(TCPtest, ListenFailures)
{
   TestAcceptor First(Loop);
   listen(First);
   // The failed second call must not disturb the listening that is already going on.
   EXPECT_THROW(First.listen(0, loopback(), false), COLerror);
   EXPECT_TRUE(First.isListening());
   // Counted with the first listener open, so an equal count later means that the failed bind left
   // no descriptor behind.
   const unsigned Records = TCPcountOfSocketInfo();
   TestAcceptor Second(Loop);
   try
   {
      // The same address and port are already taken by First, so bind fails with EADDRINUSE.
      Second.listen(First.port(), loopback(), false);
      FAIL();
   }
   catch (const IPexception& e)
   {
      COLstring Start("Failed bind operation on port ");
      Start += COLstring::fromNumber(static_cast<unsigned>(First.port()));
      Start += ". ";
      Start += COLstrerror(EADDRINUSE);
      EXPECT_EQ(std::string(e.description().c_str()).rfind(Start.c_str(), 0), 0u);
      EXPECT_EQ(e.code(), static_cast<uint32_t>(EADDRINUSE));
   }
   EXPECT_FALSE(Second.isListening());
   EXPECT_EQ(TCPcountOfSocketInfo(), Records);
}

// Closing a listener frees its port at once, even while the worker is polling its descriptor.
TEST_F(TCPtest, StoppedListenerFreesItsPortAtOnce)
{
   PortGuard Guard;
   TestAcceptor Acceptor(Loop);
   std::vector<RawSocket> Peers;
   for (size_t i = 0; i < 10; ++i)
   {
      ASSERT_NO_THROW(Acceptor.listen(Guard.Port, loopback(), false)) << i;
      // The peers are kept open, so each new listen happens while earlier connections still use
      // the port; the number of live ones grows by one per round.
      Peers.push_back(RawSocket::connected(Guard.Port));
      ASSERT_TRUE(Loop.run([&] { return Acceptor.Live.size() == i + 1; }));
      Acceptor.stopListen();
   }
}

TEST_F(TCPtest, LargeWritesToASlowReaderKeepOrder)
{
   unsigned short Port;
   RawSocket Listener = RawSocket::listening(Port, 8192);
   TestConnector Client(Loop);
   Client.connect(loopback(), Port);
   ASSERT_TRUE(Loop.run([&] { return Client.Connects == 1; }));
   RawSocket Peer = Listener.accept();
   const int Small = 8192;
   // A small send buffer makes the system take only part of the data, so the connector must hold
   // the rest. The handle is valid only after connecting.
   setsockopt(Client.handle(), SOL_SOCKET, SO_SNDBUF, &Small, sizeof Small);

   const std::string Data = patternBytes(2 << 20);
   // 2 << 20 is 2,097,152 bytes, sent as 32 writes of 65,536. Each must report its full size even
   // when the socket cannot take it yet.
   for (size_t At = 0; At < Data.size(); At += 65536)
      ASSERT_EQ(Client.write(Data.data() + At, 65536), 65536u);
   EXPECT_TRUE(Client.hasPendingOutput());

   std::string Received;
   // The peer reads in its own thread because this one runs the loop, and the output drains only
   // if both go on at once.
   std::thread Reader([&] { Received = Peer.readAll(Data.size()); });
   const bool Drained = Loop.run([&] { return !Client.hasPendingOutput(); });
   // Joined before any check, since destroying a thread that can still be joined ends the program.
   // For the same reason the result of the loop is stored and not asserted at once.
   Reader.join();
   EXPECT_TRUE(Drained);
   // Compared inside EXPECT_TRUE so that a failure prints the length and not two megabytes of
   // data.
   EXPECT_TRUE(Received == Data) << Received.size();
}

TEST_F(TCPtest, CloseWaitsForPendingOutputThenPeerClose)
{
   unsigned short Port;
   RawSocket Listener = RawSocket::listening(Port, 8192);
   TestConnector Client(Loop);
   Client.connect(loopback(), Port);
   ASSERT_TRUE(Loop.run([&] { return Client.Connects == 1; }));
   RawSocket Peer = Listener.accept();
   const int Small = 8192;
   setsockopt(Client.handle(), SOL_SOCKET, SO_SNDBUF, &Small, sizeof Small);
   const std::string Data = patternBytes(1 << 20);
   Client.write(Data.data(), static_cast<unsigned>(Data.size()));
   ASSERT_TRUE(Client.hasPendingOutput());
   Client.close();
   // Shutting down the sending side now would cut off the queued bytes, so that state must wait
   // until they are sent.
   EXPECT_STRNE(TCPgetSocketInfo(Client.handle())->Status.c_str(), "shutdown_send ");

   // The reader sees every byte and then the end of the stream; it then closes its side.
   std::string Received;
   bool SawEnd = false;
   std::thread Reader([&] {
      Received = Peer.readAll();
      char Byte;
      // recv returns 0 only when the other side has ended its stream in order; a reset would give
      // -1.
      SawEnd = ::recv(Peer.Handle, &Byte, 1, 0) == 0;
      // Closing the peer is what completes the client's close and raises its Disconnects.
      Peer.close();
   });
   const bool Closed = Loop.run([&] { return Client.Disconnects == 1; });
   Reader.join();
   EXPECT_TRUE(Closed);
   EXPECT_TRUE(SawEnd);
   EXPECT_TRUE(Received == Data) << Received.size();
   EXPECT_FALSE(Client.isValidHandle());
}

TEST_F(TCPtest, PeerCloseHardCloseAndCloseAll)
{
   TestAcceptor Acceptor(Loop);
   listen(Acceptor);
   TestConnector A(Loop), B(Loop), C(Loop);
   A.connect(loopback(), Acceptor.port());
   B.connect(loopback(), Acceptor.port());
   C.connect(loopback(), Acceptor.port());
   ASSERT_TRUE(Loop.run([&] { return Acceptor.Live.size() == 3; }));

   // Peer close: the accepted connector is deleted after onConnectionClosed.
   A.closeSocket();
   ASSERT_TRUE(Loop.run([&] { return Acceptor.Closed == 1; }));
   EXPECT_EQ(Acceptor.countOfConnection(), 2u);

   // Hard close: deleted later through the queue, without a callback; the peer sees the end.
   Acceptor.Live[0]->hardClose();
   // Which client belongs to the first live connection is not assumed, so only the sum of the two
   // counters is checked.
   ASSERT_TRUE(Loop.run([&] { return Acceptor.countOfConnection() == 1 && (B.Disconnects + C.Disconnects) == 1; }));
   // Still the one from A: a hard close does not count as a closed connection.
   EXPECT_EQ(Acceptor.Closed, 1);

   // closeAll: half-closes the last connection; its peer closes in turn.
   TestConnector& Remaining = B.Disconnects ? C : B;
   Acceptor.closeAll();
   EXPECT_FALSE(Acceptor.isListening());
   ASSERT_TRUE(Loop.run([&] { return Remaining.Disconnects == 1 && Acceptor.AllClosed == 1; }));
   EXPECT_EQ(Acceptor.countOfConnection(), 0u);
}

TEST_F(TCPtest, CloseAllWithoutConnections)
{
   TestAcceptor Acceptor(Loop);
   listen(Acceptor);
   Acceptor.closeAll();
   // There is nothing to wait for, so the callback has come by the time closeAll returns, without
   // running the loop.
   EXPECT_EQ(Acceptor.AllClosed, 1);
}

// A write to a peer that reset the connection is an error for the writer; SIGPIPE, left at its
// default action, would end the process.
TEST_F(TCPtest, BrokenPipeIsReportedNotSignalled)
{
   struct sigaction Current;
   // With a null new action, sigaction only reads the current one.
   sigaction(SIGPIPE, nullptr, &Current);
   ASSERT_EQ(Current.sa_handler, SIG_DFL);
   unsigned short Port;
   RawSocket Listener = RawSocket::listening(Port);
   TestConnector Client(Loop);
   Client.connect(loopback(), Port);
   ASSERT_TRUE(Loop.run([&] { return Client.Connects == 1; }));
   RawSocket Peer = Listener.accept();
   Peer.abort();
   uint32_t Code = 0;
   // The first writes may succeed until the reset has been seen, so the write is repeated until
   // one fails, at most 100 times.
   for (int i = 0; i < 100 && Code == 0; ++i)
   {
      try
      {
         Client.write("data", 4);
      }
      catch (const IPexception& e)
      {
         Code = e.code();
         EXPECT_EQ(e.operation(), static_cast<uint32_t>(IPopWrite));
      }
   }
   // Either code is right: it depends on whether the write meets the reset itself or a socket
   // already marked as broken.
   EXPECT_TRUE(Code == EPIPE || Code == ECONNRESET) << Code;
   // Read again to show that writing left the process's signal setting as it was.
   sigaction(SIGPIPE, nullptr, &Current);
   EXPECT_EQ(Current.sa_handler, SIG_DFL);
}
