/*
 * Moves from one instance to the next along a reference path, one step per call. A step receives
 * the current instance and returns the one it leads to; a null result means that there is no such
 * instance, while a step that cannot apply at all throws a COLerror or fails a COL_PRE. Steps that
 * depend on variables do their work in evaluateWithVariables, the others in evaluate. The
 * initializeMembers functions register the fields of a step for reflection.
 */
#include "TREreferenceStep.h"

#include "COLcheck.h"
#include "COLerror.h"
#include "TREinstanceComplex.h"
#include "TREreferenceExpression.h"
#include "TRErootInstance.h"

#include <cstdio>

TREinstance* TREreferenceStepRoot::evaluate(TREinstance* pCurrent)
{
   TRErootInstance* pRoot = pCurrent->root();
   // An instance that belongs to no root gives null instead of an error.
   return pRoot ? &pRoot->instance() : nullptr;
}

TREinstance* TREreferenceStepAll::evaluate(TREinstance* pCurrent)
{
   TRErootInstance* pRoot = pCurrent->root();
   return pRoot ? &pRoot->instance() : nullptr;
}

// Registers the field from index First on and returns the index after it, so that further members
// can be numbered without a gap. The other initializeMembers functions here follow the same
// pattern.
uint16_t TREreferenceStepParent::initializeMembers(TREinstanceComplex* pInstance,
                                                   TREtypeComplex* pType, uint16_t First)
{
   TREmemberList Members(pInstance, pType, First);
   Members.add(CountOfStep, "CountOfStep");
   return Members.next();
}

TREinstance* TREreferenceStepParent::evaluate(TREinstance* pCurrent)
{
   // A count of 0 stays on the current instance. Climbing past the top ends the loop early with
   // null, so a count larger than the depth is not an error.
   for (unsigned Count = CountOfStep.get(); Count > 0 && pCurrent != nullptr; --Count)
      pCurrent = pCurrent->parent();
   return pCurrent;
}

COLstring TREreferenceStepParent::asString()
{
   char Buffer[16];
   // CountOfStep is an unsigned short, so the longest text is "..65535", which fits the buffer
   // with its terminator.
   snprintf(Buffer, sizeof Buffer, "..%u", unsigned(CountOfStep.get()));
   return COLstring(Buffer);
}

TREinstance* TREreferenceStepComplexParent::evaluate(TREinstance* pCurrent)
{
   // Vectors are passed over, so from an element of a vector held by a complex instance the result
   // is that complex instance, not the vector. The search starts at the parent, so the current
   // instance is never the result.
   for (TREinstance* pUp = pCurrent->parent(); pUp != nullptr; pUp = pUp->parent())
      if (pUp->classType() != TREinstance::eVector)
         return pUp;
   return nullptr;
}

uint16_t TREreferenceStepMember::initializeMembers(TREinstanceComplex* pInstance,
                                                   TREtypeComplex* pType, uint16_t First)
{
   TREmemberList Members(pInstance, pType, First);
   Members.add(Name, "Name");
   return Members.next();
}

TREinstance* TREreferenceStepMember::evaluate(TREinstance* pCurrent)
{
   const COLstring MemberName = Name.get();
   // The class type must be checked before the cast below, which does no checking of its own.
   if (pCurrent->classType() != TREinstance::eComplex)
      throw COLerror("Cannot bind to member " + MemberName + " on non-complex object.", 0x80000500);
   TREinstanceComplex* pComplex = static_cast<TREinstanceComplex*>(pCurrent);
   // An unknown member gives null, in contrast to the non-complex case above, which throws.
   // TREreferenceStepVariablePath differs here: it throws for a missing member too.
   if (!pComplex->hasMember(MemberName.c_str()))
      return nullptr;
   return pComplex->child(MemberName.c_str());
}

uint16_t TREreferenceStepGlobal::initializeMembers(TREinstanceComplex* pInstance,
                                                   TREtypeComplex* pType, uint16_t First)
{
   TREmemberList Members(pInstance, pType, First);
   Members.add(Name, "Name");
   return Members.next();
}

TREinstance* TREreferenceStepGlobal::evaluate(TREinstance*)
{
   // The lookup is by name alone, so the result does not depend on where the path stands.
   return TREreferenceGlobals::find(Name.get());
}

uint16_t TREreferenceStepId::initializeMembers(TREinstanceComplex* pInstance, TREtypeComplex* pType,
                                               uint16_t First)
{
   TREmemberList Members(pInstance, pType, First);
   Members.add(TypeName, "TypeName");
   Members.add(ObjectId, "ObjectId");
   return Members.next();
}

TREinstance* TREreferenceStepId::evaluate(TREinstance* pCurrent)
{
   TREinstance& Instance = *pCurrent;
   const TREinstance::EClassType eComplex = TREinstance::eComplex;
   // The current instance serves only to reach the root, yet it must be complex and attached to
   // one. An id that is not in the root's table gives null.
   COL_PRE(Instance.classType() == eComplex);
   COL_PRE(((TREinstanceComplex&)Instance).root() != NULL);
   return Instance.root()->findInstance(TypeName.get().c_str(), ObjectId.get());
}

COLstring TREreferenceStepId::asString()
{
   char Buffer[16];
   snprintf(Buffer, sizeof Buffer, "%u", ObjectId.get());
   // Type name Person with object id 7 gives "ID:Person.7".
   return "ID:" + TypeName.get() + "." + Buffer;
}

uint16_t TREreferenceStepVariable::initializeMembers(TREinstanceComplex* pInstance,
                                                     TREtypeComplex* pType, uint16_t First)
{
   TREmemberList Members(pInstance, pType, First);
   Members.add(VariableName, "VariableName");
   return Members.next();
}

TREinstance* TREreferenceStepVariable::evaluate(TREinstance*)
{
   // Without a table there is nothing to look the name up in, so this step works only through
   // evaluateWithVariables.
   throw COLerror("cannot bind to a variable with current binding method", 0x80000500);
}

TREinstance* TREreferenceStepVariable::evaluateWithVariables(TREinstance*, TREvariableTable& Table)
{
   const COLstring Name = VariableName.get();
   // An unknown name is reported here, so it cannot be confused with a null that find returns for
   // a known one.
   if (!Table.has(Name.c_str()))
      throw COLerror("unknown variable name " + Name, 0x80000500);
   return Table.find(Name.c_str());
}

TREinstance* TREreferenceStepVariablePath::evaluateWithVariables(TREinstance* pCurrent,
                                                                 TREvariableTable& Table)
{
   const COLstring Name = VariableName.get();
   if (!Table.has(Name.c_str()))
      throw COLerror("unknown variable name " + Name, 0x80000500);
   // The value of the variable is used as a member name, so the current instance has to be
   // complex.
   if (pCurrent->classType() != TREinstance::eComplex)
      throw COLerror("Cannot variable bind with non complex types.", 0x80000500);
   TREinstance* pVariable = Table.find(Name.c_str());
   if (pVariable == nullptr || pVariable->classType() != TREinstance::eSimple)
      throw COLerror("Only simple types supported for member lookup: " + Name, 0x80000500);
   // A variable holding the text Name leads to the child Name of the current instance. Other
   // simple values are used through their text form.
   const COLstring Member = static_cast<TREinstanceSimple*>(pVariable)->value().asString();
   TREinstanceComplex* pComplex = static_cast<TREinstanceComplex*>(pCurrent);
   if (!pComplex->hasMember(Member.c_str()))
      throw COLerror("Cannot variable bind to member from variable " + Name, 0x80000500);
   return pComplex->child(Member.c_str());
}

uint16_t TREreferenceStepExpression::initializeMembers(TREinstanceComplex* pInstance,
                                                       TREtypeComplex* pType, uint16_t First)
{
   TREmemberList Members(pInstance, pType, First);
   Members.add(Element, "Element");
   return Members.next();
}

TREinstance* TREreferenceStepExpression::evaluate(TREinstance* pCurrent)
{
   // Expressions without variables evaluate normally this way; one that uses a variable finds an
   // empty table.
   TREvariableTable Empty;
   return evaluateWithVariables(pCurrent, Empty);
}

TREinstance* TREreferenceStepExpression::evaluateWithVariables(TREinstance* pCurrent,
                                                               TREvariableTable& Table)
{
   // The expression writes into a local variant, so Value keeps its former content until the
   // evaluation has succeeded. With no expression set, the untouched new variant becomes the
   // result.
   TREvariant Result;
   if (TREreferenceExpression* pExpression = Element->expression())
      pExpression->evaluate(pCurrent, Result, &Table);
   Value.setNull();
   Value.baseValue() = Result;
   // The pointer leads into this step: the next evaluation overwrites the value, and it dies with
   // the step. Copy the value if it must last longer.
   return &Value;
}

COLstring TREreferenceStepExpression::asString()
{
   TREreferenceExpression* pExpression = Element->expression();
   return pExpression ? pExpression->asString() : COLstring();
}
