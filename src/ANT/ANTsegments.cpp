/*
 * Writes the segment grammars of the engine's current configuration to a definition file and loads
 * them back, each with its fields, the validation rules of those fields and its identifiers.
 * Loading resolves each composite_ref by name as it meets the field, so the configuration's
 * composites must already be in the engine. Field indexes held by rules are stored as written and
 * checked only after the last segment has been read. A bad composite reference, a repeated segment
 * id or an unknown rule type ends the load with an error that names the place.
 */
#include "ANTsegments.h"

#include "../REX/REXmatcher.h"
#include "../VXM/VXMcompositeGrammar.h"
#include "../VXM/VXMengineInternal.h"
#include "../VXM/VXMsegmentGrammar.h"
#include "../VXM/VXMsegmentIdentifier.h"
#include "../VXM/VXMsegmentSubField.h"
#include "../VXM/VXMsegmentValidationRuleConditionalField.h"
#include "../VXM/VXMsegmentValidationRulePython.h"
#include "../VXM/VXMsegmentValidationRuleRegExpPair.h"
#include "../VXM/VXMsegmentValidationRuleRegularExpression.h"
#include "../VXM/VXMsegmentValidationRuleSituationalPython.h"
#include "ANTcomposites.h"
#include "ANTvalues.h"
#include "VXMvmdFile.h"

#include <vector>

namespace
{
// The position of a name is the number of its rule kind. The writer indexes this table with
// ruleId(), and the reader hands the position it found to addValidationRule, so the order must
// follow the enumerators of VXMsegmentValidationRule and a new kind needs an entry here as well.
const char* const RuleTypeNames[] = {"conditional_field", "regex", "regex_pair", "python",
                                     "situational_python"};

// Rules are nested in the element of their field and carry no index of it: on loading, a rule
// belongs to the field being read.
void writeField(const VXMsegmentGrammar& Grammar, unsigned FieldIndex, ARFwriter& Writer,
                const ARFelement& Segment)
{
   ARFwriteScope Field(Writer, ARFelement(&Segment, "field"));
   const ARFelement& E = Field.element();
   ANTwriteText(Writer, E, "name", Grammar.fieldName(FieldIndex));
   ANTwriteIndex(Writer, E, "max_repeats", Grammar.fieldMaxRepeats(FieldIndex));
   ANTwriteFlag(Writer, E, "is_required", Grammar.fieldIsRequired(FieldIndex));
   ANTwriteIndex(Writer, E, "width", Grammar.fieldWidth(FieldIndex));
   ANTwriteCode(Writer, E, "in_equation", Grammar.fieldIncomingFunction(FieldIndex).code());
   ANTwriteCode(Writer, E, "out_equation", Grammar.fieldOutgoingFunction(FieldIndex).code());
   // A field with no type, or with a type whose name is empty, gets no composite_ref. readField
   // gives such a field the first composite of the configuration.
   const VXMcompositeGrammar* pType = Grammar.fieldType(FieldIndex);
   if (pType && pType->name().size() != 0)
      ANTwriteText(Writer, E, "composite_ref", pType->name());
   for (unsigned RuleIndex = 0; RuleIndex < Grammar.countOfValidationRules(FieldIndex); ++RuleIndex)
      ANTwriteValidationRule(*Grammar.validationRule(FieldIndex, RuleIndex), Writer, E);
}

// Where a field stands, for load errors: "field N `Name' of segment `S', configuration `C'",
// fields counted from 1.
COLstring fieldPlace(VXMengineInternal& Engine, const VXMsegmentGrammar& Grammar,
                     unsigned FieldIndex, const COLstring& FieldName)
{
   // The name is a parameter because readField calls this before the field has been added, when
   // Grammar cannot supply it yet.
   return "field " + COLstring::fromNumber(FieldIndex + 1) + " " + VXMquotedName(FieldName) +
          " of segment " + VXMquotedName(Grammar.name()) + ", configuration " +
          ANTcurrentConfigQuoted(Engine);
}

// Appends one field to Grammar and fills it. The field count before the addition is the new index:
// in a segment that already has two fields the new one has index 2, and error texts call it field
// 3. Name and reference are read before anything is added, so that both failures below can name
// the field.
void readField(VXMengineInternal& Engine, VXMsegmentGrammar& Grammar, ARFreader& Reader,
               const ARFelement& Field)
{
   // Taken before any property is read, because Reader.line() moves on with the reading.
   const unsigned FieldLine = Reader.line();
   const COLstring FieldName = ANTreadValue(Reader, Field, "name");
   const COLstring CompositeName = ANTreadValue(Reader, Field, "composite_ref");
   const unsigned FieldIndex = Grammar.countOfField();
   // success() speaks of the latest read, here composite_ref. Another read placed between the two
   // would make this test answer for the wrong property.
   if (!Reader.success())
   {
      // A field without a reference is typed with the configuration's first composite.
      if (Engine.countOfComposite() == 0)
         ANTthrow("no composite to type " + fieldPlace(Engine, Grammar, FieldIndex, FieldName) +
                      ", which has no composite_ref" + ANTplaced(ANTwhere("field", FieldLine)),
                  __LINE__, "ANTsegments");
      VXMsegmentGrammarAddFieldAt(Grammar, FieldIndex);
   }
   else
   {
      VXMcompositeGrammar* pType = ANTfindComposite(Engine, CompositeName);
      if (!pType)
         ANTthrow("illegal reference to nonexistent composite " + VXMquotedName(CompositeName) +
                      " (composite_ref" + ANTonLine(Reader.line()) + " of " +
                      fieldPlace(Engine, Grammar, FieldIndex, FieldName) + ").",
                  __LINE__, "ANTsegments");
      // The field has to exist before setFieldType can address it by FieldIndex, which is the
      // index the addition gives it.
      Grammar.addField();
      Grammar.setFieldType(FieldIndex, pType);
   }
   // The name must be set before the rules are read, since ANTreadValidationRules takes it from
   // Grammar for its error texts.
   Grammar.setFieldName(FieldIndex, FieldName);
   Grammar.setFieldMaxRepeats(FieldIndex, ANTreadInt(Reader, Field, "max_repeats"));
   Grammar.setFieldIsRequired(FieldIndex, ANTreadFlag(Reader, Field, "is_required"));
   Grammar.setFieldWidth(FieldIndex, ANTreadInt(Reader, Field, "width"));
   Grammar.fieldIncomingFunction(FieldIndex).setCode(ANTreadCode(Reader, Field, "in_equation"));
   Grammar.fieldOutgoingFunction(FieldIndex).setCode(ANTreadCode(Reader, Field, "out_equation"));
   ANTreadValidationRules(Engine, Grammar, FieldIndex, Reader, Field);
}

void writeIdentifier(const VXMsegmentIdentifier& Identifier, ARFwriter& Writer,
                     const ARFelement& Segment)
{
   ARFwriteScope Identity(Writer, ARFelement(&Segment, "identity"));
   ANTwriteText(Writer, Identity.element(), "value", Identifier.value());
   ANTwriteNodeAddress(Writer, Identity.element(), Identifier.nodeAddress());
}

// Reads identity elements until the segment has no more of them, keeping their order in the file.
void readIdentifiers(VXMsegmentGrammar& Grammar, ARFreader& Reader, const ARFelement& Segment)
{
   ARFelement Identity(&Segment, "identity");
   while (Reader.beginElement(Identity))
   {
      // The identifier is added empty and then filled in place through a reference to the last
      // one, so nothing has to be copied into the grammar afterwards.
      Grammar.addIdentifier();
      VXMsegmentIdentifier& Identifier = Grammar.identifier(Grammar.countOfIdentifier() - 1);
      Identifier.setValue(ANTreadValue(Reader, Identity, "value"));
      ANTreadNodeAddress(Reader, Identity, Identifier.nodeAddress());
      Reader.endElement(Identity);
   }
}

void compile(REXmatcher& Matcher, const COLstring& Expression)
{
   // A pattern that does not compile leaves the matcher invalid; the rule reports it when run.
   Matcher.compile(Expression, 0);
}
} // namespace

// Writes the type and then the properties that belong to that kind of rule. The casts are
// unchecked and rely on ruleId() naming the actual class of the rule, so a class that reports
// another kind's number would be read as the wrong type.
void ANTwriteValidationRule(const VXMsegmentValidationRule& Rule, ARFwriter& Writer,
                            const ARFelement& Field)
{
   const unsigned Kind = Rule.ruleId();
   // Tested before the number is used as an index into RuleTypeNames, and before the rule element
   // is opened, so an unknown kind leaves no half-written rule behind.
   if (Kind > VXMsegmentValidationRule::eSituationalPython)
      ANTthrow("unknown validation rule.", __LINE__, "ANTsegments");
   ARFwriteScope Element(Writer, ARFelement(&Field, "rule"));
   const ARFelement& E = Element.element();
   // The type goes first because the reader must know the kind before it can tell which other
   // properties to ask for.
   ANTwriteText(Writer, E, "type", RuleTypeNames[Kind]);
   switch (Kind)
   {
   case VXMsegmentValidationRule::eConditionalField:
      ANTwriteIndex(
          Writer, E, "required_field_index",
          static_cast<const VXMsegmentValidationRuleConditionalField&>(Rule).requiredFieldIndex());
      break;
   case VXMsegmentValidationRule::eRegularExpression:
      ANTwriteExpression(Writer, E, "regex",
                         static_cast<const VXMsegmentValidationRuleRegularExpression&>(Rule)
                             .regExp()
                             .expression());
      break;
   case VXMsegmentValidationRule::eRegExpPair:
   {
      const auto& Pair = static_cast<const VXMsegmentValidationRuleRegExpPair&>(Rule);
      ANTwriteIndex(Writer, E, "dep_field_index", Pair.dependentFieldIndex());
      ANTwriteExpression(Writer, E, "dep_field_regex", Pair.dependentFieldRegExp().expression());
      ANTwriteExpression(Writer, E, "field_regex", Pair.fieldRegExp().expression());
      break;
   }
   case VXMsegmentValidationRule::ePython:
   {
      const auto& Python = static_cast<const VXMsegmentValidationRulePython&>(Rule);
      ANTwriteText(Writer, E, "description", Python.description());
      ANTwriteCode(Writer, E, "code", Python.code());
      break;
   }
   // Only eSituationalPython can arrive here: the other kinds have their own case, and larger
   // numbers were refused at the top.
   default:
   {
      const auto& Python = static_cast<const VXMsegmentValidationRuleSituationalPython&>(Rule);
      ANTwriteText(Writer, E, "description", Python.description());
      ANTwriteCode(Writer, E, "code", Python.code());
      ANTwriteCode(Writer, E, "code_on_error", Python.codeOnError());
      break;
   }
   }
}

// For each rule element, turns the type name into a kind, has Grammar create a rule of that kind
// on the field, and fills in the properties of the kind. Indexes of other fields are not compared
// with the field count here, because a rule may point to a field that comes later in the segment
// and has not been read.
void ANTreadValidationRules(VXMengineInternal& Engine, VXMsegmentGrammar& Grammar,
                            unsigned FieldIndex, ARFreader& Reader, const ARFelement& Field)
{
   ARFelement Element(&Field, "rule");
   while (Reader.beginElement(Element))
   {
      const unsigned RuleLine = Reader.line();
      const COLstring Type = ANTreadValue(Reader, Element, "type");
      if (!Reader.success())
         ANTthrow("rule" + ANTonLine(RuleLine) + " of " +
                      fieldPlace(Engine, Grammar, FieldIndex, Grammar.fieldName(FieldIndex)) +
                      " has no type: a rule's first property names its kind.",
                  __LINE__, "ANTsegments");
      unsigned Kind = 0;
      // The bound is tested before the name, so the table is not read past its end. "regex_pair"
      // stops the loop at 2; an unknown name leaves Kind one past eSituationalPython, which the
      // next test catches.
      while (Kind <= VXMsegmentValidationRule::eSituationalPython && Type != RuleTypeNames[Kind])
         ++Kind;
      // A rule of a kind the library does not know would be dropped, and the field would go
      // unchecked.
      if (Kind > VXMsegmentValidationRule::eSituationalPython)
         ANTrefuse("type", Type, Reader.line(),
                   "rule of " +
                       fieldPlace(Engine, Grammar, FieldIndex, Grammar.fieldName(FieldIndex)),
                   "a rule's type is conditional_field, regex, regex_pair, python or "
                   "situational_python");
      {
         // Grammar creates the rule and keeps it; pRule serves only to fill it in. The casts below
         // depend on addValidationRule making the class that goes with Kind.
         VXMsegmentValidationRule* pRule = Grammar.addValidationRule(FieldIndex, Kind);
         switch (Kind)
         {
         case VXMsegmentValidationRule::eConditionalField:
            static_cast<VXMsegmentValidationRuleConditionalField*>(pRule)->setRequiredFieldIndex(
                ANTreadInt(Reader, Element, "required_field_index"));
            break;
         case VXMsegmentValidationRule::eRegularExpression:
            // The pattern is compiled straight into the rule's own matcher, which is why the rule
            // hands out a reference to it.
            compile(static_cast<VXMsegmentValidationRuleRegularExpression*>(pRule)->regExpRef(),
                    ANTreadValue(Reader, Element, "regex"));
            break;
         case VXMsegmentValidationRule::eRegExpPair:
         {
            auto* pPair = static_cast<VXMsegmentValidationRuleRegExpPair*>(pRule);
            pPair->setDependentFieldIndex(ANTreadInt(Reader, Element, "dep_field_index"));
            compile(pPair->dependentFieldRegExpRef(),
                    ANTreadValue(Reader, Element, "dep_field_regex"));
            compile(pPair->fieldRegExpRef(), ANTreadValue(Reader, Element, "field_regex"));
            break;
         }
         case VXMsegmentValidationRule::ePython:
         {
            auto* pPython = static_cast<VXMsegmentValidationRulePython*>(pRule);
            pPython->setDescription(ANTreadValue(Reader, Element, "description"));
            pPython->setCode(ANTreadCode(Reader, Element, "code"));
            break;
         }
         // The kind was checked above, so what remains here is situational_python, which has
         // code_on_error besides the two properties of a python rule.
         default:
         {
            auto* pPython = static_cast<VXMsegmentValidationRuleSituationalPython*>(pRule);
            pPython->setDescription(ANTreadValue(Reader, Element, "description"));
            pPython->setCode(ANTreadCode(Reader, Element, "code"));
            pPython->setCodeOnError(ANTreadCode(Reader, Element, "code_on_error"));
            break;
         }
         }
      }
      Reader.endElement(Element);
   }
}

// The id written is the segment's index. Segments that only fill a gap are written too, so the ids
// run from 0 without holes and references by index from message grammars still hold after a
// reload.
void ANTwriteSegments(VXMengineInternal& Engine, ARFwriter& Writer, const ARFelement& Config)
{
   for (unsigned Index = 0; Index < Engine.countOfSegment(); ++Index)
   {
      const VXMsegmentGrammar& Grammar = *Engine.segment(Index);
      ARFwriteScope Segment(
          Writer, ARFelement(&Config, "segment", ARFattribute("id", ANTunsignedText(Index))));
      const ARFelement& E = Segment.element();
      ANTwriteText(Writer, E, "name", Grammar.name());
      ANTwriteText(Writer, E, "description", Grammar.description());
      ANTwriteFlag(Writer, E, "has_delimiters", Grammar.hasDelimiters());
      for (unsigned FieldIndex = 0; FieldIndex < Grammar.countOfField(); ++FieldIndex)
         writeField(Grammar, FieldIndex, Writer, E);
      for (unsigned IdentIndex = 0; IdentIndex < Grammar.countOfIdentifier(); ++IdentIndex)
         writeIdentifier(Grammar.identifier(IdentIndex), Writer, E);
   }
}

// Reads the segments in whatever order their ids come. The id, not the position in the file,
// decides which segment grammar is filled.
void ANTreadSegments(VXMengineInternal& Engine, ARFreader& Reader, const ARFelement& Config)
{
   // Message grammars refer to segments by id, so each id names one segment. The line of each
   // segment element, by id (0: none).
   std::vector<unsigned> IdSeen;
   ARFelement Segment(&Config, "segment", ARFattribute("id"));
   while (Reader.beginElement(Segment))
   {
      const unsigned SegmentLine = Reader.line();
      // The lower bound of 0 matters as much as the upper one: Id is cast to size_t and used as an
      // index below.
      const int64_t Id =
          ANTtextToNumber(Segment.attribute.value, "id", 0, ANTmaximumSegmentId, SegmentLine);
      // Grows the list to reach this id, marking skipped ids as not seen. If id 3 comes first, the
      // list gets four entries and 0 to 2 hold 0; a later id 1 then finds its entry free.
      if (IdSeen.size() <= static_cast<size_t>(Id))
         IdSeen.resize(static_cast<size_t>(Id) + 1, 0);
      if (IdSeen[static_cast<size_t>(Id)] != 0)
         ANTthrow("Two segments have the id " + VXMquotedName(Segment.attribute.value) +
                      " in configuration " + ANTcurrentConfigQuoted(Engine) + " (the second" +
                      ANTonLine(SegmentLine) + ").",
                  __LINE__, "ANTsegments");
      IdSeen[static_cast<size_t>(Id)] = SegmentLine;
      // Adds segments until the index Id exists. With no segments yet, id 3 adds four, and a later
      // id 1 adds none and fills the one already at index 1.
      while (Engine.countOfSegment() <= Id)
         Engine.addSegment();
      VXMsegmentGrammar& Grammar = *Engine.segment(static_cast<unsigned>(Id));
      Grammar.setName(ANTreadValue(Reader, Segment, "name"));
      Grammar.setDescription(ANTreadValue(Reader, Segment, "description"));
      Grammar.setHasDelimiters(ANTreadFlag(Reader, Segment, "has_delimiters"));
      ARFelement Field(&Segment, "field");
      while (Reader.beginElement(Field))
      {
         readField(Engine, Grammar, Reader, Field);
         Reader.endElement(Field);
      }
      readIdentifiers(Grammar, Reader, Segment);
      Reader.endElement(Segment);
   }
   // The indexes of rules and identifiers, against the fields of their segment, now whole.
   const COLstring& ConfigName = Engine.configName(Engine.currentConfig());
   for (size_t Id = 0; Id < IdSeen.size(); ++Id)
      if (IdSeen[Id] != 0)
         VXMcheckSegmentIndexes(*Engine.segment(unsigned(Id)), ConfigName, IdSeen[Id]);
}
