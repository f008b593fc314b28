// SGPparser: splits one message text into an SGMsegmentList. It finds the message's delimiters
// in the header segment, gives each delimiter byte a token class and walks the text once,
// pointing every value straight into the text (no byte is copied). It knows nothing of message
// grammars.
//
// Result codes of parse:
//   0 parsed
//   1 two delimiters, or the escape character and a delimiter, are the same character
//   2 the text is shorter than the header needs
//   3 HL7 mode: the two field delimiters around the encoding characters were not found
//   4 the text does not begin with the header segment name
//   5 HL7 mode without a header segment name
//   6 no segment delimiter
//   7 HL7 mode with the field delimiter disabled (by the options, or by a NUL byte at its
//     place in the header)
//   8 HL7 mode with the sub-field delimiter disabled but the sub-sub-field delimiter enabled
//   9 a field repeats more than MaximumRepeats times; errorSegment and errorField tell which
// After codes 1 to 4, and 7 for a NUL byte in the header, errorValue points into the text at
// what the parse objects to.
#pragma once

#include "../COL/COLrepeatLimit.h"
#include "../COL/COLstring.h"
#include "../SGM/SGMdelimiters.h"
#include "../SGM/SGMvalue.h"

#include <cstdint>

class SGMsegmentList;
class SGPparserOptions;
class SGPparserPrivate;

class SGPparser
{
public:
   SGPparser();
   ~SGPparser();
   SGPparser(const SGPparser&) = delete;
   SGPparser& operator=(const SGPparser&) = delete;

   // Refills List from Text (Length bytes; a NUL byte ends the text earlier). The values point
   // into Text, which the caller keeps unchanged while the list is read. Delimiters receives the
   // message's field, repeat, component, sub-component and escape characters; its segment
   // character is left as the caller set it.
   uint32_t parse(const char* Text, uint32_t Length, SGMsegmentList& List,
                  SGMdelimiters& Delimiters, const SGPparserOptions& Options);

   // The repeat limit every message parser keeps to (COLrepeatLimit.h).
   static constexpr uint32_t MaximumRepeats = COLmaximumRepeats;

   const SGMvalue& errorValue() const;
   // After code 9: the segment's index in the list (from 0) and the field's number (the first
   // field after the segment name is 1).
   uint32_t errorSegment() const;
   uint32_t errorField() const;

private:
   SGPparserPrivate* pMember;
};

// The process-wide scanner choice of the exported switch _VXMoptimizeForUtf8: on, the byte
// scanner; off (the default), the multibyte scanner. A text run ends at the first delimiter
// byte under either, so a delimiter never hides inside what the process locale would read as a
// multibyte character, and both cut every text the same way.
void SGPsetOptimizeForUtf8(bool On);
bool SGPoptimizeForUtf8();
