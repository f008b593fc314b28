/*
 * Wraps a heap-allocated POSIX condition variable, owned from constructor to destructor, and turns
 * a non-zero result of its init, signal, broadcast or wait call into a fatal assertion.
 */
#include "COLcondition.h"

#include "COLcheck.h"
#include "COLmutex.h"

COLcondition::COLcondition() : pCondition(new pthread_cond_t)
{
   int rc = pthread_cond_init(pCondition, nullptr);
   // The explicit name makes the message say COLthread.
   COL_ASSERT_AT("COLthread", 0 == rc);
}

COLcondition::~COLcondition()
{
   pthread_cond_destroy(pCondition);
   delete pCondition;
}

void COLcondition::signal()
{
   int rc = pthread_cond_signal(pCondition);
   COL_ASSERT_AT("COLthread", 0 == rc);
}

void COLcondition::broadcast()
{
   int rc = pthread_cond_broadcast(pCondition);
   COL_ASSERT_AT("COLthread", 0 == rc);
}

void COLcondition::wait(COLmutex& Mutex)
{
   int rc = pthread_cond_wait(pCondition, Mutex.nativeHandle());
   COL_ASSERT_AT("COLthread", 0 == rc);
}
