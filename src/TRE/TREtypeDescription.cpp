/*
 * Connects the holders of member and namespace descriptions to their instances' slots, returning
 * the index that follows so numbering can continue.
 */
#include "TREtypeDescription.h"

uint16_t TREtypeComplexMemberDescription::initializeMembers(TREinstanceComplex* pInstance,
                                                            TREtypeComplex* pType, uint16_t First)
{
   TREmemberList Members(pInstance, pType, First);
   Members.add(Name, "Name", true);
   Members.add(MinOccurs, "MinOccurs");
   Members.add(MaxOccurs, "MaxOccurs");
   Members.add(Type, "Type");
   Members.add(Identity, "Identity");
   Members.add(Global, "Global");
   return Members.next();
}

uint16_t TREnamespaceDescription::initializeMembers(TREinstanceComplex* pInstance,
                                                    TREtypeComplex* pType, uint16_t First)
{
   TREmemberList Members(pInstance, pType, First);
   // Type comes before Name and Prefix, the same order as in TREnamespaceFields, which binds to
   // the same kind of instance.
   Members.add(Type, "Type");
   Members.add(Name, "Name");
   Members.add(Prefix, "Prefix");
   return Members.next();
}
