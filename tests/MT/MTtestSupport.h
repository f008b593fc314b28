// Helpers of the thread tests: every wait has a time-out that fails the test instead of
// hanging the run.
#pragma once

#include "MTevent.h"
#include "MTqueue.h"
#include "MTthreadImpl.h"

#include <functional>

// Long enough for a loaded machine, short enough to end a broken test.
const unsigned TestTimeoutMs = 10000;

// A thread that runs a function.
class FunctionThread : public MTthreadImpl
{
public:
   explicit FunctionThread(std::function<void(FunctionThread&)> Body) : Body(std::move(Body)) {}
   ~FunctionThread() override { wait(TestTimeoutMs); }
   void run() override { Body(*this); }

private:
   std::function<void(FunctionThread&)> Body;
};

// A thread that runs the message loop of a queue until quit.
class LoopThread : public MTthreadImpl
{
public:
   explicit LoopThread(MTqueue& Queue) : Queue(Queue) {}
   ~LoopThread() override { stop(); }
   void run() override { Queue.runMessageLoop(); }
   // Posts quit and joins; false when the loop did not end in time.
   bool stop()
   {
      if (Stopped)
         return true;
      Stopped = true;
      Queue.quit();
      return wait(TestTimeoutMs);
   }

private:
   MTqueue& Queue;
   bool Stopped = false;
};
