// Free functions over COLvar: map members with a required-member error or a default,
// defaults set only when missing, strict conversions that report whether they succeeded,
// and conversions between variants and the core string containers. Unless stated, the
// functions take a map variant and a key.
#pragma once

#include "COLhashmap.h"
#include "COLstring.h"
#include "COLvar.h"
#include "COLvector.h"

typedef COLhashmap<COLstring, COLstring, COLhash<COLstring>> COLstringHashMap;

namespace COLvarUtils
{
// The member as text, boolean or integer; a missing member throws COLerror
// "<Key> parameter is required." (0x80000100).
COLstring requireString(const COLvar& Map, const COLstring& Key);
bool requireBool(const COLvar& Map, const COLstring& Key);
int requireInt(const COLvar& Map, const COLstring& Key);

// The member's string (empty for a member that is not a string), or Default when missing.
const COLstring& getStringRef(const COLvar& Map, const COLstring& Key, const COLstring& Default);
int getInt(const COLvar& Map, const COLstring& Key, int Default);

// Set the member only when it is missing.
void setDefault(COLvar& Map, const COLstring& Key, const char* Value);
void setDefault(COLvar& Map, const COLstring& Key, const COLstring& Value);
void setDefault(COLvar& Map, const COLstring& Key, const COLvar& Value);
void setDefault(COLvar& Map, const COLstring& Key, int Value);
void setDefault(COLvar& Map, const COLstring& Key, bool Value);
void ensureMap(COLvar& Map, const COLstring& Key);
void ensureArray(COLvar& Map, const COLstring& Key);

// Strict conversions: they return false and leave Out untouched when the value does not
// convert. toInt reads integers, doubles with an exact 32-bit value, and texts in decimal,
// octal (leading 0) or hexadecimal (leading 0x), with an optional minus sign.
bool toInt(const COLvar& Value, int& Out);
bool toBool(const COLvar& Value, bool& Out);
bool toString(const COLvar& Value, COLstring& Out);

void fromStrings(const COLvector<COLstring>& Strings, COLvar& Out);
// Appends each element's text; a value that is not an array adds nothing.
void toStrings(const COLvar& Array, COLvector<COLstring>& Out);
bool isArrayOfStrings(const COLvar& Value);
void fromHashMap(const COLstringHashMap& Strings, COLvar& Out);
// For a map variant: replaces the contents of Out with the members' texts.
void toHashMap(const COLvar& Map, COLstringHashMap& Out);

// The keys of a map variant, in map order.
void keys(const COLvar& Map, COLvector<COLstring>& Out);
// Makes each text a member (null when new); with SkipEmpty, empty texts are skipped.
void addKeys(const COLvector<COLstring>& Keys, COLvar& Map, bool SkipEmpty);
// Makes Target an array and appends a copy of each item of the array NewItems.
void appendItems(COLvar& Target, const COLvar& NewItems);
// Reverses an array in place.
void reverse(COLvar& Value);
} // namespace COLvarUtils

// The pieces of Text cut at Separator, as string elements of Out, which becomes an array. An
// empty text leaves Out untouched; an empty separator is a fatal assertion.
void COLsplit(COLvar& Out, const COLstring& Text, const COLstring& Separator);
// Appends the string elements of an array variant with Separator between them (optionally
// each in double quotes); other elements are skipped, other kinds append nothing.
void COLjoin(COLstring& Out, const COLvar& Array, const COLstring& Separator, bool Quote);
