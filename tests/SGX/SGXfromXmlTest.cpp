/*
 * Checks how XML documents become delimited HL7 text, using a small grammar built in memory. The
 * fixture defines composites, then the segments that use them, then the message tree; tests pass
 * XML through convert() and compare the exact text and error list. Positions are compared too, so
 * line breaks and spaces in the XML literals matter. An Engine setting changed by a test holds for
 * its later conversions, while each test gets a new fixture.
 */
#include "../SGC/SGCtestSupport.h"

#include "../../src/SGX/SGXfromXmlFulltreeValidation.h"
#include "../../src/VXM/VXMcompositeGrammar.h"
#include "../../src/VXM/VXMconfig.h"

namespace
{
// Message "ADT": MSH PID [{NTE}] with NTE repeating at most twice beyond the first.
//   MSH: 1 Field Separator, 2 Encoding Characters, 3 Sending Application (HD: Namespace ID,
//        Universal ID)
//   PID: 1 Set ID (integer), 2 Patient ID (required), 3 Patient Name (XPN: Family Name, Given
//        Name (composite FN: Surname, Prefix))
//   NTE: 1 Comment
struct XmlFixture : testing::Test, SGCgrammarFixture
{
   XmlFixture()
   {
      pMessage->setName("ADT");
      VXMcompositeGrammar* pST = composite("ST", "String", {{"Value", VXMstringType}});
      VXMcompositeGrammar* pSI = composite("SI", "Sequence", {{"Value", VXMintegerType}});
      VXMcompositeGrammar* pHD = composite(
         "HD", "Hierarchic Designator", {{"Namespace ID", VXMstringType}, {"Universal ID", VXMstringType}});
      VXMcompositeGrammar* pFN =
         composite("FN", "Family Name", {{"Surname", VXMstringType}, {"Prefix", VXMstringType}});
      VXMcompositeGrammar* pXPN = composite(
         "XPN", "Person Name", {{"Family Name", VXMcompositeType}, {"Given Name", VXMstringType}});
      // composite() sets no type for a field marked VXMcompositeType, so Family Name is tied to FN
      // here. This nesting is why Surname and Prefix come out as Doe&van.
      pXPN->setFieldCompositeType(0, pFN);
      fields("MSH", "Message Header",
             {{"Field Separator", pST}, {"Encoding Characters", pST}, {"Sending Application", pHD}});
      fields("PID", "Patient Identification",
             {{"Set ID", pSI}, {"Patient ID", pST}, {"Patient Name", pXPN}});
      // Indexes count from zero: 1 is Patient ID, which the error text calls field 2.
      segment("PID")->setFieldIsRequired(1, true);
      fields("NTE", "Notes", {{"Comment", pST}});
      SGCgrammarBuilder(*this).build(root(), "MSH PID [{NTE}]");
      // Index 2 is the third item of the pattern, the NTE part. The limit counts repeats after the
      // first, so three NTE elements fit and a fourth is reported.
      root().subGrammar(2)->setMaximumRepeat(2);
   }

   VXMcompositeGrammar* composite(const char* Name, const char* Description,
                                  std::initializer_list<std::pair<const char*, VXMdataType> > Fields)
   {
      VXMcompositeGrammar* p = Engine.composite(Engine.addComposite());
      p->setName(Name);
      p->setDescription(Description);
      unsigned i = 0;
      for (const auto& Field : Fields)
      {
         p->addField();
         p->setFieldName(i, Field.first);
         // Relies on the simple types coming no later than VXMdoubleType in the enumeration. For a
         // composite field the caller must follow up with setFieldCompositeType().
         if (Field.second <= VXMdoubleType)
            p->setFieldDataType(i, Field.second);
         ++i;
      }
      return p;
   }

   void fields(const char* Name, const char* Description,
               std::initializer_list<std::pair<const char*, VXMcompositeGrammar*> > Fields)
   {
      VXMsegmentGrammar* p = segment(Name);
      p->setDescription(Description);
      unsigned i = 0;
      for (const auto& Field : Fields)
      {
         p->addField();
         p->setFieldName(i, Field.first);
         p->setFieldType(i, Field.second);
         // The largest 32-bit value leaves repeats practically unlimited, so PID.2 may occur twice
         // and come out joined by '~'.
         p->setFieldMaxRepeats(i, 0xFFFFFFFFu);
         ++i;
      }
   }

   struct Result
   {
      bool Ok;
      std::string Message;
      std::string Errors; // "line:column code fatal|description" per line
   };

   Result convert(const std::string& Xml)
   {
      // A new converter for each call keeps one conversion's errors out of the next. Its list is
      // copied into text before it goes out of scope.
      SGXfromXmlFulltreeValidation Converter;
      // Starts with text no test expects, so a conversion that left the message untouched would be
      // noticed.
      COLstring Message("stale");
      unsigned Index = 99;
      const bool Ok = Converter.convert(COLstring(std::string_view(Xml)), Engine, Message, Index);
      std::string Errors;
      SGXerrorList& List = Converter.errorList();
      for (int32_t i = 0; i < List.size(); ++i)
      {
         const SGXerror& Error = *List[i];
         Errors += std::to_string(Error.line()) + ":" + std::to_string(Error.column()) + " " +
                   SGXerror::errorCodeName(Error.errorCode()) + (Error.isFatal() ? " fatal|" : "|") +
                   SGCtestText(Error.description()) + "\n";
      }
      std::string Text = SGCtestText(Message);
      // Segments end in a carriage return, shown here as a newline to keep the expected strings
      // readable.
      for (char& c : Text)
         if (c == '\r')
            c = '\n';
      return {Ok, Text, Errors};
   }
};

const char* const Header = "<ADT>\n"
                           " <MSH.MessageHeader>\n"
                           "  <MSH.1.FieldSeparator>|</MSH.1.FieldSeparator>\n"
                           "  <MSH.2.EncodingCharacters>^~\\&amp;</MSH.2.EncodingCharacters>\n"
                           "  <MSH.3.SendingApplication><HD.HierarchicDesignator>"
                           "<HD.1.NamespaceID>APP</HD.1.NamespaceID>"
                           "<HD.2.UniversalID>1.2</HD.2.UniversalID>"
                           "</HD.HierarchicDesignator></MSH.3.SendingApplication>\n"
                           " </MSH.MessageHeader>\n";
} // namespace

TEST_F(XmlFixture, ConvertsAWholeMessage)
{
   const Result R = convert(std::string(Header) +
                            " <PID.PatientIdentification>\n"
                            "  <PID.1.SetID>1</PID.1.SetID>\n"
                            "  <PID.2.PatientID>A|B&amp;C</PID.2.PatientID>\n"
                            "  <PID.2.PatientID><![CDATA[x\ry]]></PID.2.PatientID>\n"
                            "  <!-- a comment -->\n"
                            "  <PID.3.PatientName><XPN.PersonName>"
                            "<XPN.1.FamilyName><FN.FamilyName><FN.1.Surname>Doe</FN.1.Surname>"
                            "<FN.2.Prefix>van</FN.2.Prefix></FN.FamilyName></XPN.1.FamilyName>"
                            "<XPN.2.GivenName>Jo</XPN.2.GivenName>"
                            "</XPN.PersonName></PID.3.PatientName>\n"
                            " </PID.PatientIdentification>\n"
                            " <NTE.Notes><NTE.1.Comment>one</NTE.1.Comment></NTE.Notes>\n"
                            " <NTE.Notes><NTE.1.Comment>two</NTE.1.Comment></NTE.Notes>\n"
                            "</ADT>\n");
   EXPECT_EQ("", R.Errors);
   EXPECT_TRUE(R.Ok);
   EXPECT_EQ("MSH|^~\\&|APP^1.2\nPID|1|A\\F\\B\\T\\C~x\\X0A\\y|Doe&van^Jo\nNTE|one\nNTE|two\n",
             R.Message);
}

TEST_F(XmlFixture, ProblemsAreLocated)
{
   // Not well formed: one error, no text.
   Result R = convert("<ADT><MSH.MessageHeader></ADT>");
   EXPECT_FALSE(R.Ok);
   // Columns count from zero: the closing tag starts at 24 and the error points at its name, two
   // characters on.
   EXPECT_EQ("1:26 XML00002 fatal|mismatched tag\n", R.Errors);
   EXPECT_EQ("", R.Message);

   R = convert("<ORU/>");
   EXPECT_EQ("1:0 XML00003 fatal|Message 'ORU' is not defined.\n", R.Errors);

   // A required segment missing: at the element of its enclosing group.
   R = convert(std::string(Header) + "</ADT>");
   EXPECT_FALSE(R.Ok);
   EXPECT_EQ("1:0 XML00005 fatal|The segment/group 'PID' is required but was not present in the "
             "XML.\n",
             R.Errors);
   // Unlike a document that cannot be parsed, one that breaks the grammar still yields the
   // segments found.
   EXPECT_EQ("MSH|^~\\&|APP^1.2\n", R.Message);

   // Unknown and reordered elements, a bad integer, too many repeats.
   Engine.setRejectBadSegmentGrammarFlag(true);
   // PID.3 comes first, so the walk is already past field 2 when PID.2 arrives. Its text is
   // dropped and the required field counts as missing.
   R = convert(std::string(Header) +
               " <PID.PatientIdentification>\n"
               "  <PID.3.PatientName><XPN.PersonName><XPN.2.GivenName>Jo</XPN.2.GivenName>"
               "</XPN.PersonName></PID.3.PatientName>\n"
               "  <PID.2.PatientID>late</PID.2.PatientID>\n"
               "  <PID.9.Nothing>x</PID.9.Nothing>\n"
               " </PID.PatientIdentification>\n"
               " <NTE.Notes><NTE.1.Comment>1</NTE.1.Comment></NTE.Notes>\n"
               " <NTE.Notes><NTE.1.Comment>2</NTE.1.Comment></NTE.Notes>\n"
               " <NTE.Notes><NTE.1.Comment>3</NTE.1.Comment></NTE.Notes>\n"
               " <NTE.Notes><NTE.1.Comment>4<b/></NTE.1.Comment></NTE.Notes>\n"
               " <ZZZ/>\n"
               "</ADT>\n");
   EXPECT_FALSE(R.Ok);
   // Errors on one line keep the order found: the walk's before the tree's.
   // Errors on one line keep the order found: the walk's before the tree's.
   EXPECT_EQ("7:1 XML00007 fatal|Missing required field 2 'Patient ID'\n"
             "9:2 XML00004|Found 'PID.2.PatientID', when expecting tag of form "
             "'<PID.NN.SegmentFieldName>' where NN is the segment field index.\n"
             "10:2 XML00004|Found 'PID.9.Nothing', when expecting tag of form "
             "'<PID.NN.SegmentFieldName>' where NN is the segment field index.\n"
             "15:28 XML00004|Found 'b', when expecting a single contigous string.\n"
             "15:1 XML00006 fatal|The segment/group 'NTE' exceeded the maximum number of "
             "repeats (2).\n"
             "16:1 XML00004|Found 'ZZZ', when expecting tag of form '<SEG.DESC>' or "
             "'<GROUP>'.\n",
             R.Errors);
   // The fourth NTE is written although it exceeds the limit. Absent fields keep their empty
   // places, so Patient Name stays third.
   EXPECT_EQ("MSH|^~\\&|APP^1.2\nPID|||^Jo\nNTE|1\nNTE|2\nNTE|3\nNTE|4\n", R.Message);

   // Not rejecting bad segment grammar: the check errors are listed but not fatal.
   Engine.setRejectBadSegmentGrammarFlag(false);
   R = convert(std::string(Header) +
               " <PID.PatientIdentification><PID.1.SetID>1a</PID.1.SetID>"
               "<PID.2.PatientID>p</PID.2.PatientID></PID.PatientIdentification>\n</ADT>");
   EXPECT_TRUE(R.Ok);
   EXPECT_EQ("7:28 XML00007|Invalid integer format found in field 1 'Set ID'\n", R.Errors);
}

TEST_F(XmlFixture, TrailingElementsAndTextWithoutEscaping)
{
   // A trailing element after the last segment of a grammar that ends in a segment.
   Engine.config().setEscapeDataForXmlToHL7(false);
   // Patient ID holds a bare '|' and a ready-made \F\. The first is converted and the second kept,
   // so both look alike in the result.
   Result R = convert(std::string(Header) +
                      " <PID.PatientIdentification><PID.2.PatientID>a|b\\F\\</PID.2.PatientID>"
                      "</PID.PatientIdentification>\n"
                      " <PID.PatientIdentification/>\n</ADT>");
   // Without the configuration's escaping, escape sequences pass but a delimiter still never
   // reaches the message.
   EXPECT_EQ("MSH|^~\\&|APP^1.2\nPID||a\\F\\b\\F\\\n", R.Message);
   // PID does not repeat in the grammar and cannot stand for NTE, so the second one is skipped. It
   // therefore adds no output line and no complaint about its missing Patient ID.
   EXPECT_EQ("8:1 XML00004|Found 'PID.PatientIdentification', when expecting tag of form "
             "'<SEG.DESC>' or '<GROUP>'.\n",
             R.Errors);
}
