/*
 * Reads, shifts and compares timeval values, whose microseconds are expected to lie between 0 and
 * 999999.
 */
#include "EVNtime.h"

void EVNtime::now(timeval& Time)
{
   gettimeofday(&Time, nullptr);
}

void EVNtime::addMilliseconds(timeval& Time, int Milliseconds)
{
   int Seconds = Milliseconds / 1000;
   Time.tv_sec += Seconds;
   // The remainder keeps the sign of Milliseconds: adding -1500 to 10.2 s gives 9 s and -300000
   // µs, which the borrow turns into 8.7 s.
   Time.tv_usec += (Milliseconds - Seconds * 1000) * 1000;
   if (Time.tv_usec >= 1000000)
   {
      Time.tv_sec += Time.tv_usec / 1000000;
      Time.tv_usec %= 1000000;
   }
   else if (Time.tv_usec < 0)
   {
      // A negative count can leave a negative remainder: borrow a second.
      Time.tv_sec -= 1;
      Time.tv_usec += 1000000;
   }
}

int EVNtime::compare(const timeval& Left, const timeval& Right)
{
   if (Left.tv_sec != Right.tv_sec)
      return Left.tv_sec > Right.tv_sec ? 1 : -1;
   if (Left.tv_usec != Right.tv_usec)
      return Left.tv_usec > Right.tv_usec ? 1 : -1;
   return 0;
}
