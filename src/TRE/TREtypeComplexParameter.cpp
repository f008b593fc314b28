/*
 * Ties a parameter's name and type name to the instance's member slots, numbered onward from the
 * index passed in.
 */
#include "TREtypeComplexParameter.h"

uint16_t TREtypeComplexParameter::initializeMembers(TREinstanceComplex* pInstance,
                                                    TREtypeComplex* pType, uint16_t First)
{
   TREmemberList Members(pInstance, pType, First);
   Members.add(Name, "Name");
   Members.add(Type, "Type");
   return Members.next();
}
