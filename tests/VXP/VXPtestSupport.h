// Helpers of the parser tests: dump texts and the expectation of a failed check.
#pragma once

#include "../../src/COL/COLerror.h"
#include "../../src/COL/COLostream.h"

#include <gtest/gtest.h>

#include <string>

// Runs Statement and checks that it throws a COLerror with the given description and code.
#define VXM_EXPECT_ERROR(Statement, Text, Code)                                                    \
   do                                                                                              \
   {                                                                                               \
      try                                                                                          \
      {                                                                                            \
         Statement;                                                                                \
         ADD_FAILURE() << "no error from " #Statement;                                             \
      }                                                                                            \
      catch (const COLerror& Error)                                                                \
      {                                                                                            \
         EXPECT_EQ(std::string(Text), std::string(Error.description().c_str()));                   \
         EXPECT_EQ(static_cast<uint32_t>(Code), Error.code());                                     \
      }                                                                                            \
   } while (0)

// A failed precondition of the given expression text.
#define VXM_EXPECT_PRE(Statement, Expression)                                                      \
   VXM_EXPECT_ERROR(Statement, "Failed precondition: " Expression, 0x80000100)

// The text a dump function writes.
template <class F> std::string VXMdumpText(F Dump)
{
   COLstring Text;
   {
      COLostream Stream(Text);
      Dump(Stream);
   }
   return std::string(Text.c_str(), Text.size());
}
