/*
 * Rebuilds an archive definition as a runtime engine definition. ATTcopyEngine checks the source,
 * clears the target, and then copies the configurations, the tables with their map sets, the
 * messages and the match orders, in that order, since later parts refer to earlier ones.
 * References between archive objects are pointers, so CopyState keeps maps from archive objects to
 * their runtime counterparts, which are paired by equal index after both sides exist. Many calls
 * on the target act on its current configuration, so CopyState::select must run before anything
 * that belongs to one configuration is copied.
 */
#include "ATTcopyEngine.h"

#include "../COL/COLerror.h"
#include "../COL/COLpairingMap.h"
#include "../LAN/LANfunction.h"
#include "../REX/REXmatcher.h"
#include "../VXAR/VXARengineInternal.h"
#include "../VXM/VXMcompositeGrammar.h"
#include "../VXM/VXMconfig.h"
#include "../VXM/VXMdateTimeGrammar.h"
#include "../VXM/VXMdbInfo.h"
#include "../VXM/VXMengineInternal.h"
#include "../VXM/VXMmapItem.h"
#include "../VXM/VXMmessageDefinitionInternal.h"
#include "../VXM/VXMmessageGrammar.h"
#include "../VXM/VXMmessageNodeAddress.h"
#include "../VXM/VXMsegmentGrammar.h"
#include "../VXM/VXMsegmentIdentifier.h"
#include "../VXM/VXMsegmentValidationRuleConditionalField.h"
#include "../VXM/VXMsegmentValidationRulePython.h"
#include "../VXM/VXMsegmentValidationRuleRegExpPair.h"
#include "../VXM/VXMsegmentValidationRuleRegularExpression.h"
#include "../VXM/VXMsegmentValidationRuleSituationalPython.h"
#include "../VXM/VXMsepInfo.h"
#include "../VXM/VXMtableDefinitionInternal.h"
#include "../VXM/VXMtableGrammarInternal.h"
#include "../VXM/VXMtableMapSet.h"

#include <cstdlib>

namespace
{
// The state passed through all copy steps. It holds references only, so source and target must
// outlive it.
struct CopyState
{
   const VXARengineInternal& Source;
   VXMengineInternal& Target;
   CopyState(const VXARengineInternal& Source, VXMengineInternal& Target) : Source(Source), Target(Target) {}
   // The archive configuration being copied (the target's current one).
   unsigned long Config = 0;
   // Composites, date-time grammars and segments are paired for one configuration at a time: the
   // fill functions clear these maps and build them again, so a lookup is valid only for the
   // configuration last filled.
   COLpairingMap<VXARcompositeGrammar, VXMcompositeGrammar> Composites;
   COLpairingMap<VXARdateTimeGrammar, VXMdateTimeGrammar> DateTimes;
   COLpairingMap<VXARsegmentGrammar, VXMsegmentGrammar> Segments;
   // Tables are shared by all configurations, so this map is filled once, by copyMessage.
   COLpairingMap<VXARtableDefinitionInternal, VXMtableDefinitionInternal> Tables;
   // Holds the message grammar nodes of one message in one configuration; copyMessage clears it
   // before each use.
   COLpairingMap<VXARmessageGrammar, VXMmessageGrammar> MessageGrammars;

   // The archive side of the selected configuration. It follows Config, so the result changes with
   // each select().
   VXARconfigPlugin& plugin() const { return *Source.configPlugin(Config); }

   // Moves both sides together. If only one index moved, parts of one archive configuration would
   // be written into another one of the target.
   void select(unsigned long ConfigIndex)
   {
      Config = ConfigIndex;
      Target.setCurrentConfig(static_cast<unsigned>(ConfigIndex));
   }
};

// Pairs by position, which holds only because copyComposite adds the target's composites in
// archive order. The count test catches a call made before all of them have been added.
void fillCompositeMap(CopyState& State)
{
   VXARconfigPlugin& Plugin = State.plugin();
   COL_PRE_AT("ATTcopyComposite", Plugin.countOfComposite() == State.Target.countOfComposite());
   State.Composites.clear();
   for (uint32_t i = 0; i < Plugin.countOfComposite(); ++i)
      State.Composites.pair(Plugin.composite(i), State.Target.composite(i));
}

// Also tests that both sides stand on the same configuration, since equal counts alone would not
// show a mismatch.
void fillDateTimeMap(CopyState& State)
{
   VXARconfigPlugin& Plugin = State.plugin();
   COL_PRE_AT("ATTcopyDateTime", State.Config == State.Target.currentConfig());
   COL_PRE_AT("ATTcopyDateTime", Plugin.countOfDateTimeGrammar() == State.Target.countOfDateTimeGrammar());
   State.DateTimes.clear();
   for (uint32_t i = 0; i < Plugin.countOfDateTimeGrammar(); ++i)
      State.DateTimes.pair(Plugin.dateTimeGrammar(i), State.Target.dateTimeGrammar(i));
}

// Needs copySegment to have run for this configuration. copyMessage calls it again for each one,
// because by then the map holds the segments of the configuration copied last.
void fillSegmentMap(CopyState& State)
{
   VXARconfigPlugin& Plugin = State.plugin();
   COL_PRE_AT("ATTcopySegment", Plugin.countOfSegment() == State.Target.countOfSegment());
   State.Segments.clear();
   for (uint32_t i = 0; i < Plugin.countOfSegment(); ++i)
      State.Segments.pair(Plugin.segment(i), State.Target.segment(i));
}

void fillTableMap(CopyState& State)
{
   COL_PRE_AT("ATTcopyTable", State.Source.countOfTable() == State.Target.countOfTable());
   State.Tables.clear();
   for (unsigned long i = 0; i < State.Source.countOfTable(); ++i)
      State.Tables.pair(State.Source.table(i), State.Target.table(static_cast<unsigned>(i)));
}

// Walks both trees in step and pairs nodes at the same position. The loop ends at the shorter
// child list, so no child is asked for that one side does not have.
void fillMessageGrammarMap(CopyState& State, const VXARmessageGrammar& From, VXMmessageGrammar& To)
{
   State.MessageGrammars.pair(&From, &To);
   for (unsigned long k = 0; k < From.countOfSubGrammar() && k < To.countOfSubGrammar(); ++k)
      fillMessageGrammarMap(State, *From.subGrammar(k), *To.subGrammar(static_cast<unsigned>(k)));
}

void copyDateTime(CopyState& State)
{
   VXARconfigPlugin& Plugin = State.plugin();
   for (uint32_t i = 0; i < Plugin.countOfDateTimeGrammar(); ++i)
   {
      const VXARdateTimeGrammar& From = *Plugin.dateTimeGrammar(i);
      VXMdateTimeGrammar& To = *State.Target.dateTimeGrammar(State.Target.addDateTimeGrammar());
      To.setDescription(From.description());
      To.setAllFieldsRequired(From.allFieldsRequired());
      To.setName(From.name());
      // Index k addresses the item just added, which relies on a new grammar starting without mask
      // items.
      for (unsigned long k = 0; k < From.countOfMaskItem(); ++k)
      {
         To.addMaskItem();
         // Code 1 has no meaning of its own; it reads as the year.
         const uint32_t Code = From.maskItem(k);
         To.setMaskItem(static_cast<unsigned>(k), Code == 1 ? 0 : Code);
      }
   }
}

// Works in two passes: the first creates all composites with their plain field data, the second
// sets the references. A field may be typed by a composite later in the list, which has no
// counterpart until the first pass is done.
void copyComposite(CopyState& State)
{
   VXARconfigPlugin& Plugin = State.plugin();
   for (uint32_t i = 0; i < Plugin.countOfComposite(); ++i)
   {
      const VXARcompositeGrammar& From = *Plugin.composite(i);
      VXMcompositeGrammar& To = *State.Target.composite(State.Target.addComposite());
      To.setName(From.name());
      To.setDescription(From.description());
      for (unsigned long f = 0; f < From.countOfField(); ++f)
      {
         To.addField();
         const unsigned Field = static_cast<unsigned>(f);
         To.setFieldName(Field, From.fieldName(f));
         To.setFieldIsRequired(Field, From.fieldIsRequired(f));
         To.setFieldMaxLength(Field, static_cast<uint32_t>(From.fieldMaxLength(f)));
         To.setFieldIsLengthRestricted(Field, From.fieldIsLengthRestricted(f));
         const VXARdataType Type = From.fieldDataType(f);
         // Types 0 to 2 are carried over by value. A field with any other value is left as
         // addField made it until the second pass, which deals with composite and date-time
         // fields.
         if (Type >= 0 && Type < 3)
            To.setFieldDataType(Field, static_cast<VXMdataType>(Type));
      }
   }
   // References: composite and date-time types.
   fillDateTimeMap(State);
   // Must stand between the passes: the map needs every composite of this configuration to exist
   // in the target.
   fillCompositeMap(State);
   for (uint32_t i = 0; i < Plugin.countOfComposite(); ++i)
   {
      const VXARcompositeGrammar& From = *Plugin.composite(i);
      VXMcompositeGrammar& To = *State.Target.composite(i);
      for (unsigned long f = 0; f < From.countOfField(); ++f)
      {
         const unsigned Field = static_cast<unsigned>(f);
         if (From.fieldDataType(f) == VXARcompositeType)
            To.setFieldCompositeType(Field, State.Composites[From.fieldCompositeType(f)]);
         else if (From.fieldDataType(f) == VXARdateTimeType)
            To.setFieldDateTimeGrammar(Field, State.DateTimes[From.fieldDateTimeGrammar(f)]);
      }
   }
}

// Creates the segments with their identifiers and fields. Each field type is looked up among the
// composites, so copyComposite must have run for the same configuration.
void copySegment(CopyState& State)
{
   fillCompositeMap(State);
   VXARconfigPlugin& Plugin = State.plugin();
   for (uint32_t i = 0; i < Plugin.countOfSegment(); ++i)
   {
      VXARsegmentGrammar& From = *Plugin.segment(i);
      // addSegment returns the index of the new segment, and the order of the archive is kept.
      // copyValidationRules and fillSegmentMap depend on this, as they match segments by index.
      VXMsegmentGrammar& To = *State.Target.segment(State.Target.addSegment());
      To.setName(From.name());
      To.setDescription(From.description());
      To.setHasDelimiters(From.hasDelimiters());
      for (unsigned long k = 0; k < From.countOfIdentifier(); ++k)
      {
         To.addIdentifier();
         VXMsegmentIdentifier& Identifier = To.identifier(static_cast<unsigned>(k));
         Identifier.setValue(From.identifier(k).value());
         ATTcopyNodeAddress(*From.identifier(k).nodeAddress(), Identifier.nodeAddress());
      }
      for (unsigned long f = 0; f < From.countOfField(); ++f)
      {
         To.addField();
         const unsigned Field = static_cast<unsigned>(f);
         To.setFieldName(Field, From.fieldName(f));
         To.setFieldMaxRepeats(Field, static_cast<unsigned>(From.fieldMaxRepeats(f)));
         To.setFieldWidth(Field, static_cast<unsigned>(From.fieldWidth(f)));
         To.setFieldIsRequired(Field, From.fieldIsRequired(f));
         To.setFieldType(Field, State.Composites[From.fieldType(f)]);
         To.fieldIncomingFunction(Field).setCode(From.fieldIncomingFunction(f));
         To.fieldOutgoingFunction(Field).setCode(From.fieldOutgoingFunction(f));
      }
   }
}

// A field index the rule holds as text, read as the rule's keyed property reads it.
unsigned indexProperty(const VXARsegmentValidationRule& Rule, const char* Key)
{
   return VXMfieldIndexOfRuleText(Rule.property(Key));
}

// Runs after copySegment, because it finds the target's segments and fields by the archive's
// indexes. The archive keeps a rule's settings as keyed text, while each runtime rule class has
// its own setters, so the keys are read according to the kind of rule.
void copyValidationRules(CopyState& State)
{
   VXARconfigPlugin& Plugin = State.plugin();
   for (uint32_t i = 0; i < Plugin.countOfSegment(); ++i)
   {
      const VXARsegmentGrammar& From = *Plugin.segment(i);
      VXMsegmentGrammar& To = *State.Target.segment(i);
      for (unsigned long f = 0; f < From.countOfField(); ++f)
      {
         const unsigned Field = static_cast<unsigned>(f);
         // Empties the field's rule list first, so that it ends up with the archive's rules alone,
         // in their order. Removing from the end keeps the remaining indexes valid.
         while (To.countOfValidationRules(Field))
            To.removeValidationRule(Field, To.countOfValidationRules(Field) - 1);
         for (uint32_t r = 0; r < From.countOfValidationRules(f); ++r)
         {
            const VXARsegmentValidationRule& Rule = *From.validationRule(f, r);
            const uint32_t Kind = Rule.classObject()->id();
            // Kind chooses both the class created here and the cast in the switch below, so the
            // two must agree: a cast to another class would be undefined behaviour.
            VXMsegmentValidationRule* pNew = To.addValidationRule(Field, Kind);
            switch (Kind)
            {
            case 0:
               static_cast<VXMsegmentValidationRuleConditionalField*>(pNew)->setRequiredFieldIndex(
                   indexProperty(Rule, "FieldIndex"));
               break;
            case 1:
               // An invalid expression leaves the matcher invalid: the rule then fails.
               static_cast<VXMsegmentValidationRuleRegularExpression*>(pNew)->regExpRef().compile(
                   Rule.property("RegularExpression"), 0);
               break;
            // This rule holds two expressions and the index of the other field, and all three are
            // needed for the copy to be complete.
            case 2:
            {
               auto* pPair = static_cast<VXMsegmentValidationRuleRegExpPair*>(pNew);
               pPair->dependentFieldRegExpRef().compile(Rule.property("DependentFieldRegExp"), 0);
               pPair->fieldRegExpRef().compile(Rule.property("FieldRegExp"), 0);
               pPair->setDependentFieldIndex(indexProperty(Rule, "DependentFieldIndex"));
               break;
            }
            case 3:
            {
               auto* pPython = static_cast<VXMsegmentValidationRulePython*>(pNew);
               pPython->setCode(Rule.property("Code"));
               pPython->setDescription(Rule.property("Description"));
               break;
            }
            default:
            {
               auto* pPython = static_cast<VXMsegmentValidationRuleSituationalPython*>(pNew);
               pPython->setCode(Rule.property("Code"));
               pPython->setCodeOnError(Rule.property("CodeOnError"));
               pPython->setDescription(Rule.property("Description"));
               break;
            }
            }
         }
      }
   }
}

// Copies the settings of the selected configuration into the target's current one. The plain
// settings come first, then the database entries, then the separator levels, which are rebuilt
// from nothing.
void copyConfig(CopyState& State)
{
   const VXARconfig& From = *State.plugin().config();
   VXMconfig& To = State.Target.config();
   To.setDisablePythonNone(From.disablePythonNone());
   To.setMaximumRepeatMappingLimit(static_cast<uint32_t>(From.maximumRepeatMappingLimit()));
   To.setIsDatabaseFunctionOn(From.isDatabaseFunctionOn());
   To.setDefaultDatabaseIndex(static_cast<unsigned>(From.defaultDatabaseIndex()));
   To.setOutputSegmentLineFeeds(From.outputSegmentLineFeeds());
   To.setXmlDelimiter(From.xmlDelimiter());
   To.setXmlSchemaSingleFile(From.xmlSchemaSingleFile());
   const unsigned long Parser = From.parserVersion();
   // Versions 0 and 1 are kept and anything higher becomes 2, so a stored 7 gives 2. The
   // comparison is made on the full unsigned long, before the cast could cut off high bits.
   To.setParserVersion(Parser <= 1 ? static_cast<uint32_t>(Parser) : 2);
   To.setDisableUntypedTreeInException(From.disableUntypedTreeInException());
   To.setXmlEncoder(From.xmlEncoder());
   To.setLowestNonEscapedChar(From.lowestNonEscapedChar());
   To.setHighestNonEscapedChar(From.highestNonEscapedChar());
   To.setOctalEscapeChar(From.octalEscapeChar());
   To.setEomChar(From.eomChar());
   To.setEscapeChar(static_cast<unsigned char>(From.escapeChar()));
   To.setEscapeCharEscaped(static_cast<unsigned char>(From.escapeCharEscaped()));
   To.setEscapeCharPosition(static_cast<uint32_t>(From.escapeCharPosition()));
   To.setHeaderSegment(From.headerSegment());
   To.setCountOfHeaderFieldToSkip(static_cast<uint32_t>(From.countOfHeaderFieldToSkip()));
   To.setOutputTrailingSeparators(From.outputTrailingSeparators());
   To.setParseSeparatorChars(From.parseSeparatorChars());
   To.setStubFileDir(From.stubFileDir());
   To.setStubFileLanguage(From.stubFileLanguage());
   To.setStubFilePrefix(From.stubFilePrefix());
   To.setPresetConfig(From.presetConfig());
   To.mainFunction().setCode(From.mainFunction());
   To.parseCompleteFunction().setCode(From.parseCompleteFunction());
   To.postProcessFunction().setCode(From.postProcessFunction());
   To.outgoingMainFunction().setCode(From.outgoingMainFunction());
   To.outgoingPostProcessFunction().setCode(From.outgoingPostProcessFunction());
   To.setEscapeDataForXmlToHL7(From.escapeDataForXmlToHL7());
   To.setValidateDataForXmlToHL7(From.validateDataForXmlToHL7());

   for (uint32_t d = 0; d < From.countOfDatabase(); ++d)
   {
      const VXARdbInfo& Entry = *From.database(d);
      const unsigned Index = To.addDatabase();
      // The archive stores the database API as a name, which is translated here to the value the
      // runtime entry holds.
      To.database(Index)->setValues(Entry.Label, VXMdbInfo::apiFromStoredName(Entry.ApiName),
                                    Entry.DatabaseName, Entry.UserName, Entry.Password);
   }
   // Removes the levels the target configuration already has; otherwise the archive's levels would
   // be added behind them and end up at the wrong depth.
   while (To.countOfLevel())
      To.removeSepChar(To.countOfLevel() - 1);
   for (unsigned long l = 0; l < From.countOfSepInfo(); ++l)
   {
      const VXARsepInfo& Level = From.sepInfo(l);
      To.addSepChar();
      // The level just added is the last one, hence the count less 1. ATTcheckEngine has already
      // tried the same values on a scratch object.
      To.sepInfo(To.countOfLevel() - 1)
          .set(Level.SepCharDefault, Level.RepeatCharDefault, Level.SepCharEscape,
               Level.RepeatCharEscape, static_cast<uint32_t>(Level.SepCharPosition),
               static_cast<uint32_t>(Level.RepeatCharPosition));
   }
}

// Creates every table with its columns. The functions of a column are kept per configuration, so
// all configurations must exist in the target before this runs. Map sets follow separately in
// copyMapSets.
void copyTable(CopyState& State)
{
   const unsigned long CountOfConfig = State.Source.countOfConfig();
   for (unsigned long t = 0; t < State.Source.countOfTable(); ++t)
   {
      VXARtableDefinitionInternal& From = *State.Source.table(t);
      VXMtableDefinitionInternal& To = *State.Target.table(State.Target.addTable());
      To.setTableName(From.tableName());
      To.setDescription(From.description());
      To.setDbAction(From.dbAction());
      for (unsigned long k = 0; k < From.countOfColumn(); ++k)
      {
         // The returned index is used for all further settings of this column.
         const unsigned Column = To.addColumn(From.columnName(k),
                                              static_cast<VXMdataType>(From.columnType(k)), 0xFFFFFFFF);
         To.setColumnDescription(Column, From.columnDescription(k));
         To.setColumnIsKey(Column, From.columnIsKey(k));
         // The configuration is passed explicitly to these setters, so no select() is needed here.
         for (unsigned long c = 0; c < CountOfConfig; ++c)
         {
            To.setIncomingEquation(static_cast<unsigned>(c), Column, From.incomingFunction(c, k));
            To.setOutgoingEquation(static_cast<unsigned>(c), Column, From.outgoingFunction(c, k));
         }
      }
   }
}

// Copies the map sets of one table for the selected configuration. The target's calls take no
// configuration index, so select() must come first, and copyTable must have created the columns.
void copyMapSets(CopyState& State, const VXARtableDefinitionInternal& From, VXMtableDefinitionInternal& To)
{
   To.resetMapSets();
   const unsigned long Count = From.countOfMapSet(State.Config);
   // Adds only as many sets as are missing, starting from the count that resetMapSets leaves.
   while (To.countOfMapSet() < Count)
      To.addMapSet();
   for (unsigned long s = 0; s < Count; ++s)
   {
      const VXARtableMapSet& Set = *From.mapSet(State.Config, s);
      VXMtableMapSet& Target = To.mapSet(static_cast<unsigned>(s));
      Target.setName(Set.name());
      // A map set from an older table record may have fewer items than columns: the columns
      // without an item stay unmapped.
      for (unsigned long k = 0; k < From.countOfColumn() && k < Set.countOfMapItem(); ++k)
         ATTcopyNodeAddress(*Set.mapItem(k)->nodeAddress(),
                            Target.mapItem(static_cast<unsigned>(k)).nodeAddress());
   }
}

// Builds the shape of a message's table grammar: groups with names, and nodes bound to tables. The
// tree is shared by all configurations, so it is built once per message; what differs between them
// is set by bindTableGrammar. The table map must be filled beforehand.
void copyTableGrammarTree(CopyState& State, const VXARtableGrammarInternal& From, VXMtableGrammarInternal& To)
{
   if (From.isNode())
   {
      To.setIsNode(true);
      To.setTable(State.Tables[From.table()]);
      return;
   }
   // The root's name is the message's name, which setName has stored cleaned.
   if (To.parent())
      To.setName(From.name());
   // Each child is created at position k before the call descends into it, so the target's tree
   // has the archive's order. bindTableGrammar relies on this when it walks both trees by index.
   for (unsigned long k = 0; k < From.countOfSubGrammar(); ++k)
   {
      To.addSubGrammarAt(static_cast<unsigned>(k));
      copyTableGrammarTree(State, *From.subGrammar(static_cast<long>(k)),
                           *To.subGrammar(static_cast<unsigned>(k)));
   }
}

// Copies the settings of one node and then creates and fills its children. The node To already
// exists: it is the message's root or was inserted by the calling level. The segment map must
// belong to the selected configuration.
void copyMessageGrammar(CopyState& State, const VXARmessageGrammar& From, VXMmessageGrammar& To)
{
   To.setIgnoreSegmentOrder(From.ignoreSegmentOrder());
   To.setIsOptional(From.isOptional());
   To.setIsRepeating(From.isRepeating());
   To.setMaximumRepeat(static_cast<unsigned>(From.maximumRepeat()));
   // A node that stands for a segment is given no grammar name; only groups and a root that is no
   // such node receive one.
   if (!From.isNode())
      To.setGrammarName(From.grammarName());
   for (unsigned long k = 0; k < From.countOfSubGrammar(); ++k)
   {
      const VXARmessageGrammar& Child = *From.subGrammar(k);
      // The kind of the child decides how it is created: a segment node is inserted with its
      // runtime segment, a group with its name.
      if (Child.isNode())
      {
         VXMsegmentGrammar* pSegment = State.Segments[Child.segment()];
         // A segment of another configuration has no counterpart here: refuse the file
         // rather than build a segment node without a segment.
         if (!pSegment)
            throw COLerror("Invalid definition file format.", __LINE__, "ATTcopyMessage",
                           0x80001000);
         To.insertSegmentNode(pSegment, 0xFFFFFFFF);
      }
      else
         To.insertGroup(Child.grammarName(), 0xFFFFFFFF);
      // Finds the child just inserted under the index it has in the archive, which holds as long
      // as To had no children at the start and each insertion goes to the end.
      copyMessageGrammar(State, Child, *To.subGrammar(static_cast<unsigned>(k)));
   }
}

// Sets the part of the table grammar that belongs to one configuration: the message grammar node
// each entry is tied to, the field index and the map set. It walks the tree made by
// copyTableGrammarTree in step with the archive's and needs MessageGrammars filled for this
// message and configuration.
void bindTableGrammar(CopyState& State, const VXARtableGrammarInternal& From, VXMtableGrammarInternal& To)
{
   To.setMessageGrammarFieldIndex(static_cast<unsigned>(From.messageGrammarFieldIndex(State.Config)));
   To.setMessageGrammar(State.MessageGrammars[From.messageGrammar(State.Config)]);
   if (From.isNode())
   {
      // The index is taken only when the table has map sets in this configuration. ATTcheckEngine
      // tests its range under the same condition.
      if (From.table()->countOfMapSet(State.Config) > 0)
         To.setTableMapSetIndex(static_cast<unsigned>(From.mapSetIndex(State.Config)));
      return;
   }
   for (unsigned long k = 0; k < From.countOfSubGrammar(); ++k)
      bindTableGrammar(State, *From.subGrammar(static_cast<long>(k)), *To.subGrammar(static_cast<unsigned>(k)));
}

// Works in two rounds. The first creates all messages with their table grammars, which are shared
// by the configurations; the second goes through the configurations and adds the message grammar,
// identifiers, bindings and functions of each.
void copyMessage(CopyState& State)
{
   fillTableMap(State);
   for (unsigned long m = 0; m < State.Source.countOfMessage(); ++m)
   {
      const VXARmessageDefinitionInternal& From = *State.Source.message(m);
      VXMmessageDefinitionInternal& To = *State.Target.message(State.Target.appendMessage());
      To.setName(From.name());
      To.setDescription(From.description());
      copyTableGrammarTree(State, *From.tableGrammar(), To.tableGrammar());
   }
   for (unsigned long c = 0; c < State.Source.countOfConfig(); ++c)
   {
      // Must come before the segment map is filled and before messageGrammar() of the target is
      // used, since both refer to the current configuration.
      State.select(c);
      fillSegmentMap(State);
      for (unsigned long m = 0; m < State.Source.countOfMessage(); ++m)
      {
         const VXARmessageDefinitionInternal& From = *State.Source.message(m);
         VXMmessageDefinitionInternal& To = *State.Target.message(static_cast<unsigned>(m));
         copyMessageGrammar(State, *From.messageGrammar(c), To.messageGrammar());
         // Inserts at k and then sets the same index. The archive's calls take the configuration
         // c, while the target's act on the current one.
         for (unsigned long k = 0; k < From.countOfIdentifier(c); ++k)
         {
            const unsigned Ident = static_cast<unsigned>(k);
            To.insertIdentifier(Ident);
            To.setIdentValue(Ident, From.identValue(c, k));
            To.setIdentSegment(Ident, From.identSegment(c, k));
            ATTcopyNodeAddress(*From.identAddress(c, k), To.identAddress(Ident));
         }
         // The three steps depend on each other: the pairs need the nodes made by
         // copyMessageGrammar above, and the binding needs the pairs. Clearing drops the nodes of
         // the message handled before.
         State.MessageGrammars.clear();
         fillMessageGrammarMap(State, *From.messageGrammar(c), To.messageGrammar());
         bindTableGrammar(State, *From.tableGrammar(), To.tableGrammar());
         To.setIgnoreUnknownSegments(From.ignoreUnknownSegments(c));
         To.setIgnoreSegmentOrder(From.ignoreSegmentOrder(c));
         To.setOutgoingEquation(static_cast<unsigned>(c), From.outgoingFunction(c));
         To.setIncomingEquation(static_cast<unsigned>(c), From.incomingFunction(c));
      }
   }
}
} // namespace

// Copies the path to a node level by level, with a node index and a repeat index for each. It also
// serves segment identifiers, map items and message identifiers.
void ATTcopyNodeAddress(const VXARmessageNodeAddress& From, VXMmessageNodeAddress& To)
{
   // The depth is set first so that the levels written below exist: a depth of 2 gives levels 0
   // and 1, and a depth of 0 leaves the loop without work.
   To.setDepth(static_cast<unsigned>(From.depth()));
   for (unsigned long l = 0; l < From.depth(); ++l)
   {
      To.setNodeIndex(static_cast<unsigned>(l), static_cast<unsigned>(From.nodeIndex(l)));
      To.setRepeatIndex(static_cast<unsigned>(l), static_cast<unsigned>(From.repeatIndex(l)));
   }
}

// Replaces the whole content of Target with a copy of Source and leaves Source as it was. An error
// thrown after the check has passed leaves Target partly filled, as nothing here restores its
// former content.
void ATTcopyEngine(const VXARengineInternal& Source, VXMengineInternal& Target)
{
   // Must stand before clear(): a definition refused here leaves the target with its former
   // content.
   ATTcheckEngine(Source);
   Target.clear();
   CopyState State(Source, Target);
   // The archive itself is not changed: a current index past the configurations counts as 0.
   // An archive without configurations fails as its own index check would.
   COL_CHECK_IMPL_(0, Source.countOfConfig() > 0, "ConfigIndex < pMember->ConfigurationList.size()",
                   nullptr, "VXARengineInternal");
   // With 3 configurations, a current index of 2 is kept and one of 5 becomes 0.
   const unsigned long Saved = Source.currentConfig() < Source.countOfConfig() ? Source.currentConfig() : 0;
   // The target's count is also the index of the next archive configuration. If one is there
   // already and three are needed, those at index 1 and 2 are added; the one at index 0 gets its
   // name from renameConfig below.
   while (Target.countOfConfig() < Source.countOfConfig())
      Target.addConfig(Source.configPlugin(Target.countOfConfig())->configName());

   Target.setIncomingConfigIndex(static_cast<unsigned>(Source.incomingConfigIndex()));
   Target.setOutgoingConfigIndex(static_cast<unsigned>(Source.outgoingConfigIndex()));
   Target.setUseMachineDoubleTypeInJavaGeneration(Source.useMachineDoubleTypeInJavaGeneration());
   Target.setRejectBadSegmentGrammarFlag(Source.rejectBadSegmentGrammarFlag());
   Target.setVmdDescription(Source.vmdDescription());
   Target.setUseDotNetProperties(Source.useDotNetProperties());
   // The archive keeps this setting per configuration but the target takes a single value, so the
   // one of the current configuration is used.
   Target.setIsUsingPassthruMapping(Source.configPlugin(Saved)->config()->isUsingPassthruMapping());

   // The order within a configuration follows the references: composites refer to date-time
   // grammars, segments to composites, and validation rules are added to the fields of existing
   // segments.
   for (unsigned long c = 0; c < Source.countOfConfig(); ++c)
   {
      State.select(c);
      Target.renameConfig(static_cast<unsigned>(c), State.plugin().configName());
      Target.setAckMessageIndex(static_cast<unsigned>(c), static_cast<uint32_t>(State.plugin().ackMessageIndex()));
      copyDateTime(State);
      copyComposite(State);
      copySegment(State);
      copyValidationRules(State);
      copyConfig(State);
   }
   // Comes after the loop above, so that every configuration exists for the column functions, and
   // before the messages, whose table grammars refer to the tables.
   copyTable(State);
   for (unsigned long t = 0; t < Source.countOfTable(); ++t)
      for (unsigned long c = 0; c < Source.countOfConfig(); ++c)
      {
         // The configuration changes with every step of the inner loop, because the map sets are
         // kept per configuration within each table.
         State.select(c);
         copyMapSets(State, *Source.table(t), *Target.table(static_cast<unsigned>(t)));
      }
   copyMessage(State);
   // Needs all messages in place, since a match order consists of message indexes and is compared
   // with the count of messages.
   for (unsigned long c = 0; c < Source.countOfConfig(); ++c)
   {
      State.select(c);
      VXARconfigPlugin& Plugin = State.plugin();
      // The order is taken over only when it has one entry per message: with 4 messages and 3
      // entries, the target keeps the order it has and only the ignore index is copied.
      if (Plugin.countOfMatch() == Target.countOfMessage())
      {
         // Drops the order present so far, so that only the archive's entries remain, in their
         // sequence.
         Target.clearMatchOrder();
         for (uint32_t i = 0; i < Plugin.countOfMatch(); ++i)
            Target.insertMessageInMatchOrder(nullptr, Plugin.match(i));
         Target.setLastMessageMatchesAll(Plugin.lastMessageMatchesAll());
      }
      else
         Target.setIgnoreMessageIndex(static_cast<uint32_t>(Plugin.ignoreMessageIndex()));
   }
   // The loops leave the last configuration selected, so the archive's current one is set again at
   // the end.
   Target.setCurrentConfig(static_cast<unsigned>(Saved));
}
