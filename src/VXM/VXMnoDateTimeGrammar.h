// VXMnoDateTimeGrammar: the fault of a definition whose date-time sub-field refers to no
// date-time grammar, as a definition file may have it. Such a sub-field loads, saves and can be
// edited, but a value in it can be neither read from a message nor written into one: the code
// that would read or write the value raises this error instead, naming the sub-field, the
// segment field that holds it when known, and the configuration.
#pragma once

#include "../COL/COLerror.h"

class VXMcompositeGrammar;
class VXMdateTimeGrammar;
class VXMsegmentGrammar;

class VXMnoDateTimeGrammar : public COLerror
{
public:
   // Sub-field SubFieldIndex (from 0) of Composite, without the segment field around it.
   VXMnoDateTimeGrammar(const VXMcompositeGrammar& Composite, unsigned SubFieldIndex);
   // The same fault placed in field FieldIndex (from 0) of Segment.
   [[noreturn]] void throwInField(const VXMsegmentGrammar& Segment, unsigned FieldIndex) const;

private:
   COLstring Subject; // "Date-time sub-field n (name) of composite X"
   COLstring Verdict; // " has no date-time grammar in configuration `Y'."
};

// The date-time grammar of a date-time sub-field; throws VXMnoDateTimeGrammar when it has none.
const VXMdateTimeGrammar& VXMrequireDateTimeGrammar(const VXMcompositeGrammar& Composite,
                                                    unsigned SubFieldIndex);

// Throws the fault of sub-field SubFieldIndex of Composite, placed in field FieldIndex of Segment.
[[noreturn]] void VXMthrowNoDateTimeGrammar(const VXMcompositeGrammar& Composite,
                                            unsigned SubFieldIndex,
                                            const VXMsegmentGrammar& Segment, unsigned FieldIndex);
