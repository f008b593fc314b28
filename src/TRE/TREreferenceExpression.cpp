/*
 * Computes the values of the expressions used in references. Leaf expressions write a constant, a
 * variable's value or the value a path leads to into the caller's variant; binary operators
 * evaluate both sides into variants of their own and leave the combination to apply. Comparisons
 * give booleans and arithmetic gives 32-bit integers, the two kinds of result by which a reference
 * selects. Values that cannot be obtained are reported by exceptions, not by an empty result.
 */
#include "TREreferenceExpression.h"

#include "COLcheck.h"
#include "COLerror.h"
#include "TREinstanceSimple.h"

#include <climits>
#include <cstdio>

uint16_t TREreferenceExpressionPath::initializeMembers(TREinstanceComplex* pInstance,
                                                       TREtypeComplex* pType, uint16_t First)
{
   TREmemberList Members(pInstance, pType, First);
   Members.add(Path, "Path");
   return Members.next();
}

// Follows the path from the current instance, for example the vector element being tested. A path
// that leads nowhere throws, so a condition on a member that cannot be reached is an error and
// does not count as false.
void TREreferenceExpressionPath::evaluate(TREinstance* pCurrent, TREvariant& Result, TREvariableTable*)
{
   TREinstance* pTarget = Path->evaluate(pCurrent);
   if (pTarget == nullptr)
      throw COLerror("can't bind to " + asString(), 0x80000100);
   // Only simple instances carry a value that can be copied into the variant, and the cast below
   // relies on this check.
   if (pTarget->classType() != TREinstance::eSimple)
      throw COLerror("bound value in expression must be of a simple type " + asString(), 0x80000100);
   Result = static_cast<TREinstanceSimple*>(pTarget)->value();
}

uint16_t TREreferenceExpressionVariable::initializeMembers(TREinstanceComplex* pInstance,
                                                           TREtypeComplex* pType, uint16_t First)
{
   TREmemberList Members(pInstance, pType, First);
   Members.add(VariableName, "VariableName");
   return Members.next();
}

void TREreferenceExpressionVariable::evaluate(TREinstance*, TREvariant& Result, TREvariableTable* pTable)
{
   const COLstring Name = VariableName.get();
   // Asks has first because find returns null both for an unknown name and for a name set to null.
   // The first is an error in the reference, the second a broken precondition of the table.
   if (pTable == nullptr || !pTable->has(Name.c_str()))
      throw COLerror("unknown variable name " + Name, 0x80000500);
   TREinstance* pVariableValue = pTable->find(Name.c_str());
   const TREinstance::EClassType eSimple = TREinstance::eSimple;
   COL_PRE(pVariableValue != NULL);
   COL_PRE(pVariableValue->classType() == eSimple);
   Result = static_cast<TREinstanceSimple*>(pVariableValue)->value();
}

uint16_t TREreferenceExpressionString::initializeMembers(TREinstanceComplex* pInstance,
                                                         TREtypeComplex* pType, uint16_t First)
{
   TREmemberList Members(pInstance, pType, First);
   Members.add(String, "String");
   return Members.next();
}

void TREreferenceExpressionString::evaluate(TREinstance*, TREvariant& Result, TREvariableTable*)
{
   // The variant has to hold a string before pString may be written through.
   Result.requireType(TREvariantTypeEnum::eString);
   *Result.Value.pString = String.get();
}

uint16_t TREreferenceExpressionIndex::initializeMembers(TREinstanceComplex* pInstance,
                                                        TREtypeComplex* pType, uint16_t First)
{
   TREmemberList Members(pInstance, pType, First);
   Members.add(Index, "Index");
   return Members.next();
}

void TREreferenceExpressionIndex::evaluate(TREinstance*, TREvariant& Result, TREvariableTable*)
{
   Result = TREvariant(int(Index.get()));
}

COLstring TREreferenceExpressionIndex::asString()
{
   // The longest text, "-2147483648", takes 11 characters and the terminator, so 16 are enough.
   char Buffer[16];
   snprintf(Buffer, sizeof Buffer, "%i", int(Index.get()));
   return COLstring(Buffer);
}

uint16_t TREreferenceExpressionEqual_Old::initializeMembers(TREinstanceComplex* pInstance,
                                                            TREtypeComplex* pType, uint16_t First)
{
   TREmemberList Members(pInstance, pType, First);
   Members.add(ChildMemberName, "ChildMemberName");
   Members.add(Value, "Value");
   return Members.next();
}

uint16_t TREreferenceExpressionBinaryOperator::initializeMembers(TREinstanceComplex* pInstance,
                                                                 TREtypeComplex* pType,
                                                                 uint16_t First)
{
   TREmemberList Members(pInstance, pType, First);
   // The order of these calls gives the right side the lower member index, although evaluate works
   // on the left side first.
   Members.add(RightHandSide, "RightHandSide");
   Members.add(LeftHandSide, "LeftHandSide");
   return Members.next();
}

// Both sides are always evaluated, left first, even if one alone would settle the outcome, so an
// error in either side reaches the caller. A missing side leaves its variant as it was
// constructed. The variants are local because apply may change them, as integerOf does.
void TREreferenceExpressionBinaryOperator::evaluate(TREinstance* pCurrent, TREvariant& Result,
                                                    TREvariableTable* pTable)
{
   TREvariant Left, Right;
   if (TREreferenceExpression* pLeft = LeftHandSide.tryValue())
      pLeft->evaluate(pCurrent, Left, pTable);
   if (TREreferenceExpression* pRight = RightHandSide.tryValue())
      pRight->evaluate(pCurrent, Right, pTable);
   apply(Left, Right, Result);
}

namespace
{
// Result may still hold a value of another type from an earlier use, so it is reset to null before
// it takes the new type. In a search through a vector the same variant comes back for each element
// and is already boolean from the second one on.
void setBoolean(TREvariant& Result, bool Outcome)
{
   if (Result.baseType() != TREvariantTypeEnum::eBoolean)
      Result.setNull();
   Result.requireType(TREvariantTypeEnum::eBoolean);
   Result.Value.Boolean = Outcome;
}

void setInteger(TREvariant& Result, int32_t Outcome)
{
   if (Result.baseType() != TREvariantTypeEnum::eInteger)
      Result.setNull();
   Result.requireType(TREvariantTypeEnum::eInteger);
   Result.Value.Integer = Outcome;
}

// An operand of an arithmetic operator: integers only, null counts as 0.
int32_t integerOf(TREvariant& Operand)
{
   // Works on the operand itself, so a null operand is an integer afterwards.
   Operand.requireType(TREvariantTypeEnum::eInteger);
   return Operand.Value.Integer;
}
} // namespace

void TREreferenceExpressionNotEqual::apply(TREvariant& L, TREvariant& R, TREvariant& Result)
{
   setBoolean(Result, L != R);
}

void TREreferenceExpressionGreaterThanOrEqual::apply(TREvariant& L, TREvariant& R, TREvariant& Result)
{
   // The ordering operators all test the sign of compare: negative for a smaller left side, 0 for
   // equal, positive for a larger one. For 7 >= 5 it is positive and the result is true.
   setBoolean(Result, L.compare(R) >= 0);
}

void TREreferenceExpressionGreaterThan::apply(TREvariant& L, TREvariant& R, TREvariant& Result)
{
   setBoolean(Result, L.compare(R) > 0);
}

void TREreferenceExpressionLessThanOrEqual::apply(TREvariant& L, TREvariant& R, TREvariant& Result)
{
   setBoolean(Result, L.compare(R) <= 0);
}

void TREreferenceExpressionLessThan::apply(TREvariant& L, TREvariant& R, TREvariant& Result)
{
   setBoolean(Result, L.compare(R) < 0);
}

void TREreferenceExpressionEqual::apply(TREvariant& L, TREvariant& R, TREvariant& Result)
{
   setBoolean(Result, L == R);
}

COLstring TREreferenceExpressionEqual::asString()
{
   TREreferenceExpression* pRight = RightHandSide.tryValue();
   TREreferenceExpression* pLeft = LeftHandSide.tryValue();
   return (pRight ? pRight->asString() : COLstring()) + "=" + (pLeft ? pLeft->asString() : COLstring());
}

void TREreferenceExpressionMult::apply(TREvariant& L, TREvariant& R, TREvariant& Result)
{
   // Multiplied as unsigned numbers because signed overflow is undefined in C++; the product wraps
   // at 32 bits instead, so 65536 * 65536 gives 0.
   const uint32_t Product = uint32_t(integerOf(L)) * uint32_t(integerOf(R));
   setInteger(Result, int32_t(Product));
}

void TREreferenceExpressionAdd::apply(TREvariant& L, TREvariant& R, TREvariant& Result)
{
   // Unsigned for the same reason as the product: 2147483647 + 1 wraps to -2147483648.
   const uint32_t Sum = uint32_t(integerOf(L)) + uint32_t(integerOf(R));
   setInteger(Result, int32_t(Sum));
}

void TREreferenceExpressionMod::apply(TREvariant& L, TREvariant& R, TREvariant& Result)
{
   const int32_t Left = integerOf(L);
   const int32_t Right = integerOf(R);
   // Both would trap the processor: a remainder by zero, and INT_MIN % -1 (whose quotient
   // does not fit 32 bits).
   if (Right == 0)
      throw COLerror("Remainder by zero in reference expression " + asString(), 0x80000100);
   if (Left == INT_MIN && Right == -1)
      throw COLerror("Remainder of -2147483648 by -1 in reference expression " + asString(), 0x80000100);
   // The remainder takes the sign of the left side, as in C++: -7 % 3 gives -1, not 2.
   setInteger(Result, Left % Right);
}
