// COLthreadLocal<T>: one T per thread, made at the thread's first use and destroyed when the
// thread ends.
//
// A thread_local object with a destructor registers that destructor with the C library at its
// first use, and the C library ends the process when that registration cannot allocate. Here
// the per-thread object hangs on a thread key made when the library is loaded: the first use
// allocates only the T, and fails as any allocation does, with std::bad_alloc.
//
// Define one at namespace scope. Before its constructor has run (during the static
// initialisation of other files) and after its destructor, get() fails with std::bad_alloc.
#pragma once

#include <pthread.h>

#include <new>

template <class T> class COLthreadLocal
{
public:
   COLthreadLocal() noexcept { Ready = pthread_key_create(&Key, &destroy) == 0; }
   ~COLthreadLocal()
   {
      if (!Ready)
         return;
      // The thread that ends the process (or unloads the library) runs no key destructor.
      destroy(pthread_getspecific(Key));
      pthread_setspecific(Key, nullptr);
      pthread_key_delete(Key);
      Ready = false;
   }
   COLthreadLocal(const COLthreadLocal&) = delete;
   COLthreadLocal& operator=(const COLthreadLocal&) = delete;

   T& get()
   {
      if (!Ready)
         throw std::bad_alloc();
      if (void* Own = pthread_getspecific(Key))
         return *static_cast<T*>(Own);
      T* Made = new T();
      if (pthread_setspecific(Key, Made) != 0)
      {
         delete Made;
         throw std::bad_alloc();
      }
      return *Made;
   }

private:
   static void destroy(void* Own) noexcept { delete static_cast<T*>(Own); }

   pthread_key_t Key{};
   bool Ready = false;
};
