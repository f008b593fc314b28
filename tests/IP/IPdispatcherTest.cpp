/*
 * Drives the dispatcher and the name resolver through a real message loop and records what they
 * report. PairSocket wraps one end of a socket pair, and the test makes it readable by writing to
 * the other end. Tests hand Loop.run a condition, and the recording callbacks store what they got
 * and then call check. What a callback stores must therefore be in place before its check. Objects
 * are deleted, closed or left with requests pending on purpose, to show that later events go only
 * to those still alive.
 */
#include "IPtestLoop.h"

#include "IPexception.h"
#include "IPnameResolver.h"
#include "IPsocket.h"
#include "IPutils.h"

#include "COLostream.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <thread>
#include <vector>

namespace
{
// A socket over one end of a socket pair that records what the dispatcher tells it.
class PairSocket : public IPsocket
{
public:
   PairSocket(TestLoop& Loop, int Handle) : IPsocket(&Loop.Dispatcher, Handle), Loop(Loop) {}
   void print(COLostream& Stream) const override { Stream << "pair socket"; }
   void onError(const IPexception&) override {}
   // Records the event, drains the input, runs the test's callback and then checks the loop
   // condition. No member may be used after OnEvent, which is why the loop is reached through a
   // local reference.
   void handleEvent(unsigned short Event) override
   {
      TestLoop& KeptLoop = Loop; // OnEvent may delete this socket
      Events.push_back(Event);
      // Input left unread would keep the descriptor readable and bring further read events.
      // MSG_DONTWAIT ends the loop once nothing is left.
      if (Event == IPeventRead)
      {
         char Byte;
         while (::recv(handle(), &Byte, 1, MSG_DONTWAIT) > 0)
         {
         }
      }
      if (OnEvent)
         OnEvent(Event);
      KeptLoop.check();
   }
   void releaseDeferred() override
   {
      ++Releases;
      Loop.check();
   }
   void onAddressResolved(const COLstring& Host, const IPaddress& Address) override
   {
      Resolved.push_back(Host.c_str());
      LastAddress = Address;
      Loop.check();
   }
   void onResolveFailed(const COLstring& Host, const IPexception& Error) override
   {
      Failed.push_back(Error.description().c_str());
      LastCode = Error.code();
      Loop.check();
   }
   // Receives errors thrown by OnEvent. Such a throw skips the check at the end of handleEvent, so
   // this one lets the waiting test go on.
   void handleError(IPexception& Error) override
   {
      HandledErrors.push_back(Error.description().c_str());
      Loop.check();
   }
   // The test owns the descriptors, so the socket neither opens nor closes them.
   void createHandle() override {}
   void closeHandle() override {}

   TestLoop& Loop;
   std::vector<unsigned short> Events;
   std::function<void(unsigned short)> OnEvent;
   int Releases = 0;
   std::vector<std::string> Resolved, Failed, HandledErrors;
   IPaddress LastAddress;
   uint32_t LastCode = 0;
};

// Owns both descriptors: the socket under test uses Ends[0], and the test writes to Ends[1].
struct SocketPair
{
   SocketPair() { socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, Ends); }
   ~SocketPair()
   {
      for (int e : Ends)
         if (e >= 0)
            close(e);
   }
   // One byte makes Ends[0] readable. MSG_NOSIGNAL turns a closed peer into a failed check instead
   // of a signal that ends the process.
   void poke() { ASSERT_EQ(::send(Ends[1], "x", 1, MSG_NOSIGNAL), 1); }
   int Ends[2];
};

class IPdispatcherTest : public ::testing::Test
{
protected:
   // As a member of the fixture, the loop outlives the sockets and handlers declared in a test
   // body.
   TestLoop Loop;
};
} // namespace

TEST_F(IPdispatcherTest, WriteInterestIsOneShot)
{
   SocketPair Pair;
   PairSocket Socket(Loop, Pair.Ends[0]);
   Socket.registerWithDispatcher();
   // A new socket pair is writable at once, so registering alone brings one write event.
   ASSERT_TRUE(Loop.run([&] { return Socket.Events.size() == 1; }));
   EXPECT_EQ(Socket.Events[0], IPeventWrite);
   // Write interest ends with its event, so it has to be asked for again each time.
   Loop.Dispatcher.enableWrite(Socket);
   ASSERT_TRUE(Loop.run([&] { return Socket.Events.size() == 2; }));
   EXPECT_EQ(Socket.Events[1], IPeventWrite);
   Pair.poke();
   ASSERT_TRUE(Loop.run([&] { return Socket.Events.size() == 3; }));
   EXPECT_EQ(Socket.Events[2], IPeventRead);
   // Readable and writable: read first, then write.
   Pair.poke();
   Loop.Dispatcher.enableWrite(Socket);
   // Both events may be recorded before the run ends, so the count may not be tested halfway.
   ASSERT_TRUE(Loop.run([&] { return Socket.Events.size() >= 5; }));
   EXPECT_EQ(Socket.Events[3], IPeventRead);
   EXPECT_EQ(Socket.Events[4], IPeventWrite);
   Socket.unregisterFromDispatcher();
}

TEST_F(IPdispatcherTest, SocketDeletedByItsOwnCallbackGetsNoMoreCalls)
{
   SocketPair Pair;
   int Calls = 0;
   PairSocket* pDoomed = new PairSocket(Loop, Pair.Ends[0]);
   pDoomed->OnEvent = [&](unsigned short) {
      // Counting comes first, because the delete also destroys this callback and its captures.
      ++Calls;
      delete pDoomed;
   };
   // With both conditions ready from the start, a write event would follow the read event if the
   // deleted socket were still served.
   Pair.poke(); // readable and writable at once
   pDoomed->registerWithDispatcher();
   SocketPair Other;
   PairSocket Witness(Loop, Other.Ends[0]);
   Witness.registerWithDispatcher();
   ASSERT_TRUE(Loop.run([&] { return Calls == 1 && !Witness.Events.empty(); }));
   Other.poke();
   // The second event of Witness proves that the loop kept going after the deletion, which gives
   // the unchanged count its meaning.
   ASSERT_TRUE(Loop.run([&] { return Witness.Events.size() >= 2; }));
   EXPECT_EQ(Calls, 1);
   Witness.unregisterFromDispatcher();
}

TEST_F(IPdispatcherTest, CallbackErrorsReachHandleError)
{
   SocketPair Pair;
   PairSocket Socket(Loop, Pair.Ends[0]);
   Socket.OnEvent = [](unsigned short) { throw COLerror("callback failed", 0x80000100); };
   Socket.registerWithDispatcher();
   ASSERT_TRUE(Loop.run([&] { return !Socket.HandledErrors.empty(); }));
   // The text of print is added to the message, so an error names its socket.
   EXPECT_EQ(Socket.HandledErrors[0], "callback failed\nSocket: pair socket");
   Socket.unregisterFromDispatcher();
}

TEST_F(IPdispatcherTest, DeferredReleases)
{
   SocketPair A, B, C;
   PairSocket Released(Loop, A.Ends[0]), Cancelled(Loop, B.Ends[0]);
   Loop.Dispatcher.releaseLater(Cancelled);
   // Adding the socket to the dispatcher takes back the release asked for just before.
   Loop.Dispatcher.addSocket(Cancelled);
   // Destroyed before its release runs: the release is dropped.
   PairSocket* pGone = new PairSocket(Loop, C.Ends[0]);
   Loop.Dispatcher.releaseLater(*pGone);
   delete pGone;
   // Requested after the other two, so the wait below cannot end before they were made.
   Loop.Dispatcher.releaseLater(Released);
   ASSERT_TRUE(Loop.run([&] { return Released.Releases == 1; }));
   EXPECT_EQ(Cancelled.Releases, 0);
   Cancelled.unregisterFromDispatcher();
}

TEST_F(IPdispatcherTest, DescriptorClosedUnderTheLoop)
{
   // Plain descriptors are used because the test closes them itself. SocketPair would close the
   // same numbers a second time, and by then they could belong to another pair.
   int Ends[2];
   ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, Ends), 0);
   PairSocket Stale(Loop, Ends[0]);
   Stale.registerWithDispatcher();
   ASSERT_TRUE(Loop.run([&] { return !Stale.Events.empty(); }));
   close(Ends[0]);
   close(Ends[1]);
   // The system hands out the lowest free numbers, so this pair will usually get those just
   // closed, while Stale still refers to them. Fresh must receive its events all the same.
   SocketPair Pair;
   PairSocket Fresh(Loop, Pair.Ends[0]);
   Fresh.registerWithDispatcher();
   Pair.poke();
   // A write event normally arrives as well, so the read event is searched for and not expected at
   // a fixed place.
   ASSERT_TRUE(Loop.run([&] {
      for (unsigned short e : Fresh.Events)
         if (e == IPeventRead)
            return true;
      return false;
   }));
   Fresh.unregisterFromDispatcher();
}

TEST(IPdispatcher, DestructionLeavesSocketsWithoutDispatcher)
{
   SocketPair Pair;
   // Held by pointer so that the loop can be destroyed while the socket is still alive.
   std::unique_ptr<TestLoop> pLoop(new TestLoop);
   PairSocket Socket(*pLoop, Pair.Ends[0]);
   Socket.registerWithDispatcher();
   pLoop.reset();
   EXPECT_FALSE(Socket.hasDispatcher());
   try
   {
      Socket.dispatcher();
      FAIL();
   }
   catch (const COLerror& e)
   {
      EXPECT_STREQ(e.description().c_str(), "Dispatcher already destroyed.");
   }
   Socket.registerWithDispatcher(); // does nothing
}

TEST_F(IPdispatcherTest, ResolvesForSockets)
{
   SocketPair Pair;
   PairSocket Socket(Loop, Pair.Ends[0]);
   Loop.Dispatcher.resolve(Socket, "127.0.0.1");
   Loop.Dispatcher.resolve(Socket, "localhost");
   Loop.Dispatcher.resolve(Socket, "no-such-host.invalid");
   ASSERT_TRUE(Loop.run([&] { return Socket.Resolved.size() == 2 && Socket.Failed.size() == 1; }));
   EXPECT_EQ(Socket.LastCode, 11u);
   // The dispatcher adds the socket line; the resolver's own message, tested further down, has
   // none.
   EXPECT_EQ(Socket.Failed[0], "Error while resolving host `no-such-host.invalid'.\nSocket: pair socket");
}

namespace
{
// Stands for whoever asks for a name. Its tracker count shows whether a resolver is still
// following it.
struct Requester : COLtrackable
{
};

// Records the answers of a resolver along with the thread they arrive on. pLoop stays null where
// no test loop waits for them.
struct Answers : SIGsignalReceiver
{
   TestLoop* pLoop = nullptr;
   std::vector<COLtrackable*> Requesters;
   std::vector<std::string> Failures;
   std::vector<std::thread::id> Threads;
   void onResolved(IPnameResolver*, COLtrackable* p, const COLstring&, const IPaddress&)
   {
      Requesters.push_back(p);
      Threads.push_back(std::this_thread::get_id());
      if (pLoop)
         pLoop->check();
   }
   void onFailed(IPnameResolver*, COLtrackable* p, const COLstring&, const COLstring& Message)
   {
      Requesters.push_back(p);
      Failures.push_back(Message.c_str());
      Threads.push_back(std::this_thread::get_id());
      if (pLoop)
         pLoop->check();
   }
   void connect(IPnameResolver& Resolver)
   {
      Resolver.resolvedSignal().connect(this, &Answers::onResolved);
      Resolver.failedSignal().connect(this, &Answers::onFailed);
   }
};
} // namespace

TEST_F(IPdispatcherTest, ResolverAnswersLiveRequestersOnly)
{
   IPnameResolver Resolver(&Loop.Queue);
   Answers Got;
   Got.pLoop = &Loop;
   Got.connect(Resolver);

   Requester Twice;
   std::unique_ptr<Requester> pGone(new Requester);
   Resolver.resolve("127.0.0.1", pGone.get());
   // The requester is gone before the loop first runs, so its answer has nobody to go to and must
   // be dropped.
   pGone.reset();
   Resolver.resolve("127.0.0.1", &Twice);
   Resolver.resolve("no-such-host.invalid", &Twice);
   // Two open requests from one requester share a single tracker.
   EXPECT_EQ(Twice.countOfTracker(), 1);
   ASSERT_TRUE(Loop.run([&] { return Got.Requesters.size() >= 2; }));
   // One success and one failure, both for Twice; nothing arrives for the deleted requester.
   EXPECT_EQ(Got.Requesters, (std::vector<COLtrackable*>{&Twice, &Twice}));
   ASSERT_EQ(Got.Failures.size(), 1u);
   EXPECT_EQ(Got.Failures[0], "Error while resolving host `no-such-host.invalid'.");
   // Once the last request is answered, the resolver stops following the requester.
   EXPECT_EQ(Twice.countOfTracker(), 0);
}

TEST_F(IPdispatcherTest, ResolverDestroyedWithRequestsInFlight)
{
   Requester Asker;
   for (int Round = 0; Round < 3; ++Round)
   {
      // The loop does not run within a round, so the resolver is destroyed before any of its five
      // answers can be delivered.
      IPnameResolver Doomed(&Loop.Queue);
      Answers Ignored;
      Ignored.connect(Doomed);
      for (int i = 0; i < 5; ++i)
         Doomed.resolve("localhost", &Asker);
   }
   // The destroyed resolvers must have let go of the requester, even with requests unanswered.
   EXPECT_EQ(Asker.countOfTracker(), 0);
   // A resolver made afterwards (possibly at the same address) gets only its own answers.
   IPnameResolver Resolver(&Loop.Queue);
   Answers Got;
   Got.pLoop = &Loop;
   Got.connect(Resolver);
   Resolver.resolve("127.0.0.1", &Asker);
   ASSERT_TRUE(Loop.run([&] { return Got.Requesters.size() == 1; }));
   // Let stale answers, if any, arrive: one more round trip of our own.
   Resolver.resolve("127.0.0.1", &Asker);
   ASSERT_TRUE(Loop.run([&] { return Got.Requesters.size() == 2; }));
   EXPECT_EQ(Got.Requesters.size(), 2u);
}

TEST_F(IPdispatcherTest, EachResolverAnswersOnItsOwnThread)
{
   MTqueue OtherQueue;
   std::thread OtherThread;
   Answers OtherGot;
   std::unique_ptr<IPnameResolver> pOther(new IPnameResolver(&OtherQueue));
   OtherGot.connect(*pOther);
   // Requesters belong to the thread of their resolver.
   Requester OtherAsker, Asker;
   // Requested before the other thread starts, so the answer can be delivered only once that
   // thread runs OtherQueue.
   pOther->resolve("127.0.0.1", &OtherAsker);
   std::thread::id OtherId;
   OtherThread = std::thread([&] {
      OtherId = std::this_thread::get_id();
      OtherQueue.runMessageLoop();
   });

   IPnameResolver Mine(&Loop.Queue);
   Answers Got;
   Got.pLoop = &Loop;
   Got.connect(Mine);
   Mine.resolve("127.0.0.1", &Asker);
   ASSERT_TRUE(Loop.run([&] { return Got.Requesters.size() == 1; }));
   EXPECT_EQ(Got.Threads[0], std::this_thread::get_id());
   // The other loop may stop before its answer arrives, so none or one are both accepted below.
   OtherQueue.quit();
   OtherThread.join();
   ASSERT_LE(OtherGot.Threads.size(), 1u);
   if (!OtherGot.Threads.empty())
      EXPECT_EQ(OtherGot.Threads[0], OtherId);
   pOther.reset();
}

namespace
{
// Receives errors that no live socket can take. pLoop is needed only when the error arrives while
// a test waits in the loop.
struct RecordingHandler : IPerrorHandler
{
   TestLoop* pLoop = nullptr;
   std::vector<std::string> Errors;
   void onError(IPexception& Error) override
   {
      Errors.push_back(Error.description().c_str());
      if (pLoop)
         pLoop->check();
   }
};
} // namespace

TEST_F(IPdispatcherTest, ErrorsWithoutSocketAndStoppingTheLoop)
{
   IPexception Orphan(nullptr, COLstring("no socket"), 5);
   Loop.Dispatcher.reportError(Orphan); // no handler: nothing happens
   RecordingHandler Handler;
   Loop.Dispatcher.setErrorHandler(&Handler);
   Loop.Dispatcher.reportError(Orphan);
   EXPECT_EQ(Handler.Errors, std::vector<std::string>{"no socket"});
   // The dispatcher outlives Handler, so the pointer is cleared before Handler goes out of scope.
   Loop.Dispatcher.setErrorHandler(nullptr);

   // The stop comes before the loop starts and must be remembered, or the next line would block
   // forever.
   Loop.Dispatcher.stopMessageLoop();
   Loop.Queue.runMessageLoop(); // returns at once
}

TEST(IPsocketFunctions, LocalPortAndNames)
{
   // Starting from 7 shows that a failed call sets the port to 0 and does not leave it as it was.
   unsigned short Port = 7;
   EXPECT_FALSE(IPlocalPort(-1, &Port));
   EXPECT_EQ(Port, 0);
   SocketPair Pair;
   EXPECT_FALSE(IPlocalPort(Pair.Ends[0], &Port)); // not an IP socket
   IPaddress Loopback;
   IPstringToAddress("127.0.0.1", Loopback);
   EXPECT_GT(IPaddressToHostName(Loopback).size(), 0); // "localhost" from the hosts file
}

// A socket that destroys itself and then throws: the error goes to the error handler, and
// nothing touches the destroyed socket.
TEST_F(IPdispatcherTest, SocketDestroyedBeforeItsCallbackThrows)
{
   RecordingHandler Handler;
   Handler.pLoop = &Loop;
   Loop.Dispatcher.setErrorHandler(&Handler);
   SocketPair Pair;
   PairSocket* pDoomed = new PairSocket(Loop, Pair.Ends[0]);
   // The delete destroys this callback as well, so the throw after it uses constants and no
   // captures.
   pDoomed->OnEvent = [&](unsigned short) {
      delete pDoomed;
      throw COLerror("gone", 0x80000100);
   };
   pDoomed->registerWithDispatcher();
   SocketPair Other;
   PairSocket Witness(Loop, Other.Ends[0]);
   Witness.registerWithDispatcher();
   // The throw skips the check in handleEvent, so the one in Handler reports the error, while
   // Witness shows that other sockets are still served.
   ASSERT_TRUE(Loop.run([&] { return Handler.Errors.size() == 1 && !Witness.Events.empty(); }));
   // No socket line follows the message, since the socket that would print it no longer exists.
   EXPECT_EQ(Handler.Errors[0], "gone");
   Witness.unregisterFromDispatcher();
   Loop.Dispatcher.setErrorHandler(nullptr);
}
