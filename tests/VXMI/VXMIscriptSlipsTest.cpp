// An author's ordinary slips, through the exports on the sample definition: a script that hands
// back what its hook cannot store fails the call with an error that names the hook and the
// place, and a script that succeeds leaves the table and the message exactly as it set them,
// in both text modes.
#include "VXMIscriptHost.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace
{
using VXMIscriptHost::Host;
using VXMIscriptHost::Outcome;
using VXMIscriptHost::TextMode;

const std::string Admission = "MSH|^~\\&|REG|HOSP|LAB|HOSP|20250301120000||ADT^A04^ADT_A01|"
                              "MSG00001|P|2.5.1\r"
                              "EVN|A04|20250301120000\r"
                              "PID|1||100871^^^HOSP^MR||M\xC3\xBCller^Samir||19700412|M\r"
                              "PV1|1|O\r";

// In UTF-8 mode a row reads its text as UTF-8, as every other getter does: writing back what it
// read changes nothing, in the table or in the message generated from it.
TEST(VXMIscriptSlips, RowsReadTextInTheTextMode)
{
   for (const bool Utf8 : {false, true})
   {
      SCOPED_TRACE(Utf8 ? "UTF-8 mode" : "8-bit mode");
      TextMode Mode(Utf8);
      Host Engine;
      Engine.setHook("post_process", "row = environment.get_table('Patient')[0]\n"
                                     "row['FamilyName'] = row['FamilyName']\n"
                                     "print(len(row['FamilyName']))\n");
      const Outcome Parsed = Engine.parse(Admission);
      ASSERT_TRUE(Parsed.Succeeded) << Parsed.Error;
      EXPECT_EQ(Engine.log(), Utf8 ? "6\n" : "7\n");
      EXPECT_NE(Parsed.TableDump.find("M\xC3\xBCller"), std::string::npos) << Parsed.TableDump;
      const Outcome Generated = Engine.generate(Parsed);
      ASSERT_TRUE(Generated.Succeeded) << Generated.Error;
      EXPECT_NE(Generated.Message.find("|M\xC3\xBCller^Samir|"), std::string::npos)
          << Generated.Message;
   }
}

struct Slip
{
   const char* Hook;
   const char* Script;
   bool Utf8;
   std::vector<const char*> Named; // what the error names
};

// What a hook cannot store fails the call, naming the hook and the place; nothing is emptied.
TEST(VXMIscriptSlips, UnstorableResultsFailNamingThePlace)
{
   const Slip Slips[] = {
       {"column:Patient:FamilyName",
        "value = value + ' \\u20ac'\n",
        false,
        {"Incoming Script error", "UnicodeEncodeError", "Patient", "FamilyName"}},
       {"column:Patient:FamilyName",
        "value = value.split()\n",
        false,
        {"Incoming Script error", "TypeError", "list", "Patient", "FamilyName"}},
       {"column:Patient:FamilyName",
        "value = tuple(value)\n",
        true,
        {"Incoming Script error", "TypeError", "tuple", "Patient", "FamilyName"}},
       {"column:Patient:FamilyName",
        "value = {'name': value}\n",
        true,
        {"Incoming Script error", "TypeError", "dict", "Patient", "FamilyName"}},
       {"column:Patient:FamilyName",
        "value = object()\n",
        false,
        {"Incoming Script error", "TypeError", "object", "Patient", "FamilyName"}},
       {"out_column:Patient:FamilyName",
        "value = [value]\n",
        false,
        {"Outgoing Script error", "TypeError", "list", "Patient", "FamilyName"}},
       {"out_column:Patient:FamilyName",
        "value = value + ' \\u20ac'\n",
        false,
        {"Outgoing Script error", "UnicodeEncodeError", "Patient", "FamilyName"}},
   };
   for (const Slip& Case : Slips)
   {
      SCOPED_TRACE(std::string(Case.Hook) + ": " + Case.Script);
      TextMode Mode(Case.Utf8);
      Host Engine;
      Engine.setHook(Case.Hook, Case.Script);
      Outcome Result = Engine.parse(Admission);
      if (Result.Succeeded && std::string(Case.Hook).rfind("out_", 0) == 0)
         Result = Engine.generate(Result);
      ASSERT_FALSE(Result.Succeeded) << Result.TableDump << Result.Message;
      for (const char* Name : Case.Named)
         EXPECT_NE(Result.Error.find(Name), std::string::npos) << Name << " in:\n" << Result.Error;
   }
}

// The script setters of the delimiters refuse what the configuration's own setters refuse: a
// message with two delimiters alike could not be read back.
TEST(VXMIscriptSlips, ScriptDelimiterSettersRefuseWhatTheConfigurationRefuses)
{
   const char* const Scripts[] = {
       "set_separator_char(environment, 2, '|')\n",
       "set_repeat_char(environment, '^')\n",
       "set_escape_char(environment, '~')\n",
       "environment.set_delimiter_char(1, '^')\n",
   };
   for (const char* Script : Scripts)
   {
      SCOPED_TRACE(Script);
      Host Engine;
      Engine.setHook("outbound", std::string("try:\n") + "    " + Script +
                                     "except RuntimeError as error:\n"
                                     "    print('refused:', error)\n");
      const Outcome Parsed = Engine.parse(Admission);
      ASSERT_TRUE(Parsed.Succeeded) << Parsed.Error;
      const Outcome Generated = Engine.generate(Parsed);
      ASSERT_TRUE(Generated.Succeeded) << Generated.Error;
      EXPECT_EQ(Engine.log().rfind("refused: The ", 0), 0u) << Engine.log();
      EXPECT_NE(Engine.log().find("is refused"), std::string::npos) << Engine.log();
      EXPECT_EQ(Generated.Message.rfind("MSH|^~\\&|", 0), 0u) << Generated.Message;
      const Outcome Again = Engine.parse(Generated.Message);
      EXPECT_TRUE(Again.Succeeded) << Again.Error;
   }
}

// A rule's raised text is the error's: its PlainError and its description hold it.
TEST(VXMIscriptSlips, RuleTextReachesTheError)
{
   for (const unsigned Version : {1u, 2u})
   {
      SCOPED_TRACE(Version);
      Host Engine(VXMIscriptHost::sampleWithRule(
          "PID", "AdministrativeSex",
          "if validation_field is not None and validation_field.value not in ('F', 'M', 'O'):\n"
          "    raise vxmexception('PID-8 is not an administrative sex code')\n"));
      Engine.setParserVersion(Version);
      std::string Message = Admission;
      Message.replace(Message.find("|19700412|M"), 11, "|19700412|Q");
      const Outcome Parsed = Engine.parse(Message);
      ASSERT_FALSE(Parsed.Succeeded);
      EXPECT_EQ(Parsed.Code, 0x80002006u);
      EXPECT_NE(Parsed.PlainError.find("PID-8 is not an administrative sex code"),
                std::string::npos)
          << Parsed.PlainError;
      EXPECT_NE(Parsed.Description.find("PID-8 is not an administrative sex code"),
                std::string::npos);
      EXPECT_TRUE(Engine.parse(Admission).Succeeded);
   }
}

// Every error of a parse holds PlainError; a post-process script's SystemExit text is exactly it.
TEST(VXMIscriptSlips, PostProcessErrorsOfAParseHoldPlainError)
{
   Host Engine;
   Engine.setHook("post_process", "raise SystemExit('not taken here')\n");
   const Outcome Parsed = Engine.parse(Admission);
   ASSERT_FALSE(Parsed.Succeeded);
   EXPECT_TRUE(Parsed.HasPlainError);
   EXPECT_EQ(Parsed.PlainError, "not taken here");
   Engine.setHook("post_process", "undefined_name\n");
   const Outcome Failed = Engine.parse(Admission);
   ASSERT_FALSE(Failed.Succeeded);
   EXPECT_TRUE(Failed.HasPlainError);
   EXPECT_EQ(Failed.PlainError.rfind("Global Inbound Post Process Script error: ", 0), 0u)
       << Failed.PlainError;
   EXPECT_NE(Failed.PlainError.find("NameError"), std::string::npos);
}

// A last line printed without its line end is a line of its own at the end of the script's call.
TEST(VXMIscriptSlips, LastLineWithoutLineEndIsLogged)
{
   Host Engine;
   Engine.setHook("inbound", "import sys\nsys.stdout.write('first without end')\n");
   Engine.setHook("post_process", "print('second')\n");
   const Outcome Parsed = Engine.parse(Admission);
   ASSERT_TRUE(Parsed.Succeeded) << Parsed.Error;
   EXPECT_EQ(Engine.log(), "first without end\nsecond\n");
}
} // namespace

namespace
{
// Which global scripts each call runs, in order, as docs/scripts.md lists them: every global
// hook prints its name, and each call of the exports that runs scripts is made once.
TEST(VXMIscriptSlips, EachCallRunsTheHooksTheReferenceNames)
{
   Host Engine;
   for (const char* Hook :
        {"inbound", "parse_complete", "post_process", "outbound", "outbound_post_process"})
      Engine.setHook(Hook, std::string("print('") + Hook + "')\n");
   const Outcome Parsed = Engine.parse(Admission);
   ASSERT_TRUE(Parsed.Succeeded) << Parsed.Error;
   EXPECT_EQ(Engine.log(), "inbound\nparse_complete\npost_process\n");

   struct Call
   {
      const char* Name;
      std::function<VXMhandle()> Run;
      const char* Hooks;
   };
   const char* pText = nullptr;
   uint64_t Index = 0;
   VXMhandle E = Engine.engine();
   std::string TableXml, TreeXml;
   const Call Calls[] = {
       {"ParseMessageNoPostProcessA",
        [&] {
           return _VXMengineParseMessageNoPostProcessA(E, Admission.c_str(), &Index, Parsed.Table);
        },
        "inbound\nparse_complete\n"},
       {"PostProcessMessageA", [&] { return _VXMenginePostProcessMessageA(E, Admission.c_str()); },
        "post_process\n"},
       {"GenerateMessage",
        [&] { return _VXMengineGenerateMessage(E, &pText, Parsed.Index, Parsed.Table); },
        "outbound\noutbound_post_process\n"},
       {"GenerateAckFromMessage",
        [&] { return _VXMengineGenerateAckFromMessage(E, Admission.c_str(), &pText); },
        "inbound\noutbound\noutbound_post_process\n"},
       {"TranslateMessageToXml",
        [&]
        {
           VXMhandle Error = _VXMengineTranslateMessageToXml(E, Admission.c_str(), &pText);
           TableXml = Error == nullptr ? pText : "";
           return Error;
        },
        "inbound\nparse_complete\npost_process\n"},
       {"TranslateXmlToMessage",
        [&] { return _VXMengineTranslateXmlToMessage(E, TableXml.c_str(), &pText); },
        "outbound\noutbound_post_process\n"},
       {"TranslateMessageToHl7StandardXml",
        [&]
        {
           VXMhandle Error =
               _VXMengineTranslateMessageToHl7StandardXml(E, Admission.c_str(), &pText);
           TreeXml = Error == nullptr ? pText : "";
           return Error;
        },
        "inbound\noutbound_post_process\n"},
       {"TranslateHl7StandardXmlToMessage",
        [&] { return _VXMengineTranslateHl7StandardXmlToMessage(E, TreeXml.c_str(), &pText); },
        "outbound_post_process\n"},
       {"TransformMessage",
        [&] { return _VXMengineTransformMessage(E, Admission.c_str(), 0, 0, &pText, &Index, 0); },
        "inbound\nparse_complete\npost_process\noutbound\noutbound_post_process\n"},
   };
   for (const Call& Each : Calls)
   {
      Engine.clearLog();
      Outcome Result;
      Host::answer(Each.Run(), Result);
      EXPECT_TRUE(Result.Succeeded) << Each.Name << ": " << Result.Error;
      EXPECT_EQ(Engine.log(), Each.Hooks) << Each.Name;
   }
}
} // namespace

namespace
{
// The generator of an author's ordinary slips: a fixed seed draws a text mode, a hook and a
// value of one Python kind, and the hook's script leaves that value. The oracle: a call that
// succeeds leaves in the table (and the message) exactly the value's text; a call that fails
// names its hook and place and shows no internal check.
const std::string Haddad = "MSH|^~\\&|REG|HOSP|LAB|HOSP|20250301120000||ADT^A04^ADT_A01|"
                           "MSG00001|P|2.5.1\rEVN|A04|20250301120000\r"
                           "PID|1||100871^^^HOSP^MR||Haddad^Samir||19700412|M\rPV1|1|O\r";

enum class Kind
{
   Text,    // str, bytes, str subclass
   Number,  // int, float, bool, int subclass: text only in a version-2 String column
   Integer, // the same, whole: an Integer column takes it
   Other,   // None, containers, objects
};

struct Value
{
   const char* Expression;
   Kind Of;
   const char* Latin1; // the text stored in 8-bit mode; null when the mode cannot hold it
   const char* Utf8;   // in UTF-8 mode
};

const Value Values[] = {
    {"'Zed'", Kind::Text, "Zed", "Zed"},
    {"'Z\\xe9d'", Kind::Text,
     "Z\xE9"
     "d",
     "Z\xC3\xA9"
     "d"},
    {"'Z\\u20acd'", Kind::Text, nullptr,
     "Z\xE2\x82\xAC"
     "d"},
    // The form a byte that is not UTF-8 takes in a UTF-8 mode text: it is that byte there.
    {"'Z\\udcfcd'", Kind::Text, nullptr,
     "Z\xFC"
     "d"},
    {"b'Zed'", Kind::Text, "Zed", "Zed"},
    {"b'Z\\xe9d'", Kind::Text,
     "Z\xE9"
     "d",
     "Z\xC3\xA9"
     "d"},
    {"type('S', (str,), {})('Sub')", Kind::Text, "Sub", "Sub"},
    {"42", Kind::Integer, "42", "42"},
    {"True", Kind::Integer, "True", "True"},
    {"type('I', (int,), {})(7)", Kind::Integer, "7", "7"},
    {"1.5", Kind::Number, "1.5", "1.5"},
    {"None", Kind::Other, nullptr, nullptr},
    {"['Zed']", Kind::Other, nullptr, nullptr},
    {"('Zed',)", Kind::Other, nullptr, nullptr},
    {"{'k': 'Zed'}", Kind::Other, nullptr, nullptr},
    {"object()", Kind::Other, nullptr, nullptr},
};

struct SlipHook
{
   const char* Hook;
   const char* Script; // %s: the value's expression
   bool TakesNumbers;  // a number is stored as its text
   bool TakesIntegers; // an Integer column
   bool Generates;     // the message is generated after the parse
   const char* Named;  // what a failure names
};

const SlipHook SlipHooks[] = {
    {"inbound", "value = value.replace('Haddad', %s)\n", false, false, false,
     "Global Inbound Script error"},
    {"field:PID:5", "value = %s\n", false, false, false, "Segment: PID"},
    {"column:Patient:FamilyName", "value = %s\n", true, false, false, "Column : FamilyName"},
    {"column:Patient:SetId", "value = %s\n", false, true, false, "Column : SetId"},
    {"post_process", "row = environment.get_table('Patient')[0]\nrow['FamilyName'] = %s\n", false,
     false, true, "line 2"},
    {"out_column:Patient:FamilyName", "value = %s\n", false, false, true, "Column : FamilyName"},
    {"outbound_post_process", "value = %s\n", false, false, true,
     "Global Outbound Post Process Script error"},
};

std::string scriptOf(const SlipHook& Hook, const Value& Item)
{
   std::string Script = Hook.Script;
   Script.replace(Script.find("%s"), 2, Item.Expression);
   return Script;
}

// What the oracle expects: the text stored, or null when the call must fail. None is left to
// the definition (the sample disables it) and only held to a clean result.
const char* expected(const SlipHook& Hook, const Value& Item, bool Utf8)
{
   const char* Text = Utf8 ? Item.Utf8 : Item.Latin1;
   // str.replace of the inbound script takes no bytes: the script itself raises.
   if (std::string(Hook.Hook) == "inbound" && Item.Expression[0] == 'b')
      return nullptr;
   switch (Item.Of)
   {
   case Kind::Text:
      return Hook.TakesIntegers ? nullptr : Text;
   case Kind::Integer:
      return Hook.TakesNumbers || Hook.TakesIntegers ? Text : nullptr;
   case Kind::Number:
      return Hook.TakesNumbers ? Text : nullptr;
   case Kind::Other:
      return nullptr;
   }
   return nullptr;
}

// The finding of one case, or "" when the oracle holds.
std::string judge(Host& Engine, const SlipHook& Hook, const Value& Item, bool Utf8)
{
   Engine.setHook(Hook.Hook, scriptOf(Hook, Item));
   Outcome Result = Engine.parse(Haddad);
   if (Result.Succeeded && Hook.Generates)
      Result = [&]
      {
         Outcome Generated = Engine.generate(Result);
         Generated.TableDump = Result.TableDump;
         return Generated;
      }();
   Engine.setHook(Hook.Hook, "");
   const char* Text = expected(Hook, Item, Utf8);
   const bool EitherWay = std::string(Item.Expression) == "None";
   if (!Result.Succeeded)
   {
      if (Text != nullptr && !EitherWay)
         return "failed, expected " + std::string(Text) + ": " + Result.Error;
      if (Result.Error.find(Hook.Named) == std::string::npos)
         return "the error does not name " + std::string(Hook.Named) + ": " + Result.Error;
      for (const char* Internal : {".cpp", "COL_PRE", "Precondition", "precondition"})
         if (Result.Error.find(Internal) != std::string::npos)
            return "the error shows an internal check: " + Result.Error;
      return "";
   }
   if (EitherWay)
      return "";
   if (Text == nullptr)
      return "succeeded: " + Result.TableDump + Result.Message;
   const std::string Column =
       std::string(Hook.Hook) == "column:Patient:SetId" ? "SetId" : "FamilyName";
   const std::string Cell = Column == "SetId"
                                ? Column + " = " + (std::string(Text) == "True" ? "1" : Text)
                                : Column + " = '" + Text + "'";
   if (std::string(Hook.Hook) == "outbound_post_process")
      return Result.Message == Text ? "" : "the message is not the value: " + Result.Message;
   if (Result.TableDump.find("\n     " + Cell + "\r\n") == std::string::npos &&
       std::string(Hook.Hook) != "out_column:Patient:FamilyName")
      return "the table does not hold " + Cell + ":\n" + Result.TableDump;
   if (Hook.Generates &&
       Result.Message.find("|" + std::string(Text) + "^Samir|") == std::string::npos)
      return "the message does not hold " + std::string(Text) + ": " + Result.Message;
   return "";
}

TEST(VXMIscriptSlips, GeneratedSlipsKeepDataOrFailNamingThePlace)
{
   std::mt19937 Draw(20251216u);
   const unsigned Cases = 400;
   unsigned Findings = 0, Failed = 0;
   Host Engine;
   for (unsigned Case = 0; Case < Cases; ++Case)
   {
      const bool Utf8 = Draw() % 2 == 1;
      const SlipHook& Hook = SlipHooks[Draw() % std::size(SlipHooks)];
      const Value& Item = Values[Draw() % std::size(Values)];
      TextMode Mode(Utf8);
      const std::string Finding = judge(Engine, Hook, Item, Utf8);
      Failed += expected(Hook, Item, Utf8) == nullptr ? 1 : 0;
      if (Finding.empty())
         continue;
      ++Findings;
      ADD_FAILURE() << "case " << Case << (Utf8 ? " (UTF-8)" : " (8-bit)") << ", " << Hook.Hook
                    << ": " << scriptOf(Hook, Item) << Finding;
   }
   RecordProperty("cases", int(Cases));
   RecordProperty("expected_failures", int(Failed));
   EXPECT_EQ(Findings, 0u);
}
} // namespace

namespace
{
// Bytes that are not UTF-8 (a Latin-1 byte, a sequence cut short) beside a UTF-8 character, in
// PID-5.1: each hook's script reads them where it is given them and writes them back, as the
// same object or as a copy, and the table and the message keep them byte for byte in both text
// modes. What the script reads is the reference's form: in 8-bit mode one character per byte; in
// UTF-8 mode a byte that is not UTF-8 reads as the lone surrogate U+DC00 + byte.
const std::string NotUtf8 = "M\xFC"
                            "ll\xC3\xA9r\xE2\x82";
const std::string NotUtf8Message =
    "MSH|^~\\&|REG|HOSP|LAB|HOSP|20250301120000||ADT^A04^ADT_A01|MSG00001|P|2.5.1\r"
    "EVN|A04|20250301120000\rPID|1||100871^^^HOSP^MR||" +
    NotUtf8 + "^Samir||19700412|M\rPV1|1|O\r";
const char* const NotUtf8ReadAs8Bit = "'M\\xfcll\\xc3\\xa9r\\xe2\\x82'\n";
const char* const NotUtf8ReadAsUtf8 = "'M\\udcfcll\\xe9r\\udce2\\udc82'\n";

struct ReadBack
{
   const char* Hook;
   unsigned Version; // the parser version
   const char* Script;
   bool Generates; // the message is generated after the parse
};

const ReadBack ReadBacks[] = {
    {"inbound", 2,
     "print(ascii(value.split('\\r')[2].split('|')[5].split('^')[0]))\nvalue = keep(value)\n",
     true},
    {"field:PID:5", 2, "print(ascii(value))\nvalue = keep(value)\n", true},
    {"field:PID:5", 1, "print(ascii(value))\nvalue = keep(value)\n", true},
    {"field:PID:5", 2,
     "part = field.subfield(0)\nprint(ascii(part.value))\npart.value = keep(part.value)\n", true},
    {"field:PID:5", 1, "print(ascii(field.value))\nfield.value = keep(field.value)\n", true},
    {"field:PID:5", 1,
     "print(ascii(subfield(environment, 0, 0)))\n", true},
    {"column:Patient:FamilyName", 2, "print(ascii(value))\nvalue = keep(value)\n", true},
    {"column:Patient:FamilyName", 1, "print(ascii(value))\nvalue = keep(value)\n", true},
    {"parse_complete", 1,
     "segments = environment.input_segment_iterator()\nsegments.reset()\n"
     "segments.move_next('PID')\nprint(ascii(segments.field(5).value))\n",
     false},
    {"post_process", 2,
     "row = environment.get_table('Patient')[0]\nprint(ascii(row['FamilyName']))\n"
     "row['FamilyName'] = keep(row['FamilyName'])\n",
     true},
    {"outbound", 2,
     "patient = environment.output_table().sub_table('Patient')\n"
     "print(ascii(patient.column('FamilyName', 0)))\n"
     "patient.set_column('FamilyName', 0, keep(patient.column('FamilyName', 0)))\n",
     true},
    {"out_column:Patient:FamilyName", 2, "print(ascii(value))\nvalue = keep(value)\n", true},
    {"out_field:PID:5", 2, "print(ascii(value))\nvalue = keep(value)\n", true},
    {"outbound_post_process", 2,
     "print(ascii(value.split('\\r')[2].split('|')[5].split('^')[0]))\nvalue = keep(value)\n",
     true},
};

// The text modes: 8-bit, UTF-8 (both switches), and the UTF-8 optimisation alone, whose scripts
// read every character as in UTF-8 mode.
enum class Mode
{
   EightBit,
   Utf8,
   Utf8Alone,
};

class ModeScope
{
public:
   explicit ModeScope(Mode Chosen)
       : Switches(Chosen != Mode::EightBit, Chosen == Mode::Utf8)
   {
   }

private:
   TextMode Switches;
};

TEST(VXMIscriptSlips, BytesThatAreNotUtf8ComeBackAsTheyWere)
{
   const char* const Keeps[] = {
       "def keep(text):\n    return text\n",              // the object it read
       "def keep(text):\n    return (text + '.')[:-1]\n", // a new object of the same text
   };
   Host Engine;
   for (const Mode Each : {Mode::EightBit, Mode::Utf8, Mode::Utf8Alone})
      for (const ReadBack& Case : ReadBacks)
         for (const char* Keep : Keeps)
         {
            SCOPED_TRACE(std::string(Each == Mode::EightBit ? "8-bit mode, "
                                     : Each == Mode::Utf8   ? "UTF-8 mode, "
                                                            : "UTF-8 optimisation alone, ") +
                         Case.Hook + ", version " + std::to_string(Case.Version) + ":\n" + Keep +
                         Case.Script);
            ModeScope Scope(Each);
            Engine.setParserVersion(Case.Version);
            Engine.setHook(Case.Hook, std::string(Keep) + Case.Script);
            Engine.clearLog();
            Outcome Result = Engine.parse(NotUtf8Message);
            const std::string Table = Result.TableDump;
            if (Result.Succeeded && Case.Generates)
               Result = Engine.generate(Result);
            Engine.setHook(Case.Hook, "");
            ASSERT_TRUE(Result.Succeeded) << Result.Error;
            EXPECT_EQ(Engine.log(), Each == Mode::EightBit ? NotUtf8ReadAs8Bit : NotUtf8ReadAsUtf8);
            EXPECT_NE(Table.find("\n     FamilyName = '" + NotUtf8 + "'\r\n"), std::string::npos)
                << Table;
            if (Case.Generates)
            {
               EXPECT_NE(Result.Message.find("||" + NotUtf8 + "^Samir||"), std::string::npos)
                   << Result.Message;
            }
         }
}

// With the UTF-8 optimisation alone a script reads a character beyond Latin-1 as it is, on every
// road that hands it `value`, and a value it hands back keeps it.
TEST(VXMIscriptSlips, ScriptsReadEveryCharacterWithTheUtf8OptimisationAlone)
{
   const std::string Euro = "Haddad \xE2\x82\xAC";
   std::string Message = NotUtf8Message;
   Message.replace(Message.find(NotUtf8), NotUtf8.size(), Euro);
   ModeScope Scope(Mode::Utf8Alone);
   Host Engine;
   for (const char* Hook : {"inbound", "field:PID:5", "column:Patient:FamilyName",
                            "out_column:Patient:FamilyName", "out_field:PID:5",
                            "outbound_post_process"})
   {
      SCOPED_TRACE(Hook);
      Engine.setHook(Hook, "print('\\u20ac' in value, '?' in value)\nvalue = value\n");
      Engine.clearLog();
      Outcome Result = Engine.parse(Message);
      const std::string Table = Result.TableDump;
      if (Result.Succeeded)
         Result = Engine.generate(Result);
      Engine.setHook(Hook, "");
      ASSERT_TRUE(Result.Succeeded) << Result.Error;
      EXPECT_EQ(Engine.log(), "True False\n");
      EXPECT_NE(Table.find("\n     FamilyName = '" + Euro + "'\r\n"), std::string::npos) << Table;
      EXPECT_NE(Result.Message.find("||" + Euro + "^Samir||"), std::string::npos) << Result.Message;
   }
}
} // namespace

namespace
{
// A new message text is refused where the call reads or writes the message, under every parser
// version, with the same text.
TEST(VXMIscriptSlips, EquationsCannotReplaceTheMessage)
{
   const char* const Script =
       "segments = environment.input_segment_iterator()\n"
       "try:\n"
       "    segments.reset('MSH|^~\\\\&|A|B|C|D|20250301120000||ADT^A04^ADT_A01|2|P|2.5.1\\r')\n"
       "    print('replaced')\n"
       "except RuntimeError as error:\n"
       "    print(str(error).split(':')[0])\n";
   Host Engine;
   for (const unsigned Version : {0u, 1u, 2u})
      for (const char* Hook : {"field:PID:5", "column:Patient:FamilyName",
                               "out_column:Patient:FamilyName", "out_field:PID:5"})
      {
         SCOPED_TRACE(std::string(Hook) + ", version " + std::to_string(Version));
         Engine.setParserVersion(Version);
         Engine.setHook(Hook, Script);
         Engine.clearLog();
         Outcome Result = Engine.parse(Haddad);
         if (Result.Succeeded)
            Result = Engine.generate(Result);
         Engine.setHook(Hook, "");
         ASSERT_TRUE(Result.Succeeded) << Result.Error;
         EXPECT_EQ(Engine.log(),
                   "The message cannot be replaced while it is being parsed or generated\n");
      }
   Host Ruled(VXMIscriptHost::sampleWithRule("PID", "AdministrativeSex", Script));
   for (const unsigned Version : {0u, 1u, 2u})
   {
      SCOPED_TRACE("validation rule, version " + std::to_string(Version));
      Ruled.setParserVersion(Version);
      Ruled.clearLog();
      const Outcome Result = Ruled.parse(Haddad);
      ASSERT_TRUE(Result.Succeeded) << Result.Error;
      EXPECT_EQ(Ruled.log(),
                "The message cannot be replaced while it is being parsed or generated\n");
   }
}
} // namespace

namespace
{
// An error raised to a script names the method the script called, and says what it needs.
TEST(VXMIscriptSlips, ErrorsNameWhatTheScriptCalled)
{
   struct Case
   {
      const char* Hook;
      const char* Call;
      const char* Said;
   } const Cases[] = {
       {"inbound", "environment.output_table()",
        "RuntimeError: Table iterator is not available in this context. while calling "
        "output_table"},
       {"out_column:Patient:FamilyName", "environment.table_definition()",
        "RuntimeError: The table definition is available only to an incoming column equation. "
        "while calling table_definition"},
       {"inbound", "environment.input_segment_iterator().segment_id()",
        "RuntimeError: Invalid iterator must be reset before being used while calling "
        "segment_id"},
       {"inbound", "__import__('_qorv_tarsio').query('question', None)",
        "NotImplementedError: query() has no one to ask: the host set no query callback "
        "(_VXMengineSetPythonCallbackForTarsio)"},
       {"inbound", "strip_leading_chars('a')",
        "TypeError: strip_leading_chars() takes exactly 2 arguments (1 given)"},
   };
   Host Engine;
   for (const Case& Item : Cases)
   {
      SCOPED_TRACE(std::string(Item.Hook) + ": " + Item.Call);
      Engine.setHook(Item.Hook, std::string("try:\n    ") + Item.Call +
                                    "\nexcept Exception as error:\n"
                                    "    print(type(error).__name__ + ': ' + str(error))\n");
      Engine.clearLog();
      Outcome Result = Engine.parse(Haddad);
      if (Result.Succeeded)
         Result = Engine.generate(Result);
      Engine.setHook(Item.Hook, "");
      ASSERT_TRUE(Result.Succeeded) << Result.Error;
      EXPECT_EQ(Engine.log(), std::string(Item.Said) + "\n");
   }
}
} // namespace
