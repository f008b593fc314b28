#include "MTthreadImpl.h"

#include "MTevent.h"
#include "MTthreadDebug.h"

#include "../COL/COLerror.h"
#include "../COL/COLmutex.h"
#include "../COL/COLostream.h"
#include "../COL/COLstrerror.h"

// The finished event (signalled when run() has ended) and the start lock, which serialises
// start() and wait().
class MTthreadImplFinished
{
public:
   MTstickyEvent Finished;
   COLmutex StartLock;
};

namespace
{
// Holds the start lock for one scope, so it is released on every path.
class MTstartLock
{
public:
   explicit MTstartLock(COLmutex& Mutex) : Mutex(Mutex) { Mutex.lock(); }
   ~MTstartLock() { Mutex.unlock(); }

private:
   COLmutex& Mutex;
};

// "<call> failed <error text>." with the error number as the code. The pthread functions
// return their error number instead of setting errno, so the number is passed in.
[[noreturn]] void throwCallFailed(const char* Call, int ErrorNumber)
{
   COLstring Text(Call);
   Text += " failed ";
   Text += COLstrerror(ErrorNumber);
   Text += ".";
   throw COLerror(Text, __LINE__, "MTthreadImplPosix", (unsigned)ErrorNumber);
}
} // namespace

MTthreadImpl::MTthreadImpl(unsigned StackSize)
    : pFinished(new MTthreadImplFinished), RunningId(~(uint64_t)0), StopRequested(0),
      StackSize(StackSize)
{
}

MTthreadImpl::~MTthreadImpl()
{
   try
   {
      wait(0xFFFFFFFF);
   }
   catch (const COLerror&)
   {
   }
   try
   {
      delete pFinished;
   }
   catch (const COLerror&)
   {
   }
}

void MTthreadImpl::start(const COLstring& ThreadName)
{
   MTstartLock Lock(pFinished->StartLock);
   StopRequested.store(0, std::memory_order_relaxed);
   if (Handle != 0)
      throw COLerror("Thread ALREADY started.", __LINE__, "MTthreadImplPosix", 0x80000500);

   pthread_attr_t Attributes;
   int rc = pthread_attr_init(&Attributes);
   if (rc != 0)
   {
      Handle = 0;
      throwCallFailed("pthread_attr_init", rc);
   }
   if (StackSize != 0 && (rc = pthread_attr_setstacksize(&Attributes, StackSize)) != 0)
   {
      pthread_attr_destroy(&Attributes);
      Handle = 0;
      throwCallFailed("pthread_attr_setstacksize", rc);
   }
   if ((rc = pthread_attr_setdetachstate(&Attributes, PTHREAD_CREATE_JOINABLE)) != 0)
   {
      pthread_attr_destroy(&Attributes);
      Handle = 0;
      throwCallFailed("pthread_attr_setdetachstate", rc);
   }
   Name = ThreadName;
   pthread_t NewThread;
   rc = pthread_create(&NewThread, &Attributes, &MTthreadImpl::threadEntry, this);
   if (rc != 0)
   {
      pthread_attr_destroy(&Attributes);
      Handle = 0;
      throwCallFailed("pthread_create", rc);
   }
   Handle = NewThread;
   // The thread exists and stays joinable; a failure to release the attributes is still
   // reported, and wait() joins the thread as usual.
   if ((rc = pthread_attr_destroy(&Attributes)) != 0)
      throwCallFailed("pthread_attr_destroy", rc);
}

void MTthreadImpl::requestStop()
{
   StopRequested.store(1, std::memory_order_relaxed);
}

void MTthreadImpl::onException(const COLerror& Error)
{
   COLcerr << "Exception caught in thread \"" << Name << "\":" << COLendl << Error << COLendl
           << COLflush;
}

void* MTthreadImpl::threadEntry(void* pArgument)
{
   MTthreadImpl* pThis = static_cast<MTthreadImpl*>(pArgument);
   uint64_t Self = MTthread::currentThreadId();
   pThis->RunningId.store(Self);
   MTthreadDebug::instance().addThread(Self, pThis->Name);
   void* ExitValue = (void*)0;
   try
   {
      pThis->run();
   }
   catch (const COLerror& Error)
   {
      ExitValue = (void*)1;
      pThis->onException(Error);
   }
   MTthreadDebug::instance().removeThread(Self);
   pThis->pFinished->Finished.signal();
   return ExitValue;
}

bool MTthreadImpl::wait(unsigned Milliseconds)
{
   // Tested before taking the start lock: another thread may hold it while it waits for this
   // very thread to end.
   if (MTthread::currentThreadId() == RunningId.load())
      throw COLerror("Threads must not wait on themselves in their own run() methods!!!", __LINE__,
                     "MTthreadImplPosix", 0x80000100);
   MTstartLock Lock(pFinished->StartLock);
   if (Handle == 0)
      return true;
   if (Milliseconds == 0xFFFFFFFF)
      pFinished->Finished.wait();
   else if (!pFinished->Finished.waitWithTimeout(Milliseconds))
      return false;
   int rc = pthread_join(Handle, nullptr);
   if (rc != 0)
      throwCallFailed("pthread_join", rc);
   Handle = 0;
   // The joined thread's identity may be given to a new thread.
   RunningId.store(~(uint64_t)0);
   pFinished->Finished.reset();
   return true;
}
