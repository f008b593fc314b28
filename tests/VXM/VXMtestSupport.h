// Helpers of the definition-model tests: dump texts and the expectation of a failed check.
#pragma once

#include "../../src/COL/COLerror.h"
#include "../../src/COL/COLostream.h"
#include "../COL/COLcheckedError.h"

#include <gtest/gtest.h>

#include <string>

#define VXM_EXPECT_ERROR(Statement, Text, Code) COL_EXPECT_ERROR(Statement, Text, Code)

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
