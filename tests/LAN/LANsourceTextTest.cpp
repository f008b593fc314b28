// A script's source and its characters: a script means the same whether a host sets its bytes
// or a definition file holds its characters, in each text mode.
#include "LANtestSupport.h"

#include "../../src/LAN/LANfunction.h"
#include "../../src/LAN/LANsourceText.h"
#include "../../src/LAN/LANutil.h"

#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

namespace
{
// The process-wide text mode of the script bridge for a scope.
class Utf8Text
{
public:
   Utf8Text() { LANoptimizeForUtf8(1); }
   ~Utf8Text() { LANoptimizeForUtf8(0); }
   Utf8Text(const Utf8Text&) = delete;
   Utf8Text& operator=(const Utf8Text&) = delete;
};

struct DeclarationCase
{
   const char* Source;
   bool DeclaresUtf8;
};

// The first or second line declares a coding as Python reads the declaration.
TEST(LANsourceText, Utf8IsDeclaredAsPythonReadsACodingDeclaration)
{
   const DeclarationCase Cases[] = {
       {"# -*- coding: utf-8 -*-\r\nx = 1", true},
       {"#coding=utf8\nx = 1", true},
       {"# vim: set fileencoding=UTF_8 :\n", true},
       {"# coding: utf-8-sig", true},
       {"#!/usr/bin/python3\r\n# -*- coding: utf-8 -*-\r\n", true},
       {"\n   # coding: utf-8\n", true},
       {"\f# coding:\tutf-8\n", true},
       {"# coding: latin-1\n", false},
       {"# coding: utf-16\n", false},
       {"# coding: utf-8x\n", false},
       {"# coding: latin-1\n# coding: utf-8\n", false},
       {"x = 1\n# coding: utf-8\n", false},
       {"#\n#\n# coding: utf-8\n", false},
       {"s = '# coding: utf-8'\n", false},
       {"# coding utf-8\n", false},
       {"# coding: \n", false},
       {"", false},
   };
   for (const DeclarationCase& Case : Cases)
      EXPECT_EQ(Case.DeclaresUtf8, LANsourceDeclaresUtf8(Case.Source)) << Case.Source;
}

// Every coding name of CPython's encodings package, in many spellings: a declaration of it
// declares UTF-8 exactly when CPython (Debian's python3, tests/LAN/codingNames.py) reads the
// UTF-8 bytes of a literal under it as their characters.
TEST(LANsourceText, CodingNamesAreReadAsCPythonReadsThem)
{
   FILE* pNames = popen(LAN_PYTHON3 " " LAN_CODING_NAMES, "r");
   ASSERT_NE(nullptr, pNames);
   char Line[256];
   int Count = 0, Utf8Count = 0;
   while (std::fgets(Line, sizeof Line, pNames))
   {
      std::istringstream Words(Line);
      std::string Name, Verdict;
      Words >> Name >> Verdict;
      const bool Utf8 = Verdict == "utf8";
      ++Count;
      Utf8Count += Utf8 ? 1 : 0;
      EXPECT_EQ(Utf8, LANsourceDeclaresUtf8(("# coding: " + Name + "\nx = 1\n").c_str()))
          << Name << ": CPython reads it as " << (Utf8 ? "UTF-8" : "another coding");
      EXPECT_EQ(Utf8, LANsourceDeclaresUtf8(("#!/bin/sh\n# vim: set fileencoding=" + Name +
                                             " :\n").c_str()))
          << Name;
   }
   EXPECT_EQ(0, pclose(pNames));
   EXPECT_GT(Count, 1000);
   EXPECT_GT(Utf8Count, 40);
   std::cout << "coding names compared with CPython: " << Count << " (" << Utf8Count
             << " read as UTF-8)\n";
}

struct CharactersCase
{
   const char* Class;
   const char* Characters; // a file's, UTF-8
   const char* Held[2];    // in 8-bit and UTF-8 text
};

// A file's script is held so that it compiles to the characters the file holds.
TEST(LANsourceText, FileCharactersAreHeldInTheMode)
{
   const CharactersCase Cases[] = {
       {"ASCII", "x = 'a'", {"x = 'a'", "x = 'a'"}},
       {"Latin-1", "x = '\xC3\xA9'", {"x = '\xE9'", "x = '\xC3\xA9'"}},
       {"above U+00FF",
        "x = '\xE2\x82\xAC'",
        {"# -*- coding: utf-8 -*- (8-bit text; a save leaves this line out)\nx = '\xE2\x82\xAC'",
         "x = '\xE2\x82\xAC'"}},
       {"declared u8", "# coding: u8\nx = '\xE2\x82\xAC'",
        {"# coding: u8\nx = '\xE2\x82\xAC'", "# coding: u8\nx = '\xE2\x82\xAC'"}},
       {"declared",
        "# coding: utf-8\nx = '\xC3\xA9'",
        {"# coding: utf-8\nx = '\xC3\xA9'", "# coding: utf-8\nx = '\xC3\xA9'"}},
       {"control", "x = '\x01'", {"x = '\x01'", "x = '\x01'"}},
   };
   for (const CharactersCase& Case : Cases)
      for (const bool Utf8 : {false, true})
         EXPECT_EQ(COLstring(Case.Held[Utf8]), LANsourceFromCharacters(Case.Characters, Utf8))
             << Case.Class << (Utf8 ? ", UTF-8 text" : ", 8-bit text");
}

// A file's script, held (its line ends made CR LF, as setting a script makes them) and saved
// again, gives the characters the file held, in either mode: the line 8-bit text puts before a
// script is left out by the save, and a file that holds that line itself keeps it.
TEST(LANsourceText, ASaveWritesTheCharactersTheFileHeld)
{
   const std::string Added = LANutf8Declaration;
   const std::string Euro = "x = '\xE2\x82\xAC'\n";
   const std::string Files[] = {
       Euro,
       "x = '\xC3\xA9'\n",
       "# -*- coding: utf-8 -*-\n" + Euro,
       "# coding: u8\n" + Euro,
       "# coding: latin-1\n" + Euro,
       Added + Euro,
       Added + Added + Euro,
       Added + "x = '\xC3\xA9'\n",
       Added + "# coding: utf-8\n" + Euro,
       "#!/usr/bin/python3\n" + Added + Euro,
   };
   for (const std::string& File : Files)
      for (const bool Utf8 : {false, true})
      {
         SCOPED_TRACE(File + (Utf8 ? "UTF-8 text" : "8-bit text"));
         COLstring Held = LANsourceFromCharacters(File.c_str(), Utf8);
         LANnormalizeLineEnds(Held);
         COLstring Saved = LANsourceToSave(Held, Utf8);
         LANremoveCarriageReturns(Saved);
         if (Utf8 || LANsourceDeclaresUtf8(Held))
            EXPECT_EQ(File, Saved.c_str());
         else
            EXPECT_EQ("x = '\xE9'\n", std::string(Saved.c_str())); // ISO-8859-1, written by its characters
      }
}

// What a compiled script makes of the characters of its one literal, as Python writes them.
std::string literalOf(LANtestEngine& E, const COLstring& Source)
{
   LANfunction Script(&E.Engine);
   Script.setCode(Source);
   if (!Script.isValidAndCompiled())
      return std::string("refused: ") + Script.errorText().c_str();
   E.Engine.evaluate(Script.compiledCode());
   E.Engine.execute("shown = ascii(x)\n");
   return LANtestGlobal(E.Engine, "shown").c_str();
}

struct MeaningCase
{
   const char* Class;
   const char* Characters; // UTF-8, as a definition file holds the script
   const char* Bytes[2];   // what a host sets in 8-bit and UTF-8 text (null: none can)
   const char* Literal;    // ascii() of the literal
};

// A script set by a host and the same script from a file compile to the same characters.
TEST(LANsourceText, HostAndFileScriptsMeanTheSame)
{
   const MeaningCase Cases[] = {
       {"ASCII", "x = 'Plain'", {"x = 'Plain'", "x = 'Plain'"}, "'Plain'"},
       {"Latin-1",
        "x = 'M\xC3\xBCller'",
        {"x = 'M\xFCller'", "x = 'M\xC3\xBCller'"},
        "'M\\xfcller'"},
       {"above U+00FF",
        "x = '\xE2\x82\xAC\xE2\x80\x94\xE4\xB8\xAD'",
        {"# -*- coding: utf-8 -*-\nx = '\xE2\x82\xAC\xE2\x80\x94\xE4\xB8\xAD'",
         "x = '\xE2\x82\xAC\xE2\x80\x94\xE4\xB8\xAD'"},
        "'\\u20ac\\u2014\\u4e2d'"},
       {"control", "x = '\x01'", {"x = '\x01'", "x = '\x01'"}, "'\\x01'"},
   };
   for (const bool Utf8 : {false, true})
   {
      Utf8Text* pMode = Utf8 ? new Utf8Text : nullptr;
      LANtestEngine E;
      for (const MeaningCase& Case : Cases)
      {
         SCOPED_TRACE(std::string(Case.Class) + (Utf8 ? ", UTF-8 text" : ", 8-bit text"));
         EXPECT_EQ(std::string(Case.Literal), literalOf(E, Case.Bytes[Utf8]));
         EXPECT_EQ(std::string(Case.Literal),
                   literalOf(E, LANsourceFromCharacters(Case.Characters, Utf8)));
      }
      delete pMode;
   }
}

// In UTF-8 text, and in a script that declares UTF-8, a byte that is no part of a UTF-8
// character cannot be read: the compile is refused, naming the byte and its line.
TEST(LANsourceText, BytesThatAreNotUtf8AreRefusedWhereTheSourceIsUtf8)
{
   LANtestEngine E;
   EXPECT_EQ("'\\xfc'", literalOf(E, "x = '\xFC'"));
   EXPECT_EQ("refused: <class 'SyntaxError'> the byte 0xFC is no part of a UTF-8 character: the "
             "script declares UTF-8 in its first lines (<script>, line 2)",
             literalOf(E, "# coding: utf-8\nx = '\xFC'"));
   Utf8Text Mode;
   EXPECT_EQ("refused: <class 'SyntaxError'> the byte 0xFC is no part of a UTF-8 character: with "
             "_VXMoptimizeForUtf8 on, a script is UTF-8 text (<script>, line 1)",
             literalOf(E, "x = 'M\xFCller'"));
}
} // namespace
