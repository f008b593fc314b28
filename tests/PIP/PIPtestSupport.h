// Test helpers: bounded reads from pipes, so that a test fails instead of hanging.
#pragma once

#include "PIPpipe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <poll.h>
#include <string>
#include <unistd.h>

// Everything up to the end of the pipe; fails the test when the end does not come within
// TimeoutMilliseconds.
inline std::string PIPreadAll(PIPpipe& Pipe, int TimeoutMilliseconds = 10000)
{
   std::string Result;
   const auto Deadline =
       std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMilliseconds);
   for (;;)
   {
      const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(
                            Deadline - std::chrono::steady_clock::now())
                            .count();
      if (Left <= 0)
      {
         ADD_FAILURE() << "no end of data within " << TimeoutMilliseconds << " ms";
         return Result;
      }
      pollfd Wait{Pipe.readFileDesc(), POLLIN, 0};
      if (poll(&Wait, 1, static_cast<int>(Left)) <= 0)
         continue;
      char Buffer[4096];
      const int Count = Pipe.read(Buffer, sizeof Buffer);
      if (Count == 0)
         return Result;
      Result.append(Buffer, static_cast<size_t>(Count));
   }
}

// Switches the character type to UTF-8 for one test.
class PIPutf8Locale
{
public:
   PIPutf8Locale() : Previous(setlocale(LC_CTYPE, nullptr))
   {
      Active = setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
   }
   ~PIPutf8Locale() { setlocale(LC_CTYPE, Previous.c_str()); }
   bool Active;

private:
   std::string Previous;
};
