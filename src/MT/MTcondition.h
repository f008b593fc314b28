// A POSIX condition variable used with a COLmutex; failures of the platform calls are
// reported as COLerror (source "MTcondition"). The caller holds the mutex in every call.
#pragma once

#include <pthread.h>

class COLmutex;

class MTcondition
{
public:
   MTcondition();
   ~MTcondition() noexcept(false);
   MTcondition(const MTcondition&) = delete;
   MTcondition& operator=(const MTcondition&) = delete;

   void wait(COLmutex& Mutex);
   // True when woken, false when Milliseconds passed first.
   bool timedWait(COLmutex& Mutex, unsigned Milliseconds);
   void broadcast();

   // The absolute deadline Milliseconds after the time Now (normalised: nanoseconds below one
   // second). Exposed for the tests of the carry rule.
   static timespec deadlineAfter(const timeval& Now, unsigned Milliseconds);

private:
   pthread_cond_t* pMember;
};
