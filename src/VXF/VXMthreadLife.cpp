/*
 * Locks a robust mutex on the constructing thread, so that a trylock from another thread shows
 * whether the owner still holds it, released it or died holding it.
 */
#include "VXMthreadLife.h"

#include <cerrno>
#include <mutex>

VXMthreadLife::VXMthreadLife() noexcept
{
   pthread_mutexattr_t Attributes;
   if (pthread_mutexattr_init(&Attributes) != 0)
      return;
   const bool Made = pthread_mutexattr_setrobust(&Attributes, PTHREAD_MUTEX_ROBUST) == 0 &&
                     pthread_mutex_init(&m_Mutex, &Attributes) == 0;
   pthread_mutexattr_destroy(&Attributes);
   if (!Made)
      return;
   m_Held = pthread_mutex_lock(&m_Mutex) == 0;
   // The destructor skips a mutex that is not held, so it is destroyed here.
   if (!m_Held)
      pthread_mutex_destroy(&m_Mutex);
}

VXMthreadLife::~VXMthreadLife()
{
   if (m_Held)
      pthread_mutex_destroy(&m_Mutex);
}

void VXMthreadLife::end() noexcept
{
   if (m_Held)
      pthread_mutex_unlock(&m_Mutex);
}

VXMthreadLife::State VXMthreadLife::state() noexcept
{
   if (!m_Held)
      return State::Alive;
   // One asker at a time: another's attempt would make the mutex look held.
   static std::mutex Asking;
   std::lock_guard<std::mutex> Guard(Asking);
   switch (pthread_mutex_trylock(&m_Mutex))
   {
   case 0:
      pthread_mutex_unlock(&m_Mutex);
      return State::Ended;
   case EOWNERDEAD:
      // Without this call the unlock would make the mutex unrecoverable, and later calls would
      // reach the default case and report Alive instead of Ended.
      pthread_mutex_consistent(&m_Mutex);
      pthread_mutex_unlock(&m_Mutex);
      return State::DiedWithoutEnd;
   default:
      // EBUSY: the thread holds it.
      return State::Alive;
   }
}
