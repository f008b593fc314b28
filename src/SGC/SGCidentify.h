// Message and segment identification on the string-pool model: single values read at the node
// addresses of identifiers and compared with their patterns.
#pragma once

#include "../COL/COLstring.h"

#include <cstdint>

class SCCescaper;
class SGMsegment;
class SGMsegmentList;
class SGMvalue;
class VXMengineInternal;
class VXMidentifier;
class VXMmessageDefinitionInternal;
class VXMmessageNodeAddress;
class VXMsegmentGrammar;

// The value an address names inside a segment: level 0 gives the field and its repeat, level 1
// the component, level 2 the sub-component. Null when the address is empty or any index is out
// of range.
const SGMvalue* SGCvalueAt(const SGMsegment& Segment, const VXMmessageNodeAddress& Address);
// The segment's name equals the grammar's name (length and bytes) and every identifier of the
// grammar matches its value, or accepts the empty text when the segment has no such value.
bool SGCsegmentMatches(const SGMsegment& Segment, const VXMsegmentGrammar& Grammar);
// The index of the first segment named Name, or -1.
int32_t SGCfindSegment(const SGMsegmentList& List, const COLstring& Name);
// The first segment named by the identifier has a value at its address whose plain text (escape
// sequences decoded by Escaper, the decoder of the message's delimiters) matches; a missing
// segment or value fails. A sequence that does not decode is tested as received.
bool SGCidentifierMatches(const SGMsegmentList& List, const VXMidentifier& Identifier,
                          const SCCescaper& Escaper);
// The definition has identifiers and every one matches.
bool SGCmessageMatches(const SGMsegmentList& List, const VXMmessageDefinitionInternal& Message,
                       const SCCescaper& Escaper);
// The first definition in the current configuration's match order whose identifiers all match;
// else the last of the order when the last message matches all; else countOfMessage().
uint32_t SGCmatchMessage(const SGMsegmentList& List, const VXMengineInternal& Engine,
                         const SCCescaper& Escaper);
