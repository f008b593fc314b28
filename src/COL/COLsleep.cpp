/*
 * Sleeps through select without descriptors, splitting the time in two: 1500 milliseconds become 1
 * second and 500000 microseconds.
 */
#include "COLsleep.h"

#include <sys/select.h>

void COLsleep(uint32_t Milliseconds)
{
   const double Seconds = Milliseconds * 0.001;
   timeval Timeout;
   Timeout.tv_sec = static_cast<time_t>(Seconds);
   Timeout.tv_usec = static_cast<suseconds_t>((Seconds - static_cast<double>(Timeout.tv_sec)) *
                                              1000000.0);
   select(0, nullptr, nullptr, nullptr, &Timeout);
}
