// The sample definition of examples/ against a generated corpus of common messages: it loads
// through the definition-file dispatch and every message parses under every parser version.
#include <Python.h>

#include "VXJsampleDefinitionBuilder.h"

#include "../../src/ANT/VXMvmdFile.h"
#include "../../src/LEG/LEGerror.h"
#include "../../src/VXJ/VXJhl7.h"
#include "../../src/VXJ/VXJparseState.h"
#include "../../src/VXM/VXMcompositeGrammar.h"
#include "../../src/VXM/VXMconfig.h"
#include "../../src/VXM/VXMengineInternal.h"
#include "../../src/VXM/VXMmapItem.h"
#include "../../src/VXM/VXMmessageDefinitionInternal.h"
#include "../../src/VXM/VXMmessageGrammar.h"
#include "../../src/VXM/VXMmessageNodeAddress.h"
#include "../../src/VXM/VXMsegmentGrammar.h"
#include "../../src/VXM/VXMsimpleComposite.h"
#include "../../src/VXM/VXMtableDefinitionInternal.h"
#include "../../src/VXM/VXMtableGrammarInternal.h"
#include "../../src/VXM/VXMtableMapSet.h"
#include "../../src/VXM/VXMtableInternal.h"
#include "../../src/LAN/LANengine.h"
#include "../../src/LAN/LANstringConversion.h"
#include "../../src/VXJ/VXJautoAck.h"
#include "../../src/VXJ/VXJtranslate.h"
#include "../../src/VXMX/VXMxmlTableParser.h"
#include "../../src/VXP/VXPparseContext.h"
#include "../../src/VXP/VXPgen.h"
#include "../ANT/ANTtestSupport.h"
#include "../VXP/VXPtestSupport.h"
#include "VXJtestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{
const std::string SamplePath = std::string(VXM_SOURCE_DIR) + "/examples/hl7v2-sample.vmd";

// The benchmarks' corpus generator.
const std::string CorpusGenerator = std::string(VXM_SOURCE_DIR) + "/bench/gen_corpus.py";

// Runs a Python script with Arguments (and the variables Environment sets, "NAME=value ...")
// and splits its output into messages (one per line).
std::vector<std::string> runPython(const std::string& Script, const std::string& Arguments,
                                   const std::string& Environment = "")
{
   VXJtempFolder Folder;
   if (Folder.path().empty())
      throw std::runtime_error("cannot create a temporary folder");
   const std::string File = Folder.path() + "/corpus.hl7";
   const std::string Command =
       "env " + Environment + " python3 '" + Script + "' " + Arguments + " > '" + File + "'";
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
std::vector<std::string> generateCorpus(const std::string& Arguments,
                                        const std::string& Environment = "")
{
   return runPython(CorpusGenerator, Arguments, Environment);
}

// The segments of Message whose name is Name.
size_t countSegments(const std::string& Message, const std::string& Name)
{
   size_t Count = 0;
   for (size_t At = Message.find(Name + "|"); At != std::string::npos;
        At = Message.find(Name + "|", At + 1))
      Count += At == 0 || Message[At - 1] == '\r';
   return Count;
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

// A parser version, and whether a segment the grammar does not place fails the message.
struct ParseRun
{
   unsigned Version;
   bool Reject;
};

// Parses every message of Messages under each run: each is identified as the message its
// header names, and its table holds its control id (and its patient identifiers, when it has
// a PID). Returns the names of the messages identified in the last run.
std::set<std::string> parseEach(VXMengineInternal& Engine, const std::vector<std::string>& Messages,
                                std::initializer_list<ParseRun> Runs)
{
   VXJparseState State(Engine);
   std::set<std::string> Identified;
   for (const ParseRun& Run : Runs)
   {
      Engine.config().setParserVersion(Run.Version);
      Engine.setRejectBadSegmentGrammarFlag(Run.Reject);
      Identified.clear();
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
            break;
         }
         const std::string Name =
             Engine.message(static_cast<unsigned>(MessageIndex))->name().c_str();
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
   }
   Engine.config().setParserVersion(2);
   Engine.setRejectBadSegmentGrammarFlag(true);
   return Identified;
}

// Every message type of the sample, generated with the standard's optional and repeating
// segments, parses under every parser version into the definition its header names.
TEST_F(VXJsampleDefinition, EveryMessageTypeParsesItsGeneratedCorpusUnderEveryParserVersion)
{
   std::vector<std::string> Messages =
       runPython(std::string(VXM_SOURCE_DIR) + "/tests/VXJ/sample_corpus.py", "2 21");
   for (const std::string& Message : generateCorpus("--count 1 --kind oru --size large --seed 21"))
      Messages.push_back(Message);

   // Versions 0, 1 and 2, and version 2 once more with bad segments let through.
   for (const ParseRun& Run :
        {ParseRun{0, true}, ParseRun{1, true}, ParseRun{2, true}, ParseRun{2, false}})
   {
      EXPECT_EQ(pEngine->countOfMessage(), parseEach(*pEngine, Messages, {Run}).size())
          << "version " << Run.Version;
   }
}

// The benchmarks' mixed corpus, as they generate it, parses whole under each parser version
// they measure (the engine's default checks): no benchmark times a refusal.
TEST_F(VXJsampleDefinition, TheBenchmarksMixedCorpusParsesUnderEveryParserVersion)
{
   const std::vector<std::string> Messages = generateCorpus("--count 1000 --kind mixed --seed 1");
   ASSERT_EQ(1000u, Messages.size());
   const std::set<std::string> Identified =
       parseEach(*pEngine, Messages, {{0, true}, {1, true}, {2, true}});
   EXPECT_EQ(
       (std::set<std::string>{"ADT_A01", "ADT_A04", "ADT_A08", "ORM_O01", "ORU_R01", "SIU_S12"}),
       Identified);
}

// The generator writes the same bytes on every run, whatever the process's hash seed and time
// zone; another seed gives other messages; a large ORU holds 200 to 1,000 OBX segments.
TEST(VXJcorpusGenerator, SameArgumentsGiveTheSameBytes)
{
   const std::string Arguments = "--count 200 --kind mixed --seed 5";
   const std::vector<std::string> First = generateCorpus(Arguments, "PYTHONHASHSEED=1 TZ=UTC");
   ASSERT_EQ(200u, First.size());
   EXPECT_EQ(First, generateCorpus(Arguments, "PYTHONHASHSEED=2 TZ=Pacific/Auckland"));
   const std::vector<std::string> Other = generateCorpus("--count 200 --kind mixed --seed 6");
   ASSERT_EQ(200u, Other.size());
   for (size_t i = 0; i < First.size(); ++i)
      EXPECT_NE(First[i], Other[i]) << i;

   const std::vector<std::string> Large =
       generateCorpus("--count 3 --kind oru --size large --seed 5");
   ASSERT_EQ(3u, Large.size());
   for (const std::string& Message : Large)
   {
      EXPECT_EQ("ORU^R01", field(Message, 9).substr(0, 7));
      EXPECT_LE(200u, countSegments(Message, "OBX"));
      EXPECT_GE(1000u, countSegments(Message, "OBX"));
   }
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
              "OBR|2||X64490|GLU^Glucose\rOBX|1|NM|GLU^Glucose||99|mg/dL|||||F\r",
        "ORU_R01"},
       // Two patients' results in one message.
       {Lab + "PID|1||1||DOE^JOHN\rOBR|1||A|GLU\rOBX|1|NM|GLU||5||||||F\rPID|2||2||ROE^JANE\r"
              "PV1|1|O\rORC|RE\rOBR|1||B|GLU\rOBX|1|NM|GLU||6||||||F\r",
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
       {"MSH|^~\\&|ADT|HOSP|RCV|FAC|20240301||ADT^A40|3|P|2.3.1\rEVN|A40|20240301\r"
        "PID|1||2^^^H||DOE^JOHN\rMRG|1^^^H\r",
        "ADT_A40"},
       {"MSH|^~\\&|CPOE|HOSP|LIS|LAB|20240301||ORM^O01|4|P|2.3\rPID|1||1||DOE^JOHN\rPV1|1|O\r"
        "ORC|NW|P1\rOBR|1|P1||GLU^Glucose\r",
        "ORM_O01"},
       // A site's own segment, unknown to the sample: refused, never dropped.
       {"MSH|^~\\&|ADT|HOSP|RCV|FAC|20240301||ADT^A01|5|P|2.4\rEVN|A01|20240301\r"
        "PID|1||1||DOE^JOHN\rPV1|1|I\rZNM|1|Nickname\r",
        "error: ZNM"},
       // A segment of a later version (CON, 2.6) in an admission.
       {"MSH|^~\\&|ADT|HOSP|RCV|FAC|20240301||ADT^A01|6|P|2.6\rEVN|A01|20240301\r"
        "PID|1||1||DOE^JOHN\rCON|1\rPV1|1|I\r",
        "error: CON"},
       // Segments the standard requires: EVN of a registration, RGS of a booking.
       {"MSH|^~\\&|ADT|HOSP|RCV|FAC|20240301||ADT^A04|7|P|2.3\rPID|1||1||DOE^JOHN\rPV1|1|O\r",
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
                              "20240408024346||ORU^R01^ORU_R01|1|P|2.5.1\r";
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
       {"PID|1||1||Doe^Ann\rOBR|1|||X\rOBX|32||X||||||||F\rNK1|3\rOBX|20||X||||||||F\r",
        {"ORU_R01", "ORU_R01", "ORU_R01", "80002008 at 1 "}},
       {"PID|1||1||Doe^Ann\rOBR|1|||X\rOBX|1||X||||||||F\rPV1|1|I\rOBX|2||X||||||||F\r", {"ORU_R01", "ORU_R01", "ORU_R01", "80002008 at 1 "}},
       {"PID|1||1||Doe^Ann\rOBR|1|||X\rTQ1|1\rPV1|1|I\rTQ1|2\r", {"ORU_R01", "ORU_R01", "ORU_R01", "80002008 at 1 "}},
       {"PID|1||1||Doe^Ann\rOBR|1|||X\rSPM|1|||X\rNK1|1\rSPM|2|||X\r", {"ORU_R01", "ORU_R01", "ORU_R01", "80002008 at 1 "}},
       {"PID|1||1||Doe^Ann\rOBR|1|||X\rOBX|1||X||||||||F\rNK1|1\rOBR|2|||X\r", {"ORU_R01", "ORU_R01", "ORU_R01", "80002008 at 1 "}},
       // A new patient without an order after it; a segment the sample does not define.
       {"PID|1||1||Doe^Ann\rOBR|1|||X\rOBX|1||X||||||||F\rNK1|1\rOBX|2||X||||||||F\rPID|2||2||Doe^Bob\r",
        {"80002004 at  ", "80002008 at 8 ", "80002008 at 8 ", "80002008 at 1 "}},
       {"PID|1||1||Doe^Ann\rOBR|1|||X\rOBX|1||X||||||||F\rNK1|1\rOBX|2||X||||||||F\rZZZ|1\r",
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

// The outcome of a parse: the identified definition, or the error's code and the parameters
// that locate it ("0x80002003 MessageSegmentName=PID FieldIndex=7 ...").
std::string parseOutcome(VXMengineInternal& Engine, VXJparseState& State, const std::string& Text,
                         std::initializer_list<const char*> Keys)
{
   COLref<VXMtableInternal> pTable(new VXMtableInternal);
   uint64_t MessageIndex = 0;
   try
   {
      VXJparseMessage(State, COLstring(std::string_view(Text)), MessageIndex, *pTable);
      return Engine.message(static_cast<unsigned>(MessageIndex))->name().c_str();
   }
   catch (const LEGerror& Raised)
   {
      LEGerror Error(Raised);
      char Code[16];
      std::snprintf(Code, sizeof Code, "0x%08X", Error.code());
      std::string Outcome = Code;
      for (const char* Key : Keys)
         if (Error.hasParameter(Key))
            Outcome += std::string(" ") + Key + "=" + Error.parameter(Key).c_str();
      return Outcome;
   }
}

// An identifier left naming a segment its configuration does not define (a segment renamed
// after the identifier was set) can match no message that lacks that segment: when no message
// is identified, every parser version's error names it.
TEST_F(VXJsampleDefinition, AnUnidentifiedMessageNamesAnIdentifierOfAnUndefinedSegment)
{
   VXMengineInternal Engine;
   VXMvmdFileLoad(Engine, SamplePath.c_str());
   const int Adt = Engine.messageByName("ADT_A04");
   ASSERT_GE(Adt, 0);
   ASSERT_EQ(COLstring("MSH"), Engine.message(unsigned(Adt))->identSegment(0));
   Engine.message(unsigned(Adt))->setIdentSegment(0, "MSX");
   const std::string Message = "MSH|^~\\&|REG|HOSP|LAB|HOSP|20250301||ADT^A04^ADT_A01|1|P|2.5.1\r"
                               "EVN|A04|20250301\rPID|1||100871^^^HOSP^MR||Haddad^Samir\r"
                               "PV1|1|O\r";
   for (uint32_t Version = 0; Version < 3; ++Version)
   {
      SCOPED_TRACE(Version);
      Engine.config().setParserVersion(Version);
      VXJparseState State(Engine);
      COLref<VXMtableInternal> pTable(new VXMtableInternal);
      uint64_t MessageIndex = 0;
      try
      {
         VXJparseMessage(State, COLstring(std::string_view(Message)), MessageIndex, *pTable);
         ADD_FAILURE() << "identified";
      }
      catch (const COLerror& Error)
      {
         EXPECT_EQ(0x80002001u, Error.code());
         EXPECT_NE(std::string::npos,
                   std::string(Error.description().c_str())
                       .find("See the manual for details. Identifier 1 of message `ADT_A04' "
                             "names the segment `MSX', which configuration `default' does not "
                             "define."))
             << Error.description().c_str();
      }
   }
}

// Each thing the README says the sample checks, one message per claim, under the parser
// version the sample names: the error's code and the parameters that locate the fault.
TEST_F(VXJsampleDefinition, EachCheckTheReadmeNamesRefusesItsMessage)
{
   const std::string Header = "MSH|^~\\&|REG|HOSP|LAB|HOSP|20250301||ADT^A04^ADT_A01|1|P|2.5.1\r";
   const std::string Rest = "EVN|A04|20250301\rPID|1||100871^^^HOSP^MR||Haddad^Samir\rPV1|1|O\r";
   const std::string Good = Header + Rest;
   // Good with From (the first occurrence) replaced by To.
   const auto with = [&](const std::string& From, const std::string& To) {
      std::string Text = Good;
      const size_t At = Text.find(From);
      EXPECT_NE(std::string::npos, At) << From;
      return At == std::string::npos ? Text : Text.replace(At, From.size(), To);
   };
   const std::string InHeader =
       "0x80002003 MessageSegmentIndex=1 MessageSegmentName=MSH GrammarSegmentName=MSH ";
   const std::string InPatient =
       "0x80002003 MessageSegmentIndex=3 MessageSegmentName=PID GrammarSegmentName=PID ";
   const struct
   {
      const char* Claim;
      std::string Message;
      std::string Outcome;
   } Cases[] = {
       {"a good message parses", Good, "ADT_A04"},
       {"a segment the sample does not define", Good + "ZPD|Sam\r",
        "0x80002007 MessageSegmentIndex=5 MessageSegmentName=ZPD GrammarSegmentName=PV1"},
       {"a required segment missing", with("PID|1||100871^^^HOSP^MR||Haddad^Samir\r", ""),
        "0x80002008 MessageSegmentIndex=1 GrammarSegmentName=PID"},
       {"a message type the sample does not define", with("ADT^A04^ADT_A01", "ZZZ^Z99"),
        "0x80002001 MessageType=ZZZ TriggerEvent=Z99"},
       {"a set ID that is not an integer", with("PID|1|", "PID|first|"),
        InPatient + "FieldIndex=1 FieldName=SetId FieldValue=first"},
       {"a number field that is not a number (PID-25)",
        with("Samir\r", "Samir||||||||||||||||||||two\r"),
        InPatient + "FieldIndex=25 FieldName=BirthOrder FieldValue=two"},
       {"a number component that is not a number (PID-11.21)",
        with("Samir\r", "Samir||||||1 Main St^^Town^^^^^^^^^^^^^^^^^^first\r"),
        InPatient + "FieldIndex=11 FieldName=PatientAddress SubFieldIndex=21 "
                    "SubFieldName=PreferenceOrder FieldValue=first"},
       {"MSH-7 missing", with("|20250301||ADT", "|||ADT"),
        InHeader + "FieldIndex=7 FieldName=DateTimeOfMessage"},
       // Without a message type the message is not identified.
       {"MSH-9 missing", with("ADT^A04^ADT_A01", ""), "0x80002001 MessageType= TriggerEvent="},
       {"MSH-10 missing", with("|1|P|", "||P|"),
        InHeader + "FieldIndex=10 FieldName=MessageControlId"},
       {"MSH-11 missing", with("|P|2.5.1", "||2.5.1"),
        InHeader + "FieldIndex=11 FieldName=ProcessingId"},
       {"MSH-12 missing", with("|P|2.5.1", "|P"),
        InHeader + "FieldIndex=12 FieldName=VersionId"},
       {"PID-3 missing", with("100871^^^HOSP^MR", ""),
        InPatient + "FieldIndex=3 FieldName=PatientIdentifierList"},
       {"PID-5 missing", with("||Haddad^Samir", ""),
        InPatient + "FieldIndex=5 FieldName=PatientName"},
       {"PV1-2 missing", with("PV1|1|O", "PV1|1"),
        "0x80002003 MessageSegmentIndex=4 MessageSegmentName=PV1 GrammarSegmentName=PV1 "
        "FieldIndex=2 FieldName=PatientClass"},
       {"a date is kept as sent, not checked (PID-7)", with("Samir\r", "Samir||19701399\r"),
        "ADT_A04"},
       {"a time is kept as sent, not checked (MSH-7)", with("|20250301||ADT", "|2025xx01||ADT"),
        "ADT_A04"},
   };
   VXJparseState State(*pEngine);
   for (const auto& Case : Cases)
      EXPECT_EQ(Case.Outcome, parseOutcome(*pEngine, State, Case.Message,
                                           {"MessageSegmentIndex", "MessageSegmentName",
                                            "GrammarSegmentName", "FieldIndex", "FieldName",
                                            "SubFieldIndex", "SubFieldName", "FieldValue",
                                            "MessageType", "TriggerEvent"}))
          << Case.Claim;

   // Dates and times go into the result table as they were sent.
   const auto dump = [&](const std::string& Text) {
      COLref<VXMtableInternal> pTable(new VXMtableInternal);
      uint64_t MessageIndex = 0;
      VXJparseMessage(State, COLstring(std::string_view(Text)), MessageIndex, *pTable);
      return VXMdumpText([&](COLostream& Stream) { Stream << *pTable; });
   };
   const std::string Dates = dump(with("|20250301||ADT", "|2025xx01||ADT").replace(
       Good.find("Samir\r"), 6, "Samir||19701399\r"));
   EXPECT_NE(std::string::npos, Dates.find("DateTimeOfMessage = '2025xx01'")) << Dates;
   EXPECT_NE(std::string::npos, Dates.find("DateOfBirth = '19701399'")) << Dates;
   // The parts of a phone number are identifiers: kept as text, leading zero and all.
   const std::string Phone = dump(with("Samir\r", "Samir||||||||^PRN^PH^^44^020^79460000\r"));
   EXPECT_NE(std::string::npos, Phone.find("HomePhoneAreaCode = '020'")) << Phone;
   // A column over a number field holds the number.
   const std::string Booking = dump(
       "MSH|^~\\&|SCHED|HOSP|EHR|HOSP|20250301||SIU^S12^SIU_S12|S1|P|2.5.1\r"
       "SCH|A1|A1||||ROUTINE|||030.50|MIN\rRGS|1\rAIS|1||CARDFU|20250310093000|||30|MIN\r");
   EXPECT_NE(std::string::npos, Booking.find("AppointmentDuration = 30.5")) << Booking;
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
       "OBX|1|SN|GLU^Glucose^LN||^182|mg/dL|||||F\r"
       "OBX|2|CWE|94500-6^SARS-CoV-2^LN||260385009^Negative^SCT^^^^^^Not detected||||||F\r";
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

   // A failed parse: the host says so, and the text's first line goes out escaped.
   pEngine->pythonEngine()->setKeyValuePair("ack_code", "AE");
   pEngine->pythonEngine()->setKeyValuePair("ack_text",
                            "Segment PID failed: bad | and ^ here\nPID|1|x\n      ^");
   const std::string Rejected = VXJautoAck(State, Message);
   EXPECT_NE(std::string::npos,
             Rejected.find("\rMSA|AE|CTRL42|Segment PID failed: bad \\F\\ and \\S\\ here\r"))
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
// MSA-3 of the acknowledgement of a failed message: the first line of the host's ack_text, with
// the line after it when it ends in a colon (a parse error's text quotes the segment, patient
// data and all, under them), its separators escaped, cut to the 80 characters the standard
// gives the field and never inside an escape sequence. An ack_code that is not an
// acknowledgment code fails the acknowledgement.
TEST_F(VXJsampleDefinition, AcknowledgementTextIsTheFirstLineOfTheError)
{
   const char Message[] = "MSH|^~\\&|REG|HOSP|LAB|LABFAC|20250301||ADT^A04^ADT_A01|C7|P|2.5.1\r"
                          "EVN|A04\rPID|1\r";
   VXJparseState State(*pEngine);
   // What the host sends back: a parse error's own text, as the README's recipe passes it.
   std::string ErrorText;
   try
   {
      COLref<VXMtableInternal> pTable(new VXMtableInternal);
      uint64_t MessageIndex = 0;
      VXJparseMessage(State,
                      "MSH|^~\\&|REG|HOSP|LAB|HOSP|20250301||ADT^A04^ADT_A01|1|P|2.5.1\r"
                      "EVN|A04|20250301\rPID|first||100871^^^HOSP^MR||Haddad^Samir^^^^^L|||||"
                      "12 Harbour Road^^Portsmouth^NH^03801\rPV1|1|O\r",
                      MessageIndex, *pTable);
   }
   catch (const LEGerror& Error)
   {
      ErrorText = const_cast<LEGerror&>(Error).parameter("PlainError").c_str();
   }
   ASSERT_NE(std::string::npos, ErrorText.find("Haddad")) << ErrorText;
   // What failed: "Segment PID failed validation:" and the line under it, without the quoted
   // segment and its patient data.
   const size_t Second = ErrorText.find('\n') + 1;
   const std::string Statement = ErrorText.substr(0, Second - 1) + " " +
                                 ErrorText.substr(Second, ErrorText.find('\n', Second) - Second);
   EXPECT_EQ("Segment PID failed validation: Invalid integer format found in field 1 'SetId'",
             Statement);
   const std::string x78(78, 'x');
   const struct
   {
      std::string Text;
      std::string Msa3;
   } Cases[] = {
       {ErrorText, Statement},
       {"\n  first  line | with ^ ~ & \\ \t\nsecond line",
        "first line \\F\\ with \\S\\ \\R\\ \\T\\ \\E\\"},
       // 78 characters and a separator: its escape would end past 80, so the text ends before it.
       {x78 + "|tail", x78},
       {x78 + "ab|", x78 + "ab"},
       {std::string(200, 'y'), std::string(80, 'y')},
       {"", ""},
   };
   pEngine->pythonEngine()->setKeyValuePair("ack_code", "AE");
   for (const auto& Case : Cases)
   {
      SCOPED_TRACE(Case.Text);
      pEngine->pythonEngine()->setKeyValuePair("ack_text", Case.Text.c_str());
      const std::string Ack = VXJautoAck(State, Message);
      const size_t Msa = Ack.find("\rMSA|AE|C7");
      ASSERT_NE(std::string::npos, Msa) << Ack;
      const size_t Start = Msa + 10 + (Ack[Msa + 10] == '|');
      EXPECT_EQ(Case.Msa3, Ack.substr(Start, Ack.find('\r', Start) - Start)) << Ack;
      EXPECT_GE(80u, Ack.find('\r', Start) - Start);
   }

   // Each code of the standard is taken; another fails the acknowledgement and names it.
   pEngine->pythonEngine()->setKeyValuePair("ack_text", "x");
   for (const char* Code : {"AA", "AE", "AR", "CA", "CE", "CR"})
   {
      pEngine->pythonEngine()->setKeyValuePair("ack_code", Code);
      EXPECT_NE(std::string::npos,
                std::string(VXJautoAck(State, Message)).find(std::string("\rMSA|") + Code + "|C7"))
          << Code;
   }
   for (const char* Code : {"XYZ|", "ae", "AE "})
   {
      pEngine->pythonEngine()->setKeyValuePair("ack_code", Code);
      try
      {
         const std::string Ack = VXJautoAck(State, Message);
         ADD_FAILURE() << Code << " was taken: " << Ack;
      }
      catch (const LEGerror& Error)
      {
         // The host is told what is wrong, in one line, without the script's traceback.
         EXPECT_EQ(0x80000100u, Error.code()) << Code << "\n" << Error.description().c_str();
         EXPECT_EQ(std::string("ack_code '") + Code +
                       "' is not an acknowledgment code: AA, AE, AR, CA, CE or CR",
                   const_cast<LEGerror&>(Error).parameter("PlainError").c_str());
      }
   }
   pEngine->pythonEngine()->setKeyValuePair("ack_code", "AA");
   EXPECT_NE(std::string::npos, std::string(VXJautoAck(State, Message)).find("\rMSA|AA|C7|\r"));
}

namespace
{
// Counts the bytes the interpreter asks for (object and memory domains) while it lives, by
// wrapping the allocators in place; every request still goes to the allocator it wraps.
class VXJpythonBytesCounter
{
public:
   VXJpythonBytesCounter()
   {
      for (int i = 0; i < 2; ++i)
      {
         PyMem_GetAllocator(Domains[i], &Wrapped[i]);
         PyMemAllocatorEx Hook = {&Wrapped[i], &allocate, &allocateZeroed, &reallocate, &release};
         PyMem_SetAllocator(Domains[i], &Hook);
      }
   }
   ~VXJpythonBytesCounter()
   {
      for (int i = 0; i < 2; ++i)
         PyMem_SetAllocator(Domains[i], &Wrapped[i]);
   }
   static long long bytes() { return Bytes.load(); }

private:
   static PyMemAllocatorEx& wrapped(void* pContext)
   {
      return *static_cast<PyMemAllocatorEx*>(pContext);
   }
   static void* allocate(void* pContext, size_t Size)
   {
      Bytes += static_cast<long long>(Size);
      return wrapped(pContext).malloc(wrapped(pContext).ctx, Size);
   }
   static void* allocateZeroed(void* pContext, size_t Count, size_t Size)
   {
      Bytes += static_cast<long long>(Count * Size);
      return wrapped(pContext).calloc(wrapped(pContext).ctx, Count, Size);
   }
   static void* reallocate(void* pContext, void* pBlock, size_t Size)
   {
      Bytes += static_cast<long long>(Size);
      return wrapped(pContext).realloc(wrapped(pContext).ctx, pBlock, Size);
   }
   static void release(void* pContext, void* pBlock)
   {
      wrapped(pContext).free(wrapped(pContext).ctx, pBlock);
   }

   static inline std::atomic<long long> Bytes{0};
   const PyMemAllocatorDomain Domains[2] = {PYMEM_DOMAIN_MEM, PYMEM_DOMAIN_OBJ};
   PyMemAllocatorEx Wrapped[2];
};
} // namespace

// The acknowledgement's scripts do work in step with the length of the header's values, not
// with its square: what they allocate for each character more of a long control id (escaped
// separators in it) stays a small number of bytes, where copying the rest of the value for each
// character would take thousands.
TEST_F(VXJsampleDefinition, AcknowledgementWorkGrowsInStepWithTheHeader)
{
   VXJparseState State(*pEngine);
   const auto allocatedFor = [&](size_t Length) {
      std::string ControlId;
      for (int i = 0; ControlId.size() < Length; ++i)
         ControlId += i % 10 == 0 ? "\\S\\" : "ABCDEFGHIJ";
      ControlId.resize(Length);
      const std::string Message =
          "MSH|^~\\&|REG|HOSP|LAB|HOSP|20250301||ADT^A04^ADT_A01|" + ControlId + "|P|2.5.1\r";
      VXJpythonBytesCounter Counter;
      const long long Before = Counter.bytes();
      const std::string Ack = VXJautoAck(State, Message.c_str());
      EXPECT_NE(std::string::npos, Ack.find("\rMSA|AA|" + ControlId.substr(0, 50)));
      EXPECT_LT(Length, Ack.size());
      return Counter.bytes() - Before;
   };
   const size_t Short = 1000, Long = 21000;
   allocatedFor(Short); // the first acknowledgement compiles the scripts
   const long long Small = allocatedFor(Short), Large = allocatedFor(Long);
   EXPECT_GT(50.0, double(Large - Small) / double(Long - Short))
       << Small << " bytes for " << Short << " characters, " << Large << " for " << Long;
}

// A header field the ACK copies is read whole, however many components it has; the ACK takes
// up to 100,000 of them in a field, and a header field with more is refused in one line.
TEST_F(VXJsampleDefinition, AcknowledgementRefusesAFieldOfMoreComponentsThanItTakes)
{
   VXJparseState State(*pEngine);
   const auto components = [](size_t Count) {
      std::string Field = "A";
      for (size_t i = 1; i < Count; ++i)
         Field += "^" + std::to_string(i % 10);
      return Field;
   };
   const auto message = [](const std::string& Sender, const std::string& ControlId) {
      return "MSH|^~\\&|" + Sender + "|HOSP|LAB|HOSP|20250301||ADT^A04^ADT_A01|" + ControlId +
             "|P|2.5.1\rEVN|A04\r";
   };
   const std::string Most = components(100000);
   const std::string Taken = VXJautoAck(State, message(Most, "C1").c_str());
   EXPECT_EQ(0u, Taken.find("MSH|^~\\&|LAB|HOSP|" + Most + "|HOSP|")) << Taken.substr(0, 80);

   const struct
   {
      std::string Message;
      const char* Refusal;
   } Cases[] = {
       {message(components(100001), "C2"),
        "MSH-3 holds 100001 components, more than the 100000 a field of the ACK takes"},
       {message("REG", components(250000)),
        "MSH-10 holds 250000 components, more than the 100000 a field of the ACK takes"},
   };
   for (const auto& Case : Cases)
   {
      try
      {
         const std::string Ack = VXJautoAck(State, Case.Message.c_str());
         ADD_FAILURE() << "acknowledged: " << Ack.substr(0, 80);
      }
      catch (const LEGerror& Error)
      {
         EXPECT_EQ(0x80000100u, Error.code());
         EXPECT_STREQ(Case.Refusal, const_cast<LEGerror&>(Error).parameter("PlainError").c_str());
      }
   }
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
   // The same with the message's own encoding characters, and repeats.
   const std::string Own =
       VXJautoAck(State, "MSH#%$!@#R1$R2#H@1%2#L&B##20250301##ORU%R01%ORU_R01#C%7$C8#P%T#"
                         "2.5.1%USA\rPID#1\r");
   EXPECT_EQ(0u, Own.find("MSH|^~\\&|L\\T\\B||R1~R2|H&1^2|")) << Own;
   EXPECT_NE(std::string::npos, Own.find("|ACK^R01^ACK|")) << Own;
   EXPECT_NE(std::string::npos, Own.find("|P^T|2.5.1^USA\rMSA|AA|C^7~C8|\r")) << Own;
}

// A message may bring encoding characters of its own (MSH-1 and MSH-2). Its acknowledgement is
// written in the definition's (the standard ones), and every value it copies is read with the
// message's characters and written again with escapes where needed: no value moves a field, and
// the control id reads back as it was sent. A header whose encoding characters cannot be read
// (fewer than four, or repeated; the parser refuses such a message too) is refused.
TEST_F(VXJsampleDefinition, AcknowledgementReadsTheHeaderWithItsOwnEncodingCharacters)
{
   const struct
   {
      const char* Encoding; // MSH-1 and MSH-2
      const char* Sent[5];  // MSH-3, 4, 5, 6 and 10, as sent
      const char* Ack[5];   // MSH-3, 4, 5, 6 and MSA-2 of the acknowledgement
      const char* ControlId; // read from the message and from its acknowledgement
   } Cases[] = {
       {"|^~\\&",
        {"REG", "H&1.2&ISO^2", "LAB", "LF", "C\\F\\7\\H\\x\\N\\^2"},
        {"LAB", "LF", "REG", "H&1.2&ISO^2", "C\\F\\7\\H\\x\\N\\^2"},
        "C|7\\H\\x\\N\\"},
       {"#%$!@",
        {"REG|X", "HOSP", "LAB", "LABF", "MSG^01"},
        {"LAB", "LABF", "REG\\F\\X", "HOSP", "MSG\\S\\01"},
        "MSG^01"},
       // Every standard character as data, and the message's own escapes.
       {"#%$!@",
        {"a|b^c~d\\e&f", "H@1.2@ISO%2", "L1", "X!X0D!Y", "C!F!1!S!2!T!3!R!4!E!5"},
        {"L1", "X\\X0D\\Y", "a\\F\\b\\S\\c\\R\\d\\E\\e\\T\\f", "H&1.2&ISO^2", "C#1%2@3$4!5"},
        "C#1%2@3$4!5"},
       // The standard characters in other places.
       {"^|~\\&", {"REG|1", "a\\F\\b", "LAB", "", "K\\S\\9|2"},
        {"LAB", "", "REG^1", "a\\S\\b", "K\\F\\9^2"}, "K|9"},
       {"|^~!&", {"A\\B", "H", "L!E!1", "F", "X!F!Y"},
        {"L!1", "F", "A\\E\\B", "H", "X\\F\\Y"}, "X|Y"},
       // HL7 2.7's fifth character, the truncation character, stays data here.
       {"|^~\\&#", {"R", "H", "L", "F", "C#1"}, {"L", "F", "R", "H", "C#1"}, "C#1"},
   };
   VXJparseState State(*pEngine);
   // The message of a case: an ADT^A04 with the case's encoding characters.
   const auto message = [](const std::string& Encoding, const char* const* pSent) {
      const std::string F(1, Encoding[0]), C(1, Encoding[1]);
      return "MSH" + Encoding + F + pSent[0] + F + pSent[1] + F + pSent[2] + F + pSent[3] + F +
             "20250301" + F + F + "ADT" + C + "A04" + C + "ADT_A01" + F + pSent[4] + F + "P" + F +
             "2.5.1\rEVN" + F + "A04" + F + "20250301\rPID" + F + "1" + F + F + "100" + C + C +
             C + "H" + C + "MR" + F + F + "DOE" + C + "J\rPV1" + F + "1" + F + "O\r";
   };
   // The control id a parse reads: MSH-10 of a message, MSA-2 of an acknowledgement.
   const auto controlId = [&](const std::string& Text, const char* Table) {
      COLref<VXMtableInternal> pTable(new VXMtableInternal);
      uint64_t MessageIndex = 0;
      try
      {
         VXJparseMessage(State, COLstring(std::string_view(Text)), MessageIndex, *pTable);
      }
      catch (const LEGerror& Error)
      {
         return std::string("(not parsed) ") +
                const_cast<LEGerror&>(Error).parameter("PlainError").c_str();
      }
      const std::string Dump = VXMdumpText([&](COLostream& Stream) { Stream << *pTable; });
      const size_t Start = Dump.find("MessageControlId = '", Dump.find(Table));
      if (Start == std::string::npos)
         return "(none) " + Dump;
      const size_t End = Dump.find("'\r\n", Start + 20);
      return Dump.substr(Start + 20, End - Start - 20);
   };
   for (const auto& Case : Cases)
   {
      const std::string Message = message(Case.Encoding, Case.Sent);
      SCOPED_TRACE(Message);
      const std::string Ack = VXJautoAck(State, Message.c_str());
      std::vector<std::string> Fields;
      const size_t HeaderEnd = Ack.find('\r');
      std::istringstream Header(Ack.substr(0, HeaderEnd));
      for (std::string Field; std::getline(Header, Field, '|');)
         Fields.push_back(Field);
      ASSERT_EQ(12u, Fields.size()) << Ack;
      EXPECT_EQ("MSH", Fields[0]);
      EXPECT_EQ("^~\\&", Fields[1]);
      for (int i = 0; i < 4; ++i)
         EXPECT_EQ(Case.Ack[i], Fields[2 + i]) << "MSH-" << i + 3 << "\n" << Ack;
      EXPECT_EQ(14u, Fields[6].size()) << Ack;
      EXPECT_EQ("ACK^A04^ACK", Fields[8]);
      EXPECT_EQ(20u, Fields[9].size()) << Ack;
      EXPECT_EQ("P", Fields[10]);
      EXPECT_EQ("2.5.1", Fields[11]);
      EXPECT_EQ(std::string("MSA|AA|") + Case.Ack[4] + "|\r", Ack.substr(HeaderEnd + 1)) << Ack;
      EXPECT_EQ(Case.ControlId, controlId(Message, "Table MessageHeader"));
      EXPECT_EQ(Case.ControlId, controlId(Ack, "Table Acknowledgment"));
   }

   // A header whose encoding characters cannot be read gives no acknowledgement: one that gives
   // one character to two delimiters is refused as the header is read, naming both.
   const std::string Repeated = "Some delimiters in the message were repeated: the ";
   const struct
   {
      const char* Header;
      std::string Refusal;
   } Unreadable[] = {
       {"MSH|^~\\|REG|HOSP|LAB|LF|20250301||ADT^A04|C1|P|2.5.1\r",
        Repeated + "field separator (header position 3) and the sub-component separator (header "
                   "position 7) are both '|', so the message cannot be read."},
       {"MSH|^~|REG|HOSP|LAB|LF|20250301||ADT^A04|C1|P|2.5.1\r",
        Repeated + "field separator (header position 3) and the escape character (header "
                   "position 6) are both '|', so the message cannot be read."},
       {"MSH|^~\\^|REG|HOSP|LAB|LF|20250301||ADT^A04|C1|P|2.5.1\r",
        Repeated + "component separator (header position 4) and the sub-component separator "
                   "(header position 7) are both '^', so the message cannot be read."},
       {"MSH|^~|&|REG|HOSP|LAB|LF|20250301||ADT^A04|C1|P|2.5.1\r",
        Repeated + "field separator (header position 3) and the escape character (header "
                   "position 6) are both '|', so the message cannot be read."}};
   for (const auto& Case : Unreadable)
   {
      SCOPED_TRACE(Case.Header);
      try
      {
         const std::string Ack = VXJautoAck(State, Case.Header);
         ADD_FAILURE() << "acknowledged: " << Ack;
      }
      catch (const LEGerror& Error)
      {
         EXPECT_EQ(0x80001201u, Error.code());
         EXPECT_EQ(Case.Refusal, const_cast<LEGerror&>(Error).parameter("PlainError").c_str());
      }
   }
}

// MSA-3 is cut between whole characters and split at line ends only, whatever the mode the
// scripts' texts are in: bytes (the default), UTF-8, and each with unicode. A UTF-8 character
// counts as one of the 80, and only ASCII blanks and control characters count as blanks.
TEST_F(VXJsampleDefinition, AcknowledgementTextKeepsWholeCharactersInEveryMode)
{
   const std::string e = "\xC3\xA9", Euro = "\xE2\x82\xAC";
   const auto times = [](const std::string& Text, int Count) {
      std::string All;
      for (int i = 0; i < Count; ++i)
         All += Text;
      return All;
   };
   const std::string x79(79, 'x');
   const struct
   {
      std::string Text;
      std::string Msa3;
   } Cases[] = {
       {"x" + times(e, 50), "x" + times(e, 50)},
       {"x" + times(e, 100), "x" + times(e, 79)},
       {"Name \xC3\x85sa Berg", "Name \xC3\x85sa Berg"},
       {"Patient \xC3\xA0 la carte", "Patient \xC3\xA0 la carte"},
       {"a\xC2\xA0\xC2\xA0" "b\xC2\x85" "c\nnext", "a\xC2\xA0\xC2\xA0" "b\xC2\x85" "c"},
       {" tab\there\x0Bvt\x1C" "fs\x7F  end \r\nnext", "tab here vt fs end"},
       {x79 + e + e, x79 + e},
       {x79 + Euro + Euro, x79 + Euro},
       {times(Euro, 81) + "|", times(Euro, 80)},
   };
   const struct
   {
      int Utf8;
      int Unicode;
   } Modes[] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
   struct RestoreModes
   {
      ~RestoreModes()
      {
         LANoptimizeForUtf8(0);
         LANenableUnicode(0);
      }
   } Restore;
   const char Message[] = "MSH|^~\\&|REG|HOSP|LAB|LABFAC|20250301||ADT^A04^ADT_A01|C7|P|2.5.1\r";
   VXJparseState State(*pEngine);
   pEngine->pythonEngine()->setKeyValuePair("ack_code", "AE");
   for (const auto& Mode : Modes)
   {
      LANoptimizeForUtf8(Mode.Utf8);
      LANenableUnicode(Mode.Unicode);
      for (const auto& Case : Cases)
      {
         SCOPED_TRACE("utf-8 " + std::to_string(Mode.Utf8) + ", unicode " +
                      std::to_string(Mode.Unicode) + ": " + Case.Text);
         pEngine->pythonEngine()->setKeyValuePair("ack_text", Case.Text.c_str());
         const std::string Ack = VXJautoAck(State, Message);
         const size_t Start = Ack.find("\rMSA|AE|C7|");
         ASSERT_NE(std::string::npos, Start) << Ack;
         const std::string Msa3 = Ack.substr(Start + 11, Ack.find('\r', Start + 11) - Start - 11);
         EXPECT_EQ(Case.Msa3, Msa3);
      }
   }
   pEngine->pythonEngine()->setKeyValuePair("ack_code", "AA");
}

// The acknowledgement's scripts change no other generation: an ACK generated from a table or
// from table XML, or another message, comes out the same before and after an acknowledgement
// (whose input is the incoming header), under every parser version; also after an
// acknowledgement made with another message definition as the acknowledgement message, whose
// scripts leave the header unread.
TEST_F(VXJsampleDefinition, AcknowledgementLeavesOtherGenerationsAlone)
{
   const COLstring Incoming("MSH|^~\\&|REG|HOSP|LAB|LABFAC|20250301||ADT^A04^ADT_A01|CTRL42|P|"
                            "2.5.1\rEVN|A04\rPID|1\r");
   const COLstring Messages[] = {
       "MSH|^~\\&|B|BF|||20250301||ACK^A04^ACK|K9|P|2.5.1\rMSA|AR|CTRL1\r",
       "MSH|^~\\&|B||||20250301||ACK^A04^ACK|K8|P|2.5.1\rMSA|AE|CTRL2\r",
       "MSH|^~\\&|ADT|HOSP|||20240301||ADT^A01|5|P|2.4\rEVN|A01|20240301\rPID|1||1||DOE^JOHN\r"
       "PV1|1|I\r",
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
         pEngine->setAckMessageIndex(pEngine->currentConfig(), 0);
         VXJautoAck(State, Incoming.c_str());
         pEngine->setAckMessageIndex(pEngine->currentConfig(), AckIndex);
         EXPECT_EQ(Before, generateAll()) << "after an acknowledgement by message 0";
         // One that fails after the header was read (the configuration names no
         // acknowledgement message) leaves the header behind no more than one that is made.
         pEngine->setAckMessageIndex(pEngine->currentConfig(), 0xFFFFFFFFu);
         EXPECT_THROW(VXJautoAck(State, Incoming.c_str()), COLerror);
         pEngine->setAckMessageIndex(pEngine->currentConfig(), AckIndex);
         EXPECT_EQ(Before, generateAll()) << "after an acknowledgement that failed";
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

   const COLstring Message("MSH|^~\\&|ADT|HOSP|RCV|FAC|20240301||ADT^A01|5|P|2.4\r"
                           "EVN|A01|20240301\rPID|1||1||DOE^JOHN\rPV1|1|I\rZPD|Sam\r");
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

namespace
{
// What a column's address reaches in the grammar, from Type (the field's type or, for a table
// bound to a field, that field's) down the address's levels from First: empty when it is a
// value a message can fill, else what it reaches.
std::string columnReach(const VXMcompositeGrammar* pType, const VXMmessageNodeAddress& Address,
                        unsigned First)
{
   for (unsigned Level = First; Level < Address.depth(); ++Level)
   {
      if (pType == nullptr || VXMisSimpleComposite(pType))
         return "a level below a value";
      const unsigned Index = Address.nodeIndex(Level);
      if (Index >= pType->countOfField())
         return "a part past the composite " + std::string(pType->name().c_str());
      pType = pType->fieldDataType(Index) == VXMcompositeType ? pType->fieldCompositeType(Index)
                                                               : nullptr;
   }
   if (pType != nullptr && !VXMisSimpleComposite(pType) && pType->countOfField() > 0)
      return "the composite " + std::string(pType->name().c_str()) + ", a node with parts";
   return std::string();
}

void collectUnfillableColumns(const VXMtableGrammarInternal& Node, std::vector<std::string>& Found)
{
   for (unsigned i = 0; i < Node.countOfSubGrammar(); ++i)
      collectUnfillableColumns(*Node.subGrammar(i), Found);
   if (!Node.isNode() || !Node.hasTable() || Node.messageGrammar() == nullptr ||
       !Node.messageGrammar()->isNode())
      return;
   const VXMtableDefinitionInternal* pTable = Node.table();
   const VXMmessageGrammar* pSegment = Node.messageGrammar();
   const VXMsegmentGrammar& Grammar = *pSegment->segment();
   const VXMtableMapSet& MapSet = pTable->mapSetConst(Node.tableMapSetIndex());
   const unsigned BoundField = Node.messageGrammarFieldIndex();
   for (unsigned c = 0; c < pTable->countOfColumn(); ++c)
   {
      const VXMmessageNodeAddress& Address = MapSet.mapItem(c).nodeAddress();
      std::string Reach;
      if (Address.depth() == 0)
         Reach = "no place";
      else if (BoundField != 0xFFFFFFFF)
         Reach = columnReach(Grammar.fieldType(BoundField), Address, 0);
      else if (Address.nodeIndex(0) >= Grammar.countOfField())
         Reach = "a field past the segment";
      else
         Reach = columnReach(Grammar.fieldType(Address.nodeIndex(0)), Address, 1);
      if (!Reach.empty())
         Found.push_back(std::string(pTable->tableName().c_str()) + "." +
                         pTable->columnName(c).c_str() + " maps " + Reach);
   }
}
} // namespace

// Every column of every table the sample maps reaches a value a message can fill: a column
// mapped to a composite (SCH-11.4, a time stamp of parts) would stay empty for every message.
TEST_F(VXJsampleDefinition, EveryColumnMapsAValueAMessageCanFill)
{
   std::set<std::string> Found;
   for (unsigned m = 0; m < pEngine->countOfMessage(); ++m)
   {
      std::vector<std::string> OfMessage;
      collectUnfillableColumns(pEngine->message(m)->tableGrammar(), OfMessage);
      Found.insert(OfMessage.begin(), OfMessage.end());
   }
   for (const std::string& Column : Found)
      ADD_FAILURE() << Column;
}
