/*
 * Tests TCP sockets in three settings. Handle records and serials are checked on a socket with no
 * dispatcher, connection set-up on a TestLoop that runs until a condition holds, and object
 * lifetime on a plain dispatcher that the test deletes itself. Handle numbers come back after a
 * close, so the tests tell one opening from the next by serial and compare record counts with a
 * baseline taken at the start.
 */
#include "TCPtestSupport.h"

#include "COLostream.h"

#include <gtest/gtest.h>

namespace
{
class BareSocket : public TCPsocket
{
public:
   BareSocket() : TCPsocket(nullptr, -1) {}
   ~BareSocket() override
   {
      // A failed ASSERT returns from the test at once, so the handle may still be open here.
      if (isValidHandle())
         closeHandle();
   }
   void print(COLostream& Stream) const override { Stream << "bare"; }
   void onError(const IPexception&) override {}
   void handleEvent(unsigned short) override {}
   void releaseDeferred() override {}
   void handleError(IPexception&) override {}
};
} // namespace

TEST(TCPsocket, HandlesSerialsAndRecords)
{
   EXPECT_EQ(TCPgetSocketInfo(-1), nullptr);
   EXPECT_EQ(TCPcreateSocketInfo(-1), nullptr);
   EXPECT_FALSE(TCPisValidHandle(-1));
   // The upper bound lies between these two: 2043 is accepted, 2044 refused.
   EXPECT_TRUE(TCPisValidHandle(2043));
   EXPECT_FALSE(TCPisValidHandle(2044));

   BareSocket Socket;
   // Other sockets in the process may have records too, so the test checks the change: Records + 1
   // while open, Records again after the close.
   const unsigned Records = TCPcountOfSocketInfo();
   const uint64_t Unopened = Socket.serial();
   Socket.createHandle();
   const int First = Socket.handle();
   const uint64_t Opened = Socket.serial();
   EXPECT_NE(Opened, Unopened);
   ASSERT_NE(TCPgetSocketInfo(First), nullptr);
   // Asking again for a handle that has a record returns that record, which is why the count below
   // rises by one and not two.
   EXPECT_EQ(TCPcreateSocketInfo(First), TCPgetSocketInfo(First));
   EXPECT_EQ(TCPcountOfSocketInfo(), Records + 1);
   Socket.closeHandle();
   EXPECT_EQ(Socket.handle(), -1);
   EXPECT_EQ(TCPgetSocketInfo(First), nullptr);
   // The same descriptor number again: still a new serial.
   Socket.createHandle();
   // The system gives out the lowest free descriptor, so the number returns as long as nothing
   // else opens one in between.
   EXPECT_EQ(Socket.handle(), First);
   EXPECT_NE(Socket.serial(), Opened);
   Socket.closeHandle();
   EXPECT_EQ(TCPcountOfSocketInfo(), Records);
   EXPECT_THROW(Socket.setIpFamily(12345), COLerror);
   EXPECT_THROW(Socket.dispatcher(), COLerror);
}

TEST(TCPsocket, IPv6Loopback)
{
   // Declared first and so destroyed last: the acceptor and the client both keep a reference to
   // it.
   TestLoop Loop;
   IPaddress Six;
   if (!IPstringToAddress("::1", Six))
      GTEST_SKIP() << "no IPv6 on this machine";
   TestAcceptor Acceptor(Loop);
   try
   {
      Acceptor.listen(0, Six, true);
   }
   catch (const IPexception&)
   {
      GTEST_SKIP() << "::1 is not configured";
   }
   EXPECT_EQ(Acceptor.ipFamily(), AF_INET6);
   TestConnector Client(Loop);
   Client.connect(COLstring("::1"), Acceptor.port());
   // The two ends may finish in either order, so wait for both. Live[0] below needs the acceptor's
   // side to be there.
   ASSERT_TRUE(Loop.run([&] { return Client.Connects == 1 && Acceptor.Live.size() == 1; }));
   EXPECT_EQ(Acceptor.Live[0]->address(), Six);
   char Buffer[4];
   EXPECT_EQ(Client.read(Buffer, sizeof Buffer), 0u);
   EXPECT_FALSE(Client.hasMoreData());
}

TEST(TCPconnector, PrintsTheDestination)
{
   TestLoop Loop;
   TestConnector Client(Loop);
   // Names under .invalid never resolve, and the loop is not run here, so this lookup is still
   // pending at the second connect.
   Client.connect(COLstring("no-such-host.invalid"), 2575);
   COLstring Text;
   {
      COLostream Stream(Text);
      Client.print(Stream);
   }
   EXPECT_STREQ(Text.c_str(), "Client TCP connector, no-such-host.invalid(0) port 2575.");
   try
   {
      Client.connect(COLstring("localhost"), 1);
      FAIL();
   }
   catch (const COLerror& e)
   {
      EXPECT_STREQ(e.description().c_str(), "Already doing DNS lookup for previous connect.");
   }
   // An answer for another host than the pending one is ignored.
   Client.onAddressResolved(COLstring("other"), loopback());
   EXPECT_FALSE(Client.isValidHandle());
}

namespace
{
// A connector on a dispatcher the test destroys at will.
class PlainConnector : public TCPconnector
{
public:
   explicit PlainConnector(IPdispatcher* pDispatcher) : TCPconnector(pDispatcher, nullptr, -1) {}
   void onError(const IPexception&) override {}
   void onIncomingData() override {}
};
} // namespace

// Whichever goes first, the connector or its dispatcher, nothing reaches freed memory: a
// connector left behind learns that its dispatcher is gone in every state, registered or not.
TEST(TCPconnector, OutlivesItsDispatcherInEveryState)
{
   unsigned short Port = 0;
   // Connects complete in the listener's backlog, so nobody has to accept them.
   RawSocket Listener = RawSocket::listening(Port);
   const std::function<void(PlainConnector&)> States[] = {
      [](PlainConnector&) {}, // never connected
      [&](PlainConnector& c) { c.connect(loopback(), Port); }, // registered
      [&](PlainConnector& c) { c.connect(loopback(), Port); c.hardClose(); },
      [&](PlainConnector& c) { c.connect(loopback(), Port); c.closeSocket(); },
   };
   for (size_t i = 0; i < sizeof States / sizeof States[0]; ++i)
   {
      SCOPED_TRACE(i);
      MTqueue Queue;
      // The connector goes first.
      {
         // Locals are destroyed in reverse order, so the connector goes before the dispatcher.
         IPdispatcher Dispatcher(&Queue);
         PlainConnector Connector(&Dispatcher);
         States[i](Connector);
      }
      // The dispatcher goes first.
      IPdispatcher* pDispatcher = new IPdispatcher(&Queue);
      PlainConnector* pConnector = new PlainConnector(pDispatcher);
      States[i](*pConnector);
      delete pDispatcher;
      EXPECT_FALSE(pConnector->hasDispatcher());
      pConnector->registerWithDispatcher(); // does nothing
      pConnector->closeSocket();
      try
      {
         pConnector->connect(loopback(), Port);
         // FAIL() would return from the test and leak pConnector; ADD_FAILURE() goes on to the
         // delete.
         ADD_FAILURE() << "connected without a dispatcher";
      }
      catch (const COLerror& e)
      {
         EXPECT_STREQ(e.description().c_str(), "Dispatcher already destroyed.");
      }
      delete pConnector;
   }
}
