// The check on a failure of a fuzz target's operation: the input may be refused, but never by a
// broken contract (a failed pre- or postcondition is a fault of the library). The diagnostic
// report of the engine operations quotes the input, so the error's own text is read from its
// "PlainError" parameter when it has one. A contract text in it is a finding when a check of the
// library failed since the last judgement: the failure hook of the checks counts each one. Only
// a contract text that no failed check wrote, which can come from nowhere but the input the
// error quotes, is not judged by; an input that holds a contract text excuses nothing else.
#pragma once

#include "FUZZsupport.h"

#include "../src/COL/COLerror.h"
#include "../src/LEG/LEGerror.h"

#include <cstring>
#include <string>
#include <string_view>

// The error's own text: its "PlainError" parameter when it has one, else its description.
inline std::string FUZZplainError(const COLerror& Error)
{
   COLstring Text = Error.description();
   if (const LEGerror* pLegError = dynamic_cast<const LEGerror*>(&Error))
      if (pLegError->hasParameter("PlainError"))
         Text = const_cast<LEGerror*>(pLegError)->parameter("PlainError");
   return std::string(Text.c_str(), Text.size());
}

// The checks of the library that failed on this thread since the last judgement.
inline int& FUZZfailedChecks()
{
   thread_local int Count = 0;
   return Count;
}

inline void FUZZcountFailedCheck(COLostream&)
{
   ++FUZZfailedChecks();
}

// The hook counts from the program's start on.
inline const bool FUZZcountingFailedChecks =
    (COLsetPreconditionFailureHook(&FUZZcountFailedCheck), true);

inline void FUZZcheckInputError(const COLerror& Error, std::string_view Input)
{
   const bool CheckFailed = FUZZfailedChecks() > 0;
   FUZZfailedChecks() = 0;
   (void)Input;
   const std::string Plain = FUZZplainError(Error);
   for (const char* pContract : {"Failed precondition", "Failed postcondition"})
      FUZZ_CHECK(!CheckFailed || Plain.find(pContract) == std::string::npos, Plain.c_str());
}
