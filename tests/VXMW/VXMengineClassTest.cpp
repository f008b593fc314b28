// VXMengine, VXMmessage and VXMerror over a loaded definition.
#include "vxmwFixture.h"

#include "vxm.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>


#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

VXMengine* VXMWsample::Engine = nullptr;

namespace
{
class EngineTest : public VXMWsample
{
};

// Collects what an output log receives.
class CollectingLog : public VXMoutputLog
{
public:
   explicit CollectingLog(std::vector<std::string>& iLines) : Lines(iLines) {}
   void Write(const char* pLine) override { Lines.push_back(pLine); }
   std::vector<std::string>& Lines;
};

// The admission as the sample's generator writes it: each segment ends with a field
// separator, as its configuration asks.
const char* const GeneratedAdmission =
   "MSH|^~\\&|SND|FAC|RCV|RFAC|20240301120000||ADT^A01^ADT_A01|C1|P|2.5\r"
   "EVN|A01|20240301\r"
   "PID|1||P100^^^H^MR||Smith^John||19800101|M\r"
   "PV1|1|I\r";

bool startsWith(const std::string& Text, const std::string& Prefix)
{
   return Text.compare(0, Prefix.size(), Prefix) == 0;
}
} // namespace

TEST_F(EngineTest, ReadsTheLoadedDefinition)
{
   EXPECT_EQ(41u, Engine->CountOfMessage());
   EXPECT_STREQ("ADT_A01", Engine->MessageName(0));
   EXPECT_STREQ("ACK", Engine->MessageName(40));
   EXPECT_EQ(40u, Engine->GetAckMessageIndex());
   EXPECT_EQ(41u, Engine->GetCountOfTable());
   EXPECT_NE(nullptr, Engine->GetTable(0));
   EXPECT_NE(nullptr, Engine->GetMessage(0));
   EXPECT_EQ(1u, Engine->CountOfConfig());
   EXPECT_STREQ("default", Engine->ConfigName(0));
   EXPECT_EQ(0u, Engine->GetCurrentConfig());
   Engine->SetCurrentConfig(0);
   EXPECT_EQ(0u, Engine->GetIncomingConfigIndex());
   EXPECT_EQ(0u, Engine->GetOutgoingConfigIndex());
   EXPECT_FALSE(Engine->IsUsingPassthruMapping());
   EXPECT_EQ(6u, Engine->GetMajorVersion());
   EXPECT_EQ(2u, Engine->GetMinorVersion());
   EXPECT_EQ(0u, Engine->GetBuildNumber());
   EXPECT_STREQ("6.2 Build: 0", Engine->GetVersionString());
   EXPECT_NE(nullptr, Engine->EngineHandle());
}

TEST_F(EngineTest, AFailedCallThrowsTheLibrarysError)
{
   void* Handle = nullptr;
   try
   {
      Engine->MessageName(99);
      FAIL() << "no error";
   }
   catch (const VXMerror& Error)
   {
      Handle = Error.ErrorHandle();
      EXPECT_NE(nullptr, Handle);
      EXPECT_NE(0, Error.Code());
      EXPECT_STRNE("", Error.Description());
      EXPECT_STREQ("VXMengineClass", Error.FileName());
      EXPECT_GT(Error.Line(), 0u);
      std::string Text = Error.Text().c_str();
      EXPECT_TRUE(startsWith(Text, "Error Code : " + std::to_string(int32_t(Error.Code())) +
                                      "\nDescription : " + Error.Description() + "\n"))
         << Text;

      // Copies share the handle; it lives until the last copy goes.
      VXMerror* pCopy = new VXMerror(Error);
      EXPECT_EQ(Handle, pCopy->ErrorHandle());
      VXMerror Assigned("x", 1, "f", 5);
      Assigned = *pCopy;
      delete pCopy;
      const char* pDescription = nullptr;
      EXPECT_EQ(nullptr, _VXMerrorGetDescription(Handle, &pDescription));
      EXPECT_STREQ(Error.Description(), pDescription);
      EXPECT_EQ(Error.Code(), Assigned.Code());
   }
   // Every copy is gone: the library no longer knows the handle and reads it as empty.
   const char* pDescription = "unchanged";
   EXPECT_EQ(nullptr, _VXMerrorGetDescription(Handle, &pDescription));
   EXPECT_STREQ("", pDescription);
}

TEST_F(EngineTest, AFailedParseCarriesCodeAndNamedParameters)
{
   VXMtable Table;
   size_t Index = 77;
   try
   {
      Engine->ParseMessageIntoTable("MSH|^~\\&|A|B|C|D|20240301||XYZ^Q99|1|P|2.5\r", Table, Index);
      FAIL() << "no error";
   }
   catch (const VXMerror& Error)
   {
      EXPECT_EQ(int64_t(int32_t(0x80002001u)), Error.Code());
      EXPECT_EQ(0x80002001u, uint32_t(Error.Code()));
      EXPECT_TRUE(Error.HasParameter("PlainError"));
      ASSERT_NE(nullptr, Error.GetParameter("PlainError"));
      // The description is the whole report, with the error's own text and the message's dump.
      const std::string Description = Error.Description();
      EXPECT_TRUE(startsWith(Description, "Error Code: 0x80002001\r\nDescription: " +
                                              std::string(Error.GetParameter("PlainError"))))
         << Description;
      EXPECT_NE(std::string::npos, Description.find("Diagnostic info follows:")) << Description;
      EXPECT_GT(Error.CountOfParameter(), 0);
      EXPECT_NE(nullptr, Error.GetKey(0));
      EXPECT_FALSE(Error.HasParameter("NoSuchParameter"));
      EXPECT_THROW(Error.GetKey(1000), VXMerror);

      // Reading a parameter the error does not hold gives the empty text and adds nothing, to
      // this error or to a copy of it.
      const int32_t Count = Error.CountOfParameter();
      const VXMerror Copy(Error);
      EXPECT_STREQ("", Error.GetParameter("NoSuchKey"));
      EXPECT_STREQ("", Copy.GetParameter("NoSuchKey"));
      EXPECT_EQ(Count, Error.CountOfParameter());
      EXPECT_EQ(Count, Copy.CountOfParameter());
      EXPECT_FALSE(Copy.HasParameter("NoSuchKey"));
      for (int32_t Key = 0; Key < Count; ++Key)
         EXPECT_STRNE("NoSuchKey", Error.GetKey(Key));
   }
   EXPECT_EQ(77u, Index);

   Engine->ParseMessageIntoTable(vxmwAdmission(), Table, Index);
   EXPECT_EQ(0u, Index);
   EXPECT_STREQ("ADT_A01", Engine->MessageName(uint32_t(Index)));
   EXPECT_STREQ("P100", Table.SubTable(0, 3).GetString(0, 1));
}

TEST(VXMerror, ChecksAndTheAllOnesHandle)
{
   VXMerror Check("pMember != NULL", 12, "VXMwrapper", 0);
   EXPECT_STREQ("pMember != NULL", Check.Description());
   EXPECT_EQ(0, Check.Code());
   EXPECT_EQ(nullptr, Check.ErrorHandle());
   EXPECT_EQ(nullptr, Check.GetParameter("x"));
   EXPECT_EQ(0, Check.CountOfParameter());
   EXPECT_FALSE(Check.HasParameter("x"));
   EXPECT_EQ(nullptr, Check.GetKey(0));
   EXPECT_STREQ("Error Code : 0\nDescription : pMember != NULL\n", Check.Text().c_str());

   VXMerror Failed(reinterpret_cast<void*>(~uintptr_t(0)), 3, "VXMengineClass");
   EXPECT_STREQ("Call failed.", Failed.Description());
   EXPECT_EQ(-1, Failed.Code());
   EXPECT_EQ(nullptr, Failed.ErrorHandle());

   // A library code with the top bit set reads as a negative 32-bit number.
   void* Handle = nullptr;
   ASSERT_EQ(nullptr, _VXMerrorCreate(&Handle, "made here"));
   VXMerror Made(Handle, 9, "test");
   EXPECT_EQ(int64_t(int32_t(0x80000500u)), Made.Code());
   EXPECT_TRUE(startsWith(Made.Text().c_str(), "Error Code : -2147482368\n"));
}

// A VXMerror is a std::exception: a handler of either catches it, what() is its description,
// and a handler of VXMerror placed first still gets it whole.
TEST(VXMerror, IsAStandardException)
{
   VXMstring Text("abc");
   try
   {
      Text.Find("a", 10);
      FAIL() << "no error";
   }
   catch (const std::exception& Error)
   {
      EXPECT_STREQ("Start <= Length()", Error.what());
      const VXMerror* pError = dynamic_cast<const VXMerror*>(&Error);
      ASSERT_NE(nullptr, pError);
      EXPECT_EQ(pError->Description(), Error.what());
   }
   VXMengine Engine;
   try
   {
      Engine.Load("/nonexistent/definition.vmd");
      FAIL() << "no error";
   }
   catch (const VXMerror& Error)
   {
      EXPECT_EQ(0x80000201u, uint32_t(Error.Code()));
      EXPECT_STREQ(Error.Description(), Error.what());
   }
   catch (const std::exception&)
   {
      FAIL() << "caught by the later handler";
   }
   const VXMerror Made("made here", 1, "test", 0);
   const VXMerror Copy(Made);
   VXMerror Assigned("x", 2, "test", 0);
   Assigned = Copy;
   EXPECT_STREQ("made here", Copy.what());
   EXPECT_STREQ("made here", Assigned.what());
}

// An engine object over a null handle is refused when it is made, not at each later call.
TEST(VXMengine, NullHandleIsRefusedAtConstruction)
{
   try
   {
      VXMengine Engine(nullptr);
      FAIL() << "constructed";
   }
   catch (const VXMerror& Error)
   {
      EXPECT_STREQ("Handle != NULL", Error.Description());
      EXPECT_EQ(0, Error.Code());
      EXPECT_STREQ("VXMengineClass", Error.FileName());
   }
}

TEST(VXMengine, ChecksOfTheFramework)
{
   VXMengine Engine;
   try
   {
      Engine.SendMessage("MSH|");
      FAIL();
   }
   catch (const VXMerror& Error)
   {
      EXPECT_STREQ("Wrapper() != NULL", Error.Description());
      EXPECT_EQ(0, Error.Code());
   }
   try
   {
      Engine.ParseMessage("MSH|", 0);
      FAIL();
   }
   catch (const VXMerror& Error)
   {
      EXPECT_STREQ("The ParseMessage method should be overridden.", Error.Description());
      EXPECT_EQ(0, Error.Code());
   }
   EXPECT_THROW(Engine.Load("/nonexistent/definition.vmd"), VXMerror);
}

TEST(VXMengine, SharedHandleAndOutputLog)
{
   std::vector<std::string> Lines;
   VXMengine* pFirst = new VXMengine;
   {
      VXMengine Second(pFirst->EngineHandle());
      EXPECT_EQ(pFirst->EngineHandle(), Second.EngineHandle());
      Second.SetOutputLog(new CollectingLog(Lines));
      EXPECT_STREQ("\r\n", Second.LineEnd());
      Second.WriteLog("one");
      // Replacing the log deletes the old one.
      Second.SetOutputLog(new CollectingLog(Lines));
      Second.WriteLog("two");
   }
   // The second wrapper is gone, its reference with it; the first still works.
   pFirst->Load(VXMW_SAMPLE_DEFINITION);
   EXPECT_EQ(41u, pFirst->CountOfMessage());
   pFirst->WriteLog("not logged");
   delete pFirst;
   EXPECT_EQ((std::vector<std::string>{"one", "two"}), Lines);
}

TEST_F(EngineTest, MessageShapedAfterADefinition)
{
   VXMmessage Message(*Engine, 0);
   EXPECT_EQ(Engine->EngineHandle(), Message.EngineHandle());
   EXPECT_EQ(0u, Message.MessageIndex());
   EXPECT_EQ(1u, Message.CountOfRow());
   EXPECT_STREQ("ADT_A01", Message.Name());
   std::string Empty = Message.GenerateMessage();
   EXPECT_TRUE(startsWith(Empty, "MSH|^~\\&|")) << Empty;

   // A table filled by a parse generates the message back.
   VXMmessage Filled(Engine->EngineHandle(), nullptr, 0);
   size_t Index = 9;
   Engine->ParseMessageIntoTable(vxmwAdmission(), Filled, Index);
   EXPECT_EQ(0u, Index);
   std::string Generated = Filled.GenerateMessage();
   EXPECT_TRUE(startsWith(Generated, "MSH|^~\\&|SND|FAC|RCV|RFAC|20240301120000||ADT^A01"))
      << Generated;
   EXPECT_NE(std::string::npos, Generated.find("Smith^John"));

   // Wrapping an existing table shapes nothing: a table without grammar stays without.
   VXMtable Plain;
   VXMmessage Over(Engine->EngineHandle(), Plain.TableHandle(), 3);
   EXPECT_EQ(0u, Over.CountOfRow());
   EXPECT_EQ(3u, Over.MessageIndex());
   EXPECT_THROW(Over.AddRow(), VXMerror);
   VXMmessage Shaped(Engine->EngineHandle(), Filled.TableHandle(), 0);
   Shaped.AddRow();
   EXPECT_EQ(2u, Filled.CountOfRow());

   EXPECT_THROW(VXMmessage(*Engine, 99), VXMerror);
}

TEST_F(EngineTest, AcknowledgementAndRejectFlag)
{
   std::string Ack = Engine->GenerateAckFromMessage(vxmwAdmission());
   EXPECT_TRUE(startsWith(Ack, "MSH|")) << Ack;
   Engine->SetRejectBadSegmentGrammarFlag(256);
   uint64_t Flag = 0;
   EXPECT_EQ(nullptr, _VXMengineGetRejectBadSegmentGrammarFlag(Engine->EngineHandle(), &Flag));
   EXPECT_EQ(1u, Flag);
   Engine->SetRejectBadSegmentGrammarFlag(0);
}

TEST_F(EngineTest, TransformMessageBetweenConfigurations)
{
   // The sample has one configuration: a message taken through it comes out generated again.
   size_t Index = 99;
   std::string Out = Engine->TransformMessage(vxmwAdmission(), 0, 0, Index);
   EXPECT_EQ(0u, Index);
   EXPECT_EQ(GeneratedAdmission, Out);

   // A configuration index beyond the definition fails with the library's error and leaves
   // the caller's index alone.
   Index = 99;
   try
   {
      Engine->TransformMessage(vxmwAdmission(), 0, 5, Index);
      FAIL() << "no error";
   }
   catch (const VXMerror& Error)
   {
      EXPECT_EQ(int64_t(int32_t(0x80000100u)), Error.Code());
      EXPECT_STREQ("VXMengineClass", Error.FileName());
      EXPECT_NE(nullptr, Error.ErrorHandle());
      ASSERT_NE(nullptr, Error.GetParameter("PlainError"));
      EXPECT_STREQ("Config Index of '5' is not a valid index. Maximum index is '0' and minimum "
                   "index is 0",
                   Error.GetParameter("PlainError"));
   }
   EXPECT_EQ(99u, Index);
   EXPECT_EQ(0u, Engine->GetCurrentConfig());
}

TEST_F(EngineTest, StandardXmlRoundTrip)
{
   // The sample writes "STANDARD VER 2" XML; reading it back gives the message again, as the
   // generator writes it.
   std::string Xml = Engine->TranslateMessageToHl7StandardXml(vxmwAdmission());
   EXPECT_NE(std::string::npos, Xml.find("<PID.3>")) << Xml;
   EXPECT_NE(std::string::npos, Xml.find("P100")) << Xml;
   std::string Back = Engine->TranslateHl7StandardXmlToMessage(Xml.c_str());
   EXPECT_EQ(GeneratedAdmission, Back);
   // The generated form reads back to the same XML.
   EXPECT_EQ(Xml, Engine->TranslateMessageToHl7StandardXml(Back.c_str()));

   // Broken XML arrives as a thrown error with the reader's code and text.
   try
   {
      Engine->TranslateHl7StandardXmlToMessage("<ADT_A01><MSH>");
      FAIL() << "no error";
   }
   catch (const VXMerror& Error)
   {
      EXPECT_EQ(int64_t(int32_t(0x80000500u)), Error.Code());
      EXPECT_NE(nullptr,
                strstr(Error.Description(), "xml error on line 1 column 14. no element found"))
         << Error.Description();
      EXPECT_STREQ("VXMengineClass", Error.FileName());
      EXPECT_NE(nullptr, Error.ErrorHandle());
   }
}

TEST_F(EngineTest, TibcoSchemaFile)
{
   const char* Temp = getenv("TMPDIR");
   std::string Folder = std::string(Temp != nullptr ? Temp : "/tmp") + "/vxmw-schema-XXXXXX";
   ASSERT_NE(nullptr, mkdtemp(Folder.data()));
   // The sample keeps every message in one schema file, named as asked.
   std::string Path = Folder + "/all.xsd";
   Engine->GetTibcoSchema(Path.c_str());
   FILE* File = fopen(Path.c_str(), "rb");
   ASSERT_NE(nullptr, File);
   std::string Schema;
   char Chunk[4096];
   for (size_t Read; (Read = fread(Chunk, 1, sizeof Chunk, File)) > 0;)
      Schema.append(Chunk, Read);
   fclose(File);
   EXPECT_TRUE(startsWith(Schema, "<?xml")) << Schema.substr(0, 200);
   EXPECT_NE(std::string::npos, Schema.find("ADT_A01"));
   EXPECT_NE(std::string::npos, Schema.find("ACK"));

   // A folder where the file should go: the file cannot be made, and the call throws.
   std::string Blocked = Folder + "/blocked.xsd";
   ASSERT_EQ(0, mkdir(Blocked.c_str(), 0700));
   try
   {
      Engine->GetTibcoSchema(Blocked.c_str());
      FAIL() << "no error";
   }
   catch (const VXMerror& Error)
   {
      EXPECT_TRUE(startsWith(Error.Description(), "Open file '")) << Error.Description();
      EXPECT_NE(0, Error.Code());
      EXPECT_NE(nullptr, Error.ErrorHandle());
   }
   rmdir(Blocked.c_str());
   unlink(Path.c_str());
   rmdir(Folder.c_str());
}

namespace
{
// Counts the lines a log receives, from any thread.
class CountingLog : public VXMoutputLog
{
public:
   explicit CountingLog(std::atomic<int>& iCount) : Count(iCount) {}
   void Write(const char*) override { ++Count; }
   std::atomic<int>& Count;
};

// The sample with an inbound script that prints a line, in a temporary file: every parse logs
// one line through the engine that runs it.
class PrintingSample
{
public:
   PrintingSample()
   {
      const char* Temp = getenv("TMPDIR");
      Path = std::string(Temp != nullptr ? Temp : "/tmp") + "/vxmw-printing-XXXXXX";
      int File = mkstemp(Path.data());
      EXPECT_GE(File, 0);
      close(File);
      VXMengine Engine;
      Engine.Load(VXMW_SAMPLE_DEFINITION);
      void* Config = nullptr;
      EXPECT_EQ(nullptr, _VXMengineConfig(Engine.EngineHandle(), &Config));
      EXPECT_EQ(nullptr, _VXMconfigSetMainFunction(Config, "print('message in')\n"));
      EXPECT_EQ(nullptr, _VXMengineSave(Engine.EngineHandle(), Path.c_str(), 3));
   }
   ~PrintingSample() { unlink(Path.c_str()); }
   const char* path() const { return Path.c_str(); }

private:
   std::string Path;
};

// One engine per thread behind each handle made while the object lives.
class PerThreadEngines
{
public:
   PerThreadEngines() { setenv("VXM_JAVA_THREAD_LOCK", "true", 1); }
   ~PerThreadEngines() { unsetenv("VXM_JAVA_THREAD_LOCK"); }
};

// A new engine object over the printing sample whose output log counts into Lines.
VXMengine* newCountingEngine(const PrintingSample& Sample, std::atomic<int>& Lines)
{
   VXMengine* pEngine = new VXMengine;
   pEngine->Load(Sample.path());
   pEngine->SetOutputLog(new CountingLog(Lines));
   return pEngine;
}

void parseAdmission(VXMengine& Engine)
{
   VXMtable Table;
   size_t Index = 9;
   Engine.ParseMessageIntoTable(vxmwAdmission(), Table, Index);
   EXPECT_EQ(0u, Index);
}
} // namespace

// The log hooked by an object that another thread destroys: the engine of the thread that hooked
// it, serving another object of the same handle, logs on and never reaches the destroyed one.
TEST(VXMengineThreads, AnObjectDestroyedOnAnotherThreadIsNotCalledBack)
{
   PrintingSample Sample;
   PerThreadEngines Mode;
   std::atomic<int> Lines{0};
   VXMengine* pFirst = newCountingEngine(Sample, Lines);
   {
      VXMengine Second(pFirst->EngineHandle());
      parseAdmission(Second);
      EXPECT_EQ(1, Lines.load());
      std::thread([pFirst] { delete pFirst; }).join();
      parseAdmission(Second);
      EXPECT_EQ(1, Lines.load());
   }
}

namespace
{
// Counts its lines, and tells when it is deleted.
class DeletedCountingLog : public CountingLog
{
public:
   DeletedCountingLog(std::atomic<int>& iCount, std::atomic<bool>& iDeleted)
       : CountingLog(iCount), Deleted(iDeleted)
   {
   }
   ~DeletedCountingLog() override { Deleted = true; }
   std::atomic<bool>& Deleted;
};
} // namespace

// An object whose log the engines of several threads write into, destroyed on the main thread
// while those threads parse on through objects of their own over the same handle. A write under
// way at the destruction may end after it; the log goes with the last one, and no line comes
// after.
TEST(VXMengineThreads, AnObjectDestroyedWhileOtherThreadsLog)
{
   PrintingSample Sample;
   PerThreadEngines Mode;
   std::atomic<int> Lines{0};
   std::atomic<bool> LogDeleted{false};
   VXMengine* pFirst = newCountingEngine(Sample, Lines);
   pFirst->SetOutputLog(new DeletedCountingLog(Lines, LogDeleted));
   std::mutex FirstInUse;
   std::atomic<int> Hooked{0};
   std::atomic<bool> Destroyed{false};
   std::vector<std::thread> Workers;
   for (int Worker = 0; Worker < 2; ++Worker)
      Workers.emplace_back(
          [&]
          {
             VXMengine Own(pFirst->EngineHandle());
             {
                // This thread's engine logs into the first object's log too.
                std::lock_guard<std::mutex> Guard(FirstInUse);
                pFirst->SetOutputLog(pFirst->OutputLog());
             }
             parseAdmission(Own);
             ++Hooked;
             while (!Destroyed)
                parseAdmission(Own);
             parseAdmission(Own);
          });
   while (Hooked < 2)
      std::this_thread::yield();
   {
      std::lock_guard<std::mutex> Guard(FirstInUse);
      delete pFirst;
   }
   while (!LogDeleted)
      std::this_thread::yield();
   const int AtDestruction = Lines.load();
   Destroyed = true;
   for (std::thread& Worker : Workers)
      Worker.join();
   EXPECT_GE(AtDestruction, 2);
   EXPECT_EQ(AtDestruction, Lines.load());
}

namespace
{
// A log with a line end of its own, counting its lines from any thread.
class CrLog : public CountingLog
{
public:
   using CountingLog::CountingLog;
   const char* LineEnd() override { return "\r"; }
};
} // namespace

// One object over a per-thread handle, its log hooked from four threads at once as the header
// says to, each thread then parsing through its own engine into it.
TEST(VXMengineThreads, OneObjectsLogHookedFromFourThreads)
{
   PrintingSample Sample;
   PerThreadEngines Mode;
   std::atomic<int> Lines{0};
   VXMengine Engine;
   Engine.Load(Sample.path());
   CrLog* pLog = new CrLog(Lines);
   Engine.SetOutputLog(pLog);
   std::atomic<int> Ready{0};
   std::vector<std::thread> Threads;
   for (int Thread = 0; Thread < 4; ++Thread)
      Threads.emplace_back(
          [&Engine, pLog, &Ready]
          {
             // The four threads hook the log together.
             ++Ready;
             while (Ready < 4)
                std::this_thread::yield();
             for (int Round = 0; Round < 500; ++Round)
             {
                Engine.SetOutputLog(pLog);
                EXPECT_STREQ("\r", Engine.LineEnd());
             }
             parseAdmission(Engine);
          });
   // The host reads the line end meanwhile.
   while (Ready < 4)
      std::this_thread::yield();
   for (int Round = 0; Round < 2000; ++Round)
      EXPECT_STREQ("\r", Engine.LineEnd());
   for (std::thread& Thread : Threads)
      Thread.join();
   EXPECT_EQ(4, Lines.load());
   EXPECT_EQ(pLog, Engine.OutputLog());
}

namespace
{
// A log whose Write, at the first line written from the waiting thread, lets a second thread log
// into the same object and waits for that thread's line: at most a minute, so that a lock held
// across the Write shows as a failure instead of a hang.
class WaitingLog : public VXMoutputLog
{
public:
   explicit WaitingLog(std::thread::id iWaiter) : Waiter(iWaiter) {}

   void Write(const char*) override
   {
      std::unique_lock<std::mutex> Guard(Lock);
      if (std::this_thread::get_id() != Waiter)
      {
         ++OtherLines;
         Changed.notify_all();
         return;
      }
      ++WaiterLines;
      if (WaiterLines != 1)
         return;
      Go = true;
      Changed.notify_all();
      OtherCameMeanwhile =
          Changed.wait_for(Guard, std::chrono::seconds(60), [this] { return OtherLines > 0; });
   }

   // The second thread's side: waits for the first Write of the waiting thread.
   bool waitForGo()
   {
      std::unique_lock<std::mutex> Guard(Lock);
      return Changed.wait_for(Guard, std::chrono::seconds(60), [this] { return Go; });
   }

   const std::thread::id Waiter;
   std::mutex Lock;
   std::condition_variable Changed;
   bool Go = false;
   bool OtherCameMeanwhile = false;
   int WaiterLines = 0;
   int OtherLines = 0;
};
} // namespace

// A per-thread object whose log's Write, on the first line of one thread, waits for a second
// thread that logs into the same object through its own engine: the second line comes while the
// first Write waits, as no lock of the wrapper is held across it.
TEST(VXMengineThreads, AWriteWaitsForAnotherThreadLoggingIntoTheSameObject)
{
   PrintingSample Sample;
   PerThreadEngines Mode;
   VXMengine Engine;
   Engine.Load(Sample.path());
   WaitingLog* pLog = new WaitingLog(std::this_thread::get_id());
   Engine.SetOutputLog(pLog);
   std::atomic<bool> Hooked{false};
   bool Went = false;
   std::thread Other(
       [&]
       {
          // This thread's engine logs into the same object's log.
          Engine.SetOutputLog(pLog);
          Hooked = true;
          Went = pLog->waitForGo();
          if (Went)
             parseAdmission(Engine);
       });
   while (!Hooked)
      std::this_thread::yield();
   parseAdmission(Engine);
   Other.join();
   EXPECT_TRUE(Went) << "this thread's engine never wrote into the log";
   std::lock_guard<std::mutex> Guard(pLog->Lock);
   EXPECT_TRUE(pLog->OtherCameMeanwhile)
       << "the other thread's line did not come while this thread's Write waited for it";
   EXPECT_EQ(1, pLog->WaiterLines);
   EXPECT_EQ(1, pLog->OtherLines);
}

namespace
{
// Records what the logs of one object do, in order.
class EventLog : public VXMoutputLog
{
public:
   EventLog(const char* iName, std::vector<std::string>& iEvents) : Name(iName), Events(iEvents) {}
   ~EventLog() override { Events.push_back(Name + " deleted"); }
   void Write(const char* pLine) override { Events.push_back(Name + " writes " + pLine); }
   std::string Name;
   std::vector<std::string>& Events;
};

// At its first line, replaces itself with a new log of the same object, then goes on writing.
class ReplacingLog : public EventLog
{
public:
   ReplacingLog(VXMengine& iEngine, std::vector<std::string>& iEvents)
       : EventLog("first", iEvents), Engine(iEngine)
   {
   }
   void Write(const char* pLine) override
   {
      EventLog::Write(pLine);
      if (!Replaced)
      {
         Replaced = true;
         Engine.SetOutputLog(new EventLog("second", Events));
      }
      Events.push_back(Name + " ends " + pLine);
   }
   VXMengine& Engine;
   bool Replaced = false;
};
} // namespace

// A log that its own Write replaces is deleted once that write ends, on the writer's thread; the
// new log takes the next line and goes with the object.
TEST(VXMengineThreads, ALogReplacedDuringItsWriteGoesAfterIt)
{
   std::vector<std::string> Events;
   {
      VXMengine Engine;
      Engine.SetOutputLog(new ReplacingLog(Engine, Events));
      Engine.WriteLog("one");
      Engine.WriteLog("two");
      EXPECT_EQ(std::vector<std::string>({"first writes one", "first ends one", "first deleted",
                                          "second writes two"}),
                Events);
   }
   EXPECT_EQ("second deleted", Events.back());
   EXPECT_EQ(5u, Events.size());
}
