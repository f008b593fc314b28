// Character positions of values in a segment's text (name, then fields, repeats, components and
// sub-components, each after its delimiter), computed from the string-pool model without
// writing the segment out; and the marker line that points at a faulty value.
#pragma once

#include <cstdint>

class COLostream;
class SGMsegment;

uint32_t SGCvalueWidth(const SGMsegment& Segment, uint32_t Field, uint32_t Repeat,
                       uint32_t SubField, uint32_t Value);
uint32_t SGCsubFieldWidth(const SGMsegment& Segment, uint32_t Field, uint32_t Repeat,
                          uint32_t SubField);
uint32_t SGCfieldRepeatWidth(const SGMsegment& Segment, uint32_t Field, uint32_t Repeat);
uint32_t SGCfieldWidth(const SGMsegment& Segment, uint32_t Field);
uint32_t SGCsegmentStartColumn(const SGMsegment& Segment, uint32_t Field, uint32_t Repeat,
                               uint32_t SubField, uint32_t Value);
uint32_t SGCsegmentEndColumn(const SGMsegment& Segment, uint32_t Field, uint32_t Repeat,
                             uint32_t SubField, uint32_t Value);
uint32_t SGCsubFieldEndColumn(const SGMsegment& Segment, uint32_t Field, uint32_t Repeat,
                              uint32_t SubField);
uint32_t SGCfieldRepeatEndColumn(const SGMsegment& Segment, uint32_t Field, uint32_t Repeat);
uint32_t SGCsegmentEndOfText(const SGMsegment& Segment);

// Start spaces and end - start carets (one when they are equal); nothing for start 0xFFFFFFFF.
void SGCwriteMarker(uint32_t Start, uint32_t End, COLostream& Stream);

// The bytes of context an error quotes on each side of the value it marks, and at most of that
// value itself.
constexpr uint32_t SGCquotedContext = 2048;
// A segment's text, a line end and the marker line under columns Start to End of that text, as
// SGCwriteMarker writes it. A long text is cut to a window of SGCquotedContext bytes on each
// side of the marked value (and of the value's own first bytes when it is longer), with "..."
// where it was cut; the marker keeps pointing at the same bytes.
void SGCwriteMarkedText(const char* pText, uint32_t Size, uint32_t Start, uint32_t End,
                        COLostream& Stream);
