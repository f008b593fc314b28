/*
 * Checks the XML that VXMtreeXmlFormatter writes from an untyped tree under a message definition,
 * with tags that carry field names and elements that wrap composites. The format helper parses
 * into Def.Tree, hands the definition, escaper and engine configuration to treeToXml and returns
 * the text. Tests change Def before they call it, since names, namespace and data types are taken
 * from there. The last test covers content for which the grammar has no room, which raises errors.
 */
#include "../../src/VXMX/VXMtreeXmlFormatter.h"
#include "../../src/VXM/VXMconfig.h"
#include "VXMXtestSupport.h"

#include <gtest/gtest.h>

namespace
{
const char* const Header = "MSH|^~\\&|APP|FAC|||200101011200||ADT^A01|42|P|2.4";

class VXMtreeXmlFormatterTest : public ::testing::Test
{
protected:
   // Xml is new for each call, so a test may call this twice with other arguments; changes made to
   // Def stay in force between the calls.
   std::string format(const std::string& Message, char Delimiter = '.', bool FieldNames = true)
   {
      Def.parse(Message);
      COLstring Xml;
      Formatter.treeToXml(Def.Tree, *Def.Adt, Xml, FieldNames, Def.Escaper, Delimiter,
                          &Def.Engine.config());
      return std::string(Xml.c_str(), Xml.size());
   }

   VXMXtestDefinition Def;
   VXMtreeXmlFormatter Formatter;
};

// Expected lines for Header, so the two must change together. MSH-5, MSH-6 and MSH-8 are empty
// there and have no line. MSH-9 is a composite, so its components sit inside a CE element.
const char* const MshLines[] = {
    "<MSH>",
    "   <MSH.1.FieldSeparator>|</MSH.1.FieldSeparator>",
    "   <MSH.2.EncodingCharacters>^~\\&amp;</MSH.2.EncodingCharacters>",
    "   <MSH.3.SendingApplication>APP</MSH.3.SendingApplication>",
    "   <MSH.4.SendingFacility>FAC</MSH.4.SendingFacility>",
    "   <MSH.7.DateTime>200101011200</MSH.7.DateTime>",
    "   <MSH.9.MessageType>",
    "      <CE>",
    "         <CE.1.C1>ADT</CE.1.C1>",
    "         <CE.2.C2>A01</CE.2.C2>",
    "      </CE>",
    "   </MSH.9.MessageType>",
    "   <MSH.10.ControlId>42</MSH.10.ControlId>",
    "   <MSH.11.ProcessingId>P</MSH.11.ProcessingId>",
    "   <MSH.12.Version>2.4</MSH.12.Version>",
    "</MSH>",
};

// Ends each line with carriage return and line feed, as the formatter does, so that the result can
// be joined with the output of VXMXlines.
std::string mshXml()
{
   std::string Text;
   for (const char* pLine : MshLines)
      (Text += pLine) += "\r\n";
   return Text;
}
} // namespace

TEST_F(VXMtreeXmlFormatterTest, WorkedExample)
{
   // The root tag is the definition's name, not the message type: tests without this line end in
   // ADT for the same header.
   Def.Adt->setName("ADT_A01");
   const std::string Xml = format(std::string(Header) + "\rPID|||1234^^^H||FAMILY^GIVEN\r");
   EXPECT_EQ(
       VXMXlines({"<?xml version=\"1.0\"?>", "<ADT_A01>"}) + mshXml() +
           VXMXlines({"<PID>", "   <PID.3.PatientIdentifierList>", "      <CX>",
                      "         <CX.1.ID>1234</CX.1.ID>",
                      "         <CX.4.AssigningAuthority>H</CX.4.AssigningAuthority>",
                      "      </CX>", "   </PID.3.PatientIdentifierList>", "   <PID.5.PatientName>",
                      "      <XPN>", "         <XPN.1.FamilyName>FAMILY</XPN.1.FamilyName>",
                      "         <XPN.2.GivenName>GIVEN</XPN.2.GivenName>", "      </XPN>",
                      "   </PID.5.PatientName>", "</PID>", "</ADT_A01>"}),
       Xml);
}

// Every value is written plain, components as well as fields: the reader escapes every value,
// so a component written with its escape sequences would come back escaped twice.
TEST_F(VXMtreeXmlFormatterTest, RepeatsEmptyRepeatsAndEscaping)
{
   const std::string Xml =
       format(std::string(Header) + "\rPID|||1^^^A~~2|A \\T\\ B <x>|\\T\\^ 'q\"\r");
   const std::string Pid = Xml.substr(Xml.find("<PID>"));
   EXPECT_EQ(VXMXlines({"<PID>",
                        "   <PID.3.PatientIdentifierList>",
                        "      <CX>",
                        "         <CX.1.ID>1</CX.1.ID>",
                        "         <CX.4.AssigningAuthority>A</CX.4.AssigningAuthority>",
                        "      </CX>",
                        "   </PID.3.PatientIdentifierList>",
                        "   <PID.3.PatientIdentifierList></PID.3.PatientIdentifierList>",
                        "   <PID.3.PatientIdentifierList>",
                        "      <CX>",
                        "         <CX.1.ID>2</CX.1.ID>",
                        "      </CX>",
                        "   </PID.3.PatientIdentifierList>",
                        "   <PID.4.AlternateId>A &amp; B &lt;x&gt;</PID.4.AlternateId>",
                        "   <PID.5.PatientName>",
                        "      <XPN>",
                        "         <XPN.1.FamilyName>&amp;</XPN.1.FamilyName>",
                        "         <XPN.2.GivenName> &apos;q&quot;</XPN.2.GivenName>",
                        "      </XPN>",
                        "   </PID.5.PatientName>",
                        "</PID>",
                        "</ADT>"}),
             Pid);
   // The escaped sub-component separator of a simple field value is resolved.
   const std::string Simple = format(std::string(Header) + "\rPID||\\T\\\r");
   EXPECT_NE(std::string::npos, Simple.find("<PID.2.PatientId>&amp;</PID.2.PatientId>"));
}

TEST_F(VXMtreeXmlFormatterTest, DelimiterNamespaceAndNoFieldNames)
{
   // The namespace reaches the formatter through the configuration, not through an argument of
   // format, and goes on the root tag.
   Def.Engine.config().xsdSettings().setXmlNamespace("urn:test");
   const std::string Xml = format(std::string(Header) + "\rPID|||7\r", '-');
   EXPECT_EQ(0u, Xml.find("<?xml version=\"1.0\"?>\r\n<ADT xmlns=\"urn:test\">\r\n"));
   // The delimiter replaces the dot in field and component tags alike.
   EXPECT_NE(std::string::npos, Xml.find("   <PID-3-PatientIdentifierList>\r\n"
                                         "      <CX>\r\n"
                                         "         <CX-1-ID>7</CX-1-ID>\r\n"));
   // Counts the letter x in the whole text: one in the declaration and one in xmlns, so 2 - 1 = 1
   // shows that the namespace is written once. The test data must stay free of a lower-case x for
   // this to hold.
   EXPECT_EQ(1u, std::count(Xml.begin(), Xml.end(), 'x') - 1 /* "xml" of the declaration */);
   // With FieldNames off the tag stops at the number: PID.2, not PID.2.PatientId.
   const std::string Short = format(std::string(Header) + "\rPID||5\r", '.', false);
   EXPECT_NE(std::string::npos, Short.find("   <PID.2>5</PID.2>\r\n"));
}

// MSH-2 holds the separators themselves, so its backslash must not be taken as the start of an
// escape sequence: it comes out as it is, and just the ampersand becomes an entity.
TEST_F(VXMtreeXmlFormatterTest, HeaderFieldTwoUnescapedOnlyWhenSkippingHeaderFields)
{
   const std::string Xml = format(std::string(Header) + "\rPID\r");
   EXPECT_NE(std::string::npos, Xml.find("<MSH.2.EncodingCharacters>^~\\&amp;<"));
}

TEST_F(VXMtreeXmlFormatterTest, OneFieldCompositeWrittenAsSimpleValue)
{
   // PID-7 (TS) has one field: sub-nodes collapse to the first one's text.
   const std::string Xml = format(std::string(Header) + "\rPID|||||||2001^junk\r");
   // The second component, junk, is left out without an error, unlike the fifth component of CX in
   // the Errors test, and no TS element appears around the value.
   EXPECT_NE(std::string::npos, Xml.find("   <PID.7.BirthDate>2001</PID.7.BirthDate>\r\n"));
}

TEST_F(VXMtreeXmlFormatterTest, NestedCompositePushedDown)
{
   // A composite whose first component is itself a composite of two fields: the plain value
   // is pushed into the nested composite's first element.
   Def.CX->setFieldDataType(0, VXMstringType);
   // VXMcompositeType marks the first component as a composite but does not say which one; the
   // next line ties it to XPN.
   VXMcompositeGrammar* pOuter = Def.composite("OUT", {VXMcompositeType, VXMstringType});
   pOuter->setFieldCompositeType(0, Def.XPN);
   Def.PID->setFieldType(3, pOuter);
   // PID-4 has no separators inside, so the value goes down through the first components, OUT.1
   // and then XPN.1. The second fields of both composites get no element.
   const std::string Xml = format(std::string(Header) + "\rPID||||plain|\r");
   const std::string Pid = Xml.substr(Xml.find("<PID>"));
   EXPECT_EQ(VXMXlines({"<PID>", "   <PID.4.AlternateId>", "      <OUT>", "         <OUT.1.C1>",
                        "         <XPN>", "            <XPN.1.FamilyName>plain</XPN.1.FamilyName>",
                        "         </XPN>", "      </OUT.1.C1>", "      </OUT>",
                        "   </PID.4.AlternateId>", "</PID>", "</ADT>"}),
             Pid);
}

TEST_F(VXMtreeXmlFormatterTest, Errors)
{
   // PV1 defines 2 fields and the message has 3, so the text asks for 3 - 2 = 1 more.
   VXM_EXPECT_ERROR(format(std::string(Header) + "\rPV1|1|I|extra\r"),
                    "Segment: PV1 has only 2 fields defined.  But the HL7 message here has "
                    "instances of this segment with 3 fields defined.  Please add 1 extra fields "
                    "to this segment.",
                    0x80000100);
   // The same check one level down: five components against the four of CX.
   VXM_EXPECT_ERROR(format(std::string(Header) + "\rPID|||1^2^3^4^5\r"),
                    "Composite: CX has only 4 fields defined.  But the HL7 message here has "
                    "instances of this composite with 5 fields defined.  Please add 1 extra "
                    "fields to this composite.",
                    0x80000100);
   // The error text quotes part of the message, so its start and its end are checked separately
   // instead of the full text. ADD_FAILURE reports the case where nothing is thrown.
   try
   {
      format(std::string(Header) + "\rZZZ|1\r");
      ADD_FAILURE() << "no error";
   }
   catch (const COLerror& Error)
   {
      const std::string Text(Error.description().c_str());
      EXPECT_EQ(0u, Text.find("There is no segment defined for this part of the HL7 message. \""));
      EXPECT_NE(std::string::npos, Text.find(".  You must define a segment for ZZZ."));
   }
   try
   {
      // The ampersand splits the first component of PID-3, but CX.1 has no composite type to hold
      // the parts. The field 0 in the error is that component, counted from zero.
      format(std::string(Header) + "\rPID|||1&x\r");
      ADD_FAILURE() << "no error";
   }
   catch (const COLerror& Error)
   {
      const std::string Text(Error.description().c_str());
      EXPECT_EQ(0u, Text.find("There is no composite defined for this part of the HL7 message. "));
      EXPECT_NE(std::string::npos, Text.find(" in field 0 in "));
   }
   // The format helper passes the engine's configuration, so the null case needs a direct call.
   Def.parse(std::string(Header) + "\r");
   COLstring Xml;
   VXM_EXPECT_PRE(Formatter.treeToXml(Def.Tree, *Def.Adt, Xml, true, Def.Escaper, '.', nullptr),
                  "pConfig != 0");
}
