// LANsourceText: the bytes of a script's source and the characters they stand for. A script is
// Python source, which is Unicode, held as bytes in the engine's text mode: in UTF-8 text as
// UTF-8 (a coding declaration is not read); in 8-bit text as ISO-8859-1, one byte a character,
// unless its first or second line declares a coding that CPython reads as UTF-8 (a comment such
// as "# -*- coding: utf-8 -*-", or "# coding: u8"): its bytes are then UTF-8, and it may hold any
// character. So a script means the same whether a host sets its bytes or a definition file holds
// its characters, in each mode, and a definition saves to the same file in either mode.
#pragma once

#include "../COL/COLstring.h"

#include <cstddef>

// The line put before a file's script that 8-bit text could not hold otherwise; a save leaves
// it out again.
extern const char LANutf8Declaration[];

// Whether the first or second line of Source declares UTF-8 as CPython reads a coding
// declaration: a comment holding "coding:" or "coding=" and then, after blanks, a name CPython
// resolves to a UTF-8 codec (utf-8 and every utf-8-..., utf8, u8, utf, cp65001, utf8_ucs2,
// utf8_ucs4, utf_8_sig, in any case and with '-', '_' or '.' as CPython's codec lookup
// normalises them); the second line counts only after a first line that is blank or a comment.
bool LANsourceDeclaresUtf8(const COLstring& Source);

// The source to hold for a script whose characters are the UTF-8 text Characters (a definition
// file's). In 8-bit text: ISO-8859-1 when it declares no UTF-8 and holds no character above
// U+00FF; else its UTF-8, under LANutf8Declaration when it declares none (or begins with that
// line: see LANsourceToSave).
COLstring LANsourceFromCharacters(const COLstring& Characters, bool Utf8Text);

// The source a save writes for the held Source: in 8-bit text without the LANutf8Declaration
// line LANsourceFromCharacters put before it, so that the file holds what it was loaded from
// and what UTF-8 text saves.
COLstring LANsourceToSave(const COLstring& Source, bool Utf8Text);

// The characters of the held Source as UTF-8 (what the compiler and a definition file take).
// False, with the offset of the first byte that is no part of a UTF-8 character in IllegalAt,
// when the source's bytes are UTF-8 and one of them is not.
bool LANsourceCharacters(const COLstring& Source, bool Utf8Text, COLstring& Characters,
                         size_t& IllegalAt);
