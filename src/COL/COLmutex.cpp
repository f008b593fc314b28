/*
 * Wraps a heap-held recursive POSIX mutex; a null pointer marks failed creation and is tested
 * before use.
 */
#include "COLmutex.h"

COLmutex::COLmutex() : m_pMutex(new pthread_mutex_t)
{
   pthread_mutexattr_t Attributes;
   pthread_mutexattr_init(&Attributes);
   pthread_mutexattr_settype(&Attributes, PTHREAD_MUTEX_RECURSIVE);
   if (pthread_mutex_init(m_pMutex, &Attributes) != 0)
   {
      delete m_pMutex;
      m_pMutex = nullptr;
   }
   // The mutex, once initialised, no longer depends on the attributes.
   pthread_mutexattr_destroy(&Attributes);
}

COLmutex::~COLmutex()
{
   if (m_pMutex == nullptr)
      return;
   pthread_mutex_destroy(m_pMutex);
   delete m_pMutex;
}

void COLmutex::lock()
{
   if (m_pMutex)
      pthread_mutex_lock(m_pMutex);
}

// -1 means there is no mutex; pthread error codes are positive.
int COLmutex::unlock() { return m_pMutex ? pthread_mutex_unlock(m_pMutex) : -1; }

bool COLmutex::tryLock() { return m_pMutex && pthread_mutex_trylock(m_pMutex) == 0; }

// Callers arriving while Function runs wait until it returns.
void COLonce(COLonceControl* Control, void (*Function)()) { pthread_once(Control, Function); }
