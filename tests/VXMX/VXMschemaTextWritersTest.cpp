/*
 * Checks three writers that turn definitions into schema text: BizTalk element types for a table
 * grammar, an XSD in the Tibco style, and an XDR schema of the tables. Each test takes the shared
 * definition, changes the few properties it is about, writes through a COLostream into a COLstring
 * and compares the whole text or telling fragments of it. The stream is confined to an inner
 * block, so it is gone before the string is read and no check depends on text it might still hold.
 */
#include "../../src/COL/COLostream.h"
#include "../../src/VXM/VXMconfig.h"
#include "../../src/VXM/VXMenumerationGrammar.h"
#include "../../src/VXM/VXMtableDefinitionInternal.h"
#include "../../src/VXM/VXMtableGrammarInternal.h"
#include "../../src/VXMX/VXMtableXmlFormatter.h"
#include "../../src/VXMX/VXMtibcoSchemaWriter.h"
#include "../../src/VXMX/VXMxmlTableConverter.h"
#include "VXMXtestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

// A group's element type comes after those of the groups it refers to: ORU.Results, then
// ORU.Orders, then ORU.
TEST(VXMschemaTextWriters, BizTalkElementTypesChildrenFirst)
{
   VXMXtestDefinition Def;
   VXMtableXmlFormatter Formatter;
   COLstring Text;
   bool HasContent;
   {
      COLostream Out(Text);
      HasContent = Formatter.writeBizTalkElementTypes(Def.Oru->tableGrammar(), Out);
   }
   EXPECT_TRUE(HasContent);
   EXPECT_EQ("   <ElementType name=\"ORU.Results\" content=\"eltOnly\" model=\"closed\">\n"
             "      <b:RecordInfo/>\n"
             "      <element type=\"Observation\" minOccurs=\"0\" maxOccurs=\"*\"/>\n"
             "   </ElementType>\n"
             "   <ElementType name=\"ORU.Orders\" content=\"eltOnly\" model=\"closed\">\n"
             "      <b:RecordInfo/>\n"
             "      <element type=\"Order\" minOccurs=\"0\" maxOccurs=\"*\"/>\n"
             "      <element type=\"ORU.Results\" minOccurs=\"0\" maxOccurs=\"*\"/>\n"
             "   </ElementType>\n"
             "   <ElementType name=\"ORU\" content=\"eltOnly\" model=\"closed\">\n"
             "      <b:RecordInfo/>\n"
             "      <element type=\"ORU.Orders\" minOccurs=\"0\" maxOccurs=\"*\"/>\n"
             "   </ElementType>\n",
             std::string(Text.c_str()));
   // A message without table content gets no element type.
   COLstring None;
   {
      COLostream Out(None);
      // The return value tells whether anything was written, so a caller can leave out a reference
      // to a type that does not exist.
      EXPECT_FALSE(Formatter.writeBizTalkElementTypes(Def.Ack->tableGrammar(), Out));
   }
   EXPECT_EQ(0, None.size());
}

TEST(VXMschemaTextWriters, TibcoStyleXsd)
{
   VXMXtestDefinition Def;
   Def.Adt->setIdentValue(0, "ADT");
   // Identifier 0 is there already, while identifier 1 has to be added before it can be set.
   Def.Adt->addIdentifier();
   Def.Adt->setIdentValue(1, "A01");
   // Field positions count from 0 here and from 1 in the schema, so field 2 is written as PID.3.
   // The required flag set next has no effect until strict checking is turned on further down.
   Def.PID->setFieldMaxRepeats(2, 5);
   Def.PID->setFieldIsRequired(2, true);
   // A field type without fields.
   Def.PV1->setFieldType(1, Def.composite("EMPTY", {}));
   // Enumeration values are attribute values: markup and line ends go as references.
   VXMenumerationGrammar& Codes = *Def.Engine.enumerationGrammar(Def.Engine.addEnumerationGrammar());
   Codes.setName("Codes");
   Codes.addValue();
   Codes.setValueAt(0, "A&\"B<");
   Codes.addValue();
   Codes.setValueAt(1, "x\ty\r\nz");
   COLstring Text;
   {
      COLostream Out(Text);
      VXMtibcoSchemaWriter().write(Def.Engine, Out);
   }
   std::string Xsd(Text.c_str());
   // Drops the CR of each CR LF, so that the expected texts need only \n. The search resumes at p,
   // where the LF now stands. The CR LF inside the second enumeration value is not touched, since
   // it is written as character references.
   for (size_t p = Xsd.find("\r\n"); p != std::string::npos; p = Xsd.find("\r\n", p))
      Xsd.erase(p, 1);
   EXPECT_EQ(0u, Xsd.find("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<xsd:schema "
                          "xmlns=\"urn:varanex:HL7\" targetNamespace=\"urn:varanex:HL7\" "
                          "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\n"));
   // The schema describes the "EXPANDED" documents: the message element is named after the
   // message, and its segments are optional unless strict grammar checking is on.
   EXPECT_NE(std::string::npos,
             Xsd.find("<xsd:element name=\"ADT\">\n\t<xsd:complexType>\n\t\t<xsd:sequence>\n"
                      "\t\t\t<xsd:element ref=\"MSH\" minOccurs = \"0\"  />\n"));
   // The element name is made of the segment, the position counted from 1 and the field name
   // without its blanks: "Patient Identifier List" gives PID.3.PatientIdentifierList. Components
   // follow the same pattern with the name of their composite.
   EXPECT_NE(std::string::npos,
             Xsd.find("\t\t\t<xsd:element ref=\"PID.3.PatientIdentifierList\" minOccurs=\"0\" "
                      "maxOccurs=\"5\" />\n"));
   EXPECT_NE(std::string::npos,
             Xsd.find("<xsd:element name=\"PID.1.SetId\" type=\"xsd:string\" />\n"));
   // The field of a type without fields is closed like the others.
   EXPECT_NE(std::string::npos,
             Xsd.find("<xsd:element name=\"PV1.2.PatientClass\" type=\"xsd:string\" />\n"));
   EXPECT_NE(std::string::npos,
             Xsd.find("<xsd:element name=\"CX.2.CheckDigit\" type=\"xsd:string\" />\n"));
   EXPECT_NE(std::string::npos,
             Xsd.find("\t\t\t<xsd:sequence minOccurs = \"0\" maxOccurs = \"unbounded\">\n"));
   EXPECT_NE(std::string::npos, Xsd.find("<xsd:enumeration value=\"A&amp;&quot;B&lt;\"/>"));
   // A raw tab or line end in an attribute would reach an XML reader as a blank, so only
   // references keep the value as it was set.
   EXPECT_NE(std::string::npos, Xsd.find("<xsd:enumeration value=\"x&#x9;y&#xD;&#xA;z\"/>"));
   // The closing tag with its line end is 14 characters long, so this requires it to be the very
   // end of the text.
   EXPECT_EQ(Xsd.size() - 14, Xsd.rfind("</xsd:schema>\n"));

   // The same definition is written once more with strict checking on: the required PID-3 goes
   // from minOccurs 0 to 1, while its maximum stays 5.
   Def.Engine.setRejectBadSegmentGrammarFlag(true);
   COLstring Strict;
   {
      COLostream Out(Strict);
      VXMtibcoSchemaWriter().write(Def.Engine, Out);
   }
   EXPECT_NE(std::string::npos,
             std::string(Strict.c_str())
                 .find("<xsd:element ref=\"PID.3.PatientIdentifierList\" minOccurs=\"1\" "
                       "maxOccurs=\"5\" />"));
   // This check runs only where xmllint is installed at this path; elsewhere the test passes
   // without it.
   if (access("/usr/bin/xmllint", X_OK) == 0)
   {
      // mkstemp replaces the X characters in place, so the name has to be a writable array and not
      // a literal.
      char Path[] = "/tmp/vxmtibcoXXXXXX";
      const int Fd = mkstemp(Path);
      ASSERT_GE(Fd, 0);
      EXPECT_EQ(static_cast<ssize_t>(Xsd.size()), ::write(Fd, Xsd.data(), Xsd.size()));
      // The file is closed before xmllint opens it by name. The checks from here on do not return
      // early, so the unlink below is reached even when one fails.
      close(Fd);
      // Well-formed XML: every element is closed.
      EXPECT_EQ(0, std::system((std::string("xmllint --noout ") + Path + " 2>/dev/null").c_str()));
      unlink(Path);
   }
}

TEST(VXMschemaTextWriters, TableXdrSchema)
{
   VXMXtestDefinition Def;
   // Keep one table per kind: the ADT tables and ORU's observations.
   Def.Patient->setColumnDescription(1, "Family name");
   // A description appears in the output only where one is set: the Family column and ADT have
   // one, the integer column checked below goes straight to its b:FieldInfo.
   Def.Adt->setDescription("Admission");
   COLstring Text;
   {
      COLostream Out(Text);
      VXMxmlTableConverter::writeXdrSchema(Def.Engine, Out, true);
   }
   const std::string Xdr(Text.c_str());
   EXPECT_EQ(0u, Xdr.find("<?xml version=\"1.0\"?>\n<Schema name=\"Varanex_Import\"\n"
                          "        b:BizTalkServerEditorTool_Version=\"1.0\"\n"));
   EXPECT_NE(std::string::npos,
             Xdr.find("   <ElementType name=\"Patient.Family\" content=\"textOnly\" "
                      "model=\"closed\" d:type=\"string\">\n"
                      "      <description>Family name</description>\n"
                      "      <b:FieldInfo/>\n   </ElementType>\n"));
   EXPECT_NE(std::string::npos, Xdr.find("d:type=\"int\">\n      <b:FieldInfo/>\n"));
   // The table XML writes a zone as +hhmm, which no XDR date type takes.
   EXPECT_NE(std::string::npos,
             Xdr.find("<ElementType name=\"Patient.BirthDate\" content=\"textOnly\" "
                      "model=\"closed\" d:type=\"string\">"));
   // A table's type refers to its columns by their full Table.Column names, and each may be
   // absent, as the table XML leaves out empty cells.
   EXPECT_NE(std::string::npos,
             Xdr.find("   <ElementType name=\"Patient\" model=\"closed\" content=\"eltOnly\" "
                      "order=\"seq\">\n      <b:RecordInfo/>\n"
                      "      <element type=\"Patient.SetId\" minOccurs=\"0\" maxOccurs=\"1\"/>\n"));
   EXPECT_NE(std::string::npos,
             Xdr.find("   <ElementType name=\"ADT\" content=\"eltOnly\" model=\"closed\">\n"
                      "      <description>Admission</description>\n"));
   // ACK has no tables: a text-only message type.
   EXPECT_NE(std::string::npos,
             Xdr.find("   <ElementType name=\"ACK\" content=\"textOnly\" model=\"closed\">\n"
                      "      <b:FieldInfo/>\n   </ElementType>\n"));
   // The outermost type comes last and offers the messages in the order of the definition, with
   // order="one" for a choice of one.
   const std::string Tail =
       "   <ElementType name=\"Varanex_Import\" content=\"eltOnly\" order=\"one\" "
       "model=\"closed\">\n      <b:RecordInfo/>\n"
       "      <element type=\"ADT\" maxOccurs=\"1\" minOccurs=\"0\"/>\n"
       "      <element type=\"ORU\" maxOccurs=\"1\" minOccurs=\"0\"/>\n"
       "      <element type=\"ACK\" maxOccurs=\"1\" minOccurs=\"0\"/>\n"
       "    </ElementType>\n</Schema>\n";
   // Without this guard a text shorter than Tail would make the subtraction below wrap round, and
   // substr would throw instead of the test reporting a failure.
   ASSERT_GE(Xdr.size(), Tail.size());
   EXPECT_EQ(Tail, Xdr.substr(Xdr.size() - Tail.size()));
}
