// Text pieces of the data-type errors: kinds 0 double, 1 integer, 2 date-time.
#pragma once

#include <cstdint>

class COLostream;
class LEGerror;

// "Invalid double format", "Invalid integer format" or "Invalid datetime format".
void SGCformatErrorKind(uint32_t Kind, COLostream& Stream);
// Nothing for repeat 0, else " (repeat N)".
void SGCformatRepeat(uint32_t Repeat, COLostream& Stream);
// "s" for 2 or more.
void SGCformatPlural(uint32_t Count, COLostream& Stream);
// SegmentGrammarErrorCode and SegmentGrammarErrorDescription of a kind.
void SGCsetErrorKindParameters(uint32_t Kind, LEGerror& Error);
