// TREcppMemberBase: the common part of the member holders of reflected classes. A holder is
// bound to the child instance that holds its member's value (it is that instance's bound
// member) and may observe a further instance (a reference's target).
#pragma once

#include "TREinstance.h"

#include <cstdint>

class TREcppClass;
class TREtypeComplex;

class TREcppMemberBase : public TREeventsInstance
{
public:
   TREcppMemberBase() = default;
   TREcppMemberBase(const TREcppMemberBase&) = delete;
   TREcppMemberBase& operator=(const TREcppMemberBase&) = delete;
   ~TREcppMemberBase() override;

   virtual uint32_t minOccurs() const { return 1; }
   virtual uint32_t maxOccurs() const { return 1; }
   // The type the member is declared with.
   virtual TREtype* memberType() const = 0;
   // Declares the member on Type (registering the value's type first when needed).
   virtual void declareMember(const char* Name, TREtypeComplex* pType, bool Identity, bool Global);
   // Drops the cached value so that the next read rebuilds it.
   virtual void invalidateValue() = 0;
   // Object leaves this holder for another one: the holder forgets it without deleting it
   // (and stops owning it) when it is the holder's value; otherwise as invalidateValue.
   // Answers whether the holder owned Object.
   virtual bool releaseValue(TREcppClass* pObject)
   {
      (void)pObject;
      invalidateValue();
      return false;
   }

   // Binds the holder to Instance (null: nothing).
   virtual void attachInstance(TREinstance* pNewInstance);
   void detachInstance();
   void checkInstance() const;
   TREinstance* instance() const { return pInstance; }
   // Notes the root's current version as the version of the cached value.
   uint16_t syncVersion();
   // True when the cached value may belong to another version than the current one.
   bool isStale() const;

   void instanceDeleted(TREinstance* pOld) override;

protected:
   uint16_t CachedVersion = 0;
   TREinstance* pInstance = nullptr;
};

// Declares or binds the members of one reflected class, in declaration order.
class TREmemberList
{
public:
   // With a type: declaring (Instance null). Without: binding to Instance's children.
   TREmemberList(TREinstanceComplex* pInstance, TREtypeComplex* pType, uint16_t FirstIndex)
       : pInstance(pInstance), pType(pType), Index(FirstIndex)
   {
   }
   void add(TREcppMemberBase& Holder, const char* Name, bool Identity = false, bool Global = false);
   uint16_t next() const { return Index; }

private:
   TREinstanceComplex* pInstance;
   TREtypeComplex* pType;
   uint16_t Index;
};
