// Test helpers: run an action that must fail a contract check and return the COLerror it threw,
// or check the error's description and code.
#ifndef COLCHECKEDERROR_H
#define COLCHECKEDERROR_H

#include "../../src/COL/COLerror.h"

#include <gtest/gtest.h>

#include <string>

template <class Action> COLerror COLthrownError(Action Run)
{
   try
   {
      Run();
   }
   catch (const COLerror& Error)
   {
      return Error;
   }
   ADD_FAILURE() << "no COLerror was thrown";
   return COLerror("", 0);
}

// Asserts a failed precondition with the given expression text and file.
#define EXPECT_PRECONDITION(Statement, ExpressionText, FileName)                                   \
   do                                                                                              \
   {                                                                                               \
      COLerror Error_ = COLthrownError([&] { Statement; });                                        \
      EXPECT_EQ(Error_.code(), 0x80000100u);                                                       \
      EXPECT_EQ(std::string(Error_.description().c_str()),                                         \
                std::string("Failed precondition: ") + (ExpressionText));                          \
      EXPECT_STREQ(Error_.file().c_str(), FileName);                                               \
      EXPECT_GT(Error_.line(), 0);                                                                 \
   } while (0)

// Runs Statement and checks that it throws a COLerror with the given description, then runs
// Check with the error in reach as Error.
#define COL_EXPECT_ERROR_THEN(Statement, Text, Check)                                              \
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
         Check;                                                                                    \
      }                                                                                            \
   } while (0)

// The description and the code of the error.
#define COL_EXPECT_ERROR(Statement, Text, Code)                                                    \
   COL_EXPECT_ERROR_THEN(Statement, Text, EXPECT_EQ(static_cast<uint32_t>(Code), Error.code()))

// The description alone.
#define COL_EXPECT_ERROR_TEXT(Statement, Text) COL_EXPECT_ERROR_THEN(Statement, Text, (void)0)

#endif
