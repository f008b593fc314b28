// The store's own descriptions as reflected classes: a member of a complex type
// ("ComplexTypeMember"), the member holders of a complex type ("ComplexType", whose bound
// object is the TREtypeComplex itself) and a namespace ("Namespace"). A namespace's types
// are thereby instances of its own tree: they travel through the binary stream like any
// other data, and a tree read back registers the types it describes.
#pragma once

#include "TREclassRegistration.h"
#include "TREcppMember.h"
#include "TREtypeComplexFunction.h"

class TREtypeComplexMemberDescription : public TREcppClass
{
public:
   TRE_REFLECTED_CLASS(TREtypeComplexMemberDescription, void, "ComplexTypeMember", false)
   void* self() override { return this; }

   TREcppMember<COLstring, TREcppRelationshipOwner> Name;
   TREcppMember<unsigned int, TREcppRelationshipOwner> MinOccurs;
   TREcppMember<unsigned int, TREcppRelationshipOwner> MaxOccurs;
   TREcppMember<COLstring, TREcppRelationshipOwner> Type;
   TREcppMember<bool, TREcppRelationshipOwner> Identity;
   TREcppMember<bool, TREcppRelationshipOwner> Global;
};

// The data of a TREtypeComplex, bound to the members of its "ComplexType" instance.
struct TREtypeComplexFields
{
   TREcppMember<COLstring, TREcppRelationshipOwner> Name;
   TREcppMemberVector<TREtypeComplexMemberDescription, TREcppRelationshipOwner> Member;
   TREcppMember<COLstring, TREcppRelationshipOwner> BaseType;
   TREcppMember<bool, TREcppRelationshipOwner> CascadeLock;
   TREcppMember<COLstring, TREcppRelationshipOwner> Description;
   TREcppMemberVector<TREtypeComplexFunction, TREcppRelationshipOwner> Method;
   TREcppMemberVector<TREtypeComplexFunction, TREcppRelationshipOwner> Event;
};

// The data of a TREnamespace, bound to the members of its "Namespace" instance.
struct TREnamespaceFields
{
   TREcppMemberVector<TREtypeComplex, TREcppRelationshipOwner> Type;
   TREcppMember<COLstring, TREcppRelationshipOwner> Name;
   TREcppMember<COLstring, TREcppRelationshipOwner> Prefix;
};

// A view of a "Namespace" instance that registers nothing (to read or build a description).
// The objects that "Namespace" creates for its instances are namespaces (TREnamespace), each
// apart from the global one; a view is only ever made directly.
class TREnamespaceDescription : public TREcppClass
{
public:
   TRE_REFLECTED_COMMON(TREnamespaceDescription, void, "Namespace", false)
   // A new TREnamespace of its own (the create function of "Namespace").
   static TREcppClass* create();
   void* self() override { return this; }

   TREcppMemberVector<TREtypeComplex, TREcppRelationshipOwner> Type;
   TREcppMember<COLstring, TREcppRelationshipOwner> Name;
   TREcppMember<COLstring, TREcppRelationshipOwner> Prefix;
};
