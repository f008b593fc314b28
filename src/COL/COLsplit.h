// Cutting a string into pieces and joining pieces back. Pieces are appended to the caller's
// vector and joined text to the caller's string; nothing is cleared first.
#pragma once

#include "COLstring.h"
#include "COLvector.h"

// Appends the pieces of Text cut at every occurrence of Separator: n occurrences give n + 1
// pieces. An empty Text appends nothing; an empty Separator is a fatal assertion.
void COLsplit(COLvector<COLstring>& Pieces, const COLstring& Text, const COLstring& Separator);
// Appends the pieces with Separator between them, each in double quotes when Quote is set.
void COLjoin(COLstring& Out, const COLvector<COLstring>& Pieces, const COLstring& Separator,
             bool Quote);
// Appends the words of Text (white space: bytes 9 to 13 and space) and, with KeepWhitespace, the
// white-space runs between them; returns how many pieces were appended.
unsigned COLsplitWhitespace(COLvector<COLstring>& Pieces, const COLstring& Text,
                            bool KeepWhitespace);
