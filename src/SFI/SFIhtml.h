// Escaping text for HTML, and cutting marked-up text to a number of visible characters while
// keeping the closing tags of the elements left open.
//
// The escapes: '"' "&quot;", '&' "&amp;", ';' "&#59;", '<' "&lt;", '>' "&gt;". Line breaks
// are written as "<br>". A length of 0 or less writes nothing; string outputs are appended to.
#pragma once

#include <cstdint>

class COLsink;
class COLstring;

// The five escapes.
void SFIhtmlEscape(const char* Text, int32_t Length, COLsink& Target);
void SFIhtmlEscape(const char* Text, int32_t Length, COLstring& Output);

// The five escapes, and line feeds as line breaks.
void SFIhtmlEscapeWithBreaks(const char* Text, int32_t Length, COLsink& Target);
void SFIhtmlEscapeWithBreaks(const char* Text, int32_t Length, COLstring& Output);

// The five escapes, zero bytes as spaces, and every line end (carriage return, line feed, or
// both) as one line break.
void SFIhtmlEscapeText(const char* Text, int32_t Length, COLsink& Target);
COLstring SFIhtmlEscapeText(const COLstring& Input);

// Only line ends as line breaks; nothing else changes.
void SFIhtmlLineBreaks(const char* Text, int32_t Length, COLsink& Target);
void SFIhtmlLineBreaks(const char* Text, int32_t Length, COLstring& Output);

// Writes Text cut after MaxVisible visible characters (a character reference counts as one, a
// tag as none), then the closing tags of elements opened before the cut, then Ellipsis if any
// text was dropped. Tags opened and closed wholly after the cut vanish with their content.
// Nothing is read at or past Length.
void SFIhtmlTruncate(const char* Text, unsigned Length, const COLstring& Ellipsis,
                     unsigned MaxVisible, COLsink& Target);
void SFIhtmlTruncate(const char* Text, unsigned Length, const COLstring& Ellipsis,
                     unsigned MaxVisible, COLstring& Output);
