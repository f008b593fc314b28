// Runs the examples of docs/scripts.md as a host would: each script is set on the sample
// definition where its example says, the call it names is made, and what the script printed (or
// the call's error) must be what the page shows.
//
//    docs_scripts_examples SCRIPTS_MD DEFINITION [--utf8]
//
// An example is an HTML comment line "<!-- example: key=value ... -->" before a ```python block:
//   hook=inbound|parse_complete|post_process|outbound|outbound_post_process|field:SEG:N|
//        out_field:SEG:N|column:TABLE:COLUMN|out_column:TABLE:COLUMN
//                              where the script goes (N counts fields from 1, as HL7 does; field
//                              and column equations are the incoming ones, out_ the outgoing ones,
//                              of the current configuration)
//   call=parse|ack|post|generate
//                              _VXMengineParseMessageA (default), _VXMengineGenerateAckFromMessage,
//                              _VXMenginePostProcessMessageA, of the sample admission; generate
//                              parses it and generates the message from its table
//                              (_VXMengineGenerateMessage)
//   db=mariadb|mariadb_odbc|postgres_odbc|sqlite_odbc   switches databases on and hands the script
//                              `api`, `source`, `user` and `password` as the host's key/value pairs
//   rule=KIND:SEGMENT:FIELD    the script (up to its first "# hook:" line) is the code of a
//                              validation rule of KIND (python, situational_python) on the field
//                              named FIELD of SEGMENT, written into a copy of the definition that
//                              an engine of the example's own loads
//   version=N                  the parser version (the sample's is 2)
//   fails                      the call must fail; the ```text block after the script holds the
//                              start of the error's PlainError (or of its description)
//   utf8                       runs only in the --utf8 run (_VXMoptimizeForUtf8 and
//                              _VXMenableUnicodeInPython on, which are process-wide)
// A script whose lines "# hook: NAME" name hooks is cut there: each part goes to its hook.
// Without "fails", a ```text block right after the script holds the lines it prints (each print
// is one line of the engine's log); without one it must print nothing.
// An example whose database the test services did not start is skipped, unless VXM_DB_SERVICES
// says that they run.
#include "vxm.h"

#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
const char* const Admission =
   "MSH|^~\\&|REG|HOSP|LAB|HOSP|20250301120000||ADT^A04^ADT_A01|MSG00001|P|2.5.1\r"
   "EVN|A04|20250301120000\r"
   "PID|1||100871^^^HOSP^MR||Haddad^Samir||19700412|M\r"
   "PV1|1|O\r";

struct Example
{
   int Line = 0;
   std::map<std::string, std::string> Keys;
   std::string Script;
   std::string Expected;
   bool HasExpected = false;
};

std::string readFile(const char* Path)
{
   std::ifstream File(Path, std::ios::binary);
   std::stringstream Text;
   Text << File.rdbuf();
   return Text.str();
}

std::map<std::string, std::string> keysOf(const std::string& Text)
{
   std::map<std::string, std::string> Keys;
   std::istringstream Words(Text);
   std::string Word;
   while (Words >> Word)
   {
      const size_t Equal = Word.find('=');
      Keys[Word.substr(0, Equal)] = Equal == std::string::npos ? "" : Word.substr(Equal + 1);
   }
   return Keys;
}

// The body of the fenced block that starts at or after line Index, of the given kind; Index
// moves past it.
bool fencedBlock(const std::vector<std::string>& Lines, size_t& Index, const char* Kind,
                 std::string& Body)
{
   while (Index < Lines.size() && Lines[Index].empty())
      ++Index;
   if (Index >= Lines.size() || Lines[Index] != std::string("```") + Kind)
      return false;
   Body.clear();
   for (++Index; Index < Lines.size() && Lines[Index] != "```"; ++Index)
      Body += Lines[Index] + "\n";
   ++Index;
   return true;
}

std::vector<Example> examplesOf(const std::string& Page)
{
   std::vector<std::string> Lines;
   std::istringstream Stream(Page);
   for (std::string Line; std::getline(Stream, Line);)
      Lines.push_back(Line);
   std::vector<Example> Found;
   const std::string Start = "<!-- example:", End = "-->";
   for (size_t i = 0; i < Lines.size(); ++i)
   {
      if (Lines[i].compare(0, Start.size(), Start) != 0)
         continue;
      Example Item;
      Item.Line = int(i + 1);
      Item.Keys = keysOf(Lines[i].substr(Start.size(), Lines[i].rfind(End) - Start.size()));
      size_t Next = i + 1;
      if (!fencedBlock(Lines, Next, "python", Item.Script))
      {
         fprintf(stderr, "line %d: an example without a ```python block\n", Item.Line);
         exit(1);
      }
      Item.HasExpected = fencedBlock(Lines, Next, "text", Item.Expected);
      Found.push_back(Item);
      i = Next - 1;
   }
   return Found;
}

std::string Log;

void drop(VXMhandle Error)
{
   if (Error != nullptr)
      _VXMerrorRelease(Error);
}

void collectLog(void*, const char* Line)
{
   Log += Line;
   Log += "\n";
}

std::string errorText(VXMhandle Error)
{
   const char *Plain = "", *Description = "";
   unsigned char Has = 0;
   _VXMerrorHasParameter(Error, "PlainError", &Has);
   if (Has)
      _VXMerrorGetParameter(Error, "PlainError", &Plain);
   _VXMerrorGetDescription(Error, &Description);
   std::string Text = Plain[0] != 0 ? Plain : Description;
   _VXMerrorRelease(Error);
   return Text;
}

// Fails the example with what went wrong.
struct Failure
{
   std::string Text;
};

void check(VXMhandle Error, const char* What)
{
   if (Error != nullptr)
      throw Failure{std::string(What) + ": " + errorText(Error)};
}

const char* variable(const char* Name)
{
   const char* Value = getenv(Name);
   return Value != nullptr && Value[0] != 0 ? Value : nullptr;
}

// The host's key/value pairs of a database; false when its server is not there.
bool setDatabase(VXMhandle Engine, const std::string& Kind)
{
   struct Road
   {
      const char* Kind;
      const char* Api;
      const char* Source;
      const char* User;
      const char* Password;
   } static const Roads[] = {
      {"mariadb", "MariaDB", "VXM_DB_MYSQL_SOURCE", "VXM_DB_MYSQL_USER", "VXM_DB_MYSQL_PASSWORD"},
      {"mariadb_odbc", "ODBC - MySQL", "VXM_DB_ODBC_MYSQL", "VXM_DB_MYSQL_USER",
       "VXM_DB_MYSQL_PASSWORD"},
      {"postgres_odbc", "ODBC - PostgreSQL", "VXM_DB_ODBC_POSTGRES", "VXM_DB_PG_USER",
       "VXM_DB_PG_PASSWORD"},
      {"sqlite_odbc", "ODBC - IBM DB2", "VXM_DB_ODBC_SQLITE", nullptr, nullptr}};
   for (const Road& R : Roads)
   {
      if (Kind != R.Kind)
         continue;
      const char* Source = variable(R.Source);
      if (Source == nullptr)
         return false;
      check(_VXMengineSetPythonKeyValuePair(Engine, "api", R.Api), "api");
      check(_VXMengineSetPythonKeyValuePair(Engine, "source", Source), "source");
      const char* User = R.User != nullptr ? variable(R.User) : nullptr;
      const char* Password = R.Password != nullptr ? variable(R.Password) : nullptr;
      check(_VXMengineSetPythonKeyValuePair(Engine, "user", User != nullptr ? User : ""), "user");
      check(_VXMengineSetPythonKeyValuePair(Engine, "password", Password != nullptr ? Password : ""),
            "password");
      return true;
   }
   throw Failure{"no database kind " + Kind};
}

std::vector<std::string> split(const std::string& Text, char Separator)
{
   std::vector<std::string> Parts;
   std::string Part;
   std::istringstream Stream(Text);
   while (std::getline(Stream, Part, Separator))
      Parts.push_back(Part);
   return Parts;
}

// Sets the script of a hook and returns the one it held.
std::string setHook(VXMhandle Engine, const std::string& Hook, const std::string& Script)
{
   VXMhandle Config = nullptr;
   check(_VXMengineConfig(Engine, &Config), "configuration");
   const char* Source = Script.c_str();
   const char* pOld = nullptr;
   struct Global
   {
      const char* Hook;
      VXMhandle (*Get)(VXMhandle, const char**);
      VXMhandle (*Set)(VXMhandle, const char*);
   } static const Globals[] = {
      {"inbound", _VXMconfigGetMainFunction, _VXMconfigSetMainFunction},
      {"parse_complete", _VXMconfigGetParseCompleteFunction, _VXMconfigSetParseCompleteFunction},
      {"post_process", _VXMconfigGetPostProcessFunction, _VXMconfigSetPostProcessFunction},
      {"outbound", _VXMconfigGetOutgoingMainFunction, _VXMconfigSetOutgoingMainFunction},
      {"outbound_post_process", _VXMconfigGetOutgoingPostProcessFunction,
       _VXMconfigSetOutgoingPostProcessFunction}};
   for (const Global& G : Globals)
      if (Hook == G.Hook)
      {
         check(G.Get(Config, &pOld), "script");
         const std::string Old = pOld != nullptr ? pOld : "";
         check(G.Set(Config, Source), "script");
         return Old;
      }
   const bool Outgoing = Hook.compare(0, 4, "out_") == 0;
   const std::string Place = Outgoing ? Hook.substr(4) : Hook;
   if (Place.compare(0, 6, "field:") == 0)
   {
      const std::vector<std::string> Parts = split(Place, ':');
      uint64_t Index = 0;
      VXMhandle Segment = nullptr;
      check(_VXMengineSegmentByName(Engine, Parts.at(1).c_str(), &Index), "segment");
      check(_VXMengineGetSegment(Engine, uint32_t(Index), &Segment), "segment");
      const uint32_t Field = uint32_t(std::stoi(Parts.at(2)) - 1);
      check((Outgoing ? _VXMsegmentGetFieldOutgoingEquation : _VXMsegmentGetFieldIncomingEquation)(
                Segment, Field, &pOld),
            "field equation");
      const std::string Old = pOld != nullptr ? pOld : "";
      check((Outgoing ? _VXMsegmentSetFieldOutgoingEquation : _VXMsegmentSetFieldIncomingEquation)(
                Segment, Field, Source),
            "field equation");
      return Old;
   }
   if (Place.compare(0, 7, "column:") == 0)
   {
      const std::vector<std::string> Parts = split(Place, ':');
      uint64_t Count = 0, Column = 0, Current = 0;
      check(_VXMengineGetCountOfTable(Engine, &Count), "tables");
      check(_VXMengineGetCurrentConfig(Engine, &Current), "configuration");
      for (uint32_t t = 0; t < Count; ++t)
      {
         VXMhandle Table = nullptr;
         const char* Name = nullptr;
         check(_VXMengineGetTable(Engine, t, &Table), "table");
         check(_VXMtableDefinitionGetTableName(Table, &Name), "table name");
         if (Parts.at(1) != Name)
            continue;
         uint64_t Columns = 0;
         check(_VXMtableDefinitionGetCountOfColumn(Table, &Columns), "columns");
         for (Column = 0; Column < Columns; ++Column)
         {
            check(_VXMtableDefinitionGetColumnName(Table, uint32_t(Column), &Name), "column");
            if (Parts.at(2) == Name)
               break;
         }
         if (Column == Columns)
            throw Failure{"no column " + Parts.at(2)};
         check((Outgoing ? _VXMtableDefinitionGetOutgoingEquation
                         : _VXMtableDefinitionGetIncomingEquation)(Table, uint32_t(Current),
                                                                   uint32_t(Column), &pOld),
               "column equation");
         const std::string Old = pOld != nullptr ? pOld : "";
         check((Outgoing ? _VXMtableDefinitionSetOutgoingEquation
                         : _VXMtableDefinitionSetIncomingEquation)(Table, uint32_t(Current),
                                                                   uint32_t(Column), Source),
               "column equation");
         return Old;
      }
      throw Failure{"no table " + Parts.at(1)};
   }
   throw Failure{"no hook " + Hook};
}

// The hooks an example set get their scripts back when it ends, and the switches it turned are
// turned back, so that every example starts from the sample as loaded (one load serves them all).
struct Restore
{
   VXMhandle Engine;
   std::vector<std::pair<std::string, std::string>> Hooks;
   VXMhandle Table = nullptr;
   ~Restore()
   {
      for (auto Hook = Hooks.rbegin(); Hook != Hooks.rend(); ++Hook)
         try
         {
            setHook(Engine, Hook->first, Hook->second);
         }
         catch (const Failure&)
         {
         }
      VXMhandle Config = nullptr;
      drop(_VXMengineConfig(Engine, &Config));
      drop(_VXMconfigSetIsDatabaseFunctionOn(Config, 0));
      drop(_VXMconfigSetParserVersion(Config, 2));
      if (Table != nullptr)
         drop(_VXMtableRelease(Table));
   }
};

// The path of a copy of the definition whose field FIELD of SEGMENT ends with a validation rule
// of KIND (Rule: "KIND:SEGMENT:FIELD") holding Code (a situational rule's on-error code empty).
std::string definitionWithRule(const std::string& Definition, const std::string& Rule,
                               const std::string& Code)
{
   const std::vector<std::string> Parts = split(Rule, ':');
   if (Parts.size() != 3)
      throw Failure{"no rule " + Rule};
   std::string Text = readFile(Definition.c_str());
   const size_t Segment = Text.find("<name>" + Parts[1] + "</name>", Text.find("<segment id="));
   const size_t Field = Text.find("<name>" + Parts[2] + "</name>", Segment);
   const size_t End = Text.find("</field>", Field);
   if (Segment == std::string::npos || Field == std::string::npos || End == std::string::npos)
      throw Failure{"no field " + Parts[2] + " of segment " + Parts[1]};
   std::string Element = "<rule><type>" + Parts[0] + "</type><description>" + Parts[2] +
                         "</description><code><![CDATA[" + Code + "]]></code>";
   if (Parts[0] == "situational_python")
      Element += "<code_on_error><![CDATA[]]></code_on_error>";
   Text.insert(End, Element + "</rule>");
   char Path[] = "/tmp/docs-scripts-rule-XXXXXX";
   const int File = mkstemp(Path);
   if (File < 0 || write(File, Text.data(), Text.size()) != static_cast<ssize_t>(Text.size()))
      throw Failure{"cannot write a copy of the definition"};
   close(File);
   return Path;
}

// The code of a rule example: its script up to the first "# hook:" line.
std::string ruleCode(const std::string& Script)
{
   const size_t Marker = Script.find("# hook: ");
   return Marker == std::string::npos ? Script : Script.substr(0, Marker);
}

// Runs one example on the loaded engine; false when it was skipped.
bool run(VXMhandle Engine, const Example& Item)
{
   Restore Restoring{Engine, {}};
   VXMhandle& Table = Restoring.Table;
   Log.clear();
   auto Found = Item.Keys.find("db");
   if (Found != Item.Keys.end())
   {
      if (!setDatabase(Engine, Found->second))
      {
         if (variable("VXM_DB_SERVICES") != nullptr)
            throw Failure{"the test services run, but not the database " + Found->second};
         return false;
      }
      VXMhandle Config = nullptr;
      check(_VXMengineConfig(Engine, &Config), "configuration");
      check(_VXMconfigSetIsDatabaseFunctionOn(Config, 1), "database switch");
   }
   Found = Item.Keys.find("version");
   if (Found != Item.Keys.end())
   {
      VXMhandle Config = nullptr;
      check(_VXMengineConfig(Engine, &Config), "configuration");
      check(_VXMconfigSetParserVersion(Config, uint32_t(std::stoi(Found->second))), "version");
   }
   // A script of several hooks: each "# hook: NAME" line starts the part set on that hook. A
   // rule's code is in the definition already.
   Found = Item.Keys.find("hook");
   std::string Hook = Item.Keys.count("rule") != 0 ? "rule"
                      : Found != Item.Keys.end()   ? Found->second
                                                   : "inbound",
               Part;
   const std::string Marker = "# hook: ";
   for (const std::string& Line : split(Item.Script, '\n'))
   {
      if (Line.compare(0, Marker.size(), Marker) != 0)
      {
         Part += Line + "\n";
         continue;
      }
      if (!Part.empty() && Hook != "rule")
         Restoring.Hooks.emplace_back(Hook, setHook(Engine, Hook, Part));
      Hook = Line.substr(Marker.size());
      Part.clear();
   }
   if (Hook != "rule")
      Restoring.Hooks.emplace_back(Hook, setHook(Engine, Hook, Part));

   const std::string Call = Item.Keys.count("call") != 0 ? Item.Keys.at("call") : "parse";
   VXMhandle Error = nullptr;
   if (Call == "parse" || Call == "generate")
   {
      uint64_t Index = 0;
      check(_VXMtableCreate(&Table), "table");
      check(_VXMtableAddRef(Table), "table");
      Error = _VXMengineParseMessageA(Engine, Admission, &Index, Table);
      const char* Generated = nullptr;
      if (Error == nullptr && Call == "generate")
         Error = _VXMengineGenerateMessage(Engine, &Generated, uint32_t(Index), Table);
   }
   else if (Call == "ack")
   {
      const char* Ack = nullptr;
      Error = _VXMengineGenerateAckFromMessage(Engine, Admission, &Ack);
   }
   else if (Call == "post")
      Error = _VXMenginePostProcessMessageA(Engine, Admission);
   else
      throw Failure{"no call " + Call};

   if (Item.Keys.count("fails") != 0)
   {
      if (Error == nullptr)
         throw Failure{"the call succeeded; it should fail with: " + Item.Expected};
      const std::string Text = errorText(Error);
      std::string Start = Item.Expected;
      while (!Start.empty() && Start.back() == '\n')
         Start.pop_back();
      if (Text.compare(0, Start.size(), Start) != 0)
         throw Failure{"the call failed with:\n" + Text + "\nexpected a text that starts:\n" +
                       Start};
      return true;
   }
   if (Error != nullptr)
      throw Failure{"the call failed: " + errorText(Error)};
   const std::string Expected = Item.HasExpected ? Item.Expected : "";
   if (Log != Expected)
      throw Failure{"the script printed:\n" + Log + "expected:\n" + Expected};
   return true;
}
} // namespace

int main(int argc, char** argv)
{
   if (argc < 3)
   {
      fprintf(stderr, "usage: %s SCRIPTS_MD DEFINITION [--utf8]\n", argv[0]);
      return 2;
   }
   // unixODBC's libodbcinst keeps the data sources it read until the process ends
   // (scripts/lsan.supp names it). It stays loaded here, so that the leak report can name it
   // after the driver manager let it go (as it does when SQLite's driver was the only one used).
   dlopen("libodbcinst.so.2", RTLD_NOW | RTLD_NODELETE);
   const bool Utf8 = argc > 3 && strcmp(argv[3], "--utf8") == 0;
   if (Utf8)
   {
      drop(_VXMoptimizeForUtf8(1));
      drop(_VXMenableUnicodeInPython(1));
   }
   const std::vector<Example> Examples = examplesOf(readFile(argv[1]));
   VXMhandle Engine = nullptr;
   try
   {
      check(_VXMengineCreate(&Engine), "engine");
      check(_VXMengineAddRef(Engine), "engine");
      check(_VXMengineLoad(Engine, argv[2]), "load");
      check(_VXMengineSetLogCallBackPerEngine(Engine, nullptr, collectLog), "log");
   }
   catch (const Failure& Fault)
   {
      fprintf(stderr, "%s\n", Fault.Text.c_str());
      return 1;
   }
   int Ran = 0, Skipped = 0, Failed = 0;
   for (const Example& Item : Examples)
   {
      if ((Item.Keys.count("utf8") != 0) != Utf8)
         continue;
      try
      {
         // A rule example runs on an engine of its own, released at its end.
         struct Release
         {
            VXMhandle Own = nullptr;
            ~Release()
            {
               if (Own != nullptr)
                  drop(_VXMengineRelease(Own));
            }
         } Releasing;
         VXMhandle Runner = Engine;
         const auto Rule = Item.Keys.find("rule");
         if (Rule != Item.Keys.end())
         {
            const std::string Path =
                definitionWithRule(argv[2], Rule->second, ruleCode(Item.Script));
            Runner = nullptr;
            VXMhandle Failed = _VXMengineCreate(&Runner);
            if (Failed == nullptr && (Failed = _VXMengineAddRef(Runner)) == nullptr)
            {
               Releasing.Own = Runner;
               Failed = _VXMengineLoad(Runner, Path.c_str());
            }
            unlink(Path.c_str());
            check(Failed, "load the definition with the rule");
            check(_VXMengineSetLogCallBackPerEngine(Runner, nullptr, collectLog), "log");
         }
         if (run(Runner, Item))
            ++Ran;
         else
            ++Skipped;
      }
      catch (const Failure& Fault)
      {
         fprintf(stderr, "%s:%d: %s\n", argv[1], Item.Line, Fault.Text.c_str());
         ++Failed;
      }
   }
   drop(_VXMengineRelease(Engine));
   printf("%d passed, %d failed, %d skipped\n", Ran, Failed, Skipped);
   if (Ran + Failed == 0)
   {
      fprintf(stderr, "no example of this run was found in %s\n", argv[1]);
      return 1;
   }
   return Failed == 0 ? 0 : 1;
}
