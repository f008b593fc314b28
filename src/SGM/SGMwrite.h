// Text writers of the string-pool model. Values are written byte for byte: nothing is escaped.
#pragma once

#include "SGMdelimiters.h"

#include <cstdint>

class COLostream;
class SGMfield;
class SGMsegment;
class SGMsegmentList;

// One segment without a terminator. A segment named exactly "MSH" starts at field position 1:
// its position 0 is the field delimiter, which the writer puts before every field anyway.
void SGMwriteSegment(const SGMsegment& Segment, const SGMdelimiters& Delimiters,
                     COLostream& Stream);
// Every segment, each followed by the stream's line end (not the segment delimiter).
void SGMwriteSegmentList(const SGMsegmentList& List, const SGMdelimiters& Delimiters,
                         COLostream& Stream);
// One repeat of a field: its components joined by the component delimiter.
void SGMwriteField(const SGMfield& Field, const SGMdelimiters& Delimiters, COLostream& Stream);
// One field with all its repeats.
void SGMwriteSegmentField(const SGMsegment& Segment, int32_t FieldIndex,
                          const SGMdelimiters& Delimiters, COLostream& Stream);
// One component with its sub-components.
void SGMwriteSubField(const SGMfield& Field, int32_t SubFieldIndex,
                      const SGMdelimiters& Delimiters, COLostream& Stream);
