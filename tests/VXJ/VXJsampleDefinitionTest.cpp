// The sample definition of examples/ against a generated corpus of common messages: it loads
// through the definition-file dispatch and every message parses under every parser version.
#include "VXJsampleDefinitionBuilder.h"

#include "../../src/ANT/VXMvmdFile.h"
#include "../../src/LEG/LEGerror.h"
#include "../../src/VXJ/VXJhl7.h"
#include "../../src/VXJ/VXJparseState.h"
#include "../../src/VXM/VXMconfig.h"
#include "../../src/VXM/VXMengineInternal.h"
#include "../../src/VXM/VXMmessageDefinitionInternal.h"
#include "../../src/VXM/VXMtableInternal.h"
#include "../../src/LAN/LANengine.h"
#include "../../src/VXJ/VXJautoAck.h"
#include "../../src/VXJ/VXJtranslate.h"
#include "../../src/VXMX/VXMxmlTableParser.h"
#include "../../src/VXP/VXPparseContext.h"
#include "../../src/VXP/VXPgen.h"
#include "../ANT/ANTtestSupport.h"
#include "../VXP/VXPtestSupport.h"
#include "VXJtestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{
const std::string SamplePath = std::string(VXM_SOURCE_DIR) + "/examples/hl7v2-sample.vmd";

// The corpus generator of the benchmarks: VXM_CORPUS_GENERATOR, else shared/bench/gen_corpus.py
// in a folder above the source tree; empty when there is none.
std::string corpusGenerator()
{
   if (const char* Named = std::getenv("VXM_CORPUS_GENERATOR"))
      return Named;
   std::string Folder = VXM_SOURCE_DIR;
   for (int Level = 0; Level < 4; ++Level)
   {
      const size_t Slash = Folder.rfind('/');
      if (Slash == std::string::npos)
         break;
      Folder.erase(Slash);
      struct stat Info;
      const std::string Candidate = Folder + "/shared/bench/gen_corpus.py";
      if (::stat(Candidate.c_str(), &Info) == 0)
         return Candidate;
   }
   return std::string();
}

// Runs a Python script with Arguments and splits its output into messages (one per line).
std::vector<std::string> runPython(const std::string& Script, const std::string& Arguments)
{
   VXJtempFolder Folder;
   if (Folder.path().empty())
      throw std::runtime_error("cannot create a temporary folder");
   const std::string File = Folder.path() + "/corpus.hl7";
   const std::string Command =
       "python3 '" + Script + "' " + Arguments + " > '" + File + "' 2>/dev/null";
   const int Status = std::system(Command.c_str());
   const std::string All = VXJreadFile(File);
   if (Status != 0)
      throw std::runtime_error("corpus script failed: " + Command);
   std::vector<std::string> Messages;
   std::istringstream Lines(All);
   for (std::string Line; std::getline(Lines, Line);)
      if (!Line.empty())
         Messages.push_back(Line);
   return Messages;
}

// The benchmark generator's messages for Arguments.
std::vector<std::string> generateCorpus(const std::string& Generator, const std::string& Arguments)
{
   return runPython(Generator, Arguments + " -o /dev/stdout");
}

// Field Index of the MSH segment (MSH-1 is the field separator).
std::string field(const std::string& Message, int Index)
{
   size_t Start = 3;
   for (int i = 2; i < Index && Start != std::string::npos; ++i)
      Start = Message.find('|', Start + 1);
   const size_t End = Message.find_first_of("|\r", Start + 1);
   return Message.substr(Start + 1, End - Start - 1);
}

// The message structure MSH-9 names: "ADT_A08" for "ADT^A08^ADT_A01", "ACK" for "ACK^...".
std::string expectedMessage(const std::string& Message)
{
   const std::string Type = field(Message, 9);
   const size_t Caret = Type.find('^');
   const std::string Code = Type.substr(0, Caret);
   if (Code == "ACK" || Caret == std::string::npos)
      return Code;
   return Code + "_" + Type.substr(Caret + 1, 3);
}

class VXJsampleDefinition : public ::testing::Test
{
protected:
   static void SetUpTestSuite()
   {
      pEngine = new VXMengineInternal;
      VXMvmdFileLoad(*pEngine, SamplePath.c_str());
   }
   static void TearDownTestSuite()
   {
      delete pEngine;
      pEngine = nullptr;
   }
   static VXMengineInternal* pEngine;
};
VXMengineInternal* VXJsampleDefinition::pEngine = nullptr;

TEST_F(VXJsampleDefinition, TheFileIsTheCanonicalTextOfTheBuilder)
{
   const std::string File = VXJreadFile(SamplePath);
   EXPECT_EQ(File, ANTsaveText(*pEngine)) << "a load and a save change nothing";
   VXMengineInternal Built;
   VXJbuildSampleDefinition(Built);
   EXPECT_EQ(File, ANTsaveText(Built))
       << "examples/hl7v2-sample.vmd is out of date: rewrite it with "
          "test_VXJ --gtest_also_run_disabled_tests --gtest_filter='*DISABLED_Regenerate'";
}

// Rewrites examples/hl7v2-sample.vmd from the builder.
TEST(VXJsampleDefinitionFile, DISABLED_Regenerate)
{
   VXMengineInternal Built;
   VXJbuildSampleDefinition(Built);
   VXMvmdFileSave(Built, SamplePath.c_str(), XML);
}

// Every message type of the sample, generated with the standard's optional and repeating
// segments, parses under every parser version into the definition its header names.
TEST_F(VXJsampleDefinition, EveryMessageTypeParsesItsGeneratedCorpusUnderEveryParserVersion)
{
   const std::string Generator = corpusGenerator();
   if (Generator.empty())
      GTEST_SKIP() << "gen_corpus.py not found; set VXM_CORPUS_GENERATOR";
   std::vector<std::string> Messages =
       runPython(std::string(VXM_SOURCE_DIR) + "/tests/VXJ/sample_corpus.py", "'" + Generator +
                                                                                   "' 2 21");
   for (const std::string& Message :
        generateCorpus(Generator, "--count 1 --kind oru --size large --seed 21"))
      Messages.push_back(Message);

   // Versions 0, 1 and 2, and version 2 once more with bad segments let through.
   const struct
   {
      unsigned Version;
      bool Reject;
   } Runs[] = {{0, true}, {1, true}, {2, true}, {2, false}};
   VXJparseState State(*pEngine);
   for (const auto& Run : Runs)
   {
      pEngine->config().setParserVersion(Run.Version);
      pEngine->setRejectBadSegmentGrammarFlag(Run.Reject);
      std::set<std::string> Identified;
      for (const std::string& Message : Messages)
      {
         COLref<VXMtableInternal> pTable(new VXMtableInternal);
         uint64_t MessageIndex = 0;
         try
         {
            VXJparseMessage(State, COLstring(std::string_view(Message)), MessageIndex, *pTable);
         }
         catch (const LEGerror& Error)
         {
            ADD_FAILURE() << "version " << Run.Version << " reject " << Run.Reject << ": "
                          << Error.description().c_str();
            return;
         }
         const std::string Name =
             pEngine->message(static_cast<unsigned>(MessageIndex))->name().c_str();
         EXPECT_EQ(expectedMessage(Message), Name);
         Identified.insert(Name);
         const std::string Dump = VXMdumpText([&](COLostream& Stream) { Stream << *pTable; });
         EXPECT_NE(std::string::npos,
                   Dump.find("MessageControlId = '" + field(Message, 10) + "'"))
             << Run.Version << "\n" << Dump;
         if (Message.find("\rPID|") != std::string::npos)
         {
            EXPECT_NE(std::string::npos, Dump.find("Table PatientIdentifier")) << Dump;
         }
      }
      EXPECT_EQ(pEngine->countOfMessage(), Identified.size()) << "version " << Run.Version;
   }
   pEngine->config().setParserVersion(2);
   pEngine->setRejectBadSegmentGrammarFlag(true);
}

// What senders send, in the shapes found in the test messages of other HL7 projects: optional
// segments left out, repeats, versions 2.3 to 2.6; and what the sample refuses, with the error
// that says why (a segment it does not define is never dropped).
TEST_F(VXJsampleDefinition, SenderShapes)
{
   const std::string Lab = "MSH|^~\\&|LIS|LAB|EMR|HOSP|20080511103530||ORU^R01|M1|P|2.3\r";
   const struct
   {
      std::string Message;
      const char* Outcome; // the identified definition, or what the error names (each parser
                           // version words it its own way)
   } Cases[] = {
       // Results without ORC, several orders, notes after results, no visit.
       {Lab + "PID|1||185L29839^^^LAB||DOE^JANE^Q||19600101|F\rPD1||||1234^DOC^A\r"
              "OBR|1||X64489|LIPID^Lipid Panel|||20080511\rOBX|1|NM|CHOL^Cholesterol||196|mg/dL|"
              "<200|N|||F\rNTE|1||Fasting\rOBX|2|SN|HDL^HDL||^182|mg/dL||H|||F\r"
              "OBR|2||X64490|GLU^Glucose\rOBX|1|NM|GLU^Glucose||99|mg/dL\r",
        "ORU_R01"},
       // Two patients' results in one message.
       {Lab + "PID|1||1\rOBR|1||A|GLU\rOBX|1|NM|GLU||5\rPID|2||2\rPV1|1|O\rORC|RE\r"
              "OBR|1||B|GLU\rOBX|1|NM|GLU||6\r",
        "ORU_R01"},
       // Scheduling: SCH, the patient and one resource group without a service.
       {"MSH|^~\\&|SCHED|CLINIC|EMR|HOSP|20240301||SIU^S14|S1|P|2.3.1\r"
        "SCH|123|456||||ROUTINE|^Follow-up|NORMAL|30|min|^^30^20240302090000^20240302093000\r"
        "PID|1||99^^^HOSP||ROE^RICHARD\rRGS|1\rAIG|1||DR1^Smith\rNTE|1||Room 4\r",
        "SIU_S14"},
       // Acknowledgements with and without an error, with a trigger event.
       {"MSH|^~\\&|B|B|A|A|20240301||ACK^S12|A1|P|2.3\rMSA|AA|S1\r", "ACK"},
       {"MSH|^~\\&|IIS|IIS|||20171023||ACK^V04^ACK|A2|P|2.5.1\rMSA|AE|V1\r"
        "ERR||PID^1^7|102^Data type error^HL70357|E\r",
        "ACK"},
       // An admission with roles, next of kin, insurance and guarantor, version 2.4.
       {"MSH|^~\\&|ADT|HOSP|RCV|FAC|20070510||ADT^A01|2|P|2.4\rEVN|A01|20070510\r"
        "PID|1||1^^^H||DOE^JOHN\rPD1|||HOSP^^1\rROL|1|AD|PP|7^FAMILY^DOC\r"
        "NK1|1|DOE^JANE|SPO\rNK1|2|DOE^JIM|CHD\rPV1|1|I|W^1^A\rPV2||PRIV\rROL|2|AD|AT|8^ATT^DOC\r"
        "AL1|1|DA|70618^Penicillin\rDG1|1||I10^Hypertension^I10\rGT1|1||DOE^JOHN\r"
        "IN1|1|PLAN1|INS1\rIN2|E1|123-45-6789\r",
        "ADT_A01"},
       // A merge, version 2.3.1 (no message structure); an order.
       {"MSH|^~\\&|ADT|HOSP|RCV|FAC|20240301||ADT^A40|3|P|2.3.1\rEVN|A40\r"
        "PID|1||2^^^H||DOE^JOHN\rMRG|1^^^H\r",
        "ADT_A40"},
       {"MSH|^~\\&|CPOE|HOSP|LIS|LAB|20240301||ORM^O01|4|P|2.3\rPID|1||1\rPV1|1|O\r"
        "ORC|NW|P1\rOBR|1|P1||GLU^Glucose\r",
        "ORM_O01"},
       // A site's own segment, unknown to the sample: refused, never dropped.
       {"MSH|^~\\&|ADT|HOSP|RCV|FAC|20240301||ADT^A01|5|P|2.4\rEVN|A01\rPID|1||1\rPV1|1|I\r"
        "ZNM|1|Nickname\r",
        "error: ZNM"},
       // A segment of a later version (CON, 2.6) in an admission.
       {"MSH|^~\\&|ADT|HOSP|RCV|FAC|20240301||ADT^A01|6|P|2.6\rEVN|A01\rPID|1||1\rCON|1\r"
        "PV1|1|I\r",
        "error: CON"},
       // Segments the standard requires: EVN of a registration, RGS of a booking.
       {"MSH|^~\\&|ADT|HOSP|RCV|FAC|20240301||ADT^A04|7|P|2.3\rPID|1||1\rPV1|1|O\r",
        "error: EVN"},
       {"MSH|^~\\&|S|C|E|H|20240301||SIU^S12|8|P|2.3\rSCH|1|2\rAIS|1||X\r",
        "error: RGS"},
       // A message type the sample does not define.
       {"MSH|^~\\&|IIS|IIS|||20171023||RSP^K11^RSP_K11|9|P|2.5.1\rMSA|AA|1\r",
        "error: Message type is unidentified."},
   };
   VXJparseState State(*pEngine);
   for (unsigned Version : {0u, 1u, 2u})
   {
      pEngine->config().setParserVersion(Version);
      for (const auto& Case : Cases)
      {
         SCOPED_TRACE("version " + std::to_string(Version) + ": " + Case.Message);
         COLref<VXMtableInternal> pTable(new VXMtableInternal);
         uint64_t MessageIndex = 0;
         std::string Outcome;
         try
         {
            VXJparseMessage(State, COLstring(std::string_view(Case.Message)), MessageIndex,
                            *pTable);
            Outcome = pEngine->message(static_cast<unsigned>(MessageIndex))->name().c_str();
         }
         catch (const LEGerror& Error)
         {
            Outcome = std::string("error: ") +
                      const_cast<LEGerror&>(Error).parameter("PlainError").c_str();
         }
         const std::string Expected = Case.Outcome;
         if (Expected.compare(0, 7, "error: ") == 0)
         {
            EXPECT_EQ(0u, Outcome.find("error: ")) << Outcome;
            EXPECT_NE(std::string::npos, Outcome.find(Expected.substr(7))) << Outcome;
         }
         else
            EXPECT_EQ(Expected, Outcome);
      }
   }
   pEngine->config().setParserVersion(2);
}

// A patient segment (next of kin, visit) after an order's first result, then one more segment
// of the order's nested repeating groups (observation, timing, specimen) or a new order: every
// parser version places it or ends with a grammar error that names the code and the position,
// never a failed check of its own. Version 1 opens the nested group's next occurrence in the
// order it came down through.
TEST_F(VXJsampleDefinition, SegmentsThatGoBackUpTheTree)
{
   const std::string Header = "MSH|^~\\&|RIS|IMAGINGCTR^2.16.840.1.113883.3.7890^ISO|ENGINE|HIE|"
                              "20240408024346||ORU^R01^ORU_R01\r";
   const struct
   {
      unsigned Version;
      bool Reject;
   } Runs[] = {{0, true}, {1, false}, {1, true}, {2, true}};
   const struct
   {
      const char* Segments;
      // Per run: the identified definition, or the error code, position and segment name
      // (version 0 says "at the end of the message" in its text only).
      const char* Outcome[4];
   } Cases[] = {
       {"PID|1\rOBR|1\rOBX|32\rNK1|3\rOBX|20\r",
        {"ORU_R01", "ORU_R01", "ORU_R01", "80002008 at 1 "}},
       {"PID|1\rOBR|1\rOBX|1\rPV1|1\rOBX|2\r", {"ORU_R01", "ORU_R01", "ORU_R01", "80002008 at 1 "}},
       {"PID|1\rOBR|1\rTQ1|1\rPV1|1\rTQ1|2\r", {"ORU_R01", "ORU_R01", "ORU_R01", "80002008 at 1 "}},
       {"PID|1\rOBR|1\rSPM|1\rNK1|1\rSPM|2\r", {"ORU_R01", "ORU_R01", "ORU_R01", "80002008 at 1 "}},
       {"PID|1\rOBR|1\rOBX|1\rNK1|1\rOBR|2\r", {"ORU_R01", "ORU_R01", "ORU_R01", "80002008 at 1 "}},
       // A new patient without an order after it; a segment the sample does not define.
       {"PID|1\rOBR|1\rOBX|1\rNK1|1\rOBX|2\rPID|2\r",
        {"80002004 at  ", "80002008 at 8 ", "80002008 at 8 ", "80002008 at 1 "}},
       {"PID|1\rOBR|1\rOBX|1\rNK1|1\rOBX|2\rZZZ|1\r",
        {"80002002 at 7 ZZZ", "80002002 at 7 ZZZ", "80002002 at 7 ZZZ", "80002007 at 7 ZZZ"}},
   };
   VXJparseState State(*pEngine);
   for (const auto& Case : Cases)
      for (unsigned Run = 0; Run < 4; ++Run)
      {
         pEngine->config().setParserVersion(Runs[Run].Version);
         pEngine->setRejectBadSegmentGrammarFlag(Runs[Run].Reject);
         SCOPED_TRACE("version " + std::to_string(Runs[Run].Version) +
                      (Runs[Run].Reject ? " strict: " : ": ") + Case.Segments);
         COLref<VXMtableInternal> pTable(new VXMtableInternal);
         uint64_t MessageIndex = 0;
         std::string Outcome;
         try
         {
            VXJparseMessage(State, COLstring(std::string_view(Header + Case.Segments)),
                            MessageIndex, *pTable);
            Outcome = pEngine->message(static_cast<unsigned>(MessageIndex))->name().c_str();
         }
         catch (const LEGerror& Error)
         {
            LEGerror& Named = const_cast<LEGerror&>(Error);
            char Code[16];
            std::snprintf(Code, sizeof Code, "%08X", Error.code());
            Outcome = std::string(Code) + " at " + Named.parameter("MessageSegmentIndex").c_str() +
                      " " + Named.parameter("MessageSegmentName").c_str();
         }
         EXPECT_EQ(Case.Outcome[Run], Outcome);
      }
   pEngine->config().setParserVersion(2);
   pEngine->setRejectBadSegmentGrammarFlag(true);
}

// The standard XML keeps every component and sub-component of the common types, and the
// observation table keeps the first six components of a result (OBX-5.1 to 5.6).
TEST_F(VXJsampleDefinition, CompositesKeepEveryComponent)
{
   const std::string Message =
       "MSH|^~\\&|LIS|LAB|EMR|HOSP|20240301||ORU^R01^ORU_R01|C1|P|2.5.1\r"
       "PID|1||7^^^H&1.2.3&ISO^MR||van der Berg&van der&Berg^Anna^^^^^L^^^20200101&20301231|"
       "|||||1 Main St&Main St&1^Apt 2^Town^ST^12345|||||||||67-A4335^OH^20030520\r"
       "OBR|1|||GLU^Glucose^LN\r"
       "OBX|1|SN|GLU^Glucose^LN||^182|mg/dL\r"
       "OBX|2|CWE|94500-6^SARS-CoV-2^LN||260385009^Negative^SCT^^^^^^Not detected\r";
   VXJparseState State(*pEngine);
   for (unsigned Version : {0u, 1u, 2u})
   {
      SCOPED_TRACE("version " + std::to_string(Version));
      pEngine->config().setParserVersion(Version);
      uint64_t MessageIndex = 0;
      const std::string Xml = VXJhl7ToXml(State, COLstring(std::string_view(Message)),
                                          MessageIndex);
      for (const char* Expected :
           {"<PID.20>", "<DLN.1>67-A4335</DLN.1>", "<DLN.2>OH</DLN.2>",
            "<DLN.3>20030520</DLN.3>", "<FN.1>van der Berg</FN.1>", "<FN.2>van der</FN.2>",
            "<FN.3>Berg</FN.3>", "<DR.1>20200101</DR.1>", "<DR.2>20301231</DR.2>",
            "<HD.2>1.2.3</HD.2>", "<SAD.2>Main St</SAD.2>", "<SAD.3>1</SAD.3>",
            "<VARIES.2>182</VARIES.2>", "<VARIES.9>Not detected</VARIES.9>"})
         EXPECT_NE(std::string::npos, Xml.find(Expected)) << Expected << "\n" << Xml;

      COLref<VXMtableInternal> pTable(new VXMtableInternal);
      VXJparseMessage(State, COLstring(std::string_view(Message)), MessageIndex, *pTable);
      const std::string Dump = VXMdumpText([&](COLostream& Stream) { Stream << *pTable; });
      for (const char* Expected :
           {"FamilyName = 'van der Berg'", "Street = '1 Main St'", "Value = ''",
            "Value2 = '182'", "Value = '260385009'", "Value2 = 'Negative'", "Value3 = 'SCT'"})
         EXPECT_NE(std::string::npos, Dump.find(Expected)) << Expected << "\n" << Dump;
   }
   pEngine->config().setParserVersion(2);
}

// The acknowledgement of a message: MSH with the applications and facilities swapped, the
// time, a new control id and the received version; MSA-2 the received control id. MSA-1 is AA,
// or what the host set in ack_code, with ack_text in MSA-3.
TEST_F(VXJsampleDefinition, AcknowledgesTheIncomingHeader)
{
   const char Message[] = "MSH|^~\\&|REG|HOSP^1.2.3^ISO|LAB|LABFAC|20250301||ADT^A04^ADT_A01|"
                          "CTRL42|P|2.5.1\rEVN|A04\rPID|1\r";
   VXJparseState State(*pEngine);
   auto fields = [](const std::string& Segment) {
      std::vector<std::string> Fields;
      size_t Start = 0;
      for (size_t Bar; (Bar = Segment.find('|', Start)) != std::string::npos; Start = Bar + 1)
         Fields.push_back(Segment.substr(Start, Bar - Start));
      Fields.push_back(Segment.substr(Start));
      return Fields;
   };
   std::set<std::string> ControlIds;
   for (unsigned Version : {0u, 1u, 2u})
   {
      SCOPED_TRACE("version " + std::to_string(Version));
      pEngine->config().setParserVersion(Version);
      const std::string Ack = VXJautoAck(State, Message);
      const size_t End = Ack.find('\r');
      ASSERT_NE(std::string::npos, End) << Ack;
      const std::vector<std::string> Header = fields(Ack.substr(0, End));
      ASSERT_EQ(12u, Header.size()) << Ack;
      EXPECT_EQ(0u, Ack.find("MSH|^~\\&|LAB|LABFAC|REG|HOSP^1.2.3^ISO|")) << Ack;
      EXPECT_EQ(14u, Header[6].size()) << Header[6]; // the time, to the second
      EXPECT_EQ("ACK^A04^ACK", Header[8]);
      EXPECT_EQ(20u, Header[9].size()) << Header[9];
      EXPECT_NE("CTRL42", Header[9]);
      ControlIds.insert(Header[9]);
      EXPECT_EQ("P", Header[10]);
      EXPECT_EQ("2.5.1", Header[11]);
      EXPECT_EQ("MSA|AA|CTRL42", Ack.substr(End + 1, 13)) << Ack;
   }
   EXPECT_EQ(3u, ControlIds.size()) << "each acknowledgement has a new control id";

   // A failed parse: the host says so, and the text goes out escaped, on one line.
   pEngine->pythonEngine()->setKeyValuePair("ack_code", "AE");
   pEngine->pythonEngine()->setKeyValuePair("ack_text",
                            "Segment PID failed validation:\nbad | and ^ here");
   const std::string Rejected = VXJautoAck(State, Message);
   EXPECT_NE(std::string::npos,
             Rejected.find("\rMSA|AE|CTRL42|Segment PID failed validation: bad \\F\\ and \\S\\ "
                           "here"))
       << Rejected;
   pEngine->pythonEngine()->setKeyValuePair("ack_code", "AA");
   EXPECT_NE(std::string::npos, std::string(VXJautoAck(State, Message)).find("\rMSA|AA|CTRL42"));

   // A version 2.3 message (no message structure) gets none back.
   EXPECT_NE(std::string::npos,
             std::string(VXJautoAck(State, "MSH|^~\\&|A|B|C|D|2025||ADT^A01|X1|T|2.3\r"))
                 .find("||ACK^A01|"));

   // Generating any other message, or an ACK from a table, leaves the header as the table
   // has it (MSA-3, which has an equation, is written empty).
   COLref<VXMtableInternal> pTable(new VXMtableInternal);
   uint64_t MessageIndex = 0;
   VXJparseMessage(State, COLstring("MSH|^~\\&|B|BF|||20250301||ACK^A04^ACK|K9|P|2.5.1\r"
                                    "MSA|AR|CTRL1\r"),
                   MessageIndex, *pTable);
   EXPECT_EQ("MSH|^~\\&|B|BF|||20250301||ACK^A04^ACK|K9|P|2.5.1\rMSA|AR|CTRL1|\r",
             std::string(VXPgenerateMessage(State.parseContext(),
                                            static_cast<unsigned>(MessageIndex), *pTable)));
}
// The incoming header's values go into the ACK as they were sent: escapes, components and
// sub-components.
TEST_F(VXJsampleDefinition, AcknowledgementKeepsTheHeaderValuesAsSent)
{
   VXJparseState State(*pEngine);
   const std::string Ack =
       VXJautoAck(State, "MSH|^~\\&|R\\T\\D|H&1.2&ISO^2|LAB||20250301||ORU^R01^ORU_R01|C\\F\\7|"
                         "P^T|2.5.1^USA\rPID|1\r");
   EXPECT_EQ(0u, Ack.find("MSH|^~\\&|LAB||R\\T\\D|H&1.2&ISO^2|")) << Ack;
   EXPECT_NE(std::string::npos, Ack.find("|ACK^R01^ACK|")) << Ack;
   EXPECT_NE(std::string::npos, Ack.find("|P^T|2.5.1^USA\rMSA|AA|C\\F\\7|\r")) << Ack;
}

// The acknowledgement's scripts change no other generation: an ACK generated from a table or
// from table XML, or another message, comes out the same before and after an acknowledgement
// (which leaves the incoming header as the input message), under every parser version.
TEST_F(VXJsampleDefinition, AcknowledgementLeavesOtherGenerationsAlone)
{
   const COLstring Incoming("MSH|^~\\&|REG|HOSP|LAB|LABFAC|20250301||ADT^A04^ADT_A01|CTRL42|P|"
                            "2.5.1\rEVN|A04\rPID|1\r");
   const COLstring Messages[] = {
       "MSH|^~\\&|B|BF|||20250301||ACK^A04^ACK|K9|P|2.5.1\rMSA|AR|CTRL1\r",
       "MSH|^~\\&|B||||||ACK^A04^ACK\rMSA|AE\r",
       "MSH|^~\\&|ADT|HOSP|||20240301||ADT^A01|5|P|2.4\rEVN|A01\rPID|1||1\rPV1|1|I\r",
   };
   const unsigned AckIndex = pEngine->currentAckMessageIndex();
   VXJparseState State(*pEngine);
   VXPparseContext& Context = State.parseContext();
   for (unsigned Version : {0u, 1u, 2u})
   {
      pEngine->config().setParserVersion(Version);
      for (const COLstring& Message : Messages)
      {
         SCOPED_TRACE("version " + std::to_string(Version) + ": " + Message.c_str());
         COLref<VXMtableInternal> pParsed(new VXMtableInternal);
         uint64_t MessageIndex = 0;
         VXJparseMessage(State, Message, MessageIndex, *pParsed);
         const std::string Xml = VXJhl7ToTableXml(State, Message, MessageIndex);
         COLref<VXMtableInternal> pEmpty(new VXMtableInternal);
         VXPcreateEmptyMessageTable(*pEngine, AckIndex, *pEmpty);
         const auto generateAll = [&] {
            std::vector<std::string> Texts;
            Texts.push_back(VXPgenerateMessage(Context, unsigned(MessageIndex), *pParsed));
            Texts.push_back(VXPgenerateMessage(Context, AckIndex, *pEmpty));
            COLref<VXMtableInternal> pFromXml(new VXMtableInternal);
            uint64_t XmlIndex = 0;
            VXMxmlTableParser().parse(COLstring(std::string_view(Xml)), pEngine, XmlIndex,
                                      pFromXml.get());
            Texts.push_back(VXPgenerateMessage(Context, unsigned(XmlIndex), *pFromXml));
            return Texts;
         };
         const std::vector<std::string> Before = generateAll();
         EXPECT_EQ("MSH|^~\\&|||||||ACK|||\rMSA|||\r", Before[1]);
         VXJautoAck(State, Incoming.c_str());
         EXPECT_EQ(Before, generateAll());
      }
   }
   pEngine->config().setParserVersion(2);
   // The next acknowledgement reads its own header again.
   EXPECT_NE(std::string::npos,
             std::string(VXJautoAck(State, Incoming.c_str())).find("\rMSA|AA|CTRL42"));
}

// The README's recipe for a site's own segment: a segment grammar after the last one and a
// grammar node at the end of ADT_A01 let ZPD through under every parser version.
TEST(VXJsampleDefinitionFile, ASiteAddsItsOwnSegmentAsTheReadmeSays)
{
   std::string Text = VXJreadFile(SamplePath);
   size_t Count = 0;
   for (size_t At = 0; (At = Text.find("\n      <segment id=\"", At)) != std::string::npos; ++At)
      ++Count;
   const std::string SegmentEnd = "\n      </segment>\n";
   const size_t LastSegment = Text.rfind(SegmentEnd) + SegmentEnd.size();
   Text.insert(LastSegment, "      <segment id=\"" + std::to_string(Count) +
                                "\">\n"
                                "         <name>ZPD</name>\n"
                                "         <description>Site segment: patient nickname</description>\n"
                                "         <has_delimiters>False</has_delimiters>\n"
                                "         <field>\n"
                                "            <name>Nickname</name>\n"
                                "            <max_repeats>0</max_repeats>\n"
                                "            <is_required>False</is_required>\n"
                                "            <width>-1</width>\n"
                                "            <in_equation><![CDATA[]]></in_equation>\n"
                                "            <out_equation><![CDATA[]]></out_equation>\n"
                                "            <composite_ref>ST</composite_ref>\n"
                                "         </field>\n"
                                "      </segment>\n");
   const size_t Admission = Text.find("<message name=\"ADT_A01\">\n         <ignore_unknown");
   ASSERT_NE(std::string::npos, Admission);
   Text.insert(Text.find("\n         </message_grammar>\n", Admission),
               "\n            <message_grammar id=\"900\">\n"
               "               <name>ZPD</name>\n"
               "               <is_optional>True</is_optional>\n"
               "               <is_repeating>False</is_repeating>\n"
               "               <ignore_segment_order>False</ignore_segment_order>\n"
               "               <max_repeats>0</max_repeats>\n"
               "               <type>segment</type>\n"
               "               <segment_ref>" +
                   std::to_string(Count) +
                   "</segment_ref>\n"
                   "            </message_grammar>");
   VXJtempFolder Folder;
   ASSERT_FALSE(Folder.path().empty());
   const std::string Path = Folder.path() + "/site.vmd";
   VXJwriteFile(Path, Text);
   VXMengineInternal Engine;
   VXMvmdFileLoad(Engine, Path.c_str());

   const COLstring Message("MSH|^~\\&|ADT|HOSP|RCV|FAC|20240301||ADT^A01|5|P|2.4\rEVN|A01\r"
                           "PID|1||1\rPV1|1|I\rZPD|Sam\r");
   VXJparseState State(Engine);
   for (unsigned Version : {0u, 1u, 2u})
   {
      Engine.config().setParserVersion(Version);
      uint64_t MessageIndex = 0;
      const std::string Xml = VXJhl7ToXml(State, Message, MessageIndex);
      EXPECT_NE(std::string::npos, Xml.find("<ZPD.1>Sam</ZPD.1>")) << Version << "\n" << Xml;
   }
}
} // namespace
