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

uint16_t TREtypeComplexDescription::initializeMembers(TREinstanceComplex* pInstance,
                                                      TREtypeComplex* pType, uint16_t First)
{
   TREmemberList Members(pInstance, pType, First);
   Members.add(Name, "Name", true);
   Members.add(Member, "Member");
   Members.add(BaseType, "BaseType");
   Members.add(CascadeLock, "CascadeLock");
   Members.add(Description, "Description", true);
   Members.add(Method, "Method");
   Members.add(Event, "Event");
   return Members.next();
}

void TREtypeComplexDescription::describe(const TREtypeComplex& Type)
{
   Name.set(Type.name());
   BaseType.set(Type.hasBaseType() ? COLstring(Type.baseType()->name()) : COLstring());
   CascadeLock.set(Type.cascadeLock());
   Description.set(Type.description());
   Member.clear();
   for (uint16_t m = Type.firstOwnMemberIndex(); m < Type.countOfMember(); ++m)
   {
      const TREtypeComplexMember& Source = Type.member(m);
      TREtypeComplexMemberDescription* pMember = Member.add();
      pMember->Name.set(Source.Name);
      pMember->MinOccurs.set(Source.MinOccurs);
      pMember->MaxOccurs.set(Source.MaxOccurs);
      pMember->Type.set(Source.TypeName);
      pMember->Identity.set(Source.Identity);
      pMember->Global.set(Source.Global);
   }
   Method.clear();
   Event.clear();
   const uint16_t Inherited = Type.hasBaseType() ? Type.baseType()->countOfMethod() : 0;
   for (uint16_t i = Inherited; i < Type.countOfMethod(); ++i)
      Method.add()->copy(Type.method(i));
}

uint16_t TREnamespaceDescription::initializeMembers(TREinstanceComplex* pInstance,
                                                    TREtypeComplex* pType, uint16_t First)
{
   TREmemberList Members(pInstance, pType, First);
   Members.add(Type, "Type");
   Members.add(Name, "Name");
   Members.add(Prefix, "Prefix");
   return Members.next();
}
