// Which composites give a field or sub-field one value: the XML writers write such a field as
// its text, and the schemas declare it as text.
#pragma once

class VXMcompositeGrammar;

// True when a field or sub-field of type pType holds one value: no type, a composite without
// sub-fields, or one whose only sub-field is not typed by a composite or is typed by a composite
// that is simple itself. A composite whose only sub-field is a composite of several sub-fields
// (WRAP{HD}) is not simple: its value is that composite's parts.
bool VXMisSimpleComposite(const VXMcompositeGrammar* pType);
