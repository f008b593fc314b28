/*
 * Drives the version 2 and version 2.4 XML tree parsers with small documents and checks the
 * untyped message tree they fill, mostly by writing that tree back as delimited HL7 text. The
 * fixture owns one engine definition and one parse context, and its helpers take a reader by
 * reference, so one reader object serves many documents in a row and must start clean for each.
 * Refusals are compared by their full or partial error text. One test goes the long way round,
 * from HL7 text through the typed tree and XML back to text.
 */
#include "../../src/VXM/VXMconfig.h"
#include "../../src/VXM/VXMtableInternal.h"
#include "../../src/VXMX/VXMxmlAddressStackTreeParser.h"
#include "../../src/VXMX/VXMxmlHl7ConverterStandard24.h"
#include "../../src/VXMX/VXMxmlX12Converter.h"
#include "../../src/VXP/VXPmessage.h"
#include "../../src/VXP/VXPparseContext.h"
#include "../VXP/VXPgrammarTestSupport.h"
#include "VXMXtestSupport.h"

#include <gtest/gtest.h>

namespace
{
// GoogleTest builds a new fixture for each test, so a setting changed on Def.Engine in one test
// does not reach the next.
class VXMxmlAddressStackReaderTest : public ::testing::Test
{
protected:
   VXMxmlAddressStackReaderTest() : Context(&Def.Engine)
   {
      Def.Engine.config().setParserVersion(1);
      Def.Engine.config().setOutputTrailingSeparators(false);
      // Field indexes count from zero here, so 2 is PID.3, the field that the tests below repeat.
      Def.PID->setFieldMaxRepeats(2, 5);
   }

   // Segments written behind a header segment that is then left out.
   std::string text(VXMuntypedMessageTree& Tree)
   {
      // Rows of the tree are segments and column 0 of a row holds its name. The tree's rows move
      // down by one to make room for MSH in row 0, and the text is then cut after the first
      // carriage return: a tree holding NK1|1 gives "NK1|1\r".
      COLstring Out;
      VXMuntypedMessageTree Whole;
      Whole.node(0, 0).node(0, 0).setStringValue("MSH");
      for (unsigned i = 0; i < Tree.countOfSubNode(); ++i)
         Whole.setNode(i + 1, 0, &Tree.node(i, 0));
      Whole.flatwire(Out, Def.Engine.config(), 0);
      const std::string Text(Out.c_str(), Out.size());
      return Text.substr(Text.find('\r') + 1);
   }

   template <class Reader> std::string read(Reader& R, const std::string& Xml)
   {
      VXMuntypedMessageTree Tree;
      // Starts at a value other than zero so that the check after the call proves parseTree sets
      // it to 0, not that it was left alone.
      uint64_t Index = 3;
      R.parseTree(COLstring(std::string_view(Xml)), Def.Engine, Context, Index, Tree);
      EXPECT_EQ(0u, Index);
      return text(Tree);
   }

   // The fallback text matches none of the expected messages, so a document that is wrongly
   // accepted shows up as a plain mismatch.
   template <class Reader> std::string errorOf(Reader& R, const std::string& Xml)
   {
      try
      {
         read(R, Xml);
      }
      catch (const COLerror& Error)
      {
         return Error.description().c_str();
      }
      return "no error";
   }

   // Calls must come in this order: beginTree names the tree to fill, parseBegin opens the
   // document, the chunk flagged true is the last, and parseEnd closes it. Both ends of the range
   // count, so a document of n bytes is read n + 1 times, once with an empty first chunk and once
   // with an empty last one.
   template <class Reader>
   void everySplit(Reader& R, const std::string& Xml, const std::string& Expected)
   {
      for (size_t Split = 0; Split <= Xml.size(); ++Split)
      {
         VXMuntypedMessageTree Tree;
         R.beginTree(Def.Engine, Context, Tree);
         R.parseBegin();
         R.parseChunk(Xml.data(), static_cast<unsigned>(Split), false);
         R.parseChunk(Xml.data() + Split, static_cast<unsigned>(Xml.size() - Split), true);
         R.parseEnd();
         ASSERT_EQ(Expected, text(Tree)) << "split at " << Split;
      }
   }

   // Declared before Context because members are built in declaration order and Context is given
   // the address of Def.Engine.
   VXMXtestDefinition Def;
   VXPparseContext Context;
};
} // namespace

TEST_F(VXMxmlAddressStackReaderTest, Version2RoundTripForAdtAndOru)
{
   const std::pair<VXMmessageDefinitionInternal*, std::string> Cases[] = {
       {Def.Adt, "MSH|^~\\&|APP||||||ADT|1\rEVN|A01\rPID|7||1^^^H~2^^^K||FAM^GIV|||F\r"
                 "PV1|1|I\r"},
       {Def.Oru, "MSH|^~\\&|APP||||||ORU|1\rPID|1\rOBR|1|||S1^Svc\rOBX|1|ST|||v1\rNTE|1||n1\r"
                 "NTE|2||n2\rOBX|2|ST|||v2\rOBR|2\rOBX|3|ST|||v3\r"},
   };
   for (const auto& Case : Cases)
   {
      COLref<VXMtableInternal> pTable(new VXMtableInternal);
      uint64_t Index = 0;
      // The parse comes first because typedTreeToXml below reads the mapping tree that it leaves
      // in Context.
      VXPparseMessage(Context, COLstring(std::string_view(Case.second)), Index, *pTable,
                      VXPtestSegmentText, VXPtestCheckSegment);
      VXMxmlHl7ConverterStandard2 Converter;
      Converter.setConfig(&Def.Engine.config());
      COLstring Xml;
      Converter.typedTreeToXml(*Context.mappingTree(), *Case.first, 0, Xml, '.');
      VXMuntypedMessageTree Tree;
      Converter.xmlToTree(Xml, Def.Engine, Context, Index, Tree);
      COLstring Back;
      Tree.flatwire(Back, Def.Engine.config(), 0);
      const std::string Text(Back.c_str());
      // Compared from "|APP" onward, which leaves the segment name and the separator characters of
      // MSH out of the check.
      EXPECT_EQ(Case.second.substr(Case.second.find("|APP")), Text.substr(Text.find("|APP")))
          << Xml.c_str();
      // And the message read back writes the same XML again.
      COLref<VXMtableInternal> pAgain(new VXMtableInternal);
      VXPparseMessage(Context, COLstring(std::string_view(Case.second)), Index, *pAgain,
                      VXPtestSegmentText, VXPtestCheckSegment);
      COLstring Xml2;
      Converter.typedTreeToXml(*Context.mappingTree(), *Case.first, 0, Xml2, '.');
      EXPECT_EQ(std::string(Xml.c_str()), std::string(Xml2.c_str()));
   }
}

TEST_F(VXMxmlAddressStackReaderTest, Version2Rules)
{
   VXMxmlTreeParserStandard2 Reader;
   // Elements named after the root, such as ADT_A01.G, are groups and add nothing to the tree. The
   // second PID.3 becomes a repeat after '~', X.1 and X.2 become sub-subfields joined by '&', and
   // the '&' decoded from the entity is data, so it is written as \T\.
   everySplit(Reader,
              "<ADT_A01><ADT_A01.G><ADT_A01.G.H><PID><PID.3><CX.1>a b</CX.1><CX.2><X.1>s</X.1>"
              "<X.2>t</X.2></CX.2></PID.3><PID.3><CX.1>2</CX.1></PID.3><PID.5>x&amp;y</PID.5>"
              "</PID></ADT_A01.G.H></ADT_A01.G><NK1><NK1.1>1</NK1.1></NK1></ADT_A01>",
              "PID|||a b^s&t~2||x\\T\\y\rNK1|1\r");
   // Out of order fields: PID.3 after PID.5 becomes a second repeat of field 3.
   EXPECT_EQ("PID|||~b||a\r", read(Reader, "<M><PID><PID.5>a</PID.5><PID.3>b</PID.3></PID></M>"));
   EXPECT_EQ("CE.1 on line 2 position 21 is an illegal repeating tag - in HL7 only fields and "
             "segments are allowed to repeat.",
             errorOf(Reader, "<M><PID>\n<PID.3><CE.1>a</CE.1><CE.1>b</CE.1></PID.3></PID></M>"));
   // Nothing repeats here, but going back from CE.2 to CE.1 is refused in the same words; fields,
   // as shown above, may go back.
   EXPECT_EQ("CE.1 on line 1 position 29 is an illegal repeating tag - in HL7 only fields and "
             "segments are allowed to repeat.",
             errorOf(Reader, "<M><PID><PID.3><CE.2>a</CE.2><CE.1>b</CE.1></PID.3></PID></M>"));
   EXPECT_EQ("Invalid tag PID.0, tags should have format <COMPOSITE.X> where X is the index",
             errorOf(Reader, "<M><PID><PID.0/></PID></M>"));
   // Under the root M this tag does not start with the root's name, so it is not passed over as a
   // group and its last part fails as an index.
   EXPECT_EQ("Invalid tag OTHER.G, tags should have format <COMPOSITE.X> where X is the index",
             errorOf(Reader, "<M><OTHER.G/></M>"));
   EXPECT_EQ("Data in elements beyond sub-subfield level is not supported",
             errorOf(Reader, "<M><PID><PID.3><A.1><B.1><C.1/></B.1></A.1></PID.3></PID></M>"));
   // A failed read leaves nothing behind for the next document.
   EXPECT_EQ("PID|1\r", read(Reader, "<M><PID><PID.1>1</PID.1></PID></M>"));
   // With escaping off the bar goes out as it came, so one field's value looks like two fields in
   // the text.
   Def.Engine.config().setEscapeDataForXmlToHL7(false);
   EXPECT_EQ("PID|a|b\r", read(Reader, "<M><PID><PID.1>a|b</PID.1></PID></M>"));
}

// The reader labels every numbered element's node with the empty text and every segment's name
// node with the segment's name: one string for each text, shared by the nodes, not a string per
// node; the labels read as given, in this document and in the reader's next one.
TEST_F(VXMxmlAddressStackReaderTest, Version2LabelsAreSharedStrings)
{
   VXMxmlTreeParserStandard2 Reader;
   for (int Document = 0; Document < 2; ++Document)
   {
      SCOPED_TRACE(Document);
      VXMuntypedMessageTree Tree;
      uint64_t Index = 0;
      Reader.parseTree(COLstring("<M><PID><PID.1>a</PID.1><PID.3><CX.1>b</CX.1><CX.2>c</CX.2>"
                                 "</PID.3></PID><NK1><NK1.1>1</NK1.1></NK1><PID><PID.1>d</PID.1>"
                                 "</PID></M>"),
                       Def.Engine, Context, Index, Tree);
      EXPECT_EQ("PID|a||b^c\rNK1|1\rPID|d\r", text(Tree));
      ASSERT_EQ(3u, Tree.countOfSubNode());
      VXMuntypedMessageTree& Pid = Tree.node(0, 0);
      // Kept as a reference because the checks below compare addresses: equal text in separate
      // strings would fail them.
      const COLstring& Empty = Pid.node(1, 0).label();
      EXPECT_EQ(COLstring(), Empty);
      EXPECT_EQ(VXMuntypedMessageTree::eLabelNode, Pid.node(1, 0).nodeType());
      for (const VXMuntypedMessageTree* pNode :
           {&Pid.node(3, 0), &Pid.node(3, 0).node(0, 0), &Pid.node(3, 0).node(1, 0),
            &Tree.node(1, 0).node(1, 0), &Tree.node(2, 0).node(1, 0)})
         EXPECT_EQ(&Empty, &pNode->label());
      const COLstring& PidName = Pid.node(0, 0).label();
      EXPECT_EQ(COLstring("PID"), PidName);
      EXPECT_EQ(&PidName, &Tree.node(2, 0).node(0, 0).label());
      EXPECT_EQ(COLstring("NK1"), Tree.node(1, 0).node(0, 0).label());
   }
}

TEST_F(VXMxmlAddressStackReaderTest, Version24Rules)
{
   VXMxmlTreeParserStandard24 Reader;
   // The segment name is the part after the last '.', so x.PID is read as PID, and PID.0 directly
   // under the root becomes a segment named 0.
   everySplit(Reader,
              "<ADT_A01><g1R><g1R.g2R><x.PID><PID.3><CE.1>a</CE.1><CE.2>b</CE.2></PID.3>"
              "<PID.4>c</PID.4></x.PID></g1R.g2R></g1R><PID.0/></ADT_A01>",
              "PID|||a^b|c\r0\r");
   // A component met again becomes its next repeat; values are not escaped.
   VXMuntypedMessageTree Repeats;
   uint64_t I = 0;
   Reader.parseTree("<M><PID><PID.3><CE.1>a</CE.1><CE.1>b|</CE.1></PID.3></PID></M>", Def.Engine,
                    Context, I, Repeats);
   // Column 0 of a segment is its name, so PID.3 is column 3; subfields count from zero, so CE.1
   // is column 0 and its second value is repeat 1.
   const VXMuntypedMessageTree& Field = Repeats.constNode(0, 0).constNode(3, 0);
   ASSERT_EQ(2u, Field.constNode(0, 0).countOfRepeat());
   EXPECT_EQ(std::string("a"), Field.constNode(0, 0).getValue());
   EXPECT_EQ(std::string("b|"), Field.constNode(0, 1).getValue());
   EXPECT_TRUE(VXMxmlTreeParserStandard24::isGroupTag("ADT.g12R"));
   EXPECT_FALSE(VXMxmlTreeParserStandard24::isGroupTag("g0R"));
   EXPECT_FALSE(VXMxmlTreeParserStandard24::isGroupTag("gR"));
   EXPECT_EQ("Data in elements beyond sub-subfield level is not supported",
             errorOf(Reader, "<M><PID><PID.3><A.1><B.1><C.1/></B.1></A.1></PID.3></PID></M>"));
   // -1 is a well-formed number, so it fails the range check and not the format check made below.
   EXPECT_NE(std::string::npos,
             errorOf(Reader, "<M><PID><PID.-1/></PID></M>").find("outside the accepted range"));
   // A position is the whole part after the last '.': a part that starts as a number and is
   // not one is refused, never read as the number it begins with.
   for (const char* Tag : {"PID.3abc", "PID.-", "PID.3-4", "PID.0x10", "PID.1e3"})
      EXPECT_EQ("The tag <" + std::string(Tag) +
                    "> is not formed correctly: what follows its last '.' is not a position "
                    "number.",
                errorOf(Reader, "<M><PID><" + std::string(Tag) + "/></PID></M>"));
   VXMxmlHl7ConverterStandard24 Converter;
   VXMuntypedMessageTree Tree;
   uint64_t Index = 0;
   Converter.xmlToTree("<M><PID><PID.1>1</PID.1></PID></M>", Def.Engine, Context, Index, Tree);
   EXPECT_EQ("PID|1\r", text(Tree));
}
