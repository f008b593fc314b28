// Date-time fields as message text: digits laid out by a date-time grammar's mask (year, month,
// day, hour, minute, second, an optional ".SSSS" fraction and a "+/-ZZZZ" zone offset).
#pragma once

#include "../COL/COLstring.h"

class VXMdateTimeGrammar;
class VXMdateTimeInternal;

// Reads Text by the grammar's mask into Value. Empty text and the HL7 null ("") make Value null.
// True when every item read well and Value is valid; a text shorter than the mask is accepted
// with the later fields at their defaults, unless the grammar requires all fields: then it
// throws COLerror 0x80000600 ("Invalid date/time format '...").
bool VXPparseDateTime(const VXMdateTimeGrammar& Grammar, const char* Text,
                      VXMdateTimeInternal& Value);

// Reads a zone offset (sign, then one to four digits: h, hh, hmm or hhmm) at Position, which
// moves past what was read. False when there is no sign or no digit after it.
bool VXPparseZoneOffset(const char*& Position, int& OffsetInMinutes);

// Writes Value by the grammar's mask into Output (replaced). A null value gives the empty text.
void VXPformatDateTime(const VXMdateTimeGrammar& Grammar, const VXMdateTimeInternal& Value,
                       COLstring& Output);
