/*
 * Wraps a pthread condition variable and turns failures of its creation, destruction and waits
 * into COLerror. The waits release the caller's mutex while they sleep and hold it again on
 * return. They can also return without a broadcast, so callers test their own condition in a loop.
 */
#include "MTcondition.h"

#include "../COL/COLcheck.h"
#include "../COL/COLerror.h"
#include "../COL/COLmutex.h"
#include "../COL/COLstrerror.h"

#include <errno.h>
#include <sys/time.h>

namespace
{
// "<call> failed <error text>." with the error number as the code.
[[noreturn]] void throwCallFailed(const char* Call, int ErrorNumber)
{
   COLstring Text(Call);
   Text += " failed ";
   Text += COLstrerror(ErrorNumber);
   Text += ".";
   throw COLerror(Text, __LINE__, "MTcondition", (unsigned)ErrorNumber);
}
} // namespace

MTcondition::MTcondition() : pMember(new pthread_cond_t)
{
   int rc = pthread_cond_init(pMember, nullptr);
   if (rc != 0)
   {
      // The destructor does not run after a throwing constructor, so the memory is freed here.
      delete pMember;
      pMember = nullptr;
      throwCallFailed("pthread_cond_init", rc);
   }
}

MTcondition::~MTcondition() noexcept(false)
{
   if (!pMember)
      return;
   int rc = pthread_cond_destroy(pMember);
   // Freed before the throw below, so a failed destroy still releases the memory.
   delete pMember;
   pMember = nullptr;
   if (rc != 0)
      throwCallFailed("pthread_cond_destroy", rc);
}

void MTcondition::wait(COLmutex& Mutex)
{
   COL_PRE_AT("MTcondition", pMember != NULL);
   int rc = pthread_cond_wait(pMember, Mutex.nativeHandle());
   if (rc != 0)
      throw COLerror(COLstrerror(rc), __LINE__, "MTcondition", (unsigned)rc);
}

timespec MTcondition::deadlineAfter(const timeval& Now, unsigned Milliseconds)
{
   timespec Deadline;
   Deadline.tv_sec = Now.tv_sec + Milliseconds / 1000;
   // Example: 100 s 900000 us plus 1250 ms gives 101 s and 1150000000 ns, which carries to 102 s
   // and 150000000 ns.
   long long Nanoseconds = ((long long)(Milliseconds % 1000) * 1000 + Now.tv_usec) * 1000;
   Deadline.tv_sec += Nanoseconds / 1000000000;
   Deadline.tv_nsec = Nanoseconds % 1000000000;
   return Deadline;
}

bool MTcondition::timedWait(COLmutex& Mutex, unsigned Milliseconds)
{
   COL_PRE_AT("MTcondition", pMember != NULL);
   timeval Now;
   if (gettimeofday(&Now, nullptr) != 0)
      throwCallFailed("gettimeofday", errno);
   // The condition has default attributes, so its deadline is measured on the real-time clock, the
   // one gettimeofday reads.
   timespec Deadline = deadlineAfter(Now, Milliseconds);
   int rc = pthread_cond_timedwait(pMember, Mutex.nativeHandle(), &Deadline);
   if (rc == 0)
      return true;
   if (rc == ETIMEDOUT)
      return false;
   throwCallFailed("pthread_cond_timedwait", rc);
}

void MTcondition::broadcast()
{
   COL_PRE_AT("MTcondition", pMember != NULL);
   pthread_cond_broadcast(pMember);
}
