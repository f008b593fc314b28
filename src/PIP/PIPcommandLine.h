// Command lines: splitting a command line into arguments and joining arguments back, in the
// POSIX-shell convention the system uses to start processes and in the convention of Windows
// programs, and the null-terminated argument vector that execvp takes.
//
// POSIX rules: white space (space, tab, LF, CR) separates arguments outside double quotes; a
// double quote switches quoting and is dropped; outside quotes a backslash escapes any byte,
// inside quotes only a double quote or a backslash. Multibyte characters (by the current locale)
// are copied whole; an invalid sequence raises "Invalid multibyte sequence".
#pragma once

#include "PIPptrArray.h"

#include "../COL/COLstring.h"
#include "../COL/COLvector.h"

// Space, tab, line feed and carriage return.
inline bool PIPisWhitespace(char Byte)
{
   return Byte == ' ' || Byte == '\t' || Byte == '\n' || Byte == '\r';
}

void PIPsplitCommandLine(const COLstring& CommandLine, COLvector<COLstring>* pArgumentsOut);
void PIPsplitWindowsCommandLine(const COLstring& CommandLine, COLvector<COLstring>* pArgumentsOut);

// Each argument quoted by PIPquoteArgument, joined by single blanks; PIPsplitCommandLine gives
// the arguments back.
COLstring PIPjoinCommandLine(const COLvector<COLstring>& Arguments);
// A backslash before every double quote and backslash; enclosed in double quotes when the
// argument holds white space or is empty.
COLstring PIPquoteArgument(const COLstring& Argument);
COLstring PIPjoinWindowsCommandLine(const COLvector<COLstring>& Arguments);

// Points the entries at the arguments' texts, entry 0 at the program's name (the first argument
// after its last slash or backslash). The entries stay valid while the arguments are neither
// changed nor destroyed.
void PIPmakeArgv(const COLvector<COLstring>& Arguments, PIPptrArray<char>* pArgvArrayOut);
