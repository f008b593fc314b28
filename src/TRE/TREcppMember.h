// Member holders of reflected classes:
//
//   TREcppMemberSimple<T>   a simple value (texts, flags, integers, doubles) kept in the
//                           bound simple instance; reads see the root's current version
//   TREcppMemberComplex<T>         a reflected object of class T bound to the member's complex
//                           instance; created (and owned) on first read, rebuilt when the
//                           root's current version changes
//   TREcppMemberVector<T>   a list of reflected objects, one element holder per storage slot
//                           of the bound vector instance, kept in step through its events
//
// TREcppMember<T, Relationship> picks the holder for a value type and relationship.
// T of the object holders provides: static const char* typeName(), static TREcppClass*
// create(), static TREtypeComplex* registerType().
#pragma once

#include "COLcheck.h"
#include "COLstring.h"
#include "TREcppClass.h"
#include "TREcppMemberArray.h"
#include "TREcppMemberBase.h"
#include "TREinstanceComplex.h"
#include "TREinstanceSimple.h"
#include "TREinstanceVector.h"
#include "TRErootInstance.h"
#include "TREcppRelationship.h"

#include <memory>
#include <type_traits>
#include <vector>

template <class T> struct TREvalueTraits;
template <> struct TREvalueTraits<COLstring>
{
   static const TREvariantTypeEnum::EBaseType Base = TREvariantTypeEnum::eString;
   static COLstring get(const TREvariant& V) { return *V.Value.pString; }
   static COLstring* pointer(TREvariant& V) { return V.Value.pString; }
   static void put(TREvariant& V, const COLstring& X) { *V.Value.pString = X; }
};
template <> struct TREvalueTraits<bool>
{
   static const TREvariantTypeEnum::EBaseType Base = TREvariantTypeEnum::eBoolean;
   static bool get(const TREvariant& V) { return V.Value.Boolean; }
   static bool* pointer(TREvariant& V) { return &V.Value.Boolean; }
   static void put(TREvariant& V, bool X) { V.Value.Boolean = X; }
};
template <> struct TREvalueTraits<char>
{
   static const TREvariantTypeEnum::EBaseType Base = TREvariantTypeEnum::eTinyInteger;
   static char get(const TREvariant& V) { return char(V.Value.TinyInteger); }
   static char* pointer(TREvariant& V) { return reinterpret_cast<char*>(&V.Value.TinyInteger); }
   static void put(TREvariant& V, char X) { V.Value.TinyInteger = int8_t(X); }
};
template <> struct TREvalueTraits<short>
{
   static const TREvariantTypeEnum::EBaseType Base = TREvariantTypeEnum::eSmallInteger;
   static short get(const TREvariant& V) { return V.Value.SmallInteger; }
   static short* pointer(TREvariant& V) { return &V.Value.SmallInteger; }
   static void put(TREvariant& V, short X) { V.Value.SmallInteger = X; }
};
template <> struct TREvalueTraits<unsigned short>
{
   static const TREvariantTypeEnum::EBaseType Base = TREvariantTypeEnum::eSmallInteger;
   static unsigned short get(const TREvariant& V) { return uint16_t(V.Value.SmallInteger); }
   static unsigned short* pointer(TREvariant& V)
   {
      return reinterpret_cast<unsigned short*>(&V.Value.SmallInteger);
   }
   static void put(TREvariant& V, unsigned short X) { V.Value.SmallInteger = int16_t(X); }
};
template <> struct TREvalueTraits<unsigned int>
{
   static const TREvariantTypeEnum::EBaseType Base = TREvariantTypeEnum::eInteger;
   static unsigned int get(const TREvariant& V) { return uint32_t(V.Value.Integer); }
   static unsigned int* pointer(TREvariant& V)
   {
      return reinterpret_cast<unsigned int*>(&V.Value.Integer);
   }
   static void put(TREvariant& V, unsigned int X) { V.Value.Integer = int32_t(X); }
};
template <> struct TREvalueTraits<int>
{
   static const TREvariantTypeEnum::EBaseType Base = TREvariantTypeEnum::eInteger;
   static int get(const TREvariant& V) { return V.Value.Integer; }
   static int* pointer(TREvariant& V) { return &V.Value.Integer; }
   static void put(TREvariant& V, int X) { V.Value.Integer = X; }
};

template <class T> class TREcppMemberSimple : public TREcppMemberBase
{
public:
   // The simple type of T's base type in the global namespace.
   static TREtypeSimple* valueType() { return TREtypeSimple::forBaseType(TREvalueTraits<T>::Base); }
   TREtype* memberType() const override { return valueType(); }
   void invalidateValue() override { pValue = nullptr; }

   // Points into the variant of the current version (never a copy). The pointer is kept
   // while the root's version stays the same; the instance drops it when its values move.
   T* value()
   {
      if (pValue == nullptr || isStale() || pVariant->baseType() != TREvalueTraits<T>::Base)
      {
         checkInstance();
         valueFromInstance(simple());
         syncVersion();
      }
      COL_PRE_AT("../TRE/TREcppMemberBaseT", pValue != NULL);
      return pValue;
   }
   const T* value() const { return const_cast<TREcppMemberSimple*>(this)->value(); }
   // The value of the current version; a null value reads as the type's empty value.
   T get() const { return *value(); }

   // Writes into the current version only (other versions keep their values).
   T& setValue(const T& NewValue)
   {
      COL_PRE_MSG(this->pInstance != NULL, "this->pInstance != NULL");
      simple().prepareChange();
      pValue = nullptr;
      T& Stored = *value();
      Stored = NewValue;
      return Stored;
   }
   T& setValue(const TREcppRelationshipOwner&, const T& NewValue) { return setValue(NewValue); }
   void set(const T& NewValue) { setValue(NewValue); }

   // The instance's values moved or were replaced: the cached pointer is no longer valid.
   void instanceAssigning(TREinstance*) override { pValue = nullptr; }
   void instanceAssigned(TREinstance*) override { pValue = nullptr; }
   void instanceVersionsChanged(TREinstance*) override { pValue = nullptr; }

private:
   TREinstanceSimple& simple() const
   {
      const bool Simple = pInstance->classType() == TREinstance::eSimple;
      COL_PRE_MSG(Simple, "pLocalBoundInstance->classType() == TInstance::ClassType");
      return *static_cast<TREinstanceSimple*>(pInstance);
   }

   // The current version's variant is made to hold T's base type (a null one takes it, one
   // of another base type fails) and the cache points at its value.
   void valueFromInstance(TREinstanceSimple& Instance)
   {
      pValue = nullptr;
      TREvariant& Variant = Instance.value();
      Variant.requireType(TREvalueTraits<T>::Base);
      pVariant = &Variant;
      pValue = TREvalueTraits<T>::pointer(Variant);
   }

   T* pValue = nullptr;
   TREvariant* pVariant = nullptr;
};

template <class T> class TREcppMemberComplex : public TREcppMemberBase
{
public:
   TREcppMemberComplex() = default;
   ~TREcppMemberComplex() override { clearValue(); }

   TREtype* memberType() const override { return TREtypeComplex::lookup(T::typeName(), &T::create); }
   void declareMember(const char* Name, TREtypeComplex* pType, bool Identity, bool Global) override
   {
      T::registerType();
      TREcppMemberBase::declareMember(Name, pType, Identity, Global);
   }
   void invalidateValue() override { clearValue(); }
   bool releaseValue(TREcppClass* pObject) override
   {
      if (pValue != nullptr && static_cast<TREcppClass*>(pValue) == pObject)
      {
         const bool Owned = IsOwner;
         pValue = nullptr;
         IsOwner = false;
         return Owned;
      }
      clearValue();
      return false;
   }

   // The type of T, found or created (its members are not declared here).
   static TREtypeComplex* valueType() { return TREtypeComplex::lookup(T::typeName(), &T::create); }

   // Takes Object as the value, bound to this member's instance and owned.
   void adoptObject(TREcppClass* pObject)
   {
      checkInstance();
      clearValue();
      T* pTyped = dynamic_cast<T*>(pObject);
      COL_PRE(pTyped != NULL);
      pTyped->attachInstance(&complex());
      pValue = pTyped;
      IsOwner = true;
   }

   // Object becomes the value and this member's instance takes a copy of Object's content;
   // Object is bound to this member's instance from then on. The holder owns Object only
   // when the holder it leaves owned it.
   void assignValue(T* pObject)
   {
      COL_PRE(pObject != NULL);
      if (pObject == pValue)
         return;
      bool TakesOwnership = false;
      TREinstanceComplex* pSource = pObject->isBound() ? &pObject->instance() : nullptr;
      if (pSource != nullptr && pSource->boundMember() != nullptr && pSource->boundMember() != this)
         TakesOwnership =
             static_cast<TREcppMemberBase*>(pSource->boundMember())->releaseValue(pObject);
      clearValue();
      pValue = pObject;
      IsOwner = TakesOwnership;
      checkInstance();
      if (pSource != nullptr)
         complex().assign(*pSource); // raises instanceAssigned, which binds Object here
      else
         pObject->attachInstance(&complex());
      syncVersion();
   }

   // Tells the value, if any, that its instance was notified.
   void notifyValue()
   {
      if (pValue != nullptr)
         pValue->instanceNotified();
   }

   // The object of the current version, built on first use.
   T* value()
   {
      if (pValue == nullptr || isStale())
      {
         checkInstance();
         valueFromInstance(complex());
         syncVersion();
      }
      COL_PRE_AT("../TRE/TREcppMemberBaseT", pValue != NULL);
      return pValue;
   }
   T* operator->() { return value(); }
   // As value, but null when no object can be built (an abstract type).
   T* tryValue()
   {
      if (pInstance == nullptr)
         return nullptr;
      if (pValue == nullptr || isStale())
      {
         valueFromInstance(complex());
         syncVersion();
      }
      return pValue;
   }

   // Copies Object's content into this member's instance.
   void set(const T& Object)
   {
      checkInstance();
      T* pMine = value();
      if (pMine != &Object)
         pMine->copy(Object);
      syncVersion();
   }

   // Takes Object as the value and owns it; a bound Object's content moves into this member.
   void adopt(T* pObject)
   {
      checkInstance();
      if (pObject == pValue)
         return;
      clearValue();
      pValue = pObject;
      if (pObject->isBound())
      {
         TREinstanceComplex& Source = pObject->instance();
         if (Source.boundMember() != nullptr)
            static_cast<TREcppMemberBase*>(Source.boundMember())->releaseValue(pObject);
         complex().reattach(&Source);
         pObject->attachInstance(&complex());
      }
      else
         pObject->attachInstance(&complex());
      IsOwner = true;
      syncVersion();
   }

   // Replaces the value by Object (owned), on an instance emptied first: the new object may
   // be of a class unrelated to the old one.
   void replace(T* pObject)
   {
      checkInstance();
      clearValue();
      complex().clearContent();
      adopt(pObject);
   }

   void instanceAssigned(TREinstance*) override
   {
      if (pValue != nullptr && pInstance != nullptr)
         pValue->attachInstance(&complex());
   }

   void instanceDeleted(TREinstance* pOld) override
   {
      if (pOld == pInstance)
      {
         clearValue();
         pInstance = nullptr;
      }
   }

   bool isOwner() const { return IsOwner; }

   // Back to an unbound holder without value (an owned value is deleted).
   void reset()
   {
      clearValue();
      detachInstance();
   }
   // Takes over Other's binding, value, ownership and cached version; Other is left empty.
   // Objects bound to Other's instance thus stay bound when a holder changes its place.
   void takeOver(TREcppMemberComplex& Other)
   {
      if (&Other == this)
         return;
      reset();
      T* pOtherValue = Other.pValue;
      const bool Owned = Other.IsOwner;
      const uint16_t Version = Other.CachedVersion;
      TREinstance* pOtherInstance = Other.pInstance;
      Other.pValue = nullptr;
      Other.IsOwner = false;
      Other.detachInstance();
      if (pOtherInstance != nullptr)
      {
         pInstance = pOtherInstance;
         pOtherInstance->setBoundMember(this);
      }
      pValue = pOtherValue;
      IsOwner = Owned;
      CachedVersion = Version;
   }

private:
   TREinstanceComplex& complex() const
   {
      const bool Complex = pInstance->classType() == TREinstance::eComplex;
      COL_PRE_MSG(Complex, "pLocalBoundInstance->classType() == TInstance::ClassType");
      return *static_cast<TREinstanceComplex*>(pInstance);
   }

   void clearValue()
   {
      T* pOld = pValue;
      const bool Owned = IsOwner;
      pValue = nullptr;
      IsOwner = false;
      if (Owned)
         delete pOld;
   }

   void valueFromInstance(TREinstanceComplex& Instance)
   {
      if (Instance.cppClass() != nullptr)
      {
         T* pBound = dynamic_cast<T*>(Instance.cppClass());
         if (pBound != pValue)
         {
            clearValue();
            pValue = pBound;
         }
         return;
      }
      clearValue();
      // The new object is held here until it is bound: binding fails on an instance of an
      // unrelated type (a damaged file), and the object must not outlive that failure.
      std::unique_ptr<TREcppClass> pNew(Instance.hasType() && Instance.type()->hasCreateFunction()
                                            ? Instance.type()->createCppClass()
                                            : T::create());
      T* pObject = dynamic_cast<T*>(pNew.get());
      if (pObject == nullptr)
         return;
      pObject->attachInstance(&Instance);
      pNew.release();
      pValue = pObject;
      IsOwner = true;
   }

   T* pValue = nullptr;
   bool IsOwner = false;
};

template <class T, class Relationship = TREcppRelationshipOwner>
class TREcppMemberVector : public TREcppMemberBase, public TREeventsInstanceVector
{
public:
   TREcppMemberVector() = default;
   ~TREcppMemberVector() override
   {
      if (pInstance != nullptr && pInstance->classType() == TREinstance::eVector)
         vector().removeListener(this);
      Elements.resize(0);
   }

   uint32_t minOccurs() const override { return 0; }
   uint32_t maxOccurs() const override { return 0xFFFFFFFF; }
   TREtype* memberType() const override { return TREtypeComplex::lookup(T::typeName(), &T::create); }
   void declareMember(const char* Name, TREtypeComplex* pType, bool Identity, bool Global) override
   {
      T::registerType();
      TREcppMemberBase::declareMember(Name, pType, Identity, Global);
   }
   void invalidateValue() override {}

   void attachInstance(TREinstance* pNewInstance) override
   {
      if (pNewInstance == nullptr || pNewInstance == pInstance)
         return;
      const bool Vector = pNewInstance->classType() == TREinstance::eVector;
      COL_PRE_MSG(Vector, "Instance.classType() == _INSTANCE::ClassType");
      if (pInstance != nullptr)
         vector().removeListener(this);
      Elements.resize(0);
      TREcppMemberBase::attachInstance(pNewInstance);
      bindElements();
      vector().addListener(this);
   }

   TREinstanceVector& vector() const
   {
      COL_PRE_AT("../TRE/TREcppMemberVector", pInstance != NULL);
      return *static_cast<TREinstanceVector*>(pInstance);
   }
   uint32_t size() const { return vector().size(); }
   // The object of the i-th element of the current version.
   T* operator[](uint32_t Index) { return holder(Index).value(); }
   TREcppMemberComplex<T>& holder(uint32_t Index)
   {
      const uint32_t Slot = vector().storageIndex(Index);
      const uint64_t ItemIndex = Slot, m_Size = Elements.size();
      COL_PRE_AT("../LEG/LEGrefVect", ItemIndex < m_Size);
      return Elements[Slot];
   }
   T* add()
   {
      vector().addElement();
      return (*this)[size() - 1];
   }
   T* insert(uint32_t Index)
   {
      vector().insertElement(Index);
      return (*this)[Index];
   }
   void remove(uint32_t Index) { vector().removeElement(Index); }
   void clear() { vector().clear(); }
   size_t countOfElementHolder() const { return Elements.size(); }
   // Element holders kept constructed for reuse (at least countOfElementHolder).
   size_t capacityOfElementHolder() const { return Elements.capacity(); }

   // Vector events: the element holders follow the storage slots.
   void elementInserted(TREinstance* pElement, uint32_t Slot) override
   {
      if (Slot > Elements.size())
         Slot = uint32_t(Elements.size());
      Elements.insertEmpty(Slot).attachInstance(pElement);
   }
   void elementRemoved(uint32_t Slot) override
   {
      const uint64_t iItemIndex = Slot, m_Size = Elements.size();
      COL_PRE_AT("../LEG/LEGrefVect", (iItemIndex < m_Size) && (m_Size != 0));
      Elements.erase(Slot);
   }
   void storageResized(uint32_t, uint32_t) override { rebindElements(); }
   void cleared() override { elementsCleared(); }
   void elementsMoved(uint32_t From) override { rebindElementsFrom(From); }

   // The bound vector instance.
   TREinstanceVector* value() { return &vector(); }
   // No element holders any more (they stay constructed for reuse); the objects they own go.
   void forgetElements() { Elements.resize(0); }
   // One holder per storage slot again, objects already bound staying with their elements.
   void rebindElements()
   {
      if (pInstance != nullptr)
         bindElements();
   }
   // A single-version vector dropped its slots, so do its holders; a multi-version one
   // keeps the slots of its other versions.
   void elementsCleared()
   {
      const TREinstance* pValue = pInstance;
      COL_PRE_AT("../TRE/TREcppMemberVector", pValue != NULL);
      if (!vector().isMultiVersion())
         forgetElements();
   }
   // The slots from From on moved: their holders follow (the earlier ones are untouched).
   void rebindElementsFrom(uint32_t From)
   {
      (void)From;
      rebindElements();
   }
   void instanceAssigned(TREinstance*) override { bindElements(); }
   // The vector goes or another holder took it: this holder leaves its listener lists, so
   // that no vector event reaches it afterwards.
   void instanceDeleted(TREinstance* pOld) override
   {
      if (pOld == pInstance)
      {
         static_cast<TREinstanceVector*>(pOld)->removeListener(this);
         pInstance = nullptr;
         Elements.resize(0);
      }
   }

private:
   using ElementHolder = TREcppMemberComplex<T>;

   // One holder per storage slot, in storage order; an object already bound to a slot's
   // element stays bound to it. Holders whose element moved to another slot or left the
   // vector are parked first, so that the slot's new holder takes them over instead of
   // building the object again; parked holders nobody took over go with their objects.
   void bindElements()
   {
      TREinstanceVector& Vector = vector();
      const uint32_t Count = Vector.storageSize();
      std::vector<std::unique_ptr<ElementHolder>> Parked;
      for (size_t s = 0; s < Elements.size(); ++s)
      {
         TREinstance* pBound = Elements[s].instance();
         if (pBound != nullptr && (s >= Count || pBound != Vector.storageElement(uint32_t(s))))
         {
            Parked.push_back(std::make_unique<ElementHolder>());
            Parked.back()->takeOver(Elements[s]);
         }
      }
      Elements.resize(Count);
      for (uint32_t s = 0; s < Count; ++s)
      {
         TREinstance* pElement = Vector.storageElement(s);
         ElementHolder& Holder = Elements[s];
         if (Holder.instance() == pElement)
            continue;
         ElementHolder* pFrom = nullptr;
         for (std::unique_ptr<ElementHolder>& pCandidate : Parked)
            if (pCandidate.get() == pElement->boundMember())
               pFrom = pCandidate.get();
         if (pFrom != nullptr)
            Holder.takeOver(*pFrom);
         else
            Holder.attachInstance(pElement);
      }
   }

   TREcppMemberArray<ElementHolder> Elements;
};

template <class T, class Relationship> class TREcppMemberReference;

// The holder of a single member, chosen as the member's value type and relationship ask:
// a simple holder for texts, flags and integers, an object holder for a reflected class
// under the owner relationship, a reference holder under a reference relationship.
template <class T> struct TREisSimpleValue : std::false_type
{
};
template <> struct TREisSimpleValue<COLstring> : std::true_type
{
};
template <> struct TREisSimpleValue<bool> : std::true_type
{
};
template <> struct TREisSimpleValue<char> : std::true_type
{
};
template <> struct TREisSimpleValue<short> : std::true_type
{
};
template <> struct TREisSimpleValue<unsigned short> : std::true_type
{
};
template <> struct TREisSimpleValue<unsigned int> : std::true_type
{
};
template <> struct TREisSimpleValue<int> : std::true_type
{
};
template <class T, class Relationship = TREcppRelationshipOwner>
using TREcppMember = std::conditional_t<
    TREisSimpleValue<T>::value, TREcppMemberSimple<T>,
    std::conditional_t<std::is_same_v<Relationship, TREcppRelationshipOwner>, TREcppMemberComplex<T>,
                       TREcppMemberReference<T, Relationship>>>;

// The registration steps of a reflected class C with an optional reflected base class B
// (void for none). C provides typeName(), create(), cascadeLock() and the member function
// initializeMembers(Instance, Type, FirstIndex).
template <class C, class B = void> struct TREclassRegistration
{
   static TREtypeComplex* registerType(TREtypeComplex* pDerivedType = nullptr);
};
