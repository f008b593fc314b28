// Test helper: the reflected model of a runtime definition, built through the reflected
// classes' own setters, so that a runtime definition can be written as a TREBIN file and the
// loaded result compared with the definition it came from.
#pragma once

#include "LANfunction.h"
#include "VXMcompositeGrammar.h"
#include "VXMconfig.h"
#include "VXMdateTimeGrammar.h"
#include "VXMdbInfo.h"
#include "VXMengineInternal.h"
#include "VXMmapItem.h"
#include "VXMmessageDefinitionInternal.h"
#include "VXMmessageGrammar.h"
#include "VXMmessageNodeAddress.h"
#include "VXMsegmentGrammar.h"
#include "VXMsegmentIdentifier.h"
#include "VXMsegmentValidationRuleConditionalField.h"
#include "VXMsegmentValidationRulePython.h"
#include "VXMsegmentValidationRuleRegExpPair.h"
#include "VXMsegmentValidationRuleRegularExpression.h"
#include "VXMsegmentValidationRuleSituationalPython.h"
#include "VXMsepInfo.h"
#include "VXMtableDefinitionInternal.h"
#include "VXMtableGrammarInternal.h"
#include "VXMtableMapSet.h"
#include "VXTengineInternal.h"

#include <map>
#include <string>

namespace VTTreflection
{
// Rules of the reflected model store field indexes as text, so 3 becomes "3".
inline COLstring number(unsigned Value)
{
   return COLstring(std::to_string(Value).c_str());
}

// Expects To to have no levels yet. A level must be inserted before its node and repeat index can
// be set, and an address of depth 0 leaves To as it is.
inline void address(const VXMmessageNodeAddress& From, VXTmessageNodeAddress& To)
{
   for (unsigned Level = 0; Level < From.depth(); ++Level)
   {
      To.insertLevel(Level);
      To.setNodeIndex(Level, From.nodeIndex(Level));
      To.setRepeatIndex(Level, From.repeatIndex(Level));
   }
}

// Appends a rule of type Kind and returns it for filling in. Index is the size before the
// insertion and so the place of the new element. The new object is handed to the holder at that
// place, so callers must not delete it.
template <class Kind> Kind* addRule(VXTsegmentSubField& Field)
{
   const uint32_t Index = Field.ValidationRule.size();
   Field.ValidationRule.vector().insertElement(Index);
   Field.ValidationRule.holder(Index).replace(new Kind);
   return static_cast<Kind*>(Field.ValidationRule[Index]);
}

// The rule id decides which class From is cast to, and the casts are unchecked. Rules are
// appended, so calling this in the order of the runtime rules keeps their indexes.
inline void rule(VXMsegmentValidationRule& From, VXTsegmentSubField& Field)
{
   switch (From.ruleId())
   {
   case 0:
      addRule<VXTsegmentValidationRuleConditionalField>(Field)->setFieldIndex(
          number(static_cast<VXMsegmentValidationRuleConditionalField&>(From).requiredFieldIndex()));
      break;
   case 1:
      addRule<VXTsegmentValidationRuleRegularExpression>(Field)->setRegularExpression(
          static_cast<VXMsegmentValidationRuleRegularExpression&>(From).regExp().expression());
      break;
   // The two patterns go over as their source text and not in compiled form; the dependent field's
   // index becomes text.
   case 2:
   {
      auto& Pair = static_cast<VXMsegmentValidationRuleRegExpPair&>(From);
      auto* pRule = addRule<VXTsegmentValidationRuleRegExpPair>(Field);
      pRule->setDependentFieldRegExp(Pair.dependentFieldRegExp().expression());
      pRule->setFieldRegExp(Pair.fieldRegExp().expression());
      pRule->setDependentFieldIndex(number(Pair.dependentFieldIndex()));
      break;
   }
   case 3:
   {
      auto& Python = static_cast<VXMsegmentValidationRulePython&>(From);
      auto* pRule = addRule<VXTsegmentValidationRulePython>(Field);
      pRule->setCode(Python.code());
      pRule->setDescription(Python.description());
      break;
   }
   // Takes every id other than 0 to 3 as a situational Python rule, so a new kind of rule needs a
   // case of its own above.
   default:
   {
      auto& Python = static_cast<VXMsegmentValidationRuleSituationalPython&>(From);
      auto* pRule = addRule<VXTsegmentValidationRuleSituationalPython>(Field);
      pRule->setCode(Python.code());
      pRule->setCodeOnError(Python.codeOnError());
      pRule->setDescription(Python.description());
      break;
   }
   }
}

// The stored converter is an object whose kind names the encoding.
inline void converter(const char* Name, VXTconfig& To)
{
   // Pairs the name that xmlEncoder() gives with the function that registers the matching type.
   // They are held as pointers, so just the function of the matching entry is called.
   const std::pair<const char*, TREtypeComplex* (*)(TREtypeComplex*)> Kinds[] = {
       {"EXPANDED", &VXTxmlHl7ConverterOracle::registerType},
       {"STANDARD", &VXTxmlHl7ConverterStandard::registerType},
       {"X12", &VXTxmlX12Converter::registerType},
       {"STANDARD VER 2", &VXTxmlHl7ConverterStandard2::registerType},
       {"STANDARD 2.4", &VXTxmlHl7ConverterStandard24::registerType},
       {"TABLE - Short Tags", &VXTxmlTableConverter::registerType},
       {"TABLE - Long Tags", &VXTxmlTableConverterLong::registerType}};
   // Compares the text of the names and not the pointers. A name that is not in the table leaves
   // the converter the configuration already has.
   for (const auto& Kind : Kinds)
      if (std::string(Kind.first) == Name)
         static_cast<TREinstanceComplex*>(To.instance().child("Converter"))->setType(Kind.second(nullptr));
}

// Copies the settings that belong to one configuration. To is expected to be new: databases are
// inserted from index 0, and the separator levels are cleared before they are filled.
inline void settings(const VXMconfig& From, VXTconfig& To)
{
   To.setDisablePythonNone(From.disablePythonNone());
   To.setMaximumRepeatMappingLimit(From.maximumRepeatMappingLimit());
   To.setIsDatabaseFunctionOn(From.isDatabaseFunctionOn());
   To.setOutputSegmentLineFeeds(From.outputSegmentLineFeeds());
   To.setXmlDelimiter(From.xmlDelimiter());
   To.setXmlSchemaSingleFile(From.xmlSchemaSingleFile());
   // The flag can tell only version 0 from the rest. Version 2 becomes true and comes back from a
   // file as version 1, which is why the test of the rich definition lowers 2 to 1 before it
   // compares.
   To.setUseSegmentChecker3(From.parserVersion() != 0);
   To.setDisableUntypedTreeInException(From.disableUntypedTreeInException());
   converter(From.xmlEncoder(), To);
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
   // Functions go over as source code. The code of postProcessFunction() is left out, since a
   // TREBIN file cannot hold it.
   To.setMainFunctionCode(From.mainFunction().code());
   To.setOutgoingMainFunctionCode(From.outgoingMainFunction().code());
   To.setOutgoingPostProcessFunctionCode(From.outgoingPostProcessFunction().code());
   for (unsigned d = 0; d < From.countOfDatabase(); ++d)
   {
      const VXMdbInfo& Db = *From.database(d);
      To.insertDatabase(d)->set(Db.label(), Db.api(), Db.databaseName(), Db.userName(), Db.password());
   }
   // A new reflected configuration already has separator levels, four by the checks in
   // VTTcopyTest.cpp. Without this call the runtime levels would be added to them instead of
   // taking their place.
   To.clearSepChar();
   for (unsigned l = 0; l < From.countOfLevel(); ++l)
   {
      const VXMsepInfo& Level = From.sepInfo(l);
      // The level must exist before sepInfo(l) can be filled. The characters come first and the
      // two positions last, in the order set() takes them.
      To.addSepCharAt(l);
      To.sepInfo(l)->set(Level.SepChar, Level.RepeatChar, Level.SepEscapedChar, Level.EscapedRepeatChar,
                         Level.SepCharPosition, Level.RepeatCharPosition);
   }
}

// Copies From into To in two passes: first what all configurations share, then what each one
// holds. The methods other than run() rely on what run() has built before it calls them, so they
// are not meant to be called on their own.
struct Reflector
{
   // Not const, because run() changes the current configuration while it reads and sets it back at
   // the end.
   VXMengineInternal& From;
   VXTengineInternal& To;
   // Runtime message grammars with their reflected counterparts, for one message in one
   // configuration. messageGrammar() fills it, tableGrammarConfig() reads it, and run() clears it
   // before each message.
   std::map<const VXMmessageGrammar*, VXTmessageGrammar*> MessageGrammars;

   // Copies the grammars of the configuration current in both engines. Date-time grammars come
   // first, then composites, then segments, because the later kinds refer to the earlier ones and
   // the maps turn a runtime pointer into its reflected counterpart.
   void grammars()
   {
      VXTconfigPluginBase& Config = *To.current();
      std::map<const VXMdateTimeGrammar*, VXTdateTimeGrammar*> DateTimes;
      std::map<const VXMcompositeGrammar*, VXTcompositeGrammar*> Composites;
      for (unsigned i = 0; i < From.countOfDateTimeGrammar(); ++i)
      {
         const VXMdateTimeGrammar& Grammar = *From.dateTimeGrammar(i);
         VXTdateTimeGrammar& Target = *Config.insertDateTimeGrammar(i);
         DateTimes[&Grammar] = &Target;
         Target.setName(Grammar.name());
         Target.setDescription(Grammar.description());
         Target.setFieldsRequired(Grammar.allFieldsRequired());
         for (unsigned j = 0; j < Grammar.countOfMaskItem(); ++j)
         {
            Target.insertMaskItem(j);
            Target.setMaskItemCode(j, Grammar.maskItem(j));
         }
      }
      // All composites are inserted before the first is filled, because a field may refer to its
      // own composite or to a later one. If composite 0 has a field of the type of composite 2,
      // the map must know composite 2 by then.
      for (unsigned i = 0; i < From.countOfComposite(); ++i)
         Composites[From.composite(i)] = Config.insertComposite(i);
      for (unsigned i = 0; i < From.countOfComposite(); ++i)
      {
         const VXMcompositeGrammar& Grammar = *From.composite(i);
         VXTcompositeGrammar& Target = *Composites[&Grammar];
         Target.setName(Grammar.name());
         Target.setDescription(Grammar.description());
         for (unsigned j = 0; j < Grammar.countOfField(); ++j)
         {
            Target.insertField(j);
            VXTcompositeSubField& Field = *Target.field(j);
            Field.Name.set(Grammar.fieldName(j));
            Field.DataType.set(static_cast<short>(Grammar.fieldDataType(j)));
            Field.MaxLength.set(Grammar.fieldMaxLength(j));
            Field.IsLengthRestricted.set(Grammar.fieldIsLengthRestricted(j));
            Field.IsRequired.set(Grammar.fieldIsRequired(j));
            // A reference is set only when the data type calls for it and the runtime field has
            // one; otherwise it stays unset. The composite referred to must belong to this
            // configuration, as the map holds no others.
            if (Grammar.fieldDataType(j) == VXMcompositeType && Grammar.fieldCompositeType(j) != nullptr)
               Field.FieldCompositeType.set(*Composites[Grammar.fieldCompositeType(j)]);
            if (Grammar.fieldDataType(j) == VXMdateTimeType && Grammar.fieldDateTimeGrammar(j) != nullptr)
               Field.DateTimeGrammar.set(*DateTimes[Grammar.fieldDateTimeGrammar(j)]);
         }
      }
      // Segments come last because the type of a field is looked up among the composites inserted
      // above.
      for (unsigned i = 0; i < From.countOfSegment(); ++i)
      {
         VXMsegmentGrammar& Grammar = *From.segment(i);
         VXTsegmentGrammar& Target = *Config.insertSegment(i);
         Target.setName(Grammar.name());
         Target.setDescription(Grammar.description());
         Target.setHasDelimiters(Grammar.hasDelimiters());
         for (unsigned k = 0; k < Grammar.countOfIdentifier(); ++k)
         {
            VXTsegmentIdentifier& Ident = *Target.insertIdentifier(k);
            Ident.setValue(Grammar.identifier(k).value());
            // The identifier was inserted just now, so its address has no levels yet, as address()
            // expects.
            address(Grammar.identifier(k).nodeAddress(), Ident.nodeAddress());
         }
         for (unsigned j = 0; j < Grammar.countOfField(); ++j)
         {
            VXTsegmentSubField& Field = *Target.insertField(j);
            Field.setName(Grammar.fieldName(j));
            Field.setMaxRepeats(Grammar.fieldMaxRepeats(j));
            Field.setWidth(Grammar.fieldWidth(j));
            Field.setIsRequired(Grammar.fieldIsRequired(j));
            // A field without a type stays without one: looking up a null pointer that is not in
            // the map gives null.
            Field.setFieldType(Composites[Grammar.fieldType(j)]);
            Field.setIncomingFunctionCode(Grammar.fieldIncomingFunction(j).code());
            Field.setOutgoingFunctionCode(Grammar.fieldOutgoingFunction(j).code());
            for (unsigned r = 0; r < Grammar.countOfValidationRules(j); ++r)
               rule(*Grammar.validationRule(j, r), Field);
         }
      }
   }

   // Copies one grammar and, through recursion, all below it. The flags and the repeat limit are
   // copied for nodes and groups alike; after that a node gets its segment, and a group its name
   // and its children.
   void messageGrammar(const VXMmessageGrammar& Grammar, VXTmessageGrammar& Target, VXTconfigPluginBase& Config)
   {
      // Recorded before the node is told from the group, so that a table grammar can refer to
      // either.
      MessageGrammars[&Grammar] = &Target;
      Target.setIgnoreSegmentOrder(Grammar.ignoreSegmentOrder());
      Target.setIsOptional(Grammar.isOptional());
      Target.setIsRepeating(Grammar.isRepeating());
      Target.setMaximumRepeat(Grammar.maximumRepeat());
      if (Grammar.isNode())
      {
         // The segment is found by comparing pointers, and its index then selects the reflected
         // one. grammars() must therefore have run for this configuration, so that Config has the
         // same segments in the same order. A node whose segment is not found is left without one.
         for (unsigned s = 0; s < From.countOfSegment(); ++s)
            if (From.segment(s) == Grammar.segment())
               Target.setSegment(Config.segment(s));
         return;
      }
      Target.setGrammarName(Grammar.grammarName());
      for (unsigned j = 0; j < Grammar.countOfSubGrammar(); ++j)
         messageGrammar(*Grammar.subGrammar(j), *Target.insertSubGrammar(j), Config);
   }

   // Builds the tree that all configurations share: names, children and the table of each node.
   // What differs between configurations is added later by tableGrammarConfig().
   void tableGrammar(const VXMtableGrammarInternal& Grammar, VXTtableGrammarInternal& Target)
   {
      if (Grammar.isNode())
      {
         // Tables are matched by pointer and carried over by index, so the tables of To must have
         // been inserted before.
         for (unsigned t = 0; t < From.countOfTable(); ++t)
            if (From.table(t) == Grammar.table())
               Target.setTable(To.table(t));
         return;
      }
      Target.setName(Grammar.name());
      for (unsigned j = 0; j < Grammar.countOfSubGrammar(); ++j)
         tableGrammar(*Grammar.subGrammar(j), *Target.addSubGrammarAt(j));
   }

   // Walks the tree tableGrammar() built and pairs children by index, so both trees must have the
   // same shape. It sets the values of the current configuration and is called once for each.
   void tableGrammarConfig(const VXMtableGrammarInternal& Grammar, VXTtableGrammarInternal& Target)
   {
      Target.setMessageGrammarFieldIndex(Grammar.messageGrammarFieldIndex());
      // messageGrammar() must have run for this message in this configuration, since the map is
      // the only way from the runtime pointer to the reflected one. A table grammar without a
      // message grammar gets null.
      Target.setMessageGrammar(Grammar.messageGrammar() ? MessageGrammars[Grammar.messageGrammar()] : nullptr);
      if (Grammar.isNode())
      {
         // Only nodes have a map-set index, because only they refer to a table. It is passed on
         // unchanged.
         Target.setMapSetIndex(Grammar.tableMapSetIndex());
         return;
      }
      for (unsigned j = 0; j < Grammar.countOfSubGrammar(); ++j)
         tableGrammarConfig(*Grammar.subGrammar(j), *Target.subGrammar(j));
   }

   // Builds the shared parts first: tables with their columns, then messages with their table
   // trees. The second pass visits each configuration and relies on those objects being there, as
   // it reaches them by index.
   void run()
   {
      // Reading moves the current configuration of From, so the caller's choice is kept here and
      // restored at the end.
      const unsigned Saved = From.currentConfig();
      // To starts with one configuration, so a definition with three adds two.
      while (To.countOfConfig() < From.countOfConfig())
         To.addConfig();
      To.setInConfigIndex(From.incomingConfigIndex());
      To.setOutConfigIndex(From.outgoingConfigIndex());
      To.setUseMachineDoubleTypeInJavaGeneration(From.useMachineDoubleTypeInJavaGeneration());
      To.setRejectBadSegmentGrammar(From.rejectBadSegmentGrammarFlag());
      // Tables come before messages, because tableGrammar() looks up the reflected table by its
      // index.
      for (unsigned t = 0; t < From.countOfTable(); ++t)
      {
         const VXMtableDefinitionInternal& Table = *From.table(t);
         VXTtableDefinitionInternal& Target = *To.insertTable(t);
         Target.setTableName(Table.tableName());
         Target.setDescription(Table.description());
         Target.setAction(Table.dbAction());
         for (unsigned c = 0; c < Table.countOfColumn(); ++c)
         {
            VXTcolumnDefinition& Column = *Target.addColumnAt(c);
            Column.Name.set(Table.columnName(c));
            Column.Type.set(Table.columnType(c));
            Column.Description.set(Table.columnDescription(c));
         }
      }
      for (unsigned m = 0; m < From.countOfMessage(); ++m)
      {
         const VXMmessageDefinitionInternal& Message = *From.message(m);
         VXTmessageDefinitionInternal& Target = *To.insertMessage(m);
         Target.setName(Message.name());
         Target.setDescription(Message.description());
         tableGrammar(Message.tableGrammar(), *Target.tableGrammar());
      }
      for (unsigned c = 0; c < From.countOfConfig(); ++c)
      {
         // Both engines must move together: many of the calls below take no configuration and use
         // the current one.
         From.setCurrentConfig(c);
         To.setCurrentConfig(c);
         VXTconfigPluginBase& Config = *To.current();
         Config.setConfigName(From.configName(c));
         Config.setAckMessageIndex(From.ackMessageIndex(c));
         Config.setIgnoreMessageIndex(From.ignoreMessageIndex());
         settings(From.config(), *To.config());
         To.config()->setUsePassThroughMapping(From.isUsingPassthruMapping());
         // Must come before the messages of this configuration, whose nodes take their segments
         // from Config by index.
         grammars();
         for (unsigned t = 0; t < From.countOfTable(); ++t)
         {
            VXMtableDefinitionInternal& Table = *From.table(t);
            VXTtableDefinitionInternal& Target = *To.table(t);
            for (unsigned k = 0; k < Table.countOfColumn(); ++k)
            {
               VXTcolumnDefinition& Column = *Target.column(k);
               // The flag is written again in every configuration. The equations are asked for by
               // the configuration index c.
               Column.IsKey.set(Table.columnIsKey(k));
               Column.InFunction.value()->setCode(Table.incomingEquation(c, k));
               Column.OutFunction.value()->setCode(Table.outgoingEquation(c, k));
            }
            // Drops the map sets the table already has in this configuration, so that set s of the
            // runtime table becomes set s here and the indexes in the table grammars still fit.
            Target.clearMapSet();
            for (unsigned s = 0; s < Table.countOfMapSet(); ++s)
            {
               // addMapSet() returns the index of the new set. The columns were added in the first
               // pass, so the set can be asked for the address of column k.
               VXTtableMapSet& Set = *Target.mapSet(Target.addMapSet());
               Set.setName(Table.mapSet(s).name());
               for (unsigned k = 0; k < Table.countOfColumn(); ++k)
                  address(Table.mapSet(s).mapItem(k).nodeAddress(), Set.nodeAddress(k));
            }
         }
         for (unsigned m = 0; m < From.countOfMessage(); ++m)
         {
            VXMmessageDefinitionInternal& Message = *From.message(m);
            VXTmessageDefinitionInternal& Target = *To.message(m);
            // The map serves one message at a time, so entries of the message or configuration
            // before are dropped.
            MessageGrammars.clear();
            // Must run before tableGrammarConfig() below, which looks up the message grammars
            // recorded here.
            messageGrammar(Message.messageGrammar(), *Target.messageGrammar(), Config);
            for (unsigned k = 0; k < Message.countOfIdentifier(); ++k)
            {
               VXTidentifier& Ident = *Target.insertIdentifier(k);
               Ident.setValue(Message.identValue(k));
               Ident.setSegment(Message.identSegment(k));
               address(Message.identAddress(k), Ident.nodeAddress());
            }
            tableGrammarConfig(Message.tableGrammar(), *Target.tableGrammar());
            Target.setIgnoreUnknownSegments(Message.ignoreUnknownSegments());
            // Given true, the reflected message also sets its flag for unknown segments. A runtime
            // message that ignores only the order therefore comes back ignoring both, and the test
            // of the rich definition adjusts what it expects.
            Target.setIgnoreSegmentOrder(Message.ignoreSegmentOrder());
            Target.setIncomingFunctionCode(Message.incomingEquation(c));
            Target.setOutgoingFunctionCode(Message.outgoingEquation(c));
         }
      }
      // Gives From back with the configuration it had. To gets the same one, because the current
      // configuration is part of the definition and is written with it.
      From.setCurrentConfig(Saved);
      To.setCurrentConfig(Saved);
   }
};
} // namespace VTTreflection

// Fills a freshly constructed reflected engine with the definition of Engine.
inline void VTTreflect(VXMengineInternal& Engine, VXTengineInternal& Reflected)
{
   // Reflector has no constructor, so the braces set its members in the order they are declared:
   // From, To and an empty map.
   VTTreflection::Reflector{Engine, Reflected, {}}.run();
}
