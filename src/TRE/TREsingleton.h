// TREsingleton: the store's process-wide stateless objects (variant types, instance states,
// lookup holders), each created on first use under one shared recursive mutex.
#pragma once

#include "COLerror.h"
#include "COLimage.h"
#include "COLmutex.h"

#include <mutex>

// The one mutex of every singleton of the store; created on first use, never destroyed while
// the process runs.
COLmutex& TREsingletonMutex();

// Lives until the process ends, or the library is unloaded: a call on another thread may still
// use it while the process exits.
template <class T> class TREsingleton
{
public:
   static T* instance()
   {
      std::lock_guard<COLmutex> Lock(TREsingletonMutex());
      if (pObject != nullptr)
         return pObject;
      if (Destroyed)
         throw COLerror("Singleton Accessed after destruction", 0);
      pObject = new T();
      COLimageKeepObject([](void*) { destroy(); }, nullptr);
      return pObject;
   }

   static void destroy()
   {
      std::lock_guard<COLmutex> Lock(TREsingletonMutex());
      if (Destroyed)
         return; // a second destruction changes nothing
      delete pObject;
      pObject = nullptr;
      Destroyed = true;
   }

   static bool isDestroyed() { return Destroyed; }

private:
   static inline T* pObject = nullptr;
   static inline bool Destroyed = false;
};
