// Small segment tests shared by the readers.
#pragma once

#include "../COL/COLstring.h"

#include <cstring>

inline bool MLGstartsWith(const COLstring& Text, const char* Prefix, int PrefixLength)
{
   return Text.size() >= PrefixLength && std::memcmp(Text.c_str(), Prefix, PrefixLength) == 0;
}

inline bool MLGstartsWith(const COLstring& Text, const COLstring& Prefix)
{
   return MLGstartsWith(Text, Prefix.c_str(), Prefix.size());
}

// The segment's tag is exactly Tag: Tag followed by the end of the segment or a byte that is
// not a letter or digit (the field separator).
inline bool MLGisSegment(const COLstring& Segment, const char* Tag)
{
   const int Length = static_cast<int>(std::strlen(Tag));
   if (!MLGstartsWith(Segment, Tag, Length))
      return false;
   if (Segment.size() == Length)
      return true;
   const unsigned char Next = static_cast<unsigned char>(Segment[Length]);
   return !((Next >= 'A' && Next <= 'Z') || (Next >= 'a' && Next <= 'z') ||
            (Next >= '0' && Next <= '9'));
}

// Whether a segment holds nothing but white space and control bytes: the blank lines and
// end-of-file marks found between the messages of real files.
inline bool MLGisBlank(const COLstring& Segment)
{
   for (int i = 0; i < Segment.size(); ++i)
   {
      if (static_cast<unsigned char>(Segment[i]) > ' ')
         return false;
   }
   return true;
}
