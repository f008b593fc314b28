// How often the schemas of the typed encodings let a field or sub-field element occur at least.
#pragma once

#include "../VXM/VXMcompositeGrammar.h"

// A composite without sub-fields types nothing: a field of that type holds no value in the
// typed tree, and the typed encodings write no element for it. Such an element is optional
// even where strict grammar checking (Strict) makes the field required. pType is the field's
// composite, or null for a field of another type.
inline unsigned VXMtypedFieldMinOccurs(bool Strict, bool Required, const VXMcompositeGrammar* pType)
{
   return Strict && Required && (pType == nullptr || pType->countOfField() > 0) ? 1 : 0;
}
