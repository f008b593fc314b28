// The places where text crosses the library's edge, through vxm.h, in both text modes, with a
// character of each class: ASCII, Latin-1 (é), above U+00FF (€ — 中), a control character and a
// byte that is not UTF-8. Each place is checked against the rule of vxm.h ("Text and the text
// mode"): read by its characters into the mode's bytes, kept as the bytes it was given, or
// refused with a text and a code of vxm.h. The suite prints the whole table at its end. (Every
// setter of a definition text is swept in VXMIdefinitionTextTest.cpp.)
#include "VXMIscriptHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace
{
using VXMIscriptHost::Admission;
using VXMIscriptHost::Host;
using VXMIscriptHost::Outcome;
using VXMIscriptHost::TextMode;
using VXMIscriptHost::writeTemporary;


const std::string Utf8Declaration = "# -*- coding: utf-8 -*-\n";

struct CharacterClass
{
   const char* Name;
   std::string Escaped; // in a definition file's element text or attribute
   std::string Raw;     // in a definition file's CDATA section or comment
   std::string Host[2]; // the bytes a host hands over, in 8-bit and in UTF-8 text
   std::string Python;  // the characters as the escapes of a Python literal
};

// 8-bit text has no bytes for the characters above U+00FF: a host hands over their UTF-8, which
// 8-bit text reads as three characters each, and declares it where it writes a script.
const CharacterClass Classes[] = {
    {"ASCII", "Plain", "Plain", {"Plain", "Plain"}, "Plain"},
    {"Latin-1", "\xC3\xA9", "\xC3\xA9", {"\xE9", "\xC3\xA9"}, "\\xe9"},
    {"above U+00FF",
     "\xE2\x82\xAC\xE2\x80\x94\xE4\xB8\xAD",
     "\xE2\x82\xAC\xE2\x80\x94\xE4\xB8\xAD",
     {"\xE2\x82\xAC\xE2\x80\x94\xE4\xB8\xAD", "\xE2\x82\xAC\xE2\x80\x94\xE4\xB8\xAD"},
     "\\u20ac\\u2014\\u4e2d"},
    {"control", "&#xE001;", "\xEE\x80\x81", {"\x01", "\x01"}, "\\x01"},
    {"not UTF-8", "\xFC", "\xFC", {"\xFC", "\xFC"}, "\\udcfc"},
};
const size_t ClassCount = sizeof Classes / sizeof Classes[0];

const char* const ModeNames[] = {"8-bit", "UTF-8"};

// The modes each place runs in: 8-bit text, and UTF-8 text with and without the Unicode switch
// (_VXMenableUnicodeInPython), which changes nothing a place does.
struct ModeRun
{
   bool Utf8;
   bool Unicode;
   const char* Name;
};
const ModeRun ModeRuns[] = {
    {false, false, "8-bit"}, {true, true, "UTF-8"}, {true, false, "UTF-8, Unicode switch off"}};
const size_t ModeCount = sizeof ModeRuns / sizeof ModeRuns[0];

// Bytes as the table shows them: printable ASCII as it is, every other byte as \xHH.
std::string shown(const std::string& Bytes)
{
   std::string Text;
   for (const unsigned char Byte : Bytes)
   {
      if (Byte >= 0x20 && Byte < 0x7F)
      {
         Text += static_cast<char>(Byte);
         continue;
      }
      char Hex[8];
      std::snprintf(Hex, sizeof Hex, "\\x%02X", Byte);
      Text += Hex;
   }
   return Text;
}

std::string refused(const Outcome& Result)
{
   char Code[16];
   std::snprintf(Code, sizeof Code, "0x%08X", Result.Code);
   const std::string& Text = Result.HasPlainError ? Result.PlainError : Result.Description;
   return std::string("refused ") + Code + ": " + shown(Text.substr(0, Text.find("\r\n")));
}

std::string answerOf(VXMhandle Error)
{
   Outcome Result;
   Host::answer(Error, Result);
   return Result.Succeeded ? "" : refused(Result);
}

// A small definition: one table, whose start tag stands on line 3 and description on line 4
// (after an empty Prolog and Inside).
std::string smallDefinition(const std::string& Description, const std::string& TableName,
                            const std::string& Prolog = "", const std::string& Inside = "")
{
   return Prolog + "<engine version=\"1.0\">\n" + Inside + "<global name=\"g\">\n<table name=\"" +
          TableName + "\">\n<description>" + Description +
          "</description>\n</table>\n</global>\n<config name=\"A\">\n<app_settings><config "
          "name=\"A\"><xml_translation_type>STANDARD</xml_translation_type>\n</config></"
          "app_settings></config>\n</engine>\n";
}

// An engine of the host's, released at the end of the scope.
class Engine
{
public:
   Engine()
   {
      _VXMengineCreate(&Handle);
      _VXMengineAddRef(Handle);
   }
   ~Engine() { answerOf(_VXMengineRelease(Handle)); }
   Engine(const Engine&) = delete;
   Engine& operator=(const Engine&) = delete;

   // "" when the definition loads, else the refusal.
   std::string loadText(const std::string& Text)
   {
      const std::string Path = writeTemporary(Text);
      const std::string Answer = answerOf(_VXMengineLoad(Handle, Path.c_str()));
      std::remove(Path.c_str());
      return Answer;
   }
   VXMhandle table()
   {
      VXMhandle Table = nullptr;
      answerOf(_VXMengineGetTable(Handle, 0, &Table));
      return Table;
   }
   VXMhandle config()
   {
      VXMhandle Config = nullptr;
      answerOf(_VXMengineConfig(Handle, &Config));
      return Config;
   }
   std::string description()
   {
      const char* pText = "";
      answerOf(_VXMtableDefinitionGetDescription(table(), &pText));
      return pText;
   }
   std::string tableName()
   {
      const char* pText = "";
      answerOf(_VXMtableDefinitionGetTableName(table(), &pText));
      return pText;
   }
   std::string configName()
   {
      const char* pText = "";
      answerOf(_VXMengineConfigName(Handle, 0, &pText));
      return pText;
   }
   std::string script()
   {
      const char* pText = "";
      answerOf(_VXMconfigGetPostProcessFunction(config(), &pText));
      return pText;
   }
   VXMhandle handle() const { return Handle; }

private:
   VXMhandle Handle = nullptr;
};

// The table: place, then mode (of ModeRuns) and class, to what the place did.
std::map<std::string, std::string[ModeCount][ClassCount]>& table()
{
   static std::map<std::string, std::string[ModeCount][ClassCount]> Cells;
   return Cells;
}
std::vector<std::string>& placeOrder()
{
   static std::vector<std::string> Order;
   return Order;
}

// Runs Place for each mode (Run gives what it did with each class, in the order of Classes),
// records it and checks it against Expected (indexed by 8-bit and UTF-8 text).
void checkAll(const std::string& Place,
              const std::function<std::vector<std::string>(bool Utf8)>& Run,
              const std::vector<std::string> (&Expected)[2])
{
   placeOrder().push_back(Place);
   for (size_t m = 0; m < ModeCount; ++m)
   {
      const bool Utf8 = ModeRuns[m].Utf8;
      TextMode Mode(Utf8, ModeRuns[m].Unicode);
      const std::vector<std::string> What = Run(Utf8);
      ASSERT_EQ(ClassCount, What.size());
      for (size_t c = 0; c < ClassCount; ++c)
      {
         SCOPED_TRACE(Place + ", " + ModeRuns[m].Name + " text, " + Classes[c].Name);
         table()[Place][m][c] = What[c];
         EXPECT_EQ(Expected[Utf8][c], What[c]);
      }
   }
}

// The same, Run called for each class.
void check(const std::string& Place,
           const std::function<std::string(bool Utf8, const CharacterClass&)>& Run,
           const std::vector<std::string> (&Expected)[2])
{
   checkAll(
       Place,
       [&](bool Utf8)
       {
          std::vector<std::string> What;
          for (const CharacterClass& Class : Classes)
             What.push_back(Run(Utf8, Class));
          return What;
       },
       Expected);
}

const std::string NotHeld = ", which the engine's 8-bit text cannot hold as one byte (with "
                            "_VXMoptimizeForUtf8 on, text is UTF-8 and holds it).";

class VXMItextPlaces : public ::testing::Test
{
public:
   // One engine of the sample for the places that run scripts: the sample's texts are ASCII,
   // and the text mode is read at each call, so it serves both modes.
   static void SetUpTestSuite() { pShared = new Host; }
   static Host& shared()
   {
      pShared->clearLog();
      return *pShared;
   }

   // The table, as the closing note shows it.
   static void TearDownTestSuite()
   {
      delete pShared;
      pShared = nullptr;
      std::cout << "| place | mode |";
      for (const CharacterClass& Class : Classes)
         std::cout << " " << Class.Name << " |";
      std::cout << "\n|---|---|";
      for (size_t c = 0; c < ClassCount; ++c)
         std::cout << "---|";
      std::cout << "\n";
      for (const std::string& Place : placeOrder())
         for (size_t m = 0; m < ModeCount; ++m)
         {
            std::cout << "| " << Place << " | " << ModeRuns[m].Name << " |";
            for (size_t c = 0; c < ClassCount; ++c)
               std::cout << " " << table()[Place][m][c] << " |";
            std::cout << "\n";
         }
   }

private:
   static Host* pShared;
};

Host* VXMItextPlaces::pShared = nullptr;

// Item 1: characters above U+00FF where an XML editor puts them: a comment before the root, a
// comment inside, a script; a description in UTF-8 text. 8-bit text refuses only the value,
// with a code of vxm.h, naming its element, line and character.
TEST_F(VXMItextPlaces, DefinitionFilesHoldingAnyCharacterLoad)
{
   const std::string Sample = VXMIscriptHost::readFile(VXMI_SAMPLE_DEFINITION);
   std::string InsideComment = Sample;
   InsideComment.insert(InsideComment.find("<global "), "<!-- Price in \xE2\x82\xAC -->\n");
   std::string Script = Sample;
   const std::string Empty = "<postprocess_equation><![CDATA[";
   Script.insert(Script.find(Empty) + Empty.size(),
                 "# 5 \xE2\x82\xAC\nprint(ascii('\xE2\x82\xAC'))");
   std::string Description = Sample;
   const size_t At = Description.find("One row per message");
   Description.insert(At, "\xE2\x82\xAC ");
   const size_t Line = 1 + std::count(Description.begin(), Description.begin() + At, '\n');
   for (const bool Utf8 : {false, true})
   {
      SCOPED_TRACE(ModeNames[Utf8]);
      TextMode Mode(Utf8);
      for (const std::string& Text :
           {"<!-- Edited by Zo\xC3\xAB \xE2\x80\x94 2025 -->\n" + Sample, InsideComment, Script})
      {
         Engine Loaded;
         EXPECT_EQ("", Loaded.loadText(Text));
      }
      Engine Loaded;
      EXPECT_EQ(Utf8 ? ""
                     : "refused 0x80000100: description on line " + std::to_string(Line) +
                           " holds the character U+20AC" + NotHeld,
                Loaded.loadText(Description));
   }
}

// Item 2: a script set through the editing calls means what the same script in a definition
// file means: 'Müller' in UTF-8 text gives PID-5 C3 BC either way.
TEST_F(VXMItextPlaces, ScriptsSetByAHostMeanWhatAFileMeans)
{
   const std::string Sample = VXMIscriptHost::readFile(VXMI_SAMPLE_DEFINITION);
   const std::string FileScript = "value = value.replace('Haddad', 'M\xC3\xBCller')";
   std::string Text = Sample;
   const std::string Empty = "<main_equation><![CDATA[";
   Text.insert(Text.find(Empty) + Empty.size(), FileScript);
   const std::string HostScript[2] = {"value = value.replace('Haddad', 'M\xFCller')", FileScript};
   const std::string Pid5[2] = {"|M\xFCller^Samir|", "|M\xC3\xBCller^Samir|"};
   for (const bool Utf8 : {false, true})
   {
      SCOPED_TRACE(ModeNames[Utf8]);
      TextMode Mode(Utf8);
      Host FromFile(writeTemporary(Text));
      Host FromHost;
      FromHost.setHook("inbound", HostScript[Utf8]);
      for (Host* pEngine : {&FromFile, &FromHost})
      {
         const Outcome Parsed = pEngine->parse(Admission);
         ASSERT_TRUE(Parsed.Succeeded) << Parsed.Error;
         const Outcome Generated = pEngine->generate(Parsed);
         ASSERT_TRUE(Generated.Succeeded) << Generated.Error;
         EXPECT_NE(std::string::npos, Generated.Message.find(Pid5[Utf8]))
             << shown(Generated.Message);
      }
   }
}

// Item 3: in UTF-8 text the texts of a definition come back to the host as UTF-8.
TEST_F(VXMItextPlaces, GettersGiveTheTextsInTheMode)
{
   const std::string Text = smallDefinition("caf\xC3\xA9", "T\xC3\xA9");
   const std::string Expected[2] = {"\xE9", "\xC3\xA9"};
   for (const bool Utf8 : {false, true})
   {
      SCOPED_TRACE(ModeNames[Utf8]);
      TextMode Mode(Utf8);
      Engine Loaded;
      ASSERT_EQ("", Loaded.loadText(Text));
      EXPECT_EQ("caf" + Expected[Utf8], Loaded.description());
      EXPECT_EQ("T" + Expected[Utf8], Loaded.tableName());
   }
}

// The places of a definition file.
TEST_F(VXMItextPlaces, DefinitionFiles)
{
   const std::string Malformed = "refused 0x80000500: xml error on line ";
   const std::string NotUtf8 = ": the byte 0xFC is no character of UTF-8, which a document that "
                               "declares no encoding is read in.";
   check("definition file: comment before and inside the root",
         [](bool, const CharacterClass& Class)
         {
            const std::string Comment = "<!-- " + Class.Raw + " -->\n";
            Engine Loaded;
            const std::string Answer = Loaded.loadText(smallDefinition("d", "T", Comment, Comment));
            return Answer.empty() ? "read, never used" : Answer;
         },
         {{"read, never used", "read, never used", "read, never used", "read, never used",
           Malformed + "1 column 5. not well-formed (invalid token)" + NotUtf8},
          {"read, never used", "read, never used", "read, never used", "read, never used",
           Malformed + "1 column 5. not well-formed (invalid token)" + NotUtf8}});
   check("definition file: element text (description)",
         [](bool, const CharacterClass& Class)
         {
            Engine Loaded;
            const std::string Answer = Loaded.loadText(smallDefinition(Class.Escaped, "T"));
            return Answer.empty() ? "read " + shown(Loaded.description()) : Answer;
         },
         {{"read Plain", "read \\xE9",
           "refused 0x80000100: description on line 4 holds the "
           "character U+20AC" +
               NotHeld,
           "read \\x01", Malformed + "4 column 13. not well-formed (invalid token)" + NotUtf8},
          {"read Plain", "read \\xC3\\xA9", "read \\xE2\\x82\\xAC\\xE2\\x80\\x94\\xE4\\xB8\\xAD",
           "read \\x01", Malformed + "4 column 13. not well-formed (invalid token)" + NotUtf8}});
   check("definition file: attribute (table name)",
         [](bool, const CharacterClass& Class)
         {
            Engine Loaded;
            const std::string Answer = Loaded.loadText(smallDefinition("d", "T" + Class.Escaped));
            return Answer.empty() ? "read " + shown(Loaded.tableName()) : Answer;
         },
         {{"read TPlain", "read T\\xE9",
           "refused 0x80000100: the attribute name of table on line 3 holds the character "
           "U+20AC" +
               NotHeld,
           "read T\\x01", Malformed + "3 column 14. not well-formed (invalid token)" + NotUtf8},
          {"read TPlain", "read T\\xC3\\xA9", "read T\\xE2\\x82\\xAC\\xE2\\x80\\x94\\xE4\\xB8\\xAD",
           "read T\\x01", Malformed + "3 column 14. not well-formed (invalid token)" + NotUtf8}});
}

// ARC and TREBIN files hold bytes and name no encoding. Written by an 8-bit tool (the fixture's
// files, VXM_DEFINITION_FILES), in UTF-8 text each text that is not UTF-8 is read as ISO-8859-1.
TEST_F(VXMItextPlaces, ArchiveFiles)
{
   const char* Folder = std::getenv("VXM_DEFINITION_FILES");
   ASSERT_NE(nullptr, Folder) << "VXM_DEFINITION_FILES names no folder";
   check("ARC and TREBIN file of an 8-bit tool (description)",
         [&](bool, const CharacterClass& Class)
         {
            std::string Hex;
            for (const unsigned char Byte : Class.Host[0])
            {
               char Digits[3];
               std::snprintf(Digits, sizeof Digits, "%02X", Byte);
               Hex += Digits;
            }
            std::string What;
            for (const char* Format : {"arc", "trebin"})
            {
               Engine Loaded;
               const std::string Path = std::string(Folder) + "/description-" + Hex + "." + Format;
               const std::string Answer = answerOf(_VXMengineLoad(Loaded.handle(), Path.c_str()));
               What += std::string(What.empty() ? "" : ", ") + Format + " " +
                       (Answer.empty() ? "read " + shown(Loaded.description()) : Answer);
            }
            return What;
         },
         {{"arc read Plain, trebin read Plain", "arc read \\xE9, trebin read \\xE9",
           "arc read \\xE2\\x82\\xAC\\xE2\\x80\\x94\\xE4\\xB8\\xAD, trebin read "
           "\\xE2\\x82\\xAC\\xE2\\x80\\x94\\xE4\\xB8\\xAD",
           "arc read \\x01, trebin read \\x01", "arc read \\xFC, trebin read \\xFC"},
          {"arc read Plain, trebin read Plain", "arc read \\xC3\\xA9, trebin read \\xC3\\xA9",
           "arc read \\xE2\\x82\\xAC\\xE2\\x80\\x94\\xE4\\xB8\\xAD, trebin read "
           "\\xE2\\x82\\xAC\\xE2\\x80\\x94\\xE4\\xB8\\xAD",
           "arc read \\x01, trebin read \\x01", "arc read \\xC3\\xBC, trebin read \\xC3\\xBC"}});
}

// What a script's literal means, set by a host or held by a definition file: the line it
// prints (ascii() of the literal), or the refusal.
std::string printedLiteral(Host& Engine)
{
   const Outcome Parsed = Engine.parse(Admission);
   return Parsed.Succeeded ? "means " + Engine.log().substr(0, Engine.log().size() - 1)
                           : refused(Parsed);
}

TEST_F(VXMItextPlaces, Scripts)
{
   const std::string Sample = VXMIscriptHost::readFile(VXMI_SAMPLE_DEFINITION);
   const std::string Means[] = {"means 'Plain'", "means '\\xe9'", "means '\\u20ac\\u2014\\u4e2d'",
                                "means '\\x01'"};
   const std::string Malformed =
       "refused 0x80000500: xml error on line 37901 column 56. not well-formed (invalid token): "
       "the byte 0xFC is no character of UTF-8, which a document that declares no encoding is read "
       "in.";
   const std::string Empty = "<postprocess_equation><![CDATA[";
   // One file holds the script of every class but the last, which no XML file holds.
   checkAll("definition file: script (CDATA)",
            [&](bool)
            {
               std::string Script;
               for (size_t c = 0; c + 1 < ClassCount; ++c)
                  Script += "print(ascii('" + Classes[c].Raw + "'))\n";
               std::string Text = Sample;
               Text.insert(Text.find(Empty) + Empty.size(), Script);
               Host Loaded(writeTemporary(Text));
               const Outcome Parsed = Loaded.parse(Admission);
               std::vector<std::string> What;
               size_t From = 0;
               for (size_t c = 0; c + 1 < ClassCount; ++c)
               {
                  const size_t End = Loaded.log().find('\n', From);
                  What.push_back(Parsed.Succeeded ? "means " + Loaded.log().substr(From, End - From)
                                                  : refused(Parsed));
                  From = End + 1;
               }
               std::string Bad = Sample;
               Bad.insert(Bad.find(Empty) + Empty.size(), "print(ascii('" + Classes[4].Raw + "'))");
               Engine Probe;
               What.push_back(Probe.loadText(Bad));
               return What;
            },
            {{Means[0], Means[1], Means[2], Means[3], Malformed},
             {Means[0], Means[1], Means[2], Means[3], Malformed}});
   check("script set by a host (_VXMconfigSetPostProcessFunction)",
         [&](bool Utf8, const CharacterClass& Class)
         {
            Host& Engine = shared();
            const bool Declare = !Utf8 && &Class == &Classes[2];
            const std::string Script = (Declare ? Utf8Declaration : std::string()) +
                                       "print(ascii('" + Class.Host[Utf8] + "'))";
            const std::string Set =
                answerOf(_VXMconfigSetPostProcessFunction(Engine.config(), Script.c_str()));
            return Set.empty() ? printedLiteral(Engine) : Set;
         },
         {{Means[0], Means[1], Means[2], Means[3], "means '\\xfc'"},
          {Means[0], Means[1], Means[2], Means[3],
           "refused 0x80000100: The global inbound post-process script of configuration "
           "`default' cannot take the text given: it holds, at its byte 14, the byte 0xFC, which "
           "is no part of a UTF-8 character: with _VXMoptimizeForUtf8 on, every text of a "
           "definition is UTF-8."}});
   shared().setHook("post_process", "");
}

// Texts a host sets and reads back, and saves and loads again. A text the definition file
// could not hold is refused by the setter, and nothing changes.
TEST_F(VXMItextPlaces, EditingCallsAndSaves)
{
   // "" when the three setters took their texts, else the first refusal and how many refused.
   const auto setAll = [](Engine& Edited, bool Utf8, const CharacterClass& Class)
   {
      const std::string& Bytes = Class.Host[Utf8];
      const bool Declare = !Utf8 && &Class == &Classes[2];
      std::string Refused;
      int Count = 0;
      for (const std::string& Answer :
           {answerOf(_VXMtableDefinitionSetDescription(Edited.table(), Bytes.c_str())),
            answerOf(_VXMengineRenameConfig(Edited.handle(), 0, ("C" + Bytes).c_str())),
            answerOf(_VXMconfigSetPostProcessFunction(
                Edited.config(),
                ((Declare ? Utf8Declaration : std::string()) + "x = '" + Bytes + "'").c_str()))})
      {
         Count += Answer.empty() ? 0 : 1;
         if (Refused.empty())
            Refused = Answer;
      }
      return Count == 0 ? Refused : Refused + " (" + std::to_string(Count) + " of 3 setters)";
   };
   // Every text comes back as the bytes it was set as ("kept"), or, after a refusal, as the
   // small definition holds it ("unchanged"); else what differs is shown.
   const auto compare = [](Engine& Read, bool Utf8, const CharacterClass& Class, bool Refused)
   {
      const std::string& Bytes = Class.Host[Utf8];
      const bool Declare = !Utf8 && &Class == &Classes[2];
      const std::string Script =
          (Declare ? "# -*- coding: utf-8 -*-\r\n" : "") + std::string("x = '") + Bytes + "'\r\n";
      const std::string Expected[3] = {Refused ? "d" : Bytes, Refused ? "A" : "C" + Bytes,
                                       Refused ? "" : Script};
      std::string Differs;
      if (Read.description() != Expected[0])
         Differs += " description " + shown(Read.description());
      if (Read.configName() != Expected[1])
         Differs += " name " + shown(Read.configName());
      if (Read.script() != Expected[2])
         Differs += " script " + shown(Read.script());
      return Differs.empty() ? (Refused ? "unchanged" : "kept") : "changed:" + Differs;
   };
   const std::vector<std::string> Kept(ClassCount, "kept");
   const std::string NotUtf8 =
       "refused 0x80000100: The description of table `T' cannot take the text given: it holds, "
       "at its byte 1, the byte 0xFC, which is no part of a UTF-8 character: with "
       "_VXMoptimizeForUtf8 on, every text of a definition is UTF-8.";
   std::vector<std::string> Utf8Set = Kept;
   Utf8Set[4] = NotUtf8 + " (3 of 3 setters) unchanged";
   check("set and read back (description, configuration name, script)",
         [&](bool Utf8, const CharacterClass& Class)
         {
            Engine Edited;
            Edited.loadText(smallDefinition("d", "T"));
            const std::string Refused = setAll(Edited, Utf8, Class);
            const std::string Read = compare(Edited, Utf8, Class, !Refused.empty());
            return Refused.empty() ? Read : Refused + " " + Read;
         },
         {Kept, Utf8Set});
   std::vector<std::string> Utf8Saved = Kept;
   Utf8Saved[4] = "unchanged";
   check("saved (_VXMengineSave) and loaded again",
         [&](bool Utf8, const CharacterClass& Class)
         {
            Engine Edited;
            Edited.loadText(smallDefinition("d", "T"));
            const bool Refused = !setAll(Edited, Utf8, Class).empty();
            const std::string Path = writeTemporary("");
            const std::string Saved = answerOf(_VXMengineSave(Edited.handle(), Path.c_str(), 3));
            Engine Loaded;
            const std::string Load =
                Saved.empty() ? answerOf(_VXMengineLoad(Loaded.handle(), Path.c_str())) : "";
            std::remove(Path.c_str());
            if (!Saved.empty() || !Load.empty())
               return Saved + Load;
            return compare(Loaded, Utf8, Class, Refused);
         },
         {Kept, Utf8Saved});
   // A separator is one byte of the message, in either mode (characters above U+00FF have no
   // single byte).
   check("separator character (_VXMconfigSetSepChar, saved, loaded)",
         [&](bool Utf8, const CharacterClass& Class)
         {
            if (&Class == &Classes[2])
               return std::string("no single byte");
            const unsigned char Byte =
                static_cast<unsigned char>(&Class == &Classes[0] ? '#' : Class.Host[0][0]);
            Engine Edited;
            Edited.loadText(smallDefinition("d", "T"));
            const std::string Set = answerOf(_VXMconfigSetSepChar(Edited.config(), 2, Byte));
            if (!Set.empty())
               return Set;
            const std::string Path = writeTemporary("");
            answerOf(_VXMengineSave(Edited.handle(), Path.c_str(), 3));
            Engine Loaded;
            answerOf(_VXMengineLoad(Loaded.handle(), Path.c_str()));
            std::remove(Path.c_str());
            unsigned char Read = 0;
            answerOf(_VXMconfigGetSepChar(Loaded.config(), 2, &Read));
            return Read == Byte ? std::string("kept") : "changed to " + std::to_string(Read);
         },
         {{"kept", "kept", "no single byte", "kept", "kept"},
          {"kept", "kept", "no single byte", "kept", "kept"}});
}

// Texts that scripts and the engine hand to the host.
TEST_F(VXMItextPlaces, ScriptTextsReachingTheHost)
{
   check("ACK text (ack_text to MSA-3)",
         [&](bool Utf8, const CharacterClass& Class)
         {
            Host& Engine = shared();
            answerOf(_VXMengineSetPythonKeyValuePair(Engine.engine(), "ack_code", "AE"));
            answerOf(_VXMengineSetPythonKeyValuePair(Engine.engine(), "ack_text",
                                                     ("x" + Class.Host[Utf8] + "y").c_str()));
            const char* pAck = nullptr;
            const std::string Answer = answerOf(
                _VXMengineGenerateAckFromMessage(Engine.engine(), Admission.c_str(), &pAck));
            if (!Answer.empty())
               return Answer;
            const std::string Ack = pAck;
            const size_t Msa = Ack.find("MSA|AE|MSG00001|");
            return "MSA-3 " + shown(Ack.substr(Msa + 16, Ack.find('\r', Msa) - Msa - 16));
         },
         {{"MSA-3 xPlainy", "MSA-3 x\\xE9y",
           "MSA-3 x\\xE2\\x82\\xAC\\xE2\\x80\\x94\\xE4\\xB8\\xADy", "MSA-3 x y", "MSA-3 x\\xFCy"},
          {"MSA-3 xPlainy", "MSA-3 x\\xC3\\xA9y",
           "MSA-3 x\\xE2\\x82\\xAC\\xE2\\x80\\x94\\xE4\\xB8\\xADy", "MSA-3 x y", "MSA-3 x\\xFCy"}});
   check("error text (SystemExit of a script)",
         [&](bool, const CharacterClass& Class)
         {
            Host& Engine = shared();
            Engine.setHook("post_process", "raise SystemExit('x" + Class.Python + "y')");
            const Outcome Parsed = Engine.parse(Admission);
            return "PlainError " + shown(Parsed.PlainError);
         },
         {{"PlainError xPlainy", "PlainError x\\xE9y", "PlainError x\\u20ac\\u2014\\u4e2dy",
           "PlainError x\\x01y", "PlainError x\\udcfcy"},
          {"PlainError xPlainy", "PlainError x\\xC3\\xA9y",
           "PlainError x\\xE2\\x82\\xAC\\xE2\\x80\\x94\\xE4\\xB8\\xADy", "PlainError x\\x01y",
           "PlainError x\\xFCy"}});
   check("error parameter (FieldValue of a parse error)",
         [&](bool Utf8, const CharacterClass& Class)
         {
            Host& Engine = shared();
            Engine.setHook("post_process", "");
            std::string Message = Admission;
            Message.replace(Message.find("PID|1|"), 6, "PID|1" + Class.Host[Utf8] + "|");
            VXMhandle Table = nullptr;
            uint64_t Index = 0;
            _VXMtableCreate(&Table);
            _VXMtableAddRef(Table);
            const VXMhandle Error =
                _VXMengineParseMessageA(Engine.engine(), Message.c_str(), &Index, Table);
            const char* pValue = "";
            if (Error != nullptr)
               _VXMerrorGetParameter(Error, "FieldValue", &pValue);
            const std::string Value = pValue != nullptr ? pValue : "";
            answerOf(Error);
            answerOf(_VXMtableRelease(Table));
            return "FieldValue " + shown(Value);
         },
         {{"FieldValue 1Plain", "FieldValue 1\\xE9",
           "FieldValue 1\\xE2\\x82\\xAC\\xE2\\x80\\x94\\xE4\\xB8\\xAD", "FieldValue 1\\x01",
           "FieldValue 1\\xFC"},
          {"FieldValue 1Plain", "FieldValue 1\\xC3\\xA9",
           "FieldValue 1\\xE2\\x82\\xAC\\xE2\\x80\\x94\\xE4\\xB8\\xAD", "FieldValue 1\\x01",
           "FieldValue 1\\xFC"}});
   check("log line (print of a script)",
         [&](bool, const CharacterClass& Class)
         {
            Host& Engine = shared();
            Engine.setHook("post_process", "print('x" + Class.Python + "y')");
            const Outcome Parsed = Engine.parse(Admission);
            return Parsed.Succeeded ? "log " + shown(Engine.log()) : refused(Parsed);
         },
         {{"log xPlainy\\x0A", "log x\\xE9y\\x0A", "log x\\u20ac\\u2014\\u4e2dy\\x0A",
           "log x\\x01y\\x0A", "log x\\udcfcy\\x0A"},
          {"log xPlainy\\x0A", "log x\\xC3\\xA9y\\x0A",
           "log x\\xE2\\x82\\xAC\\xE2\\x80\\x94\\xE4\\xB8\\xADy\\x0A", "log x\\x01y\\x0A",
           "log x\\xFCy\\x0A"}});
}
} // namespace
