// COLmutex: the recursive lock of the whole system (the owning thread may lock it again and
// releases it by unlocking as many times). It has lock() and unlock(), so
// std::lock_guard<COLmutex> holds it for a scope.
#pragma once

#include <pthread.h>

class COLmutex
{
public:
   COLmutex();
   ~COLmutex();
   COLmutex(const COLmutex&) = delete;
   COLmutex& operator=(const COLmutex&) = delete;

   void lock();
   // Releases one level of the calling thread's hold; returns the platform's result.
   int unlock();
   // Takes the mutex when it is free or already held by the calling thread.
   bool tryLock();
   // The POSIX mutex, for condition variables; null when it could not be created.
   pthread_mutex_t* nativeHandle() const { return m_pMutex; }

private:
   pthread_mutex_t* m_pMutex;
};

// One-time initialisation: runs Function once per Control, which starts as COL_ONCE_INIT.
using COLonceControl = pthread_once_t;
#define COL_ONCE_INIT PTHREAD_ONCE_INIT
void COLonce(COLonceControl* Control, void (*Function)());
