// Whether Name is selected by a whitespace-separated list of wildcard patterns ('*' any run,
// '?' one character). A token starting with '-' excludes; the last matching token decides; an
// empty list selects nothing.
#pragma once

#include "COLstring.h"

bool COLmatchPatternList(const COLstring& PatternList, const COLstring& Name);
