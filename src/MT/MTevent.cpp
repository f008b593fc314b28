/*
 * Lets threads wait for a flag that another thread sets. The flag is tested and changed under one
 * mutex, and the condition variable only tells waiters to look at it again, so a signal sent
 * before anyone waits is kept. Several signals before a wait count as one. A manual-reset event
 * stays set until reset; otherwise the waiter that gets through clears the flag.
 */
#include "MTevent.h"

#include "MTcondition.h"

#include "../COL/COLerror.h"
#include "../COL/COLmutex.h"
#include "../COL/COLstrerror.h"

#include <exception>
#include <pthread.h>

class MTeventPrivate
{
public:
   explicit MTeventPrivate(bool ManualReset) : ManualReset(ManualReset), Signalled(0) {}

   COLmutex Mutex;
   MTcondition Condition;
   const int ManualReset;
   int Signalled;
};

namespace
{
// Locks the event's mutex for one scope and reports a failing lock or unlock.
class MTeventLock
{
public:
   explicit MTeventLock(COLmutex& Mutex) : Mutex(Mutex)
   {
      int rc = pthread_mutex_lock(Mutex.nativeHandle());
      if (rc != 0)
         fail("Unable to lock POSIX thread MUTEX ", rc);
   }
   ~MTeventLock() noexcept(false)
   {
      int rc = pthread_mutex_unlock(Mutex.nativeHandle());
      // Throwing while another exception unwinds the stack would terminate the program, so the
      // failure is then dropped.
      if (rc != 0 && std::uncaught_exceptions() == 0)
         fail("Unable to unlock POSIX thread MUTEX ", rc);
   }

private:
   [[noreturn]] static void fail(const char* What, int ErrorNumber)
   {
      COLstring Text(What);
      Text += " ";
      Text += COLstrerror(ErrorNumber);
      Text += ".";
      throw COLerror(Text, __LINE__, "MTeventPosix", (unsigned)ErrorNumber);
   }
   COLmutex& Mutex;
};
} // namespace

MTevent::MTevent(bool ManualReset) : pMember(new MTeventPrivate(ManualReset)) {}

MTevent::~MTevent()
{
   // Destroying the condition can throw, and an exception leaving this destructor would terminate
   // the program.
   try
   {
      delete pMember;
   }
   catch (const COLerror&)
   {
   }
}

void MTevent::wait()
{
   MTeventLock Lock(pMember->Mutex);
   // A wake-up may come without a signal, or another waiter may have cleared the flag first, so it
   // is tested again.
   while (!pMember->Signalled)
      pMember->Condition.wait(pMember->Mutex);
   if (!pMember->ManualReset)
      pMember->Signalled = 0;
}

bool MTevent::waitWithTimeout(unsigned Milliseconds)
{
   MTeventLock Lock(pMember->Mutex);
   for (;;)
   {
      if (pMember->Signalled)
      {
         if (!pMember->ManualReset)
            pMember->Signalled = 0;
         return true;
      }
      if (!pMember->Condition.timedWait(pMember->Mutex, Milliseconds))
         return false;
   }
}

void MTevent::signal()
{
   MTeventLock Lock(pMember->Mutex);
   pMember->Signalled = 1;
   pMember->Condition.broadcast();
}

void MTevent::reset()
{
   if (!pMember->ManualReset)
      return;
   MTeventLock Lock(pMember->Mutex);
   pMember->Signalled = 0;
}
