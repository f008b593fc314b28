// Reading X12 segments, shared by the two X12 readers.
#pragma once

#include "MLGfileUtil.h"
#include "MLGsegmentText.h"

#include "../COL/COLstring.h"
#include "../COL/COLvector.h"

#include <cstdint>

// Reads the next segment, ended by the file's segment terminator (or, when the terminator is
// CR, also by CR LF). Line breaks written between a terminator and the next segment are not
// part of the segment; Start, the offset where the reading began, is moved past them. Returns
// the line-end kind, 0 at the end of the file.
inline int MLGx12ReadSegment(MLGfileCursor& File, COLstring& Segment, char Terminator,
                             char EndOfData, uint64_t& Start)
{
   const int LineEnds = MLGlineEndSeparator | (Terminator == '\r' ? MLGlineEndCRLF : 0);
   const int Kind = MLGreadSegment(File, Segment, LineEnds, EndOfData, Terminator);
   int Breaks = 0;
   while (Breaks < Segment.size() && (Segment[Breaks] == '\r' || Segment[Breaks] == '\n'))
      ++Breaks;
   if (Breaks > 0)
   {
      Segment.erase(0, Breaks);
      Start += static_cast<uint64_t>(Breaks);
   }
   return Kind;
}

// An ignored prefix applies to a longer segment that has '*' right after it.
inline bool MLGx12IsIgnored(const COLstring& Segment, const COLvector<COLstring>& Prefixes)
{
   for (const COLstring& Prefix : Prefixes)
   {
      if (Segment.size() > Prefix.size() && MLGstartsWith(Segment, Prefix) &&
          Segment[Prefix.size()] == '*')
         return true;
   }
   return false;
}

inline bool MLGx12IsEnvelope(const COLstring& Segment)
{
   return MLGisSegment(Segment, "ISA") || MLGisSegment(Segment, "GS") ||
          MLGisSegment(Segment, "GE") || MLGisSegment(Segment, "IEA");
}
