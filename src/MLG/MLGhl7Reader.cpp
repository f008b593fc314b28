/*
 * Splits an HL7 file into messages by reading one segment at a time and watching for the marker
 * that begins the next message. Between calls readMessage relies on the file offset alone: when it
 * meets the next marker it moves the file back to it, so the following call starts there. The
 * format given to the constructor selects the marker, and readMessage derives the accepted line
 * ends from it on each call.
 */
#include "MLGhl7Reader.h"

#include "MLGfileUtil.h"
#include "MLGformat.h"
#include "MLGsegmentText.h"

#include "../COL/COLerror.h"
#include "MLGfileCursor.h"

class MLGhl7ReaderPrivate
{
public:
   MLGfileCursor File;
   COLstring MessageStart;
};

namespace
{
// The line ends that close a segment in each layout.
int lineEndsOf(unsigned Format)
{
   switch (Format)
   {
   case MLGhl7Standard:
      return MLGlineEndCR | MLGlineEndCRLF;
   case MLGhl7CRLF:
      return MLGlineEndCRLF;
   case MLGhl7CR:
      return MLGlineEndCR;
   case MLGhl7LF:
      return MLGlineEndLF;
   case MLGsingleMessage:
      return MLGlineEndCR | MLGlineEndLF | MLGlineEndCRLF;
   default:
      throw COLerror("Unrecognized format.", __LINE__, "MLGhl7Reader", 0x80000100);
   }
}
} // namespace

MLGhl7Reader::MLGhl7Reader(unsigned Format) : MLGreader(Format), pMember(nullptr)
{
   // Checked before the allocation, because the destructor does not run when a constructor throws.
   if (Format > MLGhl7LF && Format != MLGsingleMessage)
      throw COLerror("Unrecognized data format specified: " + COLstring::fromNumber(Format),
                     __LINE__, "MLGhl7Reader", 0x80000100);
   pMember = new MLGhl7ReaderPrivate;
   pMember->MessageStart = Format == MLGsingleMessage ? "" : "MSH";
}

MLGhl7Reader::~MLGhl7Reader()
{
   delete pMember;
}

uint64_t MLGhl7Reader::position()
{
   COL_PRE(pMember->File.isOpen());
   return pMember->File.position64();
}

void MLGhl7Reader::setPosition(uint64_t Offset)
{
   COL_PRE(pMember->File.isOpen());
   pMember->File.setPosition(Offset);
   MLGskipByteOrderMark(pMember->File);
}

uint64_t MLGhl7Reader::size()
{
   COL_PRE(pMember->File.isOpen());
   return pMember->File.size();
}

void MLGhl7Reader::open(const COLstring& Path)
{
   pMember->File.open(Path);
   MLGskipByteOrderMark(pMember->File);
}

void MLGhl7Reader::close()
{
   pMember->File.close();
}

bool MLGhl7Reader::hasMore()
{
   return pMember->File.isOpen() && pMember->File.position64() < pMember->File.size();
}

bool MLGhl7Reader::setMessageStart(const COLstring& Start)
{
   pMember->MessageStart = Start;
   return true;
}

void MLGhl7Reader::readMessage(COLstring& Out)
{
   const int LineEnds = lineEndsOf(m_Format);
   COL_PRE(pMember->File.isOpen());
   Out.clear();
   MLGfileCursor& File = pMember->File;
   const COLstring& Marker = pMember->MessageStart;
   COLstring Segment;
   for (;;)
   {
      const uint64_t Start = File.position64();
      const int Kind = MLGreadSegment(File, Segment, LineEnds, m_EndOfDataByte, 0);
      if (Segment.size() == 0)
      {
         if (Kind == 0)
            break;
         continue;
      }
      // Tested only once Out holds something, so the marker that opens this message does not end
      // it. With the default delimiters, MSH|1 CR PID|1 CR MSH|2 CR gives MSH|1 CR PID|1 CR LF and
      // leaves the offset at 12, on MSH|2. An empty marker turns splitting off.
      if (Out.size() > 0 && Marker.size() > 0 && MLGstartsWith(Segment, Marker))
      {
         File.setPosition(Start); // the segment begins the next message
         break;
      }
      bool Ignored = false;
      // A plain prefix match: "Z" drops ZPD and ZAL alike.
      for (const COLstring& Prefix : m_IgnoredSegments)
         Ignored = Ignored || MLGstartsWith(Segment, Prefix);
      if (Ignored)
         continue;
      if (Out.size() > 0)
         Out += m_SegmentDelimiter;
      Out += Segment;
   }
   // When nothing was kept, Out stays empty and gets no delimiter.
   if (Out.size() > 0)
      Out += m_MessageDelimiter;
}
