// The parse of parser version 2: the raw parser splits the text into the engine's segment list,
// the message is identified, parsed against its grammar, each segment runs its field
// equations, is checked (when the engine rejects bad segment grammar), unescaped and checked by
// its validation rules, and the parsed tree is mapped into the result table, over which the
// incoming table equations then run.
#pragma once

#include "../COL/COLref.h"

#include <cstdint>

class LAGenvironment;
class SGCplans;
class SGMsegmentList;
class VXMengineInternal;
class VXMtableInternal;

// Text holds Length bytes; nothing past them is read, so Text may be part of a longer text (the
// message without its surrounding blanks). Returns the identified message's index; every
// failure is raised as an error that names the fault and where it is. Plans keeps what is
// worked out from the engine's definitions for the next message.
uint32_t VXJparseVersion2(const char* Text, int32_t Length, VXMengineInternal& Engine,
                          const COLref<SGMsegmentList>& SegmentList, LAGenvironment& Environment,
                          VXMtableInternal& ResultTable, SGCplans& Plans);
