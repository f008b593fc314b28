/*
 * Supplies the defaults that derived constructors may replace, a by-value form of readMessage
 * built on the virtual one, and the helpers that word structure errors.
 */
#include "MLGreader.h"

#include "../COL/COLascii.h"
#include "../COL/COLerror.h"
#include "../COL/COLostream.h"


MLGreader::MLGreader(unsigned Format)
    : m_Format(Format), m_MessageDelimiter("\r\n"), m_SegmentDelimiter("\r"), m_EndOfDataByte(0)
{
}

MLGreader::~MLGreader() {}

COLstring MLGreader::readMessage()
{
   COLstring Message;
   readMessage(Message);
   return Message;
}

bool MLGreader::setMessageStart(const COLstring&)
{
   return false;
}

void MLGthrowStructureError(const char* Source, const COLstring& Path, uint64_t Offset,
                            const COLstring& Problem)
{
   COLstring Text;
   COLostream Stream(Text);
   Stream << "Malformed message file '" << Path << "' at offset " << Offset << ": " << Problem;
   throw COLerror(Text, __LINE__, Source, 0x80003000);
}

COLstring MLGsegmentTag(const COLstring& Segment)
{
   // Stops at the first byte that is not a letter or digit: N1*PE gives 'N1', and a segment that
   // starts with a separator gives just the two quotes.
   int Length = 0;
   while (Length < 3 && Length < Segment.size() &&
          COLisAsciiAlnum(Segment[Length]))
      ++Length;
   return "'" + Segment.substr(0, Length) + "'";
}
