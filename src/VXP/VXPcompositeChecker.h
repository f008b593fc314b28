// VXPcompositeChecker: types one field repeat of a parsed segment. It walks the untyped field
// node and its components in step with the field's composite grammar, creates the matching
// typed nodes and stores every leaf converted to its data type, with a value state:
//   0 absent or null in the message, 1 a value was stored, 2 a date-time text that did not
//   parse (also the state of an untouched node), 3 the HL7 null "" (two double quotes).
// Text that does not fit its type is not an error: numbers convert as far as they go and an
// unparsable date-time keeps state 2. An integer whose digits do not fit in 64 bits is kept as
// its text, a string leaf with state 2, so that no different number stands in for it. Only
// contract failures, a date-time grammar that requires every field given a text that ends
// early, and a date-time value whose sub-field has no grammar (VXMnoDateTimeGrammar, which the
// segment checker places in its field) are thrown. A composite without sub-fields is simple: its
// field holds one value, stored as a string.
#pragma once

#include "../VXM/VXMdataType.h"

class SCCescaper;
class VXMcompositeGrammar;
class VXMtypedMessageTree;
class VXMuntypedMessageTree;
class VXPmessageBuffer;

class VXPcompositeChecker
{
public:
   // Types the untyped node (one field repeat or a nested composite) into the typed node.
   // ReportErrors is handed to the unescaping of string values.
   static void checkComposite(VXMuntypedMessageTree& Untyped, VXMtypedMessageTree& Typed,
                              const VXMcompositeGrammar& Grammar, SCCescaper& Escaper,
                              const VXPmessageBuffer* pBuffer, bool ReportErrors);
   // One sub-field: nested composites recurse, other types go to checkLeaf.
   static void checkCompositeField(VXMuntypedMessageTree& Untyped, VXMtypedMessageTree& Typed,
                                   const VXMcompositeGrammar& Grammar, unsigned FieldIndex,
                                   SCCescaper& Escaper, const VXPmessageBuffer* pBuffer,
                                   bool ReportErrors);
   // Converts and stores one leaf value.
   static void checkLeaf(VXMuntypedMessageTree& Untyped, const VXMcompositeGrammar& Grammar,
                         VXMtypedMessageTree& Typed, unsigned FieldIndex, SCCescaper& Escaper,
                         bool ReportErrors);

private:
   // Converts the value to Type and stores it; Grammar and FieldIndex give a date-time its
   // grammar.
   static void storeLeaf(VXMuntypedMessageTree& Untyped, VXMtypedMessageTree& Typed,
                         VXMdataType Type, const VXMcompositeGrammar& Grammar,
                         unsigned FieldIndex, SCCescaper& Escaper, bool ReportErrors);
};

// The integer reading of parser versions 0 and 1: optional blanks and sign, then the decimal
// digits up to the first other character ("1a" reads as 1, no digits as 0). Digits beyond the
// signed 64-bit range give false and leave Result as it was: they are no number to store.
bool VXPreadLenientInteger(const char* pText, long long& Result);
// A double read as the C library's strtod reads it in the "C" locale, whatever the process
// locale is.
double VXPreadLenientDouble(const char* pText);
