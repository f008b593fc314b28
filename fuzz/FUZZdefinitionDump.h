// The whole definition of an engine as its getters show it, as text: every setting, grammar,
// table, message and table grammar of every configuration, read through the exported getters
// where the interface has them, and through the model for what only the model shows (message
// grammar trees, validation rules, the nodes table grammars are bound to, map items). Two engines
// that give the same text hold the same definition; the text is made without the writer of the
// definition file, so a save that drops what a getter shows is seen when the reloaded engine's
// text differs. Column ids are left out: they are the engine's own numbering of the columns it
// made, which a file does not hold (a load numbers the columns afresh).
#pragma once

#include "vxm.h"

#include "../src/VXF/VXMengineHandle.h"
#include "../src/VXM/VXMdefinitionHandle.h"
#include "../src/VXM/VXMengineInternal.h"
#include "../src/VXM/VXMmapItem.h"
#include "../src/VXM/VXMmessageDefinitionInternal.h"
#include "../src/VXM/VXMmessageGrammar.h"
#include "../src/VXM/VXMmessageNodeAddress.h"
#include "../src/VXM/VXMsegmentGrammar.h"
#include "../src/VXM/VXMsegmentIdentifier.h"
#include "../src/VXM/VXMsegmentValidationRule.h"
#include "../src/VXM/VXMtableDefinitionInternal.h"
#include "../src/VXM/VXMtableGrammarInternal.h"
#include "../src/VXM/VXMtableMapSet.h"

#include <functional>
#include <string>

namespace FUZZdefinitionDump
{
// Builds the whole text in one string that the helpers append to, so the order of the calls is the
// order of the lines. It reads one engine two ways: through the exported getters with Engine, and
// through Model where an address, a rule or a tree is needed. Both are addressed with the same
// indexes, so a position counted through an export is used on the model as it stands. A Writer
// serves one dump: a second call of dump() would append to the text of the first.
class Writer
{
public:
   // Takes no reference on the engine, so the caller must keep the handle alive as long as the
   // Writer. The initializers read the parameter Engine, which hides the member of the same name.
   explicit Writer(VXMhandle Engine)
       : Engine(Engine), Model(VXMengineHandle::fromHandle(Engine).engineInternal())
   {
   }

   // Writes the engine-wide part once, then makes each configuration current in turn and writes
   // what depends on it. With two configurations and the second current, the text starts with
   // "current config = 1", holds the sections 0 and 1, and the engine is back at 1 on return.
   std::string dump()
   {
      uint64_t Current = 0, Configs = 0;
      // Read before the loop below, which changes the current configuration; the value is both
      // shown and used for the way back.
      take(_VXMengineGetCurrentConfig(Engine, &Current));
      take(_VXMengineCountOfConfig(Engine, &Configs));
      line("current config", Current);
      engineWide(Configs);
      for (uint32_t c = 0; c < Configs; ++c)
      {
         // The getters of grammars, settings and match order take no configuration index, so the
         // switch has to come before perConfiguration, or each section would show the same
         // configuration.
         take(_VXMengineSetCurrentConfig(Engine, c));
         Text += "== configuration " + std::to_string(c) + "\n";
         perConfiguration(c, Configs);
      }
      // The dump is taken between edits of an engine that stays in use, and those edits act on the
      // current configuration, so the caller must find it as it was.
      take(_VXMengineSetCurrentConfig(Engine, uint32_t(Current)));
      return Text;
   }

private:
   // An error of a getter is part of what it shows.
   void take(VXMhandle Error)
   {
      // Null means the call succeeded and leaves no trace in the text.
      if (Error == nullptr)
         return;
      const char* pText = nullptr;
      _VXMerrorGetDescription(Error, &pText);
      // The description is copied into Text while the error handle is still held; the release
      // comes last.
      Text += std::string("(error: ") + (pText ? pText : "") + ")\n";
      _VXMerrorRelease(Error);
   }
   // Bytes, 16-bit and 32-bit values widen to this overload and are written as decimal numbers, so
   // a separator that is a control byte stays visible: the byte 0x7C is shown as 124, not as a
   // character.
   void line(const std::string& What, uint64_t Value)
   {
      Text += What + " = " + std::to_string(Value) + "\n";
   }
   // A null pointer is written as (null) between the quotes and an empty string as nothing between
   // them, so the two are told apart when texts are compared.
   void line(const std::string& What, const char* pValue)
   {
      Text += What + " = `" + (pValue ? pValue : "(null)") + "'\n";
   }
   // Shows and frees a buffer that a dump export allocated. The call of the export stands in the
   // argument list, so it has run before this body starts, and pBuffer is a reference and
   // therefore shows what the export stored. It is set back to null so that the caller can use the
   // same variable for the next dump without meeting a freed pointer.
   void buffer(const std::string& What, VXMhandle Error, char*& pBuffer)
   {
      take(Error);
      line(What, pBuffer);
      _VXMengineFreeBuffer(&pBuffer);
      pBuffer = nullptr;
   }
   // Runs one string getter, given as a callable that receives the address of the result. The
   // error line, if there is one, comes before the value line, and the value starts as null, so a
   // getter that fails without storing anything is shown as (null).
   template <class Get> void text(const std::string& What, Get get)
   {
      const char* pValue = nullptr;
      take(get(&pValue));
      line(What, pValue);
   }
   // The counterpart of text() for getters that store a 64-bit value. Getters that store a
   // narrower type can't go through it, because the callable is handed a uint64_t pointer; their
   // callers use a variable of the right width with take() and line().
   template <class Get> void number(const std::string& What, Get get)
   {
      uint64_t Value = 0;
      take(get(&Value));
      line(What, Value);
   }
   // Returns a count for the loops and reports an error in the text. The value starts at zero, so
   // a count that fails without storing anything makes the caller's loop run no times.
   uint64_t count(VXMhandle (*Count)(VXMhandle, uint64_t*), VXMhandle Handle)
   {
      uint64_t Value = 0;
      take(Count(Handle, &Value));
      return Value;
   }

   // Writes what is read once for the engine, before the first switch of configuration. Equations
   // of tables and messages belong to a configuration too, but their getters take its index, so
   // they are read here for all configurations without making any of them current.
   void engineWide(uint64_t Configs)
   {
      uint64_t Value = 0;
      unsigned char Flag = 0;
      number("incoming config", [&](uint64_t* p) { return _VXMengineGetIncomingConfigIndex(Engine, p); });
      number("outgoing config", [&](uint64_t* p) { return _VXMengineGetOutgoingConfigIndex(Engine, p); });
      text("description", [&](const char** p) { return _VXMengineGetVmdDescription(Engine, p); });
      number("java double", [&](uint64_t* p)
             { return _VXMengineGetUseMachineDoubleTypeInJavaGeneration(Engine, p); });
      number("dotnet", [&](uint64_t* p) { return _VXMengineGetUseDotNetProperties(Engine, p); });
      number("strict grammar", [&](uint64_t* p)
             { return _VXMengineGetRejectBadSegmentGrammarFlag(Engine, p); });
      take(_VXMengineIsUsingPassthruMapping(Engine, &Flag));
      line("passthru", Flag);
      for (uint32_t c = 0; c < Configs; ++c)
         text("config " + std::to_string(c),
              [&](const char** p) { return _VXMengineConfigName(Engine, c, p); });
      const uint64_t Tables = count(_VXMengineGetCountOfTable, Engine);
      for (uint32_t t = 0; t < Tables; ++t)
      {
         VXMhandle Table = nullptr;
         take(_VXMengineGetTable(Engine, t, &Table));
         const std::string T = "table " + std::to_string(t);
         text(T, [&](const char** p) { return _VXMtableDefinitionGetTableName(Table, p); });
         text(T + " description",
              [&](const char** p) { return _VXMtableDefinitionGetDescription(Table, p); });
         number(T + " db action", [&](uint64_t* p) { return _VXMtableDefinitionGetDbAction(Table, p); });
         number(T + " key column",
                [&](uint64_t* p) { return _VXMtableDefinitionGetKeyColumnIndex(Table, p); });
         const uint64_t Columns = count(_VXMtableDefinitionGetCountOfColumn, Table);
         for (uint32_t k = 0; k < Columns; ++k)
         {
            const std::string C = T + " column " + std::to_string(k);
            uint32_t Type = 0;
            text(C, [&](const char** p) { return _VXMtableDefinitionGetColumnName(Table, k, p); });
            take(_VXMtableDefinitionGetColumnType(Table, k, &Type));
            // The type is stored in 32 bits, so it is read by hand rather than through number().
            line(C + " type", Type);
            number(C + " key", [&](uint64_t* p) { return _VXMtableDefinitionGetColumnIsKey(Table, k, p); });
            text(C + " description", [&](const char** p)
                 { return _VXMtableDefinitionGetColumnDescription(Table, k, p); });
            // Two lines per configuration and column: with two configurations, column 0 of table 0
            // gives "in 0", "out 0", "in 1" and "out 1".
            for (uint32_t c = 0; c < Configs; ++c)
            {
               text(C + " in " + std::to_string(c), [&](const char** p)
                    { return _VXMtableDefinitionGetIncomingEquation(Table, c, k, p); });
               text(C + " out " + std::to_string(c), [&](const char** p)
                    { return _VXMtableDefinitionGetOutgoingEquation(Table, c, k, p); });
            }
         }
      }
      const uint64_t Messages = count(_VXMengineCountOfMessage, Engine);
      for (uint32_t m = 0; m < Messages; ++m)
      {
         VXMhandle Message = nullptr;
         take(_VXMengineGetMessage(Engine, m, &Message));
         const std::string M = "message " + std::to_string(m);
         text(M, [&](const char** p) { return _VXMmessageGetName(Message, p); });
         text(M + " description", [&](const char** p) { return _VXMmessageGetDescription(Message, p); });
         for (uint32_t c = 0; c < Configs; ++c)
         {
            text(M + " in " + std::to_string(c),
                 [&](const char** p) { return _VXMmessageGetIncomingEquation(Message, c, p); });
            text(M + " out " + std::to_string(c),
                 [&](const char** p) { return _VXMmessageGetOutgoingEquation(Message, c, p); });
         }
      }
      (void)Value;
   }

   // Expects the configuration to be current already: the calls below read whatever the engine has
   // current and don't pass the index on.
   void perConfiguration(uint32_t ConfigIndex, uint64_t Configs)
   {
      (void)Configs;
      settings();
      grammars();
      matchOrder();
      const uint64_t Tables = count(_VXMengineGetCountOfTable, Engine);
      for (uint32_t t = 0; t < Tables; ++t)
      {
         VXMhandle Table = nullptr;
         take(_VXMengineGetTable(Engine, t, &Table));
         const std::string T = "table " + std::to_string(t);
         const uint64_t Sets = count(_VXMtableDefinitionGetCountOfMapSet, Table);
         // The exports give the names of the map sets, the model gives the items in them. The same
         // t and s are used for both, so the name line and the map lines under it describe one map
         // set.
         const VXMtableDefinitionInternal& Definition = *Model.table(t);
         for (uint32_t s = 0; s < Sets; ++s)
         {
            text(T + " mapset " + std::to_string(s),
                 [&](const char** p) { return _VXMtableDefinitionGetMapSetName(Table, s, p); });
            const VXMtableMapSet& MapSet = Definition.mapSetConst(s);
            // Bounded by the columns and by the items, since the two counts come from different
            // objects: with three columns and two items, maps 0 and 1 are written and the third
            // column gets no line.
            for (unsigned c = 0; c < Definition.countOfColumn() && c < MapSet.countOfMapItem(); ++c)
               Text += "  map " + std::to_string(c) + " " +
                       address(MapSet.mapItem(c).nodeAddress()) + "\n";
         }
      }
      const uint64_t Messages = count(_VXMengineCountOfMessage, Engine);
      for (uint32_t m = 0; m < Messages; ++m)
         message(m);
      (void)ConfigIndex;
   }

   void settings()
   {
      VXMhandle Config = nullptr;
      char* pBuffer = nullptr;
      // The handle is fetched anew for each section, after the switch, so that it stands for the
      // configuration being written.
      take(_VXMengineConfig(Engine, &Config));
      // The dump export's text comes first and the single getters follow, so a setting that the
      // dump leaves out still shows in a line of its own.
      buffer("settings", _VXMconfigDump(Config, &pBuffer), pBuffer);
      const uint64_t Levels = count(_VXMconfigGetCountOfLevel, Config);
      for (uint32_t l = 0; l < Levels; ++l)
      {
         const std::string L = "level " + std::to_string(l);
         // The separator getter stores one byte, so it needs a variable of that size and not the
         // 64-bit one of number().
         unsigned char Char = 0;
         take(_VXMconfigGetSepChar(Config, l, &Char));
         line(L + " separator", Char);
         number(L + " repeat", [&](uint64_t* p) { return _VXMconfigGetRepeatChar(Config, l, p); });
         number(L + " escaped", [&](uint64_t* p) { return _VXMconfigGetSepEscapedChar(Config, l, p); });
         number(L + " escaped repeat",
                [&](uint64_t* p) { return _VXMconfigGetEscapedRepeatChar(Config, l, p); });
         number(L + " position", [&](uint64_t* p) { return _VXMconfigGetSepCharPosition(Config, l, p); });
         number(L + " repeat position",
                [&](uint64_t* p) { return _VXMconfigGetRepeatCharPosition(Config, l, p); });
      }
      unsigned char Char = 0;
      take(_VXMconfigGetEscapeChar(Config, &Char));
      line("escape", Char);
      number("escape escaped", [&](uint64_t* p) { return _VXMconfigGetEscapeCharEscaped(Config, p); });
      number("escape position", [&](uint64_t* p) { return _VXMconfigGetEscapeCharPosition(Config, p); });
      text("header", [&](const char** p) { return _VXMconfigGetHeaderSegment(Config, p); });
      number("header skip",
             [&](uint64_t* p) { return _VXMconfigGetCountOfHeaderFieldToSkip(Config, p); });
      // Sixteen bits wide, as the two getters below store them; used for the lowest and then for
      // the highest character.
      uint16_t Wide = 0;
      take(_VXMconfigGetLowestNonEscapedChar(Config, &Wide));
      line("lowest", Wide);
      take(_VXMconfigGetHighestNonEscapedChar(Config, &Wide));
      line("highest", Wide);
      number("parse separators", [&](uint64_t* p) { return _VXMconfigGetParseSeparatorChars(Config, p); });
      number("trailing", [&](uint64_t* p) { return _VXMconfigGetOutputTrailingSeparators(Config, p); });
      number("line feeds", [&](uint64_t* p) { return _VXMconfigGetOutputSegmentLineFeeds(Config, p); });
      number("schema file", [&](uint64_t* p) { return _VXMconfigGetXmlSchemaSingleFile(Config, p); });
      number("checker 3", [&](uint64_t* p) { return _VXMconfigGetUseSegmentChecker3(Config, p); });
      number("untyped tree",
             [&](uint64_t* p) { return _VXMconfigGetDisableUntypedTreeInException(Config, p); });
      number("python none", [&](uint64_t* p) { return _VXMconfigGetDisablePythonNone(Config, p); });
      number("database on", [&](uint64_t* p) { return _VXMconfigGetIsDatabaseFunctionOn(Config, p); });
      take(_VXMconfigGetEscapeDataForXmlToHL7(Config, &Char));
      line("escape xml", Char);
      take(_VXMconfigGetValidateDataForXmlToHL7(Config, &Char));
      line("validate xml", Char);
      number("parser version", [&](uint64_t* p) { return _VXMconfigGetParserVersion(Config, p); });
      uint32_t Limit = 0;
      take(_VXMconfigGetMaximumRepeatMappingLimit(Config, &Limit));
      line("repeat limit", Limit);
      text("charset", [&](const char** p) { return _VXMconfigGetMessageCharSet(Config, p); });
      text("preset", [&](const char** p) { return _VXMconfigGetPresetConfig(Config, p); });
      text("stub dir", [&](const char** p) { return _VXMconfigGetStubFileDir(Config, p); });
      text("stub language", [&](const char** p) { return _VXMconfigGetStubFileLanguage(Config, p); });
      text("stub prefix", [&](const char** p) { return _VXMconfigGetStubFilePrefix(Config, p); });
      number("xml delimiter", [&](uint64_t* p) { return _VXMconfigGetXmlDelimiter(Config, p); });
      text("xml encoder", [&](const char** p) { return _VXMconfigGetXmlEncoder(Config, p); });
      text("main", [&](const char** p) { return _VXMconfigGetMainFunction(Config, p); });
      text("parse complete", [&](const char** p) { return _VXMconfigGetParseCompleteFunction(Config, p); });
      text("post process", [&](const char** p) { return _VXMconfigGetPostProcessFunction(Config, p); });
      text("outgoing main", [&](const char** p) { return _VXMconfigGetOutgoingMainFunction(Config, p); });
      text("outgoing post process",
           [&](const char** p) { return _VXMconfigGetOutgoingPostProcessFunction(Config, p); });
      // With no databases the loop writes nothing, but the default index is still shown.
      const uint64_t Databases = count(_VXMconfigGetDatabaseCount, Config);
      number("default database", [&](uint64_t* p) { return _VXMconfigGetDefaultDatabaseIndex(Config, p); });
      for (uint32_t d = 0; d < Databases; ++d)
      {
         const std::string D = "database " + std::to_string(d);
         text(D + " label", [&](const char** p) { return _VXMconfigGetDatabaseLabel(Config, d, p); });
         text(D + " api", [&](const char** p) { return _VXMconfigGetDatabaseAPI(Config, d, p); });
         text(D + " name", [&](const char** p) { return _VXMconfigGetDatabaseName(Config, d, p); });
         text(D + " user", [&](const char** p) { return _VXMconfigGetDatabaseUserName(Config, d, p); });
         text(D + " password",
              [&](const char** p) { return _VXMconfigGetDatabasePassword(Config, d, p); });
      }
   }

   // The index of a grammar handle among its kind in the current configuration ("none", or
   // "elsewhere" for one of another configuration).
   std::string indexOf(VXMhandle Handle, VXMhandle (*Count)(VXMhandle, uint64_t*),
                       VXMhandle (*Get)(VXMhandle, uint32_t, VXMhandle*))
   {
      // Handles differ from engine to engine, so writing one would make equal definitions give
      // different texts. The position in the collection is written instead: the third composite
      // gives "2". The search is by handle identity and linear, and runs in the configuration that
      // is current at the call.
      if (Handle == nullptr)
         return "none";
      const uint64_t N = count(Count, Engine);
      for (uint32_t i = 0; i < N; ++i)
      {
         VXMhandle Other = nullptr;
         take(Get(Engine, i, &Other));
         if (Other == Handle)
            return std::to_string(i);
      }
      return "elsewhere";
   }

   void grammars()
   {
      char* pBuffer = nullptr;
      // Date-time grammars, composites and segments are written in this order; references between
      // them appear as positions, so a changed order of a collection changes the lines that refer
      // to it as well.
      const uint64_t DateTimes = count(_VXMengineGetCountOfDateTimeGrammar, Engine);
      for (uint32_t g = 0; g < DateTimes; ++g)
      {
         VXMhandle Grammar = nullptr;
         take(_VXMengineGetDateTimeGrammar(Engine, g, &Grammar));
         const std::string G = "date-time " + std::to_string(g);
         text(G, [&](const char** p) { return _VXMdateTimeGrammarGetName(Grammar, p); });
         text(G + " description",
              [&](const char** p) { return _VXMdateTimeGrammarGetDescription(Grammar, p); });
         buffer(G + " mask", _VXMdateTimeGrammarDump(Grammar, &pBuffer), pBuffer);
         number(G + " required",
                [&](uint64_t* p) { return _VXMdateTimeGrammarGetAllFieldsRequired(Grammar, p); });
         const uint64_t Items = count(_VXMdateTimeGrammarGetCountOfMaskItem, Grammar);
         for (uint64_t i = 0; i < Items; ++i)
            number(G + " item " + std::to_string(i),
                   [&](uint64_t* p) { return _VXMdateTimeGrammarGetMaskItem(Grammar, i, p); });
      }
      // Enumeration grammars are shown by their number only; composite fields below refer to them
      // by position.
      line("enumeration grammars", count(_VXMengineGetCountOfEnumerationGrammar, Engine));
      const uint64_t Composites = count(_VXMengineGetCountOfComposite, Engine);
      for (uint32_t g = 0; g < Composites; ++g)
      {
         VXMhandle Composite = nullptr;
         take(_VXMengineGetComposite(Engine, g, &Composite));
         const std::string G = "composite " + std::to_string(g);
         text(G, [&](const char** p) { return _VXMcompositeGetName(Composite, p); });
         text(G + " description",
              [&](const char** p) { return _VXMcompositeGetDescription(Composite, p); });
         buffer(G + " dump", _VXMcompositeDump(Composite, &pBuffer), pBuffer);
         const uint64_t Fields = count(_VXMcompositeCountOfField, Composite);
         for (uint32_t f = 0; f < Fields; ++f)
         {
            const std::string F = G + " field " + std::to_string(f);
            uint64_t Type = 0;
            text(F, [&](const char** p) { return _VXMcompositeGetFieldName(Composite, f, p); });
            // Read by hand rather than through number(), because the value also decides which
            // grammar getter is asked below.
            take(_VXMcompositeGetFieldDataType(Composite, f, &Type));
            line(F + " type", Type);
            number(F + " length",
                   [&](uint64_t* p) { return _VXMcompositeGetFieldMaxLength(Composite, f, p); });
            number(F + " restricted", [&](uint64_t* p)
                   { return _VXMcompositeGetFieldIsLengthRestricted(Composite, f, p); });
            number(F + " required",
                   [&](uint64_t* p) { return _VXMcompositeGetFieldIsRequired(Composite, f, p); });
            VXMhandle Grammar = nullptr;
            // The data type picks the one getter that applies: 3 asks for a composite, 4 for a
            // Date/Time grammar and 5 for an enumeration. Any other type writes no reference line.
            // A field of type 4 that uses the second Date/Time grammar gives a line ending in
            // "date-time 1". Grammar starts as null, which indexOf writes as "none".
            if (Type == 3)
            {
               take(_VXMcompositeGetFieldCompositeType(Composite, f, &Grammar));
               Text += F + " composite " +
                       indexOf(Grammar, _VXMengineGetCountOfComposite, _VXMengineGetComposite) + "\n";
            }
            else if (Type == 4)
            {
               take(_VXMcompositeGetFieldDateTimeGrammar(Composite, f, &Grammar));
               Text += F + " date-time " +
                       indexOf(Grammar, _VXMengineGetCountOfDateTimeGrammar,
                               _VXMengineGetDateTimeGrammar) +
                       "\n";
            }
            else if (Type == 5)
            {
               take(_VXMcompositeGetFieldEnumerationGrammar(Composite, f, &Grammar));
               Text += F + " enumeration " +
                       indexOf(Grammar, _VXMengineGetCountOfEnumerationGrammar,
                               _VXMengineGetEnumerationGrammar) +
                       "\n";
            }
         }
      }
      const uint64_t Segments = count(_VXMengineGetCountOfSegment, Engine);
      for (uint32_t s = 0; s < Segments; ++s)
      {
         VXMhandle Segment = nullptr;
         take(_VXMengineGetSegment(Engine, s, &Segment));
         segment(s, Segment);
      }
   }

   // Index and Segment must name the same segment of the current configuration: the handle serves
   // the getters, the index finds the segment in the model for its rules and identifier addresses.
   void segment(uint32_t Index, VXMhandle Segment)
   {
      const std::string S = "segment " + std::to_string(Index);
      text(S, [&](const char** p) { return _VXMsegmentGetName(Segment, p); });
      text(S + " description", [&](const char** p) { return _VXMsegmentGetDescription(Segment, p); });
      number(S + " delimiters", [&](uint64_t* p) { return _VXMsegmentGetHasDelimiters(Segment, p); });
      const VXMsegmentGrammar& Grammar = *Model.segment(Index);
      const uint64_t Fields = count(_VXMsegmentCountOfField, Segment);
      for (uint32_t f = 0; f < Fields; ++f)
      {
         const std::string F = S + " field " + std::to_string(f);
         text(F, [&](const char** p) { return _VXMsegmentGetFieldName(Segment, f, p); });
         VXMhandle Type = nullptr;
         take(_VXMsegmentGetFieldType(Segment, f, &Type));
         // The type of a segment field is a composite, so it is written as a position among the
         // composites.
         Text += F + " type " +
                 indexOf(Type, _VXMengineGetCountOfComposite, _VXMengineGetComposite) + "\n";
         number(F + " repeats", [&](uint64_t* p) { return _VXMsegmentGetFieldMaxRepeats(Segment, f, p); });
         number(F + " required", [&](uint64_t* p) { return _VXMsegmentGetFieldIsRequired(Segment, f, p); });
         number(F + " width", [&](uint64_t* p) { return _VXMsegmentGetFieldWidth(Segment, f, p); });
         text(F + " in",
              [&](const char** p) { return _VXMsegmentGetFieldIncomingEquation(Segment, f, p); });
         text(F + " out",
              [&](const char** p) { return _VXMsegmentGetFieldOutgoingEquation(Segment, f, p); });
         // The rules are read from the model in their stored order, so two fields with the same
         // rules in another order give different texts.
         for (unsigned r = 0; r < Grammar.countOfValidationRules(f); ++r)
            Text += F + " rule " + std::to_string(r) + " " + rule(*Grammar.validationRule(f, r)) +
                    "\n";
      }
      const uint64_t Identifiers = count(_VXMsegmentGetCountOfIdentifier, Segment);
      for (uint32_t i = 0; i < Identifiers; ++i)
      {
         text(S + " identifier " + std::to_string(i),
              [&](const char** p) { return _VXMsegmentGetIdentifierValue(Segment, i, p); });
         // The loop counts through the export and the address comes from the model, so the index
         // is checked against the model's own count before it is used there.
         if (i < Grammar.countOfIdentifier())
            Text += "  at " + address(Grammar.identifier(i).nodeAddress()) + "\n";
      }
   }

   // Writes the id and name of a rule, then each property of the fixed list that the rule answers.
   // A rule whose expression was set to ^-?[0-9]*$ shows RegularExpression=`^-?[0-9]*$' among
   // them.
   static std::string rule(const VXMsegmentValidationRule& Rule)
   {
      std::string Text = std::to_string(Rule.ruleId()) + " `" + Rule.name().c_str() + "'";
      // A property that is not in this list does not appear in the text, so a difference in it
      // would go unnoticed; a new kind of rule property has to be added here.
      static const char* const Keys[] = {"Code",        "CodeOnError",         "DependentFieldIndex",
                                         "DependentFieldRegExp", "Description", "FieldIndex",
                                         "FieldRegExp", "RegularExpression"};
      for (const char* Key : Keys)
      {
         // Rules of different kinds need not know every key. Each key has its own try block, so
         // one that is refused with a COLerror is left out and the following keys are still asked.
         try
         {
            // The whole entry is built before it is appended, so a property that throws leaves no
            // half-written key in Text.
            Text += std::string(" ") + Key + "=`" + Rule.property(Key).c_str() + "'";
         }
         catch (const COLerror&)
         {
         }
      }
      return Text;
   }

   // One pair of node index and repeat index per level, outermost first: node 1 repeat 0, then
   // node 3 repeat 2, gives [(1,0)(3,2)]. An address of depth zero gives [].
   static std::string address(const VXMmessageNodeAddress& Address)
   {
      std::string Text = "[";
      for (unsigned l = 0; l < Address.depth(); ++l)
         Text += "(" + std::to_string(Address.nodeIndex(l)) + "," +
                 std::to_string(Address.repeatIndex(l)) + ")";
      return Text + "]";
   }

   void matchOrder()
   {
      unsigned char Flag = 0;
      take(_VXMengineGetLastMessageMatchesAll(Engine, &Flag));
      line("last matches all", Flag);
      number("ignore message", [&](uint64_t* p) { return _VXMengineGetIgnoreMessageIndex(Engine, p); });
      number("ack message", [&](uint64_t* p) { return _VXMengineGetAckMessageIndex(Engine, p); });
      VXMhandle Place = nullptr;
      // Walks the match order place by place and writes the message index of each, since a place
      // is a handle and means nothing in another engine. An order of the third, first and second
      // message gives "match order 2 0 1".
      take(_VXMengineFirstMessage(Engine, &Place));
      Text += "match order";
      // The limit on steps ends the walk even if the places should lead back to one another.
      for (int Steps = 0; Place != nullptr && Steps < 100000; ++Steps)
      {
         uint32_t Index = 0;
         take(_VXMengineMessageIndexFromMatchIndex(Engine, Place, &Index));
         Text += " " + std::to_string(Index);
         // Starts as null on each step, so a call that stores no next place ends the walk instead
         // of repeating the present one.
         VXMhandle Next = nullptr;
         take(_VXMengineNextMessage(Engine, Place, &Next));
         Place = Next;
      }
      Text += "\n";
   }

   // The preorder number of Node in the tree of Root (as a definition file counts them).
   static int preorder(const VXMmessageGrammar& Root, const VXMmessageGrammar* pNode)
   {
      // Counts the nodes visited before pNode, a parent before its children and these in order.
      // For a root with the children A and C, where A holds B, the numbers are root 0, A 1, B 2
      // and C 3.
      int Number = 0;
      // A std::function and not a plain lambda, because the walk calls itself by name.
      std::function<bool(const VXMmessageGrammar&)> walk = [&](const VXMmessageGrammar& Item)
      {
         // Compared before the count goes up, so Number is left at the position of the node found;
         // the true result then passes up through every level and stops further counting.
         if (&Item == pNode)
            return true;
         ++Number;
         for (unsigned i = 0; i < Item.countOfSubGrammar(); ++i)
            if (walk(*Item.subGrammar(i)))
               return true;
         return false;
      };
      // A node outside this tree gives -1, and so does null, which equals the address of no node.
      return walk(Root) ? Number : -1;
   }

   // Writes one line per node and then its children, indented by two blanks per level. The flags
   // and the repeat limit stand in the line of the node itself, so a difference shows at the place
   // in the tree where it occurs.
   static void grammarTree(std::string& Text, const VXMmessageGrammar& Node, int Depth)
   {
      Text += std::string(size_t(Depth) * 2, ' ');
      // A segment node may have no segment set; it is written as (none) instead of reading a name
      // through null.
      if (Node.isNode())
         Text += "segment " + std::string(Node.segment() ? Node.segment()->name().c_str() : "(none)");
      else
         Text += std::string("group `") + Node.grammarName().c_str() + "'";
      Text += " optional " + std::to_string(Node.isOptional()) + " repeating " +
              std::to_string(Node.isRepeating()) + " unordered " +
              std::to_string(Node.ignoreSegmentOrder()) + " max " +
              std::to_string(Node.maximumRepeat()) + "\n";
      // Bounds the recursion: a node at depth 200 still gets its line, its children do not.
      if (Depth < 200)
         for (unsigned i = 0; i < Node.countOfSubGrammar(); ++i)
            grammarTree(Text, *Node.subGrammar(i), Depth + 1);
   }

   // Writes a table grammar node and, below it, its sub grammars. Node must not be null, which
   // both callers check. Root is the message grammar of the same message, handed down unchanged so
   // that bindings at any depth are numbered within one tree.
   void tableGrammar(VXMhandle Node, const VXMmessageGrammar& Root, int Depth)
   {
      const std::string Indent(size_t(Depth) * 2 + 2, ' ');
      uint64_t IsNode = 0, Value = 0;
      take(_VXMtableGrammarGetIsNode(Node, &IsNode));
      const char* pName = nullptr;
      take(_VXMtableGrammarGetName(Node, &pName));
      Text += Indent + (IsNode ? "table" : "group") + " `" + (pName ? pName : "") + "'";
      take(_VXMtableGrammarGetFieldIndex(Node, &Value));
      Text += " field " + std::to_string(Value);
      take(_VXMtableGrammarGetMapSetIndex(Node, &Value));
      Text += " mapset " + std::to_string(Value);
      VXMhandle Table = nullptr;
      // Only a table node is asked for its table; a group's line goes straight on to the binding.
      if (IsNode)
      {
         take(_VXMtableGrammarGetTable(Node, &Table));
         Text += " table " + indexOf(Table, _VXMengineGetCountOfTable, _VXMengineGetTable);
      }
      VXMhandle Bound = nullptr;
      take(_VXMtableGrammarGetMessageGrammar(Node, &Bound));
      // The export tells whether the node is bound. The number needs the model's node, since
      // preorder compares addresses of message grammar nodes, so the handle is turned into the
      // model object. A binding to a node outside Root is written as -1 and so stays distinct from
      // "none".
      const VXMtableGrammarInternal* pNode =
          VXMdefinitionObjectOf<VXMtableGrammarInternal>(Node, VXMdefinitionKind::TableGrammar);
      Text += " bound " + (Bound == nullptr || pNode == nullptr
                               ? std::string("none")
                               : std::to_string(preorder(Root, pNode->messageGrammar())));
      Text += "\n";
      uint64_t Count = 0;
      take(_VXMtableGrammarGetCountOfSubGrammar(Node, &Count));
      // The depth limit is part of the loop condition: at depth 200 the node's own line is written
      // and no sub grammar is visited.
      for (uint32_t i = 0; i < Count && Depth < 200; ++i)
      {
         VXMhandle Sub = nullptr;
         take(_VXMtableGrammarGetSubGrammar(Node, i, &Sub));
         if (Sub != nullptr)
            tableGrammar(Sub, Root, Depth + 1);
      }
   }

   // Writes what the engine-wide part leaves out of a message: its flags, its identifiers with
   // their addresses, and its two trees. Name, description and equations are written there
   // already.
   void message(uint32_t Index)
   {
      VXMhandle Message = nullptr;
      take(_VXMengineGetMessage(Engine, Index, &Message));
      const std::string M = "message " + std::to_string(Index);
      number(M + " unknown segments",
             [&](uint64_t* p) { return _VXMmessageGetIgnoreUnknownSegments(Message, p); });
      number(M + " unordered",
             [&](uint64_t* p) { return _VXMmessageGetIgnoreSegmentOrder(Message, p); });
      // Taken by the same index as the handle above, so the identifiers from the exports and the
      // addresses and grammar from the model belong to one message.
      const VXMmessageDefinitionInternal& Definition = *Model.message(Index);
      const uint64_t Identifiers = count(_VXMmessageGetCountOfIdentifier, Message);
      for (uint32_t i = 0; i < Identifiers; ++i)
      {
         const std::string I = M + " identifier " + std::to_string(i);
         text(I + " segment", [&](const char** p) { return _VXMmessageGetIdentSegment(Message, i, p); });
         text(I + " value", [&](const char** p) { return _VXMmessageGetIdentValue(Message, i, p); });
         if (i < Definition.countOfIdentifier())
            Text += "  at " + address(Definition.identAddress(i)) + "\n";
      }
      Text += M + " grammar\n";
      // Starts at depth 1, so the root is indented under its heading.
      grammarTree(Text, Definition.messageGrammar(), 1);
      VXMhandle Root = nullptr;
      take(_VXMmessageGetTableGrammar(Message, &Root));
      Text += M + " table grammar\n";
      // A message without a table grammar keeps the heading with nothing below it.
      if (Root != nullptr)
         tableGrammar(Root, Definition.messageGrammar(), 0);
   }

   VXMhandle Engine;
   VXMengineInternal& Model;
   // Grows through the whole dump. Errors of getters are written into it where they occur, so an
   // engine that refuses a call gives another text than one that answers it.
   std::string Text;
};

// Makes a new Writer per call, so each text starts empty and two results can be compared as
// strings. The engine's current configuration is switched during the call and set back before it
// returns, so the engine must not be used by anyone else meanwhile.
inline std::string of(VXMhandle Engine)
{
   return Writer(Engine).dump();
}
} // namespace FUZZdefinitionDump
