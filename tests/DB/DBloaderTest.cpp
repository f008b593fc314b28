// The client-library search and the MySQL client loader, on stand-in libraries copied into a
// temporary directory. Loading registers a library for the whole process, so the loads run
// in a child process each.
#include "DBdatabaseMySqlDll.h"
#include "DBdatabaseOdbcDialects.h"
#include "DBdatabaseOdbcDll.h"
#include "DBlibrarySearch.h"
#include "DBtestHostThread.h"

#include "COLostream.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <pthread.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace
{
class TemporaryDirectory
{
public:
   TemporaryDirectory()
   {
      char Template[] = "/tmp/vxm-dbload.XXXXXX";
      Path = mkdtemp(Template);
   }
   ~TemporaryDirectory() { std::filesystem::remove_all(Path); }
   void copy(const char* From, const std::string& Name) const
   {
      std::filesystem::copy_file(From, Path + "/" + Name);
   }
   void touch(const std::string& Name) const { std::fclose(std::fopen((Path + "/" + Name).c_str(), "w")); }
   std::string Path;
};

// Runs the loader in a child process and ends it with 0 when the report is the expected one.
void expectReport(const std::function<std::string()>& Load, const std::string& Expected)
{
   EXPECT_EXIT(
      {
         const std::string Report = Load();
         if (Report != Expected)
         {
            std::fprintf(stderr, "report:\n%s\nexpected:\n%s\n", Report.c_str(), Expected.c_str());
            std::_Exit(1);
         }
         std::_Exit(0);
      },
      testing::ExitedWithCode(0), "");
}

// Every signal's disposition (handler, flags, mask) and the calling thread's mask, as text.
std::string signalState()
{
   std::string State;
   for (int Signal = 1; Signal < NSIG; ++Signal)
   {
      struct sigaction Action = {};
      if (sigaction(Signal, nullptr, &Action) != 0)
         continue;
      State += std::to_string(Signal) + ": " +
               std::to_string(reinterpret_cast<uintptr_t>(Action.sa_handler)) + " flags " +
               std::to_string(Action.sa_flags) + " mask";
      for (int Masked = 1; Masked < NSIG; ++Masked)
         if (sigismember(&Action.sa_mask, Masked) == 1)
            State += " " + std::to_string(Masked);
      State += "\n";
   }
   sigset_t Blocked;
   pthread_sigmask(SIG_BLOCK, nullptr, &Blocked);
   State += "blocked:";
   for (int Signal = 1; Signal < NSIG; ++Signal)
      if (sigismember(&Blocked, Signal) == 1)
         State += " " + std::to_string(Signal);
   return State;
}

void hostHandler(int) {}
void laterHostHandler(int) {}

bool handlerOn(int Signal, void (*Handler)(int))
{
   struct sigaction Action = {};
   sigaction(Signal, nullptr, &Action);
   return Action.sa_handler == Handler;
}

// The imports the stand-in client notes at its initialisation (fake_imports_at_initialisation).
const char* const FakeClientImports[] = {"signal", "sigaction", "dlsym"};

// Ends the process with code 3 after Seconds, whatever its threads wait for: a hang fails the
// case instead of the whole test's time-out (a watchdog signal could be blocked on every thread).
void endAfter(unsigned Seconds)
{
   std::thread(
       [Seconds]
       {
          sleep(Seconds);
          std::_Exit(3);
       })
       .detach();
}

std::string loadReport(const char* Path)
{
   COLstring Text;
   COLostream Report(Text);
   const bool Loaded = DBloadMySqlLibrary(Report, Path);
   Report << (Loaded ? "loaded" : "not loaded");
   return Text.c_str();
}
} // namespace

TEST(DBloader, BestFileOfADirectoryByMajorVersion)
{
   TemporaryDirectory Directory;
   for (const char* Name : {"libmysqlclient.so.18", "libmysqlclient.so.21", "libmysqlclient.so.9"})
      Directory.touch(Name);
   COLstring Text;
   COLostream Report(Text);
   COLstring Path;
   EXPECT_TRUE(DBfindLibraryInDirectory(COLstring(Directory.Path.c_str()),
                                        COLstring("libmysqlclient.so.*"), Path, Report));
   const std::string Folder = Directory.Path + "/";
   EXPECT_EQ(std::string(Path.c_str()), Folder + "libmysqlclient.so.21");
   EXPECT_EQ(std::string(Text.c_str()),
             "Searching " + Folder + "\n"
             "libmysqlclient.so.18 best match so far (major version=18)\n"
             "libmysqlclient.so.21 best match so far (major version=21)\n"
             "libmysqlclient.so.9 (major version=9)\n");

   Directory.touch("libmysqlclient.so");
   Text.clear();
   EXPECT_TRUE(DBfindLibraryInDirectory(COLstring(Directory.Path.c_str()),
                                        COLstring("libmysqlclient.so*"), Path, Report));
   EXPECT_EQ(std::string(Path.c_str()), Folder + "libmysqlclient.so");

   EXPECT_EQ(DBlibraryMajorVersion("libmysqlclient.21.dylib"), 21);
   EXPECT_EQ(DBlibraryMajorVersion("libodbc.so.2"), 2);
   EXPECT_EQ(DBlibraryMajorVersion("libodbc.so"), -1);
   std::filesystem::permissions(Directory.Path, std::filesystem::perms::others_write,
                                std::filesystem::perm_options::add);
   Text.clear();
   EXPECT_FALSE(DBfindLibraryInDirectory(COLstring(Directory.Path.c_str()),
                                         COLstring("libmysqlclient.so.*"), Path, Report));
   EXPECT_EQ(std::string(Text.c_str()), "Skipping world-writable directory " + Folder + "\n");
}

TEST(DBloader, VersionsCompareByMajorAndMinor)
{
   const struct
   {
      const char* Version;
      int Case;
   } Cases[] = {{"10.5.5", 3}, {"10.5.8", 3}, {"10.0.38", 3}, {"10.11.6", 3}, {"8.0.21", 3},
                {"5.7.1", 3},  {"5.1.73", 2}, {"5.0.96", 2},  {"4.1.22", 2},  {"4.0.30", 1},
                {"3.23.58", 0}, {"3.3.20", 3}, {"9.9.1", -1},  {"6.0", -1},    {"abc", -1},
                {"", -1}};
   for (const auto& Case : Cases)
      EXPECT_EQ(DBmySqlLayoutCase(Case.Version), Case.Case) << Case.Version;
}

TEST(DBloader, ProbesStandInClients)
{
   int Code = 0;
   EXPECT_TRUE(DBprobeMySqlLibrary(DB_FAKE_MYSQL_GOOD, &Code));
   EXPECT_EQ(Code, 1);
   EXPECT_TRUE(DBprobeMySqlLibrary(DB_FAKE_MYSQL_OLD, &Code));
   EXPECT_FALSE(DBprobeMySqlLibrary(DB_FAKE_MYSQL_UNKNOWN, &Code));
   EXPECT_FALSE(DBprobeMySqlLibrary(DB_FAKE_MYSQL_NO_PING, &Code));
   EXPECT_FALSE(DBprobeMySqlLibrary("/nonexistent/libmysqlclient.so.1", &Code));
   EXPECT_EQ(Code, -3);
}

TEST(DBloaderDeathTest, ReportsOfTheLoader)
{
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   const std::string Unknown = DB_FAKE_MYSQL_UNKNOWN;
   expectReport([&] { return loadReport(Unknown.c_str()); },
                "Trying to load MySQL compliant library... \nLoading from library path..." +
                   Unknown + "\n" + Unknown + " v9.9.1 NO (not supported)\nnot loaded");
   const std::string NoPing = DB_FAKE_MYSQL_NO_PING;
   expectReport([&] { return loadReport(NoPing.c_str()); },
                "Trying to load MySQL compliant library... \nLoading from library path..." +
                   NoPing + "\n" + NoPing +
                   " load error: Could not assign the function 'mysql_ping' from DLL.  For "
                   "assistance, read the installation notes in README.md\nnot loaded");
   expectReport([] { return loadReport("/nonexistent/libmysqlclient.so.1"); },
                "Trying to load MySQL compliant library... \nLoading from library "
                "path.../nonexistent/libmysqlclient.so.1\nNO (mysql compliant support not "
                "enabled)\nNot enough permissions to load MySQL compliant library.\nnot loaded");
   const std::string Good = DB_FAKE_MYSQL_GOOD;
   expectReport(
      [&] {
         std::string First = loadReport(Good.c_str());
         return First + "|" + loadReport(nullptr);
      },
      "Trying to load MySQL compliant library... \nLoading from library path..." + Good + "\n" +
         Good + " v10.5.8 OK (mysql compliant library enabled)\nloaded|Already loaded MySQL "
                "compliant library: " +
         Good + " v10.5.8 OK (mysql compliant library enabled)\nloaded");
}

TEST(DBloaderDeathTest, SearchesTheLibraryPathFirst)
{
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   TemporaryDirectory Directory;
   Directory.copy(DB_FAKE_MYSQL_OLD, "libmysqlclient.so.18");
   Directory.copy(DB_FAKE_MYSQL_GOOD, "libmysqlclient.so.21");
   const std::string Folder = Directory.Path + "/";
   expectReport(
      [&] {
         setenv("LD_LIBRARY_PATH", Directory.Path.c_str(), 1);
         return loadReport(nullptr);
      },
      "Trying to load MySQL compliant library... \nLoading from default path...\n"
      "Searching directories from LD_LIBRARY_PATH\n " +
         Directory.Path + "\nSearching " + Folder +
         "\nlibmysqlclient.so.18 best match so far (major version=18)\n"
         "libmysqlclient.so.21 best match so far (major version=21)\n" +
         Folder + "libmysqlclient.so.21 v10.5.8 OK (mysql compliant library enabled)\nloaded");
   // Without the variable the system directories are searched and Debian's client is found.
   EXPECT_EXIT(
      {
         unsetenv("LD_LIBRARY_PATH");
         const std::string Report = loadReport(nullptr);
         const bool Good =
            Report.find("Loading from default path...\nEnvironment shared library path variable "
                        "LD_LIBRARY_PATH not detected.\nSearching /usr/local/lib/\n") !=
               std::string::npos &&
            Report.find("libmariadb.so.3 best match so far (major version=3)") !=
               std::string::npos &&
            Report.find("OK (mysql compliant library enabled)\nloaded") != std::string::npos;
         if (!Good)
            std::fprintf(stderr, "%s\n", Report.c_str());
         std::_Exit(Good ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST(DBloaderDeathTest, OdbcDriverManagerWithoutItsFunctions)
{
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   TemporaryDirectory Directory;
   Directory.copy(DB_FAKE_MYSQL_GOOD, "libodbc.so.9");
   const std::string Folder = Directory.Path + "/";
   expectReport(
      [&] {
         setenv("LD_LIBRARY_PATH", Directory.Path.c_str(), 1);
         COLstring Text;
         COLostream Log(Text);
         const bool Loaded = DBloadOdbcLibrary(Log);
         return std::string(Text.c_str()) + (Loaded ? "loaded" : "not loaded");
      },
      "Trying to load ODBC... Searching directories from LD_LIBRARY_PATH\n " + Directory.Path +
         "\nNo Unix ODBC found at /usr/local/Cellar/unixobdc/\nSearching " + Folder +
         "\nlibodbc.so.9 best match so far (major version=9)\n" + Folder +
         "libodbc.so.9  NO (not supported)\nnot loaded");
}

// A client that sets handlers when it is loaded and at its initialisation, and blocks a signal
// of the calling thread, leaves the host's handlers and mask as they were: probed, and loaded.
TEST(DBloaderDeathTest, ClientLibrariesKeepTheHostsSignals)
{
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   for (const bool Probe : {true, false})
      EXPECT_EXIT(
         {
            struct sigaction Action = {};
            Action.sa_handler = hostHandler;
            Action.sa_flags = SA_RESTART;
            sigaddset(&Action.sa_mask, SIGTERM);
            for (const int Signal : {SIGPIPE, SIGINT, SIGHUP})
               sigaction(Signal, &Action, nullptr);
            const std::string Before = signalState();
            COLstring Text;
            COLostream Report(Text);
            const bool Loaded = Probe ? DBprobeMySqlLibrary(DB_FAKE_MYSQL_SIGNALS, nullptr)
                                      : DBloadMySqlLibrary(Report, DB_FAKE_MYSQL_SIGNALS);
            const std::string After = signalState();
            if (!Loaded || After != Before)
               std::fprintf(stderr, "loaded: %d\nbefore:\n%s\nafter:\n%s\n", Loaded,
                            Before.c_str(), After.c_str());
            std::_Exit(Loaded && After == Before ? 0 : 1);
         },
         testing::ExitedWithCode(0), "")
         << (Probe ? "probed" : "loaded");
}

// While the library loads and initialises a client, the client's imports of the functions that
// set dispositions and look functions up lead where the loader bound them: the library changes
// no memory of another object. Loaded by the library, and loaded when the host had loaded the
// client library itself.
TEST(DBloaderDeathTest, AClientsImportsStayAsTheLoaderBoundThem)
{
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   for (const bool LoadedByTheHost : {false, true})
      EXPECT_EXIT(
          {
             if (LoadedByTheHost && !dlopen(DB_FAKE_MYSQL_SIGNALS, RTLD_NOW))
                std::_Exit(2);
             COLstring Text;
             COLostream Report(Text);
             void* pClient = DBloadMySqlLibrary(Report, DB_FAKE_MYSQL_SIGNALS)
                                 ? dlopen(DB_FAKE_MYSQL_SIGNALS, RTLD_NOW | RTLD_NOLOAD)
                                 : nullptr;
             const auto Imports = pClient ? reinterpret_cast<void* const* (*)()>(
                                                dlsym(pClient, "fake_imports_at_initialisation"))
                                          : nullptr;
             if (!Imports)
                std::_Exit(2);
             int Changed = 0;
             for (int Index = 0; Index < 3; ++Index)
                if (Imports()[Index] != dlsym(RTLD_DEFAULT, FakeClientImports[Index]))
                {
                   std::fprintf(stderr, "the client's import of %s led elsewhere\n",
                                FakeClientImports[Index]);
                   ++Changed;
                }
             std::_Exit(Changed == 0 ? 0 : 1);
          },
          testing::ExitedWithCode(0), "")
          << (LoadedByTheHost ? "the host's client" : "the library's client");
}

// When the host sets a handler on another thread while a client is in the middle of its first
// load, the handler stays if the host set it after the client ignored SIGPIPE; set before, it
// falls in the one window the library cannot tell apart (README, "Platform"), and SIGPIPE gets
// back the disposition it had before the call. Probed, loaded, loaded when the host had loaded
// the client library itself (without initialising it), and probed again after a first probe
// unloaded the client.
TEST(DBloaderDeathTest, AHandlerTheHostSetsWhileTheClientLoads)
{
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   enum Road
   {
      Probe,
      Load,
      LoadOfTheHosts,
      ProbeAgain
   };
   for (const Road Taken : {Probe, Load, LoadOfTheHosts, ProbeAgain})
      for (const bool BeforeTheClient : {true, false})
         EXPECT_EXIT(
             {
                if (Taken == LoadOfTheHosts && !dlopen(DB_FAKE_MYSQL_SIGNALS, RTLD_NOW))
                   std::_Exit(2);
                if (Taken == ProbeAgain && !DBprobeMySqlLibrary(DB_FAKE_MYSQL_SIGNALS, nullptr))
                   std::_Exit(2);
                signal(SIGPIPE, hostHandler);
                DBtestHostThread Host(
                    SIGPIPE,
                    BeforeTheClient
                        ? std::vector<DBtestHostThread::Handler>{laterHostHandler, nullptr}
                        : std::vector<DBtestHostThread::Handler>{nullptr, laterHostHandler});
                COLstring Text;
                COLostream Report(Text);
                const bool Loaded = Taken == Probe || Taken == ProbeAgain
                                        ? DBprobeMySqlLibrary(DB_FAKE_MYSQL_SIGNALS, nullptr)
                                        : DBloadMySqlLibrary(Report, DB_FAKE_MYSQL_SIGNALS);
                const int Meetings = Host.finish();
                const bool Expected =
                    handlerOn(SIGPIPE, BeforeTheClient ? hostHandler : laterHostHandler);
                if (!Loaded || Meetings != 2 || !Expected)
                   std::fprintf(
                       stderr,
                       "loaded: %d, the client met the host %d times, SIGPIPE as expected: %d\n",
                       Loaded, Meetings, Expected);
                std::_Exit(Loaded && Meetings == 2 && Expected ? 0 : 1);
             },
             testing::ExitedWithCode(0), "")
             << "road " << Taken
             << (BeforeTheClient ? ", set before the client's change" : ", set after it");
}

// The same through the ODBC driver manager, loaded by the library or by the host before it: the
// driver it loads for the first connection ignores SIGPIPE, before or after the host sets its
// handler.
TEST(DBloaderDeathTest, AHandlerTheHostSetsWhileAnOdbcDriverLoads)
{
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   TemporaryDirectory Directory;
   std::FILE* pDrivers = std::fopen((Directory.Path + "/odbcinst.ini").c_str(), "w");
   std::fprintf(pDrivers, "[VXM fake]\nDriver=%s\n", DB_FAKE_ODBC_DRIVER);
   std::fclose(pDrivers);
   std::FILE* pSources = std::fopen((Directory.Path + "/odbc.ini").c_str(), "w");
   std::fprintf(pSources, "[vxm_fake]\nDriver=VXM fake\n");
   std::fclose(pSources);
   for (const bool HostsDriverManager : {false, true})
      for (const bool BeforeTheClient : {true, false})
         EXPECT_EXIT(
             {
                setenv("ODBCSYSINI", Directory.Path.c_str(), 1);
                setenv("ODBCINI", (Directory.Path + "/odbc.ini").c_str(), 1);
                if (HostsDriverManager && !dlopen("libodbc.so.2", RTLD_NOW | RTLD_GLOBAL))
                   std::_Exit(2);
                signal(SIGPIPE, hostHandler);
                DBtestHostThread Host(
                    SIGPIPE,
                    BeforeTheClient
                        ? std::vector<DBtestHostThread::Handler>{laterHostHandler, nullptr}
                        : std::vector<DBtestHostThread::Handler>{nullptr, laterHostHandler});
                COLstring Text;
                COLostream Log(Text);
                bool Refused = false;
                if (DBloadOdbcLibrary(Log))
                {
                   DBdatabaseOdbcDb2 Database;
                   try
                   {
                      Database.connect("vxm_fake", "", "");
                   }
                   catch (const COLerror&)
                   {
                      Refused = true;
                   }
                }
                const int Meetings = Host.finish();
                const bool Expected =
                    handlerOn(SIGPIPE, BeforeTheClient ? hostHandler : laterHostHandler);
                if (!Refused || Meetings != 2 || !Expected)
                   std::fprintf(stderr,
                                "%s\nrefused: %d, the driver met the host %d times, SIGPIPE as "
                                "expected: %d\n",
                                Text.c_str(), Refused, Meetings, Expected);
                std::_Exit(Refused && Meetings == 2 && Expected ? 0 : 1);
             },
             testing::ExitedWithCode(0), "")
             << (HostsDriverManager ? "the host's driver manager" : "the library's driver manager")
             << (BeforeTheClient ? ", set before the driver's change" : ", set after it");
}

// A client plugin's thread walks the loaded objects, and while it holds the loader's list, its
// signal handler sets itself again; meanwhile the thread that initialises the client looks a
// function up. Neither waits for the other: the load ends, and the client's handler is put back.
TEST(DBloaderDeathTest, APluginThreadWalkingTheLoadedObjectsDuringTheLoad)
{
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   EXPECT_EXIT(
       {
          endAfter(120);
          signal(SIGUSR2, hostHandler);
          COLstring Text;
          COLostream Report(Text);
          const bool Loaded = DBloadMySqlLibrary(Report, DB_FAKE_MYSQL_PLUGIN_THREAD);
          const bool Kept = handlerOn(SIGUSR2, hostHandler);
          if (!Loaded || !Kept)
             std::fprintf(stderr, "%s\nloaded: %d, kept: %d\n", Text.c_str(), Loaded, Kept);
          std::_Exit(Loaded && Kept ? 0 : 1);
       },
       testing::ExitedWithCode(0), "");
}
