/*
 * Builds XML schemas from the test message definitions through each converter's addSchema and
 * checks them in two ways. Some tests walk the schema objects, looking at names, nesting and
 * occurrence limits; others write the schema as XSD text, let the same converter write a parsed
 * message as XML, and have xmllint validate one against the other. The second kind needs the
 * xmllint program and is skipped without it. The last test closes the loop by reading a document
 * made of the schema's own names back into a tree.
 */
#include "../../src/COL/COLauto.h"
#include "../../src/COL/COLostream.h"
#include "../../src/VXM/VXMconfig.h"
#include "../../src/VXM/VXMtableInternal.h"
#include "../../src/VXMX/VXMxmlHl7ConverterOracle.h"
#include "../../src/VXMX/VXMxmlHl7ConverterStandard.h"
#include "../../src/VXMX/VXMxmlHl7ConverterStandard24.h"
#include "../../src/VXMX/VXMxmlTableConverter.h"
#include "../../src/VXMX/VXMxmlX12Converter.h"
#include "../../src/VXP/VXPmessage.h"
#include "../../src/VXP/VXPparseContext.h"
#include "../../src/XML/XMLschema.h"
#include "../../src/XML/XMLxsdSchemaFormatter.h"
#include "../VXP/VXPgrammarTestSupport.h"
#include "VXMXtestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace
{
// The cast is unchecked, so the element must have a type and that type must be a collection; a
// plain string element does not qualify.
const XMLschemaCollection& collectionOf(const XMLschemaElement& Element)
{
   return static_cast<const XMLschemaCollection&>(*Element.type());
}

// Adds a second precondition to collectionOf: the main node of the collection must be a sequence.
// Tests therefore look up an element and assert that it is not null before coming here.
const XMLschemaSequence& mainOf(const XMLschemaElement& Element)
{
   return static_cast<const XMLschemaSequence&>(collectionOf(Element).mainNode());
}

// Runs xmllint on the XSD text and the document; Report receives its output.
bool xmllintAccepts(const std::string& Xsd, const std::string& Xml, std::string& Report)
{
   // mkdtemp overwrites the six X characters with a unique ending, so this must be a writable
   // array and not a pointer to a literal. A directory of its own keeps test runs side by side
   // from sharing files.
   char Dir[] = "/tmp/vxmxsdXXXXXX";
   if (mkdtemp(Dir) == nullptr)
      return false;
   const std::string XsdPath = std::string(Dir) + "/schema.xsd";
   const std::string XmlPath = std::string(Dir) + "/doc.xml";
   const std::string OutPath = std::string(Dir) + "/out.txt";
   // Each stream is a temporary that closes at the end of its statement, so both files are
   // complete before xmllint opens them.
   std::ofstream(XsdPath) << Xsd;
   std::ofstream(XmlPath) << Xml;
   // The error stream is redirected after the output stream, so both land in the file and Report
   // holds the validation messages.
   const std::string Command =
       "xmllint --noout --schema " + XsdPath + " " + XmlPath + " > " + OutPath + " 2>&1";
   // Zero means that the shell ran xmllint and it found the document valid. A missing program
   // gives a nonzero status too, which would look like a refusal, so callers test for xmllint
   // first.
   const int Status = std::system(Command.c_str());
   std::ifstream Out(OutPath);
   Report.assign(std::istreambuf_iterator<char>(Out), std::istreambuf_iterator<char>());
   std::remove(XsdPath.c_str());
   std::remove(XmlPath.c_str());
   std::remove(OutPath.c_str());
   // rmdir removes empty directories, so the three files have to go before it.
   rmdir(Dir);
   return Status == 0;
}

std::string xsdText(const XMLschema& Schema)
{
   COLstring Text;
   {
      // The inner block destroys the stream before Text is read, so the result does not depend on
      // when the stream hands over its last characters.
      COLostream Out(Text);
      XMLxsdSchemaFormatter Formatter;
      Formatter.write(Schema, Out, XMLschemaNamespaceSettings());
   }
   return std::string(Text.c_str(), Text.size());
}
} // namespace

TEST(VXMexpandedSchema, ElementsAndOccurrences)
{
   VXMXtestDefinition Def;
   VXMxmlHl7ConverterOracle Converter;
   XMLschema Schema;
   Converter.addSchema(Def.Engine, *Def.Oru, Schema);
   // Message, segments and composites are global elements.
   const XMLschemaElement* pMessage = Schema.findElement("ORU");
   ASSERT_NE(nullptr, pMessage);
   const XMLschemaSequence& Main = mainOf(*pMessage);
   ASSERT_EQ(3u, Main.countOfNodes());
   // A segment is a reference to its global element, while the ORDER group below has no element of
   // its own in this encoding and sits in the message as a bare sequence.
   EXPECT_EQ(XMLschemaNode::eReference, Main.node(0)->nodeType());
   // The ORDER group: a nested sequence, repeating; not strict, so everything is optional.
   const XMLschemaNode& Order = *Main.node(2);
   ASSERT_EQ(XMLschemaNode::eSequence, Order.nodeType());
   EXPECT_EQ(0u, Order.minOccurs);
   EXPECT_EQ(XMLschemaUnbounded, Order.maxOccurs);
   const XMLschemaElement* pPid = Schema.findElement("PID");
   ASSERT_NE(nullptr, pPid);
   EXPECT_EQ(COLstring("PID.3.PatientIdentifierList"),
             static_cast<const XMLschemaElement*>(mainOf(*pPid).node(2))->name());
   ASSERT_NE(nullptr, Schema.findElement("CX"));
   EXPECT_EQ(
       COLstring("CX.4.AssigningAuthority"),
       static_cast<const XMLschemaElement*>(mainOf(*Schema.findElement("CX")).node(3))->name());
   // A one-field composite gives a string element and no composite element.
   EXPECT_EQ(nullptr, Schema.findElement("ST"));
   // This converter refuses a message name that the schema already holds, which is why the strict
   // run below starts with a new schema.
   VXM_EXPECT_ERROR(Converter.addSchema(Def.Engine, *Def.Oru, Schema),
                    "Another message with the name ORU has already been defined in this schema",
                    0x80000100);

   // Strict grammar checking keeps required items required.
   Def.Engine.setRejectBadSegmentGrammarFlag(true);
   // The occurrences are settled while addSchema runs, so the flag is set before it. ORDER goes
   // from a minimum of 0 above to 1 here.
   XMLschema Strict;
   Converter.addSchema(Def.Engine, *Def.Oru, Strict);
   EXPECT_EQ(1u, mainOf(*Strict.findElement("ORU")).node(2)->minOccurs);
}

TEST(VXMexpandedSchema, XsdAcceptsTheXmlTheEncodingWrites)
{
   if (access("/usr/bin/xmllint", X_OK) != 0)
      GTEST_SKIP() << "xmllint (libxml2-utils) is not installed";
   VXMXtestDefinition Def;
   // Lets PID.3 repeat, as the message below does with "1^^^H~2".
   Def.PID->setFieldMaxRepeats(2, 5);
   VXMxmlHl7ConverterOracle Converter;
   Converter.setConfig(&Def.Engine.config());
   XMLschema Schema;
   Converter.addSchema(Def.Engine, *Def.Adt, Schema);
   Def.parse("MSH|^~\\&|APP||||200101011200||ADT^A01|1\rEVN|A01\r"
             "PID|7||1^^^H~2||FAM^GIV||200101011230\rPV1|1|I\r");
   // treeToXml takes no message definition as an argument, so the converter is told beforehand
   // which one Def.Tree belongs to.
   Converter.setCurrentMessageDefinition(Def.Adt);
   COLstring Xml;
   Converter.treeToXml(Def.Tree, Xml, Def.Escaper, '.');

   char Dir[] = "/tmp/vxmxsdXXXXXX";
   ASSERT_NE(nullptr, mkdtemp(Dir));
   const std::string XsdPath = std::string(Dir) + "/adt.xsd";
   const std::string XmlPath = std::string(Dir) + "/adt.xml";
   std::ofstream(XsdPath) << xsdText(Schema);
   std::ofstream(XmlPath) << Xml.c_str();
   const std::string Command =
       "xmllint --noout --schema " + XsdPath + " " + XmlPath + " > " + Dir + "/out.txt 2>&1";
   const int Status = std::system(Command.c_str());
   std::ifstream Out(std::string(Dir) + "/out.txt");
   // The extra parentheses around the first iterator keep the compiler from reading this line as
   // the declaration of a function.
   const std::string Report((std::istreambuf_iterator<char>(Out)),
                            std::istreambuf_iterator<char>());
   // An EXPECT and not an ASSERT, so that the files and the directory are still removed after a
   // failure.
   EXPECT_EQ(0, Status) << Report << "\n" << xsdText(Schema) << "\n" << Xml.c_str();
   std::remove(XsdPath.c_str());
   std::remove(XmlPath.c_str());
   std::remove((std::string(Dir) + "/out.txt").c_str());
   rmdir(Dir);
}

TEST(VXMstandardSchema, GroupsNumberedAndCompositeTypesShared)
{
   VXMXtestDefinition Def;
   // The root element joins the identifier values with an underscore. The second value needs a
   // slot of its own, made by addIdentifier, before it can be set: ORU and R01 give ORU_R01.
   Def.Oru->setIdentValue(0, "ORU");
   Def.Oru->addIdentifier();
   Def.Oru->setIdentValue(1, "R01");
   VXMxmlHl7ConverterStandard Converter;
   XMLschema Schema;
   Converter.addSchema(Def.Engine, *Def.Oru, Schema);
   const XMLschemaElement* pRoot = Schema.findElement("ORU_R01");
   ASSERT_NE(nullptr, pRoot);
   const XMLschemaSequence& Main = mainOf(*pRoot);
   ASSERT_EQ(3u, Main.countOfNodes());
   // The repeating ORDER group: a list element holding its repeats, each the items of the
   // group, every item in a group element numbered for it (OBR 1, RESULT 2, OBX 3, NTE 4).
   // Lists are numbered from the end: ORDER 3, RESULT 2, NTE 1.
   const XMLschemaElement& Orders = static_cast<const XMLschemaElement&>(*Main.node(2));
   EXPECT_EQ(COLstring("ORU_R01.LST.3"), Orders.name());
   EXPECT_EQ(0u, Orders.minOccurs);
   // ORDER stands directly in the message, so its list element holds the repeating sequence
   // itself, without a group element around it.
   const XMLschemaSequence& Order = static_cast<const XMLschemaSequence&>(*mainOf(Orders).node(0));
   EXPECT_EQ(XMLschemaUnbounded, Order.maxOccurs);
   ASSERT_EQ(2u, Order.countOfNodes());
   EXPECT_EQ(COLstring("ORU_R01.GRP.1"),
             static_cast<const XMLschemaElement&>(*Order.node(0)).name());
   const XMLschemaElement& Results = static_cast<const XMLschemaElement&>(*Order.node(1));
   EXPECT_EQ(COLstring("ORU_R01.LST.2"), Results.name());
   // RESULT is an item of ORDER, so a numbered group element wraps it. That element carries the
   // unbounded repeat, and the sequence with the items of RESULT lies one level further down.
   const XMLschemaElement& Result = static_cast<const XMLschemaElement&>(*mainOf(Results).node(0));
   EXPECT_EQ(COLstring("ORU_R01.GRP.2"), Result.name());
   EXPECT_EQ(XMLschemaUnbounded, Result.maxOccurs);
   const XMLschemaSequence& ResultItems =
       static_cast<const XMLschemaSequence&>(*mainOf(Result).node(0));
   EXPECT_EQ(COLstring("ORU_R01.GRP.3"),
             static_cast<const XMLschemaElement&>(*ResultItems.node(0)).name());
   const XMLschemaElement& Notes = static_cast<const XMLschemaElement&>(*ResultItems.node(1));
   EXPECT_EQ(COLstring("ORU_R01.LST.1"), Notes.name());
   EXPECT_EQ(COLstring("ORU_R01.GRP.4"),
             static_cast<const XMLschemaElement&>(*mainOf(Notes).node(0)).name());
   // CX nests the composite XPN: both are named types, XPN shared.
   const XMLschemaCollection* pCx = static_cast<XMLschemaCollection*>(Schema.findType("CX"));
   ASSERT_NE(nullptr, pCx);
   ASSERT_NE(nullptr, Schema.findType("XPN"));
   ASSERT_NE(nullptr, Schema.findType("CE"));
   const XMLschemaElement* pPid = Schema.findElement("PID");
   ASSERT_NE(nullptr, pPid);
   const XMLschemaElement& Pid3 = static_cast<const XMLschemaElement&>(*mainOf(*pPid).node(2));
   EXPECT_EQ(COLstring("PID.3"), Pid3.name());
   // Compares pointers: the field uses the very type object registered as CX, not an equal copy.
   EXPECT_EQ(Schema.findType("CX"), Pid3.type());
   // The group numbering restarts for the next message of the schema.
   Converter.addSchema(Def.Engine, *Def.Oru, Schema);
   // Unlike the expanded schema above, this converter accepts the same message twice. Comparing
   // names adds 0 or 1 for each element, and the total of 2 shows that both additions made a root
   // element.
   unsigned Roots = 0;
   for (unsigned i = 0; i < Schema.countOfElements(); ++i)
      Roots += Schema.element(i)->name() == "ORU_R01";
   EXPECT_EQ(2u, Roots);
   EXPECT_NE(std::string::npos, xsdText(Schema).find("ORU_R01.GRP.1"));
}

TEST(VXMfullTreeSchemas, XsdAcceptsTheTypedXmlOfBothEncodings)
{
   if (access("/usr/bin/xmllint", X_OK) != 0)
      GTEST_SKIP() << "xmllint (libxml2-utils) is not installed";
   VXMXtestDefinition Def;
   Def.Engine.config().setParserVersion(1);
   Def.PID->setFieldMaxRepeats(2, 5);
   VXPparseContext Context(&Def.Engine);
   const std::pair<VXMmessageDefinitionInternal*, std::string> Cases[] = {
       {Def.Adt, "MSH|^~\\&|APP||||||ADT^A01|1\rEVN|A01\rPID|7||1^^^H~2||FAM^GIV||2001\r"
                 "PV1|1|I\r"},
       {Def.Oru, "MSH|^~\\&|APP||||||ORU|1\rPID|1\rOBR|1|||S1^Svc\rOBX|1|ST|||v1\rNTE|1||n\r"
                 "OBR|2\rOBX|3|ST|||v3\r"},
   };
   // Two encodings times two messages make four rounds, each with its own converter, schema and
   // table, so a document is validated against the schema of its own message and encoding.
   for (bool Version2 : {false, true})
      for (const auto& Case : Cases)
      {
         COLauto<VXMxmlX12Converter> pConverter(Version2 ? new VXMxmlHl7ConverterStandard2
                                                         : new VXMxmlX12Converter);
         pConverter->setConfig(&Def.Engine.config());
         XMLschema Schema;
         pConverter->addSchema(Def.Engine, *Case.first, Schema);
         COLref<VXMtableInternal> pTable(new VXMtableInternal);
         uint64_t Index = 0;
         VXPparseMessage(Context, COLstring(std::string_view(Case.second)), Index, *pTable,
                         VXPtestSegmentText, VXPtestCheckSegment);
         COLstring Xml;
         // The XML comes from the mapping tree that the parse just above left in Context, so the
         // two calls must stay in this order.
         pConverter->typedTreeToXml(*Context.mappingTree(), *Case.first, 0, Xml, '.');
         std::string Report;
         EXPECT_TRUE(xmllintAccepts(xsdText(Schema), Xml.c_str(), Report))
             << pConverter->name() << "\n"
             << Report << "\n"
             << xsdText(Schema) << "\n"
             << Xml.c_str();
      }
}

TEST(VXMfullTreeSchemas, StrictOccurrences)
{
   VXMXtestDefinition Def;
   // The full-tree encoding builds the description into the segment's element name with the space
   // dropped, hence PID.PatientIdentification below.
   Def.PID->setDescription("Patient Identification");
   Def.CX4->setDescription("Extended Composite ID");
   Def.Engine.setRejectBadSegmentGrammarFlag(true);
   VXMmessageGrammar* pOrder = Def.Oru->messageGrammar().subGrammar(2);
   // A maximum repeat counts the occurrences after the first one: 3 here becomes a maxOccurs of 4
   // for ORDER, and the 5 given to PID.3 becomes 6.
   pOrder->setMaximumRepeat(3);
   Def.PID->setFieldMaxRepeats(2, 5);
   VXMxmlX12Converter FullTree;
   XMLschema Schema;
   FullTree.addSchema(Def.Engine, *Def.Oru, Schema);
   const XMLschemaElement& Order =
       static_cast<const XMLschemaElement&>(*mainOf(*Schema.findElement("ORU")).node(2));
   EXPECT_EQ(COLstring("ORDER"), Order.name());
   EXPECT_EQ(1u, Order.minOccurs);
   EXPECT_EQ(4u, Order.maxOccurs);
   // RESULT repeats without a limit.
   EXPECT_EQ(XMLschemaUnbounded, mainOf(Order).node(1)->maxOccurs);
   const XMLschemaElement& Pid3 = static_cast<const XMLschemaElement&>(
       *mainOf(*Schema.findElement("PID.PatientIdentification")).node(2));
   EXPECT_EQ(6u, Pid3.maxOccurs);

   // From the same definition, version 2 puts the message name before the group name and leaves
   // ORDER unbounded in spite of its maximum repeat of 3.
   VXMxmlHl7ConverterStandard2 Version2;
   XMLschema Schema2;
   Version2.addSchema(Def.Engine, *Def.Oru, Schema2);
   const XMLschemaElement& Order2 =
       static_cast<const XMLschemaElement&>(*mainOf(*Schema2.findElement("ORU")).node(2));
   EXPECT_EQ(COLstring("ORU.ORDER"), Order2.name());
   EXPECT_EQ(XMLschemaUnbounded, Order2.maxOccurs);
   // Sub-fields are global elements shared by every composite field of the type.
   EXPECT_NE(nullptr, Schema2.findElement("CX.1"));
   // CX was given a description above, yet version 2 names sub-fields by number, so the
   // description must not turn up in an element name.
   EXPECT_EQ(nullptr, Schema2.findElement("CX.ExtendedCompositeID"));
}

TEST(VXMtableSchema, XsdAcceptsTableXmlWithShortAndLongTags)
{
   VXMXtestDefinition Def;
   Def.Engine.config().setParserVersion(1);
   VXPparseContext Context(&Def.Engine);
   for (bool LongTags : {false, true})
   {
      // Both kinds of converter are held through the short-tag class, so the rest of the loop is
      // the same for either.
      COLauto<VXMxmlTableConverter> pConverter(LongTags ? new VXMxmlTableConverterLong
                                                        : new VXMxmlTableConverter);
      XMLschema Schema;
      pConverter->addSchema(Def.Engine, *Def.Adt, Schema);
      pConverter->addSchema(Def.Engine, *Def.Oru, Schema);
      // One document element holding both messages.
      const XMLschemaElement* pDocument = Schema.findElement("Varanex_Import");
      ASSERT_NE(nullptr, pDocument);
      // One node for each message added, so a single XSD can validate documents of both.
      EXPECT_EQ(2u, mainOf(*pDocument).countOfNodes());
      const XMLschemaElement* pPatient = Schema.findElement("Patient");
      ASSERT_NE(nullptr, pPatient);
      // The second column of the table: long tags put the table name in front of the column name,
      // short tags use the column name alone.
      EXPECT_EQ(COLstring(LongTags ? "Patient.Family" : "Family"),
                static_cast<const XMLschemaElement*>(mainOf(*pPatient).node(1))->name());
      // Tested inside the loop and answered with continue, so the structure checks above still run
      // for both tag styles on a machine without xmllint.
      if (access("/usr/bin/xmllint", X_OK) != 0)
         continue;
      for (const char* pMessage :
           {"MSH|^~\\&|||||||ADT|42\rEVN|A01\rPID|7||||A^B|||2|1.5\r",
            "MSH|^~\\&|||||||ORU|1\rPID|1\rOBR|1|||S1\rOBX|1||||v1\rOBX|2||||v2\r"})
      {
         COLref<VXMtableInternal> pTable(new VXMtableInternal);
         uint64_t Index = 0;
         VXPparseMessage(Context, COLstring(pMessage), Index, *pTable, VXPtestSegmentText,
                         VXPtestCheckSegment);
         COLstring Xml;
         // Here the XML is written from the table that the parse filled, not from the mapping tree
         // in Context as in the full-tree test.
         pConverter->tableToXml(Xml, *pTable);
         std::string Report;
         EXPECT_TRUE(xmllintAccepts(xsdText(Schema), Xml.c_str(), Report))
             << Report << "\n"
             << xsdText(Schema) << "\n"
             << Xml.c_str();
      }
   }
}

TEST(VXMexpanded24Schema, GroupsAndGlobalSubFields)
{
   VXMXtestDefinition Def;
   Def.Oru->setIdentValue(0, "ORU");
   Def.Oru->addIdentifier();
   Def.Oru->setIdentValue(1, "R01");
   VXMxmlHl7ConverterStandard24 Converter;
   XMLschema Schema;
   Converter.addSchema(Def.Engine, *Def.Oru, Schema);
   // This encoding joins the identifier values with a dash, where the numbered-group schema above
   // uses an underscore.
   const XMLschemaElement* pRoot = Schema.findElement("ORU-R01");
   ASSERT_NE(nullptr, pRoot);
   // A group element g1R wraps the whole message. Each nested group adds the next number to its
   // parent's name, so ORDER is g1R.g2R and RESULT, inside it, is g1R.g2R.g3R.
   const XMLschemaElement& Top = static_cast<const XMLschemaElement&>(*mainOf(*pRoot).node(0));
   EXPECT_EQ(COLstring("g1R"), Top.name());
   const XMLschemaElement& Order = static_cast<const XMLschemaElement&>(*mainOf(Top).node(2));
   EXPECT_EQ(COLstring("g1R.g2R"), Order.name());
   EXPECT_EQ(COLstring("g1R.g2R.g3R"),
             static_cast<const XMLschemaElement&>(*mainOf(Order).node(1)).name());
   ASSERT_NE(nullptr, Schema.findType("CX"));
   EXPECT_NE(nullptr, Schema.findElement("CX.1"));
   // XPN gets its global elements although it is reached through CX, the composite that nests it.
   EXPECT_NE(nullptr, Schema.findElement("XPN.2"));
}

TEST(VXMexpanded24Schema, FieldNamesReadBackAsFieldsWhateverTheXmlDelimiter)
{
   for (const char Delimiter : {'.', '_'})
   {
      VXMXtestDefinition Def;
      // Set before addSchema, which makes the names. With '_' they must still come out as PID.3
      // and CX.1, because the reader finds a position after the last '.'.
      Def.Engine.config().setXmlDelimiter(Delimiter);
      VXMxmlHl7ConverterStandard24 Converter;
      XMLschema Schema;
      Converter.addSchema(Def.Engine, *Def.Adt, Schema);
      const XMLschemaElement* pPid = Schema.findElement("PID");
      ASSERT_NE(nullptr, pPid);
      const COLstring Field = static_cast<const XMLschemaElement&>(*mainOf(*pPid).node(2)).name();
      EXPECT_EQ(std::string("PID.3"), Field.c_str());
      const XMLschemaCollection* pCx = static_cast<XMLschemaCollection*>(Schema.findType("CX"));
      ASSERT_NE(nullptr, pCx);
      // In the composite type a sub-field is a reference, so its name is read from the global
      // element it points to.
      const COLstring SubField =
          static_cast<const XMLschemaReference&>(
              *static_cast<const XMLschemaSequence&>(pCx->mainNode()).node(0))
              .element()
              ->name();
      EXPECT_EQ(std::string("CX.1"), SubField.c_str());

      // A document of the names the schema gives reads back as PID-3.1.
      const COLstring Xml = COLstring("<ADT><g1R><PID><") + Field + "><" + SubField + ">a</" +
                            SubField + "></" + Field + "></PID></g1R></ADT>";
      VXPparseContext Context(&Def.Engine);
      VXMuntypedMessageTree Tree;
      uint64_t Index = 0;
      Converter.xmlToTree(Xml, Def.Engine, Context, Index, Tree);
      // ADT and g1R add no rows of their own, which leaves the PID segment as the single row.
      ASSERT_EQ(1u, Tree.countOfSubNode()) << Xml.c_str();
      const VXMuntypedMessageTree& Pid = Tree.constNode(0, 0);
      // Column 0 is the segment name and PID.3 is column 3, so at least four columns must exist
      // before the next line reads it.
      ASSERT_GT(Pid.countOfSubNode(), 3u) << Xml.c_str();
      EXPECT_EQ(std::string("a"), Pid.constNode(3, 0).constNode(0, 0).getValue());
   }
}
