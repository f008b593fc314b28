// How often the schemas of the typed encodings let a field or sub-field element occur at least.
#pragma once

#include "../VXM/VXMcompositeGrammar.h"

// A field typed by a composite without sub-fields holds one plain value, and the typed
// encodings write its element only when the message gives it one. Such an element is optional
// even where strict grammar checking (Strict) makes the field required. pType is the field's
// composite, or null for a field of another type.
inline unsigned VXMtypedFieldMinOccurs(bool Strict, bool Required, const VXMcompositeGrammar* pType)
{
   return Strict && Required && (pType == nullptr || pType->countOfField() > 0) ? 1 : 0;
}
