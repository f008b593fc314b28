// TREtypeComplexParameter: one parameter of a method or event of a complex type, reflected as
// "TypeComplexParameter": its name and the name of its type.
#pragma once

#include "TREclassRegistration.h"
#include "TREcppMember.h"

class TREtypeComplexParameter : public TREcppClass
{
public:
   TRE_REFLECTED_CLASS(TREtypeComplexParameter, void, "TypeComplexParameter", false)
   void* self() override { return this; }

   TREcppMember<COLstring, TREcppRelationshipOwner> Name;
   TREcppMember<COLstring, TREcppRelationshipOwner> Type;
};
