/*
 * Groups X12 segments into messages with two states: outside a transaction set, or between ST and
 * SE. The state, the envelope count and SetFinished carry over from one readMessage call to the
 * next, so open and setPosition clear them. A message ends when a segment that belongs to the next
 * one appears; the file is then moved back to it and the next call reads it again. Blank segments
 * between sets are skipped.
 */
#include "MLGx12BatchReader.h"

#include "MLGformat.h"
#include "MLGx12Segment.h"

#include "../COL/COLerror.h"
#include "MLGfileCursor.h"

#define MLG_SOURCE "MLGx12BatchReader"

namespace
{
enum
{
   OutsideSet = 0,
   InSet = 1
};
} // namespace

class MLGx12BatchReaderPrivate
{
public:
   void reset()
   {
      State = OutsideSet;
      EnvelopeCount = 0;
      SetFinished = false;
   }

   MLGfileCursor m_File;
   int State = OutsideSet;
   int32_t EnvelopeCount = 0;
   // False once an envelope segment is taken, true again from the next ST; it keeps that ST out of
   // the envelope segment's message.
   bool SetFinished = false;
   char SegmentTerminator = '\r';
};

MLGx12BatchReader::MLGx12BatchReader(unsigned Format) : MLGreader(Format), pMember(nullptr)
{
   COL_PRE(Format == MLGx12Batch);
   pMember = new MLGx12BatchReaderPrivate;
   m_MessageDelimiter = "\r";
   m_SegmentDelimiter = "\r";
}

MLGx12BatchReader::~MLGx12BatchReader()
{
   delete pMember;
}

uint64_t MLGx12BatchReader::position()
{
   COL_PRE(pMember->m_File.isOpen());
   return pMember->m_File.position64();
}

void MLGx12BatchReader::setPosition(uint64_t Offset)
{
   COL_PRE(pMember->m_File.isOpen());
   pMember->m_File.setPosition(Offset);
   MLGskipByteOrderMark(pMember->m_File);
   // Reading resumes as if outside a set, so an offset within one makes the next body segment
   // raise an error.
   pMember->reset();
}

uint64_t MLGx12BatchReader::size()
{
   COL_PRE(pMember->m_File.isOpen());
   return pMember->m_File.size();
}

void MLGx12BatchReader::open(const COLstring& Path)
{
   pMember->SegmentTerminator = MLGx12SegmentTerminator(Path, '\r');
   pMember->m_File.open(Path);
   MLGskipByteOrderMark(pMember->m_File);
   pMember->reset();
}

void MLGx12BatchReader::close()
{
   pMember->m_File.close();
}

bool MLGx12BatchReader::hasMore()
{
   return pMember->m_File.isOpen() && pMember->m_File.position64() < pMember->m_File.size();
}

char MLGx12BatchReader::segmentTerminator() const
{
   return pMember->SegmentTerminator;
}

void MLGx12BatchReader::readMessage(COLstring& Out)
{
   COL_PRE(pMember->m_File.isOpen());
   Out.clear();
   MLGx12BatchReaderPrivate& M = *pMember;
   MLGfileCursor& File = M.m_File;
   COLstring Segment;
   for (;;)
   {
      // The read moves Start past leading line breaks, so stepping back to it lands on the segment
      // itself.
      uint64_t Start = File.position64();
      const int Kind =
          MLGx12ReadSegment(File, Segment, M.SegmentTerminator, m_EndOfDataByte, Start);
      if (Segment.size() == 0)
      {
         if (Kind == 0)
            break;
         continue;
      }
      if (M.State == InSet)
      {
         if (MLGisSegment(Segment, "SE"))
         {
            M.State = OutsideSet;
            M.SetFinished = true;
         }
         else if (MLGx12IsEnvelope(Segment) || MLGisSegment(Segment, "ST"))
            MLGthrowStructureError(MLG_SOURCE, File.path(), Start,
                                   "segment " + MLGsegmentTag(Segment) +
                                       " inside a transaction set that no SE has ended.");
      }
      else if (M.State == OutsideSet)
      {
         if (MLGisSegment(Segment, "ST"))
         {
            // ISA, GS, two sets, GE and IEA come out as five messages: the first ST stops the GS
            // message because SetFinished is false, the second joins the first set because it is
            // true and the count is 2. With a count of 0 the second ST would begin a new message.
            if (Out.size() > 0 && (!M.SetFinished || M.EnvelopeCount == 0))
            {
               File.setPosition(Start);
               return;
            }
            M.SetFinished = true;
            M.State = InSet;
         }
         else if (MLGx12IsEnvelope(Segment))
         {
            // An envelope segment is a message of its own. It is counted when it is taken,
            // not when the reader only steps back before it.
            if (Out.size() > 0)
            {
               File.setPosition(Start);
               return;
            }
            if (MLGisSegment(Segment, "ISA") || MLGisSegment(Segment, "GS"))
               ++M.EnvelopeCount;
            else
               --M.EnvelopeCount;
            M.SetFinished = false;
         }
         else if (MLGisBlank(Segment))
            continue;
         else
            MLGthrowStructureError(MLG_SOURCE, File.path(), Start,
                                   "segment " + MLGsegmentTag(Segment) +
                                       " is outside a transaction set (ST).");
      }
      else
         throw COLerror("Invalid parser state: " + COLstring::fromNumber(M.State), __LINE__,
                        MLG_SOURCE, 0x80003000);

      // Tested after the state change, so an ignored SE still ends its set and an ignored GS is
      // still counted.
      if (!MLGx12IsIgnored(Segment, m_IgnoredSegments))
      {
         Out += Segment;
         Out += M.SegmentTerminator;
      }
   }
   // Only the break at the end of the data leads here; the returns above skip both checks. A file
   // cut after GE fails in the call that took GE, with the count still 1.
   if (M.State == InSet)
      MLGthrowStructureError(MLG_SOURCE, File.path(), File.position64(),
                             "the file ends inside a transaction set (SE missing).");
   if (M.EnvelopeCount > 0)
      MLGthrowStructureError(MLG_SOURCE, File.path(), File.position64(),
                             "the file ends inside an envelope (GE or IEA missing).");
}
