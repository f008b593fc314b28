// Percent-encoding of whole texts.
#pragma once

class COLstring;

// The rules of SFIuriEscapeFilter::writeEscaped.
COLstring SFIuriEscape(const COLstring& Input, bool SpaceAsPlus, bool KeepMarks);
// The rules and errors of SFIuriUnescapeFilter, including the check for an incomplete escape
// at the end.
COLstring SFIuriUnescape(const COLstring& Input);
