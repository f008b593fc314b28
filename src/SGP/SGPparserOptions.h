// SGPparserOptions: where the raw parser takes each delimiter from. A delimiter setting is a
// character (0: disabled) and a header position: p >= 0 reads the character from the message
// at offset p after the header segment name; a negative position uses the character as it is.
#pragma once

#include "../COL/COLstring.h"

#include <cstdint>

struct SGPdelimiterOption
{
   char Character;
   int32_t Position;
};

class SGPparserOptions
{
public:
   SGPparserOptions();
   ~SGPparserOptions();

   SGPdelimiterOption& fieldDelimiter() { return m_Field; }
   const SGPdelimiterOption& fieldDelimiter() const { return m_Field; }
   SGPdelimiterOption& subFieldDelimiter() { return m_SubField; }
   const SGPdelimiterOption& subFieldDelimiter() const { return m_SubField; }
   SGPdelimiterOption& subSubFieldDelimiter() { return m_SubSubField; }
   const SGPdelimiterOption& subSubFieldDelimiter() const { return m_SubSubField; }
   SGPdelimiterOption& repeatDelimiter() { return m_Repeat; }
   const SGPdelimiterOption& repeatDelimiter() const { return m_Repeat; }
   SGPdelimiterOption& escapeCharacter() { return m_Escape; }
   const SGPdelimiterOption& escapeCharacter() const { return m_Escape; }

   const COLstring& headerSegment() const { return m_HeaderSegment; }
   void setHeaderSegment(const COLstring& Name) { m_HeaderSegment = Name; }
   char segmentDelimiter() const { return static_cast<char>(m_SegmentDelimiter); }
   void setSegmentDelimiter(char Delimiter)
   {
      m_SegmentDelimiter = static_cast<uint8_t>(Delimiter);
   }
   bool hl7Mode() const { return m_Hl7Mode; }
   void setHl7Mode(bool Hl7Mode) { m_Hl7Mode = Hl7Mode; }

   // The shortest text that holds every header character to be read: the header name's length
   // plus the largest non-negative position plus 1.
   int32_t maxPosition() const;
   // 0 when the options can parse; else the raw parser's result code (5 to 8).
   uint32_t validate() const;

private:
   SGPdelimiterOption m_Field;
   SGPdelimiterOption m_SubField;
   SGPdelimiterOption m_SubSubField;
   SGPdelimiterOption m_Repeat;
   SGPdelimiterOption m_Escape;
   int32_t m_SegmentDelimiter;
   COLstring m_HeaderSegment;
   bool m_Hl7Mode;
};
