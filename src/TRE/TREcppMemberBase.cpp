/*
 * Links a member holder to the instance storing its value, and detects when a cached value belongs
 * to another version. Binding is two-sided, so attaching and detaching update both pInstance and
 * the instance's bound member. TREmemberList either declares holders on a type or binds them to
 * child instances.
 */
#include "TREcppMemberBase.h"

#include "COLcheck.h"
#include "TREinstanceComplex.h"
#include "TRErootInstance.h"

TREcppMemberBase::~TREcppMemberBase()
{
   detachInstance();
}

void TREcppMemberBase::declareMember(const char* Name, TREtypeComplex* pType, bool Identity,
                                     bool Global)
{
   pType->addMember(Name, minOccurs(), maxOccurs(), memberType(), Identity, Global);
}

void TREcppMemberBase::attachInstance(TREinstance* pNewInstance)
{
   if (pNewInstance == nullptr || pNewInstance == pInstance)
      return;
   if (pInstance != nullptr)
   {
      TREinstance* pOld = pInstance;
      pInstance = nullptr;
      // Another holder may have taken the old instance over already; clearing unconditionally
      // would cut that holder's link.
      if (pOld->boundMember() == this)
         pOld->setBoundMember(nullptr);
   }
   invalidateValue();
   pInstance = pNewInstance;
   pNewInstance->setBoundMember(this);
}

void TREcppMemberBase::detachInstance()
{
   if (pInstance == nullptr)
      return;
   TREinstance* pOld = pInstance;
   pInstance = nullptr;
   if (pOld->boundMember() == this)
      pOld->setBoundMember(nullptr);
}

void TREcppMemberBase::checkInstance() const
{
   COL_PRE(pInstance != NULL);
}

uint16_t TREcppMemberBase::syncVersion()
{
   COL_PRE(pInstance != NULL);
   // Without a root, CachedVersion keeps its previous value.
   if (pInstance->root() != nullptr)
      CachedVersion = pInstance->root()->currentVersion();
   return CachedVersion;
}

bool TREcppMemberBase::isStale() const
{
   COL_PRE(pInstance != NULL);
   if (!pInstance->isMultiVersion())
      return false;
   // With CachedVersion 2 and current version 3, the value is stale and gets fetched again.
   return pInstance->root() != nullptr && CachedVersion != pInstance->root()->currentVersion();
}

void TREcppMemberBase::instanceDeleted(TREinstance* pOld)
{
   if (pOld == pInstance)
   {
      pInstance = nullptr;
      invalidateValue();
   }
}

void TREmemberList::add(TREcppMemberBase& Holder, const char* Name, bool Identity, bool Global)
{
   // Declaring leaves Index unchanged, so next() still returns FirstIndex; only binding advances
   // it.
   if (pType != nullptr)
   {
      Holder.declareMember(Name, pType, Identity, Global);
      return;
   }
   TREinstance* pChild = pInstance->bindMember(Index, Name, Holder.minOccurs(), Holder.maxOccurs(),
                                               Holder.memberType(), Global);
   if (pChild != Holder.instance())
      Holder.attachInstance(pChild);
   ++Index;
}
