// The characters of an XML definition file and the engine's text mode: the file is read by its
// characters and the mode decides their bytes; a comment is never read; a value that 8-bit text
// cannot hold is refused naming its element, line and character; a script keeps every
// character; a save writes each text by its characters, so that loading it again gives the same
// definition, in both modes.
#include "ANTtestSupport.h"

#include "../../src/LAN/LANfunction.h"
#include "../../src/VXM/VXMconfig.h"
#include "../../src/VXM/VXMtableDefinitionInternal.h"

#include <functional>

namespace
{
const char* modeName(bool Utf8)
{
   return Utf8 ? "UTF-8 text" : "8-bit text";
}

// A definition of one table, whose name and description are given, and one script. Lines:
// the table's start tag is on line 3 and its description on line 4 after an empty Prolog and
// Inside.
std::string document(const std::string& Description, const std::string& TableName,
                     const std::string& Script, const std::string& Prolog = "",
                     const std::string& Inside = "")
{
   return Prolog + "<engine version=\"1.0\">\n" + Inside + "<global name=\"g\">\n<table name=\"" +
          TableName + "\">\n<description>" + Description +
          "</description>\n</table>\n</global>\n<config name=\"A\">\n<app_settings><config "
          "name=\"A\"><xml_translation_type>STANDARD</xml_translation_type>\n<main_equation><!"
          "[CDATA[" +
          Script + "]]></main_equation>\n</config></app_settings></config>\n</engine>\n";
}

std::string descriptionOf(VXMengineInternal& Engine)
{
   const COLstring& Text = Engine.table(0)->description();
   return std::string(Text.c_str(), Text.size());
}

std::string tableNameOf(VXMengineInternal& Engine)
{
   const COLstring& Text = Engine.table(0)->tableName();
   return std::string(Text.c_str(), Text.size());
}

std::string scriptOf(VXMengineInternal& Engine)
{
   const COLstring& Text = Engine.config().mainFunction().code();
   return std::string(Text.c_str(), Text.size());
}

// The characters each class of the table is written as in a file: in element text and
// attributes (control characters as the reference to their stand-in) and raw, in CDATA sections
// and comments.
struct FileCharacters
{
   const char* Class;
   std::string Escaped;
   std::string Raw;
};

const FileCharacters Classes[] = {
    {"ASCII", "Plain", "Plain"},
    {"Latin-1", "\xC3\xA9", "\xC3\xA9"},
    {"above U+00FF", "\xE2\x82\xAC\xE2\x80\x94\xE4\xB8\xAD",
     "\xE2\x82\xAC\xE2\x80\x94\xE4\xB8\xAD"},
    {"control", "&#xE001;", "\xEE\x80\x81"},
};

TEST(ANTtextMode, CommentsAreNeverReadWhateverTheyHold)
{
   for (const bool Utf8 : {false, true})
   {
      SCOPED_TRACE(modeName(Utf8));
      ANTtextModeScope Mode(Utf8);
      VXMengineInternal Plain;
      ANTloadText(Plain, document("d", "T", "x = 1"));
      for (const FileCharacters& Characters : Classes)
      {
         SCOPED_TRACE(Characters.Class);
         const std::string Comment = "<!-- Edited by Zo\xC3\xAB " + Characters.Raw + " 2025 -->\n";
         VXMengineInternal Engine;
         ANTloadText(Engine, document("d", "T", "x = 1", Comment, Comment));
         EXPECT_EQ(ANTsaveText(Plain), ANTsaveText(Engine));
      }
      // A byte that is no UTF-8 is no character at all: the document is not well-formed.
      VXMengineInternal Engine;
      const COLerror Error = COLthrownError(
          [&] { ANTloadText(Engine, document("d", "T", "x = 1", "<!-- \xFC -->\n")); });
      EXPECT_EQ(0x80000500u, Error.code());
      EXPECT_EQ("xml error on line 1 column 5. not well-formed (invalid token): the byte 0xFC is no "
                "character of UTF-8, which a document that declares no encoding is read in.",
                std::string(Error.description().c_str()));
      // Nor is "--" part of a comment (XML's rule): the comment ends malformed there.
      const COLerror Dashes = COLthrownError(
          [&] { ANTloadText(Engine, document("d", "T", "x = 1", "", "<!-- a -- b -->\n")); });
      EXPECT_EQ(0x80000500u, Dashes.code());
      EXPECT_EQ("xml error on line 2 column 9. not well-formed (invalid token)",
                std::string(Dashes.description().c_str()));
   }
}

const std::string ZeroStandIn =
    " the character U+E000, which a definition file would keep for the zero byte, and no text of "
    "the engine holds that byte (a text ends at its first zero byte where a host or the script "
    "compiler reads it).";

struct ValueCase
{
   const char* Class;
   std::string Characters;         // as the file writes them
   std::string Bytes[2];           // the engine's, in 8-bit and UTF-8 text; "" when refused
   std::string DescriptionRefusal; // when 8-bit text refuses it
   std::string NameRefusal;
};

// A value is read by its characters; 8-bit text refuses one it cannot hold, naming the
// element, its line and the character.
TEST(ANTtextMode, ValuesAreHeldInTheModeOrRefusedNamingThePlace)
{
   const std::string Tail =
       ", which the engine's 8-bit text cannot hold as one byte (with _VXMoptimizeForUtf8 on, "
       "text is UTF-8 and holds it).";
   const ValueCase Cases[] = {
       {"ASCII", "Plain", {"Plain", "Plain"}, "", ""},
       {"Latin-1", "\xC3\xA9", {"\xE9", "\xC3\xA9"}, "", ""},
       {"above U+00FF",
        "\xE2\x82\xAC\xE2\x80\x94\xE4\xB8\xAD",
        {"", "\xE2\x82\xAC\xE2\x80\x94\xE4\xB8\xAD"},
        "description on line 4 holds the character U+20AC" + Tail,
        "the attribute name of table on line 3 holds the character U+20AC" + Tail},
       {"CJK",
        "\xE4\xB8\xAD",
        {"", "\xE4\xB8\xAD"},
        "description on line 4 holds the character U+4E2D" + Tail,
        "the attribute name of table on line 3 holds the character U+4E2D" + Tail},
       {"control", "&#xE001;", {"\x01", "\x01"}, "", ""},
       // No text holds the zero byte, which U+E000 would stand for: refused in both modes.
       {"stand-in of the zero byte",
        "a&#xE000;b",
        {"", ""},
        "description on line 4 holds" + ZeroStandIn,
        "the attribute name of table on line 3 holds" + ZeroStandIn},
   };
   for (const bool Utf8 : {false, true})
   {
      SCOPED_TRACE(modeName(Utf8));
      ANTtextModeScope Mode(Utf8);
      for (const ValueCase& Case : Cases)
      {
         SCOPED_TRACE(Case.Class);
         const std::string& Expected = Case.Bytes[Utf8];
         VXMengineInternal Description;
         VXMengineInternal Name;
         if (Expected.empty())
         {
            const COLerror DescriptionError = COLthrownError(
                [&] { ANTloadText(Description, document(Case.Characters, "T", "")); });
            EXPECT_EQ(Case.DescriptionRefusal, DescriptionError.description().c_str());
            EXPECT_EQ(0x80000100u, DescriptionError.code());
            const COLerror NameError =
                COLthrownError([&] { ANTloadText(Name, document("d", Case.Characters, "")); });
            EXPECT_EQ(Case.NameRefusal, NameError.description().c_str());
            EXPECT_EQ(0x80000100u, NameError.code());
            continue;
         }
         ANTloadText(Description, document(Case.Characters, "T", ""));
         EXPECT_EQ(Expected, descriptionOf(Description));
         ANTloadText(Name, document("d", Case.Characters, ""));
         EXPECT_EQ(Expected, tableNameOf(Name));
      }
   }
}

// A script keeps every character. In 8-bit text it is held as ISO-8859-1 while it can be, as
// UTF-8 when it declares so, and as UTF-8 under a declaration put before it when it holds a
// character above U+00FF; in UTF-8 text it is UTF-8. Saved, it loads again the same, and the
// file is the same in either mode (the line 8-bit text put before a script is left out).
TEST(ANTtextMode, ScriptsKeepEveryCharacter)
{
   const std::string Added = "# -*- coding: utf-8 -*- (8-bit text; a save leaves this line out)";
   const std::string Euro = "x = '\xE2\x82\xAC \xE2\x80\x94 \xE4\xB8\xAD'";
   struct ScriptCase
   {
      const char* Class;
      std::string Characters;
      std::string Held[2];
   } Cases[] = {
       {"ASCII", "x = 'Plain'", {"x = 'Plain'\r\n", "x = 'Plain'\r\n"}},
       {"Latin-1", "x = 'M\xC3\xBCller'", {"x = 'M\xFCller'\r\n", "x = 'M\xC3\xBCller'\r\n"}},
       {"above U+00FF", Euro, {Added + "\r\n" + Euro + "\r\n", Euro + "\r\n"}},
       {"above U+00FF, declared as authors do",
        "# -*- coding: utf-8 -*-\n" + Euro,
        {"# -*- coding: utf-8 -*-\r\n" + Euro + "\r\n",
         "# -*- coding: utf-8 -*-\r\n" + Euro + "\r\n"}},
       {"above U+00FF, under the line 8-bit text adds",
        Added + "\n" + Euro,
        {Added + "\r\n" + Added + "\r\n" + Euro + "\r\n", Added + "\r\n" + Euro + "\r\n"}},
       {"above U+00FF, declared u8", "# coding: u8\n" + Euro,
        {"# coding: u8\r\n" + Euro + "\r\n", "# coding: u8\r\n" + Euro + "\r\n"}},
       {"Latin-1, declared UTF-8",
        "# coding: utf-8\nx = '\xC3\xA9'",
        {"# coding: utf-8\r\nx = '\xC3\xA9'\r\n", "# coding: utf-8\r\nx = '\xC3\xA9'\r\n"}},
       {"control", "x = '\xEE\x80\x81'", {"x = '\x01'\r\n", "x = '\x01'\r\n"}},
   };
   for (const ScriptCase& Case : Cases)
   {
      SCOPED_TRACE(Case.Class);
      std::string Files[2];
      for (const bool Utf8 : {false, true})
      {
         SCOPED_TRACE(modeName(Utf8));
         ANTtextModeScope Mode(Utf8);
         VXMengineInternal Engine;
         ANTloadText(Engine, document("d", "T", Case.Characters));
         EXPECT_EQ(Case.Held[Utf8], scriptOf(Engine));
         // Saved and loaded again, the same script.
         Files[Utf8] = ANTsaveText(Engine);
         VXMengineInternal Again;
         ANTloadText(Again, Files[Utf8]);
         EXPECT_EQ(Case.Held[Utf8], scriptOf(Again));
      }
      EXPECT_EQ(Files[0], Files[1]);
   }
}

// A script holding U+E000, in a comment or a literal, is refused as a value is: held, it would
// be cut short at the zero byte where it compiles and where a host reads it, and saved whole.
TEST(ANTtextMode, ScriptsHoldingTheStandInOfTheZeroByteAreRefused)
{
   for (const bool Utf8 : {false, true})
   {
      SCOPED_TRACE(modeName(Utf8));
      ANTtextModeScope Mode(Utf8);
      for (const std::string Script :
           {"value = 'A'\n# \xEE\x80\x80\nvalue = 'B'", "x = '\xEE\x80\x80'"})
      {
         VXMengineInternal Engine;
         const COLerror Error =
             COLthrownError([&] { ANTloadText(Engine, document("d", "T", Script)); });
         EXPECT_EQ("main_equation on line 9 holds" + ZeroStandIn, Error.description().c_str());
         EXPECT_EQ(0x80000100u, Error.code());
      }
   }
}

// The texts of each class a host may set, in each mode, save and load again unchanged, and a
// definition is the same file in either mode.
TEST(ANTtextMode, SavedTextsLoadAgainTheSame)
{
   struct SavedCase
   {
      const char* Class;
      std::string Bytes[2]; // the texts set, in 8-bit and UTF-8 text
   } Cases[] = {
       {"ASCII", {"Plain", "Plain"}},
       {"Latin-1", {"M\xFCller \xE9", "M\xC3\xBCller \xC3\xA9"}},
       {"above U+00FF", {"", "\xE2\x82\xAC \xE2\x80\x94 \xE4\xB8\xAD"}},
       {"control", {"a\x01z\x1F", "a\x01z\x1F"}},
       {"not UTF-8 in 8-bit text", {"\xFC\xC3", ""}},
   };
   for (const SavedCase& Case : Cases)
   {
      SCOPED_TRACE(Case.Class);
      std::string Files[2];
      for (const bool Utf8 : {false, true})
      {
         SCOPED_TRACE(modeName(Utf8));
         const std::string& Text = Case.Bytes[Utf8];
         if (Text.empty())
            continue;
         ANTtextModeScope Mode(Utf8);
         VXMengineInternal Engine;
         ANTbuildSmallDefinition(Engine, {"ORU_R01"});
         Engine.setVmdDescription(COLstring(Text.c_str()));
         Engine.table(0)->setDescription(COLstring(Text.c_str()));
         Engine.table(0)->setTableName(COLstring(("T " + Text).c_str()));
         Engine.config().mainFunction().setCode(COLstring(("x = '" + Text + "'").c_str()));
         Files[Utf8] = ANTsaveText(Engine);
         VXMengineInternal Loaded;
         ANTloadText(Loaded, Files[Utf8]);
         EXPECT_EQ(Text, descriptionOf(Loaded));
         EXPECT_EQ("T " + Text, tableNameOf(Loaded));
         EXPECT_EQ("x = '" + Text + "'\r\n", scriptOf(Loaded));
      }
      if (!Files[0].empty() && !Files[1].empty())
      {
         EXPECT_EQ(Files[0], Files[1]);
      }
   }
}

// In UTF-8 text a text that is not UTF-8, or that holds a character the file keeps for a control
// byte, cannot be written by its characters: the save refuses it, naming the element and byte.
TEST(ANTtextMode, TextsThatCannotBeWrittenAreRefusedNamingThePlace)
{
   struct Refusal
   {
      const char* What;
      std::function<void(VXMengineInternal&)> Set;
      std::string Text;
   } Cases[] = {
       {"description", [](VXMengineInternal& E) { E.table(0)->setDescription("M\xFCller"); },
        "The definition cannot be saved: description in table `Result' in global `global' "
        "holds, at its byte 2, the byte 0xFC, which is no part of a UTF-8 character: with "
        "_VXMoptimizeForUtf8 on, every text of a definition is UTF-8."},
       {"name", [](VXMengineInternal& E) { E.table(0)->setTableName("T\xE9"); },
        "The definition cannot be saved: the attribute name of table in global `global' holds, "
        "at its byte 2, the byte 0xE9, which is no part of a UTF-8 character: with "
        "_VXMoptimizeForUtf8 on, every text of a definition is UTF-8."},
       {"script", [](VXMengineInternal& E) { E.config().mainFunction().setCode("x = '\xC3'"); },
        "The definition cannot be saved: main_equation in config `default' in app_settings in "
        "config `default' holds, at its byte 6, the byte 0xC3, which is no part of a UTF-8 "
        "character: with _VXMoptimizeForUtf8 on, every text of a definition is UTF-8."},
       {"stand-in", [](VXMengineInternal& E) { E.setVmdDescription("\xEE\x80\x81"); },
        "The definition cannot be saved: vmd_description holds, at its byte 1, the character "
        "U+E001, which a definition file keeps for the control byte 0x01 (it would read back as "
        "that byte)."},
       {"stand-in of the zero byte",
        [](VXMengineInternal& E) { E.setVmdDescription("\xEE\x80\x80"); },
        "The definition cannot be saved: vmd_description holds, at its byte 1, the character "
        "U+E000, which a definition file would keep for the zero byte, and no text of a "
        "definition holds that byte."},
       // No character of XML 1.0: no reader reads a document that holds it.
       {"U+FFFF", [](VXMengineInternal& E) { E.setVmdDescription("a\xEF\xBF\xBFz"); },
        "The definition cannot be saved: vmd_description holds, at its byte 2, the character "
        "U+FFFF, which is no character of XML 1.0: no definition file (nor any XML document) "
        "holds it."},
       {"U+FFFE in a script",
        [](VXMengineInternal& E) { E.config().mainFunction().setCode("x = '\xEF\xBF\xBE'"); },
        "The definition cannot be saved: main_equation in config `default' in app_settings in "
        "config `default' holds, at its byte 6, the character U+FFFE, which is no character of "
        "XML 1.0: no definition file (nor any XML document) holds it."},
       // Only an ARC or TREBIN file gives a text a zero byte.
       {"zero byte", [](VXMengineInternal& E) { E.table(0)->setDescription(COLstring("a\0b", 3)); },
        "The definition cannot be saved: description in table `Result' in global `global' "
        "holds, at its byte 2, the byte 0x00, which no text of a definition holds (a host and the "
        "script compiler read a text up to it)."},
   };
   ANTtextModeScope Mode(true);
   for (const Refusal& Case : Cases)
   {
      SCOPED_TRACE(Case.What);
      VXMengineInternal Engine;
      ANTbuildSmallDefinition(Engine, {"ORU_R01"});
      Case.Set(Engine);
      const COLerror Error = COLthrownError([&] { ANTsaveText(Engine); });
      EXPECT_EQ(Case.Text, Error.description().c_str());
      EXPECT_EQ(0x80000100u, Error.code());
   }
   // In 8-bit text a script that declares UTF-8 holds UTF-8 bytes.
   ANTtextModeScope EightBit(false);
   VXMengineInternal Engine;
   ANTbuildSmallDefinition(Engine, {"ORU_R01"});
   Engine.config().mainFunction().setCode("# coding: utf-8\nx = '\xE9'");
   const COLerror Error = COLthrownError([&] { ANTsaveText(Engine); });
   EXPECT_EQ("The definition cannot be saved: main_equation in config `default' in app_settings "
             "in config `default' holds, at its byte 23, the byte 0xE9, which is no part of a "
             "UTF-8 character: the script declares UTF-8 in its first lines.",
             std::string(Error.description().c_str()));
   Engine.config().mainFunction().setCode("# coding: utf-8\nx = '\xEF\xBF\xBE'");
   EXPECT_EQ("The definition cannot be saved: main_equation in config `default' in app_settings "
             "in config `default' holds, at its byte 23, the character U+FFFE, which is no "
             "character of XML 1.0: no definition file (nor any XML document) holds it.",
             std::string(COLthrownError([&] { ANTsaveText(Engine); }).description().c_str()));
   Engine.config().mainFunction().setCode("x = 1");
   Engine.table(0)->setDescription(COLstring("a\0b", 3));
   EXPECT_EQ("The definition cannot be saved: description in table `Result' in global `global' "
             "holds, at its byte 2, the byte 0x00, which no text of a definition holds (a host "
             "and the script compiler read a text up to it).",
             std::string(COLthrownError([&] { ANTsaveText(Engine); }).description().c_str()));
}

// The name of an element that the reader does not know is written in the engine's text.
TEST(ANTtextMode, UnknownElementNamesAreWrittenInTheMode)
{
   const std::string Text = document("d", "T", "", "", "<d\xC3\xA9sc\xE4\xB8\xAD/>\n");
   for (const bool Utf8 : {false, true})
   {
      SCOPED_TRACE(modeName(Utf8));
      ANTtextModeScope Mode(Utf8);
      VXMengineInternal Engine;
      const COLerror Error = COLthrownError([&] { ANTloadText(Engine, Text); });
      const std::string Name = Utf8 ? "d\xC3\xA9sc\xE4\xB8\xAD" : "d\xE9sc\\u4e2d";
      EXPECT_EQ(0u, std::string(Error.description().c_str()).find("unknown element `" + Name + "'"))
          << Error.description().c_str();
   }
}

} // namespace
