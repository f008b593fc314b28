// Segment validation rules under parser version 2: one rule of a segment grammar's field run
// against one segment of the string-pool model. A rule that passes returns; a rule that fails
// throws a LEGerror (code 0x80002006 and the rule's failure parameters).
//
// A rule that cannot do its check fails every value, saying why: a regular expression that does
// not compile, or a script that does not compile. A Python rule without script text passes.
// The interpreter side of the script runner is not part of this build yet: a compiled Python
// rule fails with the error that names its hook.
#pragma once

#include "../COL/COLref.h"

class SGMsegment;
class SGMstringPool;
class VXMengineInternal;
class VXMsegmentValidationRule;

void SGCdoSegmentValidationRule(const VXMsegmentValidationRule& Rule,
                                const COLref<SGMstringPool>& Pool,
                                const COLref<SGMsegment>& Segment, VXMengineInternal& Engine);
