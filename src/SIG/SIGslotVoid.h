// The untyped part of every slot, the thing a signaller calls: the shared null slot (no
// connection), a single method slot (one connection) or a slot collection (two or more).
// The signaller owns its slot; slots change the signaller's slot pointer as connections come
// and go.
#pragma once

class COLtrackable;
class SIGsignallerVoid;

class SIGslotVoid
{
public:
   SIGslotVoid() : Emitting(false), InCall(0), DeletePending(false) {}
   virtual ~SIGslotVoid() {}
   SIGslotVoid(const SIGslotVoid&) = delete;
   SIGslotVoid& operator=(const SIGslotVoid&) = delete;

   // 0 for the null slot, 1 for a method slot, the count for a collection.
   virtual int connectionCount() const = 0;
   // Identifies the slot's class; equal slots have equal tags.
   virtual const void* classTag() const = 0;
   virtual bool equals(const SIGslotVoid& Other) const = 0;
   // The receiver of a method slot, else null.
   virtual COLtrackable* receiver() const = 0;
   virtual bool isNullSlot() const { return false; }

   // The connection operations. Owner is the signaller whose slot pointer points at this slot.
   virtual void addSlot(SIGsignallerVoid* pOwner, SIGslotVoid* pNewSlot) = 0;
   virtual void removeSlot(SIGsignallerVoid* pOwner, const SIGslotVoid* pSlotToRemove) = 0;
   virtual void disconnectAll(SIGsignallerVoid* pOwner) = 0;
   virtual void receiverDestroyed(SIGsignallerVoid* pOwner, COLtrackable* pTrackable) = 0;

   // Deletes the slot, or while it is being called, marks it to be deleted when the call ends.
   void release()
   {
      if (InCall)
         DeletePending = true;
      else
         delete this;
   }

   // Set by a collection for the slots it holds while it emits.
   bool Emitting;
   // Counts the running calls of a method slot's member function: a slot removed from inside
   // its own call is deleted when the call returns.
   int InCall;
   bool DeletePending;
};
