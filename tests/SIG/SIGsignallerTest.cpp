/*
 * Checks signals that call member functions of receivers: the order of the calls, and what happens
 * when a slot connects, disconnects or deletes a receiver in the middle of an emission. Each
 * Receiver slot appends its name and a suffix to the shared Calls list, which the emit helper
 * clears first, so a comparison after it sees that one emission only. Slots that act on the signal
 * or on another receiver work through raw pointers, which a test has to set before it emits. The
 * last tests cover the end of the signal itself and exceptions thrown by slots.
 */
#include "SIGslot.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> Calls;

typedef SIGsignaller3<int, const char*, unsigned, void> Signal3;

class Receiver : public SIGsignalReceiver
{
public:
   // In the initializer the outer Name is the member and the inner one the parameter, which hides
   // it, so the argument is moved into the member.
   explicit Receiver(std::string Name) : Name(std::move(Name)) {}
   void onA(int, const char*, unsigned) { Calls.push_back(Name + ".a"); }
   void onB(int, const char*, unsigned) { Calls.push_back(Name + ".b"); }

   // Behaviours triggered from inside an emission.
   void disconnectSelf(int, const char*, unsigned)
   {
      Calls.push_back(Name + ".self");
      pSignal->disconnect(this, &Receiver::disconnectSelf);
   }
   void connectOther(int, const char*, unsigned)
   {
      Calls.push_back(Name + ".connect");
      pSignal->connect(pOther, &Receiver::onA);
   }
   void destroyOther(int, const char*, unsigned)
   {
      Calls.push_back(Name + ".destroy");
      // Deleting the receiver has to take its slots out of the signal that is still emitting.
      // Clearing the pointer makes a second call delete null, which does nothing.
      delete pOther;
      pOther = nullptr;
   }
   void destroySelf(int, const char*, unsigned)
   {
      // Recorded before the delete because Name goes with the object. The receiver must have been
      // created with new.
      Calls.push_back(Name + ".destroySelf");
      delete this;
   }

   std::string Name;
   // Not owned, and used without a null check by disconnectSelf and connectOther.
   Signal3* pSignal = nullptr;
   // destroyOther deletes this, so it must then come from new; connectOther only connects it, so a
   // local object will do.
   Receiver* pOther = nullptr;
};

void emit(Signal3& Signal)
{
   Calls.clear();
   Signal.emit(1, "x", 2u);
}
} // namespace

TEST(SIGsignaller, EmitsWithItsArguments)
{
   struct Sink : SIGsignalReceiver
   {
      void on(int A, const char* B, unsigned C) { Seen = std::to_string(A) + B + std::to_string(C); }
      std::string Seen;
   } S;
   Signal3 Signal;
   Signal.emit(0, "", 0u); // no connection: nothing happens
   Signal.connect(&S, &Sink::on);
   Signal.emit(7, "-", 9u);
   // The text is 7, then "-", then 9, so swapped or lost arguments would change it.
   EXPECT_EQ(S.Seen, "7-9");
}

TEST(SIGsignaller, CallOrderAndDoubleConnections)
{
   Receiver A("A"), B("B"), C("C");
   // Declared after the receivers, so it is destroyed before them when the test ends.
   Signal3 Signal;
   Signal.connect(&A, &Receiver::onA);
   Signal.connect(&A, &Receiver::onA); // not doubled
   EXPECT_EQ(Signal.countOfConnection(), 1);
   Signal.connect(&B, &Receiver::onA);
   Signal.connect(&C, &Receiver::onA);
   Signal.connect(&B, &Receiver::onA); // not doubled in a collection either
   EXPECT_EQ(Signal.countOfConnection(), 3);
   emit(Signal);
   // Connected as A, B, C but called as B, A, C: the second connection goes in front of the first,
   // and later ones go to the end. The other tests rely on this order too.
   EXPECT_EQ(Calls, (std::vector<std::string>{"B.a", "A.a", "C.a"}));

   Signal.disconnect(&B, &Receiver::onA);
   emit(Signal);
   EXPECT_EQ(Calls, (std::vector<std::string>{"A.a", "C.a"}));

   // Down to one connection: a single slot again; down to none: the null slot.
   Signal.disconnect(&A, &Receiver::onA);
   EXPECT_EQ(Signal.countOfConnection(), 1);
   emit(Signal);
   EXPECT_EQ(Calls, (std::vector<std::string>{"C.a"}));
   Signal.disconnect(&C, &Receiver::onA);
   EXPECT_EQ(Signal.countOfConnection(), 0);
   emit(Signal);
   EXPECT_TRUE(Calls.empty());
   // With its last slot gone, the receiver must no longer track the signal.
   EXPECT_EQ(C.countOfTracker(), 0);
}

TEST(SIGsignaller, ConnectingANullReceiverFails)
{
   Signal3 Signal;
   try
   {
      // The cast gives the null pointer the class that onA belongs to.
      Signal.connect((Receiver*)nullptr, &Receiver::onA);
      ADD_FAILURE() << "no error";
   }
   catch (const COLerror& Error)
   {
      EXPECT_EQ(Error.description(), "Class instance is null");
      EXPECT_EQ(Error.code(), 0x80000100u);
   }
}

TEST(SIGsignaller, ASlotDisconnectingItselfLetsTheOthersRun)
{
   Receiver A("A"), B("B"), C("C");
   Signal3 Signal;
   A.pSignal = &Signal;
   Signal.connect(&B, &Receiver::onA);
   Signal.connect(&A, &Receiver::disconnectSelf); // called first
   Signal.connect(&C, &Receiver::onA);
   emit(Signal);
   EXPECT_EQ(Calls, (std::vector<std::string>{"A.self", "B.a", "C.a"}));
   // The second emission shows that A's slot is really gone, not just passed over once.
   emit(Signal);
   EXPECT_EQ(Calls, (std::vector<std::string>{"B.a", "C.a"}));

   // The same for a single connection.
   Signal3 Single;
   A.pSignal = &Single;
   Single.connect(&A, &Receiver::disconnectSelf);
   emit(Single);
   EXPECT_EQ(Calls, (std::vector<std::string>{"A.self"}));
   // The only slot removes itself while it is running, so the count drops from one to none inside
   // the emission.
   EXPECT_EQ(Single.countOfConnection(), 0);
}

TEST(SIGsignaller, ASlotConnectedDuringAnEmissionIsCalledInIt)
{
   Receiver A("A"), B("B"), New("N");
   Signal3 Signal;
   A.pSignal = &Signal;
   A.pOther = &New;
   Signal.connect(&B, &Receiver::onA);
   Signal.connect(&A, &Receiver::connectOther);
   emit(Signal);
   // N joins at the end of the list while A, the first slot, is running, so the same emission
   // still reaches it after B.
   EXPECT_EQ(Calls, (std::vector<std::string>{"A.connect", "B.a", "N.a"}));
}

TEST(SIGsignaller, DestroyedReceiversAreDisconnectedEverywhere)
{
   Receiver* pGone = new Receiver("G");
   Receiver Stay("S");
   Signal3 First, Second, Single;
   First.connect(pGone, &Receiver::onA);
   First.connect(&Stay, &Receiver::onA);
   Second.connect(&Stay, &Receiver::onA);
   Second.connect(pGone, &Receiver::onA);
   // By the calling order this signal holds G.a, S.a, G.b, so the destroyed receiver's slots lie
   // on both sides of the one that must survive.
   Second.connect(pGone, &Receiver::onB);
   Single.connect(pGone, &Receiver::onA);
   // Both collections leave the receiver's tracker list while it notifies them.
   delete pGone;
   emit(First);
   EXPECT_EQ(Calls, (std::vector<std::string>{"S.a"}));
   emit(Second);
   EXPECT_EQ(Calls, (std::vector<std::string>{"S.a"}));
   emit(Single);
   EXPECT_TRUE(Calls.empty());
   EXPECT_EQ(First.countOfConnection(), 1);
   EXPECT_EQ(Single.countOfConnection(), 0);
}

TEST(SIGsignaller, DisconnectingOneOfTwoSlotsKeepsTheReceiverTracked)
{
   Receiver* pTwice = new Receiver("T");
   Receiver Other("O");
   Signal3 Signal;
   Signal.connect(pTwice, &Receiver::onA);
   Signal.connect(pTwice, &Receiver::onB);
   Signal.connect(&Other, &Receiver::onA);
   // T.b stays connected, so the signal must stay in T's tracker list; otherwise the delete below
   // would leave a slot pointing to a dead object.
   Signal.disconnect(pTwice, &Receiver::onA);
   delete pTwice; // its remaining slot must go too
   emit(Signal);
   EXPECT_EQ(Calls, (std::vector<std::string>{"O.a"}));
}

TEST(SIGsignaller, AReceiverDestroyedDuringAnEmissionIsNotCalled)
{
   Receiver Killer("K"), Last("L");
   Receiver* pVictim = new Receiver("V");
   Signal3 Signal;
   Killer.pOther = pVictim;
   Signal.connect(&Last, &Receiver::onA);
   Signal.connect(&Killer, &Receiver::destroyOther); // called first
   Signal.connect(pVictim, &Receiver::onA);
   emit(Signal);
   // The order is K, L, V, so V is still waiting for its call when K deletes it.
   EXPECT_EQ(Calls, (std::vector<std::string>{"K.destroy", "L.a"}));
   EXPECT_EQ(Signal.countOfConnection(), 2);

   // A receiver destroying itself from its own single slot.
   Signal3 Single;
   // No pointer is kept, as the receiver deletes itself during the emission.
   Single.connect(new Receiver("D"), &Receiver::destroySelf);
   emit(Single);
   EXPECT_EQ(Calls, (std::vector<std::string>{"D.destroySelf"}));
   EXPECT_EQ(Single.countOfConnection(), 0);
}

TEST(SIGsignaller, DestroyingTheSignallerUntracksItsReceivers)
{
   Receiver A("A"), B("B");
   {
      // The inner scope ends the signal while both receivers still live, the reverse of the tests
      // above.
      Signal3 Signal;
      Signal.connect(&A, &Receiver::onA);
      Signal.connect(&B, &Receiver::onA);
      EXPECT_EQ(A.countOfTracker(), 1);
   }
   EXPECT_EQ(A.countOfTracker(), 0);
   EXPECT_EQ(B.countOfTracker(), 0);
}

TEST(SIGsignaller, FourArgumentsAndExceptionsFromSlots)
{
   struct Thrower : SIGsignalReceiver
   {
      void on(int, int, int, const std::string& What) { throw COLerror(What.c_str(), 0x80000100); }
   } T;
   Receiver After("R");
   // The last argument is a const reference, so the literal passed to emit becomes a temporary
   // string that lives until the call is over.
   SIGsignaller4<int, int, int, const std::string&, TVoid> Signal;
   Signal.connect(&T, &Thrower::on);
   EXPECT_THROW(Signal.emit(1, 2, 3, "boom"), COLerror);
   struct Plain : SIGsignalReceiver
   {
      void on(int, int, int, const std::string&) { ++Count; }
      int Count = 0;
   } P;
   Signal.connect(&P, &Plain::on);
   EXPECT_THROW(Signal.emit(1, 2, 3, "boom"), COLerror); // P first, then T throws
   EXPECT_EQ(P.Count, 1);
   Signal.disconnect(&T, &Thrower::on);
   // With T gone nothing throws, and P's second call shows that the signal still works after an
   // exception passed through it.
   Signal.emit(1, 2, 3, "fine");
   EXPECT_EQ(P.Count, 2);
}
