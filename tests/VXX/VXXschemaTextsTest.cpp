/*
 * Builds one small definition in memory and compares the complete schema text generated from it in
 * three formats, character by character. The fixture sets up composites, a segment and a message
 * inside its engine, and a helper runs the generator and hands back the text of the single file it
 * expects. Any change in element order, indentation or occurrence limits therefore fails the test.
 */
#include "../../src/VXM/VXMcompositeGrammar.h"
#include "../../src/VXM/VXMconfig.h"
#include "../../src/VXM/VXMengineInternal.h"
#include "../../src/VXM/VXMmessageDefinitionInternal.h"
#include "../../src/VXM/VXMmessageGrammar.h"
#include "../../src/VXM/VXMsegmentGrammar.h"
#include "../../src/VXX/VXXschemaFile.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Message M: segment ZZ with a string field A and a field B of the composite C2 (X, Y).
struct SmallDefinition
{
   // Works from the inside out, because each step needs a pointer from the one before: the
   // composites are the types of the segment's fields, and the segment is then placed in the
   // message.
   SmallDefinition()
   {
      // "ST" is the string type. Its name and its field "Value" appear in none of the expected
      // texts: a field of this type becomes plain text, such as xsd:string.
      VXMcompositeGrammar* pString = Engine.composite(Engine.addComposite());
      pString->setName("ST");
      pString->addField();
      pString->setFieldName(0, "Value");
      VXMcompositeGrammar* pPair = Engine.composite(Engine.addComposite());
      pPair->setName("C2");
      for (const char* pName : {"X", "Y"})
      {
         // A new field goes to the end and is named by its index, count - 1: X gets 0 and Y gets
         // 1. X and Y are given no type, yet come out as strings too.
         pPair->addField();
         pPair->setFieldName(pPair->countOfField() - 1, pName);
      }
      VXMsegmentGrammar* pSegment = Engine.segment(Engine.addSegment());
      pSegment->setName("ZZ");
      pSegment->addField();
      pSegment->setFieldName(0, "A");
      pSegment->setFieldType(0, pString);
      pSegment->addField();
      // Element names join the segment, the position counted from 1 and the field name, so index 1
      // with the name "B" becomes "ZZ.2.B".
      pSegment->setFieldName(1, "B");
      pSegment->setFieldType(1, pPair);
      VXMmessageDefinitionInternal* pMessage = Engine.message(Engine.addMessage());
      pMessage->setName("M");
      pMessage->messageGrammar().insertSegmentNode(pSegment, 0xFFFFFFFF);
      // The expected texts hold for this encoder only, since it decides how elements are named and
      // nested.
      Engine.config().setXmlEncoder("EXPANDED");
   }
   // Constructed before the constructor's body runs, although it is declared below it. The grammar
   // pointers used there are obtained from this engine.
   VXMengineInternal Engine;
};

// Uses EXPECT because an ASSERT cannot stand in a function that returns a value. The size is
// therefore tested again before Files[0] is read, and a wrong count gives an empty text, which
// fails the caller's comparison as well. The file name stays "m.xsd" for every format, as only the
// text is handed back.
std::string generate(SmallDefinition& Def, unsigned Format)
{
   LEGvector<VXXschemaFile> Files;
   VXXgenerateSchemaFiles(Def.Engine, Format, "m.xsd", Files);
   EXPECT_EQ(1, Files.size());
   return Files.size() == 1 ? std::string(Files[0].text.c_str()) : std::string();
}
} // namespace

// The texts of the three formats for the "EXPANDED" schema of a small definition.
TEST(VXXschemaTexts, XsdDtdAndBizTalk)
{
   // One definition serves all three formats, so generating a schema must not change it for the
   // next call.
   SmallDefinition Def;
   // The message, the segment and the composite are each declared once at the top level and
   // referred to by name. Field A is a string and is declared in place. Field B wraps a reference
   // to C2: the sequence around it is optional, but C2 is required within it.
   EXPECT_EQ(
       std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<xsd:schema xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\n"
                   "\t<xsd:element name=\"M\">\n"
                   "\t\t<xsd:complexType>\n"
                   "\t\t\t<xsd:sequence>\n"
                   "\t\t\t\t<xsd:element ref=\"ZZ\" minOccurs=\"0\"/>\n"
                   "\t\t\t</xsd:sequence>\n"
                   "\t\t</xsd:complexType>\n"
                   "\t</xsd:element>\n"
                   "\t<xsd:element name=\"ZZ\">\n"
                   "\t\t<xsd:complexType>\n"
                   "\t\t\t<xsd:sequence>\n"
                   "\t\t\t\t<xsd:element name=\"ZZ.1.A\" type=\"xsd:string\" minOccurs=\"0\"/>\n"
                   "\t\t\t\t<xsd:element name=\"ZZ.2.B\" minOccurs=\"0\">\n"
                   "\t\t\t\t\t<xsd:complexType>\n"
                   "\t\t\t\t\t\t<xsd:sequence minOccurs=\"0\">\n"
                   "\t\t\t\t\t\t\t<xsd:element ref=\"C2\"/>\n"
                   "\t\t\t\t\t\t</xsd:sequence>\n"
                   "\t\t\t\t\t</xsd:complexType>\n"
                   "\t\t\t\t</xsd:element>\n"
                   "\t\t\t</xsd:sequence>\n"
                   "\t\t</xsd:complexType>\n"
                   "\t</xsd:element>\n"
                   "\t<xsd:element name=\"C2\">\n"
                   "\t\t<xsd:complexType>\n"
                   "\t\t\t<xsd:sequence>\n"
                   "\t\t\t\t<xsd:element name=\"C2.1.X\" type=\"xsd:string\" minOccurs=\"0\"/>\n"
                   "\t\t\t\t<xsd:element name=\"C2.2.Y\" type=\"xsd:string\" minOccurs=\"0\"/>\n"
                   "\t\t\t</xsd:sequence>\n"
                   "\t\t</xsd:complexType>\n"
                   "\t</xsd:element>\n"
                   "</xsd:schema>\n"),
       generate(Def, 0));
   // A DTD has no nested declarations, so each field gets a line of its own after its parent. The
   // question mark in "(C2)?" stands outside the brackets and says the same as the optional
   // sequence in the XSD text.
   EXPECT_EQ(std::string("<!ELEMENT M (ZZ?)>\n"
                         "<!ELEMENT ZZ (ZZ.1.A?, ZZ.2.B?)>\n"
                         "<!ELEMENT ZZ.1.A (#PCDATA)>\n"
                         "<!ELEMENT ZZ.2.B (C2)?>\n"
                         "<!ELEMENT C2 (C2.1.X?, C2.2.Y?)>\n"
                         "<!ELEMENT C2.1.X (#PCDATA)>\n"
                         "<!ELEMENT C2.2.Y (#PCDATA)>\n"),
             generate(Def, 1));
   // Here the fields come before the element that uses them: ZZ.1.A and ZZ.2.B before ZZ, and
   // C2.1.X and C2.2.Y before C2, although the message M still comes first. The optional group
   // around C2 shows as minOccurs 0 on the group and 1 on the element inside it.
   EXPECT_EQ(
       std::string(
           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<Schema name=\"M\" b:BizTalkServerEditorTool_Version=\"1.0\" b:root_reference=\"M\" "
           "b:standard=\"XML\" xmlns=\"urn:schemas-microsoft-com:xml-data\" "
           "xmlns:b=\"urn:schemas-microsoft-com:BizTalkServer\" "
           "xmlns:d=\"urn:schemas-microsoft-com:datatypes\">\n"
           "\t<b:SelectionFields/>\n"
           "\t<ElementType name=\"M\" model=\"closed\" content=\"eltOnly\">\n"
           "\t\t<b:RecordInfo/>\n"
           "\t\t<group order=\"seq\" minOccurs=\"1\" maxOccurs=\"1\">\n"
           "\t\t\t<element type=\"ZZ\" minOccurs=\"0\" maxOccurs=\"1\"/>\n"
           "\t\t</group>\n"
           "\t</ElementType>\n"
           "\t<ElementType name=\"ZZ.1.A\" model=\"closed\" content=\"textOnly\" "
           "d:type=\"string\">\n"
           "\t\t<b:FieldInfo/>\n"
           "\t</ElementType>\n"
           "\t<ElementType name=\"ZZ.2.B\" model=\"closed\" content=\"eltOnly\">\n"
           "\t\t<b:RecordInfo/>\n"
           "\t\t<group order=\"seq\" minOccurs=\"0\" maxOccurs=\"1\">\n"
           "\t\t\t<element type=\"C2\" minOccurs=\"1\" maxOccurs=\"1\"/>\n"
           "\t\t</group>\n"
           "\t</ElementType>\n"
           "\t<ElementType name=\"ZZ\" model=\"closed\" content=\"eltOnly\">\n"
           "\t\t<b:RecordInfo/>\n"
           "\t\t<group order=\"seq\" minOccurs=\"1\" maxOccurs=\"1\">\n"
           "\t\t\t<element type=\"ZZ.1.A\" minOccurs=\"0\" maxOccurs=\"1\"/>\n"
           "\t\t\t<element type=\"ZZ.2.B\" minOccurs=\"0\" maxOccurs=\"1\"/>\n"
           "\t\t</group>\n"
           "\t</ElementType>\n"
           "\t<ElementType name=\"C2.1.X\" model=\"closed\" content=\"textOnly\" "
           "d:type=\"string\">\n"
           "\t\t<b:FieldInfo/>\n"
           "\t</ElementType>\n"
           "\t<ElementType name=\"C2.2.Y\" model=\"closed\" content=\"textOnly\" "
           "d:type=\"string\">\n"
           "\t\t<b:FieldInfo/>\n"
           "\t</ElementType>\n"
           "\t<ElementType name=\"C2\" model=\"closed\" content=\"eltOnly\">\n"
           "\t\t<b:RecordInfo/>\n"
           "\t\t<group order=\"seq\" minOccurs=\"1\" maxOccurs=\"1\">\n"
           "\t\t\t<element type=\"C2.1.X\" minOccurs=\"0\" maxOccurs=\"1\"/>\n"
           "\t\t\t<element type=\"C2.2.Y\" minOccurs=\"0\" maxOccurs=\"1\"/>\n"
           "\t\t</group>\n"
           "\t</ElementType>\n"
           "</Schema>\n"),
       generate(Def, 2));
}
