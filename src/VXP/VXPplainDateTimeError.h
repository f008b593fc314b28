// VXPplainDateTimeError: a date-time value set on a field or sub-field typed by a composite
// without sub-fields. Such a composite holds one value, written as its text; a date-time has no
// date-time grammar there to be written by, so generation stops with this error rather than
// drop the value. The segment generator places it in its segment field (throwInField).
#pragma once

#include "../COL/COLerror.h"

class VXMcompositeGrammar;
class VXMsegmentGrammar;

class VXPplainDateTimeError : public COLerror
{
public:
   explicit VXPplainDateTimeError(const VXMcompositeGrammar& Composite);
   // The same error placed in field FieldIndex (from 0) of Segment.
   [[noreturn]] void throwInField(const VXMsegmentGrammar& Segment, unsigned FieldIndex) const;

private:
   COLstring Subject; // "The date-time value set on composite X"
   COLstring Verdict; // " cannot be written: ..."
};
