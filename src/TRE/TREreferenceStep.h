// The steps of a reference path (see TREreference).
#pragma once

#include "TREreference.h"
#include "TREinstanceSimple.h"

// Defines the kinds of step from which a reference path is built: staying put, going to the root,
// up to a parent, down to a member, or across to a global, an object id, a variable or a computed
// value. A path is followed by handing the result of one step to the next as pCurrent. The
// variable table reaches a step only through evaluateWithVariables; the base version drops it and
// calls evaluate, so a step that ignores variables overrides evaluate alone. asString gives the
// text form of a step.
class TREreferenceStep : public TREcppClass
{
   TRE_REFLECTED_ABSTRACT(TREreferenceStep, void, "ReferenceStep")
public:
   virtual TREinstance* evaluate(TREinstance* pCurrent) { return pCurrent; }
   virtual TREinstance* evaluateWithVariables(TREinstance* pCurrent, TREvariableTable&)
   {
      return evaluate(pCurrent);
   }
   virtual COLstring asString() { return COLstring(); }
};
TRE_NO_MEMBERS(TREreferenceStep)

class TREreferenceStepCurrent : public TREreferenceStep
{
   TRE_REFLECTED_CLASS(TREreferenceStepCurrent, TREreferenceStep, "TREreferenceStepCurrent", false)
public:
   TREinstance* evaluate(TREinstance* pCurrent) override { return pCurrent; }
   COLstring asString() override { return COLstring("."); }
};
TRE_NO_MEMBERS(TREreferenceStepCurrent)

class TREreferenceStepRoot : public TREreferenceStep
{
   TRE_REFLECTED_CLASS(TREreferenceStepRoot, TREreferenceStep, "ReferenceStepRoot", false)
public:
   TREinstance* evaluate(TREinstance* pCurrent) override;
   // The root step has no text of its own, so it cannot be told from the base class default by its
   // string.
   COLstring asString() override { return COLstring(); }
};
TRE_NO_MEMBERS(TREreferenceStepRoot)

class TREreferenceStepAll : public TREreferenceStep
{
   TRE_REFLECTED_CLASS(TREreferenceStepAll, TREreferenceStep, "ReferenceStepAll", false)
public:
   // Leads to the same instance as TREreferenceStepRoot; the two differ in type and in text, not
   // in their result.
   TREinstance* evaluate(TREinstance* pCurrent) override;
   COLstring asString() override { return COLstring("*"); }
};
TRE_NO_MEMBERS(TREreferenceStepAll)

class TREreferenceStepParent : public TREreferenceStep
{
   TRE_REFLECTED_CLASS(TREreferenceStepParent, TREreferenceStep, "ReferenceStepParent", false)
public:
   // The number of levels to climb; 0 means the current instance itself.
   TREcppMemberSimple<unsigned short> CountOfStep;
   TREinstance* evaluate(TREinstance* pCurrent) override;
   COLstring asString() override;
};

class TREreferenceStepComplexParent : public TREreferenceStep
{
   TRE_REFLECTED_CLASS(TREreferenceStepComplexParent, TREreferenceStep, "TREreferenceStepComplexParent", false)
public:
   // Climbs to the nearest ancestor that is not a vector, however many vectors lie between,
   // whereas TREreferenceStepParent counts each level.
   TREinstance* evaluate(TREinstance* pCurrent) override;
   COLstring asString() override { return COLstring(".."); }
};
TRE_NO_MEMBERS(TREreferenceStepComplexParent)

class TREreferenceStepMember : public TREreferenceStep
{
   TRE_REFLECTED_CLASS(TREreferenceStepMember, TREreferenceStep, "ReferenceStepMember", false)
public:
   TREcppMemberSimple<COLstring> Name;
   TREinstance* evaluate(TREinstance* pCurrent) override;
   COLstring asString() override { return Name.get(); }
};

class TREreferenceStepGlobal : public TREreferenceStep
{
   TRE_REFLECTED_CLASS(TREreferenceStepGlobal, TREreferenceStep, "ReferenceStepGlobal", false)
public:
   TREcppMemberSimple<COLstring> Name;
   TREinstance* evaluate(TREinstance* pCurrent) override;
   // The number sign follows the name and is not stored in it: Config prints as Config#.
   COLstring asString() override { return Name.get() + "#"; }
};

class TREreferenceStepId : public TREreferenceStep
{
   TRE_REFLECTED_CLASS(TREreferenceStepId, TREreferenceStep, "ReferenceStepId", false)
public:
   TREcppMemberSimple<COLstring> TypeName;
   // Unique only together with TypeName, since each type name has its own id counter in the root.
   TREcppMemberSimple<unsigned int> ObjectId;
   TREinstance* evaluate(TREinstance* pCurrent) override;
   COLstring asString() override;
};

class TREreferenceStepVariable : public TREreferenceStep
{
   TRE_REFLECTED_CLASS(TREreferenceStepVariable, TREreferenceStep, "ReferenceStepVariable", false)
public:
   TREcppMemberSimple<COLstring> VariableName;
   // Throws in every case; callers must use evaluateWithVariables for this step and for the class
   // derived from it.
   TREinstance* evaluate(TREinstance* pCurrent) override;
   TREinstance* evaluateWithVariables(TREinstance* pCurrent, TREvariableTable& Table) override;
   COLstring asString() override { return "$" + VariableName.get(); }
};

// A variable step after the first element: the variable's value names a member.
class TREreferenceStepVariablePath : public TREreferenceStepVariable
{
public:
   // This class has no reflection macro of its own and adds no fields, so VariableName stays
   // registered through the base class, and create is what makes an object of this kind.
   static TREcppClass* create() { return new TREreferenceStepVariablePath; }
   TREinstance* evaluateWithVariables(TREinstance* pCurrent, TREvariableTable& Table) override;
};

class TREreferenceStepExpression : public TREreferenceStep
{
   TRE_REFLECTED_CLASS(TREreferenceStepExpression, TREreferenceStep, "TREreferenceStepExpression", false)
public:
   // Holds the expression to compute; an element without one evaluates to an empty value and
   // prints as empty text.
   TREcppMemberComplex<TREreferenceElement> Element;
   TREinstance* evaluate(TREinstance* pCurrent) override;
   // Returns a pointer to Value below, not to an instance in the tree, so a later evaluation of
   // the same step changes what an earlier caller still points to.
   TREinstance* evaluateWithVariables(TREinstance* pCurrent, TREvariableTable& Table) override;
   COLstring asString() override;

private:
   TREinstanceSimple Value; // the value of the last evaluation
};
