// The untyped base of the signallers: it holds the one slot the signaller calls and tracks
// the receivers of its connections, so that a receiver's destruction removes its slots.
#pragma once

#include "SIGslotVoid.h"

#include "../COL/COLtrackable.h"

class SIGsignallerVoid : public COLtracker
{
public:
   explicit SIGsignallerVoid(SIGslotVoid* pNullSlot) : pVoidSlotPrivate(pNullSlot) {}
   // Detaches every slot from its receiver and deletes it.
   ~SIGsignallerVoid() override
   {
      pVoidSlotPrivate->disconnectAll(this);
      if (!pVoidSlotPrivate->isNullSlot())
         pVoidSlotPrivate->release();
   }
   SIGsignallerVoid(const SIGsignallerVoid&) = delete;
   SIGsignallerVoid& operator=(const SIGsignallerVoid&) = delete;

   void trackableDestroyed(COLtrackable* pTrackable) override
   {
      pVoidSlotPrivate->receiverDestroyed(this, pTrackable);
   }

   int countOfConnection() const { return pVoidSlotPrivate->connectionCount(); }

   // The null slot, a method slot or a collection.
   SIGslotVoid* pVoidSlotPrivate;
};
