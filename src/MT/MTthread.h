// The identity of a POSIX thread. MTthreadImpl derives from it to add a thread of its own.
#pragma once

#include <pthread.h>
#include <stdint.h>

class MTthread
{
public:
   MTthread() : Handle(0) {}
   explicit MTthread(pthread_t Handle) : Handle(Handle) {}
   MTthread(const MTthread& Other) : Handle(Other.Handle) {}
   MTthread& operator=(const MTthread& Other)
   {
      if (this != &Other)
         Handle = Other.Handle;
      return *this;
   }
   virtual ~MTthread() {}

   // The calling thread.
   static MTthread current() { return MTthread(pthread_self()); }
   // pthread_self() of the calling thread, at full width.
   static uint64_t currentThreadId() { return (uint64_t)pthread_self(); }

   // 0 when there is no thread.
   pthread_t handle() const { return Handle; }

protected:
   pthread_t Handle;
};
