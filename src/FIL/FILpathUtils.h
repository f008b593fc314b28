// Path text functions. They accept POSIX paths ("/") and the Windows forms (C:, C:\,
// \\server\share) and touch the disk only to ask for the current directory.
#pragma once

#include "../COL/COLstring.h"

template <class T> class COLvector;

// Collapses separators and resolves "." and ".." in the text; a ".." that has nothing to
// remove stays.
COLstring FILnormalizePath(const COLstring& Path);
bool FILisAbsolutePath(const COLstring& Path);
// An empty Base is first set to the current directory (the caller's variable receives it).
COLstring FILmakeAbsolutePath(const COLstring& Path, COLstring& Base);
COLstring FILjoinPath(const COLstring& Base, const COLstring& Path);
// The text from the last dot of the last component (with or without the dot).
COLstring FILpathExtension(const COLstring& Path, bool WithDot);
COLstring FILpathFileName(const COLstring& Path);
COLstring FILpathBaseName(const COLstring& Path);
// The text up to and including the last separator.
COLstring FILpathDirectory(const COLstring& Path, bool Normalize);
COLstring FILabsolutePathDirectory(const COLstring& Path, const COLstring& Base);
// "C:\", "C:/" or "\\server\share\"; empty for a POSIX path.
COLstring FILpathRoot(const COLstring& Path);
COLstring FILabsolutePathRoot(const COLstring& Path, const COLstring& Base);
// Expands "~" and ${NAME} references until nothing changes, then makes the path absolute.
COLstring FILexpandPath(const COLstring& Path);
// Appends every ancestor directory of the path, outermost first.
void FILpathAncestors(COLvector<COLstring>& Ancestors, const COLstring& Path);
COLstring FILstripTrailingSeparators(const COLstring& Path, bool StripDots);
COLstring FILpathWithSeparator(const COLstring& Path, const char* Sep);
COLstring FILnativePath(const COLstring& Path);
COLstring FILposixPath(const COLstring& Path);
// A relative path without leading separators or dots, "." and ".." steps, or any of the
// characters " * : < > ? |.
COLstring FILsanitizeRelativePath(const COLstring& Path);
