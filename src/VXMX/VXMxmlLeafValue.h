// Helpers shared by the typed tree formatters for writing leaf values.
#pragma once

class VXMcompositeGrammar;
class VXMdateTimeGrammar;

// The date-time grammar of field FieldIndex of pComposite, descending through fields of
// composite type into their first field; null when there is none. A field reached that is not
// a date-time field throws the composite's own error.
const VXMdateTimeGrammar* VXMleafDateTimeGrammar(const VXMcompositeGrammar* pComposite,
                                                 unsigned FieldIndex);
