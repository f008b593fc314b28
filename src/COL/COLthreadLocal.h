// COLthreadLocal<T>: one T per thread, made at the thread's first use and destroyed when the
// thread ends.
//
// A thread_local object with a destructor registers that destructor with the C library at its
// first use, and the C library ends the process when that registration cannot allocate. Here
// the per-thread object hangs on a thread key made when the library is loaded: the first use
// allocates only the T, and fails as any allocation does, with std::bad_alloc.
//
// Define one at namespace scope. Before its constructor has run (during the static
// initialisation of other files) and after its destructor, get() fails with std::bad_alloc.
// When the library is unloaded, its destructor destroys the T of every thread that still lives
// (none of them reaches its T again); at process exit only the calling thread's, since the
// others may still use theirs.
#pragma once

#include "COLimage.h"

#include <pthread.h>

#include <new>

template <class T> class COLthreadLocal
{
public:
   COLthreadLocal() noexcept { Ready = pthread_key_create(&Key, &destroy) == 0; }
   ~COLthreadLocal()
   {
      if (!Ready)
         return;
      // The thread that ends the process (or unloads the library) runs no key destructor.
      if (COLimageUnloading())
      {
         // The key goes first, so that a host thread ending meanwhile no longer destroys its
         // own node while the list is swept.
         pthread_key_delete(Key);
         Ready = false;
         for (;;)
         {
            pthread_mutex_lock(&Lock);
            Node* pNode = pFirst;
            pthread_mutex_unlock(&Lock);
            if (!pNode)
               return;
            destroy(pNode);
         }
      }
      destroy(pthread_getspecific(Key));
      pthread_setspecific(Key, nullptr);
      pthread_key_delete(Key);
      Ready = false;
   }
   COLthreadLocal(const COLthreadLocal&) = delete;
   COLthreadLocal& operator=(const COLthreadLocal&) = delete;

   // Destroys, from another thread, the T of a thread that ended without destroying it: one made
   // in the thread's last round of key destructors, after which the C library runs none. The
   // caller knows that the thread is gone; a T no longer in the list is left alone.
   void destroyOfEndedThread(T& Value) noexcept
   {
      pthread_mutex_lock(&Lock);
      Node* pNode = pFirst;
      while (pNode && &pNode->Value != &Value)
         pNode = pNode->pNext;
      if (pNode)
         unlink(pNode);
      pthread_mutex_unlock(&Lock);
      delete pNode;
   }

   T& get()
   {
      if (!Ready)
         throw std::bad_alloc();
      if (void* Own = pthread_getspecific(Key))
         return static_cast<Node*>(Own)->Value;
      Node* Made = new Node(*this);
      if (pthread_setspecific(Key, Made) != 0)
      {
         delete Made;
         throw std::bad_alloc();
      }
      pthread_mutex_lock(&Lock);
      Made->pNext = pFirst;
      if (pFirst)
         pFirst->pPrevious = Made;
      pFirst = Made;
      pthread_mutex_unlock(&Lock);
      return Made->Value;
   }

private:
   // A thread's T, in the list of every thread's.
   struct Node
   {
      explicit Node(COLthreadLocal& Owner) : pOwner(&Owner) {}
      T Value{};
      COLthreadLocal* pOwner;
      Node* pPrevious = nullptr;
      Node* pNext = nullptr;
   };

   static void destroy(void* Own) noexcept
   {
      if (!Own)
         return;
      COLimageThreadEndScope Ending;
      Node* pNode = static_cast<Node*>(Own);
      COLthreadLocal& Owner = *pNode->pOwner;
      pthread_mutex_lock(&Owner.Lock);
      Owner.unlink(pNode);
      pthread_mutex_unlock(&Owner.Lock);
      delete pNode;
   }

   // Takes a node out of the list; called with Lock held.
   void unlink(Node* pNode) noexcept
   {
      if (pNode->pPrevious)
         pNode->pPrevious->pNext = pNode->pNext;
      else
         pFirst = pNode->pNext;
      if (pNode->pNext)
         pNode->pNext->pPrevious = pNode->pPrevious;
   }

   pthread_key_t Key{};
   bool Ready = false;
   // Needs no destructor: threads that end during the process's exit still take it.
   pthread_mutex_t Lock = PTHREAD_MUTEX_INITIALIZER;
   Node* pFirst = nullptr;
};
