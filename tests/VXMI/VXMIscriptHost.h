// A host of the sample definition (VXMI_SAMPLE_DEFINITION) for script tests through vxm.h: it
// sets scripts on hooks, parses and generates, and keeps what the scripts printed and what each
// call answered.
#pragma once

#include "vxm.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace VXMIscriptHost
{
// The process-wide text mode for a scope: UTF-8 or the default 8-bit mode, with the Unicode
// switch (_VXMenableUnicodeInPython) on in UTF-8 mode unless Unicode says otherwise; the
// default 8-bit mode again at its end.
class TextMode
{
public:
   // One argument drives both switches: TextMode(true) turns UTF-8 and Unicode on together,
   // TextMode(false) turns both off. The two-argument form is for the mixed modes.
   explicit TextMode(bool Utf8) : TextMode(Utf8, Utf8) {}
   TextMode(bool Utf8, bool Unicode) { set(Utf8, Unicode); }
   // Puts back the default mode, not the one found at construction, so an inner TextMode that ends
   // leaves an enclosing one without its settings.
   ~TextMode() { set(false, false); }
   // A copy's destructor would reset the process-wide mode while the original's scope still runs.
   TextMode(const TextMode&) = delete;
   TextMode& operator=(const TextMode&) = delete;

private:
   static void set(bool Utf8, bool Unicode)
   {
      _VXMoptimizeForUtf8(Utf8 ? 1 : 0);
      _VXMenableUnicodeInPython(Unicode ? 1 : 0);
   }
};

// An admission (ADT^A04) of the sample, its PID-5 Haddad^Samir.
inline const std::string Admission =
    "MSH|^~\\&|REG|HOSP|LAB|HOSP|20250301120000||ADT^A04^ADT_A01|MSG00001|P|2.5.1\r"
    "EVN|A04|20250301120000\r"
    "PID|1||100871^^^HOSP^MR||Haddad^Samir||19700412|M\r"
    "PV1|1|O\r";

// What a call answered.
struct Outcome
{
   bool Succeeded = false;
   // The library's 64-bit code cut to 32 bits; stays 0 on success.
   uint32_t Code = 0;
   bool HasPlainError = false;
   std::string PlainError;
   std::string Description;
   std::string Error;     // the description (it holds the plain text too)
   std::string TableDump; // a parse's result table, dumped
   std::string Message;   // a generated message
   // Borrowed: the Host that parsed releases it in its destructor, so it must not be used after
   // that Host is gone. Null in what generate() returns.
   VXMhandle Table = nullptr;
   // Written by the parse call and handed back by generate(), so that the message is built from
   // the definition the parse reported.
   uint64_t Index = 0;
};

inline std::string readFile(const std::string& Path)
{
   // Binary keeps CR and LF bytes as the file holds them. A file that cannot be opened yields an
   // empty string, not an exception.
   std::ifstream File(Path, std::ios::binary);
   std::stringstream Text;
   Text << File.rdbuf();
   return Text.str();
}

// A new temporary folder, removed with everything in it at the end of the scope.
class TemporaryDirectory
{
public:
   TemporaryDirectory()
   {
      // A writable array, because mkdtemp replaces the X characters in place with the name it
      // made.
      char Template[] = "/tmp/vxmiFolderXXXXXX";
      if (mkdtemp(Template) == nullptr)
         throw std::runtime_error("no temporary directory");
      Path = Template;
   }
   ~TemporaryDirectory() { std::system(("rm -rf '" + Path + "'").c_str()); }
   TemporaryDirectory(const TemporaryDirectory&) = delete;
   TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
   std::string Path;
};

// A new temporary file holding Text; its path, for the caller to remove.
inline std::string writeTemporary(const std::string& Text)
{
   char Path[] = "/tmp/vxmiTextXXXXXX";
   const int File = mkstemp(Path);
   // A short write counts as a failure too, so a returned path holds the whole text.
   if (File < 0 || write(File, Text.data(), Text.size()) != static_cast<ssize_t>(Text.size()))
      throw std::runtime_error("cannot write a temporary file");
   close(File);
   return Path;
}

// A copy of the sample (in a temporary file the caller may remove) whose field FieldName of
// segment SegmentName carries a Python validation rule (kind 3) with Code.
inline std::string sampleWithRule(const std::string& SegmentName, const std::string& FieldName,
                                  const std::string& Code)
{
   std::string Text = readFile(VXMI_SAMPLE_DEFINITION);
   // The search starts at the first segment element, so an equal name earlier in the file is not
   // taken. Each later search starts where the one before ended; a miss gives npos, from which the
   // next search misses as well, so one check after the three is enough.
   const size_t Segment = Text.find("<name>" + SegmentName + "</name>", Text.find("<segment id="));
   const size_t Field = Text.find("<name>" + FieldName + "</name>", Segment);
   const size_t End = Text.find("</field>", Field);
   if (Segment == std::string::npos || Field == std::string::npos || End == std::string::npos)
      throw std::runtime_error("no field " + FieldName + " of " + SegmentName);
   // Inserted just before the field's closing tag, after the field's other content. CDATA lets
   // Code hold < and & as they are, but Code must not contain the sequence that closes a CDATA
   // section.
   Text.insert(End, "<rule><type>python</type><description>a rule</description><code><![CDATA[" +
                        Code + "]]></code></rule>");
   return writeTemporary(Text);
}

// Owns one engine reference and the result tables of its parses. Set-up calls throw when the
// library reports an error, while parse() and generate() return it in an Outcome, since a failing
// script is a result tests look at. The engine keeps this object's address as log context, so a
// Host is neither copied nor moved.
class Host
{
public:
   explicit Host(const std::string& Definition = VXMI_SAMPLE_DEFINITION)
   {
      check(_VXMengineCreate(&Engine), "create");
      // This is the reference the destructor gives back.
      check(_VXMengineAddRef(Engine), "add a reference");
      check(_VXMengineLoad(Engine, Definition.c_str()), "load");
      check(_VXMengineSetLogCallBackPerEngine(Engine, this, collect), "log");
      // A definition other than the sample is taken to be a temporary file and deleted once
      // loaded, so writeTemporary() or sampleWithRule() can be passed straight in. Don't pass a
      // path that must survive.
      if (Definition != VXMI_SAMPLE_DEFINITION)
         std::remove(Definition.c_str());
   }
   ~Host()
   {
      // Tables go before the engine that filled them. Errors are dropped because a destructor must
      // not throw.
      for (VXMhandle Table : Tables)
         drop(_VXMtableRelease(Table));
      drop(_VXMengineRelease(Engine));
   }
   Host(const Host&) = delete;
   Host& operator=(const Host&) = delete;

   VXMhandle engine() const { return Engine; }
   const std::string& log() const { return Log; }
   void clearLog() { Log.clear(); }

   VXMhandle config()
   {
      VXMhandle Config = nullptr;
      check(_VXMengineConfig(Engine, &Config), "configuration");
      return Config;
   }

   void setParserVersion(uint32_t Version)
   {
      check(_VXMconfigSetParserVersion(config(), Version), "parser version");
   }

   // Hooks: inbound, parse_complete, post_process, outbound, outbound_post_process,
   // field:SEG:N and out_field:SEG:N (N from 1), column:TABLE:COLUMN and out_column:TABLE:COLUMN.
   void setHook(const std::string& Hook, const std::string& Script)
   {
      const char* Source = Script.c_str();
      if (Hook == "inbound")
         return check(_VXMconfigSetMainFunction(config(), Source), Hook);
      if (Hook == "parse_complete")
         return check(_VXMconfigSetParseCompleteFunction(config(), Source), Hook);
      if (Hook == "post_process")
         return check(_VXMconfigSetPostProcessFunction(config(), Source), Hook);
      if (Hook == "outbound")
         return check(_VXMconfigSetOutgoingMainFunction(config(), Source), Hook);
      if (Hook == "outbound_post_process")
         return check(_VXMconfigSetOutgoingPostProcessFunction(config(), Source), Hook);
      // For example, field:PID:5 splits into field, PID and 5.
      const std::vector<std::string> Parts = split(Hook);
      if (Parts.size() != 3)
         throw std::runtime_error("no hook " + Hook);
      if (Parts[0] == "field" || Parts[0] == "out_field")
      {
         uint64_t Index = 0;
         VXMhandle Segment = nullptr;
         check(_VXMengineSegmentByName(Engine, Parts[1].c_str(), &Index), Hook);
         check(_VXMengineGetSegment(Engine, uint32_t(Index), &Segment), Hook);
         // Hooks count fields from 1, the library from 0: PID:5 sets index 4. Text that is no
         // number makes stoi throw.
         const uint32_t Field = uint32_t(std::stoi(Parts[2]) - 1);
         return check(Parts[0] == "field"
                          ? _VXMsegmentSetFieldIncomingEquation(Segment, Field, Source)
                          : _VXMsegmentSetFieldOutgoingEquation(Segment, Field, Source),
                      Hook);
      }
      uint64_t Current = 0;
      // A column's equation is set per configuration, so the current one's index goes along with
      // the column's.
      check(_VXMengineGetCurrentConfig(Engine, &Current), Hook);
      VXMhandle Table = nullptr;
      const uint32_t Column = column(Parts[1], Parts[2], Table);
      if (Parts[0] == "column")
         return check(
             _VXMtableDefinitionSetIncomingEquation(Table, uint32_t(Current), Column, Source),
             Hook);
      if (Parts[0] == "out_column")
         return check(
             _VXMtableDefinitionSetOutgoingEquation(Table, uint32_t(Current), Column, Source),
             Hook);
      throw std::runtime_error("no hook " + Hook);
   }

   Outcome parse(const std::string& Message)
   {
      Outcome Result;
      check(_VXMtableCreate(&Result.Table), "table");
      check(_VXMtableAddRef(Result.Table), "table");
      // Recorded before parsing, so the table is released even when the parse fails.
      Tables.push_back(Result.Table);
      answer(_VXMengineParseMessageA(Engine, Message.c_str(), &Result.Index, Result.Table), Result);
      char* pDump = nullptr;
      // Dumped after a failed parse too. A dump that fails leaves TableDump empty and does not
      // alter the parse's answer.
      const VXMhandle DumpError = _VXMtableDump(Result.Table, &pDump);
      if (DumpError == nullptr && pDump != nullptr)
      {
         Result.TableDump = pDump;
         _VXMtableFreeBuffer(&pDump);
      }
      drop(DumpError);
      return Result;
   }

   // The message of Parsed's table and definition.
   Outcome generate(const Outcome& Parsed)
   {
      Outcome Result;
      const char* pMessage = nullptr;
      answer(_VXMengineGenerateMessage(Engine, &pMessage, Parsed.Index, Parsed.Table), Result);
      if (Result.Succeeded && pMessage != nullptr)
         Result.Message = pMessage;
      return Result;
   }

   // Fills Result from Error (null for success), releasing it.
   static void answer(VXMhandle Error, Outcome& Result)
   {
      Result.Succeeded = Error == nullptr;
      if (Error == nullptr)
         return;
      int64_t Code = 0;
      const char* pText = "";
      unsigned char Has = 0;
      _VXMerrorGetCode(Error, &Code);
      Result.Code = uint32_t(Code);
      _VXMerrorGetDescription(Error, &pText);
      Result.Description = pText != nullptr ? pText : "";
      _VXMerrorHasParameter(Error, "PlainError", &Has);
      Result.HasPlainError = Has != 0;
      if (Has != 0 && _VXMerrorGetParameter(Error, "PlainError", &pText) == nullptr)
         Result.PlainError = pText != nullptr ? pText : "";
      Result.Error = Result.Description;
      // Released last: the texts above are copied into strings while the error still exists.
      _VXMerrorRelease(Error);
   }

private:
   static void collect(void* pContext, const char* Line)
   {
      // The context is the Host given at registration. Each line gets a newline, so a script
      // printing a and then b leaves "a\nb\n" in the log.
      static_cast<Host*>(pContext)->Log += std::string(Line) + "\n";
   }

   static void drop(VXMhandle Error)
   {
      if (Error != nullptr)
         _VXMerrorRelease(Error);
   }

   static void check(VXMhandle Error, const std::string& What)
   {
      if (Error == nullptr)
         return;
      Outcome Failed;
      // Copies the description and releases the error before the throw, so the exception carries
      // no handle.
      answer(Error, Failed);
      throw std::runtime_error(What + ": " + Failed.Description);
   }

   static std::vector<std::string> split(const std::string& Text)
   {
      std::vector<std::string> Parts;
      std::string Part;
      std::istringstream Stream(Text);
      // An empty part in the middle is kept, but one after a final colon is not: field:PID: gives
      // two parts, which setHook refuses.
      while (std::getline(Stream, Part, ':'))
         Parts.push_back(Part);
      return Parts;
   }

   uint32_t column(const std::string& TableName, const std::string& ColumnName, VXMhandle& Table)
   {
      uint64_t Count = 0;
      check(_VXMengineGetCountOfTable(Engine, &Count), "tables");
      for (uint32_t t = 0; t < Count; ++t)
      {
         const char* pName = nullptr;
         check(_VXMengineGetTable(Engine, t, &Table), "table");
         check(_VXMtableDefinitionGetTableName(Table, &pName), "table name");
         // Compared before pName is reused for column names below. If a matching table lacks the
         // column, the search goes on to later tables.
         if (TableName != pName)
            continue;
         uint64_t Columns = 0;
         check(_VXMtableDefinitionGetCountOfColumn(Table, &Columns), "columns");
         for (uint32_t c = 0; c < Columns; ++c)
         {
            check(_VXMtableDefinitionGetColumnName(Table, c, &pName), "column");
            // Table still holds the handle of the table this index belongs to, and the caller
            // needs both.
            if (ColumnName == pName)
               return c;
         }
      }
      throw std::runtime_error("no column " + TableName + "." + ColumnName);
   }

   VXMhandle Engine = nullptr;
   std::string Log;
   std::vector<VXMhandle> Tables;
};
} // namespace VXMIscriptHost
