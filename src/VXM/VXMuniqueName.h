// A name for a new definition of a kind whose names are distinct: Base, else Base followed by
// 1, 2, ...: the first that Taken (a callable taking the candidate) does not report taken.
#pragma once

#include "../COL/COLstring.h"

template <class Taken> COLstring VXMuniqueName(const COLstring& Base, Taken&& taken)
{
   COLstring Candidate = Base;
   for (unsigned Counter = 1; taken(Candidate); ++Counter)
      Candidate = Base + COLstring::fromNumber(Counter);
   return Candidate;
}
