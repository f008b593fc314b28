// Keeping the host's signal dispositions and thread mask across calls into client libraries.
#include "DBsignalKeeper.h"

#include <pthread.h>

namespace
{
// Constant-initialised, so that nothing of it runs or ends with the image.
pthread_mutex_t KeptMutex = PTHREAD_MUTEX_INITIALIZER;
int LivingKeepers = 0;
struct sigaction Kept[NSIG];
bool Readable[NSIG];

bool sameDisposition(const struct sigaction& Left, const struct sigaction& Right)
{
   if (Left.sa_flags != Right.sa_flags)
      return false;
   // The handler is one pointer whichever member SA_SIGINFO names.
   if (reinterpret_cast<void*>(Left.sa_sigaction) != reinterpret_cast<void*>(Right.sa_sigaction))
      return false;
   for (int Signal = 1; Signal < NSIG; ++Signal)
      if (sigismember(&Left.sa_mask, Signal) != sigismember(&Right.sa_mask, Signal))
         return false;
   return true;
}
} // namespace

DBsignalKeeper::DBsignalKeeper()
{
   MaskKept = pthread_sigmask(SIG_BLOCK, nullptr, &ThreadMask) == 0;
   pthread_mutex_lock(&KeptMutex);
   if (LivingKeepers++ == 0)
      for (int Signal = 1; Signal < NSIG; ++Signal)
      {
         // Signals the C library keeps for itself cannot be read (nor changed).
         Kept[Signal] = {};
         Readable[Signal] = sigaction(Signal, nullptr, &Kept[Signal]) == 0;
      }
   pthread_mutex_unlock(&KeptMutex);
}

DBsignalKeeper::~DBsignalKeeper()
{
   pthread_mutex_lock(&KeptMutex);
   for (int Signal = 1; Signal < NSIG; ++Signal)
   {
      if (!Readable[Signal])
         continue;
      struct sigaction Now = {};
      if (sigaction(Signal, nullptr, &Now) == 0 && !sameDisposition(Now, Kept[Signal]))
         sigaction(Signal, &Kept[Signal], nullptr);
   }
   --LivingKeepers;
   pthread_mutex_unlock(&KeptMutex);
   if (MaskKept)
      pthread_sigmask(SIG_SETMASK, &ThreadMask, nullptr);
}
