// XML the library wrote, as other tools rewrite it: every encoding's document for the sample
// messages and for values with non-ASCII characters, blanks, control bytes and markup, in both
// text modes, passed through xmllint, Python's xml.etree and lxml (xmlRewrite.py), reads back
// the message it was written from (for the table encodings, the message of the table that
// message fills, made without XML), or is refused with an error; never another message with
// success. Every tool reads every document the library writes. Hostile edits of a
// document (an element inside a value, an entity that is not read, UTF-16) are refused by every
// reader, naming what is refused.
#include "VXMIscriptHost.h"
#include "FUZZsampleMessages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <dirent.h>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using VXMIscriptHost::Host;
using VXMIscriptHost::Outcome;
using VXMIscriptHost::TemporaryDirectory;
using VXMIscriptHost::TextMode;

// The seven readers: each encoding's, and "Full Tree Validation" with validation.
struct Reader
{
   const char* Encoding;
   bool Validate;
   const char* Name;
   bool Table; // a table encoding: the document holds the table's columns
};
const Reader Readers[] = {
    {"STANDARD VER 2", false, "standard2", false},
    {"STANDARD", false, "standard", false},
    {"EXPANDED", false, "expanded", false},
    {"Full Tree Validation", false, "fulltree", false},
    {"Full Tree Validation", true, "validation", false},
    {"TABLE - Short Tags", false, "tableshort", true},
    {"TABLE - Long Tags", false, "tablelong", true},
};
// The readers and the table XML of _VXMengineTranslateMessageToXml and its reverse.
const Reader Roads[] = {
    Readers[0], Readers[1], Readers[2], Readers[3],
    Readers[4], Readers[5], Readers[6], {nullptr, false, "tablecalls", true},
};

const std::string Header = "MSH|^~\\&|REG|HOSP|LAB|HOSP|20250301120000||ADT^A04^ADT_A01|"
                           "MSG00001|P|2.5.1\rEVN|A04|20250301120000\r";

// An admission whose patient name is Name (PID-5) and whose PV1-3 point of care is Place.
std::string admission(const std::string& Name, const std::string& Place = "CLINIC2")
{
   return Header + "PID|1||100871^^^HOSP^MR||" + Name + "||19700412|M\rPV1|1|O|" + Place + "\r";
}

// Values that tools are known to rewrite: blanks (a value of blanks, blanks around a value),
// markup characters, a control byte, and non-ASCII characters of the text mode.
std::vector<std::string> craftedMessages(bool Utf8)
{
   std::vector<std::string> Messages = {
       admission("Haddad^ ^Samir"),
       admission("Haddad^  ^ Samir "),
       admission("Haddad^Samir", " "),
       admission("O<Brien> & \"Sons\"^Ann"),
       admission("Haddad^Sa\\X0C\\mir^\\X09\\"),
       admission("M\xC3\xBCller^Fran\xC3\xA7ois"),
   };
   if (Utf8)
   {
      Messages.push_back(admission("\xE2\x82\xAC\xE6\x97\xA5^\xF0\x9F\x98\x80"));
      Messages.push_back(admission("Sm\xC3\xADth^ \xC3\xA9 "));
      // Characters windows-1252 writes in 0x80 to 0x9F: Š, —, Ÿ, ‰.
      Messages.push_back(admission("\xC5\xA0imun\xE2\x80\x94^\xC5\xB8\xE2\x80\xB0"));
   }
   else
   {
      Messages.push_back(admission("M\xFCller^Fran\xE7ois"));
      Messages.push_back(admission("\x80\x9F\xA0\xFF^ \xE9 "));
   }
   return Messages;
}

// The good messages of the sample file.
std::vector<std::string> sampleMessages()
{
   return FUZZsampleMessages(VXMIscriptHost::readFile(VXMI_SAMPLE_MESSAGES));
}

class XmlHost : public Host
{
public:
   void use(const Reader& R)
   {
      // No encoding: the table XML of _VXMengineTranslateMessageToXml and its reverse.
      TableCalls = R.Encoding == nullptr;
      if (TableCalls)
         return;
      VXMhandle Config = config();
      Outcome Set;
      answer(_VXMconfigSetXmlEncoder(Config, R.Encoding), Set);
      if (!Set.Succeeded)
         throw std::runtime_error("encoder " + std::string(R.Encoding) + ": " + Set.Error);
      Validate = R.Validate;
   }

   Outcome toXml(const std::string& Message)
   {
      Outcome Result;
      const char* pXml = nullptr;
      answer(TableCalls
                 ? _VXMengineTranslateMessageToXml(engine(), Message.c_str(), &pXml)
                 : _VXMengineTranslateMessageToHl7StandardXml(engine(), Message.c_str(), &pXml),
             Result);
      if (Result.Succeeded && pXml != nullptr)
         Result.Message = pXml;
      return Result;
   }

   // What a document of Message must read back as under reader R: the message itself for the
   // tree encodings, which keep every value; for the table ones, the message of the table its
   // parse fills, made without XML (a table keeps its columns, typed).
   std::string expected(const Reader& R, const std::string& Message)
   {
      if (!R.Table)
         return Message;
      const Outcome Generated = generate(parse(Message));
      if (!Generated.Succeeded)
         throw std::runtime_error("no message of the table of " + Message + ": " + Generated.Error);
      return Generated.Message;
   }

   Outcome fromXml(const std::string& Xml)
   {
      Outcome Result;
      const char* pMessage = nullptr;
      answer(TableCalls ? _VXMengineTranslateXmlToMessage(engine(), Xml.c_str(), &pMessage)
                        : _VXMengineTranslateHl7StandardXmlToMessageValidate(
                              engine(), Xml.c_str(), &pMessage, Validate ? 1 : 0),
             Result);
      if (Result.Succeeded && pMessage != nullptr)
         Result.Message = pMessage;
      return Result;
   }

private:
   bool Validate = false;
   bool TableCalls = false;
};

std::string printable(const std::string& Text)
{
   std::string Out;
   for (const unsigned char C : Text)
   {
      char Buffer[8];
      if (C == '\r')
         Out += "\\r";
      else if (C < 0x20 || C >= 0x7F)
      {
         std::snprintf(Buffer, sizeof Buffer, "\\x%02X", C);
         Out += Buffer;
      }
      else
         Out += char(C);
   }
   return Out;
}

// The line of Text that holds its description, for a short report.
std::string firstLine(const std::string& Text)
{
   const size_t From = Text.find("xml error");
   const std::string Line = Text.substr(From == std::string::npos ? 0 : From);
   return Line.substr(0, Line.find('\n'));
}

void writeFile(const std::string& Path, const std::string& Data)
{
   std::ofstream File(Path, std::ios::binary);
   File << Data;
}

std::vector<std::string> filesIn(const std::string& Directory)
{
   std::vector<std::string> Names;
   if (DIR* pDirectory = opendir(Directory.c_str()))
   {
      while (const dirent* pEntry = readdir(pDirectory))
         Names.push_back(pEntry->d_name);
      closedir(pDirectory);
   }
   return Names;
}

// The blank-separated words of Text.
std::vector<std::string> wordsOf(const std::string& Text)
{
   std::vector<std::string> Words;
   std::istringstream Stream(Text);
   for (std::string Word; Stream >> Word;)
      Words.push_back(Word);
   return Words;
}

bool exists(const std::string& Path)
{
   return access(Path.c_str(), F_OK) == 0;
}

struct Figures
{
   unsigned Cases = 0, Same = 0, Refused = 0, Changed = 0;
};

TEST(VXMIxmlRoundTrip, RewrittenDocumentsReadBackTheSameOrAreRefused)
{
   Figures All;
   std::map<std::string, Figures> ByVariant;
   for (const bool Utf8 : {false, true})
   {
      SCOPED_TRACE(Utf8 ? "UTF-8 mode" : "8-bit mode");
      TextMode Mode(Utf8);
      XmlHost Engine;
      TemporaryDirectory Directory;
      std::vector<std::string> Messages = sampleMessages();
      ASSERT_GE(Messages.size(), 5u);
      for (const std::string& Crafted : craftedMessages(Utf8))
         Messages.push_back(Crafted);
      // The message each document of the library must read back as, whoever rewrote it: the
      // message itself for the tree encodings, which keep every value; for the table ones, the
      // message of the table its parse fills, made without XML (a table keeps its columns).
      std::map<std::string, std::string> Reference;
      for (const Reader& R : Readers)
      {
         Engine.use(R);
         for (size_t m = 0; m < Messages.size(); ++m)
         {
            const std::string Name = std::string(R.Name) + "-" + std::to_string(m) + ".xml";
            Reference[Name] = Engine.expected(R, Messages[m]);
            const Outcome Written = Engine.toXml(Messages[m]);
            ASSERT_TRUE(Written.Succeeded) << R.Name << " message " << m << ": " << Written.Error;
            const Outcome Read = Engine.fromXml(Written.Message);
            ASSERT_TRUE(Read.Succeeded) << R.Name << " message " << m << ": " << Read.Error
                                        << "\n" << Written.Message;
            EXPECT_EQ(printable(Read.Message), printable(Reference[Name]))
                << Name << " of the library reads back another message";
            writeFile(Directory.Path + "/" + Name, Written.Message);
         }
      }
      const std::string Command = std::string(VXMI_PYTHON3) + " " + VXMI_XML_REWRITE + " " +
                                  Directory.Path + " > " + Directory.Path + "/variants.txt";
      ASSERT_EQ(std::system(Command.c_str()), 0) << Command;
      // Every tool reads every document of the library: each original has each variant, and a
      // tool's refusal (NAME.xml.VARIANT.refused, holding its reason) fails the test.
      const std::vector<std::string> Variants =
          wordsOf(VXMIscriptHost::readFile(Directory.Path + "/variants.txt"));
      // The oracle answers with every one of its tools, or the test fails: a rewriter left
      // out (a tool missing from the machine) is no pass with fewer cases.
      static const char* const EveryVariant[] = {
          "format",           "noblanks",          "c14n",
          "etree-utf8",       "etree-ascii",       "etree-latin1",
          "bom-crlf",         "cdata",             "utf16",
          "lxml-latin1",      "lxml-pretty",       "lxml-ascii",
          "lxml-write-ascii", "lxml-write-latin1", "lxml-write-utf8",
          "lxml-write-cp1252", "lxml-write-latin9"};
      for (const char* pVariant : EveryVariant)
         EXPECT_NE(std::find(Variants.begin(), Variants.end(), pVariant), Variants.end())
             << "xmlRewrite.py wrote no " << pVariant << " variant";
      for (const auto& [Original, Message] : Reference)
         for (const std::string& Variant : Variants)
         {
            const std::string Path = Directory.Path + "/" + Original + "." + Variant;
            if (exists(Path + ".refused"))
               ADD_FAILURE() << Original << " is refused by " << Variant << ": "
                             << VXMIscriptHost::readFile(Path + ".refused").substr(0, 400);
            else if (!exists(Path))
               ADD_FAILURE() << Original << " has no " << Variant << " variant";
         }
      for (const std::string& File : filesIn(Directory.Path))
      {
         const size_t Dot = File.find(".xml.");
         if (Dot == std::string::npos || File.ends_with(".refused"))
            continue;
         const std::string Original = File.substr(0, Dot + 4);
         const std::string Variant = File.substr(Dot + 5);
         const Reader* pReader = nullptr;
         for (const Reader& R : Readers)
            if (File.compare(0, std::strlen(R.Name) + 1, std::string(R.Name) + "-") == 0)
               pReader = &R;
         ASSERT_NE(pReader, nullptr) << File;
         Engine.use(*pReader);
         const std::string Xml = VXMIscriptHost::readFile(Directory.Path + "/" + File);
         const Outcome Read = Engine.fromXml(Xml);
         Figures& Counted = ByVariant[Variant];
         ++Counted.Cases;
         ++All.Cases;
         if (!Read.Succeeded)
         {
            ++Counted.Refused;
            ++All.Refused;
            EXPECT_FALSE(Read.Error.empty()) << File;
            // A document whose characters the mode holds is never refused for its text.
            EXPECT_EQ(Read.Error.find("text holds the character"), std::string::npos)
                << File << ": " << Read.Error;
            if (Variant != "utf16")
               ADD_FAILURE() << File << " is refused: " << Read.Error.substr(0, 400);
            else
               EXPECT_NE(Read.Error.find("UTF-16"), std::string::npos) << Read.Error;
         }
         else if (Read.Message == Reference[Original])
         {
            ++Counted.Same;
            ++All.Same;
         }
         else
         {
            ++Counted.Changed;
            ++All.Changed;
            ADD_FAILURE() << File << " reads back another message:\n  "
                          << printable(Read.Message) << "\ninstead of\n  "
                          << printable(Reference[Original]);
         }
      }
   }
   for (const auto& [Variant, Counted] : ByVariant)
      std::printf("%-18s cases %4u  same %4u  refused %4u  changed %u\n", Variant.c_str(),
                  Counted.Cases, Counted.Same, Counted.Refused, Counted.Changed);
   std::printf("all                cases %4u  same %4u  refused %4u  changed %u\n", All.Cases,
               All.Same, All.Refused, All.Changed);
   EXPECT_EQ(All.Changed, 0u);
}
} // namespace

namespace
{
std::string replaced(std::string Text, const std::string& From, const std::string& To)
{
   const size_t At = Text.find(From);
   if (At == std::string::npos)
      throw std::runtime_error("no " + From + " in " + Text);
   return Text.replace(At, From.size(), To);
}

// The document with a document type declaration after its XML declaration.
std::string withDoctype(const std::string& Xml, const std::string& Doctype)
{
   if (Doctype.empty())
      return Xml;
   const size_t End = Xml.compare(0, 5, "<?xml") == 0 ? Xml.find("?>") + 2 : 0;
   return Xml.substr(0, End) + Doctype + Xml.substr(End);
}

// An edit replaces the first Find by Replace and puts Doctype in front of the root element.
struct Edit
{
   const char* What;
   const char* Find;
   const char* Replace;
   const char* Doctype;
   // Empty: the edit reads back the same message; else what the refusal names.
   const char* Refusal;
};

const char* const XInclude = "><xi:include xmlns:xi=\"http://www.w3.org/2001/XInclude\" "
                             "href=\"name.txt\" parse=\"text\"/><";
// The end of the segment PV1's element in the tree encodings, of the row's in the table ones.
const char* const SegmentEnd = "PV1 end";

const Edit Edits[] = {
    {"text, an element, text", ">Haddad<", ">Had<foo/>dad<", "", "foo"},
    {"an element for the value", ">Haddad<", "><foo/><", "", "foo"},
    {"an element holding the value", ">Haddad<", "><foo>Haddad</foo><", "", "foo"},
    {"text after an element", ">Haddad<", "><foo/>Haddad<", "", "Haddad"},
    {"XInclude", ">Haddad<", XInclude, "", "include"},
    {"an external entity", ">Haddad<", ">&e;<",
     "<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/hostname\">]>", "entity 'e'"},
    {"an entity of an external DTD", ">Haddad<", ">&name;<", "<!DOCTYPE x SYSTEM \"x.dtd\">",
     "entity 'name'"},
    {"an internal entity", ">Haddad<", ">&e;<", "<!DOCTYPE x [<!ENTITY e \"Haddad\">]>", ""},
    {"an undeclared entity", ">Haddad<", ">&fam;<", "", "entity 'fam', which it does not declare"},
    {"an entity the DOCTYPE does not declare", ">Haddad<", ">&fam;<",
     "<!DOCTYPE x [<!ENTITY e \"Haddad\">]>", "entity 'fam', which it does not declare"},
    {"a blank as a blank", "&#x20;", " ", "", ""},
    {"a blank in CDATA", "&#x20;", "<![CDATA[ ]]>", "", ""},
    {"a blank among comments", "&#x20;", "<!-- a --> <!-- b -->", "", ""},
    {"a character the 8-bit text cannot hold", ">Haddad<", ">&#x20AC;<", "", "U+20AC"},
    {"the stand-in of a NUL byte", ">Haddad<", ">&#xE000;<", "", "U+E000"},
    {"text in a segment's element", SegmentEnd, "junk", "", "junk"},
};

std::string edited(const std::string& Xml, const Edit& E)
{
   if (E.Find != SegmentEnd)
      return withDoctype(replaced(Xml, E.Find, E.Replace), E.Doctype);
   for (const char* End : {"</PV1>", "</PV1.Patientvisit>", "</Visit>"})
      if (Xml.find(End) != std::string::npos)
         return replaced(Xml, End, E.Replace + std::string(End));
   throw std::runtime_error("no PV1 element");
}

TEST(VXMIxmlRoundTrip, EveryReaderRefusesWhatItWouldDropOrChange)
{
   TextMode Mode(false);
   XmlHost Engine;
   const std::string Message = admission("Haddad^ ^Samir");
   for (const Reader& R : Readers)
   {
      SCOPED_TRACE(R.Name);
      Engine.use(R);
      const Outcome Written = Engine.toXml(Message);
      ASSERT_TRUE(Written.Succeeded) << Written.Error;
      const std::string Expected = Engine.expected(R, Message);
      for (const Edit& E : Edits)
      {
         SCOPED_TRACE(E.What);
         const std::string Xml = edited(Written.Message, E);
         const Outcome Read = Engine.fromXml(Xml);
         if (*E.Refusal == '\0')
         {
            ASSERT_TRUE(Read.Succeeded) << Read.Error << "\n" << Xml;
            EXPECT_EQ(printable(Read.Message), printable(Expected));
         }
         else
         {
            ASSERT_FALSE(Read.Succeeded) << printable(Read.Message) << "\n" << Xml;
            EXPECT_NE(Read.Error.find(E.Refusal), std::string::npos) << Read.Error.substr(0, 600);
            // Where it stands: a line and a column.
            EXPECT_TRUE(Read.Error.find("line ") != std::string::npos ||
                        Read.Error.find(" [") != std::string::npos)
                << Read.Error.substr(0, 600);
         }
      }
      // A UTF-16 document is refused by name.
      const Outcome Utf16 = Engine.fromXml("\xFF\xFE<");
      EXPECT_NE(Utf16.Error.find("UTF-16 is not read"), std::string::npos) << Utf16.Error;
   }
}

// The document without its XML declaration, if it has one.
std::string withoutDeclaration(const std::string& Xml)
{
   return Xml.compare(0, 5, "<?xml") == 0 ? Xml.substr(Xml.find("?>") + 2) : Xml;
}

// Runs Check(Engine, R, Utf8, Written) for each reader R of Which in both text modes, Written
// being the library's document of the admission of Haddad^Samir.
template <size_t N, class Action> void forEachModeAndRoad(const Reader (&Which)[N], Action&& Check)
{
   for (const bool Utf8 : {false, true})
   {
      SCOPED_TRACE(Utf8 ? "UTF-8 mode" : "8-bit mode");
      TextMode Mode(Utf8);
      XmlHost Engine;
      for (const Reader& R : Which)
      {
         SCOPED_TRACE(R.Name);
         Engine.use(R);
         const Outcome Written = Engine.toXml(admission("Haddad^Samir"));
         ASSERT_TRUE(Written.Succeeded) << Written.Error;
         Check(Engine, R, Utf8, Written.Message);
      }
   }
}

// The characters decide, the text mode their bytes: a character above U+00FF reads back as its
// UTF-8 bytes in UTF-8 text, and an ISO-8859-1 document's characters as UTF-8 too.
TEST(VXMIxmlRoundTrip, TheTextModeDecidesTheBytes)
{
   forEachModeAndRoad(
       Readers,
       [](XmlHost& Engine, const Reader&, bool Utf8, const std::string& Written)
       {
          std::string Xml = replaced(Written, ">Haddad<", ">M&#xFC;ller&#x20AC;<");
          Outcome Read = Engine.fromXml(Xml);
          if (Utf8)
          {
             ASSERT_TRUE(Read.Succeeded) << Read.Error;
             EXPECT_NE(Read.Message.find("|M\xC3\xBCller\xE2\x82\xAC^"), std::string::npos)
                 << printable(Read.Message);
          }
          else
             EXPECT_NE(Read.Error.find("U+20AC"), std::string::npos) << Read.Error;
          // A document declared ISO-8859-1 holds the character, not the byte.
          Xml = withoutDeclaration(replaced(Written, ">Haddad<", ">M\xFCller<"));
          Read = Engine.fromXml("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + Xml);
          ASSERT_TRUE(Read.Succeeded) << Read.Error;
          EXPECT_NE(Read.Message.find(Utf8 ? "|M\xC3\xBCller^" : "|M\xFCller^"), std::string::npos)
              << printable(Read.Message);
       });
}

// A document in the encoding a sender writes, declared under the name its tool gives it, is read
// by its characters on every road: the value of PID-5.1 below in each text mode is the message's
// (the bytes of the characters), or the document is refused with a text that names the cause.
TEST(VXMIxmlRoundTrip, DeclaredEncodingsAreReadByTheirCharacters)
{
   struct Case
   {
      const char* Class;
      const char* Encoding;
      const char* Value;  // PID-5.1 as the document holds it
      const char* Latin1; // PID-5.1 in 8-bit text, or "!" and what the refusal says
      const char* Utf8;   // the same in UTF-8 text
   };
   const char* const No20AC = "!The text holds the character U+20AC";
   const Case Cases[] = {
       {"ASCII", "ASCII", "Haddad", "Haddad", "Haddad"},
       {"ASCII", "WINDOWS-1252", "Haddad", "Haddad", "Haddad"},
       {"u-umlaut", "ASCII", "M&#252;ller", "M\xFCller", "M\xC3\xBCller"},
       {"u-umlaut", "LATIN1", "M\xFCller", "M\xFCller", "M\xC3\xBCller"},
       {"u-umlaut", "UTF8", "M\xC3\xBCller", "M\xFCller", "M\xC3\xBCller"},
       {"u-umlaut", "WINDOWS-1252", "M\xFCller", "M\xFCller", "M\xC3\xBCller"},
       {"u-umlaut", "ISO-8859-15", "M\xFCller", "M\xFCller", "M\xC3\xBCller"},
       {"euro", "ASCII", "&#8364;", No20AC, "\xE2\x82\xAC"},
       {"euro", "UTF8", "\xE2\x82\xAC", No20AC, "\xE2\x82\xAC"},
       {"euro", "WINDOWS-1252", "\x80", No20AC, "\xE2\x82\xAC"},
       {"euro", "ISO-8859-15", "\xA4", No20AC, "\xE2\x82\xAC"},
       {"S-caron (0x8A)", "WINDOWS-1252", "\x8A", "!The text holds the character U+0160",
        "\xC5\xA0"},
       {"C1 control U+0080", "LATIN1", "\x80", "\x80", "\xC2\x80"},
       {"control byte", "WINDOWS-1252", "M\x01ller", "!the control byte 0x01",
        "!the control byte 0x01"},
       {"byte not in encoding", "WINDOWS-1252", "M\x81ller",
        "!the byte 0x81 is no character of the encoding 'WINDOWS-1252' the document declares",
        "!the byte 0x81 is no character of the encoding 'WINDOWS-1252' the document declares"},
       {"byte not in encoding", "ASCII", "M\xFCller",
        "!the byte 0xFC is no character of the encoding 'ASCII' the document declares",
        "!the byte 0xFC is no character of the encoding 'ASCII' the document declares"},
       {"byte not in encoding", "UTF8", "M\xFCller",
        "!the byte 0xFC is no character of the encoding 'UTF8' the document declares",
        "!the byte 0xFC is no character of the encoding 'UTF8' the document declares"},
       {"encoding not read", "Shift_JIS", "Haddad",
        "!unknown encoding: the document declares the encoding 'Shift_JIS', which writes "
        "characters in several bytes",
        "!unknown encoding: the document declares the encoding 'Shift_JIS', which writes "
        "characters in several bytes"},
   };
   forEachModeAndRoad(
       Roads,
       [&](XmlHost& Engine, const Reader& R, bool Utf8, const std::string& Written)
       {
          const std::string Body = withoutDeclaration(Written);
          for (const Case& c : Cases)
          {
             SCOPED_TRACE(std::string(c.Class) + " in " + c.Encoding);
             const std::string Xml = "<?xml version='1.0' encoding='" + std::string(c.Encoding) +
                                     "'?>" +
                                     replaced(Body, ">Haddad<", ">" + std::string(c.Value) + "<");
             const std::string Expected = Utf8 ? c.Utf8 : c.Latin1;
             const Outcome Read = Engine.fromXml(Xml);
             if (Expected[0] == '!')
             {
                EXPECT_FALSE(Read.Succeeded) << printable(Read.Message);
                EXPECT_EQ(Read.Code, VXM_ERROR_MISUSE) << Read.Error;
                EXPECT_NE(Read.Error.find(Expected.substr(1)), std::string::npos) << Read.Error;
                EXPECT_NE(Read.Error.find("line "), std::string::npos) << Read.Error;
             }
             else
             {
                ASSERT_TRUE(Read.Succeeded) << Read.Error;
                EXPECT_EQ(printable(Read.Message),
                          printable(Engine.expected(R, admission(Expected + "^Samir"))));
             }
             if (&R == &Roads[0])
                std::printf("%-5s %-20s %-13s -> %s\n", Utf8 ? "UTF-8" : "8-bit", c.Class,
                            c.Encoding,
                            Read.Succeeded ? ("read " + printable(Expected)).c_str()
                                           : ("refused: " + firstLine(Read.Error)).c_str());
          }
       });
}

// Schemas are declared UTF-8: the namespace a host names (the environment's namespace followed
// by the stub file prefix) is its characters in the text mode, and a schema holding it is read by
// a tool as those characters; what no document can hold is refused, naming the byte.
TEST(VXMIxmlRoundTrip, SchemasHoldTheTextModesCharacters)
{
   struct Case
   {
      bool Utf8;
      const char* Namespace; // the environment's namespace
      const char* Prefix;
      const char* NamespaceHex; // the target namespace as UTF-8, in hex; or what the refusal says
   };
   // "urn:t:" then "Café-Müller", "Café-€". In UTF-8 text the prefix setter takes only UTF-8, so
   // a byte that is no UTF-8 reaches the schema through the environment's namespace.
   const Case Cases[] = {
       {false, "urn:t:", "Caf\xE9-M\xFCller", "75726e3a743a436166c3a92d4dc3bc6c6c6572"},
       {true, "urn:t:", "Caf\xC3\xA9-\xE2\x82\xAC", "75726e3a743a436166c3a92de282ac"},
       {true, "urn:t:Caf\xE9", "", "whose byte 0xE9 at offset 9, which is not a UTF-8 character"},
       {false, "urn:t:", "Caf\x01", "whose byte 0x01 at offset 9, a control character"},
   };
   for (const Case& c : Cases)
   {
      SCOPED_TRACE(printable(std::string(c.Namespace) + c.Prefix));
      setenv("VXM_XSD_TARGET_NAMESPACE", c.Namespace, 1);
      TextMode Mode(c.Utf8);
      XmlHost Engine;
      Outcome Set;
      Host::answer(_VXMconfigSetStubFilePrefix(Engine.config(), c.Prefix), Set);
      ASSERT_TRUE(Set.Succeeded) << Set.Error;
      TemporaryDirectory Directory;
      const std::string Path = Directory.Path + "/schema.xsd";
      Outcome Generated;
      Host::answer(_VXMengineGenerateSchema(Engine.engine(), Path.c_str(), 0, nullptr), Generated);
      const std::string Expected = c.NamespaceHex;
      if (Expected.find("whose byte") == 0)
      {
         EXPECT_FALSE(Generated.Succeeded);
         EXPECT_EQ(Generated.Code, VXM_ERROR_MISUSE) << Generated.Error;
         EXPECT_NE(Generated.Error.find(Expected), std::string::npos) << Generated.Error;
         continue;
      }
      ASSERT_TRUE(Generated.Succeeded) << Generated.Error;
      // Python's own XML reader, which refuses a document that is not well-formed UTF-8.
      const std::string Command =
          std::string(VXMI_PYTHON3) +
          " -c \"import sys, xml.etree.ElementTree as E; print(E.parse(sys.argv[1]).getroot()"
          ".get('targetNamespace').encode('utf-8').hex())\" " +
          Path + " > " + Directory.Path + "/namespace.txt 2>&1";
      EXPECT_EQ(std::system(Command.c_str()), 0)
          << VXMIscriptHost::readFile(Directory.Path + "/namespace.txt");
      EXPECT_EQ(wordsOf(VXMIscriptHost::readFile(Directory.Path + "/namespace.txt")),
                std::vector<std::string>{Expected});
   }
   unsetenv("VXM_XSD_TARGET_NAMESPACE");
}

// The XSD's namespaces and element form come from the process environment (_VXMputenv), each
// namespace followed by the stub file prefix; unset or empty, nothing is written. The engine
// reads them at a load, a schema generation and a translation of XML to a message, and a
// translation of a message to XML writes what the last of those read.
TEST(VXMIxmlRoundTrip, TheXsdNamespacesAreEnvironmentVariables)
{
   const auto putenv = [](const char* Name, const char* Value)
   {
      Outcome Set;
      Host::answer(_VXMputenv(Name, Value), Set);
      ASSERT_TRUE(Set.Succeeded) << Set.Error;
   };
   // The start tag of the message element, after a load.
   XmlHost Engine;
   Engine.use(Readers[0]);
   const auto messageTag = [&]
   {
      const Outcome Written = Engine.toXml(admission("Haddad^Samir"));
      const size_t Start = Written.Message.find("<ADT_A04");
      return Start == std::string::npos
                 ? Written.Error
                 : Written.Message.substr(Start, Written.Message.find('>', Start) + 1 - Start);
   };
   EXPECT_EQ("<ADT_A04>", messageTag());
   putenv("VXM_XSD_XML_NAMESPACE", "urn:a:");
   putenv("VXM_XSD_TARGET_NAMESPACE", "urn:t:");
   putenv("VXM_XSD_ELEMENT_FORM_DEFAULT", "qualified");
   // Not read yet.
   EXPECT_EQ("<ADT_A04>", messageTag());
   // Read by a translation of XML to a message.
   const Outcome Written = Engine.toXml(admission("Haddad^Samir"));
   ASSERT_TRUE(Engine.fromXml(Written.Message).Succeeded);
   EXPECT_EQ("<ADT_A04 xmlns=\"urn:a:HL7\">", messageTag());
   // Read by a schema generation, the prefix the configuration's at the time.
   Outcome Prefix;
   Host::answer(_VXMconfigSetStubFilePrefix(Engine.config(), "P"), Prefix);
   ASSERT_TRUE(Prefix.Succeeded) << Prefix.Error;
   EXPECT_EQ("<ADT_A04 xmlns=\"urn:a:HL7\">", messageTag());
   TemporaryDirectory Directory;
   Outcome Generated;
   Host::answer(
       _VXMengineGenerateSchema(Engine.engine(), (Directory.Path + "/s.xsd").c_str(), 0, nullptr),
       Generated);
   ASSERT_TRUE(Generated.Succeeded) << Generated.Error;
   const std::string Schema = VXMIscriptHost::readFile(Directory.Path + "/s.xsd");
   EXPECT_NE(std::string::npos, Schema.find("xmlns=\"urn:a:P\"")) << Schema.substr(0, 400);
   EXPECT_NE(std::string::npos, Schema.find("targetNamespace=\"urn:t:P\""))
       << Schema.substr(0, 400);
   EXPECT_NE(std::string::npos, Schema.find("elementFormDefault=\"qualified\""))
       << Schema.substr(0, 400);
   EXPECT_EQ("<ADT_A04 xmlns=\"urn:a:P\">", messageTag());
   // Empty, read by a load: nothing.
   putenv("VXM_XSD_XML_NAMESPACE", "");
   Outcome Loaded;
   Host::answer(_VXMengineLoad(Engine.engine(), VXMI_SAMPLE_DEFINITION), Loaded);
   ASSERT_TRUE(Loaded.Succeeded) << Loaded.Error;
   EXPECT_EQ("<ADT_A04>", messageTag());
   unsetenv("VXM_XSD_XML_NAMESPACE");
   unsetenv("VXM_XSD_TARGET_NAMESPACE");
   unsetenv("VXM_XSD_ELEMENT_FORM_DEFAULT");
}
} // namespace

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// What one read took, measured in a process of its own.
struct Measured
{
   long GrowthKb = 0;
   bool Succeeded = false;
   size_t ErrorLength = 0;
   char Error[200] = {};
};

long peakKb()
{
   rusage Usage{};
   getrusage(RUSAGE_SELF, &Usage);
   return Usage.ru_maxrss;
}

// Reads Xml with reader R in a child process, after a read of Warm that starts what the reader
// needs (the interpreter of the table encodings' scripts), and reports the growth of the peak.
Measured measureRead(const Reader& R, const std::string& Warm, const std::string& Xml)
{
   int Pipe[2];
   if (pipe(Pipe) != 0)
      throw std::runtime_error("pipe");
   const pid_t Child = fork();
   if (Child == 0)
   {
      close(Pipe[0]);
      Measured Result;
      {
         XmlHost Engine;
         Engine.use(R);
         Engine.fromXml(Warm);
         const long Before = peakKb();
         const Outcome Read = Engine.fromXml(Xml);
         Result.GrowthKb = peakKb() - Before;
         Result.Succeeded = Read.Succeeded;
         Result.ErrorLength = Read.Error.size();
         std::snprintf(Result.Error, sizeof Result.Error, "%s", Read.Error.c_str());
      }
      const ssize_t Written = write(Pipe[1], &Result, sizeof Result);
      _exit(Written == static_cast<ssize_t>(sizeof Result) ? 0 : 1);
   }
   close(Pipe[1]);
   Measured Result;
   const ssize_t Read = read(Pipe[0], &Result, sizeof Result);
   close(Pipe[0]);
   int Status = 0;
   waitpid(Child, &Status, 0);
   if (Read != static_cast<ssize_t>(sizeof Result) || !WIFEXITED(Status) || WEXITSTATUS(Status) != 0)
      throw std::runtime_error(std::string(R.Name) + ": the child that read the document failed");
   return Result;
}

// Each reader's document of the sample admission, with many small elements where they cost a
// reader the most: empty elements inside a value, and elements that each add a segment, a row
// or a field far along its segment. Every such document is read, or refused with a short
// error, within a multiple of its size: the readers' memory no longer grows by hundreds of
// bytes per element (or by the position an element names).
TEST(VXMIxmlRoundTrip, MemoryStaysWithinAMultipleOfTheDocument)
{
   TextMode Mode(false);
   struct Shape
   {
      const char* Reader;
      const char* After; // the element is inserted after the first of these that the XML holds
      const char* Unit;
      size_t Size;
   };
   const char* SegmentEnds[] = {"</PV1>", "</PV1.Patientvisit>", "</Visit>"};
   const Shape Shapes[] = {
       {"standard2", nullptr, "<PID><PID.999/></PID>", 200000},
       {"standard", nullptr, "<PID><PID.999/></PID>", 200000},
       {"expanded", nullptr, "<PID><PID.999.X/></PID>", 200000},
       {"fulltree", nullptr, "<PID.P><PID.999.X/></PID.P>", 200000},
       {"validation", nullptr, "<Z.Z/>", 1000000},
       {"tableshort", nullptr, "<Visit/>", 1000000},
       {"tablelong", nullptr, "<Visit/>", 1000000},
   };
   for (const Reader& R : Readers)
   {
      XmlHost Writer;
      Writer.use(R);
      const Outcome Written = Writer.toXml(admission("Haddad^ ^Samir"));
      ASSERT_TRUE(Written.Succeeded) << Written.Error;
      for (const bool InValue : {true, false})
      {
         std::string Unit = "<a/>";
         size_t Size = 1000000;
         size_t At = Written.Message.find(">Haddad<") + 1;
         if (!InValue)
            for (const Shape& S : Shapes)
               if (std::string(S.Reader) == R.Name)
               {
                  Unit = S.Unit;
                  Size = S.Size;
                  for (const char* End : SegmentEnds)
                     if (Written.Message.find(End) != std::string::npos)
                     {
                        At = Written.Message.find(End) + std::strlen(End);
                        break;
                     }
               }
         std::string Many;
         while (Many.size() < Size)
            Many += Unit;
         const std::string Xml = Written.Message.substr(0, At) + Many + Written.Message.substr(At);
         SCOPED_TRACE(std::string(R.Name) + (InValue ? ", <a/> in a value" : ", " + Unit));
         const Measured Took = measureRead(R, Written.Message, Xml);
         const long BoundKb = long(40 * Xml.size() / 1024) + 32 * 1024;
         std::printf("%-10s %-28s %8zu bytes: %7ld KB, %s\n", R.Name,
                     InValue ? "<a/> in a value" : Unit.c_str(), Xml.size(), Took.GrowthKb,
                     Took.Succeeded ? "read" : "refused");
         EXPECT_LT(Took.GrowthKb, BoundKb) << Took.Error;
         EXPECT_LT(Took.ErrorLength, 1000000u) << Took.Error;
         if (InValue)
            EXPECT_FALSE(Took.Succeeded);
      }
   }
   // Field numbers that each step just past the room a segment's field list has grown to, so
   // that every step makes its list anew at twice the size.
   std::string Steps = "<PID>";
   for (int Field = 2; Field <= 8192; Field *= 2)
      Steps += "<PID." + std::to_string(Field) + "/>";
   Steps += "</PID>";
   for (const Reader& R : Readers)
   {
      if (std::string(R.Name) != "standard" && std::string(R.Name) != "standard2")
         continue;
      XmlHost Writer;
      Writer.use(R);
      const Outcome Written = Writer.toXml(admission("Haddad^ ^Samir"));
      ASSERT_TRUE(Written.Succeeded) << Written.Error;
      const size_t At = Written.Message.find("</PV1>") + std::strlen("</PV1>");
      std::string Many;
      while (Many.size() < 100000)
         Many += Steps;
      const std::string Xml = Written.Message.substr(0, At) + Many + Written.Message.substr(At);
      SCOPED_TRACE(std::string(R.Name) + ", field numbers stepping past each room");
      const Measured Took = measureRead(R, Written.Message, Xml);
      std::printf("%-10s %-28s %8zu bytes: %7ld KB, %s\n", R.Name, "stepping field numbers",
                  Xml.size(), Took.GrowthKb, Took.Succeeded ? "read" : "refused");
      EXPECT_LT(Took.GrowthKb, long(40 * Xml.size() / 1024) + 32 * 1024) << Took.Error;
   }
}
} // namespace
