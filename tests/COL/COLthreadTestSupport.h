// Helpers of the queue, thread and pool tests: waits have a time-out that fails the test
// instead of hanging the run.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

const std::chrono::seconds TestTimeout(10);

// A counter that tests wait on until it reaches a value.
class TestCounter
{
public:
   int add(int Delta = 1)
   {
      std::lock_guard<std::mutex> Hold(Lock);
      Value += Delta;
      if (Value > Peak)
         Peak = Value;
      Changed.notify_all();
      return Value;
   }
   // True when the value reached At within the test time-out.
   bool waitFor(int At)
   {
      std::unique_lock<std::mutex> Hold(Lock);
      return Changed.wait_for(Hold, TestTimeout, [&] { return Value >= At; });
   }
   int value()
   {
      std::lock_guard<std::mutex> Hold(Lock);
      return Value;
   }
   int peak()
   {
      std::lock_guard<std::mutex> Hold(Lock);
      return Peak;
   }

private:
   std::mutex Lock;
   std::condition_variable Changed;
   int Value = 0;
   int Peak = 0;
};

// A gate that work items wait at until the test opens it (or the time-out passes).
class TestGate
{
public:
   void open()
   {
      std::lock_guard<std::mutex> Hold(Lock);
      Opened = true;
      Changed.notify_all();
   }
   bool pass()
   {
      std::unique_lock<std::mutex> Hold(Lock);
      return Changed.wait_for(Hold, TestTimeout, [&] { return Opened; });
   }

private:
   std::mutex Lock;
   std::condition_variable Changed;
   bool Opened = false;
};
