// LLP over TCP on loopback: messages per second from a connector to an accepted connection
// whose incoming bytes are framed by an LLPparser; and the framing alone.
#include "../src/IP/IPdispatcher.h"
#include "../src/IP/IPutils.h"
#include "../src/LLP/LLPparser.h"
#include "../src/MT/MTqueue.h"
#include "../src/SIG/SIGsignalReceiver.h"
#include "../src/TCP/TCPacceptor.h"
#include "../src/TCP/TCPconnector.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
// Sends framed messages from a client to a server within one process, both driven by the same
// queue and dispatcher. Bytes that reach the Receiver go into its parser, whose signal calls the
// counter, and the counter stops the queue once the wanted number has arrived. The same loop is
// used first to wait for the connection and then once per batch. The second benchmark feeds a
// parser directly, without sockets.
const std::string Message =
   "MSH|^~\\&|SENDER|FAC|RECEIVER|FAC|20240101120000||ADT^A01|MSG00001|P|2.4\r"
   "PID|1||123456^^^HOSP^MR||DOE^JOHN^A||19700101|M|||1 MAIN ST^^TOWN^ST^12345\r"
   "PV1|1|I|WARD^101^1|||||||MED\r";

struct Loop
{
   MTqueue Queue;
   IPdispatcher Dispatcher{&Queue};
   long Wanted = 0;
   long Received = 0;
   void arrived()
   {
      // Received is never reset, so Wanted is a running total that must be set before the batch
      // arrives; the test is for equality and fires once per batch.
      if (++Received == Wanted)
         Queue.quit();
   }
};

struct MessageCounter : SIGsignalReceiver
{
   explicit MessageCounter(Loop& L) : L(L) {}
   void onMessage(LLPparser&, const char*, unsigned) { L.arrived(); }
   Loop& L;
};

// The server's end of the connection. Counter is declared before Parser, so it is still alive when
// the parser that signals it is destroyed.
class Receiver : public TCPconnector
{
public:
   Receiver(Loop& L, TCPacceptor* pParent, int Handle)
       : TCPconnector(&L.Dispatcher, pParent, Handle), Counter(L), Parser(nullptr, nullptr, 0xA00000)
   {
      Parser.messageSignal().connect(&Counter, &MessageCounter::onMessage);
   }
   void onError(const IPexception&) override {}
   void onIncomingData() override
   {
      char Buffer[65536];
      // Reads until nothing is left. A piece may end in the middle of a message or hold several;
      // the parser finds the frames across the writes.
      while (unsigned n = read(Buffer, sizeof Buffer))
         Parser.write(Buffer, n);
   }
   MessageCounter Counter;
   LLPparser Parser;
};

class Listener : public TCPacceptor
{
public:
   explicit Listener(Loop& L) : TCPacceptor(&L.Dispatcher), L(L) {}
   void onError(const IPexception&) override {}
   void onNewConnection(TCPconnector*) override { L.Queue.quit(); }
   TCPconnector* createConnection(TCPacceptor& Parent, int Handle, const IPaddress&) override
   {
      // Makes the accepted connection a Receiver, so that its bytes reach a parser.
      return new Receiver(L, &Parent, Handle);
   }
   Loop& L;
};

class Sender : public TCPconnector
{
public:
   explicit Sender(Loop& L) : TCPconnector(&L.Dispatcher, nullptr, -1) {}
   // The first writable event completes the connection; nothing else to do.
   void onError(const IPexception&) override {}
   // Receiver sends no replies, so there is nothing to read.
   void onIncomingData() override {}
};
} // namespace

static void BM_LLPmessagesOverLoopback(benchmark::State& State)
{
   Loop L;
   Listener Server(L);
   IPaddress Loopback;
   IPstringToAddress("127.0.0.1", Loopback);
   // Port 0 lets the system pick a free port, so port() can be asked only after this call.
   Server.listen(0, Loopback, false);
   Sender Client(L);
   Client.connect(Loopback, Server.port());
   L.Queue.runMessageLoop(); // until the server has the connection
   const std::string Frame = "\x0b" + Message + "\x1c\r";
   const long Batch = State.range(0);
   for (auto _ : State)
   {
      // With batches of 100 the target goes 100, 200, 300.
      L.Wanted = L.Received + Batch;
      for (long i = 0; i < Batch; ++i)
         Client.write(Frame.data(), static_cast<unsigned>(Frame.size()));
      L.Queue.runMessageLoop(); // until the batch has been framed on the far side
   }
   State.SetItemsProcessed(State.iterations() * Batch);
   State.SetBytesProcessed(State.iterations() * Batch * static_cast<long>(Frame.size()));
}
// Wall-clock time, because waiting on the sockets does not show up as CPU time.
BENCHMARK(BM_LLPmessagesOverLoopback)->Arg(1)->Arg(100)->Arg(1000)->UseRealTime();

static void BM_LLPparserFraming(benchmark::State& State)
{
   struct Counter : SIGsignalReceiver
   {
      long Count = 0;
      void onMessage(LLPparser&, const char*, unsigned) { ++Count; }
   } Messages;
   LLPparser Parser(nullptr, nullptr, 0xA00000);
   Parser.messageSignal().connect(&Messages, &Counter::onMessage);
   std::string Stream;
   for (int i = 0; i < 100; ++i)
      Stream += "\x0b" + Message + "\x1c\r";
   const unsigned Chunk = static_cast<unsigned>(State.range(0));
   // At 64 bytes every frame is spread over several writes; at 4096 one write holds many frames.
   // The minimum cuts the last piece to what is left.
   for (auto _ : State)
      for (size_t At = 0; At < Stream.size(); At += Chunk)
         Parser.write(Stream.data() + At, static_cast<unsigned>(std::min<size_t>(Chunk, Stream.size() - At)));
   State.SetItemsProcessed(State.iterations() * 100);
   State.SetBytesProcessed(State.iterations() * static_cast<long>(Stream.size()));
}
BENCHMARK(BM_LLPparserFraming)->Arg(64)->Arg(4096);
