// TREtypeComplexFunction: a method or event of a complex type, reflected as
// "TypeComplexFunction": its name and its parameters in order.
#pragma once

#include "TREtypeComplexParameter.h"

class TREtypeComplexFunction : public TREcppClass
{
public:
   TRE_REFLECTED_CLASS(TREtypeComplexFunction, void, "TypeComplexFunction", false)
   void* self() override { return this; }

   TREcppMember<COLstring, TREcppRelationshipOwner> Name;
   TREcppMemberVector<TREtypeComplexParameter, TREcppRelationshipOwner> Parameter;
};
