/*
 * Builds small schemas in memory, writes them through the XSD, DTD and BizTalk formatters, and
 * compares the text with fixture files or literal strings. A schema is put together from nodes
 * whose ownership passes upwards, then handed to a formatter that writes into a string. Refusals
 * are checked by the description of the COLerror thrown. The tests at the end drive the tag and
 * attribute writer below the formatters directly. One of them switches the text mode, which
 * outlives a call, and so sets it back after each case.
 */
#include "../../src/COL/COLerror.h"
#include "../../src/COL/COLostream.h"
#include "../../src/XML/XMLbiztalkSchemaFormatter.h"
#include "../../src/XML/XMLdtdSchemaFormatter.h"
#include "../../src/XML/XMLschema.h"
#include "../../src/XML/XMLschemaFormatterFactory.h"
#include "../../src/XML/XMLtextMode.h"
#include "../../src/XML/XMLtextWriter.h"
#include "../../src/XML/XMLxsdSchemaFormatter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace
{
// Binary mode keeps the line ends as stored, so the comparison is byte for byte. A file that can't
// be opened yields an empty string and shows up as a mismatch in the test.
std::string readFixture(const char* Name)
{
   std::ifstream File(std::string(XML_FIXTURE_DIR) + "/" + Name, std::ios::binary);
   std::stringstream Text;
   Text << File.rdbuf();
   return Text.str();
}

// Turns a refusal into a comparable string. Only COLerror is caught; another exception leaves the
// helper and fails the test. An Action that returns normally gives "no error", which the text
// writer test also uses to tell its two outcomes apart.
std::string errorText(const std::function<void()>& Action)
{
   try
   {
      Action();
   }
   catch (const COLerror& Error)
   {
      return std::string(Error.description().c_str());
   }
   return "no error";
}

// Shared says who deletes Type: true leaves it to someone else, as the static built-in types and
// types registered with addType require; false gives it to the element. The element itself is the
// caller's until it is added to a collection or schema.
XMLschemaElement* element(const char* Name, XMLschemaType* Type, bool Shared, unsigned Min = 1,
                          unsigned Max = 1)
{
   XMLschemaElement* Element = new XMLschemaElement(COLstring(Name), Type, Shared);
   Element->minOccurs = Min;
   Element->maxOccurs = Max;
   return Element;
}

// A message MSG with simple, enumeration, nested-sequence, reference and shared-type
// children, a global element PID, a named collection SegType and a named enumeration Codes.
void buildMessageSchema(XMLschema& Schema)
{
   // SegType and Codes are used by the elements S and C as shared types, so the addType calls at
   // the end are what gives them an owner.
   XMLschemaCollection* SegType = new XMLschemaCollection(COLstring("SegType"));
   SegType->addElement(element("X", &XMLschemaSimple::String, true, 0));
   XMLschemaEnumeration* Codes = new XMLschemaEnumeration(COLstring("Codes"));
   Codes->addValue(COLstring("1"));
   Codes->addValue(COLstring("2"));
   // Kept in a variable because it is needed twice: the reference inside the group points to it,
   // and the schema takes it as a global element afterwards.
   XMLschemaElement* Pid = element("PID", &XMLschemaSimple::String, true, 0);

   XMLschemaCollection* Message = new XMLschemaCollection;
   Message->addElement(element("F", &XMLschemaSimple::String, true, 0, 1));
   Message->addElement(element("G", &XMLschemaSimple::Integer, true, 1, XMLschemaUnbounded));
   XMLschemaSequence* Group = new XMLschemaSequence;
   Group->minOccurs = 0;
   Group->maxOccurs = XMLschemaUnbounded;
   // addNode takes an owning pointer by reference and takes the ownership out of it, so H and Ref
   // must be named variables and don't delete their nodes at the end of the function.
   XMLschemaPointer<XMLschemaNode> H(element("H", &XMLschemaSimple::Double, true), true);
   Group->addNode(H);
   XMLschemaPointer<XMLschemaNode> Ref(new XMLschemaReference(Pid), true);
   Group->addNode(Ref);
   Message->addSequence(Group);
   // Without a name and not registered with the schema, this enumeration belongs to E alone, hence
   // Shared is false below.
   XMLschemaEnumeration* Letters = new XMLschemaEnumeration;
   Letters->addValue(COLstring("A"));
   Letters->addValue(COLstring("B"));
   Message->addElement(element("E", Letters, false));
   Message->addElement(element("T", &XMLschemaSimple::DateTime, true, 1, 5));
   Message->addElement(element("S", SegType, true));
   Message->addElement(element("C", Codes, true, 0));

   Schema.addElement(element("MSG", Message, false, 0)); // a global element has no occurrence
   Schema.addElement(Pid);
   Schema.addType(SegType);
   Schema.addType(Codes);
}

// Passes the length along with the characters, so a NUL in the output would not cut the text short
// and hide what follows it.
std::string written(const XMLschemaFormatter& Formatter, const XMLschema& Schema,
                    const XMLschemaNamespaceSettings& Settings = XMLschemaNamespaceSettings())
{
   COLstring Text;
   COLostream Out(Text);
   Formatter.write(Schema, Out, Settings);
   return std::string(Text.c_str(), Text.size());
}
} // namespace

TEST(XMLschemaFormatter, MessageSchemaInEachFormat)
{
   XMLschema Schema;
   buildMessageSchema(Schema);
   XMLschemaNamespaceSettings Settings;
   Settings.setXmlNamespace("urn:example");
   Settings.setTargetNamespace("urn:target");
   Settings.setElementFormDefault("qualified");

   // The numbers are positions in the factory's registry: 0 is XSD, 1 DTD and 2 BizTalk. The same
   // schema and settings go to the three, so the fixtures differ only by format.
   EXPECT_EQ(readFixture("message.xsd"),
             written(XMLschemaFormatterFactory::formatter(0), Schema, Settings));
   EXPECT_EQ(readFixture("message.dtd"),
             written(XMLschemaFormatterFactory::formatter(1), Schema, Settings));
   EXPECT_EQ(readFixture("message.biztalk.xml"),
             written(XMLschemaFormatterFactory::formatter(2), Schema, Settings));
}

TEST(XMLschemaFormatter, EmptyXsdCarriesOnlyTheSchemaNamespace)
{
   XMLschema Schema;
   XMLxsdSchemaFormatter Xsd;
   EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<xsd:schema xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\n"
             "</xsd:schema>\n",
             written(Xsd, Schema));
   XMLdtdSchemaFormatter Dtd;
   // A DTD has no enclosing element, so a schema without elements leaves nothing to write.
   EXPECT_EQ("", written(Dtd, Schema));
}

// An occurrence of 1 is the XSD default and is left out: 0..1 writes only minOccurs, 1..5 only
// maxOccurs, and 2..unbounded both.
TEST(XMLschemaFormatter, XsdOccurrenceAttributes)
{
   XMLschema Schema;
   XMLschemaCollection* Type = new XMLschemaCollection;
   Type->addElement(element("A", &XMLschemaSimple::String, true, 0, 1));
   Type->addElement(element("B", &XMLschemaSimple::String, true, 1, 5));
   Type->addElement(element("C", &XMLschemaSimple::String, true, 2, XMLschemaUnbounded));
   Schema.addElement(element("R", Type, false));
   // The occurrences 0 and 9 are set on purpose, to show that they are dropped at the top level,
   // where XSD does not allow them.
   Schema.addElement(element("G", &XMLschemaSimple::String, true, 0, 9));
   XMLxsdSchemaFormatter Xsd;
   const std::string Text = written(Xsd, Schema);
   EXPECT_NE(std::string::npos,
             Text.find("<xsd:element name=\"A\" type=\"xsd:string\" minOccurs=\"0\"/>\n"));
   EXPECT_NE(std::string::npos,
             Text.find("<xsd:element name=\"B\" type=\"xsd:string\" maxOccurs=\"5\"/>\n"));
   EXPECT_NE(std::string::npos,
             Text.find("<xsd:element name=\"C\" type=\"xsd:string\" minOccurs=\"2\" "
                       "maxOccurs=\"unbounded\"/>\n"));
   // A global element carries no occurrence attributes.
   EXPECT_NE(std::string::npos, Text.find("\t<xsd:element name=\"G\" type=\"xsd:string\"/>\n"));
   EXPECT_NE(std::string::npos, Text.find("\t<xsd:element name=\"R\">\n\t\t<xsd:complexType>\n"));
}

TEST(XMLschemaFormatter, DtdOccurrenceMarks)
{
   XMLschema Schema;
   XMLschemaCollection* Type = new XMLschemaCollection;
   Type->addElement(element("F", &XMLschemaSimple::String, true, 0, 1));
   Type->addElement(element("G", &XMLschemaSimple::String, true, 1, XMLschemaUnbounded));
   Type->addElement(element("H", &XMLschemaSimple::String, true, 0, 3));
   Type->addElement(element("I", &XMLschemaSimple::String, true, 2, 2));
   Type->addElement(element("J", &XMLschemaSimple::String, true, 0, 0));
   Schema.addElement(element("MSG", Type, false));
   XMLdtdSchemaFormatter Dtd;
   const std::string Text = written(Dtd, Schema);
   // Position 0 requires the parent's declaration to come first, directly followed by that of its
   // first child.
   EXPECT_EQ(0u, Text.find("<!ELEMENT MSG (F?, G+, H*, I+, J*)>\n<!ELEMENT F (#PCDATA)>\n"));
}

TEST(XMLschemaFormatter, FactoryRegistry)
{
   EXPECT_EQ(3u, XMLschemaFormatterFactory::countOfFormatters());
   struct Expected
   {
      const char* Name;
      const char* Extension;
   };
   const Expected ByNumber[] = {
       {"XSD Schema", ".xsd"}, {"DTD Schema", ".dtd"}, {"Microsoft Biztalk XML Schema", ".xml"}};
   // Comparing addresses shows that both lookups hand out the same formatter object, not two equal
   // ones.
   for (unsigned i = 0; i < 3; ++i)
   {
      EXPECT_STREQ(ByNumber[i].Name, XMLschemaFormatterFactory::formatter(i).name());
      EXPECT_STREQ(ByNumber[i].Extension, XMLschemaFormatterFactory::formatter(i).extension());
      EXPECT_EQ(&XMLschemaFormatterFactory::formatter(i),
                &XMLschemaFormatterFactory::formatterAt(i));
   }
   // The two lookups refuse the same number with different texts: only formatter() names the
   // number asked for.
   EXPECT_EQ("Unknown schema format 3 requested from schema formatter factory.",
             errorText([] { XMLschemaFormatterFactory::formatter(3); }));
   EXPECT_EQ("Unknown schema format requested from schema formatter factory.",
             errorText([] { XMLschemaFormatterFactory::formatterAt(3); }));
}

TEST(XMLschemaFormatter, BizTalkNeedsARootElement)
{
   XMLschema Schema;
   XMLbiztalkSchemaFormatter BizTalk;
   COLstring Text;
   COLostream Out(Text);
   EXPECT_EQ("A BizTalk XDR schema is named after its first element, and the schema has none: "
             "the definition holds no message or segment to describe.",
             errorText([&] { BizTalk.write(Schema, Out, XMLschemaNamespaceSettings()); }));
   // The refusal has to come before the first output, so that a caller is not left with half a
   // document.
   EXPECT_EQ(0, Text.size());
}

TEST(XMLschemaFormatter, UnknownNodeTypesAreReported)
{
   // Reports a kind that the formatters have no branch for. It sits in a nested sequence, so they
   // meet it while walking the content of R, and each refuses in its own words.
   class OddNode : public XMLschemaNode
   {
      ENodeType nodeType() const override { return static_cast<ENodeType>(7); }
   };
   XMLschema Schema;
   XMLschemaCollection* Type = new XMLschemaCollection;
   XMLschemaSequence* Sequence = new XMLschemaSequence;
   XMLschemaPointer<XMLschemaNode> Odd(new OddNode, true);
   Sequence->addNode(Odd);
   Type->addSequence(Sequence);
   Schema.addElement(element("R", Type, false));
   XMLxsdSchemaFormatter Xsd;
   XMLdtdSchemaFormatter Dtd;
   XMLbiztalkSchemaFormatter BizTalk;
   EXPECT_EQ("Unknown node type", errorText([&] { written(Xsd, Schema); }));
   EXPECT_EQ("Unknown Nodes", errorText([&] { written(Dtd, Schema); }));
   EXPECT_EQ("Unknown Node", errorText([&] { written(BizTalk, Schema); }));
}

TEST(XMLtextWriter, IndentsNestedTags)
{
   COLstring Text;
   COLostream Out(Text);
   XMLtextWriter Writer(Out);
   // The writer remembers the open tags. closeEmptyTag finishes "p:b" with "/>", so the single
   // endTag below closes "a".
   Writer.openTag("a");
   Writer.attribute("n", 5u);
   Writer.closeStartTag();
   Writer.openTag("p", "b");
   // Inside double quotes "<", "&" and the quote itself must be escaped; ">" may stand as it is,
   // and does.
   Writer.attribute("p", "x", "<A&B \"q\">");
   Writer.closeEmptyTag();
   Writer.endTag();
   EXPECT_STREQ("<a n=\"5\">\n\t<p:b p:x=\"&lt;A&amp;B &quot;q&quot;>\"/>\n</a>\n", Text.c_str());
   // Tab and line ends would be read back as spaces: they go as character references.
   COLstring Value;
   {
      COLostream ValueOut(Value);
      XMLwriteAttributeValue(ValueOut, "a\tb\r\nc");
   }
   EXPECT_STREQ("a&#x9;b&#xD;&#xA;c", Value.c_str());
   // "a" was closed above, so no tag is left open and the writer's precondition fails instead of
   // an unmatched end tag being written.
   EXPECT_EQ("Failed precondition: n >= 0 && n < size_", errorText([&] { Writer.endTag(); }));
}

// The schemas are declared UTF-8: an attribute value's bytes from 0x80 are characters of the text
// mode, written as UTF-8; what no UTF-8 document can hold is refused, naming the byte.
TEST(XMLtextWriter, AttributeValuesFollowTheTextMode)
{
   struct Case
   {
      bool Utf8;
      const char* Value;
      const char* Written; // or the end of the refusal
   };
   // In Latin-1 mode a byte is its own code point: 0xE9 is U+00E9, written C3 A9, and 0x80 becomes
   // C2 80. In UTF-8 mode valid sequences pass unchanged. An 0xE9 followed by "!" lacks its
   // continuation bytes; it is at offset 7, after the seven bytes of "urn:caf". EF BF BE is well
   // formed but encodes U+FFFE, which XML excludes.
   const Case Cases[] = {
       {false, "urn:caf\xE9", "urn:caf\xC3\xA9"},
       {false, "\x80\xFF", "\xC2\x80\xC3\xBF"},
       {true, "urn:caf\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
        "urn:caf\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
       {true, "urn:caf\xE9!",
        "whose byte 0xE9 at offset 7, which is not a UTF-8 character: with "
        "_VXMoptimizeForUtf8 on, the engine's text is UTF-8."},
       {true, "\xEF\xBF\xBE",
        "whose byte 0xEF at offset 0, which is not a UTF-8 character: with "
        "_VXMoptimizeForUtf8 on, the engine's text is UTF-8."},
       {false, "a\x01",
        "whose byte 0x01 at offset 1, a control character, which an XML document "
        "cannot hold."},
       {true, "a\x1F",
        "whose byte 0x1F at offset 1, a control character, which an XML document "
        "cannot hold."},
   };
   for (const Case& c : Cases)
   {
      XMLsetUtf8Text(c.Utf8);
      COLstring Value;
      const std::string Refusal = errorText(
          [&]
          {
             COLostream Out(Value);
             XMLwriteAttributeValue(Out, c.Value);
          });
      // Reset before the checks, so that later tests find Latin-1 mode. This line is reached after
      // a refusal too, because errorText catches it.
      XMLsetUtf8Text(false);
      const std::string Expected = c.Written;
      // The outcome picks the check, yet a wrong outcome still fails: a value accepted by mistake
      // is not equal to the refusal text in Written.
      if (Refusal == "no error")
         EXPECT_EQ(Expected, Value.c_str()) << c.Value;
      else
      {
         // The message quotes the value between its fixed start and the reason, so only both ends
         // are compared.
         EXPECT_EQ(0u, Refusal.find("The XML written holds the attribute value '")) << Refusal;
         EXPECT_TRUE(Refusal.ends_with(Expected)) << Refusal;
      }
   }
}
