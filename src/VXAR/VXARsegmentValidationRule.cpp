/*
 * Defines the five kinds of validation rule and the factory that creates them by id. A rule keeps
 * its settings as key and text pairs in the base class, so one serializeProperties serves the five
 * kinds, and a kind adds only its class object and the way it describes itself. The id of the
 * class object is what the segment grammar writes ahead of the properties and later hands to the
 * factory to get the same kind back.
 */
#include "VXARsegmentValidationRule.h"

#include "VXARarchive.h"
#include "VXARcheck.h"
#include "VXARsegmentGrammar.h"

#include <cstdlib>

namespace
{
// Binds an id and a name to a concrete Rule class, so that a rule can be created without naming
// its type. The caller of create takes over the new object.
template <class Rule> class RuleClassObject : public VXARsegmentValidationRuleClassObject
{
public:
   RuleClassObject(uint32_t Id, const char* Name)
       : VXARsegmentValidationRuleClassObject(Id, Name, "blah blah blah")
   {
   }
   VXARsegmentValidationRule* create() const override { return new Rule; }
};

// These ids are stored in archives, so changing or swapping them would make existing rule blocks
// load as another kind.
const RuleClassObject<VXARsegmentValidationRuleConditionalField> ConditionalFieldKind(
    0, "Required Field");
const RuleClassObject<VXARsegmentValidationRuleRegularExpression> RegularExpressionKind(
    1, "Regular Expression");
const RuleClassObject<VXARsegmentValidationRuleRegExpPair> RegExpPairKind(
    2, "Regular Expression Pair");
const RuleClassObject<VXARsegmentValidationRulePython> PythonKind(3, "Python Validation Rule");
const RuleClassObject<VXARsegmentValidationRuleSituationalPython> SituationalPythonKind(
    4, "Situational Python Validation Rule");

class RuleFactoryClassObject : public VXARfactoryClassObject
{
public:
   RuleFactoryClassObject()
       : VXARfactoryClassObject(2, "Segment Validation Rule", "Segment Validation Rule")
   {
   }
   // Hands out the one shared factory, not a new object, so a caller must not delete the result.
   VXARclassFactoryBase* create() const override
   {
      return &VXARsegmentValidationRuleFactoryInstance();
   }
};
} // namespace

const VXARfactoryClassObject& VXARsegmentValidationRuleFactoryClassObject()
{
   // Built on the first call, so it is ready whenever the rule factory is being set up.
   static const RuleFactoryClassObject Object;
   return Object;
}

VXARsegmentValidationRuleFactory& VXARsegmentValidationRuleFactoryInstance()
{
   // The initialiser runs once, on first use, and the five kinds are registered before anyone can
   // see the factory. It is created with new and not deleted here, so it stays usable while other
   // static objects are destroyed.
   static VXARsegmentValidationRuleFactory* const pFactory = [] {
      auto* pNew = new VXARsegmentValidationRuleFactory(&VXARsegmentValidationRuleFactoryClassObject());
      pNew->registerClassObject(&ConditionalFieldKind);
      pNew->registerClassObject(&RegularExpressionKind);
      pNew->registerClassObject(&RegExpPairKind);
      pNew->registerClassObject(&PythonKind);
      pNew->registerClassObject(&SituationalPythonKind);
      return pNew;
   }();
   return *pFactory;
}

COLstring VXARsegmentValidationRule::property(const COLstring& Key) const
{
   const COLstring* pText = Properties.findValue(Key);
   return pText ? *pText : COLstring();
}

// Writes the pairs in the order the iterator yields them. That order carries no meaning, because
// reading enters each pair by its key.
void VXARsegmentValidationRule::serializeProperties(VXARarchive& Archive)
{
   if (!Archive.isReading())
   {
      Archive.writeUnsignedLong(Properties.size());
      LEGrefHashTableIterator<COLstring, COLstring> Iterator(Properties);
      while (Iterator.next())
      {
         Archive.writeString(Iterator.key());
         Archive.writeString(Iterator.value());
      }
      return;
   }
   Properties.init(10);
   const unsigned long Count = Archive.readCount(8);
   for (unsigned long i = 0; i < Count; ++i)
   {
      COLstring Key;
      COLstring Text;
      Archive.readString(Key);
      Archive.readString(Text);
      Properties.set(Key, Text);
   }
}

const VXARsegmentValidationRuleClassObject*
VXARsegmentValidationRuleConditionalField::classObject() const
{
   return &ConditionalFieldKind;
}

const char* VXARsegmentValidationRuleConditionalField::ruleDescription() const
{
   // The property holds text, so "2" selects the third field. Text that is not a number gives 0,
   // the first field, and "-1" becomes 4294967295 after the cast, which fails the range test and
   // yields "Undefined".
   const unsigned long Index = static_cast<uint32_t>(atoi(property("FieldIndex").c_str()));
   const VXARsegmentGrammar* pOwner = segmentGrammar();
   // A rule that has not been attached has no grammar to look the name up in.
   if (pOwner && Index < pOwner->countOfField())
      DescriptionText = pOwner->fieldName(Index);
   else
      DescriptionText = "Undefined";
   return DescriptionText.c_str();
}

const VXARsegmentValidationRuleClassObject*
VXARsegmentValidationRuleRegularExpression::classObject() const
{
   return &RegularExpressionKind;
}

const char* VXARsegmentValidationRuleRegularExpression::ruleDescription() const
{
   // The copy in the member keeps the returned characters alive; property() returns a temporary
   // that would be gone after the call.
   DescriptionText = property("RegularExpression");
   return DescriptionText.c_str();
}

const VXARsegmentValidationRuleClassObject* VXARsegmentValidationRuleRegExpPair::classObject() const
{
   return &RegExpPairKind;
}

// With index "3" and expressions "^A" and "^B" the text reads "Dependent FieldIndex 3 Dependent
// Reg Exp ^A Field Reg Exp ^B".
const char* VXARsegmentValidationRuleRegExpPair::ruleDescription() const
{
   DescriptionText = COLstring("Dependent FieldIndex ") + property("DependentFieldIndex").c_str() +
                     " Dependent Reg Exp " + property("DependentFieldRegExp").c_str() +
                     " Field Reg Exp " + property("FieldRegExp").c_str();
   return DescriptionText.c_str();
}

const VXARsegmentValidationRuleClassObject* VXARsegmentValidationRulePython::classObject() const
{
   return &PythonKind;
}

const char* VXARsegmentValidationRulePython::ruleDescription() const
{
   DescriptionText = property("Description");
   return DescriptionText.c_str();
}

const VXARsegmentValidationRuleClassObject*
VXARsegmentValidationRuleSituationalPython::classObject() const
{
   return &SituationalPythonKind;
}

const char* VXARsegmentValidationRuleSituationalPython::ruleDescription() const
{
   DescriptionText = property("Description");
   return DescriptionText.c_str();
}
