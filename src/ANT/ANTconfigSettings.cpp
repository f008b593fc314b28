/*
 * Writes and reads the settings of a configuration and the order in which its messages are
 * matched. ANTwriteAppSettings stores the current configuration alone, while ANTreadAppSettings
 * accepts several "config" elements and makes each one current before filling it, because the
 * helpers work on whatever Engine.config() returns. Messages are stored by name and turned into
 * indexes at once, so configurations and messages have to be loaded before these readers run. The
 * indexes within the settings are checked last, when scalar values, separator levels and databases
 * are all in place.
 */
#include "ANTconfigSettings.h"

#include "../COL/COLerror.h"
#include "../LAN/LANfunction.h"
#include "../VXM/VXMconfig.h"
#include "../VXM/VXMdbInfo.h"
#include "../VXM/VXMengineInternal.h"
#include "../VXM/VXMmessageDefinitionInternal.h"
#include "../VXM/VXMsepInfo.h"
#include "ANTload.h"
#include "ANTmessages.h"
#include "ANTvalues.h"
#include "VXMvmdFile.h"

#include <cstring>

// Both kinds of failure give an index that is not below the message count. With three messages, an
// empty name gives 4294967295 and an unknown name gives 3, so callers need the single test against
// countOfMessage() to tell a real message from none.
uint32_t ANTmessageIndexByName(const VXMengineInternal& Engine, const COLstring& Name)
{
   if (Name.size() == 0)
      return 0xFFFFFFFF;
   const int Index = ANTmessageReference(Engine, Name);
   return Index < 0 ? Engine.countOfMessage() : static_cast<uint32_t>(Index);
}

void ANTwriteMatchOrder(VXMengineInternal& Engine, ARFwriter& Writer, const ARFelement& Config)
{
   for (COLlistPlace Place = Engine.firstMessage(); Place; Place = Engine.nextMessage(Place))
   {
      // The place in the match order is translated to a message index first, since the order of
      // matching can differ from the order of the messages.
      const uint32_t MessageIndex = Engine.messageIndexFromMatchIndex(Place);
      ARFwriteScope Match(
          Writer,
          ARFelement(&Config, "match", ARFattribute("msg", Engine.message(MessageIndex)->name())));
   }
}

void ANTreadMatchOrder(VXMengineInternal& Engine, ARFreader& Reader, const ARFelement& Config)
{
   ARFelement Match(&Config, "match", ARFattribute("msg"));
   while (Reader.beginElement(Match))
   {
      // The writer names the messages of the match order; a name of none is a mistake, which
      // would otherwise make the configuration match every message in index order.
      const int MessageIndex = ANTmessageReference(Engine, Match.attribute.value);
      // The signed result is tested before the cast below; a negative value cast to uint32_t would
      // enter the match order as a huge index.
      if (MessageIndex < 0)
         ANTrefuseMessageReference(Match.attribute.value,
                                   "msg of match" + ANTonLine(Reader.line()) + ", configuration " +
                                       ANTcurrentConfigQuoted(Engine));
      Reader.endElement(Match);
      Engine.insertMessageInMatchOrder(nullptr, static_cast<uint32_t>(MessageIndex));
   }
}

namespace
{
// The casts to unsigned char make the numbers independent of whether plain char is signed. A
// separator with the byte value 233 is written as 233 and not as -23.
void writeSeparatorInfo(ARFwriter& Writer, const ARFelement& Parent, const VXMsepInfo& Level)
{
   ARFwriteScope Info(Writer, ARFelement(&Parent, "separator_info"));
   const ARFelement& E = Info.element();
   ANTwriteUnsigned(Writer, E, "sep_char_default", static_cast<unsigned char>(Level.SepChar));
   ANTwriteUnsigned(Writer, E, "repeat_char_default", static_cast<unsigned char>(Level.RepeatChar));
   ANTwriteUnsigned(Writer, E, "sep_char_escape", static_cast<unsigned char>(Level.SepEscapedChar));
   ANTwriteUnsigned(Writer, E, "repeat_char_escape",
                    static_cast<unsigned char>(Level.EscapedRepeatChar));
   ANTwriteIndex(Writer, E, "sep_char_position", Level.SepCharPosition);
   ANTwriteIndex(Writer, E, "repeat_char_position", Level.RepeatCharPosition);
}

// The document's levels replace the configuration's; settings without any keep the four HL7
// levels of a new configuration, as no parse can do without levels. Lines receives where each
// level's element stands.
void readSeparatorInfos(ARFreader& Reader, const ARFelement& Parent, VXMconfig& Config,
                        std::vector<COLstring>& Lines)
{
   bool First = true;
   ARFelement Info(&Parent, "separator_info");
   while (Reader.beginElement(Info))
   {
      Lines.push_back(ANTonLine(Reader.line()));
      // The old levels are removed only when the first separator_info turns up. With four levels
      // present and two elements in the file, the first element empties the list and the
      // configuration ends with two levels; with no element the four stay.
      if (First)
         while (Config.countOfLevel() > 0)
            Config.removeLastSepChar();
      First = false;
      Config.addSepChar();
      // The level just added is the last, so its index is the count minus one. Levels therefore
      // take the order of their elements in the file, and Lines gets its entries in that same
      // order.
      VXMsepInfo& Level = Config.sepInfo(Config.countOfLevel() - 1);
      Level.SepChar = ANTreadChar(Reader, Info, "sep_char_default");
      Level.RepeatChar = ANTreadChar(Reader, Info, "repeat_char_default");
      Level.SepEscapedChar = ANTreadChar(Reader, Info, "sep_char_escape");
      Level.EscapedRepeatChar = ANTreadChar(Reader, Info, "repeat_char_escape");
      Level.SepCharPosition = ANTreadInt(Reader, Info, "sep_char_position");
      Level.RepeatCharPosition = ANTreadInt(Reader, Info, "repeat_char_position");
      Reader.endElement(Info);
   }
}

void writeConnectionInfo(ARFwriter& Writer, const ARFelement& Parent, const VXMdbInfo& Database)
{
   ARFwriteScope Info(Writer, ARFelement(&Parent, "connection_info"));
   const ARFelement& E = Info.element();
   ANTwriteText(Writer, E, "label", Database.label());
   ANTwriteText(Writer, E, "api", VXMdbInfo::apiToStoredName(Database.api()));
   ANTwriteText(Writer, E, "db_name", Database.databaseName());
   ANTwriteText(Writer, E, "username", Database.userName());
   ANTwriteText(Writer, E, "password", Database.password());
}

// Databases are added to those the configuration already has; unlike the separator levels, none
// are removed first. Each new entry is reached through the index that addDatabase returns.
void readConnectionInfos(ARFreader& Reader, const ARFelement& Parent, VXMconfig& Config)
{
   ARFelement Info(&Parent, "connection_info");
   while (Reader.beginElement(Info))
   {
      VXMdbInfo* pDatabase = Config.database(Config.addDatabase());
      pDatabase->setLabel(ANTreadValue(Reader, Info, "label"));
      // The api is kept in the file as a stored name, and this conversion is the counterpart of
      // apiToStoredName in writeConnectionInfo.
      pDatabase->setApi(VXMdbInfo::apiFromStoredName(ANTreadValue(Reader, Info, "api")));
      pDatabase->setDatabaseName(ANTreadValue(Reader, Info, "db_name"));
      pDatabase->setUserName(ANTreadValue(Reader, Info, "username"));
      pDatabase->setPassword(ANTreadValue(Reader, Info, "password"));
      Reader.endElement(Info);
   }
}

void readScript(ARFreader& Reader, const ARFelement& Parent, const char* Name,
                LANfunction& Function)
{
   // The code replaces that of the function object passed in, which the callers take by reference
   // from the configuration.
   Function.setCode(ANTreadCode(Reader, Parent, Name));
}

// Properties 2 to 32 of the settings, each set whether present or not.
void readSettings(ARFreader& Reader, const ARFelement& E, VXMengineInternal& Engine)
{
   // The reads below follow the order in which ANTwriteAppSettings writes the same properties. Two
   // of them depend on presence: xml_delimiter and parser_version are applied only when the file
   // has them.
   VXMconfig& Config = Engine.config();
   Config.setEomChar(ANTreadChar(Reader, E, "eom_char"));
   Config.setOctalEscapeChar(ANTreadChar(Reader, E, "octal_escape_char"));
   Config.setEscapeChar(static_cast<unsigned char>(ANTreadChar(Reader, E, "escape_default")));
   Config.setEscapeCharEscaped(
       static_cast<unsigned char>(ANTreadChar(Reader, E, "escape_escape_char")));
   Config.setEscapeCharPosition(ANTreadInt(Reader, E, "escape_position"));
   Config.setStubFileDir(ANTreadValue(Reader, E, "stub_file_dir"));
   Config.setStubFileLanguage(ANTreadValue(Reader, E, "stub_file_language"));
   // The setter drops every blank; a file's prefix is taken as written or refused, never
   // changed.
   const COLstring Prefix = ANTreadValue(Reader, E, "stub_file_prefix");
   // The length is passed explicitly, so the search covers the whole text, and an empty prefix
   // passes. Only the space character is looked for. A prefix such as "A B" is refused here, where
   // the setter would have turned it into "AB".
   if (std::memchr(Prefix.c_str(), ' ', static_cast<size_t>(Prefix.size())) != nullptr)
      ANTrefuse("stub_file_prefix", Prefix, Reader.line(),
                "configuration " + ANTcurrentConfigQuoted(Engine),
                "a stub file prefix holds no blank, since the XML schemas' namespaces end with it "
                "(_VXMconfigSetStubFilePrefix drops every blank): write it without");
   Config.setStubFilePrefix(Prefix);
   Config.setOutputTrailingSeparators(ANTreadFlag(Reader, E, "output_trailing_separators"));
   Config.setParseSeparatorChars(ANTreadFlag(Reader, E, "parse_separator_chars"));
   Config.setLowestNonEscapedChar(ANTreadShort(Reader, E, "lowest_unescaped_char"));
   Config.setHighestNonEscapedChar(ANTreadShort(Reader, E, "highest_unescaped_char"));
   COLstring Preset = ANTreadValue(Reader, E, "preset_config");
   // The file may hold a flag in place of a preset name: "True" becomes "HL7" and "False" becomes
   // "Custom". Any other text, including that of an absent property, is passed on unchanged.
   if (Preset == "True")
      Preset = "HL7";
   else if (Preset == "False")
      Preset = "Custom";
   Config.setPresetConfig(Preset);
   readScript(Reader, E, "main_equation", Config.mainFunction());
   readScript(Reader, E, "parse_complete_equation", Config.parseCompleteFunction());
   readScript(Reader, E, "postprocess_equation", Config.postProcessFunction());
   readScript(Reader, E, "main_out_equation", Config.outgoingMainFunction());
   readScript(Reader, E, "postprocess_out_equation", Config.outgoingPostProcessFunction());
   Config.setOutputSegmentLineFeeds(ANTreadFlag(Reader, E, "output_segment_line_feed"));
   // A file without the delimiter keeps the default '.': a NUL delimiter would put NUL bytes
   // into every XML element name the configuration writes.
   const COLstring XmlDelimiter = ANTreadValue(Reader, E, "xml_delimiter");
   if (Reader.success())
      Config.setXmlDelimiter(ANTtextToChar(XmlDelimiter, "xml_delimiter", Reader.line()));
   const COLstring Encoding = ANTreadValue(Reader, E, "xml_translation_type");
   // The encoding is the one property in this function whose absence fails the load. The message
   // takes the configuration's name from the attribute of the enclosing element.
   if (!Reader.success())
      ANTthrow("config " + VXMquotedName(E.attribute.value) + " of app_settings" +
                   ANTonLine(Reader.line()) +
                   " has no xml_translation_type, the name of the configuration's XML encoding.",
               __LINE__, "ANTconfigSettings");
   // An encoding name that the setter rejects with a COLerror is reported again with the property
   // and its line added, since the setter does not know where the name came from.
   try
   {
      Config.setXmlEncoder(Encoding.c_str());
   }
   catch (const COLerror& Error)
   {
      ANTthrow(Error.description() + ANTplaced(ANTwhere("xml_translation_type", Reader.line())),
               __LINE__, "ANTconfigSettings");
   }
   // This flag can express only versions 1 and 0. It has to be applied before parser_version,
   // which overrides it when present: for a version of 2 the writer stores a false flag and the
   // number, so reading sets 0 here and 2 at the end.
   Config.setParserVersion(ANTreadFlag(Reader, E, "use_segment_checker3") ? 1 : 0);
   Config.setXmlSchemaSingleFile(ANTreadFlag(Reader, E, "xml_schema_single_file"));
   Config.setCountOfHeaderFieldToSkip(ANTreadInt(Reader, E, "header_fields_to_skip"));
   Config.setDisableUntypedTreeInException(
       ANTreadFlag(Reader, E, "disable_untyped_tree_in_exception"));
   Config.setMaximumRepeatMappingLimit(ANTreadInt(Reader, E, "maximum_repeat_mapping_limit"));
   Config.setIsDatabaseFunctionOn(ANTreadFlag(Reader, E, "database_equation_on"));
   Config.setDisablePythonNone(ANTreadFlag(Reader, E, "disable_python_none"));
   Config.setHeaderSegment(ANTreadValue(Reader, E, "header_segment"));
   Engine.setLastMessageMatchesAll(ANTreadFlag(Reader, E, "last_message_matches_all"));
   // A file without this property keeps the version derived from use_segment_checker3 above.
   const COLstring ParserVersion = ANTreadValue(Reader, E, "parser_version");
   if (Reader.success())
      Config.setParserVersion(ANTtextToInt(ParserVersion, "parser_version", Reader.line()));
}
} // namespace

void ANTwriteAppSettings(VXMengineInternal& Engine, ARFwriter& Writer, const ARFelement& Parent)
{
   ARFwriteScope AppSettings(Writer, ARFelement(&Parent, "app_settings"));
   // The index is taken once and used for both the name and the acknowledgement message, so the
   // two belong to the same configuration.
   const unsigned ConfigIndex = Engine.currentConfig();
   ARFwriteScope Inner(Writer, ARFelement(&AppSettings.element(), "config",
                                          ARFattribute("name", Engine.configName(ConfigIndex))));
   const ARFelement& E = Inner.element();
   const VXMconfig& Config = Engine.config();

   const uint32_t AckIndex = Engine.ackMessageIndex(ConfigIndex);
   // An index at or beyond the message count means that there is no acknowledgement message. The
   // property is then left out, which also keeps message() from being called with an index out of
   // range.
   if (AckIndex < Engine.countOfMessage())
      ANTwriteText(Writer, E, "ack_message", Engine.message(AckIndex)->name());
   // These two characters are written as signed numbers, unlike the escape characters after them.
   // The cast fixes the sign on platforms where plain char is unsigned: the byte value 255 is
   // written as -1.
   ANTwriteInt(Writer, E, "eom_char", static_cast<signed char>(Config.eomChar()));
   ANTwriteInt(Writer, E, "octal_escape_char", static_cast<signed char>(Config.octalEscapeChar()));
   ANTwriteUnsigned(Writer, E, "escape_default", Config.escapeChar());
   ANTwriteUnsigned(Writer, E, "escape_escape_char", Config.escapeCharEscaped());
   ANTwriteIndex(Writer, E, "escape_position", Config.escapeCharPosition());
   ANTwriteExpression(Writer, E, "stub_file_dir", Config.stubFileDir());
   ANTwriteText(Writer, E, "stub_file_language", Config.stubFileLanguage());
   ANTwriteText(Writer, E, "stub_file_prefix", Config.stubFilePrefix());
   ANTwriteFlag(Writer, E, "output_trailing_separators", Config.outputTrailingSeparators());
   ANTwriteFlag(Writer, E, "parse_separator_chars", Config.parseSeparatorChars());
   ANTwriteText(Writer, E, "lowest_unescaped_char", ANTshortText(Config.lowestNonEscapedChar()));
   ANTwriteText(Writer, E, "highest_unescaped_char", ANTshortText(Config.highestNonEscapedChar()));
   ANTwriteText(Writer, E, "preset_config", Config.presetConfig());
   ANTwriteCode(Writer, E, "main_equation", Config.mainFunction().code());
   ANTwriteCode(Writer, E, "parse_complete_equation", Config.parseCompleteFunction().code());
   ANTwriteCode(Writer, E, "postprocess_equation", Config.postProcessFunction().code());
   ANTwriteCode(Writer, E, "main_out_equation", Config.outgoingMainFunction().code());
   ANTwriteCode(Writer, E, "postprocess_out_equation", Config.outgoingPostProcessFunction().code());
   ANTwriteFlag(Writer, E, "output_segment_line_feed", Config.outputSegmentLineFeeds());
   ANTwriteInt(Writer, E, "xml_delimiter", static_cast<signed char>(Config.xmlDelimiter()));
   ANTwriteText(Writer, E, "xml_translation_type", Config.xmlEncoder());
   // The flag is true for version 1 alone. Versions other than 0 and 1 survive a reload only
   // through the parser_version property written further down.
   ANTwriteFlag(Writer, E, "use_segment_checker3", Config.parserVersion() == 1);
   ANTwriteFlag(Writer, E, "xml_schema_single_file", Config.xmlSchemaSingleFile());
   ANTwriteUnsigned(Writer, E, "header_fields_to_skip", Config.countOfHeaderFieldToSkip());
   ANTwriteFlag(Writer, E, "disable_untyped_tree_in_exception",
                Config.disableUntypedTreeInException());
   ANTwriteUnsigned(Writer, E, "maximum_repeat_mapping_limit", Config.maximumRepeatMappingLimit());
   ANTwriteFlag(Writer, E, "database_equation_on", Config.isDatabaseFunctionOn());
   ANTwriteFlag(Writer, E, "disable_python_none", Config.disablePythonNone());
   ANTwriteText(Writer, E, "header_segment", Config.headerSegment());
   ANTwriteFlag(Writer, E, "last_message_matches_all", Engine.lastMessageMatchesAll());
   ANTwriteIndex(Writer, E, "parser_version", Config.parserVersion());
   // Levels are written in index order because the reader numbers them by position; another order
   // would change which separators belong to which level.
   for (unsigned Level = 0; Level < Config.countOfLevel(); ++Level)
      writeSeparatorInfo(Writer, E, Config.sepInfo(Level));
   for (unsigned Database = 0; Database < Config.countOfDatabase(); ++Database)
      writeConnectionInfo(Writer, E, *Config.database(Database));
   // These two flags follow the repeated separator and connection elements, and ANTreadAppSettings
   // reads them at the same point, outside readSettings.
   ANTwriteFlag(Writer, E, "escape_data_for_xml_to_hl7", Config.escapeDataForXmlToHL7());
   ANTwriteFlag(Writer, E, "validate_data_for_xml_to_hl7", Config.validateDataForXmlToHL7());
}

void ANTreadAppSettings(VXMengineInternal& Engine, ARFreader& Reader, const ARFelement& Parent)
{
   ARFreadScope AppSettings(Reader, ARFelement(&Parent, "app_settings"));
   // Without an app_settings element nothing is changed, and the current configuration stays the
   // one it was.
   if (!AppSettings.found())
      return;
   ARFelement Inner(&AppSettings.element(), "config", ARFattribute("name"));
   while (Reader.beginElement(Inner))
   {
      VXMsettingsLines Lines;
      // The line of the config element is kept before any property is read, because Reader.line()
      // moves on with the reading and the final check needs the place where the settings began.
      Lines.Settings = ANTonLine(Reader.line());
      const unsigned ConfigIndex =
          ANTfindConfig(Engine, Inner.attribute.value, "config", Reader.line());
      // This has to come before the rest of the loop body: message names, Engine.config() and the
      // configuration named in error messages all depend on the current configuration. It is not
      // restored afterwards, so the last config element read stays current.
      Engine.setCurrentConfig(ConfigIndex);
      // Older files name their catch-all message here; the setting is never written.
      Engine.setIgnoreMessageIndex(
          ANTmessageIndexByName(Engine, ANTreadValue(Reader, Inner, "ignore_message")));
      // The writer names the acknowledgement message only when there is one.
      const COLstring AckMessage = ANTreadValue(Reader, Inner, "ack_message");
      const uint32_t AckIndex = ANTmessageIndexByName(Engine, AckMessage);
      // Only a name that is present and matches no message fails the load. An absent property also
      // yields an index beyond the count, but that is the normal way to say that there is no
      // acknowledgement message, and it is stored as such.
      if (Reader.success() && AckIndex >= Engine.countOfMessage())
         ANTrefuseMessageReference(AckMessage, "ack_message" + ANTonLine(Reader.line()) +
                                                   ", configuration " +
                                                   ANTcurrentConfigQuoted(Engine));
      Engine.setAckMessageIndex(ConfigIndex, AckIndex);
      readSettings(Reader, Inner, Engine);
      // Lines.Levels collects one place for each separator_info element. It stays empty when the
      // file has none and the existing levels are kept, so its size can be smaller than the number
      // of levels.
      readSeparatorInfos(Reader, Inner, Engine.config(), Lines.Levels);
      readConnectionInfos(Reader, Inner, Engine.config());
      Engine.config().setEscapeDataForXmlToHL7(
          ANTreadFlag(Reader, Inner, "escape_data_for_xml_to_hl7"));
      Engine.config().setValidateDataForXmlToHL7(
          ANTreadFlag(Reader, Inner, "validate_data_for_xml_to_hl7"));
      // The check runs after the levels and databases are read, since an index can be judged only
      // against the final settings. Lines lets it point to where the settings and the levels stand
      // in the file.
      VXMcheckSettingsIndexes(Engine, Engine.configName(ConfigIndex), &Lines);
      Reader.endElement(Inner);
   }
}
