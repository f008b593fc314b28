/*
 * Implements the common part of the validation rules and their five kinds. A rule's data lives in
 * reflected members, reached through typed accessors or, for text, by member name through the
 * bound instance. The base lists its three members first and a kind's own text members follow,
 * both when a type is declared and when an object is bound. Each kind also has one static class
 * object with its id and display name, which serves the factory and classObject() alike.
 * Registering the types and registering the class objects are separate steps.
 */
#include "VXTsegmentValidationRule.h"

#include "VXTenumerationGrammar.h"
#include "VXTsegmentGrammar.h"

#include <mutex>

void VXTdescribedType(const char* Name, const char* Description, TREcppClass* (*Create)())
{
   // complexType() finds or creates the type, so the namespace stays locked for the whole call.
   // The rule kinds call this before their general registration, which then meets a type that
   // already has its description.
   std::lock_guard<COLmutex> Lock(TREnamespace::instance().mutex());
   TREnamespace::instance().complexType(Name, Create, Description);
}

// Holds the members common to the rule kinds. It can be built without a rule object, which
// registerType() relies on.
struct VXTsegmentValidationRule::Members
{
   TREcppMemberSimple<COLstring> Name;
   TREcppMemberSimple<unsigned int> SegmentFieldIndex;
   TREcppMemberReference<VXTsegmentGrammar, VXTpathRelationship> SegmentGrammar;

   // Serves two callers: registerType() passes no instance and declares the members on the type,
   // while bindMembers() passes the instance of a live rule. Sharing the list keeps names and
   // positions the same in both. From First 0 the three members take 0 to 2, and 3 is returned.
   uint16_t list(TREinstanceComplex* pInstance, TREtypeComplex* pType, uint16_t First)
   {
      TREmemberList List(pInstance, pType, First);
      List.add(Name, "Name");
      List.add(SegmentFieldIndex, "SegmentFieldIndex");
      List.add(SegmentGrammar, "SegmentGrammar");
      return List.next();
   }
};

VXTsegmentValidationRule::VXTsegmentValidationRule() : pMember(std::make_unique<Members>()) {}

VXTsegmentValidationRule::~VXTsegmentValidationRule() = default;

TREtypeComplex* VXTsegmentValidationRule::registerType(TREtypeComplex* pDerived)
{
   bool IsNew = false;
   TREtypeComplex* pType = TREcppClass::initializeType(typeName(), nullptr, &create, IsNew, false);
   if (IsNew)
   {
      // initializeType() has returned before this lock is taken, so another thread may have
      // declared the members meanwhile. The member count and TREbeginDeclaring() are therefore
      // tested under the lock, and the list is added only if both allow it.
      std::lock_guard<COLmutex> Lock(TREnamespace::instance().mutex());
      if (pType->countOfMember() == 0 && TREbeginDeclaring(pType))
      {
         try
         {
            // Makes "Plugin" the base of this type before its own members are declared. "Plugin"
            // has no members, which is why the list below can start at 0.
            VXTplugin::registerType(pType);
            Members Temporary; // the class is abstract: its member holders are lent alone
            Temporary.list(nullptr, pType, 0);
         }
         catch (...)
         {
            // The declaring state must be ended on failure too, or the type would stay marked as
            // being declared; the exception then goes on to the caller.
            TREendDeclaring(pType);
            throw;
         }
         TREendDeclaring(pType);
      }
   }
   // Stands outside the IsNew branch because a kind registered later must still be linked to this
   // type, even though its members were declared long before.
   TREcppClass::initializeBaseType(pDerived, pType);
   return pType;
}

uint16_t VXTsegmentValidationRule::bindMembers(TREinstanceComplex* pInstance, TREtypeComplex* pType)
{
   // Starts at 0 because the plug-in base adds no members. The returned 3 becomes First in the
   // kind's initializeMembers().
   return pMember->list(pInstance, pType, 0);
}

const COLstring& VXTsegmentValidationRule::name() const
{
   return VXTtextOf(pMember->Name);
}

void VXTsegmentValidationRule::setName(const COLstring& Name)
{
   pMember->Name.set(Name);
}

unsigned int VXTsegmentValidationRule::segmentFieldIndex() const
{
   return pMember->SegmentFieldIndex.get();
}

void VXTsegmentValidationRule::setSegmentFieldIndex(unsigned int Index)
{
   pMember->SegmentFieldIndex.set(Index);
}

VXTsegmentGrammar* VXTsegmentValidationRule::segmentGrammar()
{
   return pMember->SegmentGrammar.value();
}

void VXTsegmentValidationRule::attach(VXTsegmentGrammar& Grammar, unsigned int FieldIndex)
{
   // Sets the reference and the index together, since the index counts fields within this grammar.
   // The index is stored as given.
   pMember->SegmentGrammar.set(Grammar);
   pMember->SegmentFieldIndex.set(FieldIndex);
}

namespace
{
// Common lookup for setProperty() and property(). Key must name a text member: "Name" will do, but
// "SegmentFieldIndex" will not, as it is declared as an unsigned number.
TREinstanceSimple& textMember(TREinstanceComplex& Instance, const COLstring& Key)
{
   TREinstance* pChild = Instance.child(Key.c_str());
   // Has to precede the static_cast, which does no check of its own and is valid only for a simple
   // instance.
   COL_PRE_MSG(pChild->classType() == TREinstance::eSimple,
               "pLocalBoundInstance->classType() == TInstance::ClassType");
   TREinstanceSimple& Simple = *static_cast<TREinstanceSimple*>(pChild);
   Simple.value().requireType(TREvariantTypeEnum::eString);
   return Simple;
}
} // namespace

void VXTsegmentValidationRule::setProperty(const COLstring& Key, const COLstring& Value)
{
   TREinstanceSimple& Simple = textMember(instance(), Key);
   // Must come before the write: the text is assigned straight into the stored variant, not
   // through a member's set(), so the instance has to be told of the change here.
   Simple.prepareChange();
   TREvariant& Stored = Simple.value();
   // Tested again after prepareChange(), because the assignment dereferences pString, which is
   // meaningful only while the variant holds a string.
   Stored.requireType(TREvariantTypeEnum::eString);
   *Stored.Value.pString = Value;
}

COLstring VXTsegmentValidationRule::property(const COLstring& Key) const
{
   // Returns a copy, so the caller's text stays as it was when the property is set again.
   return textMember(instance(), Key).value().string();
}

// The kinds.
#define VXT_RULE_TEXT(Class, Getter, Member)                                                      \
   const COLstring& Class::Getter() const { return VXTtextOf(Member); }

// First arrives as 3, after the base's members. FieldIndex is a text member, apart from the
// numeric SegmentFieldIndex of the base.
uint16_t VXTsegmentValidationRuleConditionalField::initializeMembers(TREinstanceComplex* pInstance,
                                                                     TREtypeComplex* pType, uint16_t First)
{
   TREmemberList List(pInstance, pType, First);
   List.add(FieldIndex, "FieldIndex");
   return List.next();
}
VXT_RULE_TEXT(VXTsegmentValidationRuleConditionalField, fieldIndex, FieldIndex)

uint16_t VXTsegmentValidationRuleRegularExpression::initializeMembers(TREinstanceComplex* pInstance,
                                                                      TREtypeComplex* pType, uint16_t First)
{
   TREmemberList List(pInstance, pType, First);
   List.add(RegularExpression, "RegularExpression");
   return List.next();
}
VXT_RULE_TEXT(VXTsegmentValidationRuleRegularExpression, regularExpression, RegularExpression)

uint16_t VXTsegmentValidationRuleRegExpPair::initializeMembers(TREinstanceComplex* pInstance,
                                                               TREtypeComplex* pType, uint16_t First)
{
   // With First 3 the four members take positions 3 to 6, in the order of these calls and not of
   // their use.
   TREmemberList List(pInstance, pType, First);
   List.add(DependentFieldRegExp, "DependentFieldRegExp");
   List.add(FieldRegExp, "FieldRegExp");
   List.add(DependentFieldIndex, "DependentFieldIndex");
   // The same member name as in the single-pattern kind, so property("RegularExpression") works on
   // either kind without knowing which it is.
   List.add(RegularExpression, "RegularExpression");
   return List.next();
}
VXT_RULE_TEXT(VXTsegmentValidationRuleRegExpPair, dependentFieldRegExp, DependentFieldRegExp)
VXT_RULE_TEXT(VXTsegmentValidationRuleRegExpPair, fieldRegExp, FieldRegExp)
VXT_RULE_TEXT(VXTsegmentValidationRuleRegExpPair, dependentFieldIndex, DependentFieldIndex)
VXT_RULE_TEXT(VXTsegmentValidationRuleRegExpPair, regularExpression, RegularExpression)

uint16_t VXTsegmentValidationRulePython::initializeMembers(TREinstanceComplex* pInstance, TREtypeComplex* pType,
                                                           uint16_t First)
{
   TREmemberList List(pInstance, pType, First);
   List.add(Code, "Code");
   List.add(Description, "Description");
   return List.next();
}
VXT_RULE_TEXT(VXTsegmentValidationRulePython, code, Code)
VXT_RULE_TEXT(VXTsegmentValidationRulePython, description, Description)

uint16_t VXTsegmentValidationRuleSituationalPython::initializeMembers(TREinstanceComplex* pInstance,
                                                                      TREtypeComplex* pType, uint16_t First)
{
   // CodeOnError comes between the two members shared with the plain Python kind, so Description
   // is at position 5 here but at 4 there. Look it up by name, not by position.
   TREmemberList List(pInstance, pType, First);
   List.add(Code, "Code");
   List.add(CodeOnError, "CodeOnError");
   List.add(Description, "Description");
   return List.next();
}
VXT_RULE_TEXT(VXTsegmentValidationRuleSituationalPython, code, Code)
VXT_RULE_TEXT(VXTsegmentValidationRuleSituationalPython, codeOnError, CodeOnError)
VXT_RULE_TEXT(VXTsegmentValidationRuleSituationalPython, description, Description)

// Class objects of the kinds.
namespace
{
template <class Kind> class RuleClassObject : public VXTclassObject<VXTsegmentValidationRule>
{
public:
   RuleClassObject(uint32_t Id, const char* Name) : VXTclassObject(Id, Name, "blah blah blah") {}
   VXTsegmentValidationRule* create() const override { return new Kind; }
};

// Declared without a general body: a kind that has no specialization below fails to build instead
// of getting a class object without an id.
template <class Kind> const RuleClassObject<Kind>& ruleClassObject();

// Each specialization keeps its object in a local static, built on first use and at the same
// address from then on. The specializations must stand before the first call for their kind.
#define VXT_RULE_CLASS_OBJECT(Class, Id, Name)                                                     \
   template <> const RuleClassObject<Class>& ruleClassObject<Class>()                              \
   {                                                                                               \
      static const RuleClassObject<Class> Object(Id, Name);                                        \
      return Object;                                                                               \
   }

// Ids run from 0 to 4 without repeats, and the names equal the descriptions the kinds give their
// reflected types. A new kind needs a free id here, plus its entries in the lists below.
VXT_RULE_CLASS_OBJECT(VXTsegmentValidationRuleConditionalField, 0, "Required Field")
VXT_RULE_CLASS_OBJECT(VXTsegmentValidationRuleRegularExpression, 1, "Regular Expression")
VXT_RULE_CLASS_OBJECT(VXTsegmentValidationRuleRegExpPair, 2, "Regular Expression Pair")
VXT_RULE_CLASS_OBJECT(VXTsegmentValidationRulePython, 3, "Python Validation Rule")
VXT_RULE_CLASS_OBJECT(VXTsegmentValidationRuleSituationalPython, 4, "Situational Python Validation Rule")
} // namespace

#define VXT_RULE_KIND_CLASS_OBJECT(Class)                                                          \
   const VXTclassObject<VXTsegmentValidationRule>* Class::classObject() const                      \
   {                                                                                               \
      return &ruleClassObject<Class>();                                                            \
   }

VXT_RULE_KIND_CLASS_OBJECT(VXTsegmentValidationRuleConditionalField)
VXT_RULE_KIND_CLASS_OBJECT(VXTsegmentValidationRuleRegularExpression)
VXT_RULE_KIND_CLASS_OBJECT(VXTsegmentValidationRuleRegExpPair)
VXT_RULE_KIND_CLASS_OBJECT(VXTsegmentValidationRulePython)
VXT_RULE_KIND_CLASS_OBJECT(VXTsegmentValidationRuleSituationalPython)

void VXTregisterSegmentValidationRuleKinds(VXTsegmentValidationRuleFactory& Factory)
{
   // The factory receives the same objects that classObject() answers, so an id read from a rule
   // matches the one registered.
   Factory.registerClassObject(ruleClassObject<VXTsegmentValidationRuleConditionalField>());
   Factory.registerClassObject(ruleClassObject<VXTsegmentValidationRuleRegularExpression>());
   Factory.registerClassObject(ruleClassObject<VXTsegmentValidationRuleRegExpPair>());
   Factory.registerClassObject(ruleClassObject<VXTsegmentValidationRulePython>());
   Factory.registerClassObject(ruleClassObject<VXTsegmentValidationRuleSituationalPython>());
}

void VXTregisterSegmentValidationRuleTypes()
{
   // The base type gets no call of its own, as each kind names it as base class in its
   // registration.
   VXTsegmentValidationRuleConditionalField::registerType();
   VXTsegmentValidationRuleRegularExpression::registerType();
   VXTsegmentValidationRuleRegExpPair::registerType();
   VXTsegmentValidationRulePython::registerType();
   VXTsegmentValidationRuleSituationalPython::registerType();
}
