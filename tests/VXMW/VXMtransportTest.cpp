// The message-transport framework: LLP framing and unframing, receive buffers per connection,
// the transport and output log plug-ins, the growable array, and the retired LLP classes.
#include "VXMvector.h"
#include "vxmw.h"
#include "vxmwLineWrapper.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{
// An engine that records the messages its framing wrapper delivers.
class RecordingEngine : public VXMengine
{
public:
   void ParseMessage(const char* pMessage, size_t ConnectionIndex) override
   {
      Received.emplace_back(pMessage, ConnectionIndex);
   }
   std::vector<std::pair<std::string, size_t>> Received;
};

class RecordingTransport : public VXMtransport
{
public:
   void SendMessage(const VXMstring& Message, size_t ConnectionIndex) override
   {
      Sent.emplace_back(Message.c_str(), ConnectionIndex);
   }
   std::vector<std::pair<std::string, size_t>> Sent;
};

class CollectingLog : public VXMoutputLog
{
public:
   explicit CollectingLog(std::vector<std::string>& iLines) : Lines(iLines) {}
   void Write(const char* pLine) override { Lines.push_back(pLine); }
   std::vector<std::string>& Lines;
};

std::string descriptionOf(const VXMerror& Error)
{
   return Error.Description();
}
} // namespace

TEST(VXMllpWrapper, FramesAndUnframes)
{
   VXMllpWrapper Wrapper;
   EXPECT_STREQ("\x0b", Wrapper.GetHeaderBlock());
   EXPECT_STREQ("\x1c\r", Wrapper.GetTrailerBlock());
   VXMstring Message("MSH|A");
   Wrapper.Frame(Message);
   EXPECT_STREQ("\x0bMSH|A\x1c\r", Message.c_str());

   VXMstring Buffer("junk\x0bMSH|B\x1c\rrest");
   VXMstring Shared(Buffer);
   VXMstring Out;
   EXPECT_TRUE(Wrapper.Unframe(Buffer, Out));
   EXPECT_STREQ("MSH|B", Out.c_str());
   EXPECT_STREQ("rest", Buffer.c_str());
   EXPECT_STREQ("junk\x0bMSH|B\x1c\rrest", Shared.c_str());
   EXPECT_FALSE(Wrapper.Unframe(Buffer, Out));
   EXPECT_STREQ("rest", Buffer.c_str());

   Wrapper.SetHeaderBlock("<<");
   Wrapper.SetTrailerBlock(">>");
   VXMstring Custom("a<<b>>c");
   EXPECT_TRUE(Wrapper.Unframe(Custom, Out));
   EXPECT_STREQ("b", Out.c_str());
   // An empty trailer never matches, so receiving cannot spin.
   Wrapper.SetTrailerBlock("");
   EXPECT_STREQ("", Wrapper.GetTrailerBlock());
   VXMstring Spin("<<x");
   EXPECT_FALSE(Wrapper.Unframe(Spin, Out));
}

TEST(VXMllpWrapper, ReceivesAcrossCallsAndConnections)
{
   RecordingEngine Engine;
   Engine.SetWrapper(new VXMllpWrapper);
   VXMwrapper& Wrapper = *Engine.Wrapper();
   EXPECT_EQ(&Engine, Wrapper.Engine());

   EXPECT_EQ(1u, Wrapper.OnData(VXMstring("\x0bMSH|A\x1c\r\x0bMSH|B"), 0));
   ASSERT_EQ(1u, Engine.Received.size());
   EXPECT_EQ("MSH|A", Engine.Received[0].first);
   EXPECT_EQ(1u, Wrapper.OnData(VXMstring("\x1c\r"), 0));
   ASSERT_EQ(2u, Engine.Received.size());
   EXPECT_EQ("MSH|B", Engine.Received[1].first);

   // Connection 3 has its own buffer; several messages in one call all arrive, in order.
   EXPECT_EQ(0u, Wrapper.OnData(VXMstring("\x0bX"), 3));
   EXPECT_EQ(2u, Wrapper.OnData(VXMstring("\x1c\r\x0bY\x1c\r"), 3));
   ASSERT_EQ(4u, Engine.Received.size());
   EXPECT_EQ(std::make_pair(std::string("X"), size_t(3)), Engine.Received[2]);
   EXPECT_EQ(std::make_pair(std::string("Y"), size_t(3)), Engine.Received[3]);

   Wrapper.OnData(VXMstring("\x0bpartial"), 5);
   Wrapper.ClearBuffer(5);
   EXPECT_EQ(0u, Wrapper.OnData(VXMstring("\x1c\r"), 5));
   Wrapper.ClearBuffer(40);
}

namespace
{
// Clears its connection's buffer on each message, from inside the wrapper's OnData.
class ClearingEngine : public RecordingEngine
{
public:
   void ParseMessage(const char* pMessage, size_t ConnectionIndex) override
   {
      RecordingEngine::ParseMessage(pMessage, ConnectionIndex);
      Wrapper()->ClearBuffer(ConnectionIndex);
      Wrapper()->OnData(VXMstring("\x0bother"), ConnectionIndex + 1);
   }
};
} // namespace

// A message handler that clears its connection's buffer drops what followed the message; the
// data of the call goes no further.
TEST(VXMllpWrapper, HandlerClearsItsOwnBuffer)
{
   ClearingEngine Engine;
   Engine.SetWrapper(new VXMllpWrapper);
   EXPECT_EQ(1u, Engine.Wrapper()->OnData(VXMstring("\x0bX\x1c\r\x0bY\x1c\r"), 7));
   ASSERT_EQ(1u, Engine.Received.size());
   EXPECT_EQ(std::make_pair(std::string("X"), size_t(7)), Engine.Received[0]);
   EXPECT_EQ(0u, Engine.Wrapper()->OnData(VXMstring("\x1c\r"), 7));
}

TEST(VXMllpWrapper, DefaultEngineRefusesMessages)
{
   VXMengine Engine;
   Engine.SetWrapper(new VXMllpWrapper);
   try
   {
      Engine.Wrapper()->OnData(VXMstring("\x0bMSH\x1c\r"), 0);
      FAIL();
   }
   catch (const VXMerror& Error)
   {
      EXPECT_EQ("The ParseMessage method should be overridden.", descriptionOf(Error));
   }
}

// Unframe follows OnData's rules on one buffer: a start block inside a frame begins the frame.
TEST(VXMllpWrapper, UnframeDropsAFrameCutOffByAStartBlock)
{
   VXMllpWrapper Wrapper;
   VXMstring Buffer("\x0b\x0bMSH|A\x1c\r\x0bMSH|B\x0bMSH|C\x1c\rrest");
   VXMstring Out;
   EXPECT_TRUE(Wrapper.Unframe(Buffer, Out));
   EXPECT_STREQ("MSH|A", Out.c_str());
   EXPECT_TRUE(Wrapper.Unframe(Buffer, Out));
   EXPECT_STREQ("MSH|C", Out.c_str());
   EXPECT_STREQ("rest", Buffer.c_str());
}

// Without an override, what the LLP wrapper drops goes to the engine's log as a transport's
// error would, naming the connection, with the code written as every other text writes it.
TEST(VXMllpWrapper, ReportsDroppedBytesToTheEnginesLog)
{
   std::vector<std::string> Lines;
   RecordingEngine Engine;
   Engine.SetWrapper(new VXMllpWrapper);
   const char Data[] = "junk\0\x0bMSH|A\x1c\r";
   EXPECT_EQ(0u, Engine.Wrapper()->OnData(Data, 4, 3)); // no log yet, and the run goes on
   Engine.SetOutputLog(new CollectingLog(Lines));
   EXPECT_EQ(1u, Engine.Wrapper()->OnData(Data + 4, sizeof Data - 5, 3));
   EXPECT_EQ((std::vector<std::pair<std::string, size_t>>{{"MSH|A", 3}}), Engine.Received);
   EXPECT_EQ((std::vector<std::string>{
                 "Error :Connection 3: 5 bytes outside a frame were dropped. (Code 0x80000100)"}),
             Lines);
}

namespace
{
// Throws for the message "MSH|A" once it has recorded it.
class ThrowingEngine : public RecordingEngine
{
public:
   void ParseMessage(const char* pMessage, size_t ConnectionIndex) override
   {
      RecordingEngine::ParseMessage(pMessage, ConnectionIndex);
      if (std::string(pMessage) == "MSH|A")
         throw std::runtime_error("refused");
   }
};

// Receives one more frame on the same connection while it handles "MSH|X".
class ReceivingEngine : public RecordingEngine
{
public:
   void ParseMessage(const char* pMessage, size_t ConnectionIndex) override
   {
      RecordingEngine::ParseMessage(pMessage, ConnectionIndex);
      if (std::string(pMessage) == "MSH|X")
         Wrapper()->OnData("\x0bMSH|Z\x1c\r", 9, ConnectionIndex);
   }
};
} // namespace

// A handler that throws loses nothing: the bytes after its message wait for the next call.
TEST(VXMllpWrapper, HandlerExceptionKeepsTheRestForTheNextCall)
{
   ThrowingEngine Engine;
   Engine.SetWrapper(new VXMllpWrapper);
   const std::string Data = "\x0bMSH|A\x1c\r\x0bMSH|B\x1c\r\x0bMSH";
   EXPECT_THROW(Engine.Wrapper()->OnData(Data.data(), Data.size(), 2), std::runtime_error);
   EXPECT_EQ(1u, Engine.Received.size());
   EXPECT_EQ(1u, Engine.Wrapper()->OnData("", 0, 2));
   EXPECT_EQ(1u, Engine.Wrapper()->OnData("|C\x1c\r", 4, 2));
   EXPECT_EQ((std::vector<std::pair<std::string, size_t>>{{"MSH|A", 2}, {"MSH|B", 2}, {"MSH|C", 2}}),
             Engine.Received);
}

// Bytes a handler receives on its own connection follow the bytes under way.
TEST(VXMllpWrapper, HandlerDataFollowsTheDataUnderWay)
{
   ReceivingEngine Engine;
   Engine.SetWrapper(new VXMllpWrapper);
   EXPECT_EQ(3u, Engine.Wrapper()->OnData(VXMstring("\x0bMSH|X\x1c\r\x0bMSH|Y\x1c\r"), 4));
   EXPECT_EQ((std::vector<std::pair<std::string, size_t>>{{"MSH|X", 4}, {"MSH|Y", 4}, {"MSH|Z", 4}}),
             Engine.Received);
}

// A wrapper that splits through Unframe reads text: bytes with their length go the same way,
// and a zero byte among them, which the text cannot hold, refuses the call by its offset.
TEST(VXMwrapper, TextWrapperRefusesZeroBytesByOffset)
{
   RecordingEngine Engine;
   Engine.SetWrapper(new VXMWlineWrapper);
   EXPECT_EQ(2u, Engine.Wrapper()->OnData("a\nb\nc", 5, 1));
   try
   {
      Engine.Wrapper()->OnData("d\n\0e\n", 5, 1);
      ADD_FAILURE() << "a zero byte was taken";
   }
   catch (const VXMerror& Error)
   {
      EXPECT_EQ("The data of connection 1 holds a zero byte at offset 2, which the wrapper's text "
                "buffer cannot hold.",
                descriptionOf(Error));
      EXPECT_EQ(0, Error.Code());
   }
   EXPECT_EQ(1u, Engine.Wrapper()->OnData("\n", 1, 1));
   EXPECT_EQ((std::vector<std::pair<std::string, size_t>>{{"a", 1}, {"b", 1}, {"c", 1}}),
             Engine.Received);
}

TEST(VXMwrapper, SendsThroughTheEnginesTransport)
{
   VXMllpWrapper Loose;
   try
   {
      Loose.Send(VXMstring("MSH|A"), 0);
      FAIL();
   }
   catch (const VXMerror& Error)
   {
      EXPECT_EQ("pMember->pEngine != NULL", descriptionOf(Error));
      EXPECT_EQ(0, Error.Code());
   }
   EXPECT_THROW(Loose.Transport(), VXMerror);
   EXPECT_THROW(Loose.OnMessage(VXMstring("x"), 0), VXMerror);

   RecordingEngine Engine;
   Engine.SetWrapper(new VXMllpWrapper);
   // No transport: nothing is sent, and nothing fails.
   Engine.SendMessage("MSH|A");
   RecordingTransport* pTransport = new RecordingTransport;
   Engine.SetTransport(pTransport);
   EXPECT_EQ(&Engine, pTransport->m_pEngine);
   EXPECT_EQ(pTransport, Engine.Wrapper()->Transport());
   EXPECT_EQ(Engine.Wrapper(), pTransport->Wrapper());
   Engine.SendMessage("MSH|A");
   Engine.SendMessage("MSH|B", 2);
   ASSERT_EQ(2u, pTransport->Sent.size());
   EXPECT_EQ(std::make_pair(std::string("\x0bMSH|A\x1c\r"), size_t(0)), pTransport->Sent[0]);
   EXPECT_EQ(std::make_pair(std::string("\x0bMSH|B\x1c\r"), size_t(2)), pTransport->Sent[1]);
   // Setting the same plug-in again keeps it.
   Engine.SetTransport(pTransport);
   Engine.SetWrapper(Engine.Wrapper());
   Engine.SendMessage("MSH|C");
   EXPECT_EQ(3u, pTransport->Sent.size());
}

TEST(VXMtransport, ReportsErrorsToTheLog)
{
   RecordingTransport Loose;
   try
   {
      Loose.ReportError(1, "x");
      FAIL();
   }
   catch (const VXMerror& Error)
   {
      EXPECT_EQ("m_pEngine != NULL", descriptionOf(Error));
   }
   EXPECT_THROW(Loose.OutputLog(), VXMerror);

   std::vector<std::string> Lines;
   VXMengine Engine;
   RecordingTransport* pTransport = new RecordingTransport;
   Engine.SetTransport(pTransport);
   pTransport->ReportError(61, "refused"); // no log yet: nothing
   Engine.SetOutputLog(new CollectingLog(Lines));
   EXPECT_EQ(Engine.OutputLog(), pTransport->OutputLog());
   pTransport->ReportError(61, "refused");
   pTransport->ReportError(0xFFFFFFFFu, "odd");
   EXPECT_EQ((std::vector<std::string>{"Error :refused (Code 61)", "Error :odd (Code -1)"}),
             Lines);

   VXMcoutOutputLog Out;
   EXPECT_STREQ("\r\n", Out.LineEnd());
   testing::internal::CaptureStdout();
   Out.Write("line");
   EXPECT_EQ("line\n", testing::internal::GetCapturedStdout());
}

TEST(VXMvector, GrowsAndChecks)
{
   VXMvector<VXMstring> Additive;
   Additive.Resize(11);
   EXPECT_EQ(11u, Additive.Size());
   EXPECT_EQ(20u, Additive.Capacity());
   Additive[10] = "last";
   Additive.Resize(21);
   EXPECT_EQ(30u, Additive.Capacity());
   EXPECT_STREQ("last", Additive[10].c_str());
   EXPECT_STREQ("", Additive[20].c_str());

   struct Case
   {
      std::function<void()> Action;
      const char* Text;
   };
   VXMvector<int> Small;
   Small.Resize(2);
   std::vector<Case> Cases = {
      {[&] { Small[2]; }, "Index < m_Size"},
      {[&] { Small.Resize(1); }, "NewSize >= m_Size"},
      {[&] { Small.Grow(0); }, "RequiredSize > 0"},
      {[&] {
          Small.SetGrowth(0, false);
          Small.Grow(100);
       },
       "m_GrowBy > 0"},
   };
   for (const Case& C : Cases)
   {
      try
      {
         C.Action();
         ADD_FAILURE() << C.Text;
      }
      catch (const VXMerror& Error)
      {
         EXPECT_STREQ(C.Text, Error.Description());
         EXPECT_EQ(0, Error.Code());
      }
   }

   VXMvector<int> Multiplied;
   Multiplied.SetGrowth(3, true);
   Multiplied.Resize(10);
   EXPECT_EQ(27u, Multiplied.Capacity());
   VXMvector<int> ByOne;
   ByOne.SetGrowth(1, true);
   ByOne.Resize(5);
   EXPECT_EQ(5u, ByOne.Capacity());
}

namespace
{
class Client : public VXMllpClient
{
public:
   void OnConnect() override {}
   void OnClosed() override {}
   void OnMessage(const char*) override {}
   void OnIgnoredData(const char*) override {}
   void OnError(uint32_t, const char*) override {}
};

class Server : public VXMllpServer
{
public:
   void OnListenerError(uint32_t, const char*) override {}
   void OnConnect(VXMllpConnection&) override {}
   void OnDisconnect(VXMllpConnection&) override {}
   void OnConnectionError(VXMllpConnection&, intptr_t, uint32_t) override {}
   void OnMessage(VXMllpConnection&, const char*) override {}
   void OnIgnoredData(VXMllpConnection&, const char*) override {}
};

template <class Action>
std::string failureOf(Action&& Run)
{
   try
   {
      Run();
   }
   catch (const VXMerror& Error)
   {
      return std::to_string(uint32_t(Error.Code())) + " " + Error.Description();
   }
   return "(no error)";
}

bool retired(const std::string& Failure)
{
   return Failure.find(std::to_string(0x80000100u) + " Warning LLP components are deprecated.") == 0;
}
} // namespace

TEST(VXMllp, RetiredNetworkClasses)
{
   Client TheClient;
   Client Another; // callbacks are registered once per process
   EXPECT_TRUE(retired(failureOf([&] { TheClient.Connect("localhost", 2575); })))
      << failureOf([&] { TheClient.Connect("localhost", 2575); });
   EXPECT_TRUE(retired(failureOf([&] { TheClient.Close(); })));
   EXPECT_TRUE(retired(failureOf([&] { TheClient.HardClose(); })));
   EXPECT_TRUE(retired(failureOf([&] { TheClient.SendMessage("MSH|"); })));
   EXPECT_FALSE(TheClient.GetIsConnected());
   TheClient.SetHeaderBlock("x");
   EXPECT_STREQ("", TheClient.GetHeaderBlock());
   EXPECT_NE(nullptr, TheClient.MakePrintable("a\rb", "\n", 10));
   TheClient.StopMessageLoop();
   VXMllpClient::RunMessageLoop();

   Server TheServer;
   for (auto Action : std::vector<std::function<void()>>{
           [&] { TheServer.StartListen(2575); }, [&] { TheServer.StopListen(); },
           [&] { TheServer.CloseAll(); }, [&] { TheServer.StopMessageLoop(); },
           [] { VXMllpServer::RunMessageLoop(); }, [&] { TheServer.GetPort(); },
           [&] { TheServer.GetHost(); }, [&] { TheServer.SetHost("h"); },
           [&] { TheServer.GetIsListening(); }, [&] { TheServer.GetConnection(0); }})
   {
      std::string Failure = failureOf(Action);
      EXPECT_EQ(0u, Failure.find(std::to_string(0x80000100u) + " ")) << Failure;
      EXPECT_NE(std::string::npos, Failure.find("deprecated")) << Failure;
   }
   EXPECT_EQ(0u, TheServer.CountOfConnection());
   TheServer.SetTrailerBlock("t");
   EXPECT_STREQ("", TheServer.GetTrailerBlock());
   EXPECT_NE(nullptr, TheServer.MakePrintable("a", "\n", 10));

   VXMllpConnection Connection;
   EXPECT_EQ(nullptr, Connection.ConnectionHandle());
   EXPECT_EQ("0 Handle != NULL", failureOf([&] { Connection.GetId(); }));
   EXPECT_EQ("0 Handle != NULL", failureOf([&] { Connection.SendMessage("x"); }));
   VXMllpConnection Copy(Connection);
   Copy = Connection;
}

namespace
{
// Counts what it is given to send, from any thread.
class CountingTransport : public VXMtransport
{
public:
   void SendMessage(const VXMstring& Message, size_t) override
   {
      if (Message.Compare("\x0bMSH|A\x1c\r") == 0)
         ++Sent;
   }
   std::atomic<int> Sent{0};
};
} // namespace

// Two threads send on one engine with an LLP wrapper: each framed copy shares the wrapper's
// header block, whose count both threads change.
TEST(VXMengineThreads, TwoThreadsSendOnOneEngine)
{
   RecordingEngine Engine;
   Engine.SetWrapper(new VXMllpWrapper);
   CountingTransport* pTransport = new CountingTransport;
   Engine.SetTransport(pTransport);
   std::vector<std::thread> Threads;
   for (int Thread = 0; Thread < 2; ++Thread)
      Threads.emplace_back(
          [&Engine]
          {
             for (int Round = 0; Round < 5000; ++Round)
                Engine.SendMessage("MSH|A");
          });
   for (std::thread& Thread : Threads)
      Thread.join();
   EXPECT_EQ(10000, pTransport->Sent.load());
   EXPECT_STREQ("\x0b", static_cast<VXMllpWrapper*>(Engine.Wrapper())->GetHeaderBlock());
}

namespace
{
// The lines written into any of these logs. Each line is copied into the log's own storage,
// which a deleted log no longer has; the log guards it, as the writes of several threads may
// run at once.
struct OverlapCount
{
   std::atomic<int> Lines{0};
};

class OverlapLog : public VXMoutputLog
{
public:
   explicit OverlapLog(OverlapCount& iCount) : Count(iCount) {}
   void Write(const char* pLine) override
   {
      std::lock_guard<std::mutex> Guard(Lock);
      Last.assign(pLine);
      std::this_thread::yield();
      Last.append(" written");
      ++Count.Lines;
   }
   OverlapCount& Count;
   std::mutex Lock;
   std::string Last;
};

// A transport whose every send fails and reports the failure to its engine's log.
class FailingTransport : public VXMtransport
{
public:
   void SendMessage(const VXMstring&, size_t) override { ReportError(111, "Connection refused"); }
};
} // namespace

// One thread sends through the engine's LLP wrapper, its transport reporting each failure to the
// log, while a second writes lines of its own and a third replaces the log again and again: no
// line is lost or written into a deleted log.
TEST(VXMengineThreads, TransportErrorsWhileTheLogIsReplaced)
{
   OverlapCount Count;
   RecordingEngine Engine;
   Engine.SetWrapper(new VXMllpWrapper);
   Engine.SetTransport(new FailingTransport);
   Engine.SetOutputLog(new OverlapLog(Count));
   std::atomic<bool> Done{false};
   std::thread Sender(
       [&]
       {
          for (int Round = 0; Round < 3000; ++Round)
             Engine.SendMessage("MSH|A");
       });
   std::thread Writer(
       [&]
       {
          for (int Round = 0; Round < 3000; ++Round)
             Engine.WriteLog("host line");
       });
   std::thread Replacer(
       [&]
       {
          while (!Done)
             Engine.SetOutputLog(new OverlapLog(Count));
       });
   Sender.join();
   Writer.join();
   Done = true;
   Replacer.join();
   EXPECT_EQ(6000, Count.Lines.load());
}
