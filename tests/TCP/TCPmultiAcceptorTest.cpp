/*
 * Checks two ways of sharing listening work: one acceptor that listens on several ports, and one
 * listener whose connections are offered to several clients. TestMulti and TestClient record each
 * callback, together with its port or as a count, and then call Loop.check, while the tests wait
 * with Loop.run for these records. In the first half the port passed to each callback tells the
 * listeners apart; in the second, a null from createConnection passes the connection on to the
 * next client.
 */
#include "TCPtestSupport.h"

#include "TCPmultiAcceptor.h"
#include "TCPsharedAcceptor.h"

#include "COLostream.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
class TestMulti : public TCPmultiAcceptor
{
public:
   explicit TestMulti(TestLoop& Loop) : TCPmultiAcceptor(&Loop.Dispatcher), Loop(Loop) {}
   TCPconnector* createConnection(TCPmultiAcceptor& Owner, TCPacceptor& Listener, int Handle,
                                  const IPaddress&, unsigned short Port) override
   {
      EXPECT_EQ(&Owner, this);
      // The listener handed over must be the one entered under this port, so a mix-up between
      // ports fails here.
      EXPECT_EQ(&Listener, acceptor(Port));
      return new TestConnector(Loop, &Listener, Handle);
   }
   void onError(const IPexception&, unsigned short) override {}
   void onNewConnection(TCPconnector*, unsigned short Port) override
   {
      // Recorded before Loop.check, so a condition evaluated from there already sees the new
      // entry.
      NewOn.push_back(Port);
      Loop.check();
   }
   void onConnectionClosed(TCPconnector*, unsigned short Port) override
   {
      ClosedOn.push_back(Port);
      Loop.check();
   }
   void onClosed(unsigned short Port) override
   {
      Closed.push_back(Port);
      Loop.check();
   }

   TestLoop& Loop;
   std::vector<unsigned short> NewOn, ClosedOn, Closed;
};

COLstring printed(const TCPmultiAcceptor& Multi)
{
   COLstring Text;
   COLostream Stream(Text);
   Multi.print(Stream);
   return Text;
}

class TCPmultiTest : public ::testing::Test
{
protected:
   TestLoop Loop;
};
} // namespace

TEST_F(TCPmultiTest, ListensOnSeveralPorts)
{
   TestMulti Multi(Loop);
   // Without ports the heading and the line end are still printed.
   EXPECT_STREQ(printed(Multi).c_str(), "TCP acceptor, listening on ports: \n");
   EXPECT_FALSE(Multi.isListening(TCPallPorts));
   PortGuard Low, High;
   std::vector<unsigned short> Ports = {Low.Port, High.Port};
   std::sort(Ports.begin(), Ports.end());
   // The higher port is started first, so the sorted output below cannot simply be the order of
   // the calls.
   Multi.startListen(Ports[1], loopback(), false);
   Multi.startListen(Ports[0], loopback(), false);
   ASSERT_EQ(Multi.countOfConnection(TCPallPorts), 0u);
   // A port the system chooses is entered under that port.
   Multi.startListen(0, loopback(), false);
   EXPECT_EQ(Multi.countOfConnection(TCPallPorts), 0u);
   unsigned short Chosen = 0;
   // The chosen port is not returned, so it is found by asking for each number and leaving out the
   // two known ones. The search stops before TCPallPorts, which stands for all ports and is not a
   // port itself.
   for (unsigned short p = 1; p < TCPallPorts && !Chosen; ++p)
      if (p != Ports[0] && p != Ports[1] && Multi.isListening(p))
         Chosen = p;
   ASSERT_NE(Chosen, 0);
   EXPECT_EQ(Multi.acceptor(Chosen)->port(), Chosen);
   Multi.stopListen(Chosen);
   std::vector<unsigned short> All = {Ports[0], Ports[1], Chosen};
   // The chosen port may lie below, between or above the others, so the list is sorted again.
   std::sort(All.begin(), All.end());
   const std::string Expected = "TCP acceptor, listening on ports: " + std::to_string(All[0]) + ", " +
                                std::to_string(All[1]) + ", " + std::to_string(All[2]) + "\n";
   // The chosen port is still listed although it was stopped just before: stopping does not remove
   // the entry.
   EXPECT_EQ(std::string(printed(Multi).c_str()), Expected);

   try
   {
      Multi.startListen(Ports[0], loopback(), false);
      FAIL();
   }
   catch (const IPexception& e)
   {
      EXPECT_EQ(std::string(e.description().c_str()),
                "Failed listen on port " + std::to_string(Ports[0]) + "; already bound.");
      EXPECT_EQ(e.code(), 14u);
   }
   unsigned short Unused = 65534;
   // Only three ports are entered, so at most three steps lead to an unused one.
   while (Multi.isListening(Unused))
      --Unused;
   try
   {
      // An unknown port is an error, not a null result.
      Multi.acceptor(Unused);
      FAIL();
   }
   catch (const COLerror& e)
   {
      EXPECT_EQ(std::string(e.description().c_str()),
                "TCPmultiAcceptor is not listening on port " + std::to_string(Unused) + ".");
   }
   EXPECT_THROW(Multi.stopListen(Unused), COLerror);

   // A connection on the second port reaches the callbacks with that port.
   TestConnector Client(Loop);
   Client.connect(loopback(), Ports[1]);
   ASSERT_TRUE(Loop.run([&] { return Multi.NewOn.size() == 1; }));
   EXPECT_EQ(Multi.NewOn[0], Ports[1]);
   EXPECT_EQ(Multi.countOfConnection(Ports[1]), 1u);
   Client.closeSocket();
   ASSERT_TRUE(Loop.run([&] { return Multi.ClosedOn.size() == 1; }));
   EXPECT_EQ(Multi.ClosedOn[0], Ports[1]);

   // Stopped drones stay; closeAll reports each port, then all ports.
   Multi.stopListen(TCPallPorts);
   EXPECT_FALSE(Multi.acceptor(Ports[0])->isListening());
   // For all ports the answer tells whether there are entries, not whether a socket is open, so it
   // stays true after every listener has stopped.
   EXPECT_TRUE(Multi.isListening(TCPallPorts));
   Multi.closeAll(TCPallPorts);
   EXPECT_EQ(Multi.Closed, (std::vector<unsigned short>{All[0], All[1], TCPallPorts}));

   // A stopped port may listen again.
   Multi.startListen(Ports[0], loopback(), false);
   // The stopped entry does not count as already bound, unlike the running one that was refused
   // above.
   EXPECT_TRUE(Multi.acceptor(Ports[0])->isListening());
}

namespace
{
class TestClient : public TCPsharedAcceptorClient
{
public:
   TestClient(TestLoop& Loop, TCPsharedAcceptorServer& Server) : TCPsharedAcceptorClient(Server), Loop(Loop) {}
   TCPconnector* createConnection(TCPsharedAcceptorServer& Server, int Handle, const IPaddress&) override
   {
      // Counted before the decision, so declined connections are included.
      ++Offers;
      if (!Take)
         return nullptr;
      // The connector is made for the server's own listener, as the client has none.
      return new TestConnector(Loop, Server.listener(), Handle);
   }
   void onNewConnection(TCPconnector* pConnection) override
   {
      Taken.push_back(pConnection);
      Loop.check();
   }
   void onConnectionClosed(TCPconnector*) override
   {
      ++Closed;
      Loop.check();
   }
   // Keeps the text only; the tests compare it word for word.
   void onError(const COLerror& Error) override { Errors.push_back(Error.description().c_str()); }

   TestLoop& Loop;
   bool Take = true;
   int Offers = 0, Closed = 0;
   std::vector<TCPconnector*> Taken;
   std::vector<std::string> Errors;
};
} // namespace

TEST_F(TCPmultiTest, SharedListenerOffersConnectionsInTurn)
{
   PortGuard Guard;
   // Held by pointer so that the test can destroy the server while its clients are still alive.
   std::unique_ptr<TCPsharedAcceptorServer> pServer(
      new TCPsharedAcceptorServer(&Loop.Dispatcher, Guard.Port, loopback(), false));
   TestClient First(Loop, *pServer), Second(Loop, *pServer);
   // First starts first and is also asked first; the checks below depend on that.
   First.startListen();
   Second.startListen();
   ASSERT_TRUE(pServer->isListening());
   const unsigned short Port = pServer->port();
   EXPECT_TRUE(First.isListening());

   // The first client declines, the second takes it.
   First.Take = false;
   TestConnector A(Loop);
   A.connect(loopback(), Port);
   ASSERT_TRUE(Loop.run([&] { return Second.Taken.size() == 1; }));
   // One offer and nothing taken shows that First was really asked and declined, not skipped.
   EXPECT_EQ(First.Offers, 1);
   EXPECT_TRUE(First.Taken.empty());

   // Nobody takes it: the descriptor is closed.
   Second.Take = false;
   TestConnector B(Loop);
   B.connect(loopback(), Port);
   // The client was already connected at system level, so it notices the closed descriptor as a
   // disconnect.
   ASSERT_TRUE(Loop.run([&] { return B.Disconnects == 1; }));

   // A peer close reaches only the client that took the connection.
   A.closeSocket();
   ASSERT_TRUE(Loop.run([&] { return Second.Closed == 1; }));
   EXPECT_EQ(First.Closed, 0);
   // A's connection has ended and B's was never taken, so none is left.
   EXPECT_EQ(pServer->countOfConnection(), 0u);

   // The server listens while one client wants it to.
   First.stopListen();
   EXPECT_TRUE(pServer->isListening());
   Second.stopListen();
   EXPECT_FALSE(pServer->isListening());
   EXPECT_FALSE(Second.isListening());
   // Listening starts again on the same port, with Second as the only client that wants it.
   Second.startListen();
   EXPECT_EQ(pServer->port(), Port);

   // First has stopped and Second is listening at this point, yet both must be told, exactly once
   // each.
   pServer.reset();
   for (TestClient* pClient : {&First, &Second})
   {
      ASSERT_EQ(pClient->Errors.size(), 1u);
      EXPECT_EQ(pClient->Errors[0], "Stopped listening:  Shared listener was destroyed.");
      EXPECT_FALSE(pClient->isListening());
   }
   try
   {
      // The client was built with a reference to the server, so after the server's end it must
      // refuse to start and not reach for the old object.
      First.startListen();
      FAIL();
   }
   catch (const COLerror& e)
   {
      EXPECT_STREQ(e.description().c_str(),
                   "Failed precondition: m_pServer != NULL, Cannot listen:  Shared listener was destroyed.");
   }
}
