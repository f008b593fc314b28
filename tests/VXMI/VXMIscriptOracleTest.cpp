// Scripts against CPython, through vxm.h on the sample definition: a table of scripts (case
// mappings, slices, lengths, concatenation with a literal of the source, encode round trips)
// over characters of every class runs as PID-5's field equation in 8-bit and UTF-8 text, each
// with and without _VXMenableUnicodeInPython, and what it leaves in the message is compared with
// what Debian's python3 computes from the same source bytes and the same input (scriptOracle.py).
// Then the roads a script reads and writes text on in UTF-8 text with either setting of the
// second switch, the coding declarations of a script in 8-bit text, and the file a definition's
// scripts save to in either mode.
#include "VXMIscriptHost.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using VXMIscriptHost::Admission;
using VXMIscriptHost::Host;
using VXMIscriptHost::Outcome;
using VXMIscriptHost::TextMode;
using VXMIscriptHost::writeTemporary;


// The admission with Name as PID-5's family name.
std::string admissionNamed(const std::string& Name)
{
   std::string Message = Admission;
   Message.replace(Message.find("Haddad"), 6, Name);
   return Message;
}

// A small definition whose global inbound script is Script, as a file holds it.
std::string definitionWithScript(const std::string& Script)
{
   return "<engine version=\"1.0\">\n<global name=\"g\">\n<table name=\"T\">\n<description>d"
          "</description>\n</table>\n</global>\n<config name=\"A\">\n<app_settings><config "
          "name=\"A\"><main_equation><![CDATA[" +
          Script +
          "]]></main_equation><xml_translation_type>STANDARD</xml_translation_type>\n</config>"
          "</app_settings></config>\n</engine>\n";
}

// The global inbound script of a host's engine, as its getter gives it.
std::string mainScriptOf(VXMhandle Engine)
{
   VXMhandle Config = nullptr;
   const char* pScript = "";
   _VXMengineConfig(Engine, &Config);
   _VXMconfigGetMainFunction(Config, &pScript);
   return pScript != nullptr ? pScript : "<none>";
}

struct Mode
{
   bool Utf8;
   bool Unicode;
   const char* Name;
};
const Mode Modes[] = {{false, false, "8-bit"},
                      {false, true, "8-bit, Unicode switch on"},
                      {true, true, "UTF-8"},
                      {true, false, "UTF-8, Unicode switch off"}};

struct CharacterClass
{
   const char* Name;
   std::string Characters; // UTF-8
};
const CharacterClass Classes[] = {
    {"ASCII", "Plain"},
    {"Latin-1", "M\xC3\xBC\xC3\x9F\xC3\xA9\xC3\xBF"},                    // Müßéÿ
    {"above U+00FF", "\xE2\x82\xAC\xCE\xA3\xCE\xB1\xCF\x82\xE4\xB8\xAD"}, // €Σας中
    {"astral", "\xF0\x9F\x98\x80\xF0\x90\x90\x80"},                       // U+1F600 U+10400
    {"combining marks", "e\xCC\x81o\xCC\x88"},                            // e U+0301 o U+0308
    {"U+FEFF", "a\xEF\xBB\xBF" "b"},
    {"U+2028", "a\xE2\x80\xA8" "b"},
};

// '@' stands for the class's characters, written into the source as they are.
struct Operation
{
   const char* Name;
   const char* Script;
};
const Operation Operations[] = {
    {"upper", "value = value.upper()\n"},
    {"lower", "value = value.lower()\n"},
    {"slice", "value = value[1:-1]\n"},
    {"length", "value = str(len(value)) + '.' + str(len('@'))\n"},
    {"concatenation", "value = value + '-' + '@'\n"},
    {"encode round trip",
     "value = value.encode('utf-8', 'surrogateescape').decode('utf-8', 'surrogateescape')\n"},
    {"literal", "value = '@'.swapcase() + value.casefold()\n"},
};

// The characters of UTF-8 text as 8-bit text's bytes, when each is below U+0100.
bool latin1Of(const std::string& Utf8, std::string& Latin1)
{
   Latin1.clear();
   for (size_t i = 0; i < Utf8.size(); ++i)
   {
      const unsigned char Lead = static_cast<unsigned char>(Utf8[i]);
      if (Lead < 0x80)
         Latin1 += Utf8[i];
      else if (Lead == 0xC2 || Lead == 0xC3)
         Latin1 += static_cast<char>(((Lead & 0x03) << 6) | (Utf8[++i] & 0x3F));
      else
         return false;
   }
   return true;
}

std::string hexOf(const std::string& Bytes)
{
   if (Bytes.empty())
      return "-";
   std::string Hex;
   for (const unsigned char Byte : Bytes)
   {
      char Digits[3];
      std::snprintf(Digits, sizeof Digits, "%02x", Byte);
      Hex += Digits;
   }
   return Hex;
}

std::string replaced(std::string Text, const std::string& Characters)
{
   for (size_t At = Text.find('@'); At != std::string::npos; At = Text.find('@', At))
   {
      Text.replace(At, 1, Characters);
      At += Characters.size();
   }
   return Text;
}

// The name of the Python exception a failed call's description gives, "<class 'Name'>".
std::string exceptionOf(const Outcome& Failed)
{
   const size_t Start = Failed.Description.find("<class '");
   if (Start == std::string::npos)
      return "? " + Failed.Description.substr(0, Failed.Description.find('\r'));
   const size_t End = Failed.Description.find('\'', Start + 8);
   return Failed.Description.substr(Start + 8, End - Start - 8);
}

// PID-5's first component in a message.
std::string familyName(const std::string& Message)
{
   size_t At = Message.find("\rPID|");
   for (int Bar = 0; Bar < 5 && At != std::string::npos; ++Bar)
      At = Message.find('|', At + 1);
   if (At == std::string::npos)
      return "<no PID-5>";
   return Message.substr(At + 1, Message.find_first_of("^|", At + 1) - At - 1);
}

// What the engine's PID-5 equation Source leaves of Input: "ok" and the bytes of PID-5 in the
// message it generates again, or "error" and the exception that failed the call.
std::string engineAnswer(Host& Engine, const std::string& Source, const std::string& Input)
{
   try
   {
      Engine.setHook("field:PID:5", Source);
   }
   catch (const std::exception& Refused)
   {
      return std::string("refused ") + Refused.what();
   }
   Outcome Result = Engine.parse(admissionNamed(Input));
   if (Result.Succeeded)
      Result = Engine.generate(Result);
   if (!Result.Succeeded)
      return "error " + exceptionOf(Result);
   return "ok " + hexOf(familyName(Result.Message));
}

struct OracleCase
{
   size_t ModeIndex;
   std::string Label;
   std::string Reading; // how CPython reads the source: "cpython", or a codec
   std::string Source;
   std::string Input;
};

// CPython's answer to each case (scriptOracle.py), in order.
std::vector<std::string> cpythonAnswers(const std::vector<OracleCase>& Cases)
{
   std::string Lines;
   for (const OracleCase& Case : Cases)
      Lines += std::string(Modes[Case.ModeIndex].Utf8 ? "utf8 " : "8bit ") + Case.Reading + " " +
               hexOf(Case.Source) + " " + hexOf(Case.Input) + "\n";
   const std::string Path = writeTemporary(Lines);
   const std::string Command = std::string(VXMI_PYTHON3) + " " VXMI_SCRIPT_ORACLE " < " + Path;
   std::vector<std::string> Answers;
   FILE* pAnswers = popen(Command.c_str(), "r");
   char Line[4096];
   while (pAnswers && std::fgets(Line, sizeof Line, pAnswers))
   {
      std::string Answer(Line);
      Answer.erase(Answer.find_last_not_of("\r\n") + 1);
      Answers.push_back(Answer);
   }
   const int Status = pAnswers ? pclose(pAnswers) : -1;
   std::remove(Path.c_str());
   EXPECT_EQ(0, Status) << Command;
   return Answers;
}

// Every script of the table, on every class, in every mode: the field equation's source is the
// script as a host sets it, declared UTF-8 and not (in 8-bit text undeclared only where its
// characters are Latin-1); the input is the class's characters between 'x' and 'y' as the
// mode's bytes (8-bit text reads the UTF-8 of a character above U+00FF as its bytes).
TEST(VXMIscriptOracle, ScriptsComputeWhatCPythonComputes)
{
   std::vector<OracleCase> Cases;
   for (size_t m = 0; m < sizeof Modes / sizeof Modes[0]; ++m)
      for (const CharacterClass& Class : Classes)
         for (const Operation& Op : Operations)
         {
            const std::string Body = replaced(Op.Script, Class.Characters);
            const std::string Label = std::string(Modes[m].Name) + ", " + Class.Name + ", " + Op.Name;
            std::string Input = "x" + Class.Characters + "y", Latin1;
            if (!Modes[m].Utf8 && latin1Of(Input, Latin1))
               Input = Latin1;
            Cases.push_back({m, Label + ", declared", "cpython", "# -*- coding: utf-8 -*-\n" + Body,
                             Input});
            if (Modes[m].Utf8)
               Cases.push_back({m, Label, "cpython", Body, Input});
            else if (latin1Of(Body, Latin1))
               Cases.push_back({m, Label + ", ISO-8859-1", "latin-1", Latin1, Input});
         }
   const std::vector<std::string> Expected = cpythonAnswers(Cases);
   ASSERT_EQ(Cases.size(), Expected.size());
   Host Engine;
   size_t Compared = 0, Failed = 0;
   for (size_t m = 0; m < sizeof Modes / sizeof Modes[0]; ++m)
   {
      TextMode Switches(Modes[m].Utf8, Modes[m].Unicode);
      for (size_t c = 0; c < Cases.size(); ++c)
      {
         if (Cases[c].ModeIndex != m)
            continue;
         ++Compared;
         const std::string Answer = engineAnswer(Engine, Cases[c].Source, Cases[c].Input);
         Failed += Answer.compare(0, 6, "error ") == 0 ? 1 : 0;
         EXPECT_EQ(Expected[c], Answer) << Cases[c].Label;
      }
   }
   Engine.setHook("field:PID:5", "");
   std::cout << "scripts compared with CPython: " << Compared << " (" << Failed
             << " failing alike with CPython's exception)\n";
}

// The host's query callback: answers the text the script asked about, and keeps it.
std::string Asked;
const char* answerQuery(const char*, const char* Text, void*)
{
   Asked = Text != nullptr ? Text : "<none>";
   return Text;
}

// In UTF-8 text a script reads and writes every character on every road, whatever the second
// switch: a field's value and its field and segment objects under each parser version, a column
// equation's value and a row of the result table, a key/value pair, the answer of query(), a line
// it prints and a SystemExit text.
TEST(VXMIscriptOracle, EveryRoadKeepsEveryCharacterWhateverTheSecondSwitch)
{
   const std::string Name = "M\xC3\xBCller\xE2\x82\xAC\xF0\x9F\x98\x80"; // Müller€😀
   const std::string Upper = "M\xC3\x9CLLER\xE2\x82\xAC\xF0\x9F\x98\x80"; // MÜLLER€😀
   const std::string Shown = "'M\\xfcller\\u20ac\\U0001f600'";
   struct Road
   {
      const char* Name;
      const char* Hook;
      unsigned Version;
      const char* Script;
      bool Writes = true; // the name, in upper case
   } Roads[] = {
       {"field value and field object (version 2)", "field:PID:5", 2,
        "print(ascii(value), ascii(field.subfield(0).value))\nvalue = value.upper()\n"},
       {"field value and field object (version 1)", "field:PID:5", 1,
        "print(ascii(value), ascii(field.subfield(0).value))\nvalue = value.upper()\n"},
       {"segment iterator", "parse_complete", 1,
        "s = environment.input_segment_iterator()\ns.reset()\ns.move_next('PID')\n"
        "print(ascii(s.field(5).value), ascii(s.field(5).subfield(0).value))\n",
        false},
       {"column equation", "column:Patient:FamilyName", 2,
        "print(ascii(value), ascii(value))\nvalue = value.upper()\n"},
       {"row of the result table", "post_process", 2,
        "row = environment.get_table('Patient')[0]\n"
        "print(ascii(row['FamilyName']), ascii(vxm_name))\n"
        "row['FamilyName'] = row['FamilyName'].upper()\n"},
       {"query()", "post_process", 2,
        "import _qorv_tarsio\nrow = environment.get_table('Patient')[0]\n"
        "answer = _qorv_tarsio.query('name', row['FamilyName'])\n"
        "print(ascii(answer), ascii(answer))\nrow['FamilyName'] = answer.upper()\n"},
   };
   for (const bool Unicode : {true, false})
   {
      TextMode Switches(true, Unicode);
      Host Engine;
      ASSERT_EQ(nullptr,
                _VXMengineSetPythonKeyValuePair(Engine.engine(), "vxm_name", Name.c_str()));
      ASSERT_EQ(nullptr,
                _VXMengineSetPythonCallbackForTarsio(Engine.engine(), answerQuery, nullptr));
      for (const Road& R : Roads)
      {
         SCOPED_TRACE(std::string(R.Name) + (Unicode ? "" : ", Unicode switch off"));
         Engine.setParserVersion(R.Version);
         Engine.clearLog();
         Asked.clear();
         Engine.setHook(R.Hook, R.Script);
         Outcome Result = Engine.parse(admissionNamed(Name));
         Engine.setHook(R.Hook, "");
         ASSERT_TRUE(Result.Succeeded) << Result.Error;
         EXPECT_EQ(Shown + " " + Shown + "\n", Engine.log());
         const std::string& Left = R.Writes ? Upper : Name;
         EXPECT_NE(std::string::npos, Result.TableDump.find("FamilyName = '" + Left + "'"))
             << Result.TableDump;
         Result = Engine.generate(Result);
         ASSERT_TRUE(Result.Succeeded) << Result.Error;
         EXPECT_EQ(Left, familyName(Result.Message));
         if (std::string(R.Name) == "query()")
            EXPECT_EQ(Name, Asked);
      }
      Engine.setParserVersion(2);
      Engine.clearLog();
      Engine.setHook("post_process", "name = environment.get_table('Patient')[0]['FamilyName']\n"
                                     "print(name)\nraise SystemExit(name + '!')\n");
      const Outcome Stopped = Engine.parse(admissionNamed(Name));
      EXPECT_EQ(Name + "\n", Engine.log());
      EXPECT_EQ(Name + "!", Stopped.PlainError);
      Engine.setHook("post_process", "");
   }
}

// The sample's acknowledgement copies the header's fields as they came, in UTF-8 text whatever
// the second switch: MSH-10 into MSA-2, MSH-3 into MSH-5.
TEST(VXMIscriptOracle, AcknowledgementsCopyTheHeaderAsItCame)
{
   const std::string Message = "MSH|^~\\&|APP\xE2\x82\xAC|HOSP|LAB|HOSP|20250301120000||"
                               "ADT^A04^ADT_A01|ID\xE2\x82\xAC-1|P|2.5.1\rEVN|A04\r";
   for (const bool Unicode : {true, false})
   {
      SCOPED_TRACE(Unicode ? "both switches" : "Unicode switch off");
      TextMode Switches(true, Unicode);
      Host Engine;
      const char* pAck = nullptr;
      Outcome Result;
      Host::answer(_VXMengineGenerateAckFromMessage(Engine.engine(), Message.c_str(), &pAck),
                   Result);
      ASSERT_TRUE(Result.Succeeded) << Result.Error;
      const std::string Ack = pAck;
      EXPECT_NE(std::string::npos, Ack.find("\rMSA|AA|ID\xE2\x82\xAC-1")) << Ack;
      EXPECT_EQ(0u, Ack.find("MSH|^~\\&|LAB|HOSP|APP\xE2\x82\xAC|HOSP|")) << Ack;
   }
}

// In 8-bit text a script's coding declaration is read as CPython reads it: a name CPython
// resolves to UTF-8 makes the bytes UTF-8 (é is one character), set by a host or held by a file.
TEST(VXMIscriptOracle, CodingDeclarationsAreReadAsCPythonReadsThem)
{
   const char* const Names[] = {"utf-8", "u8", "UTF", "cp65001", "utf_8_sig", "utf8-ucs4",
                                "latin-1", "cp1252", "ascii"};
   std::vector<OracleCase> Cases;
   for (const char* Name : Names)
      Cases.push_back({0, Name, "cpython",
                       std::string("# coding: ") + Name + "\nvalue = value + '\xC3\xA9'\n", "x"});
   const std::vector<std::string> Expected = cpythonAnswers(Cases);
   ASSERT_EQ(Cases.size(), Expected.size());
   Host Engine;
   for (size_t c = 0; c < Cases.size(); ++c)
   {
      SCOPED_TRACE(Cases[c].Label);
      const std::string Answer = engineAnswer(Engine, Cases[c].Source, Cases[c].Input);
      // Where CPython reads é, the engine does; a declaration of another coding changes nothing
      // (ISO-8859-1: two characters, C3 and A9, where CPython reads its coding or refuses).
      if (Expected[c] == "ok 78e9")
         EXPECT_EQ(Expected[c], Answer);
      else
         EXPECT_EQ("ok 78c3a9", Answer) << "CPython: " << Expected[c];
      // The same script held by a definition file: held as UTF-8 where it declares UTF-8, else
      // as ISO-8859-1, so that a host that sets the text again sets the same script.
      const std::string Declaration = "# coding: " + Cases[c].Label + "\r\n";
      Host FromFile(writeTemporary(definitionWithScript(Declaration + "x = '\xC3\xA9'")));
      EXPECT_EQ(Declaration + (Expected[c] == "ok 78e9" ? "x = '\xC3\xA9'\r\n" : "x = '\xE9'\r\n"),
                mainScriptOf(FromFile.engine()));
   }
   Engine.setHook("field:PID:5", "");
}

// The file _VXMengineSave writes of the definition in Path, loaded in the mode.
std::string savedIn(bool Utf8, const std::string& Path, std::string& Script)
{
   TextMode Switches(Utf8);
   VXMhandle Engine = nullptr;
   _VXMengineCreate(&Engine);
   _VXMengineAddRef(Engine);
   Outcome Result;
   Host::answer(_VXMengineLoad(Engine, Path.c_str()), Result);
   EXPECT_TRUE(Result.Succeeded) << Result.Error;
   Script = mainScriptOf(Engine);
   const std::string Saved = writeTemporary("");
   Host::answer(_VXMengineSave(Engine, Saved.c_str(), 3), Result);
   EXPECT_TRUE(Result.Succeeded) << Result.Error;
   _VXMengineRelease(Engine);
   const std::string Text = VXMIscriptHost::readFile(Saved);
   std::remove(Saved.c_str());
   return Text;
}

// One definition saves to the same file in either mode, and a file saved that way loads again
// to the same scripts: the line 8-bit text puts before a file's script that holds a character
// above U+00FF is left out by the save; a line a file holds is kept, the engine's too.
TEST(VXMIscriptOracle, ADefinitionSavesToTheSameFileInEitherMode)
{
   const std::string Added = "# -*- coding: utf-8 -*- (8-bit text; a save leaves this line out)";
   const std::string Euro = "value = value.replace('Haddad', 'M\xC3\xBCller \xE2\x82\xAC')";
   const std::string Scripts[] = {Euro, "# -*- coding: utf-8 -*-\n" + Euro, "# coding: u8\n" + Euro,
                                  Added + "\n" + Euro, "value = value + '\xC3\xA9'"};
   for (const std::string& Script : Scripts)
   {
      SCOPED_TRACE(Script);
      const std::string Empty = "<main_equation><![CDATA[";
      const std::string Path = writeTemporary(definitionWithScript(Script));
      std::string Held[2], Again[2];
      const std::string Files[2] = {savedIn(false, Path, Held[0]), savedIn(true, Path, Held[1])};
      EXPECT_EQ(Files[0], Files[1]);
      std::string Written = Script;
      for (size_t At = Written.find('\n'); At != std::string::npos; At = Written.find('\n', At + 2))
         Written.replace(At, 1, "\r\n");
      EXPECT_NE(std::string::npos, Files[0].find(Empty + Written + "\r\n]]>"));
      // Held in 8-bit text under the engine's line exactly when the file's script needs it.
      const bool Needs = Script == Euro || Script.compare(0, Added.size(), Added) == 0;
      EXPECT_EQ(Needs, Held[0].compare(0, Added.size() + 2, Added + "\r\n") == 0) << Held[0];
      // Saved and loaded again: the same scripts in each mode.
      const std::string SavedPath = writeTemporary(Files[0]);
      savedIn(false, SavedPath, Again[0]);
      savedIn(true, SavedPath, Again[1]);
      EXPECT_EQ(Held[0], Again[0]);
      EXPECT_EQ(Held[1], Again[1]);
      std::remove(SavedPath.c_str());
      std::remove(Path.c_str());
   }
}

// A script's getter gives its line ends as CR LF, one at its end, as vxm.h says; its other
// bytes as they were set.
TEST(VXMIscriptOracle, ScriptGettersGiveCrLfLineEnds)
{
   Host Engine;
   const struct
   {
      const char* Set;
      const char* Read;
   } Cases[] = {{"a = 1\nb = 2", "a = 1\r\nb = 2\r\n"},
                {"a = 1\rb = 2\r\n", "a = 1\r\nb = 2\r\n"},
                {"a = '\xE9'\n\n", "a = '\xE9'\r\n\r\n"},
                {" \t\r\n", ""}};
   for (const auto& Case : Cases)
   {
      ASSERT_EQ(nullptr, _VXMconfigSetMainFunction(Engine.config(), Case.Set));
      const char* pRead = nullptr;
      ASSERT_EQ(nullptr, _VXMconfigGetMainFunction(Engine.config(), &pRead));
      EXPECT_EQ(std::string(Case.Read), pRead) << Case.Set;
   }
}
} // namespace
