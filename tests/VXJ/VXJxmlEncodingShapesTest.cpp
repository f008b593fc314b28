// Shapes of definitions that every XML encoding carries: each encoding writes the message, its
// one-file XSD and DTD validate what it wrote (xmllint), and its reader gives the message back.
// The table encodings carry what the map set maps: their XML read back and written again is
// the same XML. Composites nested through a composite of one sub-field, a composite-typed
// sub-field that holds a plain value, composites whose names hold digits.
#include "../../src/ANT/VXMvmdFile.h"
#include "../../src/COL/COLerror.h"
#include "../../src/COL/COLostream.h"
#include "../../src/VXJ/VXJparseState.h"
#include "../../src/VXJ/VXJtranslate.h"
#include "../../src/VXJ/VXJxmlToHl7.h"
#include "../../src/VXM/VXMcompositeGrammar.h"
#include "../../src/VXM/VXMconfig.h"
#include "../../src/VXM/VXMdataType.h"
#include "../../src/VXM/VXMengineInternal.h"
#include "../../src/VXM/VXMmessageDefinitionInternal.h"
#include "../../src/VXM/VXMsegmentGrammar.h"
#include "../../src/VXM/VXMtableDefinitionInternal.h"
#include "../../src/VXMX/VXMtibcoSchemaWriter.h"
#include "../../src/VXX/VXXschemaFile.h"
#include "VXJtestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{
const std::string SamplePath = std::string(VXM_SOURCE_DIR) + "/examples/hl7v2-sample.vmd";

const char* const Encodings[] = {"EXPANDED",           "STANDARD",
                                 "STANDARD VER 2",     "Full Tree Validation",
                                 "TABLE - Short Tags", "TABLE - Long Tags"};

// An ADT of the sample; Msh4 and Pid5 stand for the values of MSH-4 and PID-5.
std::string adt(const std::string& Msh4, const std::string& Pid5)
{
   return "MSH|^~\\&|REGADT|" + Msh4 +
          "|LABSYS|GENHOSP|20250301091200||ADT^A04^ADT_A01|MSG00002|P|2.5.1\r"
          "EVN|A04|20250301091200\rPID|1||100871^^^GENHOSP^MR||" +
          Pid5 + "||19570203|M\rPV1|1|O|CLINIC2^^^GENHOSP|||||||CAR\r";
}

// Message written in each of Chosen: the one-file XSD and DTD of the engine validate the XML,
// and the XML read back gives Message again; the XML of a tree encoding holds each of Values.
// With Refusal, the writing or the schemas of an encoding may instead fail with a text that
// holds Refusal. Returns the XML (or "refused") by encoding.
std::map<std::string, std::string> checkEncodings(VXMengineInternal& Engine,
                                                  const std::string& Message,
                                                  const std::vector<std::string>& Values,
                                                  const std::vector<std::string>& Chosen,
                                                  const char* Refusal = nullptr)
{
   // A failure that Refusal allows is recorded; any other is reported.
   const auto refused = [&](const char* Where, const COLerror& Error, const std::string& Encoding,
                            std::map<std::string, std::string>& Documents)
   {
      const std::string Text = Error.description().c_str();
      if (Refusal == nullptr || Text.find(Refusal) == std::string::npos)
         ADD_FAILURE() << Where << ": " << Text;
      Documents[Encoding] = "refused";
   };
   VXJtempFolder Folder;
   VXJparseState State(Engine);
   Engine.config().setXmlSchemaSingleFile(true);
   std::map<std::string, std::string> Documents;
   for (const std::string& Encoding : Chosen)
   {
      SCOPED_TRACE(Encoding);
      const bool Table = Encoding.compare(0, 5, "TABLE") == 0;
      Engine.config().setXmlEncoder(Encoding.c_str());
      std::string Xml;
      try
      {
         uint64_t Index = 0;
         Xml = VXJhl7ToXml(State, COLstring(std::string_view(Message)), Index);
      }
      catch (const COLerror& Error)
      {
         refused("writing", Error, Encoding, Documents);
         continue;
      }
      Documents[Encoding] = Xml;
      for (const std::string& Value : Values)
         EXPECT_TRUE(Table || Xml.find(Value) != std::string::npos) << Value << "\n" << Xml;
      const std::string XmlPath = Folder.path() + "/message.xml";
      VXJwriteFile(XmlPath, Xml);
      for (const auto& [Number, Extension] : {std::pair(0u, ".xsd"), std::pair(1u, ".dtd")})
      {
         SCOPED_TRACE(Extension);
         const std::string Schema = Folder.path() + "/all" + Extension;
         LEGvector<VXXschemaFile> Files;
         try
         {
            VXXgenerateSchemaFiles(Engine, Number, COLstring(Schema.c_str()), Files);
         }
         catch (const COLerror& Error)
         {
            refused("schema", Error, Encoding, Documents);
            continue;
         }
         EXPECT_EQ(1, Files.size());
         if (Files.size() != 1)
            continue;
         VXJwriteFile(Schema, Files[0].text.c_str());
         std::string Report;
         EXPECT_TRUE(VXJxmllint(
             {"--noout", Number == 0 ? "--schema" : "--dtdvalid", Schema, XmlPath}, Report))
             << Report << "\n"
             << Xml;
      }
      try
      {
         const std::string Back = VXJxmlToHl7(State, COLstring(std::string_view(Xml)),
                                              Encoding == "Full Tree Validation");
         if (!Table)
            EXPECT_EQ(Message, Back) << Xml;
         else
         {
            uint64_t Index = 0;
            EXPECT_EQ(Xml,
                      std::string(VXJhl7ToXml(State, COLstring(std::string_view(Back)), Index)));
         }
      }
      catch (const COLerror& Error)
      {
         ADD_FAILURE() << "reading: " << Error.description().c_str() << "\n" << Xml;
      }
   }
   return Documents;
}

std::map<std::string, std::string> checkEveryEncoding(VXMengineInternal& Engine,
                                                      const std::string& Message,
                                                      const std::vector<std::string>& Values)
{
   return checkEncodings(Engine, Message, Values, {std::begin(Encodings), std::end(Encodings)});
}

VXMcompositeGrammar& compositeNamed(VXMengineInternal& Engine, const char* Name)
{
   const int Index = Engine.compositeByName(Name);
   EXPECT_GE(Index, 0) << Name;
   return *Engine.composite(static_cast<unsigned>(Index));
}

VXMsegmentGrammar& segmentNamed(VXMengineInternal& Engine, const char* Name)
{
   const int Index = Engine.segmentByName(Name);
   EXPECT_GE(Index, 0) << Name;
   return *Engine.segment(static_cast<unsigned>(Index));
}

// A new composite named Name whose only sub-field is typed by Inner.
VXMcompositeGrammar& wrapperOf(VXMengineInternal& Engine, const char* Name,
                               VXMcompositeGrammar& Inner)
{
   VXMcompositeGrammar& Wrapper = *Engine.composite(Engine.addComposite());
   Wrapper.setName(Name);
   while (Wrapper.countOfField() > 1)
      Wrapper.removeField(0);
   if (Wrapper.countOfField() == 0)
      Wrapper.addField();
   Wrapper.setFieldName(0, "Inner");
   Wrapper.setFieldCompositeType(0, &Inner);
   return Wrapper;
}
} // namespace

// A composite whose only sub-field is a composite (WRAP{HD}) types MSH-4: its sub-components
// are written, declared by the schemas and read back by every encoding.
TEST(VXJxmlEncodingShapes, CompositeOfOneCompositeSubField)
{
   if (!VXJhaveXmllint())
      GTEST_SKIP() << "xmllint (libxml2-utils) is not installed: run scripts/deps.sh";
   VXMengineInternal Engine;
   VXMvmdFileLoad(Engine, SamplePath.c_str());
   VXMcompositeGrammar& Wrap = wrapperOf(Engine, "WRAP", compositeNamed(Engine, "HD"));
   segmentNamed(Engine, "MSH").setFieldType(3, &Wrap);
   // Strict grammar checking: the schemas make required items required.
   Engine.setRejectBadSegmentGrammarFlag(true);
   checkEveryEncoding(Engine, adt("HOSP&1.2.3&ISO", "Haddad^Samir"), {">1.2.3<", ">ISO<"});
   // A plain value is the wrapped composite's first part.
   checkEveryEncoding(Engine, adt("HOSP", "Haddad"), {">HOSP<"});
   // Every parser version reads the field so.
   for (unsigned Version : {0u, 2u})
   {
      SCOPED_TRACE("parser version " + std::to_string(Version));
      Engine.config().setParserVersion(Version);
      checkEncodings(Engine, adt("HOSP&1.2.3&ISO", "Haddad^Samir"), {">1.2.3<", ">ISO<"},
                     {"EXPANDED", "STANDARD", "STANDARD VER 2", "Full Tree Validation"});
   }
}

// The unchanged sample: PID-5 `Haddad', the family name alone, which EXPANDED writes as the text
// of XPN.1 (typed by FN) as it always has; its schemas declare that sub-field's content mixed,
// text or the FN element.
TEST(VXJxmlEncodingShapes, PlainValueOfACompositeSubField)
{
   if (!VXJhaveXmllint())
      GTEST_SKIP() << "xmllint (libxml2-utils) is not installed: run scripts/deps.sh";
   VXMengineInternal Engine;
   VXMvmdFileLoad(Engine, SamplePath.c_str());
   Engine.setRejectBadSegmentGrammarFlag(true);
   const std::map<std::string, std::string> Documents =
       checkEveryEncoding(Engine, adt("GENHOSP", "Haddad"), {">Haddad<"});
   EXPECT_NE(std::string::npos,
             Documents.at("EXPANDED").find("<XPN.1.FamilyName>Haddad</XPN.1.FamilyName>"));

   // The TIBCO-style XSD, which describes the "EXPANDED" documents in its namespace, too.
   Engine.config().setXmlEncoder("EXPANDED");
   const std::string Namespace =
       std::string(VXMtibcoSchemaWriter::NamespaceBase) + Engine.config().stubFilePrefix().c_str();
   Engine.config().xsdSettings().setXmlNamespace(Namespace.c_str());
   COLstring Tibco;
   {
      COLostream Out(Tibco);
      VXMtibcoSchemaWriter().write(Engine, Out);
   }
   VXJtempFolder Folder;
   VXJparseState State(Engine);
   uint64_t Index = 0;
   VXJwriteFile(Folder.path() + "/tibco.xsd", Tibco.c_str());
   VXJwriteFile(Folder.path() + "/message.xml",
                VXJhl7ToXml(State, COLstring(std::string_view(adt("GENHOSP", "Haddad"))), Index));
   std::string Report;
   EXPECT_TRUE(VXJxmllint(
       {"--noout", "--schema", Folder.path() + "/tibco.xsd", Folder.path() + "/message.xml"},
       Report))
       << Report;
}

// A composite without sub-fields typing a sub-field (HD.1) whose composite holds later parts
// (HD.2, HD.3): EXPANDED writes it as the sub-field's text, as it writes a field of that type,
// which its schemas declare.
TEST(VXJxmlEncodingShapes, SubFieldOfACompositeWithoutSubFields)
{
   if (!VXJhaveXmllint())
      GTEST_SKIP() << "xmllint (libxml2-utils) is not installed: run scripts/deps.sh";
   VXMengineInternal Engine;
   VXMvmdFileLoad(Engine, SamplePath.c_str());
   VXMcompositeGrammar& Simple = *Engine.composite(Engine.addComposite());
   Simple.setName("SIMPLE");
   while (Simple.countOfField() > 0)
      Simple.removeField(0);
   compositeNamed(Engine, "HD").setFieldCompositeType(0, &Simple);
   const std::map<std::string, std::string> Documents =
       checkEveryEncoding(Engine, adt("HOSP^1.2.3^ISO", "Haddad^Samir"), {">HOSP<", ">ISO<"});
   EXPECT_NE(std::string::npos,
             Documents.at("EXPANDED").find("<HD.1.NamespaceId>HOSP</HD.1.NamespaceId>"));
}

// Composite names with digits after the first character: EXPANDED's reader takes a tag for a
// sub-field's only when it holds the delimiter and a position, so <HD2> is the composite's.
TEST(VXJxmlEncodingShapes, CompositeNamesWithDigits)
{
   if (!VXJhaveXmllint())
      GTEST_SKIP() << "xmllint (libxml2-utils) is not installed: run scripts/deps.sh";
   for (const char* Name : {"HD2", "H2D", "HD_2"})
   {
      SCOPED_TRACE(Name);
      VXMengineInternal Engine;
      VXMvmdFileLoad(Engine, SamplePath.c_str());
      compositeNamed(Engine, "HD").setName(Name);
      checkEncodings(Engine, adt("HOSP^1.2.3^ISO", "Haddad^Samir"), {">ISO<"}, {"EXPANDED"});
   }
}

// Names that the edits refuse but a definition file may hold. Each encoding carries them or
// refuses them where it writes or generates schemas, naming the object and the edit that mends
// it: an element whose name ends in "LST" is a list of repeats to the "EXPANDED" and "STANDARD"
// readers, and the schemas declare one element for a message, a segment and a composite of one
// name, and the table XML's root for its tables.
TEST(VXJxmlEncodingShapes, NamesTheRoadsCannotUse)
{
   if (!VXJhaveXmllint())
      GTEST_SKIP() << "xmllint (libxml2-utils) is not installed: run scripts/deps.sh";
   const struct
   {
      const char* Kind;
      const char* Name;
      std::vector<std::string> Encodings; // those that meet the name
      const char* Refusal;
   } Cases[] = {
       {"field", "Name_LST", {"EXPANDED", "Full Tree Validation"},
        "Field 4 (`Name_LST') of segment `PID' cannot be written in XML: a field name does not "
        "end in `LST', since the XML readers take an element whose name ends so for a list of "
        "repeats; rename it with _VXMsegmentSetFieldName."},
       {"sub-field", "LST", {"EXPANDED"},
        "Sub-field 0 (`LST') of composite `XPN' cannot be written in XML"},
       {"segment", "LST", {"EXPANDED", "STANDARD"},
        "Segment `LST' cannot be written in XML: a segment name does not end in `LST', since the "
        "XML readers take an element whose name ends so for a list of repeats; rename it with "
        "_VXMsegmentSetName."},
       {"message", "Name_LST", {"EXPANDED"}, "Message `Name_LST' cannot be written in XML"},
       {"composite", "LST", {"STANDARD"}, "a composite name does not end in `LST'"},
       {"message", "MSH", {"EXPANDED", "STANDARD VER 2"},
        "Message `MSH' cannot be written in XML schemas: segment 0 of configuration `default' has "
        "that name, and the schemas name one element after both; rename one of them with "
        "_VXMsegmentSetName or _VXMmessageSetName."},
       {"composite", "PID", {"EXPANDED"},
        "Composite `PID' of configuration `default' cannot be written in XML schemas: segment "},
       {"composite", "ADT_A04", {"EXPANDED"},
        "Message `ADT_A04' cannot be written in XML schemas: composite "},
       {"table", "Varanex_Import", {"TABLE - Long Tags"},
        "Table 0 (`Varanex_Import') cannot be written in table XML: its root element has that "
        "name; rename it with _VXMtableDefinitionSetTableName."},
   };
   VXMengineInternal Engine;
   VXMvmdFileLoad(Engine, SamplePath.c_str());
   for (const auto& Case : Cases)
   {
      SCOPED_TRACE(std::string(Case.Kind) + " " + Case.Name);
      const std::string Kind = Case.Kind;
      std::string Message = adt("HOSP^1.2.3^ISO", "Haddad^Samir");
      // The object renamed, and a call that gives it its name back.
      std::function<void(const COLstring&)> rename;
      COLstring Old;
      if (Kind == "field")
      {
         VXMsegmentGrammar& Segment = segmentNamed(Engine, "PID");
         Old = Segment.fieldName(4);
         rename = [&Segment](const COLstring& Name) { Segment.setFieldName(4, Name); };
      }
      else if (Kind == "sub-field")
      {
         VXMcompositeGrammar& Composite = compositeNamed(Engine, "XPN");
         Old = Composite.fieldName(0);
         rename = [&Composite](const COLstring& Name) { Composite.setFieldName(0, Name); };
      }
      else if (Kind == "segment")
      {
         VXMsegmentGrammar& Segment = segmentNamed(Engine, "EVN");
         Old = Segment.name();
         rename = [&Segment](const COLstring& Name) { Segment.setName(Name); };
         Message.replace(Message.find("EVN|"), 3, Case.Name);
      }
      else if (Kind == "composite")
      {
         VXMcompositeGrammar& Composite = compositeNamed(Engine, "HD");
         Old = Composite.name();
         rename = [&Composite](const COLstring& Name) { Composite.setName(Name); };
      }
      else if (Kind == "message")
      {
         VXMmessageDefinitionInternal& Definition =
             *Engine.message(static_cast<unsigned>(Engine.messageByName("ADT_A04")));
         Old = Definition.name();
         rename = [&Definition](const COLstring& Name) { Definition.setName(Name); };
      }
      else
      {
         VXMtableDefinitionInternal& Table = *Engine.table(0);
         Old = Table.tableName();
         rename = [&Table](const COLstring& Name) { Table.setTableName(Name); };
      }
      rename(Case.Name);
      const std::map<std::string, std::string> Documents =
          checkEncodings(Engine, Message, {}, Case.Encodings, Case.Refusal);
      rename(Old);
      // Some road refuses the name, and the others carry it.
      unsigned Refused = 0;
      for (const auto& Document : Documents)
         Refused += Document.second == "refused" ? 1 : 0;
      EXPECT_GE(Refused, 1u);
   }
}
