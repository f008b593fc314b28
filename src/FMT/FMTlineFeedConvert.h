#pragma once
// Line-end conversion: every line end, lone CR and lone LF of a text becomes one given line end.

#include "../COL/COLstring.h"

class COLostream;

// No limit on the length of the converted text.
const unsigned FMTnoLengthLimit = 4294967295u;

// Text with every occurrence of LineEnd, every CR and every LF replaced by LineEnd (so a
// CR LF pair gives one line end only when LineEnd is CR LF). A text longer than
// MaximumLength is first cut to that length and followed by a notice naming both lengths.
COLstring FMTlineFeedConvert(const COLstring& Text, const COLstring& LineEnd,
                             unsigned MaximumLength = FMTnoLengthLimit);

// Writes FMTlineFeedConvert of a C text, without a length limit, when inserted into a stream.
class FMTlineFeedConvertManip
{
public:
   FMTlineFeedConvertManip(const char* Text, const char* LineEnd) : m_Text(Text), m_LineEnd(LineEnd)
   {
   }
   const char* text() const { return m_Text; }
   const char* lineEnd() const { return m_LineEnd; }

private:
   const char* m_Text;
   const char* m_LineEnd;
};

COLostream& operator<<(COLostream& Stream, const FMTlineFeedConvertManip& Manip);
