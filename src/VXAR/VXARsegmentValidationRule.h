// VXARsegmentValidationRule: a check attached to one field of a segment grammar, held as a
// bag of named text properties. Five kinds, created through the rule factory by id:
// 0 "Required Field", 1 "Regular Expression", 2 "Regular Expression Pair",
// 3 "Python Validation Rule", 4 "Situational Python Validation Rule".
#pragma once

#include "VXARclassFactory.h"

#include "../COL/COLrefCounted.h"
#include "../COL/COLstring.h"
#include "../LEG/LEGrefHashTable.h"

#include <cstdint>

class VXARarchive;
// Only declared here, because the segment grammar's header includes this one.
class VXARsegmentGrammar;
class VXARsegmentValidationRule;

using VXARsegmentValidationRuleClassObject = VXARclassObject<VXARsegmentValidationRule>;
using VXARsegmentValidationRuleFactory = VXARclassFactory<VXARsegmentValidationRuleClassObject>;

// The rule factory, built on first use with the five kinds.
VXARsegmentValidationRuleFactory& VXARsegmentValidationRuleFactoryInstance();

// Base of the rule kinds. It owns the properties and knows where the rule is attached, while a
// derived class supplies its kind and its description. Typed accessors in the derived classes are
// thin wrappers over property and setProperty, so their key strings are also the keys found in the
// archive and must stay the same.
class VXARsegmentValidationRule : public COLrefCounted
{
public:
   VXARsegmentValidationRule() : Properties(10) {}
   ~VXARsegmentValidationRule() override = default;

   // Gives the shared object of the rule's kind, whose id is written ahead of the properties.
   virtual const VXARsegmentValidationRuleClassObject* classObject() const = 0;
   // The characters belong to the rule and hold until the next call on the same rule or its
   // destruction, so a caller that needs them longer must copy them.
   virtual const char* ruleDescription() const = 0;

   // Tells the rule its grammar and field. The grammar calls this when it adds or loads a rule;
   // before that the grammar pointer is null and the index is 0.
   void attach(VXARsegmentGrammar* pGrammar, uint32_t FieldIndex)
   {
      pSegmentGrammar = pGrammar;
      this->FieldIndex = FieldIndex;
   }
   VXARsegmentGrammar* segmentGrammar() const { return pSegmentGrammar; }
   uint32_t fieldIndex() const { return FieldIndex; }
   // Changes only the number the rule remembers; the rule stays in the list of the field that
   // holds it.
   void setFieldIndex(uint32_t Index) { FieldIndex = Index; }

   // The text stored under Key, empty when the key is absent (the key is not added).
   COLstring property(const COLstring& Key) const;
   void setProperty(const COLstring& Key, const COLstring& Text) { Properties.set(Key, Text); }
   // Tells a key that is absent from one stored with an empty text, which property() cannot do.
   bool hasProperty(const COLstring& Key) const { return Properties.findValue(Key) != nullptr; }
   unsigned long countOfProperty() const { return Properties.size(); }
   // The property record: a count, then each key and text.
   void serializeProperties(VXARarchive& Archive);

private:
   // Holds the rule's archived state. The grammar pointer and field index are not stored with it,
   // since loading sets them again through attach.
   LEGrefHashTable<COLstring, COLstring> Properties;
   // A plain pointer, not a counted one: the grammar already owns the rule through its field, and
   // a counted reference back would keep both alive for good. It is valid only while the grammar
   // lives.
   VXARsegmentGrammar* pSegmentGrammar = nullptr;
   uint32_t FieldIndex = 0;
};

// Names another field of the same segment by its index. The description looks up that field's
// current name, so it follows a rename.
class VXARsegmentValidationRuleConditionalField : public VXARsegmentValidationRule
{
public:
   const VXARsegmentValidationRuleClassObject* classObject() const override;
   const char* ruleDescription() const override;
   // The index is kept and returned as text; it is turned into a number only when the description
   // is built.
   COLstring requiredFieldIndex() const { return property("FieldIndex"); }
   void setRequiredFieldIndex(const COLstring& Text) { setProperty("FieldIndex", Text); }

private:
   // Storage behind the pointer that ruleDescription returns, mutable because that method is
   // const.
   mutable COLstring DescriptionText;
};

// Holds a single expression, which also serves as its description.
class VXARsegmentValidationRuleRegularExpression : public VXARsegmentValidationRule
{
public:
   const VXARsegmentValidationRuleClassObject* classObject() const override;
   const char* ruleDescription() const override;
   COLstring regularExpression() const { return property("RegularExpression"); }
   void setRegularExpression(const COLstring& Text) { setProperty("RegularExpression", Text); }

private:
   mutable COLstring DescriptionText;
};

// Joins an expression for this field with the index and expression of a second field. The three
// are separate text properties, so setting one leaves the others as they were.
class VXARsegmentValidationRuleRegExpPair : public VXARsegmentValidationRule
{
public:
   const VXARsegmentValidationRuleClassObject* classObject() const override;
   const char* ruleDescription() const override;
   COLstring dependentFieldIndex() const { return property("DependentFieldIndex"); }
   void setDependentFieldIndex(const COLstring& Text) { setProperty("DependentFieldIndex", Text); }
   COLstring dependentFieldRegExp() const { return property("DependentFieldRegExp"); }
   void setDependentFieldRegExp(const COLstring& Text) { setProperty("DependentFieldRegExp", Text); }
   COLstring fieldRegExp() const { return property("FieldRegExp"); }
   void setFieldRegExp(const COLstring& Text) { setProperty("FieldRegExp", Text); }

private:
   mutable COLstring DescriptionText;
};

// Carries a script and a free description. ruleDescription shows the description, not the code.
class VXARsegmentValidationRulePython : public VXARsegmentValidationRule
{
public:
   const VXARsegmentValidationRuleClassObject* classObject() const override;
   const char* ruleDescription() const override;
   COLstring code() const { return property("Code"); }
   void setCode(const COLstring& Text) { setProperty("Code", Text); }
   COLstring description() const { return property("Description"); }
   void setDescription(const COLstring& Text) { setProperty("Description", Text); }

private:
   mutable COLstring DescriptionText;
};

// Like the plain Python rule, with a second script stored under "CodeOnError". It shares the keys
// "Code" and "Description" with that rule, so only the kind id tells their records apart.
class VXARsegmentValidationRuleSituationalPython : public VXARsegmentValidationRule
{
public:
   const VXARsegmentValidationRuleClassObject* classObject() const override;
   const char* ruleDescription() const override;
   COLstring code() const { return property("Code"); }
   void setCode(const COLstring& Text) { setProperty("Code", Text); }
   COLstring codeOnError() const { return property("CodeOnError"); }
   void setCodeOnError(const COLstring& Text) { setProperty("CodeOnError", Text); }
   COLstring description() const { return property("Description"); }
   void setDescription(const COLstring& Text) { setProperty("Description", Text); }

private:
   mutable COLstring DescriptionText;
};
