// VXPcompositeGenerator: the composite side of message generation. checkFields compares a
// typed composite with its grammar before it is written and records, as per-node errors of the
// untyped node being written, missing required sub-fields and ignored extra information.
#pragma once

class VXMcompositeGrammar;
class VXMtypedMessageTree;
class VXMuntypedMessageTree;

class VXPcompositeGenerator
{
public:
   // Never throws. A missing required sub-field adds "Required fields missing: " with the field
   // lines (code 0) to Untyped and clears AllWell; every typed sub-node beyond the grammar adds
   // "Warning extra field information ignored." (code 2) to the matching untyped sub-node.
   static void checkFields(VXMtypedMessageTree& Typed, VXMuntypedMessageTree& Untyped,
                           const VXMcompositeGrammar& Grammar, bool& AllWell);
};
