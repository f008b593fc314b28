/*
 * Reads single HL7 messages out of files where FHS and FTS enclose batches, and BHS and BTS
 * enclose the messages of a batch. readMessage takes segment after segment and moves State by the
 * envelope segments, which do not reach the output. State outlives the call: one call stops before
 * the MSH of the next message, and the next call goes on from there. A file must be open before
 * position, setPosition, size or readMessage is called.
 */
#include "MLGhl7BatchReader.h"

#include "MLGfileUtil.h"
#include "MLGformat.h"
#include "MLGsegmentText.h"

#include "../COL/COLerror.h"
#include "MLGfileCursor.h"

#define MLG_SOURCE "MLGhl7BatchReader"

namespace
{
enum
{
   OutsideFile = 0,
   InFileHeader = 1,
   InBatch = 2
};
} // namespace

class MLGhl7BatchReaderPrivate
{
public:
   MLGfileCursor File;
   int State = OutsideFile;
};

MLGhl7BatchReader::MLGhl7BatchReader(unsigned Format) : MLGreader(Format), pMember(nullptr)
{
   // Checked before the allocation, since the destructor does not run for an object whose
   // constructor throws.
   COL_PRE(Format == MLGhl7Batch);
   pMember = new MLGhl7BatchReaderPrivate;
}

MLGhl7BatchReader::~MLGhl7BatchReader()
{
   delete pMember;
}

uint64_t MLGhl7BatchReader::position()
{
   COL_PRE(pMember->File.isOpen());
   return pMember->File.position64();
}

void MLGhl7BatchReader::setPosition(uint64_t Offset)
{
   COL_PRE(pMember->File.isOpen());
   pMember->File.setPosition(Offset);
   MLGskipByteOrderMark(pMember->File);
   // The offset alone does not tell the state: 0 means before the FHS, and any other offset is
   // taken to lie in a batch, as it does when readMessage has stopped at the next MSH.
   pMember->State = Offset == 0 ? OutsideFile : InBatch;
}

uint64_t MLGhl7BatchReader::size()
{
   COL_PRE(pMember->File.isOpen());
   return pMember->File.size();
}

void MLGhl7BatchReader::open(const COLstring& Path)
{
   pMember->File.open(Path);
   MLGskipByteOrderMark(pMember->File);
   pMember->State = OutsideFile;
}

void MLGhl7BatchReader::close()
{
   pMember->File.close();
}

bool MLGhl7BatchReader::hasMore()
{
   // True does not promise a message: for an envelope without messages readMessage leaves Out
   // empty.
   return pMember->File.isOpen() && pMember->File.position64() < pMember->File.size();
}

void MLGhl7BatchReader::readMessage(COLstring& Out)
{
   COL_PRE(pMember->File.isOpen());
   Out.clear();
   MLGfileCursor& File = pMember->File;
   int& State = pMember->State;
   COLstring Segment;
   for (;;)
   {
      const uint64_t Start = File.position64();
      const int Kind =
          MLGreadSegment(File, Segment, MLGlineEndCR | MLGlineEndCRLF, m_EndOfDataByte, 0);
      // An empty segment is a blank line, or the end of the file when Kind is 0. A last segment
      // without a line end also has Kind 0 but is not empty; it is handled first, and the next
      // pass ends the loop.
      if (Segment.size() == 0)
      {
         if (Kind == 0)
            break;
         continue;
      }
      switch (State)
      {
      case OutsideFile:
         if (MLGisSegment(Segment, "FHS"))
            State = InFileHeader;
         else if (!MLGisBlank(Segment))
            MLGthrowStructureError(MLG_SOURCE, File.path(), Start,
                                   "segment " + MLGsegmentTag(Segment) +
                                       " is outside a file header (FHS).");
         break;
      case InFileHeader:
         if (MLGisSegment(Segment, "BHS"))
            State = InBatch;
         else if (MLGisSegment(Segment, "FTS"))
            State = OutsideFile;
         else if (!MLGisBlank(Segment))
            MLGthrowStructureError(MLG_SOURCE, File.path(), Start,
                                   "segment " + MLGsegmentTag(Segment) +
                                       " is outside a batch (BHS).");
         break;
      case InBatch:
         // A BTS does not end the call, even with a message in Out: reading goes on to the MSH of
         // the next batch or the end of the file, so the trailers are checked before the message
         // is returned.
         if (MLGisSegment(Segment, "BTS"))
         {
            State = InFileHeader;
            break;
         }
         if (MLGisSegment(Segment, "FHS") || MLGisSegment(Segment, "BHS") ||
             MLGisSegment(Segment, "FTS"))
            MLGthrowStructureError(MLG_SOURCE, File.path(), Start,
                                   "segment " + MLGsegmentTag(Segment) +
                                       " inside a batch that no BTS has ended.");
         if (MLGisSegment(Segment, "MSH") && Out.size() > 0)
         {
            // Steps back so that the next call begins with this MSH, with State still InBatch.
            File.setPosition(Start);
            Out += m_MessageDelimiter;
            return;
         }
         {
            // A segment is left out when it begins with a prefix and is longer than it: with the
            // prefix "ZZ1", "ZZ1|x" is dropped and a bare "ZZ1" is kept. The break leaves the
            // switch, not the read loop.
            bool Ignored = false;
            for (const COLstring& Prefix : m_IgnoredSegments)
               Ignored =
                   Ignored || (Segment.size() > Prefix.size() && MLGstartsWith(Segment, Prefix));
            if (Ignored)
               break;
         }
         if (Out.size() > 0)
            Out += m_SegmentDelimiter;
         Out += Segment;
         break;
      default:
         throw COLerror("Invalid parser state: " + COLstring::fromNumber(State), __LINE__,
                        MLG_SOURCE, 0x80003000);
      }
   }
   // The file may end only in OutsideFile; otherwise the call throws, even when Out holds a
   // gathered message.
   if (State == InBatch)
      MLGthrowStructureError(MLG_SOURCE, File.path(), File.position64(),
                             "the file ends inside a batch (BTS missing).");
   if (State == InFileHeader)
      MLGthrowStructureError(MLG_SOURCE, File.path(), File.position64(),
                             "the file ends before its file trailer (FTS missing).");
   if (Out.size() > 0)
      Out += m_MessageDelimiter;
}
