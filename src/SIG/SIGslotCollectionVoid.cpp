/*
 * Keeps the slots a signaller owns while it has several connections, and lets them be added and
 * removed without disturbing a running emission. Between beginEmit and endEmit a removed slot is
 * swapped for the shared null slot and parked in a second list, which endEmit releases before it
 * closes the gaps. Removal and the end of an emission both finish in collapse, which may hand the
 * signaller its last slot and delete this object.
 */
#include "SIGslotCollectionVoid.h"

#include "SIGsignalReceiver.h"
#include "SIGsignallerVoid.h"

#include "../COL/COLcheck.h"

SIGslotCollectionVoid::SIGslotCollectionVoid() : CollectionEmitting(false) {}

SIGslotCollectionVoid::~SIGslotCollectionVoid()
{
   // Slots still in the array are not released here: collapse and disconnectAll empty it
   // beforehand.
   for (int i = 0; i < DeferredDeletionSlots.size(); ++i)
   {
      if (!compareToNull(DeferredDeletionSlots[i]))
         DeferredDeletionSlots[i]->release();
   }
}

void SIGslotCollectionVoid::trackSlot(SIGslotVoid* pSlot, SIGsignallerVoid* pTracker)
{
   if (COLtrackable* pReceiver = pSlot->receiver())
      pReceiver->addTracker(pTracker);
}

void SIGslotCollectionVoid::untrackSlot(SIGslotVoid* pSlot, SIGsignallerVoid* pTracker)
{
   COLtrackable* pReceiver = pSlot->receiver();
   if (!pReceiver)
      return;
   // The signaller stays a tracker of the receiver while another of its connected slots
   // calls into the same receiver; otherwise that receiver's destruction would go unnoticed.
   for (int i = 0; i < Slots.size(); ++i)
   {
      // The slot being dropped is still in the array, so it must be skipped or it would keep its
      // own receiver tracked.
      if (Slots[i] != pSlot && Slots[i]->receiver() == pReceiver)
         return;
   }
   pReceiver->removeTracker(pTracker);
}

void SIGslotCollectionVoid::addSlot(SIGsignallerVoid* pOwner, SIGslotVoid* pNewSlot)
{
   COL_PRE_AT("SIGslotCollectionVoid", pNewSlot != NULL);
   COL_PRE_AT("SIGslotCollectionVoid", !compareToNull(pNewSlot));
   for (int i = 0; i < Slots.size(); ++i)
   {
      // The collection owns what it is given, so a duplicate is deleted; the caller must not use
      // the pointer afterwards.
      if (Slots[i]->equals(*pNewSlot))
      {
         delete pNewSlot;
         return;
      }
   }
   trackSlot(pNewSlot, pOwner);
   Slots.push_back(pNewSlot);
}

bool SIGslotCollectionVoid::dropSlotAt(int Index, SIGsignallerVoid* pOwner)
{
   SIGslotVoid* pSlot = Slots[Index];
   // Must come before the release below, which may delete the slot that names the receiver.
   untrackSlot(pSlot, pOwner);
   // While an emission runs, every slot keeps its place: a slot connected during the emission
   // (not flagged as emitting) may be the one that is being called right now.
   if (pSlot->Emitting || CollectionEmitting)
   {
      DeferredDeletionSlots.push_back(pSlot);
      Slots[Index] = nullSlot();
      return true;
   }
   Slots.remove(Index);
   pSlot->release();
   return false;
}

void SIGslotCollectionVoid::removeSlot(SIGsignallerVoid* pOwner, const SIGslotVoid* pSlotToRemove)
{
   COL_PRE_AT("SIGslotCollectionVoid", !compareToNull(pSlotToRemove));
   for (int i = 0; i < Slots.size(); ++i)
   {
      if (Slots[i]->equals(*pSlotToRemove))
      {
         // addSlot refuses equal slots, so the first match is the only one.
         dropSlotAt(i, pOwner);
         break;
      }
   }
   collapse(pOwner);
}

void SIGslotCollectionVoid::removeSlotsOfReceiver(SIGsignallerVoid* pOwner,
                                                  COLtrackable* pTrackable)
{
   // The index moves past a dropped slot only when a placeholder was left. With no emission
   // running, dropping a and c from [a, b, c] takes a out at 0, passes b, now at 0, and takes c
   // out at 1, leaving [b].
   for (int i = 0; i < Slots.size();)
   {
      SIGslotVoid* pSlot = Slots[i];
      if (!compareToNull(pSlot) && pSlot->receiver() == pTrackable)
      {
         if (dropSlotAt(i, pOwner))
            ++i;
      }
      else
      {
         ++i;
      }
   }
   collapse(pOwner);
}

void SIGslotCollectionVoid::disconnectAll(SIGsignallerVoid* pOwner)
{
   // Untrack every receiver first: untrackSlot keeps a receiver tracked while another slot
   // still points at it, so the array must stay whole until all are untracked.
   for (int i = 0; i < Slots.size(); ++i)
   {
      if (COLtrackable* pReceiver = Slots[i]->receiver())
         pReceiver->removeTracker(pOwner);
   }
   for (int i = 0; i < Slots.size(); ++i)
   {
      if (!compareToNull(Slots[i]))
         Slots[i]->release();
   }
   Slots.resize(0);
}

void SIGslotCollectionVoid::beginEmit(SIGsignallerVoid* pOwner)
{
   COL_PRE_AT("SIGslotCollectionVoid", DeferredDeletionSlots.size() == 0);
   CollectionEmitting = true;
   for (int i = 0; i < Slots.size(); ++i)
      Slots[i]->Emitting = true;
}

void SIGslotCollectionVoid::endEmit(SIGsignallerVoid* pOwner)
{
   SIGslotVoid* pNull = nullSlot();
   for (int i = 0; i < Slots.size(); ++i)
   {
      if (Slots[i] != pNull)
         Slots[i]->Emitting = false;
   }
   bool AnyDeferred = DeferredDeletionSlots.size() > 0;
   for (int i = 0; i < DeferredDeletionSlots.size(); ++i)
      DeferredDeletionSlots[i]->release();
   DeferredDeletionSlots.resize(0);
   if (AnyDeferred)
   {
      // Runs backwards so that a removal shifts only places already seen: [A, null, B, null] loses
      // index 3, then index 1, and ends as [A, B].
      for (int i = Slots.size() - 1; i >= 0; --i)
      {
         if (Slots[i] == pNull)
            Slots.remove(i);
      }
   }
   // Cleared before collapse, which would otherwise return at once.
   CollectionEmitting = false;
   collapse(pOwner);
}

void SIGslotCollectionVoid::collapse(SIGsignallerVoid* pOwner)
{
   if (CollectionEmitting)
      return;
   int Count = Slots.size();
   if (Count >= 2)
      return;
   COL_PRE_AT("SIGslotCollectionVoid", pOwner->pVoidSlotPrivate == selfSlot());
   if (Count == 1)
   {
      pOwner->pVoidSlotPrivate = Slots[0];
      Slots.resize(0);
   }
   else
   {
      pOwner->pVoidSlotPrivate = nullSlot();
   }
   COL_POST_AT("SIGslotCollectionVoid", countOfSlotImp() == 0);
   // The callers must touch no member once collapse has returned.
   delete this;
}
