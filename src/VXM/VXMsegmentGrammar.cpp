/*
 * Implements a segment definition as an owned list of fields plus a list of identifiers, and keeps
 * the indexes that refer to fields in step with the list. Each insertion, removal or move changes
 * the list first, then maps the indexes held by rules and identifiers from the old order to the
 * new, and last attaches every rule to its field's current index. Most field accessors go through
 * field(), which checks the index. The engine pointer is shared, not owned, and supplies the
 * Python engine to which the fields' functions are bound.
 */
#include "VXMsegmentGrammar.h"
#include "VXMdefinitionHandle.h"

#include "../COL/COLauto.h"
#include "../COL/COLerror.h"
#include "../COL/COLsharedString.h"
#include "../COL/COLostream.h"
#include "../LAN/LANfunction.h"
#include "../LEG/LEGvector.h"
#include "VXMcompositeGrammar.h"
#include "VXMdefinitionOwners.h"
#include "VXMdefinitionVersion.h"
#include "VXMengineConfig.h"
#include "VXMengineInternal.h"
#include "VXMmessageNodeAddress.h"
#include "VXMquotedName.h"
#include "VXMruleNamedField.h"
#include "VXMsegmentIdentifier.h"
#include "VXMsegmentSubField.h"
#include "VXMsegmentValidationRule.h"

namespace
{
// The owning list of fields, counted unsigned like the field indexes.
class VXMsegmentFieldList : public LEGvector<COLauto<VXMsegmentSubField>>
{
public:
   // Hides the base class's size so that comparisons with unsigned field indexes need no cast.
   unsigned size() const { return static_cast<unsigned>(LEGvector::size()); }
};

// The field a rule names besides its own stays the field it named when fields move: NewIndex
// gives each index of the former order its place in the new one. An index past the former
// fields names none and is left as it is.
template <class NewIndex>
void renumberNamedFields(VXMsegmentFieldList& Fields, unsigned FormerCount, NewIndex newIndex)
{
   for (COLauto<VXMsegmentSubField>& Field : Fields)
      for (unsigned r = 0; r < Field->countOfValidationRules(); ++r)
      {
         VXMsegmentValidationRule& Rule = *Field->validationRule(r);
         VXMruleNamedField Named;
         // Each rule's index is read once and mapped once, so an index already moved is not
         // shifted again. The test against FormerCount keeps newIndex to the indexes it is defined
         // for.
         if (VXMfindRuleNamedField(Rule, Named) && Named.Index < FormerCount)
            VXMsetRuleNamedField(Rule, newIndex(Named.Index));
      }
}
// A segment identifier's address names a field by its index (level 0): the identifier keeps
// naming the field it named as fields are inserted, removed and moved, as the rules do.
// NewIndex as for renumberNamedFields; an index past the former fields is left as it is.
template <class NewIndex>
void renumberIdentifiedFields(LEGvector<VXMsegmentIdentifier>& Identifiers, unsigned FormerCount,
                              NewIndex newIndex)
{
   for (int i = 0; i < Identifiers.size(); ++i)
   {
      VXMmessageNodeAddress& Address = Identifiers[i].nodeAddress();
      // An address without levels names no field, and the depth test must come first because level
      // 0 is read next. Only the node index of level 0 changes; its repeat index and the deeper
      // levels stay.
      if (Address.depth() > 0 && Address.nodeIndex(0) < FormerCount)
         Address.setNodeIndex(0, newIndex(Address.nodeIndex(0)));
   }
}
} // namespace

class VXMsegmentGrammarPrivate
{
public:
   COLstring Name;
   COLstring Description;
   VXMsegmentFieldList Field;
   LEGvector<VXMsegmentIdentifier> Identifiers;
   // The full name as last handed out (keptFullName); not part of the definition.
   COLstring KeptFullName;
   // The name last handed out as a shared string (sharedName); not part of the definition.
   COLref<COLsharedString> SharedName;
   bool HasDelimiters = true;
   // Null until setRootEngine is called or a bound grammar is copied. The engine is not owned:
   // nothing here deletes it.
   VXMengineInternal* pRootEngine = nullptr;

   // Copies everything but the engine; each field (and rule) is a new,
   // independent copy.
   void copyFrom(const VXMsegmentGrammarPrivate& Other)
   {
      // The new fields are gathered in a local list first, so if copying one throws, this object
      // still has its former fields.
      VXMsegmentFieldList Fields;
      for (const COLauto<VXMsegmentSubField>& F : Other.Field)
         Fields.push_back(COLauto<VXMsegmentSubField>(new VXMsegmentSubField(*F)));
      Field.clear();
      for (COLauto<VXMsegmentSubField>& F : Fields)
         Field.push_back(std::move(F));
      // KeptFullName and SharedName are not copied, since keptFullName and sharedName bring them
      // up to date when they are next asked for.
      Name = Other.Name;
      Description = Other.Description;
      Identifiers = Other.Identifiers;
      HasDelimiters = Other.HasDelimiters;
   }

   LANengine* pythonEngine() const
   {
      return pRootEngine != nullptr ? pRootEngine->pythonEngine() : nullptr;
   }

   void bindFunctions(VXMsegmentSubField& F) const
   {
      LANengine* pEngine = pythonEngine();
      // Without an engine there is nothing to bind to yet; setRootEngine binds the fields that
      // exist when it is called.
      if (pEngine == nullptr)
         return;
      F.incomingFunction().setEngine(pEngine);
      F.outgoingFunction().setEngine(pEngine);
   }
};

VXMsegmentGrammar::VXMsegmentGrammar() : pMember(new VXMsegmentGrammarPrivate) {}

VXMsegmentGrammar::VXMsegmentGrammar(const VXMsegmentGrammar& Other)
    : pMember(new VXMsegmentGrammarPrivate)
{
   // The destructor does not run for an object whose constructor throws, so the private object has
   // to be deleted here.
   try
   {
      pMember->copyFrom(*Other.pMember);
   }
   catch (...)
   {
      delete pMember;
      throw;
   }
   // copyFrom leaves the engine out, because assignment must keep its own; a copy takes over the
   // source's engine here.
   pMember->pRootEngine = Other.pMember->pRootEngine;
   // The copied rules must refer to this grammar rather than to the one they were copied from.
   rebindValidationRules();
}

VXMsegmentGrammar& VXMsegmentGrammar::operator=(const VXMsegmentGrammar& Other)
{
   VXMdefinitionChanged();
   if (this != &Other)
   {
      pMember->copyFrom(*Other.pMember);
      // The copied fields come from a grammar that may belong to another engine, so their
      // functions are bound to the engine this grammar has kept.
      for (COLauto<VXMsegmentSubField>& F : pMember->Field)
         pMember->bindFunctions(*F);
      rebindValidationRules();
   }
   return *this;
}

VXMsegmentGrammar::~VXMsegmentGrammar()
{
   // Called before pMember is deleted, while the grammar is still whole.
   VXMdefinitionHandleEnds(this, VXMdefinitionKind::Segment);
   delete pMember;
}

const COLstring& VXMsegmentGrammar::name() const
{
   return pMember->Name;
}
void VXMsegmentGrammar::setName(const COLstring& Name)
{
   VXMdefinitionChanged();
   pMember->Name = Name;
}
COLsharedString& VXMsegmentGrammar::sharedName() const
{
   // setName does not touch the shared string; the current name is passed along with it on each
   // call instead.
   return *COLsharedString::of(pMember->SharedName, pMember->Name);
}
COLsharedString& VXMsegmentGrammar::sharedFieldName(unsigned FieldIndex) const
{
   return field(FieldIndex).sharedName();
}
const COLstring& VXMsegmentGrammar::description() const
{
   return pMember->Description;
}
void VXMsegmentGrammar::setDescription(const COLstring& Description)
{
   pMember->Description = Description;
}
bool VXMsegmentGrammar::hasDelimiters() const
{
   return pMember->HasDelimiters;
}
void VXMsegmentGrammar::setHasDelimiters(bool Flag)
{
   VXMdefinitionChanged();
   pMember->HasDelimiters = Flag;
}
VXMengineInternal* VXMsegmentGrammar::rootEngine() const
{
   return pMember->pRootEngine;
}

void VXMsegmentGrammar::setRootEngine(VXMengineInternal* pEngine)
{
   VXMdefinitionChanged();
   COL_PRE(pEngine != NULL);
   pMember->pRootEngine = pEngine;
   // Covers fields added before the engine was known. Those added later are bound in addFieldAt.
   for (COLauto<VXMsegmentSubField>& F : pMember->Field)
      pMember->bindFunctions(*F);
}

// ---- fields

unsigned VXMsegmentGrammar::countOfField() const
{
   return pMember->Field.size();
}

VXMsegmentSubField& VXMsegmentGrammar::field(unsigned FieldIndex)
{
   // The check is made on the unsigned index, before the cast to the list's int index.
   COL_PRE(FieldIndex < pMember->Field.size());
   return *pMember->Field[static_cast<int>(FieldIndex)];
}

const VXMsegmentSubField& VXMsegmentGrammar::field(unsigned FieldIndex) const
{
   COL_PRE(FieldIndex < pMember->Field.size());
   return *pMember->Field[static_cast<int>(FieldIndex)];
}

const COLstring& VXMsegmentGrammar::fieldName(unsigned FieldIndex) const
{
   return field(FieldIndex).name();
}
void VXMsegmentGrammar::setFieldName(unsigned FieldIndex, const COLstring& Name)
{
   VXMdefinitionChanged();
   field(FieldIndex).setName(Name);
}
VXMcompositeGrammar* VXMsegmentGrammar::fieldType(unsigned FieldIndex) const
{
   return field(FieldIndex).type();
}
void VXMsegmentGrammar::setFieldType(unsigned FieldIndex, VXMcompositeGrammar* pCompositeGrammar)
{
   VXMdefinitionChanged();
   // A null type is refused before the index is looked at.
   COL_PRE(pCompositeGrammar != NULL);
   field(FieldIndex).setType(pCompositeGrammar);
}
unsigned VXMsegmentGrammar::fieldMaxRepeats(unsigned FieldIndex) const
{
   return field(FieldIndex).maxRepeats();
}
void VXMsegmentGrammar::setFieldMaxRepeats(unsigned FieldIndex, unsigned MaxRepeats)
{
   VXMdefinitionChanged();
   field(FieldIndex).setMaxRepeats(MaxRepeats);
}
bool VXMsegmentGrammar::fieldIsRequired(unsigned FieldIndex) const
{
   return field(FieldIndex).isRequired();
}
void VXMsegmentGrammar::setFieldIsRequired(unsigned FieldIndex, bool Flag)
{
   VXMdefinitionChanged();
   field(FieldIndex).setIsRequired(Flag);
}
unsigned VXMsegmentGrammar::fieldWidth(unsigned FieldIndex) const
{
   return field(FieldIndex).width();
}
void VXMsegmentGrammar::setFieldWidth(unsigned FieldIndex, unsigned Width)
{
   VXMdefinitionChanged();
   field(FieldIndex).setWidth(Width);
}
LANfunction& VXMsegmentGrammar::fieldIncomingFunction(unsigned FieldIndex)
{
   return field(FieldIndex).incomingFunction();
}
const LANfunction& VXMsegmentGrammar::fieldIncomingFunction(unsigned FieldIndex) const
{
   return field(FieldIndex).incomingFunction();
}
LANfunction& VXMsegmentGrammar::fieldOutgoingFunction(unsigned FieldIndex)
{
   return field(FieldIndex).outgoingFunction();
}
const LANfunction& VXMsegmentGrammar::fieldOutgoingFunction(unsigned FieldIndex) const
{
   return field(FieldIndex).outgoingFunction();
}

void VXMsegmentGrammar::addField()
{
   VXMdefinitionChanged();
   addFieldAt(countOfField());
}

void VXMsegmentGrammar::addFieldAt(unsigned FieldIndex)
{
   VXMdefinitionChanged();
   // An index equal to the count is allowed and appends, which is how addField uses it.
   COL_PRE(FieldIndex <= countOfField());
   // Held by COLauto so that the field is not leaked if something throws before the list takes it
   // over.
   COLauto<VXMsegmentSubField> NewField(new VXMsegmentSubField);
   pMember->bindFunctions(*NewField);
   // Taken before the insertion, because the indexes in rules and identifiers still refer to the
   // former order.
   const unsigned FormerCount = countOfField();
   pMember->Field.insert(std::move(NewField), static_cast<int>(FieldIndex));
   // Inserting at 2 keeps indexes 0 and 1 and turns 2 into 3 and 3 into 4, so each index follows
   // the field it named.
   const auto NewIndex = [&](unsigned Index) { return Index < FieldIndex ? Index : Index + 1; };
   renumberNamedFields(pMember->Field, FormerCount, NewIndex);
   renumberIdentifiedFields(pMember->Identifiers, FormerCount, NewIndex);
   // The fields behind the new one have moved up by one, so the field index that their rules were
   // attached with is out of date.
   rebindValidationRules();
}

void VXMsegmentGrammar::removeField(unsigned FieldIndex)
{
   COL_PRE(FieldIndex < countOfField());
   // Comes before any change, so that a refusal leaves the grammar as it was.
   refuseRemovalOfNamedField(FieldIndex);
   VXMdefinitionChanged();
   const unsigned FormerCount = countOfField();
   pMember->Field.remove(static_cast<int>(FieldIndex));
   // A rule or identifier that named the removed field names the one that takes its place.
   const auto NewIndex = [&](unsigned Index) { return Index > FieldIndex ? Index - 1 : Index; };
   // With four fields and field 1 removed, index 0 stays, 2 becomes 1 and 3 becomes 2. Index 1
   // also stays and now names the former field 2.
   renumberNamedFields(pMember->Field, FormerCount, NewIndex);
   renumberIdentifiedFields(pMember->Identifiers, FormerCount, NewIndex);
   rebindValidationRules();
}

int VXMsegmentGrammar::identifierPastRepeats(unsigned FieldIndex, unsigned MaxRepeats) const
{
   for (unsigned i = 0; i < countOfIdentifier(); ++i)
   {
      const VXMmessageNodeAddress& Address = identifier(i).nodeAddress();
      // The depth is tested first because an address without levels has no level 0 to read.
      if (Address.depth() > 0 && Address.nodeIndex(0) == FieldIndex &&
          Address.repeatIndex(0) > MaxRepeats)
         return int(i);
   }
   return -1;
}

void VXMsegmentGrammar::refuseRemovalOfNamedField(unsigned FieldIndex) const
{
   // Only the last field leaves no field in its place.
   if (FieldIndex + 1 != countOfField())
      return;
   for (unsigned f = 0; f < countOfField(); ++f)
   {
      // The field's own rules go with it.
      if (f == FieldIndex)
         continue;
      for (unsigned r = 0; r < countOfValidationRules(f); ++r)
      {
         VXMruleNamedField Named;
         // Named is filled only when the function returns true, so the order of the two tests
         // matters.
         if (!VXMfindRuleNamedField(*validationRule(f, r), Named) || Named.Index != FieldIndex)
            continue;
         // The first such rule ends the search, so further ones show up only on a later attempt.
         // Field and rule numbers in this text count from 0, unlike those dumpField prints.
         throw COLerror("Field " + COLstring::fromNumber(FieldIndex) + " (" +
                            VXMquotedName(fieldName(FieldIndex)) + ") of segment " +
                            VXMquotedName(name()) + " cannot be removed: validation rule " +
                            COLstring::fromNumber(r) + " of field " + COLstring::fromNumber(f) +
                            " (" + VXMquotedName(fieldName(f)) + ") names it as its " +
                            Named.Role +
                            ", and no field would take its place; remove that rule first "
                            "(_VXMsegmentRemoveValidationRule).",
                        __LINE__, "VXMsegmentGrammar", 0x80000100);
      }
   }
}

void VXMsegmentGrammar::moveField(unsigned FromIndex, unsigned ToIndex)
{
   // FromIndex must name an existing field, whereas ToIndex may also be the count, meaning the
   // end.
   COL_PRE(FromIndex < countOfField());
   COL_PRE(ToIndex <= countOfField());
   // A field moved onto its own place stays there: nothing changes.
   if (FromIndex == ToIndex)
      return;
   VXMdefinitionChanged();
   // Taking the field out leaves an empty slot behind, which goes without
   // deleting anything.
   COLauto<VXMsegmentSubField> Moved(std::move(pMember->Field[static_cast<int>(FromIndex)]));
   // From here until the insertion the list is one shorter, and the Target computed next is a
   // position in this shortened list.
   pMember->Field.remove(static_cast<int>(FromIndex));
   // ToIndex equal to the former count moves the field to the end.
   const unsigned Target = ToIndex < countOfField() ? ToIndex : countOfField();
   pMember->Field.insert(std::move(Moved), static_cast<int>(Target));
   // Repeats for an index what happened to the list: close the gap at FromIndex, then open one at
   // Target. Moving field 1 of five to 3 turns the order 0 1 2 3 4 into 0 2 3 1 4. Index 1 becomes
   // 3, 2 becomes 1 and 3 becomes 2; index 4 is shortened to 3, which is not below Target, and so
   // returns to 4.
   const auto NewIndex = [&](unsigned Index)
   {
      if (Index == FromIndex)
         return Target;
      const unsigned Shortened = Index > FromIndex ? Index - 1 : Index;
      return Shortened >= Target ? Shortened + 1 : Shortened;
   };
   // The removal and the insertion cancel out, so the present count is also the former one.
   renumberNamedFields(pMember->Field, countOfField(), NewIndex);
   renumberIdentifiedFields(pMember->Identifiers, countOfField(), NewIndex);
   rebindValidationRules();
}

// ---- identifiers

unsigned VXMsegmentGrammar::countOfIdentifier() const
{
   return static_cast<unsigned>(pMember->Identifiers.size());
}

VXMsegmentIdentifier& VXMsegmentGrammar::identifier(unsigned IdentIndex)
{
   // No check is made here; the bounds are left to the list.
   return pMember->Identifiers[static_cast<int>(IdentIndex)];
}

const VXMsegmentIdentifier& VXMsegmentGrammar::identifier(unsigned IdentIndex) const
{
   return pMember->Identifiers[static_cast<int>(IdentIndex)];
}

void VXMsegmentGrammar::addIdentifier()
{
   VXMdefinitionChanged();
   addIdentifierAt(countOfIdentifier());
}

void VXMsegmentGrammar::addIdentifierAt(unsigned IdentIndex)
{
   VXMdefinitionChanged();
   // Stored as a copy of a default identifier: the empty pattern compiled,
   // matching all.
   const VXMsegmentIdentifier Default;
   pMember->Identifiers.insert(Default, static_cast<int>(IdentIndex));
}

void VXMsegmentGrammar::removeIdentifier(unsigned IdentIndex)
{
   VXMdefinitionChanged();
   pMember->Identifiers.remove(static_cast<int>(IdentIndex));
}

// ---- validation rules

unsigned VXMsegmentGrammar::countOfValidationRules(unsigned FieldIndex) const
{
   return field(FieldIndex).countOfValidationRules();
}

VXMsegmentValidationRule* VXMsegmentGrammar::addValidationRule(unsigned FieldIndex, unsigned Kind)
{
   VXMdefinitionChanged();
   // Checked before the rule is created, so that none is made for a field that does not exist.
   COL_PRE(FieldIndex < countOfField());
   VXMsegmentValidationRule* pRule = VXMcreateValidationRule(Kind);
   field(FieldIndex).appendValidationRule(pRule);
   // Only the new rule needs attaching, as no field has changed its index.
   pRule->attach(this, FieldIndex);
   return pRule;
}

VXMsegmentValidationRule* VXMsegmentGrammar::validationRule(unsigned FieldIndex, unsigned RuleIndex)
{
   return field(FieldIndex).validationRule(RuleIndex);
}

const VXMsegmentValidationRule* VXMsegmentGrammar::validationRule(unsigned FieldIndex,
                                                                  unsigned RuleIndex) const
{
   return field(FieldIndex).validationRule(RuleIndex);
}

void VXMsegmentGrammar::removeValidationRule(unsigned FieldIndex, unsigned RuleIndex)
{
   VXMdefinitionChanged();
   // Rules are attached by field index and not by their place in the field's list, so the
   // remaining ones need no rebinding.
   field(FieldIndex).removeValidationRule(RuleIndex);
}

void VXMsegmentGrammar::rebindValidationRules()
{
   VXMdefinitionChanged();
   for (unsigned FieldIndex = 0; FieldIndex < countOfField(); ++FieldIndex)
   {
      VXMsegmentSubField& F = field(FieldIndex);
      // Every rule is attached again, whether or not its field moved, so callers need not work out
      // which indexes changed.
      for (unsigned RuleIndex = 0; RuleIndex < F.countOfValidationRules(); ++RuleIndex)
         F.validationRule(RuleIndex)->attach(this, FieldIndex);
   }
}

// ---- names and output

COLstring VXMsegmentGrammar::fullName() const
{
   COLstring Name = pMember->Name;
   if (countOfIdentifier() == 0)
      return Name;
   Name += "[";
   for (unsigned i = 0; i < countOfIdentifier(); ++i)
   {
      Name += identifier(i).value();
      Name += "-";
   }
   // The loop puts a "-" after each pattern, and the last one is turned into the closing bracket.
   // Name S with patterns a and b grows to "S[a-b-" and ends as "S[a-b]". At least one identifier
   // exists here, so the last character is always that "-".
   Name[Name.size() - 1] = ']';
   return Name;
}

const COLstring& VXMsegmentGrammar::keptFullName()
{
   COLstring Name = fullName();
   // When nothing changed, the kept string is not touched, so text that a caller still holds from
   // an earlier call stays in place. After a change, the same member receives the new text.
   if (Name != pMember->KeptFullName)
      pMember->KeptFullName.swap(Name);
   return pMember->KeptFullName;
}

bool VXMsegmentGrammar::hasSameIdentity(const VXMsegmentGrammar& Other) const
{
   // The counts must agree before the loop, which reads identifier i of both grammars.
   if (name() != Other.name() || countOfIdentifier() != Other.countOfIdentifier() ||
       description() != Other.description())
      return false;
   for (unsigned i = 0; i < countOfIdentifier(); ++i)
   {
      // Identifiers are compared position by position, so the same ones in another order make a
      // different identity.
      if (identifier(i).value() != Other.identifier(i).value() ||
          identifier(i).nodeAddress() != Other.identifier(i).nodeAddress())
         return false;
   }
   return true;
}

void VXMsegmentGrammar::dump(COLostream& Stream, const COLstring& Indent) const
{
   Stream << Indent << "Segment: " << pMember->Name << COLendl;
   const COLstring FieldIndent = Indent + "  ";
   for (unsigned i = 0; i < countOfField(); ++i)
   {
      dumpField(Stream, i, FieldIndent);
      Stream << COLendl;
   }
}

void VXMsegmentGrammar::dumpField(COLostream& Stream, unsigned FieldIndex,
                                  const COLstring& Indent) const
{
   const VXMsegmentSubField& F = field(FieldIndex);
   // Fields are numbered from 1 in this output, so index 0 prints as Field[1].
   Stream << Indent << "Field[" << (FieldIndex + 1) << "] " << F.name() << " (";
   // A field that has no type yet shows an empty type name.
   if (F.type() != nullptr)
      Stream << F.type()->name();
   Stream << ")"
          << " Max Repeat = " << F.maxRepeats();
}

COLostream& operator<<(COLostream& Stream, const VXMsegmentGrammar& Grammar)
{
   Grammar.dump(Stream, COLstring());
   return Stream;
}

void VXMsegmentGrammarAddFieldAt(VXMsegmentGrammar& Grammar, unsigned FieldIndex)
{
   // The engine is dereferenced below to find the configuration, so a grammar without one is
   // refused first.
   COL_PRE(Grammar.rootEngine() != NULL);
   // The new field is typed by a composite of the segment's own configuration, which need not
   // be the current one: a field must not refer into another configuration.
   const VXMengineInternal& Engine = *Grammar.rootEngine();
   const int Owner = VXMconfigOwning(Engine, &Grammar);
   // A negative Owner means that no configuration was found for the grammar; the engine's current
   // one is used then.
   const VXMengineConfig& Config =
       Engine.engineConfig(Owner >= 0 ? unsigned(Owner) : Engine.currentConfig());
   // Tested before the field is inserted, so that a refusal does not leave an untyped field
   // behind.
   if (Config.countOfComposite() == 0)
      throw COLerror("Segment " + VXMquotedName(Grammar.name()) + " of configuration " +
                         VXMquotedName(Config.name()) +
                         " cannot take a field: the configuration has no composite to type it.",
                     __LINE__, "VXMsegmentGrammar", 0x80000100);
   Grammar.addFieldAt(FieldIndex);
   // addFieldAt inserts the field without a type, so it is given the first composite at once, at
   // the index it was just inserted at.
   Grammar.setFieldType(FieldIndex, Config.composite(0));
}
