// A blocking first-in first-out queue: a COLlist behind a mutex and a condition. Any thread
// may push; pop waits while the queue is empty.
#pragma once

#include "COLcondition.h"
#include "COLlist.h"
#include "COLmutex.h"

template <class T> class COLqueue
{
public:
   COLqueue() {}
   COLqueue(const COLqueue&) = delete;
   COLqueue& operator=(const COLqueue&) = delete;

   void push(const T& Item)
   {
      Mutex.lock();
      Items.push_back(Item);
      Ready.signal();
      Mutex.unlock();
   }

   // Blocks without limit until an item is there, then takes the front item out.
   T pop()
   {
      Mutex.lock();
      while (Items.size() == 0)
         Ready.wait(Mutex);
      COLlistPlace Front = Items.first();
      T Item = Items[Front];
      Items.remove(Front);
      Mutex.unlock();
      return Item;
   }

   size_t size() const
   {
      Mutex.lock();
      size_t Count = Items.size();
      Mutex.unlock();
      return Count;
   }

private:
   // Declared first so that it is destroyed last: the condition and the mutex go first, then
   // the items still queued (owned pointers among them are not deleted here).
   COLlist<T> Items;
   mutable COLmutex Mutex;
   COLcondition Ready;
};
