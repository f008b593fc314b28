// Time values of the timers: POSIX timeval (seconds, microseconds) from gettimeofday.
#pragma once

#include <sys/time.h>

struct EVNtime
{
   // The current time.
   static void now(timeval& Time);
   // Adds a signed number of milliseconds, carrying whole seconds out of the microseconds.
   static void addMilliseconds(timeval& Time, int Milliseconds);
   // 1, 0 or -1 comparing seconds, then microseconds.
   static int compare(const timeval& Left, const timeval& Right);
};
