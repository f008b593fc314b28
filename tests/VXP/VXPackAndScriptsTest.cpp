/*
 * Runs the steps around a message that call Python scripts or depend on the configuration:
 * generating an acknowledgement, the outgoing equation, identifying the message type, and the
 * global inbound and outbound scripts. Scripts are compiled into functions held by Def.Engine and
 * stay active until their code is cleared, so the order of the steps within a test matters.
 * Context carries results from call to call: the untyped tree, the last message and the script
 * environment, which several checks read after the call.
 */
#include "../../src/COL/COLmutex.h"
#include "../../src/LAG/LAGenvironment.h"
#include "../../src/LAN/LANfunction.h"
#include "../../src/VXM/VXMconfig.h"
#include "../../src/VXM/VXMmessageConfig.h"
#include "../../src/VXM/VXMsepInfo.h"
#include "../../src/VXP/VXPautoAck.h"
#include "../../src/VXP/VXPglobalScripts.h"
#include "../../src/VXP/VXPoutgoingEquation.h"
#include "../../src/VXP/VXPuntypedMessageTree.h"
#include "VXPgenerationSupport.h"
#include "VXPtestSupport.h"

#include <chrono>
#include <future>
#include <string>

namespace
{
// Three segments of the type that is identified as message 0.
const char AdtMessage[] = "MSH|^~\\&|SND|FAC|RCV|RFAC|202403011230||ADT^A01|CTRL1|P|2.3\r"
                          "EVN|A01|202403011230\r"
                          "PID|1|P100\r";
// Uses its own separators, # for fields and @ for components, and is identified as message 1 only
// if they are read from its header.
const char OruMessage[] = "MSH#@*!%#LAB#FAC#####ORU@R01#CTRL2\rPID#1\r";
// Well formed, but its type XYZ matches no message definition.
const char UnknownMessage[] = "MSH|^~\\&|||||||XYZ^A01|CTRL3\rPID|1\r";

class VXPackAndScriptsTest : public ::testing::Test
{
protected:
   VXPackAndScriptsTest() : Context(&Def.Engine)
   {
      // Definition 2 is the acknowledgement; a test that needs the error for a missing one
      // overwrites this index.
      Def.Engine.setAckMessageIndex(Def.Engine.currentConfig(), 2);
   }

   // Binds Function to the engine's interpreter and compiles Code into it.
   void compile(LANfunction& Function, const char* Code)
   {
      // The function is bound to the interpreter before it gets its code. The assertion ends only
      // this helper and not the calling test, but it keeps a mistyped script from passing as an
      // error the test expects.
      Function.setEngine(Def.Engine.pythonEngine());
      Function.setCode(Code);
      ASSERT_TRUE(Function.isValidAndCompiled());
   }

   // Declared before Context, which keeps the address of its engine.
   VXProundTripDefinition Def;
   VXPparseContext Context;
};
} // namespace

TEST_F(VXPackAndScriptsTest, AcknowledgesWithTheConfigurationsSeparators)
{
   // The same acknowledgement is expected for all three: neither the # separators of OruMessage
   // nor an unknown type changes it. The count of segments is 2, plus 1 for AdtMessage, whose
   // comparison by address yields true.
   for (const char* Incoming : {AdtMessage, OruMessage, UnknownMessage})
   {
      EXPECT_EQ("MSH|^~\\&|||||||ACK|\rMSA||\r", std::string(VXPgenerateAck(Context, Incoming)))
          << Incoming;
      // The incoming message stays in the untyped tree for the acknowledgement's scripts.
      EXPECT_EQ(2u + (Incoming == AdtMessage), Context.untypedTree().countOfSubNode());
   }
   // The incoming message still uses |, but the acknowledgement is written with !. With trailing
   // separators off, the empty ends of both segments also become shorter.
   Def.Engine.config().setOutputTrailingSeparators(false);
   Def.Engine.config().sepInfo(1).SepChar = '!';
   Def.Engine.config().sepInfo(1).SepCharPosition = 3;
   EXPECT_EQ("MSH!^~\\&!!!!!!!ACK\rMSA!\r", std::string(VXPgenerateAck(Context, AdtMessage)));
}

TEST_F(VXPackAndScriptsTest, AcknowledgementErrors)
{
   // The incoming text starts with ZZZ as well, so it fits the configured header name, and what
   // fails is the lookup of a segment definition for that name.
   Def.Engine.config().setHeaderSegment("ZZZ");
   VXM_EXPECT_ERROR(VXPgenerateAck(Context, "ZZZ|^~\\&|A\r"),
                    "Cannot generate ACK, as the VMD does not contain a definition for the header "
                    "segment:  ZZZ",
                    0x80000100);
   Def.Engine.config().setHeaderSegment("MSH");

   // An incoming equation of the header is run on the incoming message, never skipped.
   compile(Def.MSH->fieldIncomingFunction(2), "value = value.lower() + '-seen'");
   EXPECT_EQ("MSH|^~\\&|||||||ACK|\rMSA||\r", std::string(VXPgenerateAck(Context, AdtMessage)));
   // Functions count fields from 0, while node 0 of a segment holds its name and MSH-1 is the
   // separator itself, so function 2 and node 3 both mean MSH-3. SND becomes snd and then
   // snd-seen.
   EXPECT_STREQ("snd-seen", Context.untypedTree().node(0, 0).node(3, 0).firstLeafValue());
   compile(Def.MSH->fieldIncomingFunction(2), "raise ValueError('bad sender')");
   try
   {
      VXPgenerateAck(Context, AdtMessage);
      ADD_FAILURE() << "no error";
   }
   catch (const COLerror& Error)
   {
      const std::string Text(Error.description().c_str());
      EXPECT_NE(std::string::npos, Text.find("ValueError: bad sender")) << Text;
   }
   // Cleared so that the next call fails on the acknowledgement index and not on this script.
   Def.MSH->fieldIncomingFunction(2).setCode("");

   // An index that names no message definition: the configuration has no acknowledgement.
   Def.Engine.setAckMessageIndex(Def.Engine.currentConfig(), 17);
   VXM_EXPECT_ERROR(VXPgenerateAck(Context, AdtMessage),
                    "Cannot generate ACK, as configuration `default' names no acknowledgement "
                    "message.",
                    0x80000100);
}

TEST_F(VXPackAndScriptsTest, OutgoingEquation)
{
   // No message has index 99, so the check for 0 shows that the call set it.
   unsigned Index = 99;
   COLref<VXMtableInternal> pTable(new VXMtableInternal);
   // Without a script the text comes back unchanged, but the message is still identified and the
   // table gets the grammar of its type.
   EXPECT_EQ(std::string(AdtMessage),
             VXPrunOutgoingEquation(Context, AdtMessage, Index, pTable.get()));
   EXPECT_EQ(0u, Index);
   EXPECT_EQ(&Def.Adt->tableGrammar(), pTable->tableGrammar());
   // The equation reaches the table while it runs; later scripts of the context do not.
   compile(Def.Adt->messageConfig(Def.Engine.currentConfig()).outgoingEquation(),
           "if environment.output_table() is None: raise RuntimeError('no table')");
   EXPECT_EQ(std::string(AdtMessage),
             VXPrunOutgoingEquation(Context, AdtMessage, Index, pTable.get()));
   // The environment must not keep the pointer: the caller owns the table and may free it once the
   // call returns.
   EXPECT_EQ(nullptr, Context.environment().outputTable());
   Def.Adt->messageConfig(Def.Engine.currentConfig()).outgoingEquation().setCode("");

   COLstring Mine(OruMessage);
   // Relies on the call before it, which left AdtMessage in Context. The swap puts the ORU text
   // into Context, where it is identified as message 1, and hands the earlier ADT text back in
   // Mine.
   VXPswapAndRunOutgoingEquation(Context, Mine, Index, nullptr);
   EXPECT_EQ(1u, Index);
   EXPECT_EQ(std::string(AdtMessage), Mine.c_str());

   try
   {
      VXPrunOutgoingEquation(Context, UnknownMessage, Index, nullptr);
      ADD_FAILURE() << "no error";
   }
   catch (const COLerror& Error)
   {
      // Position 0 means the description starts with this sentence; what follows it is not
      // compared.
      EXPECT_EQ(0x80002001u, Error.code());
      EXPECT_EQ(0u, std::string(Error.description().c_str()).find("Message type is unidentified."));
   }
   // The refused message stays in Context, where it can still be looked at after the error.
   EXPECT_EQ(std::string(UnknownMessage), Context.message().c_str());

   LANfunction& Equation = Def.Adt->messageConfig(Def.Engine.currentConfig()).outgoingEquation();
   compile(Equation, "value = value.replace('CTRL1', 'CTRL9')");
   std::string Expected(AdtMessage);
   Expected.replace(Expected.find("CTRL1"), 5, "CTRL9");
   EXPECT_EQ(Expected, VXPrunOutgoingEquation(Context, AdtMessage, Index, nullptr));
   EXPECT_EQ(0u, Index);

   compile(Equation, "raise ValueError('no way')");
   try
   {
      VXPrunOutgoingEquation(Context, AdtMessage, Index, nullptr);
      ADD_FAILURE() << "no error";
   }
   catch (const COLerror& Error)
   {
      const std::string Text(Error.description().c_str());
      EXPECT_NE(std::string::npos, Text.find("ValueError: no way")) << Text;
      const std::string End = " when invoking the python function for message ADT";
      // True only if the text ends with End: its last occurrence has to start exactly End.size()
      // characters before the end. The name of the message is thus added behind the Python
      // traceback.
      EXPECT_EQ(Text.size() - End.size(), Text.rfind(End)) << Text;
   }
}

TEST_F(VXPackAndScriptsTest, OutgoingEquationHoldsTheEngineMutex)
{
   COLmutex& Mutex = Def.Engine.mutex();
   // Held by this thread, so the call in the other thread has to wait for it.
   Mutex.lock();
   std::future<unsigned> Done =
       std::async(std::launch::async,
                  [&]
                  {
                     unsigned Index = 99;
                     VXPrunOutgoingEquation(Context, AdtMessage, Index, nullptr);
                     return Index;
                  });
   // Running into the timeout is the expected result. The check is not fatal, because leaving the
   // test with the mutex held would block the destructor of Done, which waits for its thread.
   EXPECT_EQ(std::future_status::timeout, Done.wait_for(std::chrono::milliseconds(50)));
   Mutex.unlock();
   EXPECT_EQ(0u, Done.get());
   // Released on the error path as well.
   unsigned Index = 0;
   EXPECT_THROW(VXPrunOutgoingEquation(Context, UnknownMessage, Index, nullptr), COLerror);
   // Tried from another thread, since a lock by the same thread would prove nothing if the mutex
   // were recursive. It is given back only if it was obtained.
   EXPECT_TRUE(std::async(std::launch::async,
                          [&]
                          {
                             const bool Free = Mutex.tryLock();
                             if (Free)
                                Mutex.unlock();
                             return Free;
                          })
                   .get());
}

TEST_F(VXPackAndScriptsTest, SimpleParseNamesSegmentsAndIdentifies)
{
   COLref<VXMuntypedMessageTree> pTree(new VXMuntypedMessageTree);
   unsigned Index = 99;
   // ZZZ has no definition: its node keeps a null segment and an empty label, and the segments
   // after it are still named.
   VXPparseAndIdentify(Def.Engine, Context, COLstring("MSH|^~\\&|||||||ORU^R01\rZZZ|1\rPID|1\r"),
                       *pTree, Index);
   EXPECT_EQ(1u, Index);
   EXPECT_EQ(1, Context.environment().messageIndex());
   EXPECT_EQ(Def.MSH, pTree->node(0, 0).segment());
   EXPECT_STREQ("MSH", pTree->node(0, 0).label().c_str());
   EXPECT_EQ(nullptr, pTree->node(1, 0).segment());
   EXPECT_STREQ("", pTree->node(1, 0).label().c_str());
   EXPECT_EQ(Def.PID, pTree->node(2, 0).segment());

   VXPparseAndIdentify(Def.Engine, Context, COLstring(UnknownMessage), *pTree, Index);
   // The two functions report an unknown type differently: here the index is the count of
   // messages, one past the last valid one, while VXPidentifyMessageIndex returns -1.
   EXPECT_EQ(Def.Engine.countOfMessage(), Index);
   EXPECT_EQ(-1, VXPidentifyMessageIndex(Def.Engine, Context, COLstring(UnknownMessage)));
   // A message that does not start with the header segment cannot be identified either.
   EXPECT_EQ(-1, VXPidentifyMessageIndex(Def.Engine, Context, COLstring("EVN|1\r")));
   EXPECT_EQ(0, VXPidentifyMessageIndex(Def.Engine, Context, COLstring(AdtMessage)));
}

TEST_F(VXPackAndScriptsTest, GlobalScriptsAreRunOrReportedNeverSkipped)
{
   VXMconfig& Config = Def.Engine.config();
   COLref<VXMtableInternal> pTable(new VXMtableInternal);
   // The outbound half of the test generates its messages from this one empty table of the
   // acknowledgement.
   VXPcreateEmptyMessageTable(Def.Engine, 2, *pTable);

   // The global inbound script rewrites the message before it is identified.
   compile(Config.mainFunction(), "value = value.replace('ADT^A01', 'ORU^R01')");
   COLref<VXMuntypedMessageTree> pTree(new VXMuntypedMessageTree);
   unsigned Index = 0;
   VXPparseAndIdentify(Def.Engine, Context, COLstring(AdtMessage), *pTree, Index);
   EXPECT_EQ(1u, Index);
   compile(Config.mainFunction(), "raise ValueError('inbound')");
   try
   {
      VXPparseAndIdentify(Def.Engine, Context, COLstring(AdtMessage), *pTree, Index);
      ADD_FAILURE() << "no error";
   }
   catch (const COLerror& Error)
   {
      const std::string Text(Error.description().c_str());
      EXPECT_EQ(0u, Text.find("Global Inbound Script error: Traceback")) << Text;
      EXPECT_NE(std::string::npos, Text.find("ValueError: inbound")) << Text;
      EXPECT_EQ(0x80000100u, Error.code());
   }
   // The inbound script still raises here, but this function reports the failure as -1 instead of
   // throwing.
   EXPECT_EQ(-1, VXPidentifyMessageIndex(Def.Engine, Context, COLstring(AdtMessage)));
   // A script that does not compile names itself, not a stream.
   Config.mainFunction().setCode("x = 1\nprint(x\n");
   // The code is set directly because compile() asserts success; the function is already bound to
   // the interpreter by the calls above. Part of the expected text is Python's own wording.
   VXM_EXPECT_ERROR(VXPparseAndIdentify(Def.Engine, Context, COLstring(AdtMessage), *pTree, Index),
                    "Global Inbound Script error: The script does not compile: <class "
                    "'SyntaxError'> '(' was never closed (global inbound script of configuration "
                    "`default', line 2)",
                    0x80000100);
   Config.mainFunction().setCode("");

   // The outbound preprocess script runs before the message is generated.
   compile(Config.outgoingMainFunction(), "environment.set_delimiter_char(1, '!')");
   // The script changes the separator before the header is written, so the whole message uses !.
   EXPECT_EQ(std::string("MSH!^~\\&!!!!!!!ACK!\rMSA!!\r"), VXPgenerateMessage(Context, 2, *pTable));
   // Puts the separator back, as the outputs expected below use | again.
   Config.sepInfo(1).SepChar = '|';
   // At this point no text has been generated, so the script has an environment but no value.
   // Reading value is therefore a NameError, which proves the order of the two steps.
   compile(Config.outgoingMainFunction(), "value = value");
   VXM_EXPECT_ERROR(VXPgenerateMessage(Context, 2, *pTable),
                    "Global Outbound Preprocess Script error: Traceback (most recent call last):"
                    "\r\n  File \"global outbound preprocess script of configuration `default'\", "
                    "line 1, in <module>\r\nNameError: name 'value' is "
                    "not defined\r\n",
                    0x80000100);
   Config.outgoingMainFunction().setCode("");

   // The outbound post-process script rewrites the generated text.
   compile(Config.outgoingPostProcessFunction(), "value = value.replace('ACK', 'ACX')");
   EXPECT_EQ(std::string("MSH|^~\\&|||||||ACX|\rMSA||\r"), VXPgenerateMessage(Context, 2, *pTable));
   compile(Config.outgoingPostProcessFunction(), "value = 1 / 0");
   try
   {
      VXPgenerateMessage(Context, 2, *pTable);
      ADD_FAILURE() << "no error";
   }
   catch (const COLerror& Error)
   {
      const std::string Text(Error.description().c_str());
      EXPECT_EQ(0u, Text.find("Global Outbound Post Process Script error: ")) << Text;
      EXPECT_NE(std::string::npos, Text.find("ZeroDivisionError")) << Text;
   }
   Config.outgoingPostProcessFunction().setCode("");
   // With the scripts cleared, the same table gives the plain message again, so the failed runs
   // left nothing behind in it.
   EXPECT_EQ(std::string("MSH|^~\\&|||||||ACK|\rMSA||\r"), VXPgenerateMessage(Context, 2, *pTable));
}
