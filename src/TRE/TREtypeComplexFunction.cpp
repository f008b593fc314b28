/*
 * Ties a method's name and parameter list to the instance's member slots, numbered onward from the
 * index passed in.
 */
#include "TREtypeComplexFunction.h"

uint16_t TREtypeComplexFunction::initializeMembers(TREinstanceComplex* pInstance,
                                                   TREtypeComplex* pType, uint16_t First)
{
   TREmemberList Members(pInstance, pType, First);
   Members.add(Name, "Name");
   Members.add(Parameter, "Parameter");
   return Members.next();
}
