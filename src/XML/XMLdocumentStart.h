#pragma once
// The start of a message or table document: the readers take a document as a NUL-terminated
// text, which a UTF-16 document cannot be (its characters hold zero bytes), so one is refused
// by name rather than read as the few bytes before its first zero byte.

#include "../COL/COLstring.h"

#include <cstddef>

// Throws COLerror 0x80000500 when the document begins with a UTF-16 byte-order mark, or is the
// single '<' that is left of a UTF-16 document without one.
void XMLrefuseUtf16Document(const char* Text, size_t Length);
inline void XMLrefuseUtf16Document(const COLstring& Text)
{
   XMLrefuseUtf16Document(Text.c_str(), static_cast<size_t>(Text.size()));
}
