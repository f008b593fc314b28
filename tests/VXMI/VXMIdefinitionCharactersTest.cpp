// Definition files that another tool wrote: lxml writes a small definition with each class of
// character (ASCII, Latin-1, DEL and C1, above U+00FF, astral, combining marks, U+FEFF, U+2028,
// noncharacters, the stand-ins of control bytes, the stand-in of the zero byte) in each place
// (element texts, attributes, names with every reference to them, a script, comments), in UTF-8
// with and without a declaration, ISO-8859-1 and US-ASCII (definitionCharacters.py). Each file
// is loaded in both text modes and compared, through the getters of vxm.h, with what lxml reads
// from it after the rules of vxm.h ("Text and the text mode"): a value is its characters in the
// mode, U+E001 to U+E01F the control bytes they stand for, a message's name and every reference
// to it read by one rule, a script's line ends as the script functions hold them, a comment never
// read; or the file is refused naming the element (or attribute), its line and the character.
// What loaded is saved, loaded again and compared again. Beside it: ARC and TREBIN texts no
// definition file holds, refused by the save or the load; text beside the root's elements placed
// truly; the stub file prefix taken as written or refused.
#include "VXMIscriptHost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using VXMIscriptHost::Host;
using VXMIscriptHost::Outcome;
using VXMIscriptHost::readFile;
using VXMIscriptHost::TemporaryDirectory;
using VXMIscriptHost::TextMode;
using VXMIscriptHost::writeTemporary;

// "" for success, else "<code in hex> <description>"; releases the error.
std::string answerOf(VXMhandle Error)
{
   Outcome Result;
   Host::answer(Error, Result);
   if (Result.Succeeded)
      return "";
   char Code[16];
   std::snprintf(Code, sizeof Code, "0x%08X ", Result.Code);
   return Code + Result.Description;
}

// Bytes as a failure shows them: printable ASCII as it is, every other byte as \xHH.
std::string shown(const std::string& Bytes)
{
   std::string Text;
   for (const unsigned char Byte : Bytes)
   {
      char Hex[8];
      std::snprintf(Hex, sizeof Hex, Byte >= 0x20 && Byte < 0x7F ? "%c" : "\\x%02X", Byte);
      Text += Hex;
   }
   return Text;
}

// A definition of one of each object a place needs, as a host writes it by hand; the test takes
// the library's save of it as the base that lxml edits, so that the elements stand in the order
// the loader reads them.
const char HandWritten[] = R"(<engine version="1.0">
<current_config>0</current_config>
<vmd_description>v</vmd_description>
<global name="global">
<table name="T"><description>d</description>
<column name="C"><description>d</description><type>String</type></column></table>
<message name="M"><description>d</description>
<table_grammar name="M"><type>group</type>
<table_grammar name="G"><type>table</type><table_ref>T</table_ref></table_grammar>
</table_grammar></message>
</global>
<config name="K">
<composite name="S"><field><name>text</name><data_type>String</data_type></field></composite>
<segment id="0"><name>MSH</name><description>d</description><has_delimiters>True</has_delimiters>
<field><name>f</name><composite_ref>S</composite_ref></field></segment>
<match msg="M"></match>
<table name="T"><config_mapset name="K"><mapset name="Mapset"><node_address></node_address></mapset></config_mapset>
<column name="C"><config name="K"><is_key>False</is_key></config></column></table>
<message name="M">
<message_grammar id="0"><name>Message</name><type>group</type>
<message_grammar id="1"><type>segment</type><segment_ref>0</segment_ref></message_grammar>
</message_grammar>
<table_grammar name="M"><type>group</type>
<table_grammar name="G"><type>table</type><mapset_ref>Mapset</mapset_ref></table_grammar>
</table_grammar>
</message>
<app_settings><config name="K"><ack_message>M</ack_message><stub_file_dir>/d</stub_file_dir>
<stub_file_language>l</stub_file_language><xml_translation_type>STANDARD</xml_translation_type>
<postprocess_equation><![CDATA[x = 1]]></postprocess_equation></config></app_settings>
</config>
</engine>
)";

// An engine of the host's that starts with the hand-written definition and loads, saves and
// reads the texts of others.
class Engine : public Host
{
public:
   Engine() : Host(writeTemporary(HandWritten)) {}

   std::string load(const std::string& Path)
   {
      return answerOf(_VXMengineLoad(engine(), Path.c_str()));
   }
   std::string loadText(const std::string& Text)
   {
      const std::string Path = writeTemporary(Text);
      const std::string Answer = load(Path);
      std::remove(Path.c_str());
      return Answer;
   }
   // The file _VXMengineSave writes to Path, or the refusal in brackets.
   std::string save(const std::string& Path)
   {
      const std::string Answer = answerOf(_VXMengineSave(engine(), Path.c_str(), 3));
      return Answer.empty() ? readFile(Path) : "(" + Answer + ")";
   }
   VXMhandle handle() const { return engine(); }

   // A text by a getter, or its refusal in brackets.
   template <class Getter> std::string text(Getter&& Call) const
   {
      const char* pText = nullptr;
      const std::string Answer = answerOf(Call(&pText));
      return Answer.empty() ? std::string(pText != nullptr ? pText : "") : "(" + Answer + ")";
   }
   VXMhandle table() const { return object(_VXMengineGetTable); }
   VXMhandle message() const { return object(_VXMengineGetMessage); }
   VXMhandle segment() const { return object(_VXMengineGetSegment); }
   VXMhandle composite() const { return object(_VXMengineGetComposite); }
   VXMhandle config() const
   {
      VXMhandle Config = nullptr;
      answerOf(_VXMengineConfig(engine(), &Config));
      return Config;
   }

private:
   VXMhandle object(VXMhandle (*Get)(VXMhandle, uint32_t, VXMhandle*)) const
   {
      VXMhandle Object = nullptr;
      answerOf(Get(engine(), 0, &Object));
      return Object;
   }
};

enum class Rule
{
   Text,        // its characters in the mode
   MessageName, // cleaned as vxm.h says at _VXMmessageSetName
   Script,      // its characters; in 8-bit text UTF-8 under a coding line when it must be
   Comments     // never read: every getter answers as for the base
};

struct Place
{
   const char* Name; // as definitionCharacters.py names it
   Rule Of;
   std::function<std::string(const Engine&)> Get; // null for the comments
};

using Getter = std::function<std::string(const Engine&)>;

// The text Get writes for the object Of gives (and for Index, when Get takes one).
Getter textOf(VXMhandle (Engine::*Of)() const, VXMhandle (*Get)(VXMhandle, const char**))
{
   return [=](const Engine& E)
   { return E.text([&](const char** p) { return Get((E.*Of)(), p); }); };
}
Getter textOf(VXMhandle (Engine::*Of)() const, VXMhandle (*Get)(VXMhandle, uint32_t, const char**),
              uint32_t Index)
{
   return [=](const Engine& E)
   { return E.text([&](const char** p) { return Get((E.*Of)(), Index, p); }); };
}

const std::vector<Place>& places()
{
   static const std::vector<Place> All = {
       {"vmd_description", Rule::Text, textOf(&Engine::handle, _VXMengineGetVmdDescription)},
       {"table description", Rule::Text, textOf(&Engine::table, _VXMtableDefinitionGetDescription)},
       {"column description", Rule::Text,
        textOf(&Engine::table, _VXMtableDefinitionGetColumnDescription, 0)},
       {"message description", Rule::Text, textOf(&Engine::message, _VXMmessageGetDescription)},
       {"segment description", Rule::Text, textOf(&Engine::segment, _VXMsegmentGetDescription)},
       {"stub_file_language", Rule::Text, textOf(&Engine::config, _VXMconfigGetStubFileLanguage)},
       {"stub_file_dir", Rule::Text, textOf(&Engine::config, _VXMconfigGetStubFileDir)},
       {"table name", Rule::Text, textOf(&Engine::table, _VXMtableDefinitionGetTableName)},
       {"column name", Rule::Text, textOf(&Engine::table, _VXMtableDefinitionGetColumnName, 0)},
       {"message name", Rule::MessageName, textOf(&Engine::message, _VXMmessageGetName)},
       {"configuration name", Rule::Text, textOf(&Engine::handle, _VXMengineConfigName, 0)},
       {"composite name", Rule::Text, textOf(&Engine::composite, _VXMcompositeGetName)},
       {"script", Rule::Script, textOf(&Engine::config, _VXMconfigGetPostProcessFunction)},
       {"comments", Rule::Comments, nullptr},
   };
   return All;
}

// Every getter's answer but the comments', one line each.
std::string allTexts(const Engine& E)
{
   std::string All;
   for (const Place& P : places())
      if (P.Get)
         All += std::string(P.Name) + ": " + shown(P.Get(E)) + "\n";
   return All;
}

std::vector<uint32_t> codePoints(const std::string& Utf8)
{
   std::vector<uint32_t> Points;
   for (size_t i = 0; i < Utf8.size();)
   {
      const unsigned char Lead = static_cast<unsigned char>(Utf8[i]);
      const int Length = Lead < 0x80 ? 1 : Lead < 0xE0 ? 2 : Lead < 0xF0 ? 3 : 4;
      uint32_t Point = Length == 1 ? Lead : Lead & (0x3F >> (Length - 1));
      for (int k = 1; k < Length; ++k)
         Point = (Point << 6) | (static_cast<unsigned char>(Utf8[i + k]) & 0x3F);
      Points.push_back(Point);
      i += size_t(Length);
   }
   return Points;
}

std::string utf8Of(uint32_t Point)
{
   std::string Bytes;
   if (Point < 0x80)
      Bytes += char(Point);
   else if (Point < 0x800)
      Bytes += {char(0xC0 | Point >> 6), char(0x80 | (Point & 0x3F))};
   else if (Point < 0x10000)
      Bytes += {char(0xE0 | Point >> 12), char(0x80 | ((Point >> 6) & 0x3F)),
                char(0x80 | (Point & 0x3F))};
   else
      Bytes += {char(0xF0 | Point >> 18), char(0x80 | ((Point >> 12) & 0x3F)),
                char(0x80 | ((Point >> 6) & 0x3F)), char(0x80 | (Point & 0x3F))};
   return Bytes;
}

std::string fromHex(const std::string& Hex)
{
   std::string Bytes;
   for (size_t i = 0; i + 1 < Hex.size(); i += 2)
      Bytes += char(std::stoi(Hex.substr(i, 2), nullptr, 16));
   return Bytes;
}

// The rule of vxm.h for a message's name: line ends and tabs become blanks, blanks at both ends
// go, the others become `_', and every byte other than an ASCII letter, digit, `_' or `.' is
// dropped; nothing left is "Message".
std::string messageNameOf(std::string Name)
{
   for (char& Byte : Name)
      if (Byte == '\n' || Byte == '\r' || Byte == '\t')
         Byte = ' ';
   const size_t First = Name.find_first_not_of(' ');
   Name =
       First == std::string::npos ? "" : Name.substr(First, Name.find_last_not_of(' ') + 1 - First);
   std::string Clean;
   for (char Byte : Name)
   {
      if (Byte == ' ')
         Byte = '_';
      if ((Byte >= 'a' && Byte <= 'z') || (Byte >= 'A' && Byte <= 'Z') ||
          (Byte >= '0' && Byte <= '9') || Byte == '_' || Byte == '.')
         Clean += Byte;
   }
   return Clean.empty() ? "Message" : Clean;
}

// A script's text with every line end one LF and no line end at its end: the script functions
// hold CR LF line ends and a final one (vxm.h), which mean the same to Python.
std::string scriptLines(const std::string& Text)
{
   std::string Lines;
   for (size_t i = 0; i < Text.size(); ++i)
   {
      if (Text[i] == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n')
         continue;
      Lines += Text[i] == '\r' ? '\n' : Text[i];
   }
   while (!Lines.empty() && Lines.back() == '\n')
      Lines.pop_back();
   return Lines;
}

// A script's characters as UTF-8, from the bytes a getter gives in the mode: in 8-bit text
// ISO-8859-1, or UTF-8 under a coding line put before it when it holds more (dropped here).
std::string scriptCharacters(const std::string& Held, bool Utf8)
{
   const std::string Declaration =
       "# -*- coding: utf-8 -*- (8-bit text; a save leaves this line out)\r\n";
   if (Utf8)
      return Held;
   if (Held.compare(0, Declaration.size(), Declaration) == 0)
      return Held.substr(Declaration.size());
   std::string Characters;
   for (const unsigned char Byte : Held)
      Characters += utf8Of(Byte);
   return Characters;
}

const std::string Unheld8Bit = ", which the engine's 8-bit text cannot hold as one byte (with "
                               "_VXMoptimizeForUtf8 on, text is UTF-8 and holds it).";
const std::string ZeroStandIn =
    ", which a definition file would keep for the zero byte, and no text of the engine holds "
    "that byte (a text ends at its first zero byte where a host or the script compiler reads it).";

// What the library must answer at Place for the characters lxml read there (Value), in the
// mode: the getter's text, or "(refusal)" naming the first spot Where ("element attribute line").
std::string expected(const Place& P, const std::string& Value, const std::string& Where, bool Utf8)
{
   std::istringstream Spot(Where);
   std::string Element, Attribute;
   unsigned Line = 0;
   Spot >> Element >> Attribute >> Line;
   std::string Bytes;
   for (const uint32_t Point : codePoints(Value))
   {
      const bool Unheld = Point == 0xE000 || (!Utf8 && P.Of != Rule::Script && Point > 0xFF &&
                                              !(Point > 0xE000 && Point <= 0xE01F));
      if (Unheld)
      {
         char Character[16];
         std::snprintf(Character, sizeof Character, "U+%04X", Point);
         const std::string What =
             Attribute == "-" ? Element : "the attribute " + Attribute + " of " + Element;
         return "(0x80000100 " + What + " on line " + std::to_string(Line) +
                " holds the character " + Character + (Point == 0xE000 ? ZeroStandIn : Unheld8Bit) +
                ")";
      }
      const uint32_t Held = Point > 0xE000 && Point <= 0xE01F ? Point - 0xE000 : Point;
      Bytes += Utf8 || P.Of == Rule::Script ? utf8Of(Held) : std::string(1, char(Held));
   }
   if (P.Of == Rule::MessageName)
      return messageNameOf(Bytes);
   if (P.Of == Rule::Script)
      return scriptLines(Bytes);
   return Bytes;
}

// The answer at Place, in the form expected() gives.
std::string answered(const Place& P, const Engine& E, bool Utf8)
{
   const std::string Text = P.Get(E);
   return P.Of == Rule::Script ? scriptLines(scriptCharacters(Text, Utf8)) : Text;
}

struct Written
{
   std::string Name, Class, Place, Value, Where;
};

std::vector<Written> writeDefinitions(const std::string& Directory)
{
   const std::string Command = std::string(VXMI_PYTHON3) + " " + VXMI_DEFINITION_CHARACTERS + " " +
                               Directory + " > " + Directory + "/written.tsv";
   EXPECT_EQ(0, std::system(Command.c_str())) << Command;
   std::vector<Written> All;
   std::istringstream Lines(readFile(Directory + "/written.tsv"));
   for (std::string Line; std::getline(Lines, Line);)
   {
      std::istringstream Fields(Line);
      Written W;
      std::getline(Fields, W.Name, '\t');
      std::getline(Fields, W.Class, '\t');
      std::getline(Fields, W.Place, '\t');
      std::getline(Fields, W.Value, '\t');
      std::getline(Fields, W.Where, '\t');
      W.Value = fromHex(W.Value);
      All.push_back(W);
   }
   return All;
}

TEST(VXMIdefinitionCharacters, LxmlWrittenDefinitionsReadAsLxmlReadsThem)
{
   TemporaryDirectory Directory;
   {
      Engine Base;
      ASSERT_EQ("", Base.loadText(HandWritten));
      const std::string Saved = Base.save(Directory.Path + "/base.xml");
      ASSERT_EQ('<', Saved[0]) << Saved;
   }
   const std::vector<Written> Files = writeDefinitions(Directory.Path);
   ASSERT_EQ(11u * places().size() * 4u, Files.size()) << "classes x places x writers";
   std::map<std::string, const Place*> ByName;
   for (const Place& P : places())
      ByName[P.Name] = &P;
   unsigned Loaded = 0, Refused = 0, Reloaded = 0;
   for (const bool Utf8 : {false, true})
   {
      SCOPED_TRACE(Utf8 ? "UTF-8 text" : "8-bit text");
      TextMode Mode(Utf8);
      // One engine loads every file in turn (a load replaces the definition), one more the saves.
      Engine Read, Again;
      ASSERT_EQ("", Read.load(Directory.Path + "/base.xml"));
      const std::string BaseTexts = allTexts(Read);
      for (const Written& W : Files)
      {
         SCOPED_TRACE(W.Name + ": " + W.Class + " in the " + W.Place);
         ASSERT_EQ(1u, ByName.count(W.Place));
         const Place& P = *ByName[W.Place];
         const std::string Answer = Read.load(Directory.Path + "/" + W.Name);
         if (P.Of == Rule::Comments)
         {
            ASSERT_EQ("", Answer);
            EXPECT_EQ(BaseTexts, allTexts(Read));
            ++Loaded;
            continue;
         }
         const std::string Expected = expected(P, W.Value, W.Where, Utf8);
         if (Expected[0] == '(')
         {
            EXPECT_EQ(Expected, "(" + Answer + ")");
            ++Refused;
            continue;
         }
         ASSERT_EQ("", Answer);
         ++Loaded;
         EXPECT_EQ(shown(Expected), shown(answered(P, Read, Utf8)));
         // Saved and loaded again: the same texts (the library's save is one whoever wrote the
         // file: the UTF-8 files serve).
         if (!W.Name.ends_with("-utf8.xml"))
            continue;
         const std::string Path = Directory.Path + "/saved.xml";
         const std::string Saved = Read.save(Path);
         ASSERT_EQ('<', Saved[0]) << Saved;
         ASSERT_EQ("", Again.load(Path));
         EXPECT_EQ(allTexts(Read), allTexts(Again));
         ++Reloaded;
      }
   }
   std::printf("%zu definitions (%zu places x 11 classes x 4 writers) in 2 text modes: %u loaded "
               "and equal to lxml's reading, %u refused naming element, line and character, %u "
               "saved and loaded again equal\n",
               Files.size(), places().size(), Loaded, Refused, Reloaded);
}
// ARC and TREBIN files hold bytes. A text the XML file cannot hold may reach the engine from
// them (EF BF BF is U+FFFF in UTF-8 text, three ISO-8859-1 characters in 8-bit text): the save
// refuses it, naming the object and the byte, instead of writing a file that does not load, and
// what the save takes loads again the same. A zero byte, which no text holds (a getter and the
// script compiler would read the text cut short there), refuses the load, naming where it stands.
TEST(VXMIdefinitionCharacters, ArchiveTextsTheFileCannotHoldAreRefusedByTheSaveOrTheLoad)
{
   const char* Folder = std::getenv("VXM_DEFINITION_FILES");
   ASSERT_NE(nullptr, Folder) << "VXM_DEFINITION_FILES names no folder";
   TemporaryDirectory Directory;
   for (const char* Format : {"arc", "trebin"})
      for (const bool Utf8 : {false, true})
      {
         SCOPED_TRACE(std::string(Format) + (Utf8 ? ", UTF-8 text" : ", 8-bit text"));
         TextMode Mode(Utf8);
         Engine Read;
         ASSERT_EQ("", Read.load(std::string(Folder) + "/description-EFBFBF." + Format));
         const std::string Saved = Read.save(Directory.Path + "/saved.xml");
         if (Utf8)
         {
            EXPECT_EQ("(0x80000100 The definition cannot be saved: description in table `Result' "
                      "in global `global' holds, at its byte 1, the character U+FFFF, which is no "
                      "character of XML 1.0: no definition file (nor any XML document) holds it.)",
                      Saved);
            continue;
         }
         ASSERT_EQ('<', Saved[0]) << Saved;
         Engine Again;
         ASSERT_EQ("", Again.load(Directory.Path + "/saved.xml"));
         EXPECT_EQ("\xEF\xBF\xBF",
                   textOf(&Engine::table, _VXMtableDefinitionGetDescription)(Again));
      }
   // Only an ARC file holds a zero byte.
   for (const bool Utf8 : {false, true})
   {
      SCOPED_TRACE(Utf8 ? "UTF-8 text" : "8-bit text");
      TextMode Mode(Utf8);
      Engine Read;
      EXPECT_EQ("0x80000100 Zero byte in description in table `Result' in global `global': "
                "`a\\0b', which no text of a definition holds (a host and the script compiler "
                "read a text up to it).",
                Read.load(std::string(Folder) + "/description-610062.arc"));
   }
}

// Text beside the elements of the root element, or of global, is placed by where it stands.
TEST(VXMIdefinitionCharacters, StrayTextIsPlacedTruly)
{
   const std::string Text = HandWritten;
   const std::string NoText = ": no text is read there (a definition file holds text only as the "
                              "value of an element without elements).";
   const std::pair<std::string, std::string> Cases[] = {
       {"<vmd_description>v</vmd_description>\n",
        "0x80000100 text `stray' on line 4 in engine on line 1" + NoText},
       {"<global name=\"global\">\n", "0x80000100 text `stray' on line 5 in global on line 4 in "
                                      "engine on line 1" +
                                          NoText},
   };
   for (const auto& [After, Refusal] : Cases)
   {
      SCOPED_TRACE(After);
      std::string Stray = Text;
      Stray.insert(Stray.find(After) + After.size(), "stray\n");
      Engine Read;
      EXPECT_EQ(Refusal, Read.loadText(Stray));
   }
}

// A stub file prefix is taken as the file writes it; one that holds a blank, which the setter
// would drop, is refused naming the rule (and a prefix without blanks saves and loads the same).
TEST(VXMIdefinitionCharacters, StubFilePrefixIsTakenAsWrittenOrRefused)
{
   const std::string Language = "<stub_file_language>l</stub_file_language>";
   for (const bool Utf8 : {false, true})
   {
      SCOPED_TRACE(Utf8 ? "UTF-8 text" : "8-bit text");
      TextMode Mode(Utf8);
      std::string Text = HandWritten;
      Text.insert(Text.find(Language) + Language.size(),
                  "<stub_file_prefix>HL7 v2 x</stub_file_prefix>");
      Engine Read;
      EXPECT_EQ("0x80000100 illegal stub_file_prefix `HL7 v2 x' on line 28 (configuration `K'): a "
                "stub file prefix holds no blank, since the XML schemas' namespaces end with it "
                "(_VXMconfigSetStubFilePrefix drops every blank): write it without.",
                Read.loadText(Text));
      Text.replace(Text.find("HL7 v2 x"), 8, "HL7.v2_x");
      ASSERT_EQ("", Read.loadText(Text));
      const Getter prefix = textOf(&Engine::config, _VXMconfigGetStubFilePrefix);
      EXPECT_EQ("HL7.v2_x", prefix(Read));
      TemporaryDirectory Directory;
      ASSERT_EQ('<', Read.save(Directory.Path + "/saved.xml")[0]);
      Engine Again;
      ASSERT_EQ("", Again.load(Directory.Path + "/saved.xml"));
      EXPECT_EQ("HL7.v2_x", prefix(Again));
   }
}
} // namespace
