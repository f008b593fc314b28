// Every schema the library generates accepts the XML the library writes: for each XML encoding,
// each schema format (XSD and DTD validated with xmllint, BizTalk XDR checked well-formed) and
// both layouts (one file for all messages, one file per message), the schema of the sample
// definition and of a definition with nested composites, repeats, groups and zoned date-times
// validates the XML of ADT, ORU, ORM and SIU messages. The TIBCO-style XSD is checked against
// the "EXPANDED" XML it describes; the "EXPANDED 2.4" schema, an encoding without a writer,
// against the segments of the "STANDARD VER 2" XML that stands in for it.
#include "../../src/ANT/VXMvmdFile.h"
#include "../../src/COL/COLauto.h"
#include "../../src/COL/COLostream.h"
#include "../../src/COL/COLsinkString.h"
#include "../../src/VXJ/VXJparseState.h"
#include "../../src/VXJ/VXJtranslate.h"
#include "../../src/VXJ/VXJxmlToHl7.h"
#include "../../src/VXM/VXMcompositeGrammar.h"
#include "../../src/VXM/VXMconfig.h"
#include "../../src/VXM/VXMengineInternal.h"
#include "../../src/VXM/VXMmessageDefinitionInternal.h"
#include "../../src/VXM/VXMmessageGrammar.h"
#include "../../src/VXM/VXMtableGrammarInternal.h"
#include "../../src/VXMX/VXMtibcoSchemaWriter.h"
#include "../../src/VXMX/VXMxmlHl7Converter.h"
#include "../../src/VXX/VXXconverterNames.h"
#include "../../src/VXX/VXXschemaFile.h"
#include "../../src/XML/XMLschema.h"
#include "../../src/XML/XMLschemaFormatter.h"
#include "../../src/XML/XMLschemaFormatterFactory.h"
#include "../VXP/VXPgenerationSupport.h"
#include "VXJtestSupport.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace
{
const std::string SamplePath = std::string(VXM_SOURCE_DIR) + "/examples/hl7v2-sample.vmd";

// HL7 2.5 messages of the kinds the sample definition holds: repeats, and groups with notes at
// several levels.
const char* const SampleMessages[] = {
    "MSH|^~\\&|REGADT|GENHOSP|LABSYS|GENHOSP|20250301080510||ADT^A01^ADT_A01|MSG00001|P|2.5.1\r"
    "EVN|A01|20250301080500|||OP117^Rivera^Ana\r"
    "PID|1||100234^^^GENHOSP^MR~555-12-0001^^^SSA^SS||Okafor^Grace^Adaeze||19820714|F|||"
    "12 Harbour Road^^Portsmouth^NH^03801^USA||^PRN^PH^^1^603^5550142|||M||AC100234\r"
    "NK1|1|Okafor^Daniel|SPO^Spouse|12 Harbour Road^^Portsmouth^NH^03801^USA\r"
    "NK1|2|Okafor^Ada|CHD^Child\r"
    "PV1|1|I|3W^312^B^GENHOSP||||1234^Lindqvist^Erik^^^Dr|||MED||||7|||1234^Lindqvist^Erik^^^Dr|"
    "IP|V778812\r"
    "OBX|1|NM|8302-2^Body height^LN||165|cm|||||F\r"
    "AL1|1|DA|70618^Penicillin^RXNORM|SV|Hives\r"
    "DG1|1||J18.9^Pneumonia, unspecified organism^I10||20250301|A\r"
    "IN1|1|PPO100^Preferred Provider|INS77|Granite Mutual Health\r"
    "IN1|2|HMO200^Health Plan|INS88|Harbour Health\r",
    "MSH|^~\\&|REGADT|GENHOSP|LABSYS|GENHOSP|20250301091200||ADT^A04^ADT_A01|MSG00002|P|2.5.1\r"
    "EVN|A04|20250301091200\rPID|1||100871^^^GENHOSP^MR||Haddad^Samir||19570203|M\r"
    "PV1|1|O|CLINIC2^^^GENHOSP|||||||CAR\r",
    "MSH|^~\\&|LABSYS|GENHOSP|EHR|GENHOSP|20250301120000||ORU^R01^ORU_R01|LAB4471|P|2.5.1\r"
    "PID|1||100234^^^GENHOSP^MR||Okafor^Grace^Adaeze||19820714|F\r"
    "NTE|1||Patient note\r"
    "PV1|1|I|3W^312^B^GENHOSP\r"
    "ORC|RE|ORD5521|LAB4471\r"
    "OBR|1|ORD5521|LAB4471|58410-2^CBC panel^LN|||20250301103000\r"
    "NTE|1||Order note\r"
    "OBX|1|NM|6690-2^Leukocytes^LN||11.8|10*3/uL|4.5-11.0|H|||F\r"
    "NTE|1|L|Leukocytes slightly raised; repeat in 48 hours.\r"
    "NTE|2|L|Second note\r"
    "OBX|2|NM|718-7^Hemoglobin^LN||13.1|g/dL|12.0-16.0|N|||F\r"
    "OBR|2|ORD5522|LAB4472|2345-7^Glucose^LN\r"
    "OBX|1|NM|2345-7^Glucose^LN||98|mg/dL|||||F\r",
    "MSH|^~\\&|EHR|GENHOSP|LABSYS|GENHOSP|20250301130000||ORM^O01^ORM_O01|ORD5530|P|2.5.1\r"
    "NTE|1||Message note\r"
    "PID|1||100871^^^GENHOSP^MR||Haddad^Samir||19570203|M\r"
    "NTE|1||Patient note\r"
    "PV1|1|O|CLINIC2^^^GENHOSP\r"
    "IN1|1|PPO100^Preferred Provider|INS77|Granite Mutual Health\r"
    "ORC|NW|ORD5530\r"
    "OBR|1|ORD5530||2345-7^Glucose^LN|R||20250302080000\r"
    "NTE|1||Fasting\r"
    "DG1|1||E11.9^Type 2 diabetes mellitus^I10\r"
    "OBX|1|ST|LASTMEAL^Last meal||20:00||||||F\r"
    "ORC|NW|ORD5531\r"
    "OBR|1|ORD5531||718-7^Hemoglobin^LN\r",
    "MSH|^~\\&|SCHED|GENHOSP|EHR|GENHOSP|20250301140000||SIU^S12^SIU_S12|SCH0091|P|2.5.1\r"
    "SCH|APT3381|APT3381||||ROUTINE^Routine follow-up|||30|MIN^Minutes|"
    "^^30^20250310093000^20250310100000\r"
    "NTE|1||Bring previous results\r"
    "PID|1||100871^^^GENHOSP^MR||Haddad^Samir||19570203|M\r"
    "RGS|1|A\r"
    "AIS|1|A|CARDFU^Cardiology follow-up|20250310093000|||30|MIN\r"
    "NTE|1||Service note\r"
    "AIL|1|A|CLINIC2^^^GENHOSP\r"
    "AIP|1|A|5678^Moreau^Claire|ATT\r"
    "NTE|1||Personnel note\r",
    // As senders write them: numbers with signs, leading zeros, 20 digits and a bare fraction,
    // empty repetitions between others and at the end, and a fifth encoding character.
    "MSH|^~\\&#|SND|FAC|RCV|RFAC|20240101120000||ADT^A01^ADT_A01|C1|P|2.7\r"
    "EVN|A01|20240101120000\r"
    "PID|+1||123^^^H^MR~~456^^^H^MR||Doe^John~~Roe^Jo||19700101|M||~~A~\r"
    "PV1|007|I|W^389^1|||||||||||||||||||||||||||||||||||||||||||0012.50|12345678901234567890|.5\r",
};

const char* const Encodings[] = {"EXPANDED",           "STANDARD",
                                 "STANDARD VER 2",     "Full Tree Validation",
                                 "TABLE - Short Tags", "TABLE - Long Tags"};

struct Format
{
   unsigned Number;
   const char* Extension;
};
const Format Formats[] = {{0, ".xsd"}, {1, ".dtd"}, {2, ".xml"}};

// The "EXPANDED 2.4" schema of every message definition of Engine, in schema format Format.
std::string expanded24Schema(VXMengineInternal& Engine, unsigned Format)
{
   XMLschema Schema;
   for (unsigned i = 0; i < Engine.countOfMessage(); ++i)
   {
      COLauto<VXMxmlHl7Converter> pConverter(VXXconverterByName("EXPANDED 2.4"));
      pConverter->setConfig(&Engine.config());
      pConverter->addSchema(Engine, *Engine.message(i), Schema);
   }
   COLstring Text;
   {
      COLostream Out(Text);
      XMLschemaFormatterFactory::formatter(Format).write(Schema, Out, XMLschemaNamespaceSettings());
   }
   return Text.c_str();
}

// "EXPANDED 2.4" has no writer, and no configuration names it: the "STANDARD VER 2" writer
// stands in for it, as in the round-trip test, whose documents its reader reads. The two differ
// in their message and group elements only, so every segment element of the "STANDARD VER 2"
// XML of Messages validates against the global segment declarations of the "EXPANDED 2.4" XSD
// and DTD of Engine; its XDR is well-formed.
void checkExpanded24Segments(VXMengineInternal& Engine, const std::vector<std::string>& Messages)
{
   VXJtempFolder Folder;
   VXJparseState State(Engine);
   Engine.config().setXmlEncoder("STANDARD VER 2");
   // A segment element: a name without '.', its first child a field of that segment.
   static const std::regex Segment(
       "\\n( *)<([A-Za-z_][A-Za-z0-9_]*)>\\r?\\n *<\\2\\.[0-9][\\s\\S]*?\\n\\1</\\2>");
   std::vector<std::string> Paths;
   for (const std::string& Message : Messages)
   {
      uint64_t Index = 0;
      const std::string Xml = VXJhl7ToXml(State, COLstring(std::string_view(Message)), Index);
      for (std::sregex_iterator It(Xml.begin(), Xml.end(), Segment), End; It != End; ++It)
      {
         Paths.push_back(Folder.path() + "/segment" + std::to_string(Paths.size()) + ".xml");
         VXJwriteFile(Paths.back(), (*It)[0].str().substr(1));
      }
   }
   ASSERT_FALSE(Paths.empty());
   for (const Format& F : Formats)
   {
      SCOPED_TRACE(std::string("EXPANDED 2.4, ") + F.Extension);
      const std::string Schema = Folder.path() + "/expanded24" + F.Extension;
      VXJwriteFile(Schema, expanded24Schema(Engine, F.Number));
      std::vector<std::string> Arguments = {"--noout", Schema};
      if (F.Number != 2)
      {
         Arguments = {"--noout", F.Number == 0 ? "--schema" : "--dtdvalid", Schema};
         Arguments.insert(Arguments.end(), Paths.begin(), Paths.end());
      }
      std::string Report;
      EXPECT_TRUE(VXJxmllint(Arguments, Report)) << Report;
   }
}

// Validates each message of Messages, written in every encoding, against every schema of Engine.
void checkEverySchema(VXMengineInternal& Engine, const std::vector<std::string>& Messages)
{
   VXJtempFolder Folder;
   VXJparseState State(Engine);
   for (const char* Encoding : Encodings)
   {
      Engine.config().setXmlEncoder(Encoding);
      // The XML of each message, with the name of the message definition it was identified as.
      std::vector<std::pair<std::string, std::string>> Documents;
      for (const std::string& Message : Messages)
      {
         uint64_t Index = 0;
         std::string Xml;
         try
         {
            Xml = VXJhl7ToXml(State, COLstring(std::string_view(Message)), Index);
         }
         catch (const COLerror& Error)
         {
            ADD_FAILURE() << Encoding << ": " << Error.description().c_str();
            continue;
         }
         Documents.emplace_back(Engine.message(static_cast<unsigned>(Index))->name().c_str(), Xml);
      }
      for (bool SingleFile : {true, false})
      {
         Engine.config().setXmlSchemaSingleFile(SingleFile);
         for (const Format& F : Formats)
         {
            SCOPED_TRACE(std::string(Encoding) + (SingleFile ? ", one file" : ", per message") +
                         ", " + F.Extension);
            LEGvector<VXXschemaFile> Files;
            VXXgenerateSchemaFiles(
                Engine, F.Number, COLstring((Folder.path() + "/all" + F.Extension).c_str()), Files);
            // Every XSD and XDR file well-formed: one xmllint run names each file that is not.
            std::vector<std::string> WellFormed = {"--noout"};
            for (int i = 0; i < Files.size(); ++i)
            {
               VXJwriteFile(Files[i].fileName.c_str(), Files[i].text.c_str());
               WellFormed.push_back(Files[i].fileName.c_str());
            }
            if (F.Number != 1)
            {
               std::string Report;
               EXPECT_TRUE(VXJxmllint(WellFormed, Report)) << Report;
            }
            if (F.Number == 2)
               continue;
            // The documents of each schema in one xmllint run, which compiles the schema once
            // and names each document that fails.
            std::map<std::string, std::vector<std::string>> DocumentsOfSchema;
            for (size_t i = 0; i < Documents.size(); ++i)
            {
               const std::string Schema = SingleFile ? Folder.path() + "/all" + F.Extension
                                                     : Folder.path() + "/" + Documents[i].first +
                                                           F.Extension;
               const std::string XmlPath = Folder.path() + "/doc" + std::to_string(i) + ".xml";
               VXJwriteFile(XmlPath, Documents[i].second);
               DocumentsOfSchema[Schema].push_back(XmlPath);
            }
            for (const auto& [Schema, Paths] : DocumentsOfSchema)
            {
               std::vector<std::string> Arguments = {"--noout",
                                                     F.Number == 0 ? "--schema" : "--dtdvalid",
                                                     Schema};
               Arguments.insert(Arguments.end(), Paths.begin(), Paths.end());
               std::string Report;
               EXPECT_TRUE(VXJxmllint(Arguments, Report)) << Report;
            }
         }
      }
   }
   checkExpanded24Segments(Engine, Messages);

   // The TIBCO-style XSD describes the "EXPANDED" documents in its namespace.
   Engine.config().setXmlEncoder("EXPANDED");
   const std::string Namespace =
       std::string(VXMtibcoSchemaWriter::NamespaceBase) + Engine.config().stubFilePrefix().c_str();
   Engine.config().xsdSettings().setXmlNamespace(Namespace.c_str());
   COLstring Tibco;
   {
      COLostream Out(Tibco);
      VXMtibcoSchemaWriter().write(Engine, Out);
   }
   const std::string TibcoPath = Folder.path() + "/tibco.xsd";
   VXJwriteFile(TibcoPath, Tibco.c_str());
   std::vector<std::string> Arguments = {"--noout", "--schema", TibcoPath};
   for (size_t i = 0; i < Messages.size(); ++i)
   {
      uint64_t Index = 0;
      const std::string Xml = VXJhl7ToXml(State, COLstring(std::string_view(Messages[i])), Index);
      const std::string XmlPath = Folder.path() + "/tibco" + std::to_string(i) + ".xml";
      VXJwriteFile(XmlPath, Xml);
      Arguments.push_back(XmlPath);
   }
   std::string Report;
   EXPECT_TRUE(VXJxmllint(Arguments, Report)) << "TIBCO-style XSD\n" << Report;
   Engine.config().xsdSettings().setXmlNamespace("");
}
} // namespace

// Strict grammar checking makes required items required in the schemas; without it every item
// is optional, and the "EXPANDED" content models have to stay deterministic. Each setting is a
// test of its own: together they are the module's longest, and the test command runs the
// module's tests in shards side by side.
class VXJxmlSchemaValidationSample : public testing::TestWithParam<bool>
{
};

TEST_P(VXJxmlSchemaValidationSample, SampleDefinition)
{
   if (!VXJhaveXmllint())
      GTEST_SKIP() << "xmllint (libxml2-utils) is not installed: run scripts/deps.sh";
   VXMengineInternal Engine;
   VXMvmdFileLoad(Engine, SamplePath.c_str());
   const std::vector<std::string> Messages(std::begin(SampleMessages), std::end(SampleMessages));
   const bool Strict = GetParam();
   SCOPED_TRACE(Strict ? "strict" : "lenient");
   Engine.setRejectBadSegmentGrammarFlag(Strict);
   checkEverySchema(Engine, Messages);
}

INSTANTIATE_TEST_SUITE_P(GrammarChecking, VXJxmlSchemaValidationSample, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& Info)
                         { return Info.param ? "strict" : "lenient"; });

// The test definition: composites nested in composites with sub-components, repeating fields,
// nested repeating groups with a note segment both after the order and after each result (so
// that, with every item optional, a note could belong to either), notes in ADT before and after
// its optional visit (so that even with strict checking a note there could be either), and
// date-times with zones (the table encodings write them +hhmm).
TEST(VXJxmlSchemaValidation, NestedCompositesGroupsAndZonedDateTimes)
{
   if (!VXJhaveXmllint())
      GTEST_SKIP() << "xmllint (libxml2-utils) is not installed: run scripts/deps.sh";
   VXProundTripDefinition Def;
   VXMdateTimeGrammar& Stamp = *Def.TS->fieldDateTimeGrammar(0);
   for (uint32_t Code : {VXMdateTimeGrammar::Second, VXMdateTimeGrammar::ZoneOffset})
   {
      Stamp.addMaskItem();
      Stamp.setMaskItem(Stamp.countOfMaskItem() - 1, Code);
   }
   VXMmessageGrammar* pOrder = Def.Oru->messageGrammar().subGrammar(2);
   VXMmessageGrammar* pOrderNote = pOrder->insertSegmentNode(Def.NTE, 1);
   pOrderNote->setIsOptional(true);
   pOrderNote->setIsRepeating(true);
   VXMmessageGrammar& Adt = Def.Adt->messageGrammar();
   Adt.insertSegmentNode(Def.NTE, 3)->setIsOptional(true);
   Adt.insertSegmentNode(Def.NTE, 5)->setIsOptional(true);
   const std::vector<std::string> Messages = {
       "MSH|^~\\&|SND|FAC|RCV|RFAC|20240301123000+0100||ADT^A01|C1|P|2.3\r"
       "EVN|A01|20240301123000-0530\r"
       "PID|1|P100|7^Smith&J~8^Jones&K|alt|Smith^John||19800102153000+0100|M|72.5\rPV1|1|I\r",
       "MSH|^~\\&|LAB|FAC|RCV|RFAC|20240301123000+0100||ORU^R01|C2|P|2.3\rPID|1|P200\r"
       "OBR|1|||GLU^Glucose\rNTE|1||order note\rOBX|1|NM|GLU||5.5\rNTE|1||result note\r"
       "NTE|2||second note\rOBX|2|NM|K||4.1\rOBR|2|||NA^Sodium\rOBX|1|NM|NA||140\r",
       "MSH|^~\\&|SND|FAC|RCV|RFAC|20240301123000-0800||RTA^A01|C3|P|2.3\r"
       "PID|1|P\\F\\100|7^Smith&J~8^Jones&K|alt|Smith^John||19800102153000+0100|M|72.5\r"
       "OBR|1|PL1||GLU^Glucose\rOBX|1|NM|GLU||5.5\rNTE|1||note\rOBR|2|PL2||NA^Sodium\r"
       "OBX|1|NM|NA||140\r",
       "MSH|^~\\&|SND|FAC|RCV|RFAC|20240301123000+0100||ADT^A01|C4|P|2.3\r"
       "EVN|A01|20240301123000\rPID|1|P100\rNTE|1||patient note\rPV1|1|I\rNTE|1||visit note\r",
   };
   for (bool Strict : {false, true})
   {
      SCOPED_TRACE(Strict ? "strict" : "lenient");
      Def.Engine.setRejectBadSegmentGrammarFlag(Strict);
      checkEverySchema(Def.Engine, Messages);

      // Without strict checking, the notes of ORU could belong to the order or to a result:
      // its "EXPANDED" message element takes its segments in any order. With it, a result
      // begins with its required OBX, and the grammar's order stands.
      Def.Engine.config().setXmlEncoder("EXPANDED");
      Def.Engine.config().setXmlSchemaSingleFile(false);
      LEGvector<VXXschemaFile> Files;
      VXXgenerateSchemaFiles(Def.Engine, 0, "x.xsd", Files);
      ASSERT_EQ(COLstring("ORU.xsd"), Files[1].fileName);
      EXPECT_EQ(!Strict,
                std::string(Files[1].text.c_str()).find("<xsd:choice") != std::string::npos)
          << Files[1].text.c_str();
   }
   // The table encodings write the zones as they are.
   Def.Engine.config().setXmlEncoder("TABLE - Long Tags");
   VXJparseState State(Def.Engine);
   uint64_t Index = 0;
   const std::string Xml = VXJhl7ToXml(State, COLstring(std::string_view(Messages[2])), Index);
   EXPECT_NE(std::string::npos, Xml.find(">2024-03-01T12:30:00-0800<")) << Xml;
   EXPECT_NE(std::string::npos, Xml.find(">1980-01-02T15:30:00+0100<")) << Xml;
}

namespace
{
// Writes Message in every encoding and validates it against the one-file XSD and DTD of
// Engine's current configuration; the message definition it is identified as, when Expected
// names one, must be that. Returns the XML by encoding.
std::map<std::string, std::string> checkMessageAgainstSchemas(VXMengineInternal& Engine,
                                                              const std::string& Message,
                                                              int64_t Expected = -1,
                                                              bool TablesOnly = false)
{
   Engine.config().setXmlSchemaSingleFile(true);
   VXJtempFolder Folder;
   VXJparseState State(Engine);
   std::map<std::string, std::string> Documents;
   for (const char* Encoding : Encodings)
   {
      if (TablesOnly && std::string(Encoding).compare(0, 5, "TABLE") != 0)
         continue;
      Engine.config().setXmlEncoder(Encoding);
      uint64_t Index = 0;
      const std::string Xml = VXJhl7ToXml(State, COLstring(std::string_view(Message)), Index);
      Documents[Encoding] = Xml;
      if (Expected >= 0)
         EXPECT_EQ(static_cast<uint64_t>(Expected), Index) << Encoding;
      const std::string XmlPath = Folder.path() + "/message.xml";
      VXJwriteFile(XmlPath, Xml);
      for (const Format& F : {Formats[0], Formats[1]})
      {
         SCOPED_TRACE(std::string(Encoding) + ", " + F.Extension);
         LEGvector<VXXschemaFile> Files;
         const std::string Schema = Folder.path() + "/all" + F.Extension;
         VXXgenerateSchemaFiles(Engine, F.Number, COLstring(Schema.c_str()), Files);
         EXPECT_EQ(1, Files.size());
         if (Files.size() != 1)
            continue;
         VXJwriteFile(Schema, Files[0].text.c_str());
         std::string Report;
         EXPECT_TRUE(VXJxmllint({"--noout", F.Number == 0 ? "--schema" : "--dtdvalid", Schema,
                                 XmlPath},
                                Report))
             << Report << "\n" << Xml.substr(0, 600);
      }
   }
   return Documents;
}
} // namespace

// A message definition that places no segment (a new one, here matching every message the
// others do not): its grammar holds nothing, or only a group without items, or, under strict
// grammar checking, a required group that holds only a required group without items. The table
// encodings write the message's empty table, which their XSD and DTD accept; the tree
// encodings, whose documents would hold none of the message's segments, refuse to write.
TEST(VXJxmlSchemaValidation, EmptyMessageGrammar)
{
   if (!VXJhaveXmllint())
      GTEST_SKIP() << "xmllint (libxml2-utils) is not installed: run scripts/deps.sh";
   const struct
   {
      const char* Name;
      unsigned NestedGroups;
      bool Strict;
   } Shapes[] = {{"no item", 0, false},
                 {"a group without items", 1, false},
                 {"a required group in a required group, strict", 2, true}};
   const std::string Message = "MSH|^~\\&|SND|FAC|RCV|RFAC|20250301091200||ZZZ^Z99|C1|P|2.5.1\r";
   for (const auto& Shape : Shapes)
   {
      SCOPED_TRACE(Shape.Name);
      VXMengineInternal Engine;
      VXMvmdFileLoad(Engine, SamplePath.c_str());
      const unsigned Empty = Engine.addMessage();
      VXMmessageDefinitionInternal& Definition = *Engine.message(Empty);
      Definition.addIdentifier();
      Definition.setIdentValue(0, "ZZZ");
      VXMmessageGrammar* pGroup = &Definition.messageGrammar();
      for (unsigned i = 0; i < Shape.NestedGroups; ++i)
         pGroup = pGroup->insertGroup("Group", 0xFFFFFFFF);
      Engine.setLastMessageMatchesAll(true);
      Engine.setRejectBadSegmentGrammarFlag(Shape.Strict);
      // The table encodings write the message's table, which holds nothing.
      const std::map<std::string, std::string> Documents =
          checkMessageAgainstSchemas(Engine, Message, Empty, true);
      for (const auto& [Encoding, Xml] : Documents)
         EXPECT_EQ(std::string::npos, Xml.find("<MSH")) << Encoding << Xml;
      // The tree encodings would give back no message: they refuse, naming the header.
      VXJparseState State(Engine);
      for (const char* Encoding : Encodings)
      {
         if (std::string(Encoding).compare(0, 5, "TABLE") == 0)
            continue;
         SCOPED_TRACE(Encoding);
         Engine.config().setXmlEncoder(Encoding);
         std::string Refusal;
         uint32_t Code = 0;
         try
         {
            uint64_t Index = 0;
            VXJhl7ToXml(State, COLstring(std::string_view(Message)), Index);
         }
         catch (const COLerror& Error)
         {
            Refusal = Error.description().c_str();
            Code = Error.code();
         }
         EXPECT_EQ(0x80002002u, Code);
         EXPECT_NE(std::string::npos,
                   Refusal.find("The segment MSH at position 1 of the message cannot be carried "
                                "by the XML encoding \"" +
                                std::string(Encoding) + "\": the grammar of the message "
                                "definition "))
             << Refusal;
      }
   }
}

// A composite without sub-fields is simple: a field or sub-field of that type holds one value,
// which every encoding writes as the field's text and its schemas describe as text. Typed so:
// every field of ST (MSH-1 and MSH-10 among them) once ST's only sub-field is removed, and the
// first sub-field of HD (MSH-3's) typed by a new composite without sub-fields. The schemas leave
// such a field optional also where strict grammar checking makes it required.
TEST(VXJxmlSchemaValidation, FieldOfACompositeWithoutSubFields)
{
   if (!VXJhaveXmllint())
      GTEST_SKIP() << "xmllint (libxml2-utils) is not installed: run scripts/deps.sh";
   for (const bool SubField : {false, true})
   {
      SCOPED_TRACE(SubField ? "HD.1" : "fields of ST");
      VXMengineInternal Engine;
      VXMvmdFileLoad(Engine, SamplePath.c_str());
      const int Typed = Engine.compositeByName(SubField ? "HD" : "ST");
      ASSERT_GE(Typed, 0);
      VXMcompositeGrammar& Composite = *Engine.composite(static_cast<unsigned>(Typed));
      if (SubField)
      {
         VXMcompositeGrammar& Empty = *Engine.composite(Engine.addComposite());
         while (Empty.countOfField() > 0)
            Empty.removeField(0);
         Composite.setFieldCompositeType(0, &Empty);
      }
      else
         Composite.removeField(0);
      Engine.setRejectBadSegmentGrammarFlag(true);
      // MSH-3's HD.1 and MSH-10 of the message keep their values.
      for (const auto& [Encoding, Xml] : checkMessageAgainstSchemas(Engine, SampleMessages[1]))
         for (const char* Value : {">REGADT<", ">MSG00002<"})
            EXPECT_NE(std::string::npos, Xml.find(Value)) << Encoding << ": " << Value;
      checkExpanded24Segments(Engine, std::vector<std::string>(std::begin(SampleMessages),
                                                               std::end(SampleMessages)));
   }
}

// A group of a table grammar whose rows hold nothing (its only item a group without items, whose
// schema element is then declared empty) is written as an element without content in each row,
// with no line end inside: the XSD and DTD of the table encodings accept the document, and it
// keeps a row for each group the message holds.
TEST(VXJxmlSchemaValidation, GroupRowsWithoutContent)
{
   if (!VXJhaveXmllint())
      GTEST_SKIP() << "xmllint (libxml2-utils) is not installed: run scripts/deps.sh";
   VXMengineInternal Engine;
   VXMvmdFileLoad(Engine, SamplePath.c_str());
   const int Oru = Engine.messageByName("ORU_R01");
   ASSERT_GE(Oru, 0);
   const auto subGrammar = [](VXMtableGrammarInternal& Parent, const char* Name)
   {
      for (unsigned i = 0; i < Parent.countOfSubGrammar(); ++i)
         if (Parent.subGrammar(i)->name() == Name)
            return Parent.subGrammar(i);
      ADD_FAILURE() << "no table grammar " << Name << " in " << Parent.name().c_str();
      return &Parent;
   };
   VXMtableGrammarInternal& Observation = *subGrammar(
       *subGrammar(*subGrammar(Engine.message(static_cast<unsigned>(Oru))->tableGrammar(),
                               "PATIENT_RESULT"),
                   "ORDER_OBSERVATION"),
       "OBSERVATION");
   while (Observation.countOfSubGrammar() > 0)
      Observation.removeSubGrammar(0);
   Observation.addSubGrammarAt(0);
   Observation.subGrammar(0)->setName("NOTHING");
   Observation.subGrammar(0)->setGrammarRoot(Observation.messageGrammar(), 0xFFFFFFFF, false);
   for (bool Strict : {true, false})
   {
      SCOPED_TRACE(Strict ? "strict" : "lenient");
      Engine.setRejectBadSegmentGrammarFlag(Strict);
      std::map<std::string, std::string> Documents;
      try
      {
         Documents = checkMessageAgainstSchemas(Engine, SampleMessages[2], Oru, true);
      }
      catch (const COLerror& Error)
      {
         FAIL() << Error.description().c_str();
      }
      EXPECT_EQ(2u, Documents.size());
      for (const auto& [Encoding, Xml] : Documents)
      {
         // The first order's two observations, the second order's one.
         size_t Rows = 0;
         for (size_t At = Xml.find("<ORU_R01.OBSERVATION></ORU_R01.OBSERVATION>\r\n");
              At != std::string::npos;
              At = Xml.find("<ORU_R01.OBSERVATION></ORU_R01.OBSERVATION>\r\n", At + 1))
            ++Rows;
         EXPECT_EQ(3u, Rows) << Encoding << "\n" << Xml;
      }
   }
}
