// VXMcompositeNesting: how deep composites may nest within one value. A sub-field may be typed
// by the composite that holds it, directly or through others (definition files carry such
// composites, and the editing calls make them). A walk that steps down the message with each
// composite ends where the message ends; one that follows the sub-fields alone (a plain value
// read as the first component, a composite of one sub-field standing for it) would go on
// without end. Each walk counts its composite levels with a VXMcompositeNesting, which refuses
// the level past VXMmaximumCompositeNesting with VXMcompositeTooDeep, naming the composite;
// loops that only look along first sub-fields stop after as many steps.
#pragma once

#include "../COL/COLerror.h"

class VXMcompositeGrammar;
class VXMsegmentGrammar;

constexpr unsigned VXMmaximumCompositeNesting = 64;

class VXMcompositeTooDeep : public COLerror
{
public:
   // Doing: what the walk does ("parsing", "generating"); Composite: the composite entered one
   // level past the maximum.
   VXMcompositeTooDeep(const char* Doing, const VXMcompositeGrammar& Composite);
   // The same refusal placed in field FieldIndex (from 0) of Segment.
   [[noreturn]] void throwInField(const VXMsegmentGrammar& Segment, unsigned FieldIndex) const;

private:
   COLstring Subject; // "Error parsing XPN composite"
};

// One composite level of the walk running on this thread, for as long as the object lives.
class VXMcompositeNesting
{
public:
   VXMcompositeNesting(const char* Doing, const VXMcompositeGrammar& Composite);
   ~VXMcompositeNesting();
   VXMcompositeNesting(const VXMcompositeNesting&) = delete;
   VXMcompositeNesting& operator=(const VXMcompositeNesting&) = delete;
};
