// Small file helpers of the core library.
#pragma once

#include "COLstring.h"

// Reads the whole file into Text. On failure stores errno in ErrorNumber and returns false;
// Text keeps what was read so far.
bool COLreadWholeFile(const char* FileName, COLstring& Text, int& ErrorNumber);
// True when access(Path, Mode) succeeds.
bool COLfileAccessible(const COLstring& Path, int Mode);
