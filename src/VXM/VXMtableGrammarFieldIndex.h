// The field index of a table grammar node in one configuration: -1 (none), or, on a table node
// bound to a segment node of the message grammar, one of that segment's fields. The
// definition-file checks and the editing calls hold the same rule, with the same reasons.
#pragma once

#include "../COL/COLstring.h"

#include <cstdint>

class VXMmessageGrammar;

constexpr uint32_t VXMnoFieldIndex = 0xFFFFFFFF;

// Why FieldIndex cannot stand on a node that is a table node (IsNode) or a group, bound to
// pBound (null: to nothing): "a group has no field index, only -1", ...; empty when it can.
COLstring VXMtableGrammarFieldIndexFault(bool IsNode, const VXMmessageGrammar* pBound,
                                         uint32_t FieldIndex);
