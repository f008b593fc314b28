// TREtypeComplex: a named class with members, an optional base type and a create function for
// the reflected objects bound to its instances.
//
// Members are numbered over the whole base chain, the most basic type's members first; the
// first own member's index is the base type's total member count. 0xFFFF means no member.
// The type is a reflected object of the meta type "ComplexType": bound to a "ComplexType"
// instance, its data is that instance's (name, members, base type name, flag, description,
// methods). A type registered in a namespace is bound to its entry in that namespace's own
// tree and writes every change (base, member, flag, description, method) there at once, so
// the tree always shows the registry as it stands. The fields here are the fast copy the
// store reads; a type bound to an instance that holds data already (a tree read back from a
// stream) rebuilds them from it. The member holders live in TREtypeComplexFields
// (TREtypeDescription.h), apart from this header, which the holders' own headers include.
//
// Every operation holds the type's own recursive mutex; a derived type locks its base's mutex
// while holding its own (derived before base). A change takes the namespace's mutex before
// the type's (the tree belongs to the namespace), the same order as lookup; no namespace
// mutex is ever taken while a type mutex is held.
#pragma once

#include "COLmutex.h"
#include "COLstring.h"
#include "TREcppClass.h"
#include "TREfastHashKey.h"
#include "TREtype.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class TREnamespace;
struct TREtypeComplexFields;
class TREtypeComplexFunction;
template <class T> class TREcppClassInstance;

class TREtypeComplexMember
{
public:
   COLstring Name;
   uint32_t MinOccurs = 0;
   uint32_t MaxOccurs = 0;
   COLstring TypeName;
   bool Identity = false;
   bool Global = false;

   // The member type, resolved by name through the namespace on first use ("The following
   // type is not registered: " when no type has the name).
   TREtype* type() const;
   bool isVector() const;

private:
   friend class TREtypeComplex;
   mutable TREtype* pType = nullptr;
};

class TREtypeComplex : public TREtype, public TREcppClass
{
public:
   using CreateFunction = TREcppClass* (*)();

   explicit TREtypeComplex(const COLstring& Name = COLstring());
   ~TREtypeComplex() override;

   // As a reflected class of the meta type "ComplexType" (see TREclassRegistration).
   static const char* typeName() { return "ComplexType"; }
   // A new unregistered type, named by the instance it is bound to.
   static TREcppClass* create();
   static TREtypeComplex* registerType(TREtypeComplex* pDerived = nullptr);
   void* self() override { return this; }
   TREtypeComplex* initializeClassType(TREtypeComplex* pDerived) override;
   uint16_t bindMembers(TREinstanceComplex* pInstance, TREtypeComplex* pType) override;
   void instanceAttached() override;
   void instanceDetached(TREinstance* pOld) override;
   // The member holders of the bound "ComplexType" instance.
   TREtypeComplexFields& fields() const { return *pFields; }

   const char* name() const override { return Name.c_str(); }
   EClassType classType() const override { return eComplex; }
   bool cascadeLock() const override;

   // The meta type "ComplexType".
   static TREtypeComplex* type();
   // Finds or creates the complex type Name in the global namespace; a create function given
   // replaces the type's; a description is taken only by a new type.
   static TREtypeComplex* lookup(const char* Name, CreateFunction Create = nullptr,
                                 const char* Description = nullptr);

   void addMember(const COLstring& Name, uint32_t MinOccurs, uint32_t MaxOccurs,
                  TREtype* pMemberType, bool Identity, bool Global);
   uint16_t countOfMember() const;
   uint16_t countOfOwnMember() const;
   uint16_t firstOwnMemberIndex() const;
   const TREtypeComplexMember& member(uint16_t Index) const;
   uint16_t memberIndex(const char* Name) const;
   const TREtypeComplexMember* findMember(const char* Name) const;
   uint16_t countOfIdentity() const;
   uint16_t identityMemberIndex(uint16_t Position) const;

   bool hasBaseType() const;
   TREtypeComplex* baseType() const;
   void setBaseType(TREtypeComplex* pBase);
   bool isDerivedFrom(const TREtypeComplex* pOther) const;
   uint16_t countOfDerivedType() const;
   TREtypeComplex* derivedType(uint16_t Position) const;

   // Methods ("Method" entries of "ComplexType"): the base chain's first, then the own ones.
   uint16_t countOfMethod() const;
   TREtypeComplexFunction& method(uint16_t Position) const;
   // Appends an own method of that name (without parameters) and returns it.
   TREtypeComplexFunction& addMethod(const COLstring& MethodName);

   const COLstring& description() const;
   void setDescription(const COLstring& Text);
   void setCascadeLock(bool Flag);
   void setCreateFunction(CreateFunction Create);
   bool hasCreateFunction() const;
   // A new unbound object for an instance of this type; the caller owns it.
   TREcppClass* createCppClass() const;

   // Creates the instance's member slots: the base chain's first, then the own members.
   void initializeInstance(TREinstanceComplex& Instance) const;

   COLmutex& mutex() const { return Mutex; }

   // Called by the namespace, under its mutex: the type is registered in Namespace and
   // bound to Entry, a new empty "ComplexType" instance of its tree (or, for a meta type, of
   // a tree of its own), which takes the type's name and whatever base, flag, description
   // and members the type holds already.
   void joinTree(TREnamespace* pNamespace, TREinstanceComplex* pEntry);
   // Called by the namespace, under its mutex, before the type's entry goes (an undone
   // registration): the type keeps its fast copy, without methods.
   void leaveTree();
   // Rebuilds the fast copy from the bound instance, finding the base type by name in
   // Namespace (a type bound to an instance that holds data already looks in the global
   // namespace). A base that is not there, or that derives from this type, leaves the copy
   // without base.
   void rebuildFromInstance(TREnamespace& Namespace);
   // The namespace that holds the type's entry (in its tree, or for a meta type in the
   // meta type's own tree); null for a dropped type and a type of a tree of its own.
   TREnamespace* owner() const { return pOwner; }

   // Undo steps of a failed stream read or registration, which must leave the registry as it
   // was.
   void removeLastOwnMember();
   void clearBaseType();
   void removeLastOwnMethod();

private:
   void rebuildIndexMap();
   void dropTreeMethods();
   std::unique_lock<COLmutex> lockTree() const;

   COLstring Name;
   COLstring Description;
   bool CascadeLock = false;
   CreateFunction pCreate = nullptr;
   std::vector<std::unique_ptr<TREtypeComplexMember>> Members; // own members, in order
   TREnameTable<uint16_t> MemberIndexes;                        // own name -> full index
   std::vector<uint16_t> Identities;
   std::vector<TREtypeComplex*> DerivedTypes;
   // Own methods: the "Method" elements of the bound instance, or, for an unbound type,
   // objects with trees of their own (OwnedMethods).
   std::vector<TREtypeComplexFunction*> Methods;
   std::vector<std::unique_ptr<TREcppClassInstance<TREtypeComplexFunction>>> OwnedMethods;
   TREnamespace* pOwner = nullptr;
   std::unique_ptr<TREtypeComplexFields> pFields;
   TREtypeComplex* pBaseType = nullptr;
   uint16_t BaseMemberCount = 0;
   mutable COLmutex Mutex;
};
