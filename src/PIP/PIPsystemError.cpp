/*
 * Joins the caller's text with the C library's description of the error number and throws the
 * result as a COLerror.
 */
#include "PIPsystemError.h"

#include "../COL/COLerror.h"
#include "../COL/COLstrerror.h"

void PIPthrowSystemError(const COLstring& Text, int ErrorNumber, int Line, const char* File)
{
   COLstring Description(Text);
   Description += " ";
   Description += COLstrerror(ErrorNumber);
   Description += ".";
   throw COLerror(Description, Line, File, static_cast<uint32_t>(ErrorNumber));
}
