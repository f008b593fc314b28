// Keeping the host's signal dispositions and thread mask across calls into client libraries.
#include "DBsignalKeeper.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <pthread.h>

namespace
{
void hostHandler(int) {}

bool hostHandlerOn(int Signal)
{
   struct sigaction Action = {};
   sigaction(Signal, nullptr, &Action);
   return Action.sa_handler == hostHandler;
}

bool blocked(int Signal)
{
   sigset_t Mask;
   pthread_sigmask(SIG_BLOCK, nullptr, &Mask);
   return sigismember(&Mask, Signal) == 1;
}

void block(int Signal)
{
   sigset_t Mask;
   sigemptyset(&Mask);
   sigaddset(&Mask, Signal);
   pthread_sigmask(SIG_BLOCK, &Mask, nullptr);
}
} // namespace

// A keeper made while another keeper's client had changed a disposition does not keep that
// change: every keeper puts back what the first one found. The thread's mask comes back too.
// In a child process, whose handlers the test may change.
TEST(DBsignalKeeperDeathTest, OverlappingKeepersPutBackWhatTheFirstFound)
{
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   EXPECT_EXIT(
      {
         signal(SIGPIPE, hostHandler);
         signal(SIGHUP, hostHandler);
         auto First = std::make_unique<DBsignalKeeper>();
         signal(SIGPIPE, SIG_IGN); // the first client's change
         auto Second = std::make_unique<DBsignalKeeper>();
         signal(SIGHUP, SIG_IGN); // the second client's change
         block(SIGUSR1);
         First.reset();
         const bool AfterFirst = hostHandlerOn(SIGPIPE) && hostHandlerOn(SIGHUP);
         signal(SIGPIPE, SIG_IGN); // the second client again
         Second.reset();
         const bool AfterSecond = hostHandlerOn(SIGPIPE) && hostHandlerOn(SIGHUP);
         std::exit(AfterFirst && AfterSecond && !blocked(SIGUSR1) ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}
