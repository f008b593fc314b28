// Helpers of the definition-model tests.
#pragma once

#include "../../src/COL/COLerror.h"
#include "../../src/COL/COLostream.h"
#include "../../src/COL/COLstring.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

// Runs Action and returns the COLerror it throws; fails the test when it throws none.
inline COLerror VXMtestCatch(const std::function<void()>& Action)
{
   try
   {
      Action();
   }
   catch (const COLerror& Error)
   {
      return Error;
   }
   ADD_FAILURE() << "no COLerror was thrown";
   return COLerror("none", 0);
}

inline std::string VXMtestText(const COLstring& Text)
{
   return std::string(Text.c_str(), Text.size());
}

// The text an object writes to a stream.
template <class T> std::string VXMtestPrint(const T& Object)
{
   COLstring Text;
   {
      COLostream Stream(Text);
      Stream << Object;
   }
   return VXMtestText(Text);
}
