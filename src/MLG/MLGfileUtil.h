// Shared routines of the message-file readers: byte-order marks, line-end analysis, the X12
// segment terminator and reading one segment.
#pragma once

#include "../COL/COLstring.h"

class MLGfileCursor;

// Line-end kinds, also used as flag sets.
enum
{
   MLGlineEndCR = 1,   // a CR not followed by LF
   MLGlineEndLF = 2,   // an LF not preceded by CR
   MLGlineEndCRLF = 4, // CR LF
   MLGlineEndSeparator = 8
};

// At position 0: steps over a UTF-8 byte-order mark, or stays at 0 when there is none.
void MLGskipByteOrderMark(MLGfileCursor& File);

// Whether the file begins (after a byte-order mark) with the first SizeOfStart bytes of Start;
// SizeOfStart is at most 16.
bool MLGfileStartsWith(const COLstring& Path, const char* Start, unsigned SizeOfStart);

// The kinds of line end the file holds, as flags; a CR at the very end counts for nothing.
int MLGanalyzeLineEnds(const COLstring& Path);

// The last byte of the fixed-length (106-byte) ISA segment at the start of the file, or
// Default when the file does not start with a whole ISA segment.
char MLGx12SegmentTerminator(const COLstring& Path, char Default);

// Reads bytes into Out (cleared first) up to the next line end of the set LineEnds, which it
// consumes; a separator byte that is CR or LF counts as that line end. Returns the kind found,
// or 0 at the end of the file. A byte equal to EndOfData moves the file to its end. A CR that
// is no line end of the set stays in the data, except at the very end of the file.
int MLGreadSegment(MLGfileCursor& File, COLstring& Out, int LineEnds, char EndOfData,
                   char Separator);
