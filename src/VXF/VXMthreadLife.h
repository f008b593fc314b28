// VXMthreadLife: tells other threads whether a thread of the host's still lives.
//
// A thread that made a per-thread engine normally says that it ends from its thread key's
// destructor. One whose first per-thread call came from the host's own key destructor in the
// last round of key destructors never runs the library's (the C library runs no round after
// that one), and would leave its engine for good. So each such thread holds a robust mutex
// from its first per-thread call: it lets it go in its key destructor, and a thread that ends
// without doing so leaves it to the kernel, which marks it as its owner's once the thread is
// gone, after every key destructor of the thread has run. A later lock attempt then tells which
// of the two happened.
#pragma once

#include <pthread.h>

class VXMthreadLife
{
public:
   // Made on the thread it tells about, which holds the mutex from here on.
   VXMthreadLife() noexcept;
   // Only once the thread let the mutex go or died: a mutex that a live thread holds is in that
   // thread's list of robust mutexes, which the kernel walks when the thread ends.
   ~VXMthreadLife();
   VXMthreadLife(const VXMthreadLife&) = delete;
   VXMthreadLife& operator=(const VXMthreadLife&) = delete;

   // Called by the thread itself as it ends (its key destructor).
   void end() noexcept;

   enum class State
   {
      Alive,
      // The thread ended through its key destructor (end()), or its death was reported before.
      Ended,
      // The thread ended without end(): reported once, to the one caller that then does what
      // the thread's key destructor would have done.
      DiedWithoutEnd
   };
   // From any thread. A mutex that could not be made counts as a thread alive: its engine then
   // stays until the thread's key destructor says that it ends.
   State state() noexcept;

   // Whether the mutex was made and taken on the thread.
   bool watches() const noexcept { return m_Held; }

private:
   pthread_mutex_t m_Mutex;
   bool m_Held = false;
};
