/*
 * Checks that messages written as XML read back into the same message text, for three XML forms,
 * and pins the rules and error texts of their readers. The typed forms go from message text
 * through a parse into Context's mapping tree, then to XML, to an untyped tree and back to text;
 * the expanded form starts from Def.Tree instead. Readers and converters take their rules from the
 * configuration of Def.Engine, so a setting changed midway in a test holds for the rest of that
 * test.
 */
#include "../../src/COL/COLauto.h"
#include "../../src/VXM/VXMconfig.h"
#include "../../src/VXM/VXMtableInternal.h"
#include "../../src/VXMX/VXMxmlHl7ConverterOracle.h"
#include "../../src/VXMX/VXMxmlHl7ConverterStandard.h"
#include "../../src/VXMX/VXMxmlTreeParser.h"
#include "../../src/VXMX/VXMxmlTreeParserStandard.h"
#include "../../src/VXMX/VXMxmlX12Converter.h"
#include "../../src/VXMX/VXMxmlX12TreeParser.h"
#include "../../src/VXP/VXPmessage.h"
#include "../../src/VXP/VXPparseContext.h"
#include "../../src/VXP/VXPtypedMessageTree.h"
#include "../VXP/VXPgrammarTestSupport.h"
#include "VXMXtestSupport.h"

#include <gtest/gtest.h>

namespace
{
// gtest builds a new fixture for each test, so the changes a test makes to the grammars and the
// configuration of Def end with that test.
class VXMxmlTreeReaderTest : public ::testing::Test
{
protected:
   VXMxmlTreeReaderTest() : Context(&Def.Engine)
   {
      Def.Engine.config().setParserVersion(1);
      // Fields count from 0 here, so this lets PID-3 repeat up to five times. AdtBody needs it for
      // the two repetitions 1^^^H and 2^^^K.
      Def.PID->setFieldMaxRepeats(2, 5);
      // The messages below end each segment at its last value; separators written after that value
      // would break the comparisons.
      Def.Engine.config().setOutputTrailingSeparators(false);
   }

   // Tree written back as message text. A tree that does not start with MSH is written
   // behind a header segment, which is then left out, so that its first segment is not
   // written as a header.
   std::string text(VXMuntypedMessageTree& Tree)
   {
      COLstring Out;
      // The count is tested first, because an empty tree has no first segment to ask for its name.
      if (Tree.countOfSubNode() > 0 && std::string(Tree.constNode(0, 0).firstLeafValue()) == "MSH")
      {
         Tree.flatwire(Out, Def.Engine.config(), 0);
         return std::string(Out.c_str(), Out.size());
      }
      // The segments are hung one place further down, behind the header: a tree of PID and NTE
      // sits at 1 and 2 of Whole.
      VXMuntypedMessageTree Whole;
      Whole.node(0, 0).node(0, 0).setStringValue("MSH");
      for (unsigned i = 0; i < Tree.countOfSubNode(); ++i)
         Whole.setNode(i + 1, 0, &Tree.node(i, 0));
      Whole.flatwire(Out, Def.Engine.config(), 0);
      const std::string Text(Out.c_str(), Out.size());
      // Drops everything up to and including the first segment end, so MSH, \r, PID|1, \r leaves
      // PID|1, \r. Without a segment end, npos + 1 wraps to 0 and the whole text comes back.
      return Text.substr(Text.find('\r') + 1);
   }

   // Writes Message as the typed XML of Converter. The parse has to come first: it leaves the
   // typed tree in Context, where mappingTree() picks it up. Definition must be the one the
   // message is identified as, since the tree is written along its grammar.
   std::string typedXml(VXMxmlHl7Converter& Converter, const std::string& Message,
                        VXMmessageDefinitionInternal& Definition)
   {
      // The parse needs a table to fill, but only the mapping tree is used afterwards; the
      // reference frees the table on return.
      COLref<VXMtableInternal> pTable(new VXMtableInternal);
      uint64_t Index = 0;
      VXPparseMessage(Context, COLstring(std::string_view(Message)), Index, *pTable,
                      VXPtestSegmentText, VXPtestCheckSegment);
      COLstring Xml;
      Converter.setConfig(&Def.Engine.config());
      Converter.typedTreeToXml(*Context.mappingTree(), Definition, Def.Engine.currentConfig(), Xml,
                               '.');
      return std::string(Xml.c_str(), Xml.size());
   }

   // Reads Xml into a new tree and returns it as message text.
   std::string readBack(VXMxmlHl7Converter& Converter, const std::string& Xml)
   {
      VXMuntypedMessageTree Tree;
      // Starts at a value the reader does not give, so that the check for 0 proves the index was
      // set and not merely left alone.
      uint64_t Index = 7;
      Converter.xmlToTree(COLstring(std::string_view(Xml)), Def.Engine, Context, Index, Tree);
      EXPECT_EQ(0u, Index);
      return text(Tree);
   }

   // Reads Xml split at every position into two chunks; every split must give Expected.
   template <class Reader>
   void everySplit(Reader& R, const std::string& Xml, const std::string& Expected)
   {
      // Both ends are included: split 0 gives an empty first chunk, and a split at the full size
      // gives an empty last chunk that only carries the final flag. Four bytes of XML are thus
      // read five times.
      for (size_t Split = 0; Split <= Xml.size(); ++Split)
      {
         VXMuntypedMessageTree Tree;
         // The tree is bound before parsing begins. The same reader serves every round, so these
         // two calls must also clear what the round before left in it.
         R.beginTree(Def.Engine, Context, Tree);
         R.parseBegin();
         R.parseChunk(Xml.data(), static_cast<unsigned>(Split), false);
         R.parseChunk(Xml.data() + Split, static_cast<unsigned>(Xml.size() - Split), true);
         R.parseEnd();
         // Stops at the first split that differs, as the later ones would mostly repeat the same
         // failure.
         ASSERT_EQ(Expected, text(Tree)) << "split at " << Split;
      }
   }

   // Turns the outcome of Call into a text to compare: the description of a COLerror, or "no
   // error". Exceptions of other types pass through and fail the test.
   template <class F> static std::string errorOf(F Call)
   {
      try
      {
         Call();
      }
      catch (const COLerror& Error)
      {
         return Error.description().c_str();
      }
      return "no error";
   }

   // Declared before Context, which is built on the address of its engine and so has to be
   // destroyed first.
   VXMXtestDefinition Def;
   VXPparseContext Context;
};

// Holds what a reader could lose: skipped fields, a repeated PID-3, empty components between 1 and
// H, and a name in two components.
const char* const AdtBody = "EVN|A01\rPID|7||1^^^H~2^^^K||FAM^GIV||200101011230\rPV1|1|I\r";
// Two OBR groups, the first with two OBX, of which only the first has notes. A reader that mixed
// up the nesting would change the order of the segments.
const char* const OruBody = "PID|1\rOBR|1|||S1^Svc\rOBX|1|ST|||v1\rNTE|1||n1\rNTE|2||n2\r"
                            "OBX|2|ST|||v2\rOBR|2\rOBX|3|ST|||v3\r";
} // namespace

TEST_F(VXMxmlTreeReaderTest, ExpandedRoundTrip)
{
   VXMxmlHl7ConverterOracle Converter;
   Converter.setConfig(&Def.Engine.config());
   for (auto Case : {std::make_pair(Def.Adt, "ADT"), std::make_pair(Def.Oru, "ORU")})
   {
      // The type in MSH-9 and the body must fit the definition in Case.first, which is also given
      // to the converter below.
      const std::string Message = std::string("MSH|^~\\&|APP||||||") + Case.second + "|1\r" +
                                  (Case.first == Def.Adt ? AdtBody : OruBody);
      Def.parse(Message);
      Converter.setCurrentMessageDefinition(Case.first);
      COLstring Xml;
      Converter.treeToXml(Def.Tree, Xml, Def.Escaper, '.');
      const std::string Back = readBack(Converter, std::string(Xml.c_str()));
      // The header's own delimiters are text in the XML and come back escaped; everything
      // after them is the message as it was.
      EXPECT_EQ(Message.substr(Message.find("|APP")), Back.substr(Back.find("|APP")))
          << Xml.c_str();
   }
}

// Values are written plain and escaped again by the reader: escape sequences of fields,
// components and sub-components come back once, as they were.
TEST_F(VXMxmlTreeReaderTest, ExpandedEscapesComeBackOnce)
{
   VXMxmlHl7ConverterOracle Converter;
   Converter.setConfig(&Def.Engine.config());
   Converter.setCurrentMessageDefinition(Def.Adt);
   // CX-2 holds a name, so that PID-3 has sub-components.
   Def.CX4->setFieldCompositeType(1, Def.XPN);
   // Covers the delimiters, a hex sequence and highlighting. The seventh value is an escaped
   // escape character followed by an escaped &, so its plain text x\&y would come back wrong if it
   // were unescaped or escaped twice.
   const char* const Values[] = {"a\\F\\b", "a\\S\\b",   "a\\T\\b",      "a\\R\\b",
                                 "a\\E\\b", "a\\X09\\b", "x\\E\\\\T\\y", "<\\H\\b\\N\\"};
   for (const char* Value : Values)
   {
      // Components and a sub-component of PID-3, a plain field PID-4, a component of PID-5.
      const std::string V = Value;
      const std::string Message = "MSH|^~\\&|APP||||||ADT|1\rEVN|A01\rPID|7||" + V + "^F&" + V +
                                  "^^" + V + "~" + V + "|" + V + "|" + V + "^G\r";
      SCOPED_TRACE(Message);
      Def.parse(Message);
      COLstring Xml;
      std::string Back;
      // Writing and reading both run inside the call, so an error of either step is reported with
      // its text next to the traced message.
      EXPECT_EQ("no error", errorOf(
                                [&]
                                {
                                   Converter.treeToXml(Def.Tree, Xml, Def.Escaper, '.');
                                   Back = readBack(Converter, std::string(Xml.c_str()));
                                }));
      EXPECT_EQ(Message.substr(Message.find("|APP")), Back.substr(Back.find("|APP")))
          << Xml.c_str();
   }
}

TEST_F(VXMxmlTreeReaderTest, ExpandedRulesAndErrors)
{
   VXMxmlTreeParser Reader;
   // What the expected text shows: the prefix hl7: is dropped, a name after the digit is ignored,
   // so PID.3.Id and PID.3 are two repetitions of PID-3, and CX.2.Y inside CX becomes the second
   // component, ^d. The | in a|b is data and comes out as \F\.
   const std::string Xml = "<?xml version=\"1.0\"?>\r\n<M>\r\n<hl7:PID>\r\n"
                           "   <PID.3.Id>a|b</PID.3.Id>\r\n   <PID.3>c</PID.3>\r\n"
                           "   <PID.4.X>\r\n      <CX>\r\n"
                           "         <CX.2.Y>d</CX.2.Y>\r\n      </CX>\r\n   </PID.4.X>\r\n"
                           "   <PID.5>   </PID.5>\r\n</hl7:PID>\r\n</M>\r\n";
   // A value of blanks is a value: only blanks between elements are layout.
   everySplit(Reader, Xml, "PID|||a\\F\\b~c|^d|   \r");
   // This reader refuses a document without segments, where the standard reader below returns an
   // empty tree.
   EXPECT_EQ("No message data", errorOf(
                                    [&]
                                    {
                                       VXMuntypedMessageTree Empty;
                                       uint64_t I = 0;
                                       Reader.parseTree("<XLST/>", Def.Engine, Context, I, Empty);
                                    }));
   VXMuntypedMessageTree Tree;
   uint64_t Index = 0;
   // The wording depends on the tag: with a delimiter but no digit after it, the longer format is
   // named; PID3, which has no delimiter at all, gets the shorter one.
   EXPECT_EQ("The tag <PID.Name> is not formed correctly.  It should be of the format "
             "XXX.digit or XXX.digit.YYY.",
             errorOf(
                 [&] {
                    Reader.parseTree("<M><PID><PID.Name/></PID></M>", Def.Engine, Context, Index,
                                     Tree);
                 }));
   EXPECT_EQ("The tag <PID3> is not formed correctly.  It should be of the format XXX.digit.",
             errorOf(
                 [&] {
                    Reader.parseTree("<M><PID><PID3/></PID></M>", Def.Engine, Context, Index, Tree);
                 }));
   EXPECT_EQ(
       "Invalid tag hl7:",
       errorOf([&] { Reader.parseTree("<M><hl7:/></M>", Def.Engine, Context, Index, Tree); }));
   EXPECT_EQ(
       "xml error on line 2 column 2. mismatched tag",
       errorOf([&] { Reader.parseTree("<M><PID>\n</M>", Def.Engine, Context, Index, Tree); }));
   // The same reader object now splits tags at the underscore, so the delimiter is taken from the
   // configuration for each parse. A new tree is used because the failed parses above may have
   // left nodes in Tree.
   Def.Engine.config().setXmlDelimiter('_');
   VXMuntypedMessageTree Other;
   Reader.parseTree("<M><PID><PID_3_PatientID>x</PID_3_PatientID></PID></M>", Def.Engine, Context,
                    Index, Other);
   EXPECT_EQ("PID|||x\r", text(Other));
}

TEST_F(VXMxmlTreeReaderTest, StandardRoundTripAndRules)
{
   // The typed XML of a message without groups below the root reads back into the message.
   VXMmessageGrammar& Root = Def.Adt->messageGrammar();
   // The message carries PV1 twice, so its place in the root grammar has to repeat. Repeating
   // items are written inside a list element, which the check for ADT.LST.1 confirms.
   Root.subGrammar(3)->setIsRepeating(true);
   VXMxmlHl7ConverterStandard Converter;
   const std::string Message =
       "MSH|^~\\&|APP||||||ADT|1\rEVN|A01\rPID|7||1^^^H~2^^^K||FAM^GIV\rPV1|1|I\rPV1|2|O\r";
   const std::string Xml = typedXml(Converter, Message, *Def.Adt);
   EXPECT_NE(std::string::npos, Xml.find("<ADT.LST.1>")) << Xml;
   const std::string Back = readBack(Converter, Xml);
   EXPECT_EQ(Message.substr(Message.find("|APP")), Back.substr(Back.find("|APP"))) << Xml;
   // Items inside groups are wrapped in numbered group elements, which the reader steps over:
   // every segment comes back in its place.
   const std::string Oru = std::string("MSH|^~\\&|APP||||||ORU|1\r") + OruBody;
   const std::string OruXml = typedXml(Converter, Oru, *Def.Oru);
   EXPECT_NE(std::string::npos, OruXml.find("<ORU.GRP.4>")) << OruXml;
   const std::string OruBack = readBack(Converter, OruXml);
   EXPECT_EQ(Oru.substr(Oru.find("|APP")), OruBack.substr(OruBack.find("|APP"))) << OruXml;

   VXMxmlTreeParserStandard Reader;
   // The list element adds no level of its own, and the blank and the line break between
   // components are layout. X.1 and X.2 inside CX.2 become sub-components, s1&s2, while the & that
   // is data in PID.5 is escaped to \T\.
   everySplit(Reader,
              "<M><PID><PID.3.LST><PID.3><CX.1>a</CX.1> <CX.2><X.1>s1</X.1>"
              "<X.2>s2</X.2>\n </CX.2></PID.3></PID.3.LST><PID.5>x&amp;y</PID.5></PID></M>",
              "PID|||a^s1&s2||x\\T\\y\r");
   // Text beside elements would be lost: it is refused, where it stands.
   VXMuntypedMessageTree Mixed;
   uint64_t MixedIndex = 0;
   // The column counts from 0: 38 characters stand before <CX.2>, so the error points at the
   // element that follows the text and not at the text itself.
   EXPECT_EQ("xml error on line 1 column 38. The element <CX.2> stands in an element after its "
             "text ' between ': an element holds a value or elements, never both, so the value "
             "would be lost.",
             errorOf(
                 [&]
                 {
                    Reader.parseTree("<M><PID><PID.3><CX.1>a</CX.1> between <CX.2>s</CX.2>"
                                     "</PID.3></PID></M>",
                                     Def.Engine, Context, MixedIndex, Mixed);
                 }));
   // A list tag ends in LST, with or without a number behind it; a group tag needs a name, GRP and
   // a number.
   EXPECT_TRUE(VXMxmlTreeParserStandard::isListTag("ADT_A01.LST.12"));
   EXPECT_TRUE(VXMxmlTreeParserStandard::isListTag("PID.3.LST"));
   EXPECT_FALSE(VXMxmlTreeParserStandard::isListTag("ADT_A01.GRP.1"));
   EXPECT_TRUE(VXMxmlTreeParserStandard::isGroupTag("ADT_A01.GRP.1"));
   EXPECT_TRUE(VXMxmlTreeParserStandard::isGroupTag("A.GRP.12"));
   // Each of these lacks one part: the name before GRP, the number, the dot before the number, or
   // GRP altogether.
   for (const char* Tag : {"GRP.1", ".GRP.1", "ADT.GRP.", "ADT.GRP1", "PID.3", "PID"})
      EXPECT_FALSE(VXMxmlTreeParserStandard::isGroupTag(Tag)) << Tag;
   // Group wrappers between segments, in every chunk split.
   everySplit(Reader,
              "<M><M.GRP.1><PID><PID.1>1</PID.1></PID><M.GRP.2><NTE><NTE.1>2</NTE.1></NTE>"
              "</M.GRP.2></M.GRP.1><PV1><PV1.1>3</PV1.1></PV1></M>",
              "PID|1\rNTE|2\rPV1|3\r");
   VXMuntypedMessageTree Tree;
   uint64_t Index = 0;
   // X.1 inside CX.1 is already the lowest level, PID-3.1.1, so an element within it has no place
   // in the tree. The 26 characters before <Y> give the column.
   EXPECT_EQ("Composite sub field not supported: xml error on line 1 column 26. The element <Y> "
             "stands inside PID-3.1.1, a sub-component, which holds only its value.",
             errorOf(
                 [&]
                 {
                    Reader.parseTree(
                        "<M><PID><PID.3><CX.1><X.1><Y/></X.1></CX.1></PID.3></PID></M>", Def.Engine,
                        Context, Index, Tree);
                 }));
   EXPECT_EQ(
       "The tag <PID.x> is not formed correctly.  It should be of the format XXX.digit.",
       errorOf(
           [&]
           { Reader.parseTree("<M><PID><PID.x/></PID></M>", Def.Engine, Context, Index, Tree); }));
   VXMuntypedMessageTree Empty;
   Reader.parseTree("<M/>", Def.Engine, Context, Index, Empty);
   EXPECT_EQ(0u, Empty.countOfSubNode());
   // Without escaping, the & of the value goes into the message as it is, where it reads as a
   // sub-component separator. Above, the same value came out as x\T\y.
   Def.Engine.config().setEscapeDataForXmlToHL7(false);
   VXMuntypedMessageTree Plain;
   Reader.parseTree("<M><PID><PID.5>x&amp;y</PID.5></PID></M>", Def.Engine, Context, Index, Plain);
   EXPECT_EQ("PID|||||x&y\r", text(Plain));
}

// In this form composites have elements of their own: the field PID.3.Id holds CX.C, which holds
// the component CX.1.A. The reader must step over these extra levels without counting them as
// positions.
TEST_F(VXMxmlTreeReaderTest, FullTreeRoundTripAndRules)
{
   VXMxmlX12Converter Converter;
   for (auto Case : {std::make_pair(Def.Adt, "ADT"), std::make_pair(Def.Oru, "ORU")})
   {
      const std::string Message = std::string("MSH|^~\\&|APP||||||") + Case.second + "|1\r" +
                                  (Case.first == Def.Adt ? AdtBody : OruBody);
      const std::string Xml = typedXml(Converter, Message, *Case.first);
      const std::string Back = readBack(Converter, Xml);
      EXPECT_EQ(Message.substr(Message.find("|APP")), Back.substr(Back.find("|APP"))) << Xml;
   }
   VXMxmlX12TreeParser Reader;
   // G is a group and is stepped over. The second PID.3.Id becomes a repetition, and XPN.N inside
   // CX.2.B turns its two parts into the sub-components f&g.
   everySplit(Reader,
              "<M><G><PID.P><PID.3.Id><CX.C><CX.1.A>1</CX.1.A><CX.2.B><XPN.N><XPN.1.F>f</XPN.1.F>"
              "<XPN.2.G>g</XPN.2.G></XPN.N></CX.2.B></CX.C></PID.3.Id><PID.3.Id><CX.C><CX.1.A>2"
              "</CX.1.A></CX.C></PID.3.Id></PID.P></G></M>",
              "PID|||1^f&g~2\r");
   VXMuntypedMessageTree Tree;
   uint64_t Index = 0;
   // Positions count from 1, so 0 is refused like a malformed tag.
   EXPECT_EQ("The tag <PID.0.X> is not formed correctly.  It should be of the format "
             "Field.digit.XXX or Composite.XXX",
             errorOf(
                 [&] {
                    Reader.parseTree("<M><PID.P><PID.0.X/></PID.P></M>", Def.Engine, Context, Index,
                                     Tree);
                 }));
   // PID.3.X is the field, C.1.A the component and D.1.B the sub-component; E.1.C would be a
   // fourth level, which message text cannot express.
   EXPECT_EQ("SubField is lowest level parseable.",
             errorOf(
                 [&]
                 {
                    Reader.parseTree("<M><PID.P><PID.3.X><C.1.A><D.1.B><E.1.C/></D.1.B></C.1.A>"
                                     "</PID.3.X></PID.P></M>",
                                     Def.Engine, Context, Index, Tree);
                 }));
   // Only the range is compared, not the whole text. If nothing were thrown, "no error" would not
   // contain it and the check would fail too.
   EXPECT_NE(std::string::npos, errorOf(
                                    [&] {
                                       Reader.parseTree("<M><PID.P><PID.123456.X/></PID.P></M>",
                                                        Def.Engine, Context, Index, Tree);
                                    })
                                    .find("outside the accepted range 1 to 9999"));
}
