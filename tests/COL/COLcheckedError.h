// Test helper: runs an action that must fail a contract check and returns
// the COLerror it threw.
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

#endif
