#include "COLenvironment.h"

#include <pthread.h>

namespace
{
// Readers first (PTHREAD_RWLOCK_PREFER_READER_NP): a reader waits only while a setter holds the
// lock, never for one that waits.
struct EnvironmentLock
{
   pthread_rwlock_t Lock;
   EnvironmentLock()
   {
      pthread_rwlockattr_t Attributes;
      pthread_rwlockattr_init(&Attributes);
      pthread_rwlockattr_setkind_np(&Attributes, PTHREAD_RWLOCK_PREFER_READER_NP);
      pthread_rwlock_init(&Lock, &Attributes);
      pthread_rwlockattr_destroy(&Attributes);
   }
   ~EnvironmentLock() { pthread_rwlock_destroy(&Lock); }
};

pthread_rwlock_t& environmentLock()
{
   static EnvironmentLock Instance;
   return Instance.Lock;
}
} // namespace

void COLenvironmentLockShared() noexcept
{
   pthread_rwlock_rdlock(&environmentLock());
}

void COLenvironmentUnlockShared() noexcept
{
   pthread_rwlock_unlock(&environmentLock());
}

void COLenvironmentLock() noexcept
{
   pthread_rwlock_wrlock(&environmentLock());
}

void COLenvironmentUnlock() noexcept
{
   pthread_rwlock_unlock(&environmentLock());
}

bool COLlocalTime(time_t Time, struct tm& Local)
{
   COLenvironmentReadScope Reading;
   return localtime_r(&Time, &Local) != nullptr;
}

time_t COLmakeTime(struct tm& Local)
{
   COLenvironmentReadScope Reading;
   return mktime(&Local);
}
