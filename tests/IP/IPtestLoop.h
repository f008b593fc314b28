// A dispatcher and its message loop for the socket tests. run() runs the loop on the calling
// thread until a condition holds, checked whenever a test callback calls check(), or until a
// time-out passes; so every test is bounded without sleeping.
#pragma once

#include "IPdispatcher.h"
#include "MTqueue.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

const unsigned TestTimeoutMs = 10000;

class TestLoop
{
public:
   TestLoop() : Dispatcher(&Queue) {}

   // True when Condition holds at the end.
   bool run(std::function<bool()> Condition, unsigned TimeoutMs = TestTimeoutMs)
   {
      if (Condition())
         return true;
      Until = Condition;
      QuitPosted = false;
      bool Cancelled = false;
      std::mutex Mutex;
      std::condition_variable Wake;
      std::thread Watchdog([&] {
         std::unique_lock<std::mutex> Lock(Mutex);
         if (!Wake.wait_for(Lock, std::chrono::milliseconds(TimeoutMs), [&] { return Cancelled; }))
            quitOnce();
      });
      Queue.runMessageLoop();
      {
         std::lock_guard<std::mutex> Lock(Mutex);
         Cancelled = true;
      }
      Wake.notify_all();
      Watchdog.join();
      Until = nullptr;
      return Condition();
   }

   // Called by test callbacks after they changed what a condition looks at.
   void check()
   {
      if (Until && Until())
         quitOnce();
   }

   MTqueue Queue;
   IPdispatcher Dispatcher;

private:
   void quitOnce()
   {
      if (!QuitPosted.exchange(true))
         Queue.quit();
   }

   std::function<bool()> Until;
   std::atomic<bool> QuitPosted{false};
};
