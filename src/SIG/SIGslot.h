// The typed slots and the signaller, over any argument list.
//
//   SIGslotBase<Args...>         the slot interface with call()
//   SIGslotNull<Args...>         the shared null slot (no connection; never deleted)
//   SIGslotSingleBase<Args...>   one connection to a receiver
//   SIGslotVoidMethod<T, Args...> a member function of T bound to an instance
//   SIGslotCollection<Args...>   two or more connections
//   SIGsignaller<Args...>        the signaller: connect, disconnect, emit
//
// Connections A, B, C made in that order are called B, A, C: the second connection turns the
// single slot into a collection that receives the new slot first and the older one second;
// later connections are appended.
#pragma once

#include "SIGsignalReceiver.h"
#include "SIGsignallerVoid.h"
#include "SIGslotCollectionVoid.h"
#include "SIGslotVoid.h"

#include "../COL/COLcheck.h"
#include "../COL/COLerror.h"
#include "../COL/COLimage.h"

#include <type_traits>

template <class... Args> class SIGslotBase : public SIGslotVoid
{
public:
   // Calls the connected member functions; Owner is the signaller that emits.
   virtual void call(SIGsignallerVoid* pOwner, Args... Arguments) = 0;
};

template <class... Args> class SIGslotNull : public SIGslotBase<Args...>
{
public:
   static SIGslotNull* instance()
   {
      // Shared by every signaller of this argument list, and never deleted while the
      // process runs, so that signallers in static objects may use it until the very end.
      static SIGslotNull* s_pInstance = COLimageKeep(new SIGslotNull);
      return s_pInstance;
   }

   int connectionCount() const override { return 0; }
   const void* classTag() const override
   {
      static const char Tag = 0;
      return &Tag;
   }
   bool equals(const SIGslotVoid& Other) const override { return &Other == this; }
   COLtrackable* receiver() const override { return nullptr; }
   bool isNullSlot() const override { return true; }
   void call(SIGsignallerVoid*, Args...) override {}

   void addSlot(SIGsignallerVoid* pOwner, SIGslotVoid* pNewSlot) override
   {
      COL_PRE_AT("SIGsignallerMbase", pOwner->pVoidSlotPrivate == this);
      COL_PRE_AT("SIGsignallerMbase", pNewSlot != NULL);
      pOwner->pVoidSlotPrivate = pNewSlot;
      if (COLtrackable* pReceiver = pNewSlot->receiver())
         pReceiver->addTracker(pOwner);
   }
   void removeSlot(SIGsignallerVoid*, const SIGslotVoid*) override {}
   void disconnectAll(SIGsignallerVoid*) override {}
   void receiverDestroyed(SIGsignallerVoid*, COLtrackable*) override {}

private:
   SIGslotNull() {}
};

template <class... Args>
class SIGslotCollection : public SIGslotBase<Args...>, public SIGslotCollectionVoid
{
public:
   int connectionCount() const override { return countOfSlotImp(); }
   const void* classTag() const override
   {
      static const char Tag = 0;
      return &Tag;
   }
   bool equals(const SIGslotVoid&) const override { return false; }
   COLtrackable* receiver() const override { return nullptr; }

   void addSlot(SIGsignallerVoid* pOwner, SIGslotVoid* pNewSlot) override
   {
      SIGslotCollectionVoid::addSlot(pOwner, pNewSlot);
   }
   void removeSlot(SIGsignallerVoid* pOwner, const SIGslotVoid* pSlotToRemove) override
   {
      SIGslotCollectionVoid::removeSlot(pOwner, pSlotToRemove);
   }
   void disconnectAll(SIGsignallerVoid* pOwner) override
   {
      SIGslotCollectionVoid::disconnectAll(pOwner);
   }
   void receiverDestroyed(SIGsignallerVoid* pOwner, COLtrackable* pTrackable) override
   {
      removeSlotsOfReceiver(pOwner, pTrackable);
   }

   // Calls every slot in array order. The count is read again after each call, so slots
   // connected meanwhile are called too; endEmit may delete this collection.
   void call(SIGsignallerVoid* pOwner, Args... Arguments) override
   {
      beginEmit(pOwner);
      try
      {
         for (int i = 0; i < countOfSlotImp(); ++i)
            static_cast<SIGslotBase<Args...>*>(slotAt(i))->call(pOwner, Arguments...);
      }
      catch (...)
      {
         endEmit(pOwner);
         throw;
      }
      endEmit(pOwner);
   }

protected:
   SIGslotVoid* nullSlot() const override { return SIGslotNull<Args...>::instance(); }
   SIGslotVoid* selfSlot() override { return this; }
};

template <class... Args> class SIGslotSingleBase : public SIGslotBase<Args...>
{
public:
   explicit SIGslotSingleBase(COLtrackable* pInstance) : pInstance(pInstance) {}

   int connectionCount() const override { return 1; }
   COLtrackable* receiver() const override { return pInstance; }

   void addSlot(SIGsignallerVoid* pOwner, SIGslotVoid* pNewSlot) override
   {
      COL_PRE_AT("SIGsignallerMbase", pNewSlot != NULL);
      if (this->equals(*pNewSlot))
      {
         delete pNewSlot;
         return;
      }
      COL_PRE_AT("SIGsignallerMbase", pOwner->pVoidSlotPrivate == this);
      SIGslotCollection<Args...>* pCollection = new SIGslotCollection<Args...>;
      pOwner->pVoidSlotPrivate = pCollection;
      pCollection->SIGslotCollectionVoid::addSlot(pOwner, pNewSlot);
      pCollection->addSlot(pOwner, this);
   }
   void removeSlot(SIGsignallerVoid* pOwner, const SIGslotVoid* pSlotToRemove) override
   {
      if (this->equals(*pSlotToRemove))
         removeSelf(pOwner);
   }
   void disconnectAll(SIGsignallerVoid* pOwner) override
   {
      COL_PRE_AT("SIGsignallerMbase", this->pInstance != NULL);
      pInstance->removeTracker(pOwner);
   }
   void receiverDestroyed(SIGsignallerVoid* pOwner, COLtrackable* pTrackable) override
   {
      if (pInstance && pInstance == pTrackable)
         removeSelf(pOwner);
   }

protected:
   // Untracks the receiver, hands the owner the null slot and deletes this slot (when the
   // slot is being called, once the call returns).
   void removeSelf(SIGsignallerVoid* pOwner)
   {
      COL_PRE_AT("SIGsignallerMbase", pOwner->pVoidSlotPrivate == this);
      if (pInstance)
         pInstance->removeTracker(pOwner);
      pOwner->pVoidSlotPrivate = SIGslotNull<Args...>::instance();
      this->release();
   }

   // The receiver, kept as the trackable it is, so it can be untracked during its destruction.
   COLtrackable* pInstance;
};

template <class T, class... Args> class SIGslotVoidMethod : public SIGslotSingleBase<Args...>
{
public:
   static_assert(std::is_base_of_v<SIGsignalReceiver, T>,
                 "a connected object derives from SIGsignalReceiver");
   typedef void (T::*Method)(Args...);
   SIGslotVoidMethod(T* pObject, Method pMethod)
       : SIGslotSingleBase<Args...>(pObject), pObject(pObject), pMethod(pMethod)
   {
   }

   const void* classTag() const override
   {
      static const char Tag = 0;
      return &Tag;
   }
   bool equals(const SIGslotVoid& Other) const override
   {
      if (Other.classTag() != classTag())
         return false;
      const SIGslotVoidMethod& That = static_cast<const SIGslotVoidMethod&>(Other);
      return That.pObject == pObject && That.pMethod == pMethod;
   }

   void call(SIGsignallerVoid*, Args... Arguments) override
   {
      T* pTarget = pObject;
      Method pCall = pMethod;
      ++this->InCall;
      try
      {
         (pTarget->*pCall)(Arguments...);
      }
      catch (...)
      {
         endCall();
         throw;
      }
      endCall();
   }

private:
   void endCall()
   {
      if (--this->InCall == 0 && this->DeletePending)
         delete this;
   }

   T* pObject;
   Method pMethod;
};

template <class... Args> class SIGsignaller : public SIGsignallerVoid
{
public:
   SIGsignaller() : SIGsignallerVoid(SIGslotNull<Args...>::instance()) {}

   // Connects Receiver's member function. A connection is never doubled.
   template <class T> void connect(T* pReceiver, void (T::*pMethod)(Args...))
   {
      if (!pReceiver)
         throw COLerror("Class instance is null", __LINE__, "SIGsignallerMheader", 0x80000100);
      pVoidSlotPrivate->addSlot(this, new SIGslotVoidMethod<T, Args...>(pReceiver, pMethod));
   }

   template <class T> void disconnect(T* pReceiver, void (T::*pMethod)(Args...))
   {
      SIGslotVoidMethod<T, Args...> Probe(pReceiver, pMethod);
      pVoidSlotPrivate->removeSlot(this, &Probe);
   }

   void emit(Args... Arguments)
   {
      static_cast<SIGslotBase<Args...>*>(pVoidSlotPrivate)->call(this, Arguments...);
   }
   void operator()(Args... Arguments) { emit(Arguments...); }
};

// The signallers the system names, over three and four arguments without result.
template <class A1, class A2, class A3, class R = void>
class SIGsignaller3 : public SIGsignaller<A1, A2, A3>
{
};

template <class A1, class A2, class A3, class A4, class R = TVoid>
class SIGsignaller4 : public SIGsignaller<A1, A2, A3, A4>
{
};
