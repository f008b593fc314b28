// A plain POSIX thread that runs a C-style entry function. Started once and joined once; the
// object must be joined (or never started) before it is destroyed.
#pragma once

#include <pthread.h>
#include <stdint.h>

typedef uint64_t COLthreadID;

class COLthreadPrivate;

class COLthread
{
public:
   enum
   {
      kNOT_STARTED = 0,
      kSTARTING = 1,
      kSTARTED = 2,
      kFINISHED = 3
   };
   typedef void* (*EntryFunction)(void*);

   COLthread();
   ~COLthread();
   COLthread(const COLthread&) = delete;
   COLthread& operator=(const COLthread&) = delete;

   // Runs Function(Argument) on a new thread. Does nothing when the thread was started before.
   void start(EntryFunction Function, void* Argument);
   // Waits for the thread to end and marks it finished.
   void join();
   pthread_t handle() const;
   int state() const;

   static COLthreadID getCurrentThreadID() { return (COLthreadID)pthread_self(); }
   static void yield();
   // Blocks for Seconds (negative counts as 0); a signal may end the sleep early.
   static void sleep(double Seconds);

private:
   static void* trampoline(void* pThis);
   COLthreadPrivate* pMember;
};

// A thread-local storage key. With Owns set, the destructor deletes the key.
class COLthreadKey
{
public:
   typedef void (*ValueDestructor)(void*);
   explicit COLthreadKey(bool Owns);
   COLthreadKey(ValueDestructor Destructor, bool Owns);
   ~COLthreadKey();
   COLthreadKey(const COLthreadKey&) = delete;
   COLthreadKey& operator=(const COLthreadKey&) = delete;

   void* get() const;
   void set(void* Value);

private:
   pthread_key_t* pKey;
   int Owns;
};
