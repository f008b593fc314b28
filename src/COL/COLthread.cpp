/*
 * Wraps one POSIX thread whose state moves from not started to started to finished and never back.
 * start() stores the entry function and its argument, then creates a thread in trampoline(), which
 * reads them under the shared mutex and calls the function. join() waits for that thread and sets
 * the finished state, which the destructor accepts. COLthreadKey separately wraps a pthread key
 * held in a malloc block.
 */
#include "COLthread.h"

#include "COLcheck.h"
#include "COLmutex.h"

#include <sched.h>
#include <stdlib.h>
#include <sys/select.h>

class COLthreadPrivate
{
public:
   COLthreadPrivate() : State_(COLthread::kNOT_STARTED), ThreadHandle_(0), Func(nullptr), Arg(nullptr)
   {
   }
   int State_;
   // Held while the thread is being created, so the new thread sees the stored handle.
   COLmutex Mutex;
   pthread_t ThreadHandle_;
   COLthread::EntryFunction Func;
   void* Arg;
};

COLthread::COLthread() : pMember(new COLthreadPrivate) {}

COLthread::~COLthread()
{
   COL_ASSERT_AT("COLthread",
                 pMember->State_ == kNOT_STARTED || pMember->State_ == kFINISHED);
   delete pMember;
}

void COLthread::start(EntryFunction func, void* Argument)
{
   // A repeated call is ignored, even after join(), so one object runs at most one thread.
   if (pMember->State_ == kSTARTING || pMember->State_ == kSTARTED ||
       pMember->State_ == kFINISHED)
      return;
   COL_ASSERT_AT("COLthread", pMember->State_ == kNOT_STARTED);
   COL_ASSERT_AT("COLthread", pMember->ThreadHandle_ == 0);
   COL_ASSERT_AT("COLthread", func);
   // Both fields must be set before pthread_create, because the new thread reads them.
   pMember->Func = func;
   pMember->Arg = Argument;
   pMember->Mutex.lock();
   pthread_t NewThread = 0;
   int threadCreateRC = pthread_create(&NewThread, nullptr, &COLthread::trampoline, this);
   if (threadCreateRC == 0)
      pMember->ThreadHandle_ = NewThread;
   pMember->Mutex.unlock();
   // Checked after the unlock, so a failed creation is not reported with the mutex held; the state
   // is still kNOT_STARTED then.
   COL_PRE_AT("COLthread", threadCreateRC == 0);
   COL_ASSERT_AT("COLthread", pMember->ThreadHandle_);
   pMember->State_ = kSTARTED;
}

void* COLthread::trampoline(void* pArgument)
{
   COLthread* This = static_cast<COLthread*>(pArgument);
   COL_ASSERT_AT("COLthread", This);
   COLthreadPrivate* pMember = This->pMember;
   COL_ASSERT_AT("COLthread", pMember);
   // Waits until the creator has stored the handle.
   pMember->Mutex.lock();
   pthread_t Handle = pMember->ThreadHandle_;
   EntryFunction Func = pMember->Func;
   void* Arg = pMember->Arg;
   pMember->Mutex.unlock();
   COL_ASSERT_AT("COLthread", Handle);
   COLthreadID currentThreadID = getCurrentThreadID();
   COL_ASSERT_AT("COLthread", (COLthreadID)Handle == currentThreadID);
   // The result becomes the thread's exit value, which join() discards.
   return Func(Arg);
}

void COLthread::join()
{
   COL_ASSERT_AT("COLthread", pMember->State_ == kSTARTING || pMember->State_ == kSTARTED);
   COL_ASSERT_AT("COLthread", pMember->ThreadHandle_);
   pthread_join(pMember->ThreadHandle_, nullptr);
   pMember->State_ = kFINISHED;
}

pthread_t COLthread::handle() const
{
   return pMember->ThreadHandle_;
}

int COLthread::state() const
{
   return pMember->State_;
}

void COLthread::yield()
{
   sched_yield();
}

void COLthread::sleep(double Seconds)
{
   if (Seconds < 0)
      Seconds = 0;
   timeval Timeout;
   Timeout.tv_sec = (time_t)Seconds;
   // The fraction becomes microseconds: 1.25 gives tv_sec 1 and tv_usec 250000.
   Timeout.tv_usec = (suseconds_t)((Seconds - (double)Timeout.tv_sec) * 1000000.0);
   // With no descriptors to watch, select only waits for the timeout.
   select(0, nullptr, nullptr, nullptr, &Timeout);
}

COLthreadKey::COLthreadKey(bool Owns) : COLthreadKey(nullptr, Owns) {}

COLthreadKey::COLthreadKey(ValueDestructor Destructor, bool Owns)
    : pKey(static_cast<pthread_key_t*>(malloc(sizeof(pthread_key_t)))), Owns(Owns ? 1 : 0)
{
   pthread_key_create(pKey, Destructor);
}

COLthreadKey::~COLthreadKey()
{
   // Without Owns the key and its block outlive the object. pthread_key_delete runs no value
   // destructors, so values still set are not released here.
   if (Owns)
   {
      pthread_key_delete(*pKey);
      free(pKey);
   }
}

void* COLthreadKey::get() const
{
   return pthread_getspecific(*pKey);
}

void COLthreadKey::set(void* Value)
{
   pthread_setspecific(*pKey, Value);
}
