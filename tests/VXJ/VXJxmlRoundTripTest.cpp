// Round trips through every XML encoding, under every parser version: message -> XML ->
// message gives the message, and that message -> XML gives the same XML again.
#include "../../src/COL/COLauto.h"
#include "../../src/COL/COLref.h"
#include "../../src/VXJ/VXJparseState.h"
#include "../../src/VXJ/VXJtranslate.h"
#include "../../src/VXJ/VXJxmlToHl7.h"
#include "../../src/VXM/VXMconfig.h"
#include "../../src/VXM/VXMengineInternal.h"
#include "../../src/VXM/VXMsepInfo.h"
#include "../../src/VXM/VXMtableInternal.h"
#include "../../src/VXMX/VXMxmlHl7Converter.h"
#include "../../src/XML/XMLtextMode.h"
#include "../../src/VXP/VXPparseContext.h"
#include "../../src/VXP/VXPuntypedMessageTree.h"
#include "../../src/VXX/VXXconverterNames.h"
#include "../VXP/VXPgenerationSupport.h"
#include "VXJtestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <regex>
#include <string>

namespace
{
const char Header[] = "MSH|^~\\&|SND|FAC|RCV|RFAC|202403011230||";

struct RoundTripCase
{
   const char* Name;
   const char* Body;     // the message after the header's first eight fields
   const char* Expected; // the message that comes back, when it is not the message itself
   bool Escapes;         // holds escape sequences or characters that need them
};

const RoundTripCase Cases[] = {
    {"components, sub-components and repeats",
     "ADT^A01|C1|P|2.3\rEVN|A01|202403011230\rPID|1|P100|7^Smith&J~8^Jones&K~~9|alt|Smith^John||"
     "198001021530|M\rPV1|1|I\r",
     nullptr, false},
    {"double value", "ADT^A01|C2|P|2.3\rEVN|A01\rPID|1|P1||||||F|72.5\r", nullptr, false},
    {"double with many digits", "ADT^A01|C3|P|2.3\rEVN|A01\rPID|1|P1||||||F|0.0000123456789\r",
     nullptr, false},
    {"empty fields between values", "ADT^A01|C4|P|2.3\rEVN|A01\rPID|1||7^^||^Given|||M\r",
     "ADT^A01|C4|P|2.3\rEVN|A01\rPID|1||7||^Given|||M\r", false},
    {"empty trailing fields and components",
     "ADT^A01|C5|P|2.3||\rEVN|A01||\rPID|1|P1|7^Smith&|alt^|Smith^^|||\rPV1|1|I||||\r",
     "ADT^A01|C5|P|2.3\rEVN|A01\rPID|1|P1|7^Smith|alt|Smith\rPV1|1|I\r", false},
    {"escapes in fields",
     "ADT^A01|C6|P|2.3\rEVN|A01\rPID|1|a\\F\\b\\S\\c||\\T\\x\\R\\y\\E\\z||m\\X09\\n|\r",
     "ADT^A01|C6|P|2.3\rEVN|A01\rPID|1|a\\F\\b\\S\\c||\\T\\x\\R\\y\\E\\z||m\\X09\\n\r", true},
    {"escape character standing for itself",
     "ADT^A01|C10|P|2.3\rEVN|A01\rPID|1|\\E\\T\\E\\|||x\\E\\F\\E\\^\\E\\E\\E\\\r", nullptr, true},
    {"escapes in components and sub-components",
     "ADT^A01|C7|P|2.3\rEVN|A01\rPID|1|P1|7^O\\T\\Brien&J\\F\\K~8^\\E\\&\\S\\||Smith\\R\\J^"
     "G\\X41\\\r",
     "ADT^A01|C7|P|2.3\rEVN|A01\rPID|1|P1|7^O\\T\\Brien&J\\F\\K~8^\\E\\&\\S\\||Smith\\R\\J^GA\r",
     true},
    {"nested groups",
     "ORU^R01|C8|P|2.3\rPID|1|P200\rOBR|1|||GLU^Glucose\rOBX|1|NM|GLU||5.5\rOBX|2|NM|K||4.1\r"
     "NTE|1||note\rNTE|2||second\rOBR|2|||NA^Sodium\rOBX|1|NM|NA||140\r",
     nullptr, false},
    {"nested groups with escapes",
     "ORU^R01|C9|P|2.3\rPID|1|P200\rOBR|1|||GLU^Glu\\T\\cose\rOBX|1|ST|GLU||a\\F\\b\r"
     "NTE|1||x\\E\\y\\S\\z\r",
     nullptr, true},
};

// Every byte from 0x01 to 0xFF in the wire form of a value: the separators and the escape
// character as their sequences, control bytes in hexadecimal, every other byte as it is.
std::string everyByteInWireForm()
{
   std::string EveryByte;
   for (unsigned Byte = 1; Byte <= 0xFF; ++Byte)
   {
      const char* const Sequences[][2] = {
          {"|", "\\F\\"}, {"^", "\\S\\"}, {"~", "\\R\\"}, {"\\", "\\E\\"}, {"&", "\\T\\"}};
      std::string Wire(1, static_cast<char>(Byte));
      for (const auto& Sequence : Sequences)
         if (Wire == Sequence[0])
            Wire = Sequence[1];
      if (Byte < 0x20)
      {
         char Hex[8];
         std::snprintf(Hex, sizeof Hex, "\\X%02X\\", Byte);
         Wire = Hex;
      }
      EveryByte += Wire;
   }
   return EveryByte;
}

// The "EXPANDED 2.4" encoding names its groups g1R, g2R, ...; it has no writer of its own.
// Its documents are the "STANDARD VER 2" ones with each group element renamed, so that the
// writer of that encoding stands in for it.
std::string asExpanded24(const std::string& Xml)
{
   static const std::regex GroupTag("<(/?)([A-Za-z0-9_]+(\\.[A-Za-z_][A-Za-z0-9_]*)+)>");
   std::map<std::string, unsigned> Numbers;
   std::string Result;
   auto Last = Xml.cbegin();
   for (std::sregex_iterator It(Xml.begin(), Xml.end(), GroupTag), End; It != End; ++It)
   {
      const std::smatch& Match = *It;
      Result.append(Last, Match[0].first);
      const unsigned Number =
          Numbers.emplace(Match[2].str(), static_cast<unsigned>(Numbers.size()) + 1).first->second;
      Result += "<" + Match[1].str() + "g" + std::to_string(Number) + "R>";
      Last = Match[0].second;
   }
   Result.append(Last, Xml.cend());
   return Result;
}

class VXJxmlRoundTripTest : public ::testing::Test
{
protected:
   VXJxmlRoundTripTest() : State(Def.Engine)
   {
      Def.Engine.config().setOutputTrailingSeparators(false);
   }

   std::string toXml(const std::string& Message, uint64_t& Index)
   {
      return VXJhl7ToXml(State, COLstring(Message.c_str()), Index);
   }
   std::string toMessage(const std::string& Xml, bool Validate)
   {
      return VXJxmlToHl7(State, COLstring(Xml.c_str()), Validate);
   }

   // No configuration names "EXPANDED 2.4": its converter is reached by name, and the tree it
   // reads is written out as the XML-to-message operation writes it.
   std::string readExpanded24(const std::string& Xml)
   {
      COLauto<VXMxmlHl7Converter> pConverter(VXXconverterByName("EXPANDED 2.4"));
      pConverter->setConfig(&Def.Engine.config());
      VXMuntypedMessageTree Tree;
      uint64_t Index = 99;
      pConverter->xmlToTree(COLstring(Xml.c_str()), Def.Engine, State.parseContext(), Index, Tree);
      EXPECT_EQ(0u, Index);
      COLstring Text;
      Tree.flatwire(Text, Def.Engine.config(), 0);
      return std::string(Text.c_str(), Text.size());
   }

   void roundTrip(const struct RoundTripEncoding& Encoding, const std::string& Message,
                  const std::string& Expected);

   VXProundTripDefinition Def;
   VXJparseState State;
};

// Every encoding that reads back, with the reader that reads it.
const struct RoundTripEncoding
{
   const char* Writer;
   const char* Reader;
   bool Validate;
   bool Escapes; // the encoding carries escape sequences through
} RoundTripEncodings[] = {
    {"EXPANDED", "EXPANDED", false, true},
    {"STANDARD", "STANDARD", false, true},
    {"STANDARD VER 2", "STANDARD VER 2", false, true},
    {"Full Tree Validation", "Full Tree Validation", false, true},
    {"Full Tree Validation", "Full Tree Validation", true, true},
    // The reader of this encoding stores values as they stand, unescaped.
    {"STANDARD VER 2", "EXPANDED 2.4", false, false},
};

void VXJxmlRoundTripTest::roundTrip(const RoundTripEncoding& Encoding, const std::string& Message,
                                    const std::string& Expected)
{
   const bool Rename = std::string(Encoding.Reader) == "EXPANDED 2.4";
   const auto write = [&](const std::string& Text)
   {
      Def.Engine.config().setXmlEncoder(Encoding.Writer);
      uint64_t Index = 99;
      std::string Xml = toXml(Text, Index);
      // ADT is message 0 of the definition, ORU message 1.
      EXPECT_EQ(Text[sizeof(Header) - 1] == 'O' ? 1u : 0u, Index);
      return Rename ? asExpanded24(Xml) : Xml;
   };
   const auto read = [&](const std::string& Xml)
   {
      if (Rename)
         return readExpanded24(Xml);
      Def.Engine.config().setXmlEncoder(Encoding.Reader);
      return toMessage(Xml, Encoding.Validate);
   };
   try
   {
      const std::string Xml = write(Message);
      std::string Report;
      if (VXJhaveXmllint())
      {
         VXJtempFolder Folder;
         VXJwriteFile(Folder.path() + "/doc.xml", Xml);
         EXPECT_TRUE(VXJxmllint({"--noout", Folder.path() + "/doc.xml"}, Report))
             << "not well-formed: " << Report << Xml;
      }
      const std::string Back = read(Xml);
      EXPECT_EQ(Expected, Back) << Xml;
      EXPECT_EQ(Xml, write(Back));
   }
   catch (const COLerror& Error)
   {
      ADD_FAILURE() << Error.description().c_str();
   }
}
} // namespace

TEST_F(VXJxmlRoundTripTest, EveryEncodingEveryParserVersion)
{
   for (const RoundTripEncoding& Encoding : RoundTripEncodings)
      for (unsigned Version : {0u, 1u, 2u})
         for (const RoundTripCase& Case : Cases)
         {
            if (Case.Escapes && !Encoding.Escapes)
               continue;
            const std::string Message = std::string(Header) + Case.Body;
            const std::string Expected =
                Case.Expected != nullptr ? std::string(Header) + Case.Expected : Message;
            SCOPED_TRACE(std::string(Encoding.Reader) + (Encoding.Validate ? " validating" : "") +
                         ", parser version " + std::to_string(Version) + ", " + Case.Name);
            Def.Engine.config().setParserVersion(Version);
            roundTrip(Encoding, Message, Expected);
         }
}

// Values that carry every byte from 0x01 to 0xFF (in their wire form: the separators and the
// escape character as their sequences, control bytes in hexadecimal), values of white space
// alone and a carriage return inside a value come back byte for byte, in documents that xmllint
// reads. Text that is UTF-8 stays as it is; Latin-1 text makes an ISO-8859-1 document.
TEST_F(VXJxmlRoundTripTest, EveryByteAndWhiteSpaceValues)
{
   const std::string EveryByte = everyByteInWireForm();
   const struct
   {
      const char* Name;
      std::string Body;
      const char* Declaration; // what the document must hold
   } ByteCases[] = {
       {"every byte",
        "ADT^A01|B1|P|2.3\rEVN|A01\rPID|1||7^Smith|" + EveryByte + "|X^a" + EveryByte + "\r",
        "encoding=\"ISO-8859-1\""},
       {"white space alone and carriage returns",
        "ADT^A01|B2|P|2.3\rEVN|A01\rPID|1| |7^  |\\X0D\\|Smith^\\X09\\ \\X0A\\|a\\X0D\\b||M\r",
        "&#x20;"},
       {"Latin-1 text", "ADT^A01|B3|P|2.3\rEVN|A01\rPID|1||7|Gr\xFCn|M\xEBller^J\xFCrgen\r",
        "encoding=\"ISO-8859-1\""},
       {"UTF-8 text",
        "ADT^A01|B4|P|2.3\rEVN|A01\rPID|1||7|caf\xC3\xA9 \xE2\x82\xAC|M\xC3\xBCller\r",
        "caf\xC3\xA9 \xE2\x82\xAC"},
   };
   for (const RoundTripEncoding& Encoding : RoundTripEncodings)
      for (const auto& Case : ByteCases)
      {
         if (!Encoding.Escapes && Case.Body.find('\\') != std::string::npos)
            continue;
         SCOPED_TRACE(std::string(Encoding.Reader) + (Encoding.Validate ? " validating" : "") +
                      ", " + Case.Name);
         const std::string Message = std::string(Header) + Case.Body;
         roundTrip(Encoding, Message, Message);
         Def.Engine.config().setXmlEncoder(Encoding.Writer);
         uint64_t Index = 0;
         const std::string Xml = toXml(Message, Index);
         EXPECT_NE(std::string::npos, Xml.find(Case.Declaration)) << Xml;
         if (std::string(Case.Name) == "UTF-8 text")
         {
            // In 8-bit text each byte is a character of its own, declared ISO-8859-1; in UTF-8
            // text the bytes are UTF-8 characters, and the document needs no declaration.
            EXPECT_NE(std::string::npos, Xml.find("encoding=\"ISO-8859-1\"")) << Xml;
            struct Utf8Text
            {
               Utf8Text() { XMLsetUtf8Text(true); }
               ~Utf8Text() { XMLsetUtf8Text(false); }
            } InUtf8;
            roundTrip(Encoding, Message, Message);
            const std::string Utf8Xml = toXml(Message, Index);
            EXPECT_EQ(std::string::npos, Utf8Xml.find("encoding=")) << Utf8Xml;
         }
      }
}

// The table encodings: a message whose values all map to table columns comes back byte for
// byte through its table XML, and the table XML read and written again comes to rest at once.
TEST_F(VXJxmlRoundTripTest, TableEncodingsCarryEveryByte)
{
   const std::string Message =
       std::string(Header) + "RTA^A01|T1|P|2.3\rPID|1|" + everyByteInWireForm() +
       "|7^Smith&J~8^\\X09\\&\xE9t\xE9|\\X0D\\|Fam^ ||198001021530|M\r"
       "OBR|1|PL1||GLU^Glu\\T\\cose\rOBX|1|ST|GLU||a\\X0D\\b\\X0A\\c\rNTE|1||\\X09\\\r";
   for (const char* Encoding : {"TABLE - Short Tags", "TABLE - Long Tags"})
   {
      SCOPED_TRACE(Encoding);
      Def.Engine.config().setXmlEncoder(Encoding);
      uint64_t Index = 99;
      const std::string Xml = toXml(Message, Index);
      EXPECT_NE(std::string::npos, Xml.find("encoding=\"ISO-8859-1\"")) << Xml;
      EXPECT_EQ(Message, toMessage(Xml, false)) << Xml;

      COLauto<VXMxmlHl7Converter> pConverter(VXXconverterByName(Encoding));
      pConverter->setConfig(&Def.Engine.config());
      COLref<VXMtableInternal> pTable(new VXMtableInternal);
      pConverter->xmlToTable(COLstring(std::string_view(Xml)), Def.Engine, Index, *pTable);
      COLstring Again;
      pConverter->tableToXml(Again, *pTable);
      EXPECT_EQ(Xml, std::string(Again.c_str(), Again.size()));
   }
}

// What the parse keeps comes back from every tree encoding under every parser version: a
// segment sent as its name alone (a segment without fields, as "NTE|" is), a segment whose
// fields are all empty, and a date-time with four digits of a second's fraction and the zone
// -0000.
TEST_F(VXJxmlRoundTripTest, BareSegmentsAndFractionsComeBack)
{
   VXMdateTimeGrammar* pFull = Def.dateTime("TSFULL", false);
   for (uint32_t Code : {VXMdateTimeGrammar::Second, VXMdateTimeGrammar::SecondFraction,
                         VXMdateTimeGrammar::ZoneOffset})
   {
      pFull->addMaskItem();
      pFull->setMaskItem(pFull->countOfMaskItem() - 1, Code);
   }
   VXMcompositeGrammar* pStamp = Def.composite("TSFULL", {VXMdateTimeType});
   pStamp->setFieldDateTimeGrammar(0, pFull);
   Def.EVN->setFieldType(1, pStamp);
   const RoundTripCase Kept[] = {
       {"a segment sent as its name alone",
        "ORU^R01|B1|P|2.3\rPID|1|P1\rOBR|1\rOBX|1|ST|A||v\rNTE\rOBX|2|ST|B||w\rNTE\r", nullptr,
        false},
       {"a segment whose fields are all empty",
        "ORU^R01|B2|P|2.3\rPID|1|P1\rOBR|1\rOBX|1|ST|A||v\rNTE||\r",
        "ORU^R01|B2|P|2.3\rPID|1|P1\rOBR|1\rOBX|1|ST|A||v\rNTE\r", false},
       {"a fraction of a second and the zone -0000",
        "ADT^A01|B3|P|2.3\rEVN|A01|20070116174811.5539-0000\rPID|1|P1\r", nullptr, false},
       {"a fraction that a double holds below its digits",
        "ADT^A01|B4|P|2.3\rEVN|A01|20070116174811.0003+0130\rPID|1|P1\r", nullptr, false},
   };
   for (const RoundTripEncoding& Encoding : RoundTripEncodings)
      for (unsigned Version : {0u, 1u, 2u})
         for (const RoundTripCase& Case : Kept)
         {
            const std::string Message = std::string(Header) + Case.Body;
            const std::string Expected =
                Case.Expected != nullptr ? std::string(Header) + Case.Expected : Message;
            SCOPED_TRACE(std::string(Encoding.Reader) + (Encoding.Validate ? " validating" : "") +
                         ", parser version " + std::to_string(Version) + ", " + Case.Name);
            Def.Engine.config().setParserVersion(Version);
            roundTrip(Encoding, Message, Expected);
         }
}

// A row whose cells are all empty is a row: the table XML keeps it, and the message generated
// from the table has its segment.
TEST_F(VXJxmlRoundTripTest, TableEncodingsKeepARowOfEmptyCells)
{
   const std::string Message = std::string(Header) +
                               "RTA^A01|T2|P|2.3\rPID|1|P1\rOBR|1|PL1\rOBX|1|ST|GLU||a\rNTE\r";
   for (const char* Encoding : {"TABLE - Short Tags", "TABLE - Long Tags"})
   {
      SCOPED_TRACE(Encoding);
      Def.Engine.config().setXmlEncoder(Encoding);
      uint64_t Index = 99;
      const std::string Xml = toXml(Message, Index);
      EXPECT_NE(std::string::npos, Xml.find("<RtNote>")) << Xml;
      const std::string Back = toMessage(Xml, false);
      EXPECT_NE(std::string::npos, Back.find("\rOBX|1|ST|GLU||a\rNTE|\r")) << Back;
   }
}

// A fifth separator level nests a part below a sub-component. The tree encodings hold values
// down to sub-components: they refuse to write such a message, naming the segment and the
// place, rather than leave the part out (with or without the check of segments against their
// text), under every parser version that reads the message.
TEST_F(VXJxmlRoundTripTest, TreeEncodingsRefuseAFifthSeparatorLevel)
{
   VXMconfig& Config = Def.Engine.config();
   Config.addSepCharAt(4);
   Config.sepInfo(4).SepChar = '#';
   const std::string Message =
       std::string(Header) + "ADT^A01|F1|P|2.3\rEVN|A01\rPID|1|P1|7^Smith&J#K\r";
   for (const bool Strict : {false, true})
      for (const char* Encoding : {"STANDARD", "STANDARD VER 2", "Full Tree Validation"})
         for (unsigned Version : {0u, 1u, 2u})
         {
            SCOPED_TRACE(std::string(Encoding) + ", parser version " + std::to_string(Version) +
                         (Strict ? ", strict" : ""));
            Def.Engine.setRejectBadSegmentGrammarFlag(Strict);
            Config.setParserVersion(Version);
            Config.setXmlEncoder(Encoding);
            std::string Refusal = "(written)";
            try
            {
               uint64_t Index = 0;
               toXml(Message, Index);
            }
            catch (const COLerror& Error)
            {
               Refusal = Error.description().c_str();
            }
            EXPECT_NE(std::string::npos,
                      Refusal.find("The XML written in the encoding \"" + std::string(Encoding) +
                                   "\" cannot carry the segment PID at position 3 of the "
                                   "message: field 3, repeat 1, component 2, sub-component 2 "
                                   "holds parts of its own (a separator level below "
                                   "sub-components)"))
                << Refusal;
         }
}

// The renaming above gives the group names that the reader of "EXPANDED 2.4" expects.
TEST(VXJexpanded24Names, GroupsRenamedInOrder)
{
   EXPECT_EQ("<ORU>\r\n<g1R>\r\n<OBR><OBR.1>1</OBR.1></OBR>\r\n<g2R>x</g2R>\r\n</g1R>\r\n"
             "<g1R></g1R></ORU>",
             asExpanded24("<ORU>\r\n<ORU.ORDER>\r\n<OBR><OBR.1>1</OBR.1></OBR>\r\n"
                          "<ORU.ORDER.RESULT>x</ORU.ORDER.RESULT>\r\n</ORU.ORDER>\r\n"
                          "<ORU.ORDER></ORU.ORDER></ORU>"));
}

// Values reach the XML with their sequences resolved once; a malformed sequence is still
// refused before anything is written when the engine rejects bad segments.
TEST_F(VXJxmlRoundTripTest, ExpandedRefusesMalformedSequencesWhenAskedTo)
{
   Def.Engine.config().setXmlEncoder("EXPANDED");
   const std::string Message =
       std::string(Header) + "ADT^A01|C1|P|2.3\rEVN|A01\rPID|1||||a\\Xzz\\b^c\r";
   uint64_t Index = 99;
   const std::string Xml = toXml(Message, Index);
   EXPECT_NE(std::string::npos, Xml.find("a\\Xzz\\b")) << Xml;
   Def.Engine.setRejectBadSegmentGrammarFlag(true);
   std::string Error = "no error";
   try
   {
      toXml(Message, Index);
   }
   catch (const COLerror& Failure)
   {
      Error = Failure.description().c_str();
   }
   EXPECT_NE(std::string::npos, Error.find("is an invalid escape hex sequence")) << Error;
   // A well-formed message passes, header included.
   EXPECT_EQ(
       std::string(Header) + "ADT^A01|C1|P|2.3\rEVN|A01\rPID|1||||a\\T\\b^c\r",
       toMessage(
           toXml(std::string(Header) + "ADT^A01|C1|P|2.3\rEVN|A01\rPID|1||||a\\T\\b^c\r", Index),
           false));
}

// A value at a field, component or sub-component that the definition has no place for would be
// left out of the XML by every tree encoding: they refuse the message, naming the encoding, the
// segment and the place, under every parser version. The same parts left empty lose nothing:
// the message converts and comes back without them.
TEST_F(VXJxmlRoundTripTest, TreeEncodingsRefuseValuesTheDefinitionHasNoPlaceFor)
{
   const struct
   {
      const char* Name;
      const char* Body;  // with the value
      const char* Place; // where the refusal names it
      const char* Empty; // the same parts empty
      const char* Back;  // what comes back of that
   } Places[] = {
       {"a field past the segment's last", "ADT^A01|U1|P|2.3\rEVN|A01\rPID|1|P1\rPV1|1|I||x\r",
        "segment PV1 at position 4 of the message: field 4, repeat 1 holds a value",
        "ADT^A01|U1|P|2.3\rEVN|A01\rPID|1|P1\rPV1|1|I||\r",
        "ADT^A01|U1|P|2.3\rEVN|A01\rPID|1|P1\rPV1|1|I\r"},
       {"a component past the composite's last",
        "ADT^A01|U2|P|2.3\rEVN|A01\rPID|1|P1|||Smith^John^Q\r",
        "segment PID at position 3 of the message: field 5 (PatientName), repeat 1, component "
        "3 holds a value",
        "ADT^A01|U2|P|2.3\rEVN|A01\rPID|1|P1|||Smith^John^\r",
        "ADT^A01|U2|P|2.3\rEVN|A01\rPID|1|P1|||Smith^John\r"},
       {"a component of a field of one value", "ADT^A01|U3|P|2.3\rEVN|A01\rPID|1|P1^x\r",
        "segment PID at position 3 of the message: field 2 (PatientId), repeat 1, component 2 "
        "holds a value",
        "ADT^A01|U3|P|2.3\rEVN|A01\rPID|1|P1^\r", "ADT^A01|U3|P|2.3\rEVN|A01\rPID|1|P1\r"},
       {"a sub-component past the sub-composite's last",
        "ADT^A01|U4|P|2.3\rEVN|A01\rPID|1|P1|7^Smith&J&K\r",
        "segment PID at position 3 of the message: field 3 (PatientIdList), repeat 1, component "
        "2, sub-component 3 holds a value",
        "ADT^A01|U4|P|2.3\rEVN|A01\rPID|1|P1|7^Smith&J&\r",
        "ADT^A01|U4|P|2.3\rEVN|A01\rPID|1|P1|7^Smith&J\r"},
       {"a sub-component of a sub-field of one value",
        "ADT^A01|U5|P|2.3\rEVN|A01\rPID|1|P1|||Smith&x^John\r",
        "segment PID at position 3 of the message: field 5 (PatientName), repeat 1, component "
        "1, sub-component 2 holds a value",
        "ADT^A01|U5|P|2.3\rEVN|A01\rPID|1|P1|||Smith&^John\r",
        "ADT^A01|U5|P|2.3\rEVN|A01\rPID|1|P1|||Smith^John\r"},
   };
   for (const RoundTripEncoding& Encoding : RoundTripEncodings)
   {
      if (Encoding.Validate || std::string(Encoding.Writer) != Encoding.Reader)
         continue;
      for (unsigned Version : {0u, 1u, 2u})
         for (const auto& Case : Places)
         {
            SCOPED_TRACE(std::string(Encoding.Writer) + ", parser version " +
                         std::to_string(Version) + ", " + Case.Name);
            Def.Engine.config().setParserVersion(Version);
            Def.Engine.config().setXmlEncoder(Encoding.Writer);
            std::string Refusal = "(written)";
            try
            {
               uint64_t Index = 0;
               Refusal += toXml(std::string(Header) + Case.Body, Index);
            }
            catch (const COLerror& Error)
            {
               Refusal = Error.description().c_str();
               EXPECT_EQ(0x80000500u, static_cast<uint32_t>(Error.code()));
            }
            EXPECT_NE(std::string::npos,
                      Refusal.find("The XML encoding \"" + std::string(Encoding.Writer) +
                                   "\" cannot carry the " + Case.Place))
                << Refusal;
            roundTrip(Encoding, std::string(Header) + Case.Empty,
                      std::string(Header) + Case.Back);
         }
   }
}
