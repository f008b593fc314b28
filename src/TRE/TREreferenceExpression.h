// The expressions of reference paths: selections (index, old-style equality) and values
// (paths, variables, strings, numbers, comparisons and integer arithmetic).
#pragma once

#include "TREreference.h"

// Models the nodes of a small expression tree used inside reference paths. A node works in one of
// two ways: select narrows an instance to one of its parts, while evaluate writes a value into the
// caller's TREvariant, with the current instance and a variable table at hand. Operator nodes hold
// two operand nodes, so expressions can nest, and a concrete operator adds just its apply and its
// text. asString gives the text form of a node.
class TREreferenceExpression : public TREcppClass
{
   TRE_REFLECTED_ABSTRACT(TREreferenceExpression, void, "ReferenceExpression")
public:
   // A kind without its own override selects nothing new: the instance comes back unchanged, null
   // included.
   virtual TREinstance* select(TREinstance* pInstance) { return pInstance; }
   // The default leaves Result as the caller passed it, so a kind without an override, such as
   // TREreferenceExpressionEqual_Old, yields whatever the variant held before.
   virtual void evaluate(TREinstance*, TREvariant&, TREvariableTable*) {}
   virtual COLstring asString() { return COLstring(); }
};
TRE_NO_MEMBERS(TREreferenceExpression)

class TREreferenceExpressionPath : public TREreferenceExpression
{
   TRE_REFLECTED_CLASS(TREreferenceExpressionPath, TREreferenceExpression, "TREreferenceExpressionPath", false)
public:
   TREcppMemberComplex<TREreference> Path;
   void evaluate(TREinstance* pCurrent, TREvariant& Result, TREvariableTable* pTable) override;
   COLstring asString() override { return Path->asString(); }
};

class TREreferenceExpressionVariable : public TREreferenceExpression
{
   TRE_REFLECTED_CLASS(TREreferenceExpressionVariable, TREreferenceExpression, "ReferenceExpressionVariable", false)
public:
   TREcppMemberSimple<COLstring> VariableName;
   void evaluate(TREinstance* pCurrent, TREvariant& Result, TREvariableTable* pTable) override;
   // VariableName is stored without the dollar sign: a stored Row prints as $Row.
   COLstring asString() override { return "$" + VariableName.get(); }
};

class TREreferenceExpressionString : public TREreferenceExpression
{
   TRE_REFLECTED_CLASS(TREreferenceExpressionString, TREreferenceExpression, "TREreferenceExpressionString", false)
public:
   TREcppMemberSimple<COLstring> String;
   void evaluate(TREinstance*, TREvariant& Result, TREvariableTable*) override;
   // Gives the bare text; unlike the old-style equality below, it puts no quotes around it.
   COLstring asString() override { return String.get(); }
};

class TREreferenceExpressionIndex : public TREreferenceExpression
{
   TRE_REFLECTED_CLASS(TREreferenceExpressionIndex, TREreferenceExpression, "ReferenceExpressionIndex", false)
public:
   TREcppMemberSimple<unsigned int> Index;
   // pInstance is dereferenced without a check, so it must not be null. The index is unsigned, so
   // there is no counting back from the end.
   TREinstance* select(TREinstance* pInstance) override { return pInstance->bindToIndex(Index.get()); }
   // This is the one kind here that overrides both select and evaluate, so it can serve as a
   // selector and as an operand.
   void evaluate(TREinstance*, TREvariant& Result, TREvariableTable*) override;
   COLstring asString() override;
};

class TREreferenceExpressionEqual_Old : public TREreferenceExpression
{
   TRE_REFLECTED_CLASS(TREreferenceExpressionEqual_Old, TREreferenceExpression, "ReferenceExpressionEqual_Old", false)
public:
   TREcppMemberSimple<COLstring> ChildMemberName;
   TREcppMemberSimple<COLstring> Value;
   // Both sides are fixed text, not nested expressions as in TREreferenceExpressionEqual, so the
   // lookup needs no variable table. pInstance must not be null.
   TREinstance* select(TREinstance* pInstance) override
   {
      return pInstance->bindToChild(ChildMemberName.get().c_str(), Value.get());
   }
   // The quotes are added here and are not part of Value: the name Id with the value 7 prints as
   // Id="7".
   COLstring asString() override { return ChildMemberName.get() + "=\"" + Value.get() + "\""; }
};

class TREreferenceExpressionBinaryOperator : public TREreferenceExpression
{
   TRE_REFLECTED_ABSTRACT(TREreferenceExpressionBinaryOperator, TREreferenceExpression,
                          "ReferenceExpressionBinaryOperator")
public:
   // The right operand is declared before the left, whereas apply takes the left one first. Mixing
   // the two up changes the result of operators such as < and %.
   TREcppMemberComplex<TREreferenceExpression> RightHandSide;
   TREcppMemberComplex<TREreferenceExpression> LeftHandSide;
   // Overridden once for the operators, which supply apply instead of their own evaluate.
   void evaluate(TREinstance* pCurrent, TREvariant& Result, TREvariableTable* pTable) override;
   // The outcome of the operator on the two operand values.
   virtual void apply(TREvariant&, TREvariant&, TREvariant&) {}
};

// Declares one operator class whose apply must be defined out of line and whose asString gives the
// symbol alone, without the operands. TypeNameText is a separate argument because it does not
// always equal the class name: the text for not-equal lacks the TRE prefix, the one for less-than
// has it.
#define TRE_BINARY_OPERATOR(Class, TypeNameText, Symbol)                                           \
   class Class : public TREreferenceExpressionBinaryOperator                                      \
   {                                                                                               \
      TRE_REFLECTED_CLASS(Class, TREreferenceExpressionBinaryOperator, TypeNameText, false)        \
   public:                                                                                         \
      void apply(TREvariant& Left, TREvariant& Right, TREvariant& Result) override;               \
      COLstring asString() override { return COLstring(Symbol); }                                 \
   };                                                                                              \
   TRE_NO_MEMBERS(Class)

TRE_BINARY_OPERATOR(TREreferenceExpressionNotEqual, "ReferenceExpressionNotEqual", "!=")
TRE_BINARY_OPERATOR(TREreferenceExpressionGreaterThanOrEqual, "TREreferenceExpressionGreaterThanOrEqual", ">=")
TRE_BINARY_OPERATOR(TREreferenceExpressionGreaterThan, "TREreferenceExpressionGreaterThan", ">")
TRE_BINARY_OPERATOR(TREreferenceExpressionLessThanOrEqual, "TREreferenceExpressionLessThanOrEqual", "<=")
TRE_BINARY_OPERATOR(TREreferenceExpressionLessThan, "TREreferenceExpressionLessThan", "<")
TRE_BINARY_OPERATOR(TREreferenceExpressionMult, "TREreferenceExpressionMult", "*")
TRE_BINARY_OPERATOR(TREreferenceExpressionMod, "TREreferenceExpressionMod", "%")
TRE_BINARY_OPERATOR(TREreferenceExpressionAdd, "TREreferenceExpressionAdd", "+")

class TREreferenceExpressionEqual : public TREreferenceExpressionBinaryOperator
{
   TRE_REFLECTED_CLASS(TREreferenceExpressionEqual, TREreferenceExpressionBinaryOperator,
                       "ReferenceExpressionEqual", false)
public:
   void apply(TREvariant& Left, TREvariant& Right, TREvariant& Result) override;
   // Only declared here, whereas TRE_BINARY_OPERATOR generates a fixed body that returns the
   // symbol, so this class has to be written out by hand.
   COLstring asString() override;
};
TRE_NO_MEMBERS(TREreferenceExpressionEqual)
