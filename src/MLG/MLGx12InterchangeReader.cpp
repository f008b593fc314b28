/*
 * Collects the segments of one interchange per call by following the nesting of ISA, GS and ST
 * through four states. An opening segment moves one level in and a closing one moves one level
 * out, so a whole interchange runs through 0, 1, 2, 3, 2, 1, 0. A call ends at the next ISA, to
 * which the file is moved back, or at the end of the data. The state is kept in the private
 * object, and open and setPosition put it back to Outside.
 */
#include "MLGx12InterchangeReader.h"

#include "MLGformat.h"
#include "MLGx12Segment.h"

#include "../COL/COLerror.h"
#include "MLGfileCursor.h"

#define MLG_SOURCE "MLGx12InterchangeReader"

namespace
{
// The values index the Missing table in readMessage, so both must keep the same order.
enum
{
   Outside = 0,
   InInterchange = 1,
   InGroup = 2,
   InTransactionSet = 3
};
} // namespace

class MLGx12InterchangeReaderPrivate
{
public:
   MLGfileCursor m_File;
   int State = Outside;
   char SegmentTerminator = '\r';
};

MLGx12InterchangeReader::MLGx12InterchangeReader(unsigned Format)
    : MLGreader(Format), pMember(nullptr)
{
   COL_PRE(Format == MLGx12Interchange);
   pMember = new MLGx12InterchangeReaderPrivate;
   m_MessageDelimiter = "\r";
   m_SegmentDelimiter = "\r";
}

MLGx12InterchangeReader::~MLGx12InterchangeReader()
{
   delete pMember;
}

uint64_t MLGx12InterchangeReader::position()
{
   COL_PRE(pMember->m_File.isOpen());
   return pMember->m_File.position64();
}

void MLGx12InterchangeReader::setPosition(uint64_t Offset)
{
   COL_PRE(pMember->m_File.isOpen());
   pMember->m_File.setPosition(Offset);
   MLGskipByteOrderMark(pMember->m_File);
   // Segments from Offset up to the next ISA are then left out as strays, even when Offset lies
   // inside an interchange.
   pMember->State = Outside;
}

uint64_t MLGx12InterchangeReader::size()
{
   COL_PRE(pMember->m_File.isOpen());
   return pMember->m_File.size();
}

void MLGx12InterchangeReader::open(const COLstring& Path)
{
   // Found anew for each file; setPosition keeps it, since the file stays the same.
   pMember->SegmentTerminator = MLGx12SegmentTerminator(Path, '\r');
   pMember->m_File.open(Path);
   MLGskipByteOrderMark(pMember->m_File);
   pMember->State = Outside;
}

void MLGx12InterchangeReader::close()
{
   pMember->m_File.close();
}

bool MLGx12InterchangeReader::hasMore()
{
   return pMember->m_File.isOpen() && pMember->m_File.position64() < pMember->m_File.size();
}

char MLGx12InterchangeReader::segmentTerminator() const
{
   return pMember->SegmentTerminator;
}

void MLGx12InterchangeReader::readMessage(COLstring& Out)
{
   COL_PRE(pMember->m_File.isOpen());
   Out.clear();
   MLGfileCursor& File = pMember->m_File;
   int& State = pMember->State;
   const char Terminator = pMember->SegmentTerminator;
   COLstring Segment;
   for (;;)
   {
      // The read moves Start past line breaks before the segment, so errors and the step back use
      // the segment's own offset.
      uint64_t Start = File.position64();
      const int Kind = MLGx12ReadSegment(File, Segment, Terminator, m_EndOfDataByte, Start);
      if (Segment.size() == 0)
      {
         if (Kind == 0)
            break;
         continue;
      }
      const COLstring Tag = MLGsegmentTag(Segment);
      // Cleared for segments that are passed over without changing State.
      bool Keep = true;
      switch (State)
      {
      case Outside:
         if (MLGisSegment(Segment, "ISA"))
         {
            // The interchange in Out has been closed by its IEA, since State is Outside. Strays
            // after that IEA were consumed by this call, and the next call starts at this ISA.
            if (Out.size() > 0)
            {
               File.setPosition(Start);
               return;
            }
            State = InInterchange;
         }
         else
            Keep = false; // trading partners' files carry stray segments between interchanges
         break;
      case InInterchange:
         if (MLGisSegment(Segment, "GS"))
            State = InGroup;
         else if (MLGisSegment(Segment, "IEA"))
            State = Outside;
         else if (MLGisSegment(Segment, "ISA") || MLGisSegment(Segment, "ST"))
            MLGthrowStructureError(MLG_SOURCE, File.path(), Start,
                                   "segment " + Tag + " where GS or IEA was expected.");
         else
            Keep = false; // interchange-level segments such as TA1 are left out
         break;
      case InGroup:
         if (MLGisSegment(Segment, "ST"))
            State = InTransactionSet;
         else if (MLGisSegment(Segment, "GE"))
            State = InInterchange;
         else if (MLGx12IsEnvelope(Segment))
            MLGthrowStructureError(MLG_SOURCE, File.path(), Start,
                                   "segment " + Tag + " where ST or GE was expected.");
         else
            Keep = false; // segments of a group outside its transaction sets are left out
         break;
      case InTransactionSet:
         // Body segments match neither test and are kept unless ignored below.
         if (MLGisSegment(Segment, "SE"))
            State = InGroup;
         else if (MLGx12IsEnvelope(Segment) || MLGisSegment(Segment, "ST"))
            MLGthrowStructureError(MLG_SOURCE, File.path(), Start,
                                   "segment " + Tag +
                                       " inside a transaction set that no SE has ended.");
         break;
      default:
         throw COLerror("Invalid parser state: " + COLstring::fromNumber(State), __LINE__,
                        MLG_SOURCE, 0x80003000);
      }
      // Runs after the state change: with "SE" ignored, SE*4*0001 is left out of Out but still
      // ends the set.
      if (Keep && !MLGx12IsIgnored(Segment, m_IgnoredSegments))
      {
         Out += Segment;
         Out += Terminator;
      }
   }
   static const char* const Missing[] = {"", "IEA", "GE", "SE"};
   // Reached at the end of the data. A file cut after SE stops in InGroup, 2, and the error names
   // GE.
   if (State != Outside)
      MLGthrowStructureError(MLG_SOURCE, File.path(), File.position64(),
                             COLstring("the file ends inside an interchange (") + Missing[State] +
                                 " missing).");
}
