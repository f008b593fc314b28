// TREcppMemberReference<T, Relationship>: a member whose value is a reflected object that
// lives elsewhere. The member's own child instance holds a reference (type "Reference") to
// the target instance; reading resolves it from the child instance, takes the object bound
// to the target (or makes one, owned) and observes the target, so that the target's deletion
// or a version switch makes the next read resolve again.
#pragma once

#include "TREcppMember.h"
#include "TREcppRelationship.h"
#include "TREreference.h"

template <class T, class Relationship> class TREcppMemberReference : public TREcppMemberBase
{
public:
   TREcppMemberReference() = default;
   ~TREcppMemberReference() override
   {
      stopObserving();
      clearValue();
   }

   TREtype* memberType() const override
   {
      Relationship R;
      return R.typeFor(TREtypeComplex::lookup(T::typeName(), &T::create));
   }
   void declareMember(const char* Name, TREtypeComplex* pType, bool Identity, bool Global) override
   {
      TREreference::registerType();
      T::registerType();
      TREcppMemberBase::declareMember(Name, pType, Identity, Global);
   }
   void invalidateValue() override
   {
      stopObserving();
      clearValue();
   }

   // Points the member at Object (which must be bound to an instance).
   void set(T& Object)
   {
      checkInstance();
      Relationship R;
      R.makeReference(Object.instance(), *pInstance);
      invalidateValue();
      pValue = &Object;
      observe(&Object.instance());
      syncVersion();
   }

   T* value()
   {
      if (pValue == nullptr || isStale() || observedVersionChanged())
      {
         checkInstance();
         invalidateValue();
         TREinstance* pTarget = TREcppRelationshipReference::resolve(*pInstance, *pInstance);
         if (pTarget != nullptr)
         {
            const bool Complex = pTarget->classType() == TREinstance::eComplex;
            COL_PRE_MSG(Complex, "pLocalBoundInstance->classType() == TInstance::ClassType");
            TREinstanceComplex* pComplex = static_cast<TREinstanceComplex*>(pTarget);
            observe(pComplex);
            if (pComplex->cppClass() != nullptr)
               pValue = dynamic_cast<T*>(pComplex->cppClass());
            else
            {
               // Held here until bound: binding to a target of an unrelated type fails.
               const bool ByType = pComplex->hasType() && pComplex->type()->hasCreateFunction();
               std::unique_ptr<TREcppClass> pNew(ByType ? pComplex->type()->createCppClass()
                                                        : T::create());
               T* pObject = dynamic_cast<T*>(pNew.get());
               if (pObject != nullptr)
               {
                  pObject->attachInstance(pComplex);
                  pNew.release();
                  pValue = pObject;
                  IsOwner = true;
               }
            }
         }
         syncVersion();
      }
      COL_PRE_AT("../TRE/TREcppMemberBaseT", pValue != NULL);
      return pValue;
   }
   T* operator->() { return value(); }

   void instanceDeleted(TREinstance* pOld) override
   {
      if (pOld == pObserved)
      {
         pObserved = nullptr; // it is going away: no unregistering
         clearValue();
         return;
      }
      if (pOld == pInstance)
      {
         invalidateValue();
         pInstance = nullptr;
      }
   }

private:
   bool observedVersionChanged() const
   {
      return pObserved != nullptr && pInstance != nullptr && pInstance->root() != nullptr &&
             CachedVersion != pInstance->root()->currentVersion();
   }
   void observe(TREinstance* pTarget)
   {
      stopObserving();
      pObserved = pTarget;
      pTarget->addListener(this);
   }
   void stopObserving()
   {
      if (pObserved != nullptr)
         pObserved->removeListener(this);
      pObserved = nullptr;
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

   T* pValue = nullptr;
   bool IsOwner = false;
   TREinstance* pObserved = nullptr;
};
