// Keeping the host's signal dispositions and thread mask across calls into client libraries.
#include "DBsignalKeeper.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <memory>
#include <pthread.h>
#include <random>
#include <string>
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

// The one window the library cannot tell apart (README, "Platform"): the host sets a handler on
// another thread while a client is being loaded and initialised, and the client then sets the
// same signal (through its own code, and through a driver that it loads as a driver manager
// does). The keeper sees only the client's disposition, and puts back the one from before the
// call. A handler the host sets after the client's last change stays.
TEST(DBsignalKeeperDeathTest, AHandlerTheHostSetsBeforeTheClientSetsTheSameSignal)
{
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   for (const bool SetAfterTheClient : {false, true})
      EXPECT_EXIT(
          {
             signal(SIGPIPE, hostHandler);
             auto Keeper = std::make_unique<DBsignalKeeper>();
             setOnAnotherThread(SIGPIPE, laterHostHandler);
             void* pClient = dlopen(DB_FAKE_MYSQL_SIGNALS, RTLD_NOW | RTLD_LOCAL);
             if (!pClient)
                std::exit(2);
             const auto Initialise = reinterpret_cast<int (*)(int, char**, char**)>(
                 dlsym(pClient, "mysql_library_init"));
             const auto LoadDriver =
                 reinterpret_cast<int (*)(const char*)>(dlsym(pClient, "fake_load_driver"));
             const bool ClientIgnored =
                 Initialise(0, nullptr, nullptr) == 0 && handlerOn(SIGPIPE, SIG_IGN);
             setOnAnotherThread(SIGPIPE, newestHostHandler);
             const bool DriverIgnored =
                 LoadDriver(DB_FAKE_ODBC_DRIVER) == 0 && handlerOn(SIGPIPE, SIG_IGN);
             if (SetAfterTheClient)
                setOnAnotherThread(SIGPIPE, newestHostHandler);
             Keeper.reset();
             const bool Expected =
                 handlerOn(SIGPIPE, SetAfterTheClient ? newestHostHandler : hostHandler);
             std::exit(ClientIgnored && DriverIgnored && Expected ? 0 : 1);
          },
          testing::ExitedWithCode(0), "")
          << (SetAfterTheClient ? "set again after the client" : "set before the client");
}

// The same with the system's MariaDB client, loaded by the host, at its first initialisation and
// at its initialisation again after the host ended it: a handler the host sets on another thread
// before the initialisation gives way to the disposition from before the call; one set after it
// stays.
TEST(DBsignalKeeperDeathTest, TheMariaDbClientsInitialisationAndTheHostsHandler)
{
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   for (const bool EndedByTheHost : {false, true})
      for (const bool SetAfterTheClient : {false, true})
         EXPECT_EXIT(
             {
                void* pClient = dlopen("libmariadb.so.3", RTLD_NOW | RTLD_LOCAL);
                const auto Initialise = pClient ? reinterpret_cast<int (*)(int, char**, char**)>(
                                                      dlsym(pClient, "mysql_server_init"))
                                                : nullptr;
                const auto End =
                    pClient ? reinterpret_cast<void (*)()>(dlsym(pClient, "mysql_server_end"))
                            : nullptr;
                if (!Initialise || !End)
                   std::_Exit(2);
                if (EndedByTheHost && Initialise(0, nullptr, nullptr) == 0)
                   End();
                signal(SIGPIPE, hostHandler);
                auto Keeper = std::make_unique<DBsignalKeeper>();
                if (!SetAfterTheClient)
                   setOnAnotherThread(SIGPIPE, laterHostHandler);
                const bool Ignored =
                    Initialise(0, nullptr, nullptr) == 0 && handlerOn(SIGPIPE, SIG_IGN);
                if (SetAfterTheClient)
                   setOnAnotherThread(SIGPIPE, laterHostHandler);
                Keeper.reset();
                const bool Expected =
                    handlerOn(SIGPIPE, SetAfterTheClient ? laterHostHandler : hostHandler);
                std::_Exit(Ignored && Expected ? 0 : 1);
             },
             testing::ExitedWithCode(0), "")
             << (EndedByTheHost ? "initialised again" : "first initialisation")
             << (SetAfterTheClient ? ", set after it" : ", set before it");
}

// Clients load and unload more objects over the process's life than the keeper has room for:
// each call loads a library of its own under a name of its own, and unloads the one the call
// before it loaded. The keeper forgets what was unloaded, and still tells the program's own
// handler, set on another thread during a later call, from a client's.
TEST(DBsignalKeeperDeathTest, ObjectsThatClientCallsLoadedAndUnloadedAreForgotten)
{
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   char Template[] = "/tmp/vxm-keeper.XXXXXX";
   const std::string Folder = mkdtemp(Template);
   EXPECT_EXIT(
       {
          void* pEarlier = nullptr;
          bool Loaded = true;
          for (int Call = 0; Call < 1100 && Loaded; ++Call)
          {
             const std::string Name = Folder + "/client" + std::to_string(Call) + ".so";
             // Two files in turn, so that the one a call loads is not the one still loaded.
             std::filesystem::create_symlink(Call % 2 ? DB_FAKE_MYSQL_OLD : DB_FAKE_MYSQL_GOOD,
                                             Name);
             DBsignalKeeper Keeper;
             void* pClient = dlopen(Name.c_str(), RTLD_NOW | RTLD_LOCAL);
             Loaded = pClient && (!pEarlier || dlclose(pEarlier) == 0);
             pEarlier = pClient;
          }
          signal(SIGPIPE, hostHandler);
          {
             DBsignalKeeper Keeper;
             setOnAnotherThread(SIGPIPE, laterHostHandler);
          }
          const bool Kept = handlerOn(SIGPIPE, laterHostHandler);
          std::filesystem::remove_all(Folder);
          std::_Exit(Loaded && Kept ? 0 : 1);
       },
       testing::ExitedWithCode(0), "");
   std::filesystem::remove_all(Folder);
}

namespace
{
// Rounds of a client's change that a keeper puts back while a host thread sets its own handler
// at about the moment the keeper writes: what the host's setting replaced tells whether it came
// before the keeper's write (the client's change) or after it (the disposition put back), and
// the next round's setting comes a little later or earlier. Answers in how many rounds the
// host's handler, set after the client's change, was not the one in force afterwards.
int roundsThatLostTheHostsHandler(int Rounds)
{
   using Handler = void (*)(int);
   const Handler HostHandlers[2] = {laterHostHandler, newestHostHandler};
   std::atomic<int> Started{0};
   std::atomic<int> Done{0};
   std::thread Host(
       [&]
       {
          constexpr unsigned Step = 128;
          unsigned Delay = 0;
          for (int Round = 1; Round <= Rounds; ++Round)
          {
             while (Started.load() != Round)
                std::this_thread::yield();
             for (volatile unsigned Spin = Delay; Spin > 0; --Spin)
                ;
             const Handler Replaced = signal(SIGPIPE, HostHandlers[Round % 2]);
             if (Replaced == SIG_IGN)
                Delay += Step;
             else if (Delay >= Step)
                Delay -= Step;
             Done.store(Round);
          }
       });
   int Lost = 0;
   for (int Round = 1; Round <= Rounds; ++Round)
   {
      signal(SIGPIPE, hostHandler);
      auto Keeper = std::make_unique<DBsignalKeeper>();
      signal(SIGPIPE, SIG_IGN); // the client's change
      Started.store(Round);
      Keeper.reset();
      while (Done.load() != Round)
         std::this_thread::yield();
      if (!handlerOn(SIGPIPE, HostHandlers[Round % 2]))
         ++Lost;
   }
   Host.join();
   return Lost;
}
} // namespace

// The host sets its handler on another thread just as the keeper puts a client's change back:
// the host's handler is the one in force after every round.
TEST(DBsignalKeeperDeathTest, AHandlerTheHostSetsWhileTheKeeperPutsBackStays)
{
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   EXPECT_EXIT(
       {
          const int Lost = roundsThatLostTheHostsHandler(2000);
          if (Lost != 0)
             std::fprintf(stderr, "the host's handler was lost in %d of 2000 rounds\n", Lost);
          std::_Exit(Lost == 0 ? 0 : 1);
       },
       testing::ExitedWithCode(0), "");
}
