// COLrepeatLimit: how often one field of a message may repeat, and the error that refuses a
// message past it. Every message parser keeps to it (versions 0 and 1 in VXP, version 2 in SGP),
// so a message is refused alike whichever parser a configuration names.
#pragma once

#include "COLstring.h"

#include <cstdint>

// Each repeat costs a model object of about a hundred bytes for one byte of text: a field of a
// million repeat delimiters would take hundreds of megabytes. No real message repeats a field
// anywhere near this often.
constexpr uint32_t COLmaximumRepeats = 10000;
// The error code of a message refused for a field repeated past the limit.
constexpr uint32_t COLtooManyRepeatsCode = 0x80001206;

// The description of error COLtooManyRepeatsCode: "Field <Field> of segment <Segment> (<Name>)
// repeats more than 10000 times. The message is refused." Segment counts from 1, as the
// segments of the message do.
COLstring COLtooManyRepeatsText(uint32_t Field, uint32_t Segment, const COLstring& Name);
