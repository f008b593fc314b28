// Parse settings of parser version 2 taken from a configuration, and the escape check that
// decodes every value of a segment in place.
#pragma once

#include "SGCerror.h"

#include <cstdint>

class SCCescaper;
class SGMstringPool;
class SGPparserOptions;
class VXMconfig;
struct SGMdelimiters;

// The raw parser's options: header name, delimiter characters, their header positions (counted
// from the end of the header name; -1 when not read or when before it), segment delimiter and
// HL7 mode (three or more header fields to skip).
void SGCsetParserOptions(const VXMconfig& Config, SGPparserOptions& Options);
// The message delimiters from the configuration's levels and escape character; entries the
// levels do not give keep their values.
void SGCsetDelimiters(const VXMconfig& Config, SGMdelimiters& Delimiters);
// The escaper's decoding side from the delimiters and the configuration's escape letters.
void SGCsetEscaper(const VXMconfig& Config, const SGMdelimiters& Delimiters, SCCescaper& Escaper);

// Decodes every value of a segment; a value the decoder rejects becomes an
// SGCerrorInvalidEscape. Decoded texts go into Pool when one is given. Fields 0 and 1 of the
// first segment in HL7 mode (the field delimiter and the encoding characters) are skipped.
// PoolHoldsOnlyDecoded: the caller vouches that the pool holds nothing but texts this check
// decoded in other segments, so that every value of this segment still lies in the message.
void SGCcheckEscapes(const SCCescaper& Escaper, bool IsFirstSegment, bool IsHeader,
                     SGMsegment& Segment, uint32_t SegmentIndex, const VXMsegmentGrammar& Grammar,
                     SGMstringPool* pPool, SGCerrorList& Errors, bool Strict,
                     bool PoolHoldsOnlyDecoded = false);
