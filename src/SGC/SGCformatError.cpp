/*
 * Turns a numeric data-type error kind into message text and into the segment grammar parameters
 * of an error object. The functions keep no state and append to the caller's stream, so a caller
 * builds a sentence by calling them in the order in which the words should appear.
 */
#include "SGCformatError.h"

#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
#include "../LEG/LEGerror.h"

void SGCformatErrorKind(uint32_t Kind, COLostream& Stream)
{
   switch (Kind)
   {
   case 0:
      Stream << "Invalid double format";
      break;
   case 1:
      Stream << "Invalid integer format";
      break;
   case 2:
      Stream << "Invalid datetime format";
      break;
   default:
      throw COLerror("Unknown validation error type.", __LINE__, "SGCformatError", 0x80000100);
   }
}

void SGCformatRepeat(uint32_t Repeat, COLostream& Stream)
{
   if (Repeat != 0)
      Stream << " (repeat " << Repeat << ")";
}

void SGCformatPlural(uint32_t Count, COLostream& Stream)
{
   if (Count >= 2)
      Stream << "s";
}

void SGCsetErrorKindParameters(uint32_t Kind, LEGerror& Error)
{
   switch (Kind)
   {
   case 0:
      Error.setParameter("SegmentGrammarErrorCode", 11u);
      Error.setParameter("SegmentGrammarErrorDescription", "Invalid Double");
      break;
   case 1:
      Error.setParameter("SegmentGrammarErrorCode", 10u);
      Error.setParameter("SegmentGrammarErrorDescription", "Invalid Integer");
      break;
   case 2:
      Error.setParameter("SegmentGrammarErrorCode", 12u);
      Error.setParameter("SegmentGrammarErrorDescription", "Invalid DateTime");
      break;
   // An unknown kind leaves the error's parameters as they were, whereas SGCformatErrorKind throws
   // for it.
   default:
      break;
   }
}
