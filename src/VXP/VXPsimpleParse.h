// The simple parse: tokenises message text into an untyped tree and identifies its message
// definition, without the grammar check or the mapping into tables.
#pragma once

#include "../COL/COLstring.h"

class VXMengineInternal;
class VXMuntypedMessageTree;
class VXPparseContext;

// Runs the configuration's global inbound script on Message (VXPglobalScripts.h), clears Tree,
// resets Context and tokenises the script's result into Tree, then walks the match order.
// Answers the index of the identified definition, or the count of message definitions when
// none matched. A script failure raises "Global Inbound Script error: ..." (0x80000100).
unsigned VXPsimpleParse(VXMengineInternal& Engine, VXPparseContext& Context,
                        const COLstring& Message, VXMuntypedMessageTree& Tree);
