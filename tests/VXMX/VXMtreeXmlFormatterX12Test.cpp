/*
 * Compares the XML that VXMtreeXmlFormatterX12 and VXMtreeXmlFormatterStandard2 write from typed
 * trees. The first puts descriptions and field names into its tags and wraps composites in an
 * element of their own; the second uses bare numbered tags, no composite element, and group tags
 * prefixed with the message name. The typed helper parses a message and runs the formatter it is
 * given, and from cuts the text down to the part to compare. An environment variable also steers
 * the output, so the fixture clears it before and after each test.
 */
#include "../../src/VXMX/VXMtreeXmlFormatterX12.h"
#include "../../src/VXM/VXMconfig.h"
#include "../../src/VXM/VXMdateTimeInternal.h"
#include "../../src/VXM/VXMtableInternal.h"
#include "../../src/VXP/VXPmessage.h"
#include "../../src/VXP/VXPparseContext.h"
#include "../../src/VXP/VXPtypedMessageTree.h"
#include "../VXP/VXPgrammarTestSupport.h"
#include "VXMXtestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// ADT_A01 over MSH, PID, {INSURANCE: IN1}, with the descriptions of the worked example.
class VXMtreeXmlFormatterX12Test : public ::testing::Test
{
protected:
   VXMtreeXmlFormatterX12Test() : Context(&Def.Engine)
   {
      // The environment belongs to the whole process, so a value left by the shell or another test
      // would change the expected output. The destructor clears it again, even after a failed
      // check.
      unsetenv("VXM_XML_USE_PRESENT_BUT_NULL");
      IN1 = Def.segment("IN1", {{"SetId", Def.NM}, {"Plan", Def.CE}});
      IN1->setDescription("Insurance");
      Def.MSH->setDescription("Message Header");
      Def.PID->setDescription("Patient Identification");
      // Descriptions join the tag with their spaces removed: this one gives CX.ExtendedCompositeID
      // around the components of PID-3.
      Def.CX4->setDescription("Extended Composite ID");
      Def.XPN->setDescription("Person Name");
      Def.PID->setFieldMaxRepeats(2, 5);
      Def.Adt->setName("ADT_A01");
      VXMmessageGrammar& Root = Def.Adt->messageGrammar();
      // The higher index is removed first, so that index 1 still means the same node in the next
      // line.
      Root.removeSubGrammar(3);
      Root.removeSubGrammar(1);
      // The pointer is kept so that a test can rename the group after it has been inserted.
      Insurance = Root.insertGroup("INSURANCE", VXPtestDefinition::npos);
      Insurance->setIsRepeating(true);
      Insurance->insertSegmentNode(IN1, VXPtestDefinition::npos);
      Def.Engine.config().setParserVersion(1);
   }
   ~VXMtreeXmlFormatterX12Test() override { unsetenv("VXM_XML_USE_PRESENT_BUT_NULL"); }

   // The formatter comes by reference because Version2 is passed here as its base type; a copy
   // would be sliced to that base.
   std::string typed(VXMtreeXmlFormatterX12& Formatter, const std::string& Message)
   {
      COLref<VXMtableInternal> pTable(new VXMtableInternal);
      uint64_t Index = 0;
      VXPparseMessage(Context, COLstring(std::string_view(Message)), Index, *pTable,
                      VXPtestSegmentText, VXPtestCheckSegment);
      COLstring Xml;
      Formatter.typedTreeToXml(*Context.mappingTree(), *Def.Adt, Def.Engine.currentConfig(), Xml,
                               &Def.Engine.config());
      return std::string(Xml.c_str(), Xml.size());
   }

   // If pStart is missing, the whole text comes back behind a marker: the comparison then fails
   // and prints what was written, where substr with npos would throw.
   static std::string from(const std::string& Xml, const char* pStart)
   {
      const size_t Position = Xml.find(pStart);
      return Position == std::string::npos ? "<not found>\r\n" + Xml : Xml.substr(Position);
   }

   VXMXtestDefinition Def;
   VXMsegmentGrammar* IN1;
   VXMmessageGrammar* Insurance;
   // Holds the address of Def.Engine, so it must stay declared after Def, which is then built
   // first and destroyed last.
   VXPparseContext Context;
   VXMtreeXmlFormatterX12 FullTree;
   VXMtreeXmlFormatterStandard2 Version2;
};

const char* const Message = "MSH|^~\\&|APP||||||ADT^A01|42\rPID|||1234^^^H\rIN1|1\r";
} // namespace

// A segment tag is its name plus its description, a field tag its number plus its field name. The
// group tag is the plain group name, with no message name before it.
TEST_F(VXMtreeXmlFormatterX12Test, WorkedExampleFullTree)
{
   const std::string Xml = typed(FullTree, Message);
   EXPECT_EQ(0u,
             Xml.find(VXMXlines({"<?xml version=\"1.0\"?>", "<ADT_A01>", "  <MSH.MessageHeader>"})))
       << Xml;
   EXPECT_EQ(VXMXlines({"  <PID.PatientIdentification>", "     <PID.3.PatientIdentifierList>",
                        "        <CX.ExtendedCompositeID>", "           <CX.1.ID>1234</CX.1.ID>",
                        "           <CX.4.AssigningAuthority>H</CX.4.AssigningAuthority>",
                        "        </CX.ExtendedCompositeID>", "     </PID.3.PatientIdentifierList>",
                        "  </PID.PatientIdentification>", "  <INSURANCE>", "    <IN1.Insurance>",
                        "       <IN1.1.SetId>1</IN1.1.SetId>", "    </IN1.Insurance>",
                        "  </INSURANCE>", "</ADT_A01>"}),
             from(Xml, "  <PID.PatientIdentification>"));
}

// No CX element is written here, yet the components keep the indentation they have inside one: 11
// spaces below a field at 5, where the full tree puts CX at 8.
TEST_F(VXMtreeXmlFormatterX12Test, WorkedExampleVersion2)
{
   const std::string Xml = typed(Version2, Message);
   EXPECT_EQ(0u, Xml.find(VXMXlines({"<?xml version=\"1.0\"?>", "<ADT_A01>", "  <MSH>"}))) << Xml;
   EXPECT_EQ(VXMXlines({"  <PID>", "     <PID.3>", "           <CX.1>1234</CX.1>",
                        "           <CX.4>H</CX.4>", "     </PID.3>", "  </PID>",
                        "  <ADT_A01.INSURANCE>", "    <IN1>", "       <IN1.1>1</IN1.1>",
                        "    </IN1>", "  </ADT_A01.INSURANCE>", "</ADT_A01>"}),
             from(Xml, "  <PID>"));
}

// Repeats of a field or a group follow one another as complete elements, with no list tag around
// them.
TEST_F(VXMtreeXmlFormatterX12Test, RepeatsNamespaceAndGroupNames)
{
   // One group name gives two tags: Version2 writes ADT_A01.PATIENT_VISIT, with capitals and an
   // underscore, and FullTree writes PatientVisit, with the space dropped.
   Insurance->setGrammarName("Patient Visit");
   Def.Engine.config().xsdSettings().setXmlNamespace("urn:x");
   const std::string Message2 = "MSH|^~\\&|APP||||||ADT^A01|42\rPID|||1~2\rIN1|1\rIN1|2\r";
   const std::string Xml = typed(Version2, Message2);
   EXPECT_EQ(0u, Xml.find("<?xml version=\"1.0\"?>\r\n<ADT_A01 xmlns=\"urn:x\">\r\n"));
   EXPECT_EQ(VXMXlines({"  <PID>", "     <PID.3>", "           <CX.1>1</CX.1>", "     </PID.3>",
                        "     <PID.3>", "           <CX.1>2</CX.1>", "     </PID.3>", "  </PID>",
                        "  <ADT_A01.PATIENT_VISIT>", "    <IN1>", "       <IN1.1>1</IN1.1>",
                        "    </IN1>", "  </ADT_A01.PATIENT_VISIT>", "  <ADT_A01.PATIENT_VISIT>",
                        "    <IN1>", "       <IN1.1>2</IN1.1>", "    </IN1>",
                        "  </ADT_A01.PATIENT_VISIT>", "</ADT_A01>"}),
             from(Xml, "  <PID>"));
   const std::string Full = typed(FullTree, Message2);
   EXPECT_NE(std::string::npos, Full.find("\r\n  <PatientVisit>\r\n    <IN1.Insurance>\r\n"));
}

// The same Version2 object follows the variable as it changes between calls, so a setting is not
// carried from one document to the next. With the variable unset, the two quotes of PID-1 are
// written as entities.
TEST_F(VXMtreeXmlFormatterX12Test, PresentButNullReadOncePerDocument)
{
   // PID-1 is an integer field: with "no" its typed value is written instead.
   const std::string Message3 = "MSH|^~\\&|APP||||||ADT^A01|42\rPID|\"\"\rIN1|1\r";
   EXPECT_NE(std::string::npos,
             typed(Version2, Message3).find("     <PID.1>&quot;&quot;</PID.1>\r\n"));
   // The value is compared with case: No leaves the quotes in place, while no switches them off.
   setenv("VXM_XML_USE_PRESENT_BUT_NULL", "No", 1);
   EXPECT_NE(std::string::npos,
             typed(Version2, Message3).find("     <PID.1>&quot;&quot;</PID.1>\r\n"));
   setenv("VXM_XML_USE_PRESENT_BUT_NULL", "no", 1);
   const std::string Plain = typed(Version2, Message3);
   EXPECT_EQ(std::string::npos, Plain.find("&quot;&quot;</PID.1>")) << Plain;
}

TEST_F(VXMtreeXmlFormatterX12Test, NestedPlainValueWrappedInNestedCompositeAndDates)
{
   // CX of the parser tests: an integer, then a composite XPN. A plain value in the XPN
   // component is wrapped in the XPN element, whose end tag ends its line.
   Def.PID->setFieldType(2, Def.CX);
   Def.CX->setDescription("Id");
   // Without a date grammar PID-7 is written as date and time text followed by a note.
   Def.TS->setFieldDateTimeGrammar(0, nullptr);
   VXMtypedMessageTree Root;
   // Position 1 is PID. No node is made for MSH or the group, so neither shows up in the output.
   VXMtypedMessageTree& Pid = Root.makeNode(1, 0);
   VXMtypedMessageTree& Id = Pid.makeNode(2, 0);
   Id.makeNode(0, 0).setInteger(7);
   // A plain string where the grammar expects an XPN. It keeps the tag of its own position,
   // CX.2.C2, inside the XPN element and does not become XPN.1.
   Id.makeNode(1, 0).setString("FAM");
   Pid.makeNode(6, 0).setDateTime(VXMdateTimeInternal(2004, 5, 6, 7, 8, 9));
   COLstring Xml;
   FullTree.typedTreeToXml(Root, *Def.Adt, Def.Engine.currentConfig(), Xml, &Def.Engine.config());
   EXPECT_EQ(VXMXlines({"  <PID.PatientIdentification>", "     <PID.3.PatientIdentifierList>",
                        "        <CX.Id>", "           <CX.1.C1>7</CX.1.C1>",
                        "           <XPN.PersonName>", "               <CX.2.C2>FAM</CX.2.C2>",
                        "           </XPN.PersonName>", "        </CX.Id>",
                        "     </PID.3.PatientIdentifierList>",
                        "     <PID.7.BirthDate>2004/05/06 07:08:09 (INVALID - not specified in "
                        "the grammar)</PID.7.BirthDate>",
                        "  </PID.PatientIdentification>", "</ADT_A01>"}),
             from(std::string(Xml.c_str()), "  <PID.PatientIdentification>"));
   // The index must be the engine's current one, and the configuration must be given; these two
   // calls break one rule each.
   VXM_EXPECT_PRE(FullTree.typedTreeToXml(Root, *Def.Adt, 3, Xml, &Def.Engine.config()),
                  "pMessageDefinition->rootEngine()->currentConfig() == ConfigIndex");
   VXM_EXPECT_PRE(FullTree.typedTreeToXml(Root, *Def.Adt, 0, Xml, nullptr), "pConfig != 0");
}

// The untyped route breaks lines in its own way: a break follows the opening tag of an element
// with children, while simple elements run on in one line with their indentation as the gap. The
// descriptions set by the fixture do not appear, so the tag is plain PID.
TEST_F(VXMtreeXmlFormatterX12Test, UntypedPathLineStyle)
{
   Def.parse("MSH|^~\\&|A||||||ADT^A01\rPID|1||5^^^H\r");
   COLstring Xml;
   FullTree.treeToXml(Def.Tree, Xml);
   const std::string Text(Xml.c_str());
   EXPECT_EQ(0u, Text.find("<ADT_A01>\r\n<MSH>\r\n   <MSH.1>|</MSH.1>   <MSH.2>")) << Text;
   // PID-2 is empty and leaves no tag, so PID.3 comes right after PID.1. No break follows the end
   // tag of PID.3, but one follows that of PID.
   EXPECT_NE(std::string::npos,
             Text.find("<PID>\r\n   <PID.1>1</PID.1>   <PID.3>\r\n      <CX.1>5</CX.1>"
                       "      <CX.4>H</CX.4>   </PID.3></PID>\r\n</ADT_A01>\r\n"))
       << Text;
}
