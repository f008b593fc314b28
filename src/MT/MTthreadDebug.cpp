/*
 * Keeps one record per registered thread id in a table guarded by a mutex, inside a single object
 * built on first use. Threads enter and remove themselves by id, and readers get copies, so they
 * need no lock afterwards.
 */
#include "MTthreadDebug.h"

#include "../COL/COLcheck.h"

#include <pthread.h>

namespace
{
MTthreadDebug* s_pInstance = nullptr;
pthread_once_t s_Once = PTHREAD_ONCE_INIT;
} // namespace

void MTthreadDebug::create()
{
   COL_ASSERT_AT("MTthreadDebug", s_pInstance == 0);
   s_pInstance = new MTthreadDebug;
}

MTthreadDebug& MTthreadDebug::instance()
{
   // Concurrent first callers are held in pthread_once until create has finished, so none goes on
   // with a null s_pInstance.
   int OnceResult = pthread_once(&s_Once, &MTthreadDebug::create);
   COL_POST_AT("MTthreadDebug", OnceResult == 0);
   COL_POST_AT("MTthreadDebug", s_pInstance != 0);
   return *s_pInstance;
}

void MTthreadDebug::addThread(unsigned long long ThreadId, const COLstring& Name)
{
   MTthreadDebugInfo Record(ThreadId, Name);
   Mutex.lock();
   // An id already present keeps its first record and start time, so removeThread must run before
   // a reused id can be entered afresh.
   if (!Threads.find(ThreadId))
      Threads.insert(ThreadId, Record);
   Mutex.unlock();
}

void MTthreadDebug::removeThread(unsigned long long ThreadId)
{
   Mutex.lock();
   Threads.remove(ThreadId);
   Mutex.unlock();
}

void MTthreadDebug::snapshot(COLvector<MTthreadDebugInfo>& Records)
{
   Mutex.lock();
   for (auto* Place = Threads.first(); Place; Place = Threads.next(Place))
      Records.push_back(Threads.value(Place));
   Mutex.unlock();
}

size_t MTthreadDebug::count()
{
   Mutex.lock();
   size_t Count = Threads.size();
   Mutex.unlock();
   return Count;
}
