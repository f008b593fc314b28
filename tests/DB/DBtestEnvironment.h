// Connection details of the test servers that scripts/test.sh starts; a test that needs a
// server skips when its variable is absent (a local run without the servers).
#pragma once
#include <cstdlib>
#include <string>

inline std::string DBtestVariable(const char* Name)
{
   const char* Value = std::getenv(Name);
   return Value ? Value : "";
}

// Under scripts/test.sh (VXM_DB_SERVICES set) a missing server is a failure, not a skip.
#define DB_REQUIRE_VARIABLE(Name)                                                                  \
   do                                                                                              \
   {                                                                                               \
      if (DBtestVariable(Name).empty())                                                            \
      {                                                                                            \
         if (!DBtestVariable("VXM_DB_SERVICES").empty())                                           \
            FAIL() << Name << " is not set: its server did not start";                             \
         GTEST_SKIP() << Name << " is not set (the servers start under scripts/test.sh)";          \
      }                                                                                            \
   } while (0)
