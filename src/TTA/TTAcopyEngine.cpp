/*
 * Fills an archive engine from a runtime engine, passing both through the static helpers in one
 * CopyState. The helpers read whichever configuration is current, so each stage selects the
 * configuration on both engines before it copies. For each configuration, date-time grammars come
 * first, then composites, segments, validation rules and settings, because later ones look up
 * earlier ones by name, pointer or position. Tables, their map sets and finally the messages
 * follow once all configurations are in place. Objects are appended in source order, and much of
 * the later pairing relies on equal indexes on both sides.
 */
#include "TTAcopyEngine.h"

#include <vector>

#include "../COL/COLerror.h"
#include "../COL/COLpairingMap.h"
#include "../LAN/LANfunction.h"
#include "../REX/REXmatcher.h"
#include "../VXAR/VXARcheck.h"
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

#include <string>
#include <unordered_map>

namespace
{
// Holds references to both engines and raw pointers into them, so it must not outlive either. The
// maps describe one moment of the copy and are refilled when the configuration or message they
// belong to changes.
struct CopyState
{
   VXMengineInternal& Source;
   VXARengineInternal& Target;
   CopyState(VXMengineInternal& Source, VXARengineInternal& Target) : Source(Source), Target(Target) {}
   // Index last given to select; copyMapSets and bindTableGrammar pass it to target setters that
   // take an explicit configuration.
   unsigned Config = 0;
   // Composites by name; the first of two equal names stays.
   std::unordered_map<std::string, VXARcompositeGrammar*> CompositeByName;
   // Filled by copyComposite for the selected configuration, so that date-time fields can be
   // pointed at the target's own grammar objects.
   COLpairingMap<VXMdateTimeGrammar, VXARdateTimeGrammar> DateTimes;
   // Filled once by copyMessage, because tables are shared by all configurations.
   COLpairingMap<VXMtableDefinitionInternal, VXARtableDefinitionInternal> Tables;
   // Refilled for each message in each configuration; bindTableGrammar uses it to turn a runtime
   // grammar pointer into its archive counterpart.
   COLpairingMap<VXMmessageGrammar, VXARmessageGrammar> MessageGrammars;

   // Moves both engines and the stored index together. Switching one engine alone would make the
   // helpers read from one configuration and write into another.
   void select(unsigned ConfigIndex)
   {
      Config = ConfigIndex;
      Source.setCurrentConfig(ConfigIndex);
      Target.setCurrentConfig(ConfigIndex);
   }
};

// Builds the key from pointer and length, so a name with an embedded zero byte is not cut short.
std::string key(const COLstring& Name)
{
   return std::string(Name.c_str(), static_cast<size_t>(Name.size()));
}

// Pairs composites by position but files them by name, so the target must already hold as many as
// the source. With names A, B, A the map holds A for target 0 and B for target 1; the third entry
// is ignored.
void fillCompositeMap(CopyState& State)
{
   COL_PRE_AT("TTAcopyComposite", State.Source.countOfComposite() == State.Target.countOfComposite());
   State.CompositeByName.clear();
   for (unsigned i = 0; i < State.Source.countOfComposite(); ++i)
      State.CompositeByName.emplace(key(State.Source.composite(i)->name()), State.Target.composite(i));
}

// Returns null both for a null composite and for a name not in the map. The callers differ:
// copyComposite treats null as a failed check, copySegment leaves the field type unset.
VXARcompositeGrammar* compositeNamed(CopyState& State, const VXMcompositeGrammar* pRuntime)
{
   if (!pRuntime)
      return nullptr;
   const auto Found = State.CompositeByName.find(key(pRuntime->name()));
   return Found == State.CompositeByName.end() ? nullptr : Found->second;
}

// Pairs grammars by position, which holds only while both engines stand on the same configuration
// and copyDateTime has already run for it.
void fillDateTimeMap(CopyState& State)
{
   COL_PRE_AT("TTAcopyDateTime", State.Source.currentConfig() == State.Target.currentConfig());
   COL_PRE_AT("TTAcopyDateTime", State.Source.countOfDateTimeGrammar() == State.Target.countOfDateTimeGrammar());
   State.DateTimes.clear();
   for (unsigned i = 0; i < State.Source.countOfDateTimeGrammar(); ++i)
      State.DateTimes.pair(State.Source.dateTimeGrammar(i), State.Target.dateTimeGrammar(i));
}

// Appends the current configuration's date-time grammars in source order; fillDateTimeMap later
// depends on that order.
void copyDateTime(CopyState& State)
{
   for (unsigned i = 0; i < State.Source.countOfDateTimeGrammar(); ++i)
   {
      const VXMdateTimeGrammar& From = *State.Source.dateTimeGrammar(i);
      VXARdateTimeGrammar& To = *State.Target.dateTimeGrammar(State.Target.addDateTimeGrammar());
      To.setDescription(From.description());
      To.setAllFieldsRequired(From.allFieldsRequired());
      To.setName(From.name());
      for (unsigned k = 0; k < From.countOfMaskItem(); ++k)
      {
         // The slot is added before it is written, and index k fits because the new grammar grows
         // by one item per turn.
         To.addMaskItem();
         To.setMaskItem(k, From.maskItem(k));
      }
   }
}

// Works in two passes because a field may refer to a composite further down the list. If composite
// 0 has a field of type composite 2, the first pass creates all three and the second can then link
// field to type.
void copyComposite(CopyState& State)
{
   for (unsigned i = 0; i < State.Source.countOfComposite(); ++i)
   {
      const VXMcompositeGrammar& From = *State.Source.composite(i);
      VXARcompositeGrammar& To = *State.Target.composite(State.Target.addComposite());
      To.setName(From.name());
      To.setDescription(From.description());
      for (unsigned f = 0; f < From.countOfField(); ++f)
      {
         To.addField();
         To.setFieldName(f, From.fieldName(f));
         To.setFieldIsRequired(f, From.fieldIsRequired(f));
         To.setFieldMaxLength(f, From.fieldMaxLength(f));
         To.setFieldIsLengthRestricted(f, From.fieldIsLengthRestricted(f));
         // Data types 0 to 2 are carried over by number. Composite and date-time fields need a
         // target object as well, which the second pass supplies.
         if (From.fieldDataType(f) < 3)
            To.setFieldDataType(f, static_cast<VXARdataType>(From.fieldDataType(f)));
      }
   }
   // Both maps can be built only now: the fill functions insist on equal counts, which holds once
   // the first pass has appended every composite and copyDateTime has appended the grammars.
   fillCompositeMap(State);
   fillDateTimeMap(State);
   for (unsigned i = 0; i < State.Source.countOfComposite(); ++i)
   {
      const VXMcompositeGrammar& From = *State.Source.composite(i);
      VXARcompositeGrammar& To = *State.Target.composite(i);
      for (unsigned f = 0; f < From.countOfField(); ++f)
      {
         if (From.fieldDataType(f) == VXMcompositeType)
         {
            VXARcompositeGrammar* pFound = compositeNamed(State, From.fieldCompositeType(f));
            // A composite field with a null type, or with a type whose name is not in the map,
            // fails here instead of handing a null type to the target.
            COL_CHECK_IMPL_(0, pFound != NULL,
                            "CompositeMap.find(OriginalComposite.fieldCompositeType(FieldIndex)->name()) != NULL",
                            nullptr, "TTAcopyComposite");
            To.setFieldCompositeType(f, pFound);
         }
         else if (From.fieldDataType(f) == VXMdateTimeType)
            To.setFieldDateTimeGrammar(f, State.DateTimes[From.fieldDateTimeGrammar(f)]);
      }
   }
}

// Appends segments in source order. That order is a contract: copyValidationRules and
// copyMessageGrammar find the target segment by the source position.
void copySegment(CopyState& State)
{
   // Needs this configuration's composites to be copied already, since the counts are compared
   // before the map is built.
   fillCompositeMap(State);
   for (unsigned i = 0; i < State.Source.countOfSegment(); ++i)
   {
      const VXMsegmentGrammar& From = *State.Source.segment(i);
      VXARsegmentGrammar& To = *State.Target.segment(State.Target.addSegment());
      To.setName(From.name());
      To.setDescription(From.description());
      To.setHasDelimiters(From.hasDelimiters());
      for (unsigned k = 0; k < From.countOfIdentifier(); ++k)
      {
         To.addIdentifier();
         To.identifier(k).setValue(From.identifier(k).value());
         TTAcopyNodeAddress(From.identifier(k).nodeAddress(), *To.identifier(k).nodeAddress());
      }
      for (unsigned f = 0; f < From.countOfField(); ++f)
      {
         // Adding at the current end gives the new field index f, which the setters below use.
         To.addFieldAt(To.countOfField());
         To.setFieldName(f, From.fieldName(f));
         To.setFieldMaxRepeats(f, From.fieldMaxRepeats(f));
         To.setFieldWidth(f, From.fieldWidth(f));
         To.setFieldIsRequired(f, From.fieldIsRequired(f));
         // A field without a known composite keeps the type a new field starts with; this is not
         // treated as an error here.
         if (VXARcompositeGrammar* pType = compositeNamed(State, From.fieldType(f)))
            To.setFieldType(f, pType);
         // Functions cross over as their code text, not as function objects.
         To.setFieldIncomingFunction(f, From.fieldIncomingFunction(f).code());
         To.setFieldOutgoingFunction(f, From.fieldOutgoingFunction(f).code());
      }
   }
}

COLstring decimal(unsigned Value)
{
   return COLstring::fromNumber(Value);
}

// Pairs segments and fields by index, so copySegment must have run for the same configuration.
// Each rule's id selects the class it is cast to, and its values are then written as named text
// properties.
void copyValidationRules(CopyState& State)
{
   for (unsigned i = 0; i < State.Source.countOfSegment(); ++i)
   {
      const VXMsegmentGrammar& From = *State.Source.segment(i);
      VXARsegmentGrammar& To = *State.Target.segment(i);
      for (unsigned f = 0; f < From.countOfField(); ++f)
      {
         // Clears rules the target field may already have, last first, so that it ends with just
         // the source's rules in source order.
         while (To.countOfValidationRules(f))
            To.removeValidationRule(f, To.countOfValidationRules(f) - 1);
         for (unsigned r = 0; r < From.countOfValidationRules(f); ++r)
         {
            const VXMsegmentValidationRule& Rule = *From.validationRule(f, r);
            VXARsegmentValidationRule& New = *To.addValidationRule(f, Rule.ruleId());
            // The casts below are unchecked: the id must agree with the rule's real class, or the
            // wrong members are read.
            switch (Rule.ruleId())
            {
            case 0:
               // The index is stored as text, so field 12 is written as "12".
               New.setProperty("FieldIndex", decimal(static_cast<const VXMsegmentValidationRuleConditionalField&>(Rule).requiredFieldIndex()));
               break;
            case 1:
               New.setProperty("RegularExpression",
                               static_cast<const VXMsegmentValidationRuleRegularExpression&>(Rule).regExp().expression());
               break;
            case 2:
            {
               const auto& Pair = static_cast<const VXMsegmentValidationRuleRegExpPair&>(Rule);
               New.setProperty("DependentFieldRegExp", Pair.dependentFieldRegExp().expression());
               New.setProperty("FieldRegExp", Pair.fieldRegExp().expression());
               New.setProperty("DependentFieldIndex", decimal(Pair.dependentFieldIndex()));
               break;
            }
            case 3:
            {
               const auto& Python = static_cast<const VXMsegmentValidationRulePython&>(Rule);
               New.setProperty("Code", Python.code());
               New.setProperty("Description", Python.description());
               break;
            }
            // Every id other than 0 to 3 lands here and is read as a situational Python rule, so a
            // further rule class needs a case of its own above.
            default:
            {
               const auto& Python = static_cast<const VXMsegmentValidationRuleSituationalPython&>(Rule);
               New.setProperty("Code", Python.code());
               New.setProperty("CodeOnError", Python.codeOnError());
               New.setProperty("Description", Python.description());
               break;
            }
            }
         }
      }
   }
}

// Copies the settings of the selected configuration on both engines. An unknown parser version
// throws part way through, after the first few settings have been written.
void copyConfig(CopyState& State)
{
   const VXMconfig& From = State.Source.config();
   VXARconfig& To = *State.Target.config();
   To.setDisablePythonNone(From.disablePythonNone());
   To.setMaximumRepeatMappingLimit(From.maximumRepeatMappingLimit());
   To.setIsDatabaseFunctionOn(From.isDatabaseFunctionOn());
   To.setDefaultDatabaseIndex(static_cast<uint32_t>(From.defaultDatabaseIndex()));
   To.setOutputSegmentLineFeeds(From.outputSegmentLineFeeds());
   To.setXmlDelimiter(From.xmlDelimiter());
   To.setXmlSchemaSingleFile(From.xmlSchemaSingleFile());
   // Versions 0, 1 and 2 pass; 3 and above are refused before the value reaches the archive.
   if (From.parserVersion() >= 3)
      throw COLerror(COLstring("Unknown Parser Version ") + COLstring::fromNumber(From.parserVersion()).c_str(),
                     __LINE__, "TTAcopyConfig", 0x80000100);
   To.setParserVersion(From.parserVersion());
   To.setDisableUntypedTreeInException(From.disableUntypedTreeInException());
   To.setXmlEncoder(From.xmlEncoder());
   To.setLowestNonEscapedChar(From.lowestNonEscapedChar());
   To.setHighestNonEscapedChar(From.highestNonEscapedChar());
   To.setOctalEscapeChar(From.octalEscapeChar());
   To.setEomChar(From.eomChar());
   To.setEscapeChar(static_cast<char>(From.escapeChar()));
   To.setEscapeCharEscaped(static_cast<char>(From.escapeCharEscaped()));
   To.setEscapeCharPosition(From.escapeCharPosition());
   To.setHeaderSegment(From.headerSegment());
   To.setCountOfHeaderFieldToSkip(From.countOfHeaderFieldToSkip());
   To.setOutputTrailingSeparators(From.outputTrailingSeparators());
   To.setParseSeparatorChars(From.parseSeparatorChars());
   To.setStubFileDir(From.stubFileDir());
   To.setStubFileLanguage(From.stubFileLanguage());
   To.setStubFilePrefix(From.stubFilePrefix());
   To.setPresetConfig(From.presetConfig());
   // As with segment fields, the archive receives the functions' source text.
   To.setMainFunction(From.mainFunction().code());
   To.setParseCompleteFunction(From.parseCompleteFunction().code());
   To.setPostProcessFunction(From.postProcessFunction().code());
   To.setOutgoingMainFunction(From.outgoingMainFunction().code());
   To.setOutgoingPostProcessFunction(From.outgoingPostProcessFunction().code());
   To.setEscapeDataForXmlToHL7(From.escapeDataForXmlToHL7());
   To.setValidateDataForXmlToHL7(From.validateDataForXmlToHL7());
   for (unsigned d = 0; d < From.countOfDatabase(); ++d)
   {
      const VXMdbInfo& Entry = *From.database(d);
      // addDatabase returns the index of the new entry, which is then filled in place.
      VXARdbInfo& New = *To.database(To.addDatabase());
      New.Label = Entry.label();
      // The archive identifies the database interface by its stored name, so the runtime value is
      // translated here.
      New.ApiName = VXMdbInfo::apiToStoredName(Entry.api());
      New.DatabaseName = Entry.databaseName();
      New.UserName = Entry.userName();
      New.Password = Entry.password();
   }
   // Levels already in the archive configuration are dropped first; otherwise the source's levels
   // would be added behind them and sit at the wrong depth.
   while (To.countOfSepInfo())
      To.removeLastSepInfo();
   for (unsigned l = 0; l < From.countOfLevel(); ++l)
   {
      const VXMsepInfo& Level = From.sepInfo(l);
      To.addSepInfo(VXARsepInfo(Level.SepChar, Level.RepeatChar, Level.SepEscapedChar,
                                Level.EscapedRepeatChar, Level.SepCharPosition,
                                Level.RepeatCharPosition));
   }
   // The runtime offers this flag on the engine, while the archive stores it with the
   // configuration's settings.
   To.setIsUsingPassthruMapping(State.Source.isUsingPassthruMapping());
}

// Runs once for the whole engine, since name, columns and keys are shared, while each column's two
// functions are set per configuration. With 3 configurations a column gets 3 incoming and 3
// outgoing functions, so all target configurations must exist beforehand.
void copyTable(CopyState& State)
{
   const unsigned CountOfConfig = State.Source.countOfConfig();
   for (unsigned t = 0; t < State.Source.countOfTable(); ++t)
   {
      const VXMtableDefinitionInternal& From = *State.Source.table(t);
      VXARtableDefinitionInternal& To = *State.Target.table(State.Target.addTable());
      To.setTableName(From.tableName());
      To.setDescription(From.description());
      To.setDbAction(From.dbAction());
      for (unsigned k = 0; k < From.countOfColumn(); ++k)
      {
         // The later setters use the index returned by the target, not k.
         const unsigned long Column = To.addColumn(From.columnName(k), From.columnType(k));
         To.setColumnDescription(Column, From.columnDescription(k));
         To.setColumnIsKey(Column, From.columnIsKey(k));
         for (unsigned c = 0; c < CountOfConfig; ++c)
         {
            To.setIncomingFunction(c, Column, From.incomingEquation(c, k));
            To.setOutgoingFunction(c, Column, From.outgoingEquation(c, k));
         }
      }
   }
}

// The source is read through its current configuration and the target through an explicit index,
// so the caller must select the configuration first.
void copyMapSets(CopyState& State, const VXMtableDefinitionInternal& From, VXARtableDefinitionInternal& To)
{
   const unsigned long c = State.Config;
   // Empties the target's list and then grows it to the source's count. A target with 1 map set
   // and a source with 3 goes from 1 to 0 to 3, leaving no old set behind.
   while (To.countOfMapSet(c))
      To.removeMapSet(c, To.countOfMapSet(c) - 1);
   while (To.countOfMapSet(c) < From.countOfMapSet())
      To.addMapSet(c);
   for (unsigned s = 0; s < From.countOfMapSet(); ++s)
   {
      const VXMtableMapSet& Set = From.mapSetConst(s);
      VXARtableMapSet& Target = *To.mapSet(c, s);
      Target.setName(Set.name());
      // A map set has one item per column, so copyTable must have added the columns before this
      // runs.
      for (unsigned k = 0; k < From.countOfColumn(); ++k)
         TTAcopyNodeAddress(Set.mapItem(k).nodeAddress(), *Target.mapItem(k)->nodeAddress());
   }
}

// Copies the part of the tree shared by all configurations: its shape, group names and tables. The
// links that differ by configuration are added later by bindTableGrammar, which relies on children
// having the same indexes here.
void copyTableGrammarTree(CopyState& State, const VXMtableGrammarInternal& From, VXARtableGrammarInternal& To)
{
   if (From.isNode())
   {
      // A node stands for a table and ends the branch, so it takes neither a name nor children.
      // State.Tables must be filled by now.
      To.setIsNode(true);
      To.setTable(State.Tables[From.table()]);
      return;
   }
   To.setName(From.name());
   for (unsigned k = 0; k < From.countOfSubGrammar(); ++k)
   {
      To.addSubGrammarAt(k);
      copyTableGrammarTree(State, *From.subGrammar(k), *To.subGrammar(k));
   }
}

// Copies one grammar and recurses into its children, which it creates on the target first. Both
// engines must be on the configuration that owns the grammar, because segments are looked up in
// the current segment list.
void copyMessageGrammar(CopyState& State, const VXMmessageGrammar& From, VXARmessageGrammar& To)
{
   // A node got its segment when its parent inserted it, so a grammar name is set just for groups.
   if (!To.isNode())
      To.setGrammarName(From.grammarName());
   To.setIgnoreSegmentOrder(From.ignoreSegmentOrder());
   To.setIsOptional(From.isOptional());
   To.setIsRepeating(From.isRepeating());
   To.setMaximumRepeat(From.maximumRepeat());
   for (unsigned k = 0; k < From.countOfSubGrammar(); ++k)
   {
      const VXMmessageGrammar& Child = *From.subGrammar(k);
      VXARmessageGrammar* pNew = nullptr;
      if (Child.isNode())
      {
         // Finds the segment by pointer identity and reuses its position in the target: a child
         // using source segment 4 gets target segment 4. This works because copySegment kept the
         // order.
         unsigned Position = 0;
         while (Position < State.Source.countOfSegment() && State.Source.segment(Position) != Child.segment())
            ++Position;
         // The search ran off the end, so the child's segment is not in this configuration. A null
         // segment also ends here, and the message then carries an empty name.
         if (Position == State.Source.countOfSegment())
            throw COLerror(COLstring("Could not find equivalent segment to ") +
                               (Child.segment() ? Child.segment()->name().c_str() : ""),
                           __LINE__, "TTAcopySegment", 0x80000100);
         pNew = To.insertSegmentNode(State.Target.segment(Position), 0xFFFFFFFF);
      }
      else
         pNew = To.insertGroup(Child.grammarName(), 0xFFFFFFFF);
      copyMessageGrammar(State, Child, *pNew);
   }
}

// Walks both trees side by side and records each pair. The loop stops at the shorter child list,
// so neither side is read past its end.
void fillMessageGrammarMap(CopyState& State, const VXMmessageGrammar& From, VXARmessageGrammar& To)
{
   State.MessageGrammars.pair(&From, &To);
   for (unsigned k = 0; k < From.countOfSubGrammar() && k < To.countOfSubGrammar(); ++k)
      fillMessageGrammarMap(State, *From.subGrammar(k), *To.subGrammar(k));
}

// Adds the selected configuration's links to a table grammar tree that already exists.
// MessageGrammars must hold the pairs for this same message and configuration.
void bindTableGrammar(CopyState& State, const VXMtableGrammarInternal& From, VXARtableGrammarInternal& To)
{
   To.setMessageGrammarFieldIndex(State.Config, From.messageGrammarFieldIndex());
   To.setMessageGrammar(State.Config, State.MessageGrammars[From.messageGrammar()]);
   if (From.isNode())
   {
      // A map set index has meaning only if the table has map sets in the current configuration;
      // otherwise the target's index is left untouched.
      if (From.table() && From.table()->countOfMapSet() > 0)
         To.setMapSetIndex(State.Config, From.tableMapSetIndex());
      return;
   }
   for (unsigned k = 0; k < From.countOfSubGrammar(); ++k)
      bindTableGrammar(State, *From.subGrammar(k), *To.subGrammar(k));
}

// Builds messages in two stages: each message and its table grammar tree once, then the grammar,
// identifiers and functions for each configuration. With 3 messages and 2 configurations, 3 trees
// are created and each is bound twice.
void copyMessage(CopyState& State)
{
   // Tables are paired by position, so copyTable must have finished.
   COL_PRE_AT("TTAcopyTable", State.Source.countOfTable() == State.Target.countOfTable());
   State.Tables.clear();
   for (unsigned t = 0; t < State.Source.countOfTable(); ++t)
      State.Tables.pair(State.Source.table(t), State.Target.table(t));
   for (unsigned m = 0; m < State.Source.countOfMessage(); ++m)
   {
      const VXMmessageDefinitionInternal& From = *State.Source.message(m);
      VXARmessageDefinitionInternal& To = *State.Target.message(State.Target.addMessage());
      To.setName(From.name());
      To.setDescription(From.description());
      copyTableGrammarTree(State, From.tableGrammar(), *To.tableGrammar());
   }
   for (unsigned c = 0; c < State.Source.countOfConfig(); ++c)
   {
      State.select(c);
      for (unsigned m = 0; m < State.Source.countOfMessage(); ++m)
      {
         const VXMmessageDefinitionInternal& From = *State.Source.message(m);
         VXARmessageDefinitionInternal& To = *State.Target.message(m);
         copyMessageGrammar(State, From.messageGrammar(), *To.messageGrammar(c));
         for (unsigned k = 0; k < From.countOfIdentifier(); ++k)
         {
            // The identifier is created first; the setters that follow address it by the same
            // index k.
            To.insertIdentifier(c, k);
            To.setIdentValue(c, k, From.identValue(k));
            To.setIdentSegment(c, k, From.identSegment(k));
            TTAcopyNodeAddress(From.identAddress(k), *To.identAddress(c, k));
         }
         // Pairs from the previous message or configuration must go, and the new ones must be in
         // place before the table grammar is bound below.
         State.MessageGrammars.clear();
         fillMessageGrammarMap(State, From.messageGrammar(), *To.messageGrammar(c));
         bindTableGrammar(State, From.tableGrammar(), *To.tableGrammar());
         To.setIgnoreUnknownSegments(c, From.ignoreUnknownSegments());
         To.setIgnoreSegmentOrder(c, From.ignoreSegmentOrder());
         To.setIncomingFunction(c, From.incomingEquation(c));
         To.setOutgoingFunction(c, From.outgoingEquation(c));
      }
   }
}

// Sets the runtime engine's current configuration back however the copy ends.
class SourceConfigRestorer
{
public:
   SourceConfigRestorer(VXMengineInternal& Engine, unsigned Saved) : Engine(Engine), Saved(Saved) {}
   ~SourceConfigRestorer()
   {
      // A destructor must not let an exception out: during unwinding that would end the program. A
      // failed switch is therefore swallowed.
      try
      {
         Engine.setCurrentConfig(Saved);
      }
      catch (...)
      {
      }
   }

private:
   VXMengineInternal& Engine;
   unsigned Saved;
};
} // namespace

// The depth is set first so that the levels exist before their indexes are written. Depth 2 copies
// levels 0 and 1; depth 0 copies no level.
void TTAcopyNodeAddress(const VXMmessageNodeAddress& From, VXARmessageNodeAddress& To)
{
   To.setDepth(From.depth());
   for (unsigned l = 0; l < From.depth(); ++l)
   {
      To.setNodeIndex(l, From.nodeIndex(l));
      To.setRepeatIndex(l, From.repeatIndex(l));
   }
}

void TTAcopyEngine(const VXMengineInternal& ConstSource, VXARengineInternal& Target)
{
   // Only the current configuration is switched, and it is set back at the end.
   VXMengineInternal& Source = const_cast<VXMengineInternal&>(ConstSource);
   // A current index past the end becomes 0 before it is saved. With 2 configurations and a
   // current index of 5, the engine is therefore put back to 0, not 5.
   if (Source.countOfConfig() > 0 && Source.currentConfig() >= Source.countOfConfig())
      Source.setCurrentConfig(0);
   const unsigned Saved = Source.currentConfig();
   // Created before any helper switches the source, so an exception from one of them still
   // restores the configuration.
   SourceConfigRestorer Restorer(Source, Saved);
   CopyState State(Source, Target);
   // New configurations start with an empty name and are renamed in the loop below.
   while (Target.countOfConfig() < Source.countOfConfig())
      Target.addConfig(COLstring(), 0);
   Target.setIncomingConfigIndex(Source.incomingConfigIndex());
   Target.setOutgoingConfigIndex(Source.outgoingConfigIndex());
   Target.setUseMachineDoubleTypeInJavaGeneration(Source.useMachineDoubleTypeInJavaGeneration());
   Target.setRejectBadSegmentGrammarFlag(Source.rejectBadSegmentGrammarFlag());
   Target.setVmdDescription(Source.vmdDescription());
   Target.setUseDotNetProperties(Source.useDotNetProperties());
   for (unsigned c = 0; c < Source.countOfConfig(); ++c)
   {
      State.select(c);
      Target.renameConfig(c, Source.configName(c));
      // Read through the current configuration, unlike the acknowledgement index below, so it
      // depends on the select above.
      Target.setIgnoreMessageIndex(c, Source.ignoreMessageIndex());
      Target.setAckMessageIndex(c, Source.ackMessageIndex(c));
      // The next four calls must stay in this order: composites refer to date-time grammars,
      // segments to composites, and rules to segment fields.
      copyDateTime(State);
      copyComposite(State);
      copySegment(State);
      copyValidationRules(State);
      copyConfig(State);
      VXARconfigPlugin& Plugin = *Target.configPlugin(c);
      Plugin.setCountOfMatch(Source.countOfMessage());
      Plugin.setLastMessageMatchesAll(Source.lastMessageMatchesAll());
      uint32_t k = 0;
      // Marks the messages already placed in the match order. With 4 messages and a stored order
      // of 2, 0, the first slots become 2, 0 and the fill loop adds 1 and 3.
      std::vector<bool> Listed(Source.countOfMessage(), false);
      // The bound on k keeps a match order longer than the message list from writing past the
      // slots just sized.
      for (COLlistPlace Place = Source.firstMessage(); Place && k < Source.countOfMessage();
           Place = Source.nextMessage(Place))
      {
         const uint32_t Index = Source.messageIndexFromMatchIndex(Place);
         // An index beyond the messages is still written as a match, but must not be used to
         // address Listed.
         if (Index < Listed.size())
            Listed[Index] = true;
         Plugin.setMatch(k++, Index);
      }
      // The archive holds one entry per message: a shorter match order (a configuration added
      // after the messages has none) is completed with the messages it lacks, in index order,
      // as a load completes it, instead of with duplicates of message 0.
      for (uint32_t m = 0; m < Listed.size() && k < Source.countOfMessage(); ++m)
         if (!Listed[m])
            Plugin.setMatch(k++, m);
   }
   // Placed after the loop because column functions are written for every configuration at once.
   copyTable(State);
   for (unsigned t = 0; t < Source.countOfTable(); ++t)
      for (unsigned c = 0; c < Source.countOfConfig(); ++c)
      {
         // Map sets differ by configuration, so the selection changes inside the table loop.
         State.select(c);
         copyMapSets(State, *Source.table(t), *Target.table(t));
      }
   // Comes last: messages refer to the segments, tables and map sets copied above.
   copyMessage(State);
   // Skipped when the target has no such configuration, as when both engines have none.
   if (Target.countOfConfig() > Saved)
      Target.setCurrentConfig(Saved);
}
