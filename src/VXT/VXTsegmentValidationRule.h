// Validation rules of a segment field: the abstract base "SegmentValidationRule" (name, field
// index and a path reference to the segment grammar the rule belongs to) and its five kinds,
// known by class id 0 to 4 through their class objects and the rule factory.
#pragma once

#include "VXTclassFactory.h"
#include "VXTplugin.h"

#include <memory>

// Declared, not included: the segment grammar header includes this one, so including it back would
// form a cycle. References and pointers are enough here; the .cpp includes the full class.
class VXTsegmentGrammar;

using VXTpathRelationship =
    TREcppRelationshipReferenceT<TREcppRelationshipReferenceStepNamed, TREcppRelationshipReferencePathRelative>;

// Common base of the rule kinds: it stores which field of which grammar a rule is for and leaves
// the kind's own data to the derived class. It describes a rule and has no method that tests a
// field's text.
class VXTsegmentValidationRule : public VXTplugin
{
public:
   static const char* typeName() { return "SegmentValidationRule"; }
   static bool cascadeLock() { return false; }
   // Null because the class is abstract. registerType() therefore declares the members from a
   // separate Members object and not from a temporary rule.
   static TREcppClass* create() { return nullptr; }
   // Registers "SegmentValidationRule" (base "Plugin") with its three members.
   static TREtypeComplex* registerType(TREtypeComplex* pDerived = nullptr);
   // Virtual way into the static registerType(), for callers that hold an object without knowing
   // its kind. Each kind overrides it to register its own type.
   TREtypeComplex* initializeClassType(TREtypeComplex* pDerived) override { return registerType(pDerived); }
   // Binds the base's three members and returns the next free position. A kind's override calls
   // this first and must start its own members at the returned value, or they would collide with
   // the base's.
   uint16_t bindMembers(TREinstanceComplex* pInstance, TREtypeComplex* pType) override;

   VXTsegmentValidationRule();
   // Defined in the .cpp, where Members is complete; unique_ptr cannot delete an incomplete type.
   ~VXTsegmentValidationRule() override;

   const COLstring& name() const;
   void setName(const COLstring& Name);
   // A number, unlike the text index that the conditional kind adds under fieldIndex().
   unsigned int segmentFieldIndex() const;
   void setSegmentFieldIndex(unsigned int Index);
   // The grammar the stored path leads to (fails "pValue != NULL" when it leads nowhere).
   VXTsegmentGrammar* segmentGrammar();
   // Replaces both the grammar reference and the field index; the rule's name and the kind's own
   // members stay as they are.
   void attach(VXTsegmentGrammar& Grammar, unsigned int FieldIndex);
   // The text member named Key, base and kind members alike.
   void setProperty(const COLstring& Key, const COLstring& Value);
   // Returns the text by value, whereas the typed getters return references. It works through the
   // bound instance, not through pMember.
   COLstring property(const COLstring& Key) const;

   // Tells the kind at run time: the answer is the static class object of the kind, so two rules
   // of one kind answer the same pointer. The caller must not delete it.
   virtual const VXTclassObject<VXTsegmentValidationRule>* classObject() const = 0;

   // Only named here, so a stored member can be added in the .cpp without changing the layout of
   // this class or its kinds.
   struct Members;

private:
   // Set in the constructor and sole owner of the data. As a unique_ptr it also rules out the
   // implicit copy of a rule.
   std::unique_ptr<Members> pMember;
};

// Finds or creates the type Name; a new type takes Description.
void VXTdescribedType(const char* Name, const char* Description, TREcppClass* (*Create)());

// A rule kind: the type is registered with its description; the kind's text members follow
// the base's three.
#define VXT_RULE_KIND(Class, TypeNameText, DescriptionText)                                        \
public:                                                                                            \
   static const char* typeName() { return TypeNameText; }                                         \
   static bool cascadeLock() { return false; }                                                     \
   static TREcppClass* create() { return new Class; }                                              \
   static TREtypeComplex* registerType(TREtypeComplex* pDerived = nullptr)                         \
   {                                                                                               \
      VXTdescribedType(TypeNameText, DescriptionText, &Class::create);                             \
      return TREclassRegistration<Class, VXTsegmentValidationRule>::registerType(pDerived);        \
   }                                                                                               \
   TREtypeComplex* initializeClassType(TREtypeComplex* pDerived) override                          \
   {                                                                                               \
      return registerType(pDerived);                                                               \
   }                                                                                               \
   uint16_t bindMembers(TREinstanceComplex* pInstance, TREtypeComplex* pType) override             \
   {                                                                                               \
      const uint16_t First = TREbindBase<VXTsegmentValidationRule>::bind(this, pInstance);         \
      return initializeMembers(pInstance, pType, First);                                           \
   }                                                                                               \
   uint16_t initializeMembers(TREinstanceComplex* pInstance, TREtypeComplex* pType, uint16_t First); \
   void* self() override { return this; }                                                          \
   const VXTclassObject<VXTsegmentValidationRule>* classObject() const override;

// Adds one text member to the base: the index of a further field, besides the one the rule is
// attached to.
class VXTsegmentValidationRuleConditionalField : public VXTsegmentValidationRule
{
   // The macro only declares initializeMembers() and classObject(). Both need a definition in the
   // .cpp, as does the class object with the kind's id.
   VXT_RULE_KIND(VXTsegmentValidationRuleConditionalField, "SegmentValidationRuleConditionalField",
                 "Required Field")
public:
   const COLstring& fieldIndex() const;
   void setFieldIndex(const COLstring& Value) { FieldIndex.set(Value); }

private:
   // Kept as text and returned as stored; a caller that needs a number has to convert it.
   TREcppMemberSimple<COLstring> FieldIndex;
};

// Adds a single pattern. The setter stores it as it comes and does not compile it, so a malformed
// pattern is not noticed at this point.
class VXTsegmentValidationRuleRegularExpression : public VXTsegmentValidationRule
{
   VXT_RULE_KIND(VXTsegmentValidationRuleRegularExpression, "SegmentValidationRuleRegularExpression",
                 "Regular Expression")
public:
   const COLstring& regularExpression() const;
   void setRegularExpression(const COLstring& Value) { RegularExpression.set(Value); }

private:
   TREcppMemberSimple<COLstring> RegularExpression;
};

// Holds a pattern for the field, a pattern for a dependent field and that field's index as text,
// plus a separate RegularExpression. The four are set independently, and no setter derives one
// from another.
class VXTsegmentValidationRuleRegExpPair : public VXTsegmentValidationRule
{
   VXT_RULE_KIND(VXTsegmentValidationRuleRegExpPair, "SegmentValidationRuleRegExpPair",
                 "Regular Expression Pair")
public:
   const COLstring& dependentFieldRegExp() const;
   void setDependentFieldRegExp(const COLstring& Value) { DependentFieldRegExp.set(Value); }
   const COLstring& fieldRegExp() const;
   void setFieldRegExp(const COLstring& Value) { FieldRegExp.set(Value); }
   const COLstring& dependentFieldIndex() const;
   void setDependentFieldIndex(const COLstring& Value) { DependentFieldIndex.set(Value); }
   const COLstring& regularExpression() const;
   void setRegularExpression(const COLstring& Value) { RegularExpression.set(Value); }

private:
   TREcppMemberSimple<COLstring> DependentFieldRegExp;
   TREcppMemberSimple<COLstring> FieldRegExp;
   TREcppMemberSimple<COLstring> DependentFieldIndex;
   TREcppMemberSimple<COLstring> RegularExpression;
};

// Stores script text and a description of it; no method here runs the script. This description
// belongs to the one rule, unlike the fixed description of its reflected type.
class VXTsegmentValidationRulePython : public VXTsegmentValidationRule
{
   VXT_RULE_KIND(VXTsegmentValidationRulePython, "SegmentValidationRulePython", "Python Validation Rule")
public:
   const COLstring& code() const;
   void setCode(const COLstring& Value) { Code.set(Value); }
   const COLstring& description() const;
   void setDescription(const COLstring& Value) { Description.set(Value); }

private:
   TREcppMemberSimple<COLstring> Code;
   TREcppMemberSimple<COLstring> Description;
};

// Adds a second script, CodeOnError, to what the plain Python kind stores. It derives from the
// rule base and not from that kind, so a cast to the Python kind fails although both have code()
// and description().
class VXTsegmentValidationRuleSituationalPython : public VXTsegmentValidationRule
{
   VXT_RULE_KIND(VXTsegmentValidationRuleSituationalPython, "SegmentValidationRuleSituationalPython",
                 "Situational Python Validation Rule")
public:
   const COLstring& code() const;
   void setCode(const COLstring& Value) { Code.set(Value); }
   const COLstring& codeOnError() const;
   void setCodeOnError(const COLstring& Value) { CodeOnError.set(Value); }
   const COLstring& description() const;
   void setDescription(const COLstring& Value) { Description.set(Value); }

private:
   // The reflected positions come from the add() calls in initializeMembers(), so reordering these
   // declarations does not move a stored member.
   TREcppMemberSimple<COLstring> Code;
   TREcppMemberSimple<COLstring> CodeOnError;
   TREcppMemberSimple<COLstring> Description;
};

// Registers the five kinds' types, in the order of their class ids.
void VXTregisterSegmentValidationRuleTypes();
