/*
 * Checks the XML that VXMtreeXmlFormatterStandard writes by two routes: typedTreeToXml, which
 * walks a typed tree along a message definition, and treeToXml, which gets an untyped tree alone.
 * The fixture reshapes the shared test grammar; its typed helper then parses message text into the
 * mapping tree of Context and formats that tree. Other tests parse into Def.Tree or build a typed
 * tree by hand. Expected text is mostly compared from the PID segment on, so indentation, list
 * tags and group tags count to the character.
 */
#include "../../src/VXMX/VXMtreeXmlFormatterStandard.h"
#include "../../src/VXM/VXMconfig.h"
#include "../../src/VXM/VXMdateTimeInternal.h"
#include "../../src/VXM/VXMtableInternal.h"
#include "../../src/VXP/VXPmessage.h"
#include "../../src/VXP/VXPparseContext.h"
#include "../../src/VXP/VXPtypedMessageTree.h"
#include "../VXP/VXPgrammarTestSupport.h"
#include "VXMXtestSupport.h"

#include <gtest/gtest.h>

namespace
{
// ADT identified by "ADT" and "A01" over the grammar MSH, PID, {NK1}, with PID-3 repeating,
// and ORU with its nested repeating groups ORDER and RESULT.
class VXMtreeXmlFormatterStandardTest : public ::testing::Test
{
protected:
   // Context takes the address of Def.Engine, so Def must stay declared before Context: members
   // are built in declaration order, not in the order of this list.
   VXMtreeXmlFormatterStandardTest() : Context(&Def.Engine)
   {
      NK1 = Def.segment("NK1", {{"SetId", Def.NM}, {"Name", Def.XPN}});
      VXMmessageGrammar& Root = Def.Adt->messageGrammar();
      // The higher index goes first, so that this removal cannot shift the node the next line
      // means by index 1.
      Root.removeSubGrammar(3);
      Root.removeSubGrammar(1);
      Root.insertSegmentNode(NK1, VXPtestDefinition::npos)->setIsRepeating(true);
      // Indexes count from zero, so 2 is PID-3. Because it may repeat, its values are expected
      // inside a PID.3.LST element, while PID-5 gets no such list.
      Def.PID->setFieldMaxRepeats(2, 5);
      Def.Adt->setIdentValue(0, "ADT");
      Def.Adt->addIdentifier();
      Def.Adt->setIdentSegment(1, "MSH");
      Def.Adt->setIdentValue(1, "A01");
      // The address of the second identifier has two levels: node 8 is MSH-9 and node 1 below it
      // is its second component, so ADT^A01 yields A01.
      Def.Adt->identAddress(1).setNodeAndRepeatIndex(0, 8, 0);
      Def.Adt->identAddress(1).setNodeAndRepeatIndex(1, 1, 0);
      Def.Engine.config().setParserVersion(1);
   }

   // Parsing leaves the typed tree in Context.mappingTree(), which the formatter then reads. The
   // caller has to name the Definition that fits the message, because it goes to the formatter and
   // not to the parser.
   std::string typed(const std::string& Message, const VXMmessageDefinitionInternal& Definition)
   {
      COLref<VXMtableInternal> pTable(new VXMtableInternal);
      uint64_t Index = 0;
      VXPparseMessage(Context, COLstring(std::string_view(Message)), Index, *pTable,
                      VXPtestSegmentText, VXPtestCheckSegment);
      COLstring Xml;
      // typedTreeToXml checks this index against the engine's current configuration, so it is read
      // at the time of the call.
      Formatter.typedTreeToXml(*Context.mappingTree(), Definition, Def.Engine.currentConfig(), Xml);
      return std::string(Xml.c_str(), Xml.size());
   }

   VXMXtestDefinition Def;
   VXMsegmentGrammar* NK1;
   VXPparseContext Context;
   VXMtreeXmlFormatterStandard Formatter;
};

// MSH-1 is the first bar itself, so the date lands in MSH-7, ADT^A01 in MSH-9 and 42 in MSH-10.
const char* const Header = "MSH|^~\\&|APP|FAC|||200101011230||ADT^A01|42|P|2.4";
} // namespace

// Takes one message through parser and formatter. Composites split into component tags, the
// repeating field and the repeating segment get a list element, and empty components leave no tag:
// in 1234^^^H two are empty, so CX.1 is followed by CX.4.
TEST_F(VXMtreeXmlFormatterStandardTest, WorkedExampleTyped)
{
   const std::string Xml = typed(
       std::string(Header) + "\rPID|||1234^^^H||FAMILY^GIVEN\rNK1|1|KIN^ONE\rNK1|2\r", *Def.Adt);
   // The root name joins the two identifier values with an underscore: ADT and A01 give ADT_A01.
   EXPECT_EQ(0u, Xml.find("<ADT_A01>\r\n  <MSH>\r\n"));
   EXPECT_NE(std::string::npos, Xml.find("     <MSH.7>200101011230</MSH.7>\r\n")) << Xml;
   const size_t Pid = Xml.find("  <PID>");
   // The check must be fatal, because substr throws when npos is its start.
   ASSERT_NE(std::string::npos, Pid) << Xml;
   // The segment list adds no indentation: ADT_A01.LST.1 stands at the margin and its NK1 elements
   // are indented just as PID is. The field list inside PID does indent what it holds.
   EXPECT_EQ(VXMXlines({"  <PID>",
                        "     <PID.3.LST>",
                        "        <PID.3>",
                        "           <CX.1>1234</CX.1>",
                        "           <CX.4>H</CX.4>",
                        "        </PID.3>",
                        "     </PID.3.LST>",
                        "     <PID.5>",
                        "        <XPN.1>FAMILY</XPN.1>",
                        "        <XPN.2>GIVEN</XPN.2>",
                        "     </PID.5>",
                        "  </PID>",
                        "<ADT_A01.LST.1>",
                        "  <NK1>",
                        "     <NK1.1>1</NK1.1>",
                        "     <NK1.2>",
                        "        <XPN.1>KIN</XPN.1>",
                        "        <XPN.2>ONE</XPN.2>",
                        "     </NK1.2>",
                        "  </NK1>",
                        "  <NK1>",
                        "     <NK1.1>2</NK1.1>",
                        "  </NK1>",
                        "</ADT_A01.LST.1>",
                        "</ADT_A01>"}),
             Xml.substr(Pid))
       << Xml;
}

// Follows three levels of lists. ORU.LST.3 holds the orders, ORU.LST.2 the results of one order
// and ORU.LST.1 the notes of one result, so the outermost list has the highest number. OBX 1 and 2
// fall under OBR 1, the NTE belongs to OBX 2, and OBR 2 opens the second order with OBX 3.
TEST_F(VXMtreeXmlFormatterStandardTest, NestedGroupsListsAndEmptyRepeatingField)
{
   // With a single identifier value the root tag is that value alone, without an underscore.
   Def.Oru->setIdentValue(0, "ORU");
   // PID-3 has no value here, yet as a repeating field it still writes its list tags with nothing
   // between them, whereas the empty PID-5 leaves no trace.
   const std::string Xml = typed("MSH|^~\\&|||||||ORU|1\rPID|1\rOBR|1\rOBX|1\rOBX|2\rNTE|1\r"
                                 "OBR|2\rOBX|3\r",
                                 *Def.Oru);
   const size_t Pid = Xml.find("  <PID>");
   ASSERT_NE(std::string::npos, Pid) << Xml;
   // The first result has no NTE node in the typed tree, so no list is written for it. Group
   // elements are numbered per item of the grammar: every repeat numbers its items alike.
   EXPECT_EQ(VXMXlines({"  <PID>",
                        "     <PID.1>1</PID.1>",
                        "     <PID.3.LST>",
                        "     </PID.3.LST>",
                        "  </PID>",
                        "<ORU.LST.3>",
                        "  <ORU.GRP.1>",
                        "    <OBR>",
                        "       <OBR.1>1</OBR.1>",
                        "    </OBR>",
                        "  </ORU.GRP.1>",
                        "  <ORU.LST.2>",
                        "  <ORU.GRP.2>",
                        "    <ORU.GRP.3>",
                        "      <OBX>",
                        "         <OBX.1>1</OBX.1>",
                        "      </OBX>",
                        "    </ORU.GRP.3>",
                        "  </ORU.GRP.2>",
                        "  <ORU.GRP.2>",
                        "    <ORU.GRP.3>",
                        "      <OBX>",
                        "         <OBX.1>2</OBX.1>",
                        "      </OBX>",
                        "    </ORU.GRP.3>",
                        "    <ORU.LST.1>",
                        "    <ORU.GRP.4>",
                        "      <NTE>",
                        "         <NTE.1>1</NTE.1>",
                        "      </NTE>",
                        "    </ORU.GRP.4>",
                        "    </ORU.LST.1>",
                        "  </ORU.GRP.2>",
                        "  </ORU.LST.2>",
                        "  <ORU.GRP.1>",
                        "    <OBR>",
                        "       <OBR.1>2</OBR.1>",
                        "    </OBR>",
                        "  </ORU.GRP.1>",
                        "  <ORU.LST.2>",
                        "  <ORU.GRP.2>",
                        "    <ORU.GRP.3>",
                        "      <OBX>",
                        "         <OBX.1>3</OBX.1>",
                        "      </OBX>",
                        "    </ORU.GRP.3>",
                        "  </ORU.GRP.2>",
                        "  </ORU.LST.2>",
                        "</ORU.LST.3>",
                        "</ORU>"}),
             Xml.substr(Pid))
       << Xml;
}

// One parsed tree serves both failing calls. The typed helper is bypassed because it passes the
// current configuration index, and the first case needs a wrong one.
TEST_F(VXMtreeXmlFormatterStandardTest, NoIdentifierAndWrongConfiguration)
{
   const std::string Message = std::string(Header) + "\rPID|1\rNK1|1\r";
   COLref<VXMtableInternal> pTable(new VXMtableInternal);
   uint64_t Index = 0;
   VXPparseMessage(Context, COLstring(std::string_view(Message)), Index, *pTable,
                   VXPtestSegmentText, VXPtestCheckSegment);
   COLstring Xml;
   // Index 7 is not the engine's current configuration, so the precondition stops the call.
   VXM_EXPECT_PRE(Formatter.typedTreeToXml(*Context.mappingTree(), *Def.Adt, 7, Xml),
                  "ConfigIndex == pMessageDefinition->rootEngine()->currentConfig()");
   VXMmessageDefinitionInternal* pBare = Def.message("BARE");
   // This leaves the definition without identifiers. The root tag is built from their values, so
   // the formatter has nothing to name it by and raises an error.
   pBare->removeIdentifier(0);
   VXM_EXPECT_ERROR(Formatter.typedTreeToXml(*Context.mappingTree(), *pBare, 0, Xml),
                    "XML translation requires at least one message identifier", 0x80000100);
}

// With no definition to go by, repeats stand side by side without list tags. Sub-components take
// the name of their component, as in FamilyName.1 for A, and the parts of ZZZ, which has no
// grammar, fall back to NONAME tags.
TEST_F(VXMtreeXmlFormatterStandardTest, UntypedPath)
{
   Def.parse(std::string(Header) + "\rPID|||1^^^H~2||A&B^C\rZZZ|x|p&q^r\r");
   COLstring Xml;
   Formatter.treeToXml(Def.Tree, Xml);
   const std::string Text(Xml.c_str(), Xml.size());
   // On this route no line break follows the root tag: MSH starts on the same line.
   EXPECT_EQ(0u, Text.find("<ADT_A01><MSH>\r\n   <MSH.1>|</MSH.1>\r\n")) << Text;
   const size_t Pid = Text.find("<PID>");
   ASSERT_NE(std::string::npos, Pid);
   EXPECT_EQ(VXMXlines({"<PID>",
                        "   <PID.3>",
                        "      <CX.1>1</CX.1>",
                        "      <CX.4>H</CX.4>",
                        "   </PID.3>",
                        "   <PID.3>",
                        "      <CX.1>2</CX.1>",
                        "   </PID.3>",
                        "   <PID.5>",
                        "      <XPN.1>",
                        "         <FamilyName.1>A</FamilyName.1>",
                        "         <FamilyName.2>B</FamilyName.2>",
                        "      </XPN.1>",
                        "      <XPN.2>C</XPN.2>",
                        "   </PID.5>",
                        "</PID>",
                        "<ZZZ>",
                        "   <ZZZ.1>x</ZZZ.1>",
                        "   <ZZZ.2>",
                        "      <NONAME.1>",
                        "         <NONAME2.1>p</NONAME2.1>",
                        "         <NONAME2.2>q</NONAME2.2>",
                        "      </NONAME.1>",
                        "      <NONAME.2>r</NONAME.2>",
                        "   </ZZZ.2>",
                        "</ZZZ>",
                        "</ADT_A01>"}),
             Text.substr(Pid));
   // A header that ends before MSH-9 has no message type, so the root becomes UndefinedMessage.
   // Xml is reused, and the match at position 0 shows that a call replaces earlier content.
   Def.parse("MSH|^~\\&|\r");
   Formatter.treeToXml(Def.Tree, Xml);
   EXPECT_EQ(0u, std::string(Xml.c_str()).find("<UndefinedMessage><MSH>"));
}

// Building the typed tree by hand allows values and sub-parts to be set directly, without the
// parser.
TEST_F(VXMtreeXmlFormatterStandardTest, TypedValuesAndPartsOfPlainComponents)
{
   // Without a date grammar PID-7 comes out as the bare number 36892.000000 with a note, not as
   // date text.
   Def.TS->setFieldDateTimeGrammar(0, nullptr);
   VXMtypedMessageTree Root;
   // Node positions count from zero at each level: 1 is PID in the message, and 2 below it is
   // PID-3. Node 0, the MSH, is not made, so no MSH element is written.
   VXMtypedMessageTree& Pid = Root.makeNode(1, 0);
   Pid.makeNode(0, 0).setInteger(42);
   VXMtypedMessageTree& Id = Pid.makeNode(2, 0).makeNode(0, 0);
   Id.makeNode(0, 0).setString("a");
   // The value is set unescaped; turning the less-than sign into an entity is the formatter's
   // work.
   Id.makeNode(1, 0).setString("b<");
   Pid.makeNode(6, 0).setDateTime(VXMdateTimeInternal(2001, 1, 1, 0, 0, 0));
   Pid.makeNode(8, 0).setDouble(1.5);
   COLstring Xml;
   Formatter.typedTreeToXml(Root, *Def.Adt, Def.Engine.currentConfig(), Xml);
   // A component that has parts but no composite type writes them under its own tag name
   // and their position.
   EXPECT_EQ(VXMXlines({"<ADT_A01>", "  <PID>", "     <PID.1>42</PID.1>", "     <PID.3.LST>",
                        "        <PID.3>", "           <CX.1>", "              <CX.1.1>a</CX.1.1>",
                        "              <CX.1.2>b&lt;</CX.1.2>", "           </CX.1>",
                        "        </PID.3>", "     </PID.3.LST>",
                        "     <PID.7>36892.000000 (INVALID - not specified in the grammar)</PID.7>",
                        "     <PID.9>1.5</PID.9>", "  </PID>", "</ADT_A01>"}),
             std::string(Xml.c_str()));
}
