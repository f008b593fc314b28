// The zone a host sets reaches every date-time call made after it: through _VXMputenv on the
// calling thread and on another thread (one that made calls before, and a new one), and through
// the host's own setenv while no call runs. Each answer is checked against the offset the test
// gives the zone (the oracle), never against another call of the library. The process starts
// with TZ=UTC (scripts/test.sh); every date-time road is warmed in that zone first, so that a
// road that keeps the zone it read at its first call is seen.
#include "vxm.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace
{
const double Epoch = 25569.0; // 1 January 1970 00:00 as an OLE date

std::string failure(VXMhandle Error)
{
   if (Error == nullptr)
      return "";
   const char* Text = nullptr;
   _VXMerrorGetDescription(Error, &Text);
   std::string Kept = Text != nullptr ? Text : "(no text)";
   _VXMerrorRelease(Error);
   return Kept;
}

// A date-time the test owns.
struct DateTime
{
   VXMhandle Handle = nullptr;
   DateTime()
   {
      EXPECT_EQ(failure(_VXMdateTimeCreate(&Handle)), "");
      EXPECT_EQ(failure(_VXMdateTimeAddRef(Handle)), "");
   }
   ~DateTime() { _VXMdateTimeRelease(Handle); }
};

// A zone and its offset from UTC in January 1970, in hours.
struct Zone
{
   const char* Tz;
   int Hours;
};
const Zone Zones[] = {{"EST5EDT", -5}, {"UTC0", 0}, {"JST-9", 9}, {"CET-1CEST", 1}, {"UTC0", 0}};

// Every date-time road that converts between a time and the local clock, at 1 January 1970
// 00:00 UTC, in the zone of Hours.
void expectZone(int Hours, const char* Where)
{
   SCOPED_TRACE(Where);
   const double Local = Epoch + Hours / 24.0;
   const int64_t Seconds = -int64_t(Hours) * 3600; // the time of the OLE date 25569.0
   DateTime Value;
   double Date = 0;
   EXPECT_EQ(failure(_VXMdateTimeSetTimeT(Value.Handle, 0)), "");
   EXPECT_EQ(failure(_VXMdateTimeGetDATE(Value.Handle, &Date)), "");
   EXPECT_NEAR(Date, Local, 1e-9) << "_VXMdateTimeSetTimeT";
   int64_t Time = 99;
   EXPECT_EQ(failure(_VXMdateTimeGetTimeT(Value.Handle, &Time)), "");
   EXPECT_EQ(Time, 0) << "_VXMdateTimeGetTimeT";
   EXPECT_EQ(failure(_VXMtimeTToOleDate(0, &Date)), "");
   EXPECT_NEAR(Date, Local, 1e-9) << "_VXMtimeTToOleDate";
   int32_t Short = 99;
   EXPECT_EQ(failure(_VXMoleDateToTimeT(Epoch, &Short)), "");
   EXPECT_EQ(Short, Seconds) << "_VXMoleDateToTimeT";
   EXPECT_EQ(failure(_VXMdateTimeSetDATE(Value.Handle, Epoch)), "");
   const char* Text = nullptr;
   EXPECT_EQ(failure(_VXMdateTimeFormat(Value.Handle, "%s", &Text)), "");
   EXPECT_EQ(std::string(Text != nullptr ? Text : ""), std::to_string(Seconds))
       << "_VXMdateTimeFormat %s";
}

void putZone(const char* Tz)
{
   ASSERT_EQ(failure(_VXMputenv("TZ", Tz)), "");
}

TEST(VXMIzone, PutenvReachesEveryCallOnTheCallingThread)
{
   // Before any call: the zone the first calls read.
   ASSERT_EQ(setenv("TZ", "UTC", 1), 0);
   expectZone(0, "the zone the process started with");
   for (const Zone& Each : Zones)
   {
      putZone(Each.Tz);
      expectZone(Each.Hours, Each.Tz);
   }
}

TEST(VXMIzone, PutenvReachesAThreadThatCalledBeforeAndANewOne)
{
   for (const Zone& Each : Zones)
   {
      putZone("UTC0");
      bool Ready = false, Go = false;
      std::mutex Lock;
      std::condition_variable Turn;
      std::thread Earlier(
          [&]
          {
             expectZone(0, "another thread, before the change");
             std::unique_lock<std::mutex> Hold(Lock);
             Ready = true;
             Turn.notify_all();
             Turn.wait(Hold, [&] { return Go; });
             Hold.unlock();
             expectZone(Each.Hours,
                        (std::string("another thread, after the change to ") + Each.Tz).c_str());
          });
      {
         std::unique_lock<std::mutex> Hold(Lock);
         Turn.wait(Hold, [&] { return Ready; });
      }
      putZone(Each.Tz);
      {
         std::lock_guard<std::mutex> Hold(Lock);
         Go = true;
      }
      Turn.notify_all();
      Earlier.join();
      std::thread Later(
          [&] { expectZone(Each.Hours, (std::string("a new thread in ") + Each.Tz).c_str()); });
      Later.join();
   }
   putZone("UTC0");
}

// The host's own setenv, while no call of the library runs, reaches the calls after it too.
TEST(VXMIzone, HostSetenvReachesTheCallsAfterIt)
{
   expectZone(0, "before");
   ASSERT_EQ(setenv("TZ", "JST-9", 1), 0);
   expectZone(9, "after the host's setenv to JST-9");
   ASSERT_EQ(setenv("TZ", "UTC0", 1), 0);
   expectZone(0, "after the host's setenv to UTC0");
}

// A script's time module converts in the zone the C library holds, which _VXMputenv reads again
// as it sets TZ: the scripts after it convert in the new zone too.
TEST(VXMIzone, PutenvReachesTheScriptsAfterIt)
{
   VXMhandle Engine = nullptr, Config = nullptr, Tree = nullptr;
   ASSERT_EQ(failure(_VXMengineCreate(&Engine)), "");
   ASSERT_EQ(failure(_VXMengineAddRef(Engine)), "");
   ASSERT_EQ(failure(_VXMengineConfig(Engine, &Config)), "");
   ASSERT_EQ(failure(_VXMconfigSetMainFunction(
                 Config, "import time\nraise ValueError('hour=%d' % time.localtime(0).tm_hour)")),
             "");
   ASSERT_EQ(failure(_VXMuntypedMessageTreeCreate(&Tree)), "");
   ASSERT_EQ(failure(_VXMuntypedMessageTreeAddRef(Tree)), "");
   for (const Zone& Each : Zones)
   {
      putZone(Each.Tz);
      uint64_t Index = 0;
      const std::string Error =
          failure(_VXMengineSimpleParse(Engine, "MSH|^~\\&|A|B\r", Tree, &Index));
      const std::string Hour = "hour=" + std::to_string((24 + Each.Hours) % 24);
      const size_t At = Error.find(Hour);
      EXPECT_TRUE(At != std::string::npos &&
                  !std::isdigit(static_cast<unsigned char>(Error.c_str()[At + Hour.size()])))
          << Each.Tz << ": " << Error;
   }
   _VXMuntypedMessageTreeRelease(Tree);
   _VXMengineRelease(Engine);
   putZone("UTC0");
}

// A script that reads the zone (format_date_time with %s) again and again on one engine while
// another engine's interpreter starts again and again on another thread: a start holds the
// environment's lock alone and takes the interpreter's lock again as it runs, so the script's
// thread lets the interpreter's lock go while it waits for the environment's. Both finish.
TEST(VXMIzone, ScriptsReadTheZoneWhileInterpretersStart)
{
   struct Engine
   {
      VXMhandle Handle = nullptr, Config = nullptr, Tree = nullptr;
      explicit Engine(const char* Script)
      {
         EXPECT_EQ(failure(_VXMengineCreate(&Handle)), "");
         EXPECT_EQ(failure(_VXMengineAddRef(Handle)), "");
         EXPECT_EQ(failure(_VXMengineConfig(Handle, &Config)), "");
         EXPECT_EQ(failure(_VXMconfigSetMainFunction(Config, Script)), "");
         EXPECT_EQ(failure(_VXMuntypedMessageTreeCreate(&Tree)), "");
         EXPECT_EQ(failure(_VXMuntypedMessageTreeAddRef(Tree)), "");
      }
      ~Engine()
      {
         _VXMuntypedMessageTreeRelease(Tree);
         _VXMengineRelease(Handle);
      }
      std::string run()
      {
         uint64_t Index = 0;
         return failure(_VXMengineSimpleParse(Handle, "MSH|^~\\&|A|B\r", Tree, &Index));
      }
   };
   putZone("UTC0");
   std::atomic<bool> Starting{true};
   std::atomic<int> Finished{0};
   std::thread Reader(
       [&]
       {
          Engine Zone("for i in range(2000):\n"
                      "   if environment.format_date_time(25569.0, '%s') != '0':\n"
                      "      raise ValueError('not the epoch')\n");
          do
             EXPECT_EQ(Zone.run(), "");
          while (Starting);
          ++Finished;
       });
   std::thread Starter(
       [&]
       {
          Engine Start("x = 1\n");
          for (int Round = 0; Round < 20; ++Round)
          {
             EXPECT_EQ(failure(_VXMengineResetPythonEngine(Start.Handle)), "");
             EXPECT_EQ(Start.run(), "");
          }
          Starting = false;
          ++Finished;
       });
   // A thread that waits for ever fails the test instead of hanging it.
   for (int Tenth = 0; Finished < 2 && Tenth < 1200; ++Tenth)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
   if (Finished < 2)
   {
      ADD_FAILURE() << "a script reading the zone and an interpreter's start wait for each other";
      std::_Exit(1);
   }
   Reader.join();
   Starter.join();
}

// Local clock times around the changes of daylight-saving time in EST5EDT: the offset in force
// at the time, the first of a clock time that comes twice, and the offset before the change for
// one the clocks skip. Seconds are UTC times worked out by hand from the clock and its offset.
TEST(VXMIzone, LocalClockTimesAroundDaylightSavingChanges)
{
   putZone("EST5EDT");
   const struct
   {
      double Date;
      int64_t Time;
      const char* What;
   } Cases[] = {
       {45672.0 + 8.0 / 24, 1736946000, "15 January 2025 08:00 EST, 13:00 UTC"},
       {45839.5, 1751385600, "1 July 2025 12:00 EDT, 16:00 UTC"},
       {45725.0 + 2.5 / 24, 1741505400, "9 March 2025 02:30, skipped: read as EST, 07:30 UTC"},
       {45963.0 + 1.5 / 24, 1762061400, "2 November 2025 01:30, twice: the first, EDT, 05:30 UTC"},
   };
   for (const auto& Case : Cases)
   {
      SCOPED_TRACE(Case.What);
      DateTime Value;
      int64_t Time = 0;
      EXPECT_EQ(failure(_VXMdateTimeSetDATE(Value.Handle, Case.Date)), "");
      EXPECT_EQ(failure(_VXMdateTimeGetTimeT(Value.Handle, &Time)), "");
      EXPECT_EQ(Time, Case.Time);
      int32_t Short = 0;
      EXPECT_EQ(failure(_VXMoleDateToTimeT(Case.Date, &Short)), "");
      EXPECT_EQ(Short, Case.Time);
   }
   putZone("UTC0");
}

// %s as strftime pads it: spaces by default and with '_' or '-', zeros with '0'.
TEST(VXMIzone, FormatWritesSecondsAsStrftimePadsThem)
{
   putZone("UTC0");
   DateTime Value;
   EXPECT_EQ(failure(_VXMdateTimeSetDATE(Value.Handle, Epoch + 1)), "");
   const struct
   {
      const char* Pattern;
      const char* Text;
   } Cases[] = {{"%s", "86400"},
                {"%10s", "     86400"},
                {"%010s", "0000086400"},
                {"%_10s", "     86400"},
                {"%-10s", "     86400"},
                {"%3s", "86400"},
                {"%Es|%Os", "86400|86400"},
                {"%%s %s", "%s 86400"},
                {"at %s.", "at 86400."}};
   for (const auto& Case : Cases)
   {
      const char* Text = nullptr;
      EXPECT_EQ(failure(_VXMdateTimeFormat(Value.Handle, Case.Pattern, &Text)), "");
      EXPECT_EQ(std::string(Text != nullptr ? Text : ""), Case.Text) << Case.Pattern;
   }
}
} // namespace
