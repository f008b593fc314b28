// Member helpers of the reflected definition classes:
//
//   VXTsimpleVector<T>   a member holding a list of simple values (texts, integers): the bound
//                        vector instance's elements are read and written in place, in the
//                        root's current version
//   VXTaddWithDefault    declares or binds a simple member and, when binding, writes a default
//                        into a member whose stored value is still null
#pragma once

#include "COLcheck.h"
#include "TREcppMember.h"

template <class T> class VXTsimpleVector : public TREcppMemberBase
{
public:
   uint32_t minOccurs() const override { return 0; }
   uint32_t maxOccurs() const override { return 0xFFFFFFFF; }
   TREtype* memberType() const override { return TREtypeSimple::forBaseType(TREvalueTraits<T>::Base); }
   void invalidateValue() override {}

   TREinstanceVector& vector() const
   {
      COL_PRE_AT("../TRE/TREcppMemberVector", pInstance != NULL);
      COL_PRE_MSG(pInstance->classType() == TREinstance::eVector,
                  "Instance.classType() == _INSTANCE::ClassType");
      return *static_cast<TREinstanceVector*>(pInstance);
   }
   uint32_t size() const { return vector().size(); }

   T get(uint32_t Index) const
   {
      TREvariant& Value = slot(Index).value();
      Value.requireType(TREvalueTraits<T>::Base);
      return TREvalueTraits<T>::get(Value);
   }
   void set(uint32_t Index, const T& NewValue)
   {
      TREinstanceSimple& Slot = slot(Index);
      Slot.prepareChange();
      TREvariant& Value = Slot.value();
      Value.requireType(TREvalueTraits<T>::Base);
      TREvalueTraits<T>::put(Value, NewValue);
   }
   // Inserts an element holding Value at Index (Index == size appends).
   void insert(uint32_t Index, const T& Value)
   {
      vector().insertElement(Index);
      set(Index, Value);
   }
   void remove(uint32_t Index) { vector().removeElement(Index); }
   void clear() { vector().clear(); }

private:
   TREinstanceSimple& slot(uint32_t Index) const
   {
      TREinstanceVector& Vector = vector();
      const uint64_t ItemIndex = Index, m_Size = Vector.size();
      COL_PRE_AT("../LEG/LEGrefVect", ItemIndex < m_Size);
      TREinstance* pElement = Vector.element(Index);
      COL_PRE_MSG(pElement->classType() == TREinstance::eSimple,
                  "Instance.classType() == _INSTANCE::ClassType");
      return *static_cast<TREinstanceSimple*>(pElement);
   }
};

// Declares or binds Holder; when binding and the stored value is still null, writes Default.
template <class T>
void VXTaddWithDefault(TREmemberList& Members, TREinstanceComplex* pInstance,
                       TREcppMemberSimple<T>& Holder, const char* Name, const T& Default,
                       bool Identity = false, bool Global = false)
{
   Members.add(Holder, Name, Identity, Global);
   if (pInstance == nullptr)
      return;
   TREinstance* pChild = Holder.instance();
   COL_PRE_AT("../TRE/TREcppMemberSimple",
              pChild != nullptr && pChild->classType() == TREinstance::eSimple);
   TREinstanceSimple& Simple = *static_cast<TREinstanceSimple*>(pChild);
   if (Simple.value().baseType() == TREvariantTypeEnum::eNull)
      Holder.set(Default);
}

#include "TREcppMemberReference.h"

// The target of a reference member, or null when the reference is unset or its target gone.
template <class T, class R> T* VXTreferenceTarget(TREcppMemberReference<T, R>& Member)
{
   Member.checkInstance();
   if (TREcppRelationshipReference::resolve(*Member.instance(), *Member.instance()) == nullptr)
      return nullptr;
   return Member.value();
}
