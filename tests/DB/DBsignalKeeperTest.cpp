// Keeping the host's signal dispositions and thread mask across calls into client libraries.
#include "DBsignalKeeper.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <dlfcn.h>
#include <memory>
#include <pthread.h>
#include <thread>

namespace
{
void hostHandler(int) {}
void laterHostHandler(int) {}
void newestHostHandler(int) {}

bool handlerOn(int Signal, void (*Handler)(int))
{
   struct sigaction Action = {};
   sigaction(Signal, nullptr, &Action);
   return Action.sa_handler == Handler;
}

bool hostHandlerOn(int Signal)
{
   return handlerOn(Signal, hostHandler);
}

// Sets Handler for Signal on a thread of its own, as a host's other thread does.
void setOnAnotherThread(int Signal, void (*Handler)(int))
{
   std::thread([=] { signal(Signal, Handler); }).join();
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

// While a client loads and initialises, the host sets handlers of its own on another thread:
// before the client's changes (SIGUSR2) and after them, on a signal the client ignored
// (SIGPIPE). Those stay; what the client itself changed (its handler on SIGHUP, set by code it
// loaded, SIGPIPE ignored and SIGINT defaulted) is put back until the host's own change.
TEST(DBsignalKeeperDeathTest, HandlersTheHostSetsMeanwhileStay)
{
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   EXPECT_EXIT(
      {
         for (const int Signal : {SIGPIPE, SIGHUP, SIGINT, SIGUSR2})
            signal(Signal, hostHandler);
         auto Keeper = std::make_unique<DBsignalKeeper>();
         setOnAnotherThread(SIGUSR2, laterHostHandler);
         void* pClient = dlopen(DB_FAKE_MYSQL_SIGNALS, RTLD_NOW | RTLD_LOCAL);
         auto Initialise = pClient ? reinterpret_cast<int (*)(int, char**, char**)>(
                                         dlsym(pClient, "mysql_library_init"))
                                   : nullptr;
         const bool ClientRan = Initialise && Initialise(0, nullptr, nullptr) == 0 &&
                                !hostHandlerOn(SIGHUP) && handlerOn(SIGPIPE, SIG_IGN);
         setOnAnotherThread(SIGPIPE, laterHostHandler);
         Keeper.reset();
         const bool Kept = handlerOn(SIGUSR2, laterHostHandler) &&
                           handlerOn(SIGPIPE, laterHostHandler) && hostHandlerOn(SIGHUP) &&
                           hostHandlerOn(SIGINT);
         std::exit(ClientRan && Kept ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

// The host sets a handler on another thread while a client loads, and the client then sets the
// signal again: through its own code, and then through a driver that it loads and looks up as a
// driver manager does, after the host set a newer handler. The host's newest handler stays.
TEST(DBsignalKeeperDeathTest, AHandlerTheHostSetsStaysWhenTheClientSetsTheSignalAfterIt)
{
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   EXPECT_EXIT(
      {
         signal(SIGPIPE, hostHandler);
         auto Keeper = std::make_unique<DBsignalKeeper>();
         void* pClient = dlopen(DB_FAKE_MYSQL_SIGNALS, RTLD_NOW | RTLD_LOCAL);
         if (!pClient)
            std::exit(2);
         Keeper->watchLoadedClient(DB_FAKE_MYSQL_SIGNALS);
         const auto Initialise = reinterpret_cast<int (*)(int, char**, char**)>(
             dlsym(pClient, "mysql_library_init"));
         const auto LoadDriver =
             reinterpret_cast<int (*)(const char*)>(dlsym(pClient, "fake_load_driver"));
         setOnAnotherThread(SIGPIPE, laterHostHandler);
         const bool ClientIgnored =
             Initialise(0, nullptr, nullptr) == 0 && handlerOn(SIGPIPE, SIG_IGN);
         setOnAnotherThread(SIGPIPE, newestHostHandler);
         const bool DriverIgnored =
             LoadDriver(DB_FAKE_ODBC_DRIVER) == 0 && handlerOn(SIGPIPE, SIG_IGN);
         Keeper.reset();
         const bool Kept = handlerOn(SIGPIPE, newestHostHandler);
         // Without a keeper the client's imports reach the C library's functions again.
         const auto SignalFunction =
             reinterpret_cast<void* (*)()>(dlsym(pClient, "fake_signal_function"));
         const bool Plain = SignalFunction() == dlsym(RTLD_DEFAULT, "signal");
         std::exit(ClientIgnored && DriverIgnored && Kept && Plain ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

// The same with the system's MariaDB client at its first initialisation, already loaded by the
// host (as a driver's dependency) and bound at load time: its imports are read-only.
TEST(DBsignalKeeperDeathTest, TheMariaDbClientsFirstInitialisationKeepsTheHostsHandler)
{
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   EXPECT_EXIT(
      {
         void* pClient = dlopen("libmariadb.so.3", RTLD_NOW | RTLD_LOCAL);
         const auto Initialise = pClient ? reinterpret_cast<int (*)(int, char**, char**)>(
                                               dlsym(pClient, "mysql_server_init"))
                                         : nullptr;
         if (!Initialise)
            std::_Exit(2);
         signal(SIGPIPE, hostHandler);
         auto Keeper = std::make_unique<DBsignalKeeper>();
         Keeper->watchLoadedClient("libmariadb.so.3");
         setOnAnotherThread(SIGPIPE, laterHostHandler);
         const bool Ignored = Initialise(0, nullptr, nullptr) == 0 && handlerOn(SIGPIPE, SIG_IGN);
         Keeper.reset();
         std::_Exit(Ignored && handlerOn(SIGPIPE, laterHostHandler) ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}
