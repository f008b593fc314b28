/*
 * Builds the COLerror exceptions behind the FIL_SYSTEM_ERROR and FIL_ERROR macros, which supply
 * the line and source name; both functions leave only by throwing.
 */
#include "FILsystemError.h"

#include "../COL/COLerror.h"
#include "../COL/COLstrerror.h"

void FILthrowSystemError(const COLstring& Text, int ErrorNumber, int Line, const char* File)
{
   COLstring Description(Text);
   Description += " ";
   Description += COLstrerror(ErrorNumber);
   Description += ".";
   throw COLerror(Description, Line, File, static_cast<unsigned>(ErrorNumber));
}

void FILthrowError(const COLstring& Text, unsigned Code, int Line, const char* File)
{
   throw COLerror(Text, Line, File, Code);
}
