// Helpers of the Python engine tests: an initialised engine writing into a string, reading
// globals back, and running work on another thread with a time-out.
#pragma once

#include <Python.h>

#include "../../src/COL/COLostream.h"
#include "../../src/COL/COLstring.h"
#include "../../src/LAN/LANengine.h"
#include "../../src/LAN/LANpythonLibraryPath.h"
#include "../../src/LAN/LANstringConversion.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <thread>

// The module search path of the test engines; the standard library follows it.
inline COLstring LANtestLibraryPath()
{
   return "/nonexistent/python_lib/";
}

// An engine whose scripts print into Output.
struct LANtestEngine
{
   COLstring Output;
   COLostream Stream{Output};
   LANengine Engine{&Stream};

   LANtestEngine()
   {
      Engine.setLibraryPath(LANpythonLibraryPath());
      COLstring Error;
      EXPECT_TRUE(Engine.initialize(Error)) << Error.c_str();
   }
};

// The text of a global of the engine, "<missing>" when it is not set.
inline COLstring LANtestGlobal(LANengine& Engine, const char* Name = "value")
{
   LANengineLock Lock(Engine);
   PyObject* pValue = PyDict_GetItemString(Engine.globals(), Name);
   if (!pValue)
      return "<missing>";
   COLstring Text;
   if (!LANpythonToString(pValue, &Text))
   {
      PyErr_Clear();
      return "<not text>";
   }
   return Text;
}

// Runs Work on a new thread and waits for it. A thread that does not finish in time is a
// deadlock: the test fails and the process ends at once, since the stuck thread holds locks.
inline void LANrunWithTimeout(const std::function<void()>& Work, int Seconds = 30)
{
   auto Done = std::make_shared<std::promise<void>>();
   std::future<void> Finished = Done->get_future();
   std::thread Worker(
       [Work, Done]
       {
          try
          {
             Work();
             Done->set_value();
          }
          catch (...)
          {
             Done->set_exception(std::current_exception());
          }
       });
   if (Finished.wait_for(std::chrono::seconds(Seconds)) != std::future_status::ready)
   {
      ADD_FAILURE() << "work did not finish within " << Seconds << " s: deadlock";
      std::fprintf(stderr, "deadlock: work did not finish within %d s\n", Seconds);
      std::fflush(nullptr);
      std::_Exit(3);
   }
   Worker.join();
   Finished.get();
}
