// A POSIX condition variable used with a COLmutex. Failures of the platform calls are broken
// invariants here (fatal assertions); MTcondition is the variant that reports them as errors.
#pragma once

#include <pthread.h>

class COLmutex;

class COLcondition
{
public:
   COLcondition();
   ~COLcondition();
   COLcondition(const COLcondition&) = delete;
   COLcondition& operator=(const COLcondition&) = delete;

   // Wakes one waiter.
   void signal();
   // Wakes every waiter.
   void broadcast();
   // Releases Mutex, which the caller holds exactly once, waits for a wake-up and takes the
   // mutex again before returning. Wake-ups may be spurious: callers re-test their predicate.
   void wait(COLmutex& Mutex);

private:
   pthread_cond_t* pCondition;
};
