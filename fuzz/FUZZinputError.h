// The check on a failure of a fuzz target's operation: the input may be refused, but never by a
// broken contract (a failed pre- or postcondition is a fault of the library). The diagnostic
// report of the engine operations quotes the input, so the error's own text is read from its
// "PlainError" parameter when it has one; an input that itself holds the contract texts (white
// space aside) is not judged by them.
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

inline void FUZZcheckInputError(const COLerror& Error, std::string_view Input)
{
   const std::string Plain = FUZZplainError(Error);
   for (const char* pContract : {"Failed precondition", "Failed postcondition"})
   {
      if (Plain.find(pContract) == std::string::npos)
         continue;
      // Readers fold white space in the values they quote, so the input is searched without
      // it (only here: a large input is not copied for every refusal).
      std::string Folded;
      for (char C : Input)
         if (C != ' ' && C != '\t' && C != '\r' && C != '\n')
            Folded += C;
      std::string FoldedContract(pContract);
      FoldedContract.erase(FoldedContract.find(' '), 1);
      FUZZ_CHECK(Folded.find(FoldedContract) != std::string::npos, Plain.c_str());
   }
}
