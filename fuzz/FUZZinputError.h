// The check on a failure of a fuzz target's operation: the input may be refused, but never by a
// broken contract (a failed pre- or postcondition is a fault of the library). The diagnostic
// report of the engine operations quotes the input, so the error's own text is read from its
// "PlainError" parameter when it has one; an input that itself holds the contract texts is
// not judged by them.
#pragma once

#include "FUZZsupport.h"

#include "../src/COL/COLerror.h"
#include "../src/LEG/LEGerror.h"

#include <cstring>
#include <string>
#include <string_view>

inline void FUZZcheckInputError(const COLerror& Error, std::string_view Input)
{
   COLstring Text = Error.description();
   if (const LEGerror* pLegError = dynamic_cast<const LEGerror*>(&Error))
      if (pLegError->hasParameter("PlainError"))
         Text = const_cast<LEGerror*>(pLegError)->parameter("PlainError");
   const std::string Plain(Text.c_str(), Text.size());
   for (const char* pContract : {"Failed precondition", "Failed postcondition"})
      if (Input.find(pContract) == std::string_view::npos)
         FUZZ_CHECK(Plain.find(pContract) == std::string::npos, Plain.c_str());
}
