/*
 * Ties an object to one queue through the id that addDispatcher returns; post and removal both use
 * that id, so attach must come before post.
 */
#include "MTdispatcher.h"

#include "MTqueue.h"

#include "../COL/COLcheck.h"

MTdispatcher::~MTdispatcher()
{
   detachFromQueue();
}

void MTdispatcher::attach(MTqueue* pQueue)
{
   COL_ASSERT_AT("MTdispatcher", m_pMyQueue == NULL);
   COL_ASSERT_AT("MTdispatcher", pQueue != NULL);
   m_pMyQueue = pQueue;
   DispatcherId = pQueue->addDispatcher(this);
}

void MTdispatcher::post(COLrunnable* pMessage)
{
   COL_ASSERT_AT("MTdispatcher", m_pMyQueue != NULL);
   m_pMyQueue->post(DispatcherId, pMessage);
}

MTqueue& MTdispatcher::queue() const
{
   COL_ASSERT_AT("MTdispatcher", m_pMyQueue);
   return *m_pMyQueue;
}

void MTdispatcher::detachFromQueue()
{
   if (m_pMyQueue)
   {
      m_pMyQueue->removeDispatcher(DispatcherId);
      // Cleared so that a second call, such as the one from the base destructor, does nothing.
      m_pMyQueue = nullptr;
      DispatcherId = -1;
   }
}
