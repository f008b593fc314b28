#include "../../src/LAG/LAGenvironment.h"
#include "../../src/LAG/LAGutils.h"
#include "../../src/LAN/LANfunction.h"
#include "../../src/LEG/LEGerror.h"
#include "../../src/SGM/SGMsegment.h"
#include "../../src/SGM/SGMwrite.h"
#include "../../src/SGP/SGPparser.h"
#include "../../src/VXJ/VXJautoAck.h"
#include "../../src/VXJ/VXJcheckUntypedTreeSegment.h"
#include "../../src/VXJ/VXJdiagnostic.h"
#include "../../src/VXJ/VXJhl7.h"
#include "../../src/VXJ/VXJparseState.h"
#include "../../src/VXJ/VXJtranslate.h"
#include "../../src/VXM/VXMconfig.h"
#include "../../src/VXM/VXMmessageDefinitionInternal.h"
#include "../../src/VXM/VXMsegmentValidationRule.h"
#include "../../src/VXM/VXMsegmentValidationRulePython.h"
#include "../../src/VXM/VXMsepInfo.h"
#include "../../src/VXM/VXMtableItem.h"
#include "../../src/VXP/VXPparseContext.h"
#include "../../src/VXP/VXPparser.h"
#include "../../src/VXP/VXPuntypedMessageTree.h"
#include "../../src/VXM/VXMengineInternal.h"
#include "../../src/SCC/SCCescaper.h"
#include "../VXP/VXPgenerationSupport.h"
#include "../VXP/VXPsampleMessages.h"
#include "../VXP/VXPtestSupport.h"
#include "../DB/DBtestEnvironment.h"
#include "../../src/COL/COLsinkNull.h"
#include "../../src/DB/DBdatabaseFactory.h"
#include "../../src/LAN/LANengine.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace
{
std::string text(const COLstring& Text) { return std::string(Text.c_str(), Text.size()); }

// Code, PlainError and every other parameter of an error, in key order.
std::string errorSummary(const LEGerror& Error)
{
   char Code[16];
   std::snprintf(Code, sizeof Code, "%08X", Error.code());
   std::string Out = std::string("code ") + Code + "\n";
   for (COLmapPlace Place = Error.first(); Place; Place = Error.next(Place))
      Out += text(Error.key(Place)) + ": " + text(Error.value(Place)) + "\n";
   return Out;
}

struct Outcome
{
   bool Parsed = false;
   uint64_t MessageIndex = 0;
   std::string Text; // the result-table dump, or the error summary
   std::string Description;
   std::string PlainError;
   COLref<VXMtableInternal> Table; // the table filled, when parsed
};

class VXJparseMessageTest : public ::testing::Test
{
protected:
   VXJparseMessageTest() : State(Def.Engine)
   {
      Def.Engine.setAckMessageIndex(Def.Engine.currentConfig(), 2);
   }

   Outcome parse(const std::string& Message, unsigned Version)
   {
      Def.Engine.config().setParserVersion(Version);
      Outcome Result;
      COLref<VXMtableInternal> pTable(new VXMtableInternal);
      try
      {
         VXJparseMessage(State, COLstring(std::string_view(Message)), Result.MessageIndex,
                         *pTable);
         Result.Parsed = true;
         Result.Text = VXMdumpText([&](COLostream& Stream) { Stream << *pTable; });
         Result.Table = pTable;
      }
      catch (const LEGerror& Error)
      {
         Result.Text = errorSummary(Error);
         Result.Description = text(Error.description());
         Result.PlainError = text(const_cast<LEGerror&>(Error).parameter("PlainError"));
      }
      return Result;
   }

   VXProundTripDefinition Def;
   VXJparseState State;
};

const char RtaMessage[] = "MSH|^~\\&|LAB|FAC|RCV|RFAC|202403011230||RTA^R01|CTRL3|P|2.3\r"
                          "PID|1|P300|7^Smith&J~8^Jones&K||Smith^John||198001021530|F|60.25\r"
                          "OBR|1|PL1||GLU^Glucose\r"
                          "OBX|1|NM|GLU||5.5\r";
} // namespace

TEST_F(VXJparseMessageTest, EveryParserVersionFillsTheSameResultTable)
{
   for (const char* Message : {VXPsampleAdt, VXPsampleOru})
   {
      const Outcome Version0 = parse(Message, 0);
      ASSERT_TRUE(Version0.Parsed) << Message << Version0.Text;
      for (unsigned Version : {1u, 2u})
      {
         const Outcome Other = parse(Message, Version);
         ASSERT_TRUE(Other.Parsed) << Version << " " << Message << Other.Text;
         EXPECT_EQ(Version0.Text, Other.Text) << "version " << Version;
         EXPECT_EQ(Version0.MessageIndex, Other.MessageIndex);
      }
      // The parse context keeps the text as the caller gave it.
      EXPECT_EQ(std::string(Message), text(State.parseContext().message()));
   }
   EXPECT_EQ(0u, parse(VXPsampleAdt, 2).MessageIndex);
   EXPECT_EQ(1u, parse(VXPsampleOru, 2).MessageIndex);
   // Version 2 reads the message without the blanks and line ends around it.
   EXPECT_EQ(parse(VXPsampleAdt, 2).Text,
             parse(std::string("\r\n \t") + VXPsampleAdt + "\r\n  ", 2).Text);
}

// A message whose identifying values are written with escape sequences (letters written in hex,
// as an encoding whose lowest unescaped character lies above them writes them) is the same
// message under every parser version.
TEST_F(VXJparseMessageTest, EveryParserVersionIdentifiesEscapedIdentifyingValues)
{
   const std::string Plain = VXPsampleAdt;
   const std::string Escaped[] = {
       "MSH|^~\\&|SND|FAC|RCV|RFAC|202403011230||\\X41\\DT^A01|CTRL1|P|2.3\r" +
           Plain.substr(Plain.find("EVN")),
       "MSH|^~\\&|SND|FAC|RCV|RFAC|202403011230||\\X414454\\^\\X41\\01|CTRL1|P|2.3\r" +
           Plain.substr(Plain.find("EVN")),
   };
   for (const std::string& Message : Escaped)
      for (unsigned Version : {0u, 1u, 2u})
      {
         const Outcome Result = parse(Message, Version);
         ASSERT_TRUE(Result.Parsed) << "version " << Version << " " << Message << Result.Text;
         EXPECT_EQ(0u, Result.MessageIndex) << "version " << Version << " " << Message;
         EXPECT_EQ(parse(Plain, Version).Text, Result.Text) << "version " << Version;
      }
}

// A configuration that writes a line end after each segment terminator reads what it writes
// under every parser version: the CR LF (after a terminator other than CR, the whole CR LF)
// ends the segment and is not the start of the next segment's name.
TEST_F(VXJparseMessageTest, MessagesWrittenWithSegmentLineFeedsReadBack)
{
   VXMconfig& Config = Def.Engine.config();
   Config.setOutputSegmentLineFeeds(true);
   for (const char Terminator : {'\r', '$'})
   {
      Config.sepInfo(0).SepChar = Terminator;
      std::string Original(VXPsampleAdt);
      std::replace(Original.begin(), Original.end(), '\r', Terminator);
      const Outcome Expected = parse(Original, 0);
      ASSERT_TRUE(Expected.Parsed) << Expected.Text;
      const std::string Written(VXPgenerateMessage(State.parseContext(),
                                                   unsigned(Expected.MessageIndex),
                                                   *Expected.Table));
      const std::string LineEnd = Terminator == '\r' ? "\r\n" : std::string("$\r\n");
      ASSERT_NE(std::string::npos, Written.find(LineEnd + "EVN|")) << Written;
      for (unsigned Version : {0u, 1u, 2u})
      {
         const Outcome Back = parse(Written, Version);
         SCOPED_TRACE("terminator " + std::to_string(int(Terminator)) + ", version " +
                      std::to_string(Version));
         ASSERT_TRUE(Back.Parsed) << Back.Text;
         EXPECT_EQ(Expected.Text, Back.Text);
      }
   }
   Config.sepInfo(0).SepChar = '\r';
}

TEST_F(VXJparseMessageTest, FailuresAcrossParserVersions)
{
   const std::string Unidentified = "MSH|^~\\&|||||||XYZ^A01|C\rPID|1\r";
   const std::string NoPid = "MSH|^~\\&|||||||ADT^A01|C\rEVN|A01\r";
   const std::string Repeats = "MSH|^~\\&|||||||ADT^A01|C\rEVN|A01\rPID|1~2|P1\r";
   const std::string BadEscape = "MSH|^~\\&|||||||ADT^A01|C\rEVN|A01\rPID|1|P\\Q1\r";
   const std::string NoHeader = "XYZ|^~\\&|\r";
   const std::string TooShort = "MSH|^~\\";
   struct Case
   {
      const std::string& Message;
      bool Reject;
      uint32_t Codes[3]; // by parser version; 0: parsed
   };
   const Case Cases[] = {
       {Unidentified, false, {0x80002001, 0x80002001, 0x80002001}},
       {Unidentified, true, {0x80002001, 0x80002001, 0x80002001}},
       {NoPid, false, {0x80002004, 0x80002008, 0x80002008}},
       {NoPid, true, {0x80002004, 0x80002008, 0x80002008}},
       {Repeats, false, {0, 0, 0}},
       {Repeats, true, {0x80002003, 0x80002003, 0x80002003}},
       // Every version checks escape sequences when rejecting bad segments.
       {BadEscape, false, {0, 0, 0}},
       {BadEscape, true, {0x80002003, 0x80002003, 0x80002003}},
       {NoHeader, false, {0x80001200, 0x80001200, 0x80001200}},
       {NoHeader, true, {0x80001200, 0x80001200, 0x80001200}},
       {TooShort, false, {0x80001100, 0x80001100, 0x80001100}},
   };
   for (const Case& C : Cases)
   {
      Def.Engine.setRejectBadSegmentGrammarFlag(C.Reject);
      std::string PlainErrors[3];
      for (unsigned Version : {0u, 1u, 2u})
      {
         const Outcome Result = parse(C.Message, Version);
         SCOPED_TRACE(C.Message + " reject " + std::to_string(C.Reject) + " version " +
                      std::to_string(Version) + "\n" + Result.Text);
         ASSERT_EQ(C.Codes[Version] == 0, Result.Parsed);
         if (Result.Parsed)
            continue;
         char Code[16];
         std::snprintf(Code, sizeof Code, "%08X", C.Codes[Version]);
         EXPECT_EQ(0u, Result.Text.find(std::string("code ") + Code + "\n"));
         const size_t At = Result.Text.find("PlainError: ");
         ASSERT_NE(std::string::npos, At);
         PlainErrors[Version] = Result.Text.substr(At, Result.Text.find("\n", At) - At);
         // The description is the diagnostic text quoting the caller's message.
         EXPECT_EQ(0u, Result.Description.find(std::string("Error Code: 0x") + Code));
         EXPECT_NE(std::string::npos,
                   Result.Description.find("Message with linefeeds added:\r\n\r\n"));
      }
      if (C.Codes[0] == C.Codes[2] && C.Codes[0] == 0x80002001)
      {
         EXPECT_EQ(PlainErrors[0], PlainErrors[1]);
         EXPECT_EQ(PlainErrors[0], PlainErrors[2]);
      }
   }

   // Version 2 keeps its own tokenizer texts.
   Def.Engine.config().setHeaderSegment("MSH");
   EXPECT_NE(std::string::npos,
             parse(NoHeader, 2).Text.find("PlainError: The header segment 'MSH' was not found.\n"));
   EXPECT_NE(std::string::npos,
             parse(TooShort, 2)
                 .Text.find("PlainError: The message is too short. Each message must include "
                            "the MSH segment and encoding characters.\n"));
   EXPECT_NE(std::string::npos, parse(NoHeader, 0).Text.find("PlainError: Header segment 'MSH' "
                                                             "not present in message.\n"));
   const std::string Delimiters = parse("MSH|^^\\&|||||||ADT^A01|C\r", 2).Text;
   EXPECT_EQ("code 80001201\nPlainError: Some delimiters in the message were repeated: the repeat "
             "character (header position 5) and the component separator (header position 4) are "
             "both '^', so the message cannot be read.\n",
             Delimiters);
   EXPECT_EQ("code 80001201\nPlainError: Message delimiters were not found.\n",
             parse("MSH|^~\\&", 2).Text);
   parse(Unidentified, 2);
   EXPECT_EQ(-1, State.parseContext().environment().messageIndex());

   // The segment check of every version: the first fault, its place and its parameters.
   Def.Engine.setRejectBadSegmentGrammarFlag(true);
   const std::string Version2 = parse(Repeats, 2).Text;
   EXPECT_EQ("code 80002003\n"
             "FieldIndex: 1\n"
             "FieldName: SetId\n"
             "GrammarSegmentName: PID\n"
             "MessageSegmentIndex: 3\n"
             "MessageSegmentName: PID\n"
             "PlainError: Segment PID failed validation:\n"
             "Maximum field repeats of 0 exceeded by 1 in field 1 'SetId'\n"
             "PID|1~2|P1\n"
             "      ^\n"
             "SegmentGrammarErrorCode: 1\n"
             "SegmentGrammarErrorDescription: Field max repeats exceeded\n"
             "SegmentGrammarName: PID\n"
             "SegmentRepeatIndex: 0\n",
             Version2);
   // Version 0 reports the check as it is raised, without the segment's position.
   EXPECT_EQ("code 80002003\n"
             "FieldIndex: 1\n"
             "FieldName: SetId\n"
             "PlainError: Segment PID failed validation:\n"
             "Maximum field repeats of 0 exceeded by 1 in field 1 'SetId'\n"
             "PID|1~2|P1\n"
             "      ^\n"
             "SegmentGrammarErrorCode: 1\n"
             "SegmentGrammarErrorDescription: Field max repeats exceeded\n"
             "SegmentGrammarName: PID\n",
             parse(Repeats, 0).Text);
}

// An unidentified message names what it was: the parts of MSH-9 that identification compared,
// as received (unescaped by versions 0 and 1), under the unchanged text.
TEST_F(VXJparseMessageTest, UnidentifiedMessageNamesItsMessageType)
{
   const struct
   {
      std::string Message;
      std::string Parameters;
      std::string Trigger;  // as versions 0 and 1 name it
      std::string Trigger2; // as version 2 names it
   } Cases[] = {
       {"MSH|^~\\&|||||||XYZ^A99^XYZ_A01|C\rPID|1\r",
        "MessageStructure: XYZ_A01\nMessageType: XYZ\n", "A99", "A99"},
       {"MSH|^~\\&|||||||QRY^Z\\T\\1\rPID|1\r", "MessageStructure: \nMessageType: QRY\n", "Z&1",
        "Z\\T\\1"},
       {"MSH|^~\\&|||||||\rPID|1\r", "MessageStructure: \nMessageType: \n", "", ""},
   };
   for (const auto& Case : Cases)
      for (unsigned Version : {0u, 1u, 2u})
      {
         const Outcome Result = parse(Case.Message, Version);
         SCOPED_TRACE(Case.Message + " version " + std::to_string(Version));
         ASSERT_FALSE(Result.Parsed);
         const std::string& Trigger = Version == 2 ? Case.Trigger2 : Case.Trigger;
         const std::string Expected = "code 80002001\n" + Case.Parameters +
                                      "PlainError: " + Result.PlainError +
                                      "\nTriggerEvent: " + Trigger + "\n";
         EXPECT_EQ(Expected, Result.Text);
         EXPECT_EQ(0u, Result.PlainError.find("Message type is unidentified.   Often"));
         EXPECT_NE(std::string::npos, Result.Description.find("MessageType: "));
      }
}

// A malformed escape sequence in MSH-9 that identification did not read does not turn the
// unidentified message into an escape error: the named values are informative, copied as
// received where they do not decode.
TEST_F(VXJparseMessageTest, UnidentifiedMessageWithABadEscapeInItsTypeStaysUnidentified)
{
   for (unsigned Version : {0u, 1u, 2u})
   {
      const Outcome Result = parse("MSH|^~\\&|||||||XYZ^A\\Zq\rPID|1\r", Version);
      SCOPED_TRACE("version " + std::to_string(Version));
      ASSERT_FALSE(Result.Parsed);
      EXPECT_EQ(0u, Result.Text.find("code 80002001\n")) << Result.Text;
      EXPECT_NE(std::string::npos, Result.Text.find("TriggerEvent: A\\Zq\n")) << Result.Text;
   }
}

TEST_F(VXJparseMessageTest, UnknownParserVersionCarriesTheFullDiagnostics)
{
   const Outcome Result = parse("MSH|^~\\&|A\rPID|1\r", 3);
   ASSERT_FALSE(Result.Parsed);
   EXPECT_EQ("code 80000100\nPlainError: Unknown Parser Version : 3\n", Result.Text);
   EXPECT_EQ("Error Code: 0x80000100\r\n"
             "Description: Unknown Parser Version : 3\r\n"
             "Line: 528\r\n"
             "File: VXJhl7\r\n"
             "\r\n"
             "Diagnostic info follows:\r\n"
             "\r\n"
             "Message with linefeeds added:\r\n"
             "\r\n"
             "MSH|^~\\&|A\r\n"
             "PID|1\r\n"
             "\r\n"
             "Hex Dump of message data:\r\n"
             "\r\n"
             "4D 53 48 7C 5E 7E 5C 26   7C 41 0D 50 49 44 7C 31   MSH|^~\\& |A.PID|1\n"
             "0D                                                  . \n"
             "Engine version: 6.2 Build: 0\r\n"
             "\r\n"
             "Please include all the diagnostic info above together with the message definition\r\n"
             "file for any support inquiries.\r\n",
             Result.Description);
}

TEST(VXJdiagnosticTest, ErrorParametersAndTextFunctions)
{
   LEGerror Error(COLstring("bad field"), 0x80002005);
   Error.setParameter("MessageSegmentIndex", 2);
   Error.setParameter("FieldIndex", 4);
   try
   {
      VXJthrowDiagnosticError(Error, COLstring("\n"), COLstring("A\rB"));
      ADD_FAILURE() << "no error";
   }
   catch (const LEGerror& Raised)
   {
      EXPECT_EQ("code 80002005\nFieldIndex: 4\nMessageSegmentIndex: 2\nPlainError: bad field\n",
                errorSummary(Raised));
      EXPECT_EQ("Error Code: 0x80002005\n"
                "Description: bad field\n"
                "FieldIndex: 4\n"
                "MessageSegmentIndex: 2\n"
                "\n"
                "Diagnostic info follows:\n\n"
                "Message with linefeeds added:\n\n"
                "A\nB\n"
                "Hex Dump of message data:\n\n"
                "41 0D 42                                            A.B \n"
                "Engine version: 6.2 Build: 0\n\n"
                "Please include all the diagnostic info above together with the message "
                "definition\nfile for any support inquiries.\n",
                text(Raised.description()));
   }
   // A plain COLerror keeps its code, file and line.
   try
   {
      VXJthrowDiagnosticError(COLerror("plain", 7, "Here", 0x80001100), COLstring("\r\n"),
                              COLstring());
      ADD_FAILURE() << "no error";
   }
   catch (const LEGerror& Raised)
   {
      EXPECT_EQ(0x80001100u, Raised.code());
      EXPECT_EQ("Here", text(Raised.file()));
      EXPECT_EQ(7, Raised.line());
      EXPECT_EQ("code 80001100\nPlainError: plain\n", errorSummary(Raised));
   }

   EXPECT_EQ("A\r\nB\r\nC\r\n", text(VXJmakePrintable(COLstring("A\rB\nC\r\n"), COLstring("\r\n"))));
   EXPECT_EQ("A\rB\rC", text(VXJmakeParseable(COLstring("A\r\nB\r\nC"), COLstring("\r\n"))));
   EXPECT_EQ("A\nB", text(VXJmakeParseable(COLstring("A\nB"), COLstring())));
   EXPECT_EQ("6.2 Build: 0", text(VXJversionString()));
   EXPECT_STREQ("6.2 Build: 0", VXJversionText());
   EXPECT_STREQ("A\rB", VXJmakeParseableText("A||B", "||"));
   EXPECT_STREQ("A\nB\n", VXJmakePrintableText("A\rB\r", "\n"));
}

// A long message is shown up to its first VXJdiagnosticMessageBytes, as text and as a dump, each
// followed by a notice of its whole length: the report stays about the size of that part.
TEST(VXJdiagnosticTest, LongMessagesAreShownUpToTheirFirstBytes)
{
   for (unsigned Size : {VXJdiagnosticMessageBytes, VXJdiagnosticMessageBytes + 1000})
   {
      std::string Message;
      while (Message.size() < Size)
         Message += "OBX|1|NM|GLU||5.5\r";
      Message.resize(Size);
      const std::string Whole = " bytes from original length of " + std::to_string(Size) + " bytes>";
      const std::string TextNotice = "<message output is truncated to 65536" + Whole;
      const std::string DumpNotice = "<hex dump is truncated to 65536" + Whole + "\n";
      try
      {
         VXJthrowDiagnosticError(COLerror("bad", 0x80002005), COLstring("\n"),
                                 COLstring(Message.c_str()));
         ADD_FAILURE() << "no error";
      }
      catch (const LEGerror& Raised)
      {
         const std::string Report = text(Raised.description());
         const bool Cut = Size > VXJdiagnosticMessageBytes;
         EXPECT_EQ(Cut, Report.find(TextNotice) != std::string::npos) << Size;
         EXPECT_EQ(Cut, Report.find(DumpNotice) != std::string::npos) << Size;
         // The message with line feeds (its size) and the dump (79 bytes a line of 16).
         EXPECT_LT(Report.size(), VXJdiagnosticMessageBytes * 6u);
         EXPECT_NE(std::string::npos, Report.find("Engine version: 6.2 Build: 0\n"));
      }
   }
}

TEST_F(VXJparseMessageTest, AcknowledgesFromTheHeaderSegmentOnly)
{
   for (unsigned Version : {0u, 1u, 2u})
   {
      ASSERT_TRUE(parse(VXPsampleAdt, Version).Parsed);
      EXPECT_EQ("MSH|^~\\&|||||||ACK|\rMSA||\r", std::string(VXJautoAck(State, VXPsampleAdt)));
   }
   // Segments after the header are never read, and a message without a segment delimiter is
   // its own header.
   EXPECT_EQ("MSH|^~\\&|||||||ACK|\rMSA||\r",
             std::string(VXJautoAck(State, "MSH|^~\\&|A|B\rnot a segment at all")));
   EXPECT_EQ("MSH|^~\\&|||||||ACK|\rMSA||\r", std::string(VXJautoAck(State, "MSH|^~\\&|A|B")));

   Def.Engine.config().setHeaderSegment("ZZZ");
   const char Message[] = "ZZZ|^~\\&|A\rPID|1\r";
   try
   {
      VXJautoAck(State, Message);
      ADD_FAILURE() << "no error";
   }
   catch (const LEGerror& Error)
   {
      EXPECT_EQ("code 80000100\nPlainError: Cannot generate ACK, as the VMD does not contain a "
                "definition for the header segment:  ZZZ\n",
                errorSummary(Error));
      // The diagnostics quote the whole message, not only the header.
      EXPECT_NE(std::string::npos,
                text(Error.description()).find("ZZZ|^~\\&|A\r\nPID|1\r\n\r\nHex Dump"));
   }
}

namespace
{

void compile(VXJparseMessageTest* /*unused*/, VXMengineInternal& Engine, LANfunction& Function,
             const char* Code)
{
   Function.setEngine(Engine.pythonEngine());
   Function.setCode(Code);
   ASSERT_TRUE(Function.isValidAndCompiled());
}

} // namespace

// The value a table dump shows for one column, e.g. "Family = 'Smith'".
bool shows(const Outcome& Result, const std::string& Cell)
{
   return Result.Parsed && Result.Text.find(Cell) != std::string::npos;
}

std::string ackError(VXJparseState& State, const char* pMessage)
{
   try
   {
      return std::string("ack ") + VXJautoAck(State, pMessage);
   }
   catch (const LEGerror& Error)
   {
      return text(const_cast<LEGerror&>(Error).parameter("PlainError"));
   }
}

TEST_F(VXJparseMessageTest, GlobalScriptsAroundTheParse)
{
   VXMconfig& Config = Def.Engine.config();
   const std::string Inbound = "Global Inbound Script error: ";
   const std::string Complete = "Global Inbound Parse-complete Script error: ";
   const std::string Post = "Global Inbound Post Process Script error: ";
   // The inbound script changes what is parsed, not the text the context keeps.
   compile(nullptr, Def.Engine, Config.mainFunction(),
           "value = value.replace('Smith^John', 'Doe^Jane')");
   for (unsigned Version : {0u, 1u, 2u})
   {
      const Outcome Result = parse(VXPsampleAdt, Version);
      EXPECT_TRUE(shows(Result, "Family = 'Doe'")) << Version << Result.Text;
      EXPECT_FALSE(shows(Result, "Family = 'Smith'")) << Version;
      EXPECT_EQ(std::string(VXPsampleAdt), text(State.parseContext().message()));
   }
   compile(nullptr, Def.Engine, Config.mainFunction(), "raise RuntimeError('inbound broke')");
   for (unsigned Version : {0u, 1u, 2u})
   {
      const Outcome Result = parse(VXPsampleAdt, Version);
      EXPECT_EQ(0u, Result.PlainError.find(Inbound)) << Result.PlainError;
      EXPECT_NE(std::string::npos, Result.PlainError.find("RuntimeError: inbound broke"))
          << Result.PlainError;
      EXPECT_EQ(0u, Result.Text.find("code 80000100\n"));
      // The diagnostics quote the caller's text.
      EXPECT_NE(std::string::npos, Result.Description.find("Smith^John"));
   }
   // The acknowledgement's inbound script sees the header segment only.
   compile(nullptr, Def.Engine, Config.mainFunction(),
           "if value.count('\\r') != 1: raise RuntimeError('more than the header')");
   EXPECT_EQ("ack MSH|^~\\&|||||||ACK|\rMSA||\r", ackError(State, VXPsampleAdt));
   compile(nullptr, Def.Engine, Config.mainFunction(), "raise RuntimeError('no ack')");
   EXPECT_EQ(0u, ackError(State, VXPsampleAdt).find(Inbound));
   // A message whose segments end with line feeds alone, which an inbound script turns into
   // segment delimiters: the parse takes it, and so does the acknowledgement.
   compile(nullptr, Def.Engine, Config.mainFunction(), "value = value.replace('\\n', '\\r')");
   EXPECT_EQ("ack MSH|^~\\&|||||||ACK|\rMSA||\r", ackError(State, "MSH|^~\\&|A|B\nEVN|A01\n"));
   Config.mainFunction().setCode("");
   EXPECT_EQ(0u, ackError(State, "MSH|^~\\&|A|B\nEVN|A01\n")
                     .find("Cannot generate ACK, as the header segment holds a line feed (LF)"));

   // The parse-complete script finds the environment and the result table; its value is not
   // used.
   compile(nullptr, Def.Engine, Config.parseCompleteFunction(),
           "value = 'ignored'\n"
           "if environment is None: raise RuntimeError('no environment')\n"
           "if environment.output_table() is None: raise RuntimeError('no table')");
   for (unsigned Version : {0u, 1u, 2u})
   {
      const Outcome Result = parse(VXPsampleAdt, Version);
      EXPECT_TRUE(shows(Result, "Family = 'Smith'")) << Version << Result.Text;
   }
   compile(nullptr, Def.Engine, Config.parseCompleteFunction(), "raise RuntimeError('late')");
   for (unsigned Version : {0u, 1u, 2u})
   {
      const std::string PlainError = parse(VXPsampleAdt, Version).PlainError;
      EXPECT_EQ(0u, PlainError.find(Complete)) << PlainError;
      EXPECT_NE(std::string::npos, PlainError.find("RuntimeError: late")) << PlainError;
   }
   Config.parseCompleteFunction().setCode("");

   // Post-processing raises its error undecorated.
   compile(nullptr, Def.Engine, Config.postProcessFunction(), "raise RuntimeError('post')");
   try
   {
      VXJpostProcessMessage(State, COLstring(VXPsampleAdt), nullptr);
      ADD_FAILURE() << "no error";
   }
   catch (const COLerror& Error)
   {
      EXPECT_EQ(nullptr, dynamic_cast<const LEGerror*>(&Error));
      EXPECT_EQ(0u, text(Error.description()).find(Post));
      EXPECT_NE(std::string::npos, text(Error.description()).find("RuntimeError: post"));
   }
   // The script runs: one that does not fail leaves no error behind.
   compile(nullptr, Def.Engine, Config.postProcessFunction(),
           "if value.find('ADT^A01') < 0: raise RuntimeError('not the message')");
   VXJpostProcessMessage(State, COLstring(VXPsampleAdt), nullptr);
   Config.postProcessFunction().setCode("");
   VXJpostProcessMessage(State, COLstring(VXPsampleAdt), nullptr);
}

TEST_F(VXJparseMessageTest, OutgoingScriptsShapeTheAcknowledgement)
{
   VXMconfig& Config = Def.Engine.config();
   // The outgoing main script runs before the acknowledgement is generated, the outgoing
   // post-process script rewrites the text generated; for messages parsed by every version.
   compile(nullptr, Def.Engine, Config.outgoingMainFunction(),
           "environment.set_delimiter_char(1, '!')");
   compile(nullptr, Def.Engine, Config.outgoingPostProcessFunction(),
           "value = value.replace('ACK', 'ACX')");
   for (unsigned Version : {0u, 1u, 2u})
   {
      Config.sepInfo(1).SepChar = '|';
      ASSERT_TRUE(parse(VXPsampleAdt, Version).Parsed) << Version;
      EXPECT_EQ("ack MSH!^~\\&!!!!!!!ACX!\rMSA!!\r", ackError(State, VXPsampleAdt)) << Version;
   }
   Config.sepInfo(1).SepChar = '|';
   Config.outgoingMainFunction().setCode("");

   compile(nullptr, Def.Engine, Config.outgoingPostProcessFunction(), "value = 1 / 0");
   for (unsigned Version : {0u, 1u, 2u})
   {
      ASSERT_TRUE(parse(VXPsampleAdt, Version).Parsed) << Version;
      const std::string Ack = ackError(State, VXPsampleAdt);
      EXPECT_EQ(0u, Ack.find("Global Outbound Post Process Script error: ")) << Ack;
      EXPECT_NE(std::string::npos, Ack.find("ZeroDivisionError")) << Ack;
   }
   Config.outgoingPostProcessFunction().setCode("");
   EXPECT_EQ("ack MSH|^~\\&|||||||ACK|\rMSA||\r", ackError(State, VXPsampleAdt));
}

// A parse's scripts read count_of_generated_segment() as 0: the parse generates no message,
// whatever an earlier generation of the engine counted.
TEST_F(VXJparseMessageTest, ParseCountsNoGeneratedSegment)
{
   const Outcome First = parse(VXPsampleAdt, 0);
   ASSERT_TRUE(First.Parsed) << First.Text;
   compile(nullptr, Def.Engine, Def.PID->fieldIncomingFunction(4),
           "value = value.replace('Smith', 'Smith' + "
           "str(environment.count_of_generated_segment()))");
   for (unsigned Version : {0u, 1u, 2u})
   {
      VXPgenerateMessage(State.parseContext(), unsigned(First.MessageIndex), *First.Table);
      const Outcome Again = parse(VXPsampleAdt, Version);
      EXPECT_TRUE(shows(Again, "Family = 'Smith0'")) << Version << Again.Text;
   }
   Def.PID->fieldIncomingFunction(4).setCode("");
}

TEST_F(VXJparseMessageTest, FieldAndTableEquationsOfEveryParserVersion)
{
   for (unsigned Version : {0u, 1u, 2u})
   {
      SCOPED_TRACE(Version);
      // A field equation reads the field as the raw parser left it and rewrites it.
      compile(nullptr, Def.Engine, Def.PID->fieldIncomingFunction(4),
              "value = value.replace('Smith', 'Brown')");
      const Outcome Field = parse(VXPsampleAdt, Version);
      EXPECT_TRUE(shows(Field, "Family = 'Brown'")) << Field.Text;
      EXPECT_TRUE(shows(Field, "Given = 'John'")) << Field.Text;
      Def.PID->fieldIncomingFunction(4).setCode("");

      // A table equation changes its cell, or removes its row.
      compile(nullptr, Def.Engine, Def.Header->incomingFunction(1), "value = value + 'X'");
      const Outcome Cell = parse(VXPsampleAdt, Version);
      EXPECT_TRUE(shows(Cell, "Event = 'A01X'")) << Cell.Text;
      compile(nullptr, Def.Engine, Def.Header->incomingFunction(1), "table.remove_current_row()");
      const Outcome Removed = parse(VXPsampleAdt, Version);
      ASSERT_TRUE(Removed.Parsed) << Removed.Text;
      EXPECT_EQ(std::string::npos, Removed.Text.find("ControlId = ")) << Removed.Text;
      EXPECT_TRUE(shows(Removed, "Family = 'Smith'"));

      compile(nullptr, Def.Engine, Def.Header->incomingFunction(1),
              "raise RuntimeError('cell')");
      const std::string TableError = parse(VXPsampleAdt, Version).PlainError;
      EXPECT_NE(std::string::npos, TableError.find("RuntimeError: cell")) << TableError;
      Def.Header->incomingFunction(1).setCode("");
      EXPECT_TRUE(shows(parse(VXPsampleAdt, Version), "Event = 'A01'"));
   }
}

TEST_F(VXJparseMessageTest, Version2TableEquationErrorNamesTableAndColumn)
{
   compile(nullptr, Def.Engine, Def.Header->incomingFunction(1), "raise RuntimeError('cell')");
   const std::string TableError = parse(VXPsampleAdt, 2).PlainError;
   EXPECT_EQ(0u, TableError.find("Incoming Script error: ")) << TableError;
   const std::string Tail = "Table  : Header\nColumn : Event\n";
   ASSERT_GT(TableError.size(), Tail.size());
   EXPECT_EQ(Tail, TableError.substr(TableError.size() - Tail.size()));
}

TEST_F(VXJparseMessageTest, RequiredFieldsCheckedByEveryParserVersion)
{
   Def.PID->setFieldIsRequired(1, true);
   const std::string Missing = "MSH|^~\\&|||||||ADT^A01|C\rEVN|A01\rPID|1||7\r";
   const std::string Present = "MSH|^~\\&|||||||ADT^A01|C\rEVN|A01\rPID|1|P1|7\r";
   for (unsigned Version : {0u, 1u, 2u})
   {
      Def.Engine.setRejectBadSegmentGrammarFlag(false);
      EXPECT_TRUE(parse(Missing, Version).Parsed) << Version;
      Def.Engine.setRejectBadSegmentGrammarFlag(true);
      EXPECT_TRUE(parse(Present, Version).Parsed) << Version;
      const Outcome Result = parse(Missing, Version);
      ASSERT_FALSE(Result.Parsed) << Version;
      EXPECT_EQ(0u, Result.Text.find("code 80002003\n")) << Result.Text;
      EXPECT_NE(std::string::npos, Result.Text.find("SegmentGrammarName: PID\n"));
      EXPECT_NE(std::string::npos, Result.Text.find("FieldName: PatientId\n"));
      EXPECT_EQ(0u, Result.PlainError.find("Segment PID failed validation:\n"));
      // Only version 0 reports the check without the segment's position.
      EXPECT_EQ(Version != 0, Result.Text.find("MessageSegmentIndex: 3\n") != std::string::npos);
   }
}

TEST_F(VXJparseMessageTest, AHeaderSegmentFurtherDownMayLeaveItsEncodingFieldEmpty)
{
   // The segment checks of strict parsing see a second MSH whose second field is empty;
   // a later header cut short before its encoding field must not fail either.
   for (const char* Later : {"MSH|1||x\r", "MSH|1\r", "MSH\r", "MSH|", "MSH"})
      for (bool Strict : {true, false})
      {
         const std::string Message = std::string(VXPsampleAdt) + Later;
         Def.Engine.setRejectBadSegmentGrammarFlag(Strict);
         for (unsigned Version : {0u, 1u, 2u})
         {
            const Outcome Result = parse(Message, Version);
            EXPECT_EQ(std::string::npos, Result.Text.find("Failed precondition"))
                << Later << " " << Version << "\n" << Result.Text;
         }
      }
}

// The strict segment checks of every parser version read the header's encoding characters:
// a required MSH-2 is present, and a fault further on is marked at the same column.
TEST_F(VXJparseMessageTest, StrictChecksSeeTheHeaderEncodingCharacters)
{
   Def.MSH->setFieldIsRequired(1, true);
   Def.Engine.setRejectBadSegmentGrammarFlag(true);
   const std::string BadDate = "MSH|^~\\&|||||x||ADT^A01|C\rEVN|A01\rPID|1|P1\r";
   for (unsigned Version : {0u, 1u, 2u})
   {
      SCOPED_TRACE(Version);
      const Outcome Good = parse(VXPsampleAdt, Version);
      EXPECT_TRUE(Good.Parsed) << Good.Text;
      const Outcome Bad = parse(BadDate, Version);
      ASSERT_FALSE(Bad.Parsed);
      // Version 1 writes the fields its checks added, empty, at the end.
      const std::string Quoted = "Segment MSH failed validation:\n"
                                 "Invalid datetime format found in field 7 'DateTime'\n"
                                 "MSH|^~\\&|||||x||ADT^A01|C";
      EXPECT_EQ(0u, Bad.PlainError.find(Quoted)) << Bad.PlainError;
      const std::string Marker = "\n             ^";
      ASSERT_GT(Bad.PlainError.size(), Marker.size());
      EXPECT_EQ(Marker, Bad.PlainError.substr(Bad.PlainError.size() - Marker.size()))
          << Bad.PlainError;
   }
}

// A number beyond 64 bits is no number: every parser version takes it as text that is not a
// number (an invalid cell, the strict checks' error), never as another number.
TEST_F(VXJparseMessageTest, NumbersBeyond64BitsAreInvalidValues)
{
   const auto message = [](const std::string& SetId)
   { return "MSH|^~\\&|||||||ADT^A01|C\rEVN|A01\rPID|" + SetId + "|P1\r"; };
   // The state of cell SetId of the Patient table.
   const auto setIdState = [](const Outcome& Result)
   {
      VXMtableInternal* pPatient = Result.Table->subTable(0, 1);
      return pPatient->state(pPatient->columnIndex(COLstring("SetId")), 0);
   };
   for (const char* Huge : {"99999999999999999999999999", "9223372036854775808",
                            "-9223372036854775809"})
      for (unsigned Version : {0u, 1u, 2u})
      {
         SCOPED_TRACE(std::string(Huge) + " version " + std::to_string(Version));
         Def.Engine.setRejectBadSegmentGrammarFlag(false);
         const Outcome Lenient = parse(message(Huge), Version);
         ASSERT_TRUE(Lenient.Parsed) << Lenient.Text;
         EXPECT_EQ(VXMtableItem::InvalidState, setIdState(Lenient)) << Lenient.Text;
         if (Version == 2)
         {
            EXPECT_EQ(setIdState(parse(message("first"), 2)), setIdState(Lenient));
         }

         Def.Engine.setRejectBadSegmentGrammarFlag(true);
         const Outcome Strict = parse(message(Huge), Version);
         const Outcome NotANumber = parse(message("first"), Version);
         ASSERT_FALSE(Strict.Parsed);
         ASSERT_FALSE(NotANumber.Parsed);
         EXPECT_EQ(0u, Strict.Text.find("code 80002003\n"));
         const std::string Described = "Segment PID failed validation:\n"
                                       "Invalid integer format found in field 1 'SetId'\n";
         EXPECT_EQ(0u, Strict.PlainError.find(Described)) << Strict.PlainError;
         EXPECT_EQ(0u, NotANumber.PlainError.find(Described));
      }
   // The limits themselves are numbers.
   Def.Engine.setRejectBadSegmentGrammarFlag(true);
   for (const char* Limit : {"9223372036854775807", "-9223372036854775808"})
      for (unsigned Version : {0u, 1u, 2u})
      {
         const Outcome Result = parse(message(Limit), Version);
         ASSERT_TRUE(Result.Parsed) << Limit << " " << Version << Result.Text;
         EXPECT_TRUE(shows(Result, std::string("SetId = ") + Limit)) << Result.Text;
      }
}

// A segment validation error quotes a window of the segment around the fault, however long the
// segment: 2048 bytes on each side, "..." where the text was cut, the marker under the fault.
TEST_F(VXJparseMessageTest, SegmentErrorsQuoteAWindowAroundTheFault)
{
   Def.Engine.setRejectBadSegmentGrammarFlag(true);
   const std::string Before(20000, 'A');
   const std::string After(20000, 'B');
   const std::string Header = "MSH|^~\\&|||||||ADT^A01|C\rEVN|A01\r";
   // PID-7 is a date-time: "x" is the fault, marked with one caret.
   const std::string Short = Header + "PID|1|P1||" + Before + "|||x|" + After + "\r";
   // A faulty value longer than the window is marked for its first 2048 bytes.
   const std::string Long = Header + "PID|1|P1||" + Before + "|||x" + After + "\r";
   const std::string Context(2048 - 3, 'A');
   const std::string Spaces(3 + 2048, ' ');
   for (unsigned Version : {0u, 1u, 2u})
   {
      SCOPED_TRACE(Version);
      const std::string Described = "Segment PID failed validation:\n"
                                    "Invalid datetime format found in field 7 'BirthDate'\n";
      const Outcome ShortFault = parse(Short, Version);
      ASSERT_FALSE(ShortFault.Parsed);
      EXPECT_EQ(Described + "..." + Context + "|||x|" + std::string(2048 - 1, 'B') + "...\n" +
                    Spaces + "^",
                ShortFault.PlainError);
      const Outcome LongFault = parse(Long, Version);
      ASSERT_FALSE(LongFault.Parsed);
      EXPECT_EQ(Described + "..." + Context + "|||x" + std::string(2048 - 1, 'B') + "...\n" +
                    Spaces + std::string(2048, '^'),
                LongFault.PlainError);
   }
   // A short segment is quoted whole, as before.
   const Outcome Whole = parse(Header + "PID|1|P1||A|||x|B\r", 2);
   EXPECT_EQ("Segment PID failed validation:\n"
             "Invalid datetime format found in field 7 'BirthDate'\n"
             "PID|1|P1||A|||x|B\n"
             "              ^",
             Whole.PlainError);
}

// A value that fails its type check is reported as the check read it, escape sequences and all,
// under every parser version: its FieldValue and the quoted segment are the message's text (the
// date written in hex, as an encoding whose lowest unescaped character lies above the digits
// writes it), never the text the escapes stand for.
TEST_F(VXJparseMessageTest, AFailedValueIsReportedAsTheCheckReadIt)
{
   Def.Engine.setRejectBadSegmentGrammarFlag(true);
   const std::string Written = "\\X31\\\\X39\\";
   const std::string Message =
       "MSH|^~\\&|||||||ADT^A01|C\rEVN|A01\rPID|1|P1||Smith|||" + Written + "|F\r";
   for (unsigned Version : {0u, 1u, 2u})
   {
      SCOPED_TRACE(Version);
      const Outcome Fault = parse(Message, Version);
      ASSERT_FALSE(Fault.Parsed);
      EXPECT_NE(Fault.Text.find("\nFieldValue: " + Written + "\n"), std::string::npos)
          << Fault.Text;
      EXPECT_NE(Fault.PlainError.find("\nPID|1|P1||Smith|||" + Written + "|F"), std::string::npos)
          << Fault.PlainError;
   }
}

TEST(VXJsegmentCheckTest, UntypedSegmentCopy)
{
   COLref<VXMuntypedMessageTree> pNode(new VXMuntypedMessageTree);
   pNode->node(0, 0).setStringValue(COLstring("PID"));
   pNode->node(1, 0).setStringValue(COLstring("1"));
   pNode->node(1, 1).setStringValue(COLstring("2"));
   pNode->node(2, 0).node(0, 0).setStringValue(COLstring("A"));
   pNode->node(2, 0).node(1, 0).node(0, 0).setStringValue(COLstring("B"));
   pNode->node(2, 0).node(1, 0).node(1, 0).setStringValue(COLstring("C"));
   // A component repeat has no place in the segment model.
   pNode->node(2, 0).node(0, 1).setStringValue(COLstring("lost"));
   COLref<SGMsegment> pSegment(new SGMsegment);
   VXJsegmentFromUntypedTree(*pNode, *pSegment);
   SGMdelimiters Delimiters;
   EXPECT_EQ("PID|1~2|A^B&C", VXMdumpText([&](COLostream& Stream) {
                SGMwriteSegment(*pSegment, Delimiters, Stream);
             }));

   pNode->node(2, 0).node(1, 0).node(1, 0).node(0, 0).setStringValue(COLstring("D"));
   VXM_EXPECT_ERROR(VXJsegmentFromUntypedTree(*pNode, *pSegment),
                    "Segment too deeply nested: segment PID, field 2, repeat 1, component 2, "
                    "sub-component 2 holds parts of its own (a separator level below "
                    "sub-components), and a segment holds values down to sub-components only.",
                    0x80000100);

   SGCerrorList Empty;
   LEGerror Error(COLstring(), 0);
   VXM_EXPECT_ERROR(VXJsegmentValidationError(Error, *pSegment, Delimiters, Empty),
                    "Failed precondition: ErrorList.size() > 0", 0x80000100);
}

TEST(VXJsegmentCheckTest, SegmentTextIsTheCopyWrittenOut)
{
   // The text callback writes what the copy of the segment, header fix-up included, gives:
   // the header from its encoding field on, with the encoding characters as at most four
   // bytes; repeats, components and sub-components with their delimiters; empty places kept;
   // component repeats left out.
   VXMengineInternal Engine;
   SCCescaper Escaper(Engine.config());
   VXPparser Parser(Engine.config());
   COLref<VXMuntypedMessageTree> pTree(new VXMuntypedMessageTree);
   VXPparseToUntypedTree("MSH|^~\\&#|A|B^^C&D\rPID|1~~x|||y^&z~w\rEVN|\r"
                         "NTE||a\\T\\b|\r",
                         Parser, Escaper, *pTree);
   ASSERT_EQ(4u, pTree->countOfSubNode());
   const char* Expected[] = {"MSH|^~\\&|A|B^^C&D", "PID|1~~x|||y^&z~w", "EVN",
                             "NTE||a\\T\\b"};
   // The same text through the copy for the segments the fix-up leaves alone.
   for (unsigned i = 0; i < 4; ++i)
   {
      VXMuntypedMessageTree& Segment = pTree->node(i, 0);
      COLstring Text("left over");
      VXJuntypedTreeSegmentText(Text, Parser, Segment);
      EXPECT_EQ(Expected[i], std::string(Text.c_str())) << i;
      if (i == 0)
         continue;
      COLref<SGMsegment> pCopy(new SGMsegment);
      VXJsegmentFromUntypedTree(Segment, *pCopy);
      SGMdelimiters Delimiters;
      EXPECT_EQ(Expected[i], VXMdumpText([&](COLostream& Stream) {
                   SGMwriteSegment(*pCopy, Delimiters, Stream);
                })) << i;
   }

   VXMuntypedMessageTree& Pid = pTree->node(1, 0);
   Pid.node(4, 0).node(0, 1).setStringValue(COLstring("lost"));
   COLstring Text;
   VXJuntypedTreeSegmentText(Text, Parser, Pid);
   EXPECT_EQ("PID|1~~x|||y^&z~w", std::string(Text.c_str()));
   Pid.node(4, 0).node(1, 0).node(1, 0).node(0, 0).setStringValue(COLstring("deep"));
   VXM_EXPECT_ERROR(VXJuntypedTreeSegmentText(Text, Parser, Pid),
                    "Segment too deeply nested: segment PID, field 4, repeat 1, component 2, "
                    "sub-component 2 holds parts of its own (a separator level below "
                    "sub-components), and a segment holds values down to sub-components only.",
                    0x80000100);
}

TEST_F(VXJparseMessageTest, Version2HeaderSettings)
{
   // Empty and blank messages reach the parser with length 0.
   for (const char* Blank : {"", " \r\n\t "})
      EXPECT_EQ("The message is too short. Each message must include the MSH segment and "
                "encoding characters.",
                parse(Blank, 2).PlainError);
   // The configured header segment, not a fixed name.
   Def.Engine.config().setHeaderSegment("ZZZ");
   EXPECT_EQ("The message is too short. Each message must include the ZZZ segment and "
             "encoding characters.",
             parse("ZZZ|^", 2).PlainError);
   EXPECT_EQ("The header segment 'ZZZ' was not found.", parse(VXPsampleAdt, 2).PlainError);
}

TEST_F(VXJparseMessageTest, ValidationRulesReadUnescapedValues)
{
   VXMsegmentValidationRule* pRule =
       Def.PID->addValidationRule(1, VXMsegmentValidationRule::eRegularExpression);
   pRule->setProperty("RegularExpression", "^P[|]1$");
   const std::string Good = "MSH|^~\\&|||||||ADT^A01|C\rEVN|A01\rPID|1|P\\F\\1\r";
   const std::string Bad = "MSH|^~\\&|||||||ADT^A01|C\rEVN|A01\rPID|1|X1\r";
   for (unsigned Version : {0u, 1u, 2u})
   {
      SCOPED_TRACE(Version);
      EXPECT_TRUE(parse(Good, Version).Parsed) << parse(Good, Version).Text;
      const Outcome Result = parse(Bad, Version);
      ASSERT_FALSE(Result.Parsed);
      EXPECT_EQ(0u, Result.Text.find("code 80002006\n")) << Result.Text;
      EXPECT_EQ(0u, Result.PlainError.find("A validation rule has failed. The field PID.PatientId "
                                           "has failed the regular expression"))
          << Result.PlainError;
      if (Version == 2)
      {
         EXPECT_NE(std::string::npos, Result.Text.find("MessageSegmentIndex: 3\n"));
         EXPECT_NE(std::string::npos, Result.Text.find("MessageSegmentName: PID\n"));
         EXPECT_NE(std::string::npos, Result.Text.find("GrammarSegmentName: PID\n"));
      }
   }
}

TEST_F(VXJparseMessageTest, Version2EquationsReadTheEnvironment)
{
   // A fresh engine: nothing has imported the script module's names into it before.
   VXProundTripDefinition Fresh;
   VXJparseState FreshState(Fresh.Engine);
   Fresh.Engine.config().setParserVersion(2);
   compile(nullptr, Fresh.Engine, Fresh.PID->fieldIncomingFunction(4),
           "value = value + separator_char(environment, 2) + environment.delimiter_char(1)");
   compile(nullptr, Fresh.Engine, Fresh.Header->incomingFunction(1),
           "value = value + separator_char(environment, 1)\n"
           "if environment.table_definition() is None: raise RuntimeError('no definition')");
   COLref<VXMtableInternal> pTable(new VXMtableInternal);
   uint64_t MessageIndex = 0;
   try
   {
      VXJparseMessage(FreshState, COLstring(VXPsampleAdt), MessageIndex, *pTable);
   }
   catch (const LEGerror& Error)
   {
      FAIL() << errorSummary(Error);
   }
   const std::string Dump = VXMdumpText([&](COLostream& Stream) { Stream << *pTable; });
   // The field equation appended a component and a field delimiter to the first value, Smith.
   EXPECT_NE(std::string::npos, Dump.find("Family = 'Smith^|'")) << Dump;
   EXPECT_NE(std::string::npos, Dump.find("Given = 'John'")) << Dump;
   EXPECT_NE(std::string::npos, Dump.find("Event = 'A01|'")) << Dump;
}

TEST_F(VXJparseMessageTest, OutgoingScriptsOfFieldsBeyondTheTableWorkOnTheirOwnField)
{
   // MSA-3 has no value in the acknowledgement's table: its outgoing script runs after the
   // others, and what it reads and writes through the environment is MSA-3, never MSA-1.
   Def.MSA->addField();
   Def.MSA->setFieldName(2, "Text");
   Def.MSA->setFieldType(2, Def.ST);
   compile(nullptr, Def.Engine, Def.MSA->fieldOutgoingFunction(0), "value = 'AA'");
   compile(nullptr, Def.Engine, Def.MSA->fieldOutgoingFunction(2),
           "if value == '':\n"
           "    value = 'cur=' + subfield(environment, 0, 0)\n"
           "    setsubfield(environment, 1, 0, 'X')");
   for (unsigned Version : {0u, 1u, 2u})
   {
      ASSERT_TRUE(parse(VXPsampleAdt, Version).Parsed) << Version;
      EXPECT_EQ("ack MSH|^~\\&|||||||ACK|\rMSA|AA||cur=^X|\r", ackError(State, VXPsampleAdt))
          << Version;
   }
}

namespace
{
// A script with a syntax error: the definition keeps it and reports it as not valid.
void breakScript(VXMengineInternal& Engine, LANfunction& Function)
{
   Function.setEngine(Engine.pythonEngine());
   Function.setCode("value = (");
   ASSERT_FALSE(Function.isValid());
}

bool startsWith(const std::string& Text, const std::string& Start)
{
   return Text.compare(0, Start.size(), Start) == 0;
}

bool endsWith(const std::string& Text, const std::string& End)
{
   return Text.size() >= End.size() && Text.compare(Text.size() - End.size(), End.size(), End) == 0;
}

// The error of a script that did not compile: the hook's prefix, the interpreter's compile
// message and, on lines of their own, the script's place.
void expectNotCompiled(const std::string& Text, const std::string& Prefix, const std::string& Place)
{
   EXPECT_TRUE(startsWith(Text, Prefix + "The script does not compile: ")) << Text;
   EXPECT_NE(std::string::npos, Text.find("SyntaxError")) << Text;
   if (!Place.empty())
   {
      EXPECT_TRUE(endsWith(Text, ")\n" + Place)) << Text;
   }
}

std::string transformError(VXJparseState& State, const char* pMessage)
{
   try
   {
      uint64_t Index = 0;
      return std::string("transformed ") + VXJtransformMessage(State, pMessage, 0, 0, Index);
   }
   catch (const LEGerror& Error)
   {
      return text(const_cast<LEGerror&>(Error).parameter("PlainError"));
   }
}
} // namespace

TEST_F(VXJparseMessageTest, ScriptsThatDoNotCompileFailWhereTheyWouldRun)
{
   VXMconfig& Config = Def.Engine.config();
   // A script, the prefix of its error and the place the error names.
   struct Hook
   {
      LANfunction& Function;
      std::string Prefix;
      std::string Place;
   };
   const Hook ParseHooks[] = {
       {Config.mainFunction(), "Global Inbound Script error: ", ""},
       {Config.parseCompleteFunction(), "Global Inbound Parse-complete Script error: ", ""},
       {Def.PID->fieldIncomingFunction(4),
        "Incoming Script error: ", "Segment: PID\nField  : 5 (PatientName)\n"},
       {Def.Header->incomingFunction(1),
        "Incoming Script error: ", "Table  : Header\nColumn : Event\n"},
   };
   for (const auto& Hook : ParseHooks)
   {
      breakScript(Def.Engine, Hook.Function);
      for (unsigned Version : {0u, 1u, 2u})
      {
         SCOPED_TRACE(Hook.Prefix + Hook.Place + std::to_string(Version));
         const Outcome Result = parse(VXPsampleAdt, Version);
         ASSERT_FALSE(Result.Parsed);
         EXPECT_EQ(0u, Result.Text.find("code 80000100\n")) << Result.Text;
         expectNotCompiled(Result.PlainError, Hook.Prefix, Hook.Place);
      }
      Hook.Function.setCode("");
      EXPECT_TRUE(parse(VXPsampleAdt, 2).Parsed);
   }

   breakScript(Def.Engine, Config.postProcessFunction());
   try
   {
      VXJpostProcessMessage(State, COLstring(VXPsampleAdt), nullptr);
      ADD_FAILURE() << "no error";
   }
   catch (const COLerror& Error)
   {
      expectNotCompiled(text(Error.description()),
                        "Global Inbound Post Process Script error: ", "");
   }
   Config.postProcessFunction().setCode("");

   // The acknowledgement: the header's incoming equations, the outgoing field equations and
   // the outgoing scripts.
   const Hook AckHooks[] = {
       {Def.MSH->fieldIncomingFunction(2),
        "Incoming Script error: ", "Segment: MSH\nField  : 3 (SendingApplication)\n"},
       {Def.MSA->fieldOutgoingFunction(0),
        "Outgoing Script error: ", "Segment: MSA\nField  : 1 (AckCode)\n"},
       {Config.outgoingMainFunction(), "Global Outbound Preprocess Script error: ", ""},
       {Config.outgoingPostProcessFunction(), "Global Outbound Post Process Script error: ", ""},
   };
   for (const auto& Hook : AckHooks)
   {
      breakScript(Def.Engine, Hook.Function);
      expectNotCompiled(ackError(State, VXPsampleAdt), Hook.Prefix, Hook.Place);
      Hook.Function.setCode("");
   }
   EXPECT_EQ("ack MSH|^~\\&|||||||ACK|\rMSA||\r", ackError(State, VXPsampleAdt));

   // Generation from the result table: the outgoing column equations; and the message's
   // outgoing script of a pass-through transformation.
   breakScript(Def.Engine, Def.Patient->outgoingFunction(1));
   expectNotCompiled(transformError(State, VXPsampleAdt),
                     "Outgoing Script error: ", "Table  : Patient\nColumn : Family\n");
   Def.Patient->outgoingFunction(1).setCode("");
   EXPECT_EQ(0u, transformError(State, VXPsampleAdt).find("transformed MSH|"));
   Def.Engine.setIsUsingPassthruMapping(true);
   LANfunction& Passthru = const_cast<LANfunction&>(Def.Adt->outgoingFunction());
   breakScript(Def.Engine, Passthru);
   const std::string PassthruError = transformError(State, VXPsampleAdt);
   EXPECT_TRUE(startsWith(PassthruError, "The script does not compile: ")) << PassthruError;
   EXPECT_TRUE(endsWith(PassthruError, " when invoking the python function for message ADT"))
       << PassthruError;
   Passthru.setCode("");
}

// Every script names itself in its syntax error and in its traceback, by the hook and the
// place that hold it, instead of the file name that every compiled script carries.
TEST_F(VXJparseMessageTest, ScriptErrorsNameTheScript)
{
   VXMconfig& Config = Def.Engine.config();
   // Rule 2 of PID-2; rule 1 passes every value.
   Def.PID->addValidationRule(1, VXMsegmentValidationRule::eRegularExpression)
       ->setProperty("RegularExpression", ".*");
   LANfunction& Rule = static_cast<VXMsegmentValidationRulePython*>(
                           Def.PID->addValidationRule(1, VXMsegmentValidationRule::ePython))
                           ->function();
   const auto parseErrors = [&]
   {
      std::vector<std::string> Texts;
      for (unsigned Version : {0u, 1u, 2u})
         Texts.push_back(parse(VXPsampleAdt, Version).PlainError);
      return Texts;
   };
   const auto postProcessError = [&]
   {
      try
      {
         VXJpostProcessMessage(State, COLstring(VXPsampleAdt), nullptr);
      }
      catch (const COLerror& Error)
      {
         return std::vector<std::string>{text(Error.description())};
      }
      return std::vector<std::string>{"no error"};
   };
   const auto ackErrors = [&] { return std::vector<std::string>{ackError(State, VXPsampleAdt)}; };
   const auto transformErrors = [&]
   { return std::vector<std::string>{transformError(State, VXPsampleAdt)}; };
   const auto passthruErrors = [&]
   {
      Def.Engine.setIsUsingPassthruMapping(true);
      std::vector<std::string> Texts{transformError(State, VXPsampleAdt)};
      Def.Engine.setIsUsingPassthruMapping(false);
      return Texts;
   };
   struct Hook
   {
      LANfunction& Function;
      std::string Name;
      std::function<std::vector<std::string>()> Run;
   };
   const Hook Hooks[] = {
       {Config.mainFunction(), "global inbound script of configuration `default'", parseErrors},
       {Config.parseCompleteFunction(),
        "global inbound parse-complete script of configuration `default'", parseErrors},
       {Def.PID->fieldIncomingFunction(4), "field 5 (PatientName) of segment `PID'", parseErrors},
       {Def.Header->incomingFunction(1), "column `Event' of table `Header'", parseErrors},
       {Rule, "validation rule 2 of field 2 (PatientId) of segment `PID'", parseErrors},
       {Config.postProcessFunction(),
        "global inbound post-process script of configuration `default'", postProcessError},
       {Def.MSH->fieldIncomingFunction(2), "field 3 (SendingApplication) of segment `MSH'",
        ackErrors},
       {Def.MSA->fieldOutgoingFunction(0), "field 1 (AckCode) of segment `MSA'", ackErrors},
       {Config.outgoingMainFunction(),
        "global outbound preprocess script of configuration `default'", ackErrors},
       {Config.outgoingPostProcessFunction(),
        "global outbound post-process script of configuration `default'", ackErrors},
       {Def.Patient->outgoingFunction(1), "column `Family' of table `Patient'", transformErrors},
       {const_cast<LANfunction&>(Def.Adt->outgoingFunction()),
        "outgoing equation of message `ADT' of configuration `default'", passthruErrors},
   };
   for (const Hook& Hook : Hooks)
      for (const VXPfailingScript& Script : VXPfailingScripts)
      {
         Hook.Function.setEngine(Def.Engine.pythonEngine());
         Hook.Function.setCode(Script.Code);
         for (const std::string& Text : Hook.Run())
         {
            SCOPED_TRACE(Hook.Name + ": " + Script.Code);
            VXPexpectScriptNamed(Text, Script, Hook.Name);
         }
         Hook.Function.setCode("");
      }
}

// A script that stops with SystemExit and a text (sys.exit('...')) addresses whoever runs it:
// a global script's text is the whole error, code 0x80000100, without the hook's name or a
// traceback. A SystemExit without a text, any other error of a global script, and every error
// of a field or table equation keep the hook's name and the traceback.
TEST_F(VXJparseMessageTest, GlobalScriptsThatStopWithATextGiveTheHostThatText)
{
   VXMconfig& Config = Def.Engine.config();
   const char Said[] = "Refused: no admissions today";
   struct Script
   {
      const char* Code;
      bool Alone; // from a global script, the text alone
   };
   const Script Scripts[] = {
       {"raise SystemExit('Refused: no admissions today')", true},
       {"import sys\nsys.exit(b'Refused: no admissions today')", true},
       {"import sys\nsys.exit('')", false},
       {"raise SystemExit(3)", false},
       {"raise ValueError('Refused: no admissions today')", false},
   };
   struct Hook
   {
      LANfunction& Function;
      std::string Prefix;
      bool Global;
   };
   // The text is the error alone, or follows the hook's name and a traceback.
   const auto expectText = [&](const std::string& Text, const Hook& Hook, const Script& Script) {
      if (Hook.Global && Script.Alone)
      {
         EXPECT_EQ(Said, Text);
         return;
      }
      EXPECT_EQ(0u, Text.find(Hook.Prefix + "Traceback (most recent call last):")) << Text;
   };
   const Hook ParseHooks[] = {
       {Config.mainFunction(), "Global Inbound Script error: ", true},
       {Config.parseCompleteFunction(), "Global Inbound Parse-complete Script error: ", true},
       {Def.PID->fieldIncomingFunction(4), "Incoming Script error: ", false},
       {Def.Header->incomingFunction(1), "Incoming Script error: ", false},
   };
   for (const auto& Hook : ParseHooks)
      for (const auto& Script : Scripts)
      {
         compile(nullptr, Def.Engine, Hook.Function, Script.Code);
         for (unsigned Version : {0u, 1u, 2u})
         {
            SCOPED_TRACE(Hook.Prefix + Script.Code + " version " + std::to_string(Version));
            const Outcome Result = parse(VXPsampleAdt, Version);
            ASSERT_FALSE(Result.Parsed);
            EXPECT_EQ(0u, Result.Text.find("code 80000100\n")) << Result.Text;
            expectText(Result.PlainError, Hook, Script);
         }
         Hook.Function.setCode("");
      }
   const Hook Post = {Config.postProcessFunction(), "Global Inbound Post Process Script error: ",
                      true};
   for (const auto& Script : Scripts)
   {
      SCOPED_TRACE(Script.Code);
      compile(nullptr, Def.Engine, Post.Function, Script.Code);
      try
      {
         VXJpostProcessMessage(State, COLstring(VXPsampleAdt), nullptr);
         ADD_FAILURE() << "no error";
      }
      catch (const COLerror& Error)
      {
         EXPECT_EQ(0x80000100u, Error.code());
         expectText(text(Error.description()), Post, Script);
      }
   }
   Post.Function.setCode("");

   // (The acknowledgement passes the errors of the header's incoming equations on as they are.)
   const Hook AckHooks[] = {
       {Def.MSH->fieldIncomingFunction(2), "", false},
       {Def.MSA->fieldOutgoingFunction(0), "Outgoing Script error: ", false},
       {Config.outgoingMainFunction(), "Global Outbound Preprocess Script error: ", true},
       {Config.outgoingPostProcessFunction(), "Global Outbound Post Process Script error: ",
        true},
   };
   for (const auto& Hook : AckHooks)
      for (const auto& Script : Scripts)
      {
         SCOPED_TRACE(Hook.Prefix + Script.Code);
         compile(nullptr, Def.Engine, Hook.Function, Script.Code);
         expectText(ackError(State, VXPsampleAdt), Hook, Script);
         Hook.Function.setCode("");
      }
   EXPECT_EQ("ack MSH|^~\\&|||||||ACK|\rMSA||\r", ackError(State, VXPsampleAdt));
}

// A value a field equation leaves that cannot be stored fails the parse under every version,
// with the same text; a script error's text ends its line before the script's place.
TEST_F(VXJparseMessageTest, EquationValuesThatCannotBeStoredFailAlike)
{
   const struct
   {
      LANfunction& Function;
      const char* Code;
      std::string Place;
   } Cases[] = {
       {Def.PID->fieldIncomingFunction(4), "value = None",
        "Segment: PID\nField  : 5 (PatientName)\n"},
       {Def.PID->fieldIncomingFunction(4), "value = 42",
        "Segment: PID\nField  : 5 (PatientName)\n"},
       {Def.PID->fieldIncomingFunction(4), "value = '\\u20ac'",
        "Segment: PID\nField  : 5 (PatientName)\n"},
       {Def.Patient->incomingFunction(0), "value = 'x'", "Table  : Patient\nColumn : SetId\n"},
   };
   for (const auto& Case : Cases)
   {
      compile(nullptr, Def.Engine, Case.Function, Case.Code);
      const std::string Version0 = parse(VXPsampleAdt, 0).PlainError;
      SCOPED_TRACE(Version0);
      EXPECT_TRUE(startsWith(Version0, "Incoming Script error: <class '"));
      // No traceback: the interpreter's one-line text, then the place on lines of its own.
      EXPECT_TRUE(endsWith(Version0, "found\n" + Case.Place) ||
                  endsWith(Version0, "in range(256)\n" + Case.Place) ||
                  endsWith(Version0, "integer\n" + Case.Place));
      for (unsigned Version : {1u, 2u})
      {
         const Outcome Result = parse(VXPsampleAdt, Version);
         ASSERT_FALSE(Result.Parsed) << Version << Result.Text;
         EXPECT_EQ(Version0, Result.PlainError) << Version;
      }
      Case.Function.setCode("");
   }
   // A number left in a string column is stored as its text under version 2.
   compile(nullptr, Def.Engine, Def.Header->incomingFunction(1), "value = 42");
   EXPECT_TRUE(shows(parse(VXPsampleAdt, 2), "Event = '42'"));
   Def.Header->incomingFunction(1).setCode("");

   // The outgoing field equations of an acknowledgement.
   compile(nullptr, Def.Engine, Def.MSA->fieldOutgoingFunction(0), "value = None");
   EXPECT_EQ("Outgoing Script error: <class 'TypeError'> expected string or Unicode object, "
             "NoneType found\nSegment: MSA\nField  : 1 (AckCode)\n",
             ackError(State, VXPsampleAdt));
   Def.MSA->fieldOutgoingFunction(0).setCode("");
}

// Every parse starts without an identified message: its global inbound script never sees the
// type of the message parsed before.
TEST_F(VXJparseMessageTest, InboundScriptNeverSeesAnEarlierMessage)
{
   VXMconfig& Config = Def.Engine.config();
   compile(nullptr, Def.Engine, Config.mainFunction(),
           "try:\n"
           "    seen = environment.input_identity()\n"
           "except RuntimeError as Error:\n"
           "    seen = str(Error)\n"
           "if not seen.startswith('input_identity() cannot be used before a parse'):\n"
           "    raise RuntimeError('the inbound script saw ' + str(seen))\n");
   compile(nullptr, Def.Engine, Config.parseCompleteFunction(),
           "if environment.input_identity() != expected:\n"
           "    raise RuntimeError('identified ' + str(environment.input_identity()))\n");
   for (unsigned Version : {0u, 1u, 2u})
      for (const char* Message : {VXPsampleAdt, VXPsampleOru, VXPsampleAdt})
      {
         LAGsetPythonKeyValuePair(*Def.Engine.pythonEngine(), "expected",
                                  Message == VXPsampleAdt ? "ADT" : "ORU");
         const Outcome Result = parse(Message, Version);
         EXPECT_TRUE(Result.Parsed) << Version << "\n" << Result.PlainError;
      }
   // The acknowledgement's inbound script, after a parse.
   EXPECT_EQ(0u, ackError(State, VXPsampleAdt).find("ack MSH|"));
   Config.parseCompleteFunction().setCode("");
   Config.mainFunction().setCode("");
}

// Names the host set for scripts stay bound after the equations of every parser version that
// bind the same names for their own run.
TEST_F(VXJparseMessageTest, EquationsGiveTheHostsNamesBack)
{
   LAGsetPythonKeyValuePair(*Def.Engine.pythonEngine(), "table", "HOSTTABLE");
   LAGsetPythonKeyValuePair(*Def.Engine.pythonEngine(), "value_state", "HOSTSTATE");
   compile(nullptr, Def.Engine, Def.Header->incomingFunction(1),
           "if table == 'HOSTTABLE': raise RuntimeError('no table object')\n"
           "value = value + 'X'");
   compile(nullptr, Def.Engine, Def.Engine.config().parseCompleteFunction(),
           "if table != 'HOSTTABLE' or value_state != 'HOSTSTATE':\n"
           "    raise RuntimeError('host names lost')\n");
   for (unsigned Version : {0u, 1u, 2u})
   {
      const Outcome Result = parse(VXPsampleAdt, Version);
      EXPECT_TRUE(shows(Result, "Event = 'A01X'")) << Version << "\n" << Result.PlainError;
   }
   Def.Engine.config().parseCompleteFunction().setCode("");
   Def.Header->incomingFunction(1).setCode("");
}

TEST_F(VXJparseMessageTest, Version2RefusesAFieldRepeatedPastTheLimit)
{
   // PID-3 with the most repeats a field may have parses; one more is refused with the place.
   const Outcome Before = parse(VXPsampleAdt, 2);
   ASSERT_TRUE(Before.Parsed) << Before.Text;
   const std::string Head = "MSH|^~\\&|||||||ADT^A01|C\rEVN|A01\rPID|1|P1|";
   const std::string Most = Head + std::string(SGPparser::MaximumRepeats - 1, '~') + "7\r";
   const Outcome Parsed = parse(Most, 2);
   EXPECT_TRUE(Parsed.Parsed) << Parsed.Text.substr(0, 400);
   const Outcome Refused = parse(Head + std::string(SGPparser::MaximumRepeats, '~') + "7\r", 2);
   ASSERT_FALSE(Refused.Parsed);
   EXPECT_EQ(0u, Refused.Text.find("code 80001206\n")) << Refused.Text.substr(0, 400);
   EXPECT_EQ("Field 3 of segment 3 (PID) repeats more than 10000 times. The message is refused.",
             Refused.PlainError);
   // The engine parses the next message as it did before the refusal.
   EXPECT_EQ(Before.Text, parse(VXPsampleAdt, 2).Text);
}

// A call that fails after its inbound script opened a transaction and wrote into it leaves no
// transaction open, whether the parse, the auto-ACK or the translation into a tree encoding
// failed: the next call's write in autocommit reaches the server.
TEST_F(VXJparseMessageTest, FailedCallLeavesNoTransactionOpen)
{
   DB_REQUIRE_VARIABLE("VXM_DB_MYSQL_SOURCE");
   const std::string Source = DBtestVariable("VXM_DB_MYSQL_SOURCE");
   const std::string User = DBtestVariable("VXM_DB_MYSQL_USER");
   const std::string Password = DBtestVariable("VXM_DB_MYSQL_PASSWORD");
   COLref<DBdatabase> Observer;
   {
      COLsinkNull Discard;
      COLostream Log(&Discard);
      DBdatabaseFactory Factory;
      Factory.initialize(Log);
      Observer = Factory.create("MariaDB");
   }
   Observer->connect(Source.c_str(), User.c_str(), Password.c_str());
   Observer->executeSql("SET SESSION lock_wait_timeout = 5", 0, 0, nullptr);
   Observer->executeSql("DROP TABLE IF EXISTS vxm_parse_tx", 0, 0, nullptr);
   Observer->executeSql("CREATE TABLE vxm_parse_tx (id INTEGER)", 0, 0, nullptr);

   VXMconfig& Config = Def.Engine.config();
   Config.setIsDatabaseFunctionOn(true);
   Config.setParserVersion(2);
   Config.setXmlEncoder("EXPANDED");
   LANengine& Python = *Def.Engine.pythonEngine();
   LAGsetPythonKeyValuePair(Python, "source", Source.c_str());
   LAGsetPythonKeyValuePair(Python, "user", User.c_str());
   LAGsetPythonKeyValuePair(Python, "password", Password.c_str());
   // A message marked OPEN, or no message at all, opens a transaction and writes road*10+1;
   // any other writes road*10+2 in autocommit.
   compile(nullptr, Def.Engine, Config.mainFunction(),
           "db = environment.get_database('MariaDB', source, user, password)\n"
           "if value.startswith('MSH') and 'OPEN' not in value:\n"
           "    db.execute('INSERT INTO vxm_parse_tx VALUES (%d)' % (int(road) * 10 + 2))\n"
           "else:\n"
           "    db.execute('START TRANSACTION')\n"
           "    db.execute('INSERT INTO vxm_parse_tx VALUES (%d)' % (int(road) * 10 + 1))\n");
   uint64_t Index = 0;
   const struct
   {
      const char* Name;
      std::function<void()> Fail;
      std::function<void()> Succeed;
   } Roads[] = {
      {"parse", [&] { EXPECT_FALSE(parse("not a message", 2).Parsed); },
       [&] { EXPECT_TRUE(parse(VXPsampleAdt, 2).Parsed); }},
      // The header holds a line feed, which the ACK refuses after the script ran.
      {"auto-ACK", [&] { EXPECT_NE(ackError(State, "MSH|^~\\&|OPEN\nX\rPID|1\r").find("line feed"),
                                   std::string::npos); },
       [&] { EXPECT_EQ(ackError(State, VXPsampleAdt).rfind("ack ", 0), 0u); }},
      // A message no definition matches is refused after the script ran.
      {"HL7 to tree XML",
       [&] { EXPECT_THROW(VXJhl7ToXml(State, "MSH|^~\\&|OPEN||||||XYZ^A01|C\rPID|1\r", Index),
                          COLerror); },
       [&] { VXJhl7ToXml(State, VXPsampleAdt, Index); }},
   };
   std::vector<long long> Expected;
   for (size_t Road = 0; Road < std::size(Roads); ++Road)
   {
      SCOPED_TRACE(Roads[Road].Name);
      LAGsetPythonKeyValuePair(Python, "road", std::to_string(Road).c_str());
      Roads[Road].Fail();
      Roads[Road].Succeed();
      Expected.push_back(static_cast<long long>(Road) * 10 + 2);
      COLref<DBresultSet> Seen =
         Observer->executeSql("SELECT id FROM vxm_parse_tx ORDER BY id", 0, 0, nullptr);
      std::vector<long long> Ids;
      for (unsigned Row = 0; Row < Seen->countOfRow(); ++Row)
         Ids.push_back(Seen->value(Row, 0u).toInteger());
      EXPECT_EQ(Ids, Expected);
   }
   Config.mainFunction().setCode("");
   // Whatever a failing road left open would hold the table's lock.
   State.parseContext().environment().rollBackDatabases();
   Observer->executeSql("DROP TABLE vxm_parse_tx", 0, 0, nullptr);
}
