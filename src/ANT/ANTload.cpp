/*
 * Loads an engine from its XML definition, writes one out again, and tells from the first bytes
 * whether a text is such a definition. A load refuses unknown element names, clears the engine,
 * reads the engine-wide settings, the global tables and messages and then each configuration, and
 * at the end refuses whatever was left unread. The functions for the sections of a configuration
 * get no index: they work on the engine's current configuration, so the loops here set it before
 * calling them. While a document is read, a placeholder stands at configuration 0 and the
 * document's own begin at 1.
 */
#include "ANTload.h"

#include "../ARFX/ARFXreader.h"
#include "../ARFX/ARFXwriter.h"
#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
#include "../COL/COLsimpleBuffer.h"
#include "../COL/COLsource.h"
#include "../VXM/VXMengineInternal.h"
#include "../VXM/VXMmaximumCountOfConfig.h"
#include "../VXM/VXMmessageDefinitionInternal.h"
#include "../VXM/VXMtableGrammarInternal.h"
#include "ANTcomposites.h"
#include "ANTconfigSettings.h"
#include "ANTmessages.h"
#include "ANTsegments.h"
#include "ANTtables.h"
#include "ANTvalues.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string_view>
#include <unordered_set>
#include <utility>

const COLstring& ANTxmlHeader()
{
   static const COLstring Header("<engine version=\"1.0\">");
   return Header;
}

namespace
{
// Reads the bytes from the start of a definition file up to its root element's start tag.
class XmlStartScanner
{
public:
   // Keeps pointers into the caller's bytes, which must outlive the scanner. They need no ending
   // zero, since reads are bounded by End.
   XmlStartScanner(const char* pBytes, size_t Size) : p(pBytes), End(pBytes + Size) {}

   // Undecided means that the bytes fit so far but end too early, so a longer piece of the same
   // file may still give either answer. With an XML declaration, a line break and <engine
   // version='1.0'>, the first round skips the declaration, and the second skips the line break
   // and matches the root tag.
   ANTxmlStart scan()
   {
      if (startsWith("\xEF\xBB\xBF"))
         p += 3;
      // Each round skips blanks and at most one markup, so declarations and comments may come in
      // any number and order.
      for (;;)
      {
         skipBlanks();
         if (p == End)
            return ANTxmlStart::Undecided;
         // Only blanks and markup may stand before the root element; other text settles the answer
         // at once.
         if (*p != '<')
            return ANTxmlStart::NoDefinition;
         // An XML declaration or a processing instruction, or a comment.
         bool Skipped = false;
         for (const auto& [Open, Close] : {std::pair("<?", "?>"), std::pair("<!--", "-->")})
         {
            // Definition here only means that nothing stands against going on; the other result,
            // Undecided, ends the scan.
            const ANTxmlStart Markup = skipMarkup(Open, Close, Skipped);
            if (Markup != ANTxmlStart::Definition)
               return Markup;
            // Back to the outer loop, which skips the blanks behind this markup before the next
            // one is tried.
            if (Skipped)
               break;
         }
         // Neither opening matched, so this "<" has to begin the root element.
         if (!Skipped)
            return rootStartTag();
      }
   }

private:
   bool startsWith(const char* Text) const
   {
      const size_t Length = std::strlen(Text);
      // The length is compared first, so that memcmp does not read past End.
      return size_t(End - p) >= Length && std::memcmp(p, Text, Length) == 0;
   }
   // Whether the bytes left are a beginning of Text, cut short.
   bool endsWithin(const char* Text) const
   {
      // With no bytes left this is true for a text that is not empty, so input ending exactly
      // between two parts counts as cut short. A complete Text is not a cut one, hence the strict
      // comparison.
      return size_t(End - p) < std::strlen(Text) && std::memcmp(p, Text, size_t(End - p)) == 0;
   }
   void skipBlanks()
   {
      while (p != End && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n'))
         ++p;
   }
   // Skips one markup from Open to Close; Definition: go on (Skipped tells whether it skipped).
   ANTxmlStart skipMarkup(const char* Open, const char* Close, bool& Skipped)
   {
      // Tested before startsWith, which also fails on a cut opening: "<!-" would otherwise pass as
      // markup of another kind and be refused as a root tag.
      if (endsWithin(Open))
         return ANTxmlStart::Undecided;
      if (!startsWith(Open))
         return ANTxmlStart::Definition;
      const size_t CloseLength = std::strlen(Close);
      // The search begins behind Open, so the dashes of the opening cannot serve as the close:
      // "<!-->" is still an open comment. Open is known to fit, so End - q does not go below zero.
      for (const char* q = p + std::strlen(Open); size_t(End - q) >= CloseLength; ++q)
         if (std::memcmp(q, Close, CloseLength) == 0)
         {
            p = q + CloseLength;
            Skipped = true;
            return ANTxmlStart::Definition;
         }
      // The close may lie in bytes not given yet, so this is no refusal.
      return ANTxmlStart::Undecided;
   }
   // <engine version="1.0"> with either quote and blanks around the equals sign.
   ANTxmlStart rootStartTag()
   {
      // A part of one space asks for at least one blank, an empty part allows blanks, a part
      // beginning with a quote is the value in either quote, and the rest must match literally. An
      // attribute after the version is refused, because only blanks may stand between the value
      // and ">".
      const char* const Parts[] = {"<engine", " ", "version", "", "=", "", "\"1.0\"", "", ">"};
      for (const char* Part : Parts)
      {
         if (Part[0] == 0 || Part[0] == ' ')
         {
            const char* Before = p;
            skipBlanks();
            // The blank is what refuses a longer name: in "<engineer" no blank follows "<engine",
            // and bytes are left, so it is no definition.
            if (Part[0] == ' ' && p == Before)
               return p == End ? ANTxmlStart::Undecided : ANTxmlStart::NoDefinition;
            continue;
         }
         if (Part[0] == '"')
         {
            if (p == End)
               return ANTxmlStart::Undecided;
            const char Quote = *p;
            if (Quote != '"' && Quote != '\'')
               return ANTxmlStart::NoDefinition;
            // Built with the quote found, so the closing quote has to be the same one: '1.0" is
            // refused, while '1. at the end of the bytes is undecided.
            const char Value[] = {Quote, '1', '.', '0', Quote, 0};
            if (!consume(Value))
               return endsWithin(Value) ? ANTxmlStart::Undecided : ANTxmlStart::NoDefinition;
            continue;
         }
         if (!consume(Part))
            return endsWithin(Part) ? ANTxmlStart::Undecided : ANTxmlStart::NoDefinition;
      }
      return ANTxmlStart::Definition;
   }
   // Moves p only on a full match. The callers rely on that when they ask endsWithin about the
   // same position after a failure.
   bool consume(const char* Text)
   {
      if (!startsWith(Text))
         return false;
      p += std::strlen(Text);
      return true;
   }

   const char* p;
   const char* const End;
};

// Looks at the first two bytes only. "<" in UTF-16 is 3C 00 or 00 3C and passes by the zero beside
// it; two zero bytes do not pass.
bool isUtf16(const unsigned char* p, size_t Size)
{
   if (Size < 2)
      return false;
   // A byte-order mark, or an ASCII character beside a zero byte.
   return (p[0] == 0xFF && p[1] == 0xFE) || (p[0] == 0xFE && p[1] == 0xFF) ||
          (p[0] == 0 && p[1] != 0 && p[1] < 0x80) || (p[1] == 0 && p[0] != 0 && p[0] < 0x80);
}
} // namespace

ANTxmlStart ANTxmlDefinitionStart(const char* pBytes, size_t Size)
{
   const COLstring& Header = ANTxmlHeader();
   // A shortcut for the plain spelling; the scanner gives the same answer for it.
   if (Size >= size_t(Header.size()) && std::memcmp(pBytes, Header.c_str(), Header.size()) == 0)
      return ANTxmlStart::Definition;
   return XmlStartScanner(pBytes, Size).scan();
}

// Undecided counts as no here. A caller holding only the first part of a file needs
// ANTxmlDefinitionStart to tell the two apart.
bool ANTisXmlDefinition(const char* pBytes, unsigned Size)
{
   return ANTxmlDefinitionStart(pBytes, Size) == ANTxmlStart::Definition;
}

// The hint begins with a space so that it can follow another message; it is empty when the text
// does not look like markup.
COLstring ANTnotXmlDefinitionHint(const char* pBytes, size_t Size)
{
   // Comes first because the steps below compare single bytes: they would give no hint after a
   // UTF-16 byte-order mark, and the wrong one for 3C 00.
   if (isUtf16(reinterpret_cast<const unsigned char*>(pBytes), Size))
      return " It is UTF-16 text, which is not read: save the definition as UTF-8.";
   size_t i = Size >= 3 && std::memcmp(pBytes, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
   while (i < Size &&
          (pBytes[i] == ' ' || pBytes[i] == '\t' || pBytes[i] == '\r' || pBytes[i] == '\n'))
      ++i;
   if (i == Size || pBytes[i] != '<')
      return COLstring();
   return " An XML definition file begins with <engine version=\"1.0\">, after at most a "
          "byte-order mark, an XML declaration, comments and blank lines.";
}

bool ANTisXmlDefinition(const COLsimpleBuffer& Buffer)
{
   return ANTisXmlDefinition(reinterpret_cast<const char*>(Buffer.data()), Buffer.size());
}

unsigned ANTfindConfig(const VXMengineInternal& Engine, const COLstring& Name, const char* Element,
                       unsigned Line)
{
   // Starts at 1 to pass over the placeholder that readEngine keeps at 0 during a load, whatever
   // its name. Only configurations already added are found, and of equal names the first wins.
   for (unsigned ConfigIndex = 1; ConfigIndex < Engine.countOfConfig(); ++ConfigIndex)
      if (Engine.configName(ConfigIndex) == Name)
         return ConfigIndex;
   ANTthrow(COLstring("illegal reference to nonexistent configuration `") + Name + "'" +
                ANTplaced(Element, Line),
            __LINE__, "ANTload");
}

namespace
{
// Removes, depth first, every sub-grammar whose name is empty; the root stays.
void pruneTableGrammar(VXMtableGrammarInternal& Grammar)
{
   unsigned Index = 0;
   while (Index < Grammar.countOfSubGrammar())
   {
      VXMtableGrammarInternal* pSub = Grammar.subGrammar(Index);
      // Children are pruned before the name of their parent is looked at; a sub-grammar that is a
      // node is not descended into.
      if (!pSub->isNode())
         pruneTableGrammar(*pSub);
      // An unnamed sub-grammar goes together with all it still holds. After a removal Index stays,
      // because the next one moves into its place: with names "", "" and "A", index 0 is removed
      // twice and "A" remains.
      if (pSub->name().size() == 0)
         Grammar.removeSubGrammar(Index);
      else
         ++Index;
   }
}

void pruneTableGrammars(VXMengineInternal& Engine)
{
   VXMcurrentConfigRestorer Restore(Engine, Engine.currentConfig());
   for (unsigned ConfigIndex = 0; ConfigIndex < Engine.countOfConfig(); ++ConfigIndex)
   {
      // Set before the grammars are fetched: tableGrammar() takes no index, so the current
      // configuration decides which one it gives.
      Engine.setCurrentConfig(ConfigIndex);
      for (unsigned MessageIndex = 0; MessageIndex < Engine.countOfMessage(); ++MessageIndex)
         pruneTableGrammar(Engine.message(MessageIndex)->tableGrammar());
   }
}

// A configuration index of the engine-wide settings and its line; checked once the
// configurations are read.
struct ConfigIndexSetting
{
   // Not copied: the name must outlive the check, as the literals passed to readConfigIndex do.
   const char* Name;
   uint32_t Index;
   unsigned Line;
};

ConfigIndexSetting readConfigIndex(ARFreader& Reader, const ARFelement& Top, const char* Name)
{
   const uint32_t Index = ANTreadInt(Reader, Top, Name);
   // The reader's line belongs to this element only right after it was read, so it is kept now for
   // a check made much later. It stays 0 when the reader reports no success.
   return ConfigIndexSetting{Name, Index, Reader.success() ? Reader.line() : 0};
}

// The current configuration's index names one of the document's configurations. (The incoming
// and outgoing ones are read as they stand: no road uses them, files converted from the binary
// format may name a configuration that is gone, and the load makes such an index none.)
void checkConfigIndex(const VXMengineInternal& Engine, const ConfigIndexSetting& Setting)
{
   // Has to run after the placeholder is deleted, when the count covers the document's
   // configurations alone. With two of them, 0 and 1 pass and 2 is refused; so is 0xFFFFFFFF,
   // since the index is unsigned.
   if (Setting.Index < Engine.countOfConfig())
      return;
   const unsigned Count = Engine.countOfConfig();
   ANTthrow(COLstring("illegal ") + Setting.Name + " " +
                VXMquotedName(ANTindexText(Setting.Index)) + ANTonLine(Setting.Line) +
                ": it names no configuration; the file holds " + COLstring::fromNumber(Count) +
                (Count == 1 ? " config element" : " config elements") +
                ", numbered from 0 in document order.",
            __LINE__, "ANTload");
}

void readEngineSettings(ARFreader& Reader, const ARFelement& Top, VXMengineInternal& Engine,
                        ConfigIndexSetting& Incoming, ConfigIndexSetting& Outgoing)
{
   Engine.setRejectBadSegmentGrammarFlag(ANTreadFlag(Reader, Top, "strict_grammar_checking"));
   Engine.setUseMachineDoubleTypeInJavaGeneration(
       ANTreadFlag(Reader, Top, "java_use_native_double"));
   Engine.setIsUsingPassthruMapping(ANTreadFlag(Reader, Top, "use_passthrough_mapping"));
   Incoming = readConfigIndex(Reader, Top, "incoming_config");
   Outgoing = readConfigIndex(Reader, Top, "outgoing_config");
   Engine.setIncomingConfigIndex(Incoming.Index);
   Engine.setOutgoingConfigIndex(Outgoing.Index);
   Engine.setVmdDescription(ANTreadValue(Reader, Top, "vmd_description"));
   Engine.setUseDotNetProperties(ANTreadFlag(Reader, Top, "use_dotnet_properties"));
}

// Fills the current configuration, which the caller has set. Date/time grammars come first because
// a reference finds only what has already been added; writeConfig keeps the same order.
void readConfig(ARFreader& Reader, const ARFelement& Config, VXMengineInternal& Engine)
{
   ANTreadDateTimes(Engine, Reader, Config);
   ANTreadComposites(Engine, Reader, Config);
   ANTreadSegments(Engine, Reader, Config);
   ANTreadMatchOrder(Engine, Reader, Config);
   ANTreadTableConfigs(Engine, Reader, Config);
   ANTreadMessageConfigs(Engine, Reader, Config);
   ANTreadAppSettings(Engine, Reader, Config);
}

void readEngine(ARFreader& Reader, const ARFelement& Top, VXMengineInternal& Engine)
{
   // The placeholder configuration 0 keeps the engine valid while tables and messages are
   // added; it is deleted once the document's configurations stand.
   const unsigned EngineLine = Reader.line();
   // From here on the former content is gone, so a load that throws later does not leave the old
   // definition in the engine.
   Engine.clear();
   ConfigIndexSetting Incoming{}, Outgoing{};
   readEngineSettings(Reader, Top, Engine, Incoming, Outgoing);

   ARFelement Global(&Top, "global", ARFattribute("name"));
   // Tables and messages belong to the whole engine and must stand before the config elements are
   // read, which add the part that differs by configuration.
   while (Reader.beginElement(Global))
   {
      ANTreadTables(Engine, Reader, Global);
      ANTreadMessages(Engine, Reader, Global);
      Reader.endElement(Global);
   }

   // Only read here: the count it is checked against is known once the config elements are
   // through.
   const ConfigIndexSetting Current = readConfigIndex(Reader, Top, "current_config");

   ARFelement Config(&Top, "config", ARFattribute("name"));
   while (Reader.beginElement(Config))
   {
      // The placeholder configuration 0 is not the document's.
      if (Engine.countOfConfig() > VXMmaximumCountOfConfig)
         ANTthrow("The definition holds more than " +
                      COLstring::fromNumber(VXMmaximumCountOfConfig) +
                      " configurations; at most " + COLstring::fromNumber(VXMmaximumCountOfConfig) +
                      " are loaded.",
                  __LINE__, "ANTload");
      Engine.addConfig(Config.attribute.value);
      // The new configuration is the last one, and readConfig fills the current one. The
      // document's first configuration is 1 at this point and becomes 0 when the placeholder goes.
      Engine.setCurrentConfig(Engine.countOfConfig() - 1);
      readConfig(Reader, Config, Engine);
      Reader.endElement(Config);
   }

   pruneTableGrammars(Engine);
   Engine.deleteConfig(0);
   // With the placeholder deleted, zero means that the document had no config element at all.
   if (Engine.countOfConfig() == 0)
      ANTthrow("The definition holds no configuration (" + ANTwhere("engine", EngineLine) +
                   "): an engine element holds at least one config element, with its segments, "
                   "messages and settings.",
               __LINE__, "ANTload");
   // Checked before it is set, so an index out of range does not reach setCurrentConfig.
   checkConfigIndex(Engine, Current);
   Engine.setCurrentConfig(Current.Index);
}

// The names of the elements of a definition file, sorted.
const char* const ElementNames[] = {
    "ack_message",
    "action",
    "api",
    "app_settings",
    "code",
    "code_on_error",
    "column",
    "composite",
    "composite_ref",
    "config",
    "config_mapset",
    "connection_info",
    "current_config",
    "data_type",
    "database_equation_on",
    "date_time",
    "datetime_ref",
    "db_name",
    "dep_field_index",
    "dep_field_regex",
    "description",
    "disable_python_none",
    "disable_untyped_tree_in_exception",
    "engine",
    "eom_char",
    "escape_data_for_xml_to_hl7",
    "escape_default",
    "escape_escape_char",
    "escape_position",
    "field",
    "field_regex",
    "fields_required",
    "global",
    "grammar_field_index",
    "grammar_root_ref",
    "has_delimiters",
    "header_fields_to_skip",
    "header_segment",
    "highest_unescaped_char",
    "identifier",
    "identity",
    "ignore_message",
    "ignore_segment_order",
    "ignore_unknown_segments",
    "in_equation",
    "incoming_config",
    "is_key",
    "is_length_restricted",
    "is_optional",
    "is_repeating",
    "is_required",
    "java_use_native_double",
    "label",
    "last_message_matches_all",
    "lowest_unescaped_char",
    "main_equation",
    "main_out_equation",
    "mapset",
    "mapset_ref",
    "mask",
    "match",
    "max_length",
    "max_repeats",
    "maximum_repeat_mapping_limit",
    "message",
    "message_grammar",
    "name",
    "node_address",
    "node_index",
    "octal_escape_char",
    "out_equation",
    "outgoing_config",
    "output_segment_line_feed",
    "output_trailing_separators",
    "pair",
    "parse_complete_equation",
    "parse_separator_chars",
    "parser_version",
    "password",
    "postprocess_equation",
    "postprocess_out_equation",
    "preset_config",
    "regex",
    "repeat_char_default",
    "repeat_char_escape",
    "repeat_char_position",
    "repeat_index",
    "required_field_index",
    "rule",
    "segment",
    "segment_ref",
    "sep_char_default",
    "sep_char_escape",
    "sep_char_position",
    "separator_info",
    "strict_grammar_checking",
    "stub_file_dir",
    "stub_file_language",
    "stub_file_prefix",
    "table",
    "table_grammar",
    "table_ref",
    "type",
    "use_dotnet_properties",
    "use_passthrough_mapping",
    "use_segment_checker3",
    "username",
    "validate_data_for_xml_to_hl7",
    "value",
    "vmd_description",
    "width",
    "xml_delimiter",
    "xml_schema_single_file",
    "xml_translation_type",
};

// Asked for every element of a file (tens of thousands in a large definition): a hash lookup,
// where a binary search of the names took about a third of a load.
bool isElementName(const char* pName, size_t Size)
{
   // Built once, on the first call. The views point at string literals, which last as long as the
   // program, so nothing is copied.
   static const std::unordered_set<std::string_view> Names(std::begin(ElementNames),
                                                           std::end(ElementNames));
   // The view carries its size, so pName needs no ending zero. Case counts: "Engine" is not a
   // known name.
   return Names.count(std::string_view(pName, Size)) != 0;
}

// A name the file format does not have is refused before anything is read: read without it,
// the document would fail later, where what it names is missing, or load without it.
void refuseUnknownNames(const ARFXreader& Reader)
{
   ARFXunread Unknown;
   // Stops at the first unknown name, and Unknown then holds the name, line and parent for the
   // message.
   if (Reader.firstUnknown(&isElementName, Unknown))
      ANTthrow("unknown element " + VXMquotedName(Unknown.Name) + ANTonLine(Unknown.Line) +
                   Unknown.InParent +
                   ": a definition file has no element of that name (a misspelt or mis-cased "
                   "name).",
               __LINE__, "ANTload");
}

// An element the reading left unread is one the loader does not know there: a misspelt name,
// an element in the wrong place, or another attribute than the one the element is looked up
// by. Reading on without it would load a definition other than the one the file states.
void refuseUnread(const ARFXreader& Reader)
{
   // Has a meaning only after everything was read; called earlier, it would report elements whose
   // turn had not yet come.
   ARFXunread Unread;
   if (Reader.firstUnread(Unread))
      ANTthrow(Unread.description(), __LINE__, "ANTload");
}
} // namespace

// A missing root or an unknown element name throws before readEngine clears the engine, so its
// content survives these two. An error found later, including an element left unread, throws when
// the engine has already been changed.
void ANTloadEngine(const char* pBytes, unsigned Size, VXMengineInternal& Engine)
{
   ARFXreader Reader(pBytes, static_cast<int32_t>(Size));
   ARFelement Top(nullptr, "engine", ARFattribute("version"));
   if (!Reader.beginElement(Top))
      ANTthrow("missing toplevel `engine' object in source file.", __LINE__, "ANTload");
   // Follows beginElement so that a text without the engine element gets the message about the
   // root.
   refuseUnknownNames(Reader);
   readEngine(Reader, Top, Engine);
   Reader.endElement(Top);
   refuseUnread(Reader);
}

// Collects the whole source in memory first, because the reader works on one complete run of
// bytes.
void ANTloadEngine(COLsource& Source, VXMengineInternal& Engine)
{
   COLsimpleBuffer Buffer;
   Source.setNext(&Buffer);
   Source.pumpAll(1024);
   ANTloadEngine(reinterpret_cast<const char*>(Buffer.data()), Buffer.size(), Engine);
}

namespace
{
void writeEngineSettings(ARFwriter& Writer, const ARFelement& Top, VXMengineInternal& Engine)
{
   ANTwriteFlag(Writer, Top, "strict_grammar_checking", Engine.rejectBadSegmentGrammarFlag());
   ANTwriteFlag(Writer, Top, "java_use_native_double",
                Engine.useMachineDoubleTypeInJavaGeneration());
   ANTwriteFlag(Writer, Top, "use_passthrough_mapping", Engine.isUsingPassthruMapping());
   // Written before ANTwriteEngine starts its loop, which moves the current configuration. The
   // number counts from 0 in the order the config elements are written, as checkConfigIndex
   // expects.
   ANTwriteIndex(Writer, Top, "current_config", Engine.currentConfig());
   ANTwriteIndex(Writer, Top, "incoming_config", Engine.incomingConfigIndex());
   ANTwriteIndex(Writer, Top, "outgoing_config", Engine.outgoingConfigIndex());
   ANTwriteText(Writer, Top, "vmd_description", Engine.vmdDescription());
   ANTwriteFlag(Writer, Top, "use_dotnet_properties", Engine.useDotNetProperties());
}

// Writes the current configuration, so the caller sets it first. A new section needs its
// counterpart in readConfig and its names in ElementNames, or the loader refuses the file.
void writeConfig(ARFwriter& Writer, const ARFelement& Config, VXMengineInternal& Engine)
{
   ANTwriteDateTimes(Engine, Writer, Config);
   ANTwriteComposites(Engine, Writer, Config);
   ANTwriteSegments(Engine, Writer, Config);
   ANTwriteMatchOrder(Engine, Writer, Config);
   ANTwriteTableConfigs(Engine, Writer, Config);
   ANTwriteMessageConfigs(Engine, Writer, Config);
   ANTwriteAppSettings(Engine, Writer, Config);
}
} // namespace

// Only sets up the XML writer on the sink; the content comes from ANTwriteEngine, which takes any
// ARFwriter.
void ANTsaveEngine(COLsink& Sink, VXMengineInternal& Engine)
{
   COLostream Stream(&Sink);
   ARFXwriter Writer(Stream);
   ANTwriteEngine(Writer, Engine);
}

void ANTwriteEngine(ARFwriter& Writer, VXMengineInternal& Engine)
{
   // The version has to stay "1.0": rootStartTag accepts no other value, so a different one would
   // not be recognised as a definition.
   ARFwriteScope Top(Writer, ARFelement(nullptr, "engine", ARFattribute("version", "1.0")));
   writeEngineSettings(Writer, Top.element(), Engine);
   {
      // The inner block ends the global element before the first config element begins; both are
      // children of engine.
      ARFwriteScope Global(Writer,
                           ARFelement(&Top.element(), "global", ARFattribute("name", "global")));
      ANTwriteTables(Engine, Writer, Global.element());
      ANTwriteMessages(Engine, Writer, Global.element());
   }
   // The loop below changes the current configuration, which is the caller's state, so it is kept
   // and put back on both ways out.
   const unsigned Current = Engine.currentConfig();
   try
   {
      for (unsigned ConfigIndex = 0; ConfigIndex < Engine.countOfConfig(); ++ConfigIndex)
      {
         // Must come before writeConfig, which gets no index; without it each config element would
         // hold the same configuration's content.
         Engine.setCurrentConfig(ConfigIndex);
         ARFwriteScope Config(Writer,
                              ARFelement(&Top.element(), "config",
                                         ARFattribute("name", Engine.configName(ConfigIndex))));
         writeConfig(Writer, Config.element(), Engine);
      }
   }
   catch (...)
   {
      // Put back before the error goes on, so a failed write does not leave the engine switched to
      // another configuration.
      Engine.setCurrentConfig(Current);
      throw;
   }
   Engine.setCurrentConfig(Current);
}
