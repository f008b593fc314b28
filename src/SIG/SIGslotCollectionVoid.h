// The untyped bookkeeping of a signaller with two or more connections.
//
// Slots are called in array order. A slot removed while an emission runs is not deleted at
// once: the shared null slot takes its place in the array (so the running emission's
// indexes stay valid and the removed slot is not called) and the slot itself waits in the
// deferred list until the emission ends.
#pragma once

#include "SIGslotVoid.h"

#include "../COL/COLvector.h"

class SIGslotCollectionVoid
{
public:
   SIGslotCollectionVoid();
   virtual ~SIGslotCollectionVoid();
   SIGslotCollectionVoid(const SIGslotCollectionVoid&) = delete;
   SIGslotCollectionVoid& operator=(const SIGslotCollectionVoid&) = delete;

   int countOfSlotImp() const { return Slots.size(); }
   SIGslotVoid* slotAt(int Index) const { return Slots[Index]; }

   void addSlot(SIGsignallerVoid* pOwner, SIGslotVoid* pNewSlot);
   void removeSlot(SIGsignallerVoid* pOwner, const SIGslotVoid* pSlotToRemove);
   void removeSlotsOfReceiver(SIGsignallerVoid* pOwner, COLtrackable* pTrackable);
   void disconnectAll(SIGsignallerVoid* pOwner);
   void beginEmit(SIGsignallerVoid* pOwner);
   void endEmit(SIGsignallerVoid* pOwner);
   // Hands the owner back a single slot (or the null slot) once fewer than two connections
   // remain, deleting this collection; does nothing while an emission runs.
   void collapse(SIGsignallerVoid* pOwner);

protected:
   // Supplied by the typed collection: its null slot and itself as a slot.
   virtual SIGslotVoid* nullSlot() const = 0;
   virtual SIGslotVoid* selfSlot() = 0;

private:
   bool compareToNull(const SIGslotVoid* pSlot) const { return pSlot == nullSlot(); }
   void trackSlot(SIGslotVoid* pSlot, SIGsignallerVoid* pTracker);
   void untrackSlot(SIGslotVoid* pSlot, SIGsignallerVoid* pTracker);
   // Takes the slot at Index out: deleted now, or while an emission runs, replaced by the
   // null slot and deleted when the emission ends. Returns whether a placeholder was left.
   bool dropSlotAt(int Index, SIGsignallerVoid* pOwner);

   COLvector<SIGslotVoid*> Slots;
   COLvector<SIGslotVoid*> DeferredDeletionSlots;
   bool CollectionEmitting;
};
