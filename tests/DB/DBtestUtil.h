// Helpers shared by the database tests.
#pragma once
#include "COLerror.h"

#include <functional>
#include <string>

// The description of the COLerror that Action throws, or "(no error)".
inline std::string DBtestErrorText(const std::function<void()>& Action)
{
   try
   {
      Action();
   }
   catch (const COLerror& Error)
   {
      return Error.description().c_str();
   }
   return "(no error)";
}
