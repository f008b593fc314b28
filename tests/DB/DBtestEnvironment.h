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

#define DB_REQUIRE_VARIABLE(Name)                                                                  \
   do                                                                                              \
   {                                                                                               \
      if (DBtestVariable(Name).empty())                                                            \
         GTEST_SKIP() << Name << " is not set (the servers start under scripts/test.sh)";          \
   } while (0)
