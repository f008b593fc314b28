// VXMllpSplitter: LLP frames cut out of a byte stream as it arrives, each byte looked at once
// by a scan and once more by a block's prefix table at most.
#include "VXMllpSplitter.h"

#include "VXMstringRef.h"

#include <string.h>

#include <algorithm>

thread_local VXMllpSplitterWork VXMllpWork;

VXMllpBlock::VXMllpBlock(const char* pBlock) : Text(pBlock != nullptr ? pBlock : "")
{
   Fallback.assign(Text.size(), 0);
   size_t Matched = 0;
   for (size_t i = 1; i < Text.size(); ++i)
   {
      while (Matched > 0 && Text[i] != Text[Matched])
         Matched = Fallback[Matched - 1];
      if (Text[i] == Text[Matched])
         ++Matched;
      Fallback[i] = Matched;
   }
}

size_t VXMllpBlock::advance(size_t Matched, char Byte) const
{
   while (Matched > 0 && Text[Matched] != Byte)
   {
      Matched = Fallback[Matched - 1];
      ++VXMllpWork.BytesExamined;
   }
   return Text[Matched] == Byte ? Matched + 1 : Matched;
}

VXMllpFraming::VXMllpFraming(const char* pStart, const char* pEnd, uint64_t iMaxFrameSize,
                             uint64_t iVersion)
    : Start(pStart), End(pEnd), MaxFrameSize(iMaxFrameSize), Version(iVersion)
{
   memset(StopsInFrame, 0, sizeof StopsInFrame);
   memset(StopsWhileDropping, 0, sizeof StopsWhileDropping);
   StopsInFrame[0] = true;
   for (const VXMllpBlock* pBlock : {&Start, &End})
      if (pBlock->Length() > 0)
         StopsInFrame[pBlock->First()] = StopsWhileDropping[pBlock->First()] = true;
}

VXMllpEvent VXMllpSplitter::next(const char*& p, const char* End, const VXMllpFraming& Framing)
{
   if (Version != Framing.Version)
   {
      // A partial match of the old blocks means nothing for the new ones.
      StartMatched = 0;
      EndMatched = 0;
      Version = Framing.Version;
   }
   VXMllpEvent Event;
   for (;;)
   {
      const Phase Before = State;
      bool Found = false;
      switch (State)
      {
      case OutsideFrames:
         Found = scanOutside(p, End, Framing, Event);
         break;
      case InFrame:
         Found = scanFrame(p, End, Framing, Event);
         break;
      case Dropping:
         scanDropping(p, End, Framing);
         break;
      }
      if (Found)
         return Event;
      if (p == End && State == Before)
         return Event;
   }
}

void VXMllpSplitter::clear()
{
   leaveFrame(OutsideFrames);
}

VXMllpEvent VXMllpSplitter::end()
{
   VXMllpEvent Event;
   if (State == InFrame)
   {
      Event.What = VXMllpEvent::EndInFrame;
      Event.Count = StartBlockLength + Held.Length();
   }
   else if (State == OutsideFrames && OutsideCount > 0)
   {
      Event.What = VXMllpEvent::Outside;
      Event.Count = OutsideCount;
   }
   clear();
   return Event;
}

void VXMllpSplitter::beginFrame(const VXMllpFraming& Framing)
{
   leaveFrame(InFrame);
   StartBlockLength = Framing.Start.Length();
}

void VXMllpSplitter::leaveFrame(Phase Next)
{
   // Its room goes with it, so that one large message does not keep it for the life of the
   // connection.
   Held.Clear();
   State = Next;
   // A frame being dropped still ends at its own end block, which may have begun already.
   if (Next != Dropping)
   {
      StartMatched = 0;
      EndMatched = 0;
   }
   OutsideCount = 0;
}

// A run outside frames is reported in parts of the maximum frame size, so that no count
// waits for a start block that may never come.
bool VXMllpSplitter::takeOutsideReport(const VXMllpFraming& Framing, VXMllpEvent& Event)
{
   if (OutsideCount - StartMatched < Framing.MaxFrameSize)
      return false;
   Event.What = VXMllpEvent::Outside;
   Event.Count = Framing.MaxFrameSize;
   OutsideCount -= Framing.MaxFrameSize;
   return true;
}

bool VXMllpSplitter::scanOutside(const char*& p, const char* End, const VXMllpFraming& Framing,
                                 VXMllpEvent& Event)
{
   const size_t StartLength = Framing.Start.Length();
   // Without a start block every byte outside a frame begins one.
   if (StartLength == 0)
   {
      beginFrame(Framing);
      return false;
   }
   while (p < End)
   {
      if (takeOutsideReport(Framing, Event))
         return true;
      if (StartMatched == 0)
      {
         // Up to the next first byte of the start block, and no further than the byte that
         // makes the run a full part to report.
         const uint64_t Room = Framing.MaxFrameSize - OutsideCount;
         const size_t Span = uint64_t(End - p) < Room ? size_t(End - p) : size_t(Room);
         const char* pFirst = static_cast<const char*>(memchr(p, Framing.Start.First(), Span));
         const char* pStop = pFirst != nullptr ? pFirst : p + Span;
         VXMllpWork.BytesExamined += uint64_t(pStop - p);
         OutsideCount += uint64_t(pStop - p);
         p = pStop;
         if (pFirst == nullptr)
            continue;
      }
      const char Byte = *p++;
      ++VXMllpWork.BytesExamined;
      ++OutsideCount;
      StartMatched = Framing.Start.advance(StartMatched, Byte);
      if (StartMatched == StartLength)
      {
         const uint64_t Run = OutsideCount - StartLength;
         beginFrame(Framing);
         if (Run == 0)
            return false;
         Event.What = VXMllpEvent::Outside;
         Event.Count = Run;
         return true;
      }
   }
   return takeOutsideReport(Framing, Event);
}

bool VXMllpSplitter::scanFrame(const char*& p, const char* End, const VXMllpFraming& Framing,
                               VXMllpEvent& Event)
{
   const size_t StartLength = Framing.Start.Length();
   const size_t EndLength = Framing.End.Length();
   // The message byte at this index takes the frame past the maximum.
   const uint64_t Room =
       Framing.MaxFrameSize > StartLength ? Framing.MaxFrameSize - StartLength : 0;
   const char* const Segment = p;
   while (p < End)
   {
      uint64_t Index = Held.Length() + uint64_t(p - Segment);
      if (StartMatched == 0 && EndMatched == 0)
      {
         // Ordinary message bytes need no block match; the scan stops at a first byte of a
         // block, a zero byte, or the byte that passes the maximum.
         const uint64_t Ordinary = Index < Room ? Room - Index : 0;
         const char* pStop = uint64_t(End - p) < Ordinary ? End : p + Ordinary;
         p = skipOrdinary(p, pStop, Framing.StopsInFrame);
         if (p == End)
            break;
         Index = Held.Length() + uint64_t(p - Segment);
      }
      const char Byte = *p++;
      const Block Completed = matchBlocks(Byte, Framing);
      const bool PastMaximum = StartLength + Index + 1 > Framing.MaxFrameSize;
      if (Completed == EndBlock)
      {
         if (PastMaximum)
            Event.What = VXMllpEvent::TooLarge;
         else
         {
            Event.What = VXMllpEvent::Message;
            const uint64_t Length = Index + 1 - EndLength;
            if (Length >= Held.Length())
            {
               // The held bytes become the message's own, without a copy.
               VXMllpWork.BytesExamined += Length - Held.Length();
               Held.Append(Segment, Length - Held.Length());
               Event.Text = Held;
            }
            else
            {
               // The end block began in an earlier call: the held bytes end with part of it.
               VXMllpWork.BytesExamined += Length;
               Event.Text.Append(Held.c_str(), Length);
            }
         }
         leaveFrame(OutsideFrames);
         return true;
      }
      if (Completed == StartBlock)
      {
         Event.What = VXMllpEvent::StartInFrame;
         Event.Count = Index + 1;
         beginFrame(Framing);
         return true;
      }
      if (Byte == 0 || PastMaximum)
      {
         Event.What = Byte == 0 ? VXMllpEvent::ZeroByte : VXMllpEvent::TooLarge;
         Event.Count = Index;
         leaveFrame(Dropping);
         return true;
      }
   }
   Held.Append(Segment, uint64_t(p - Segment));
   VXMllpWork.BytesExamined += uint64_t(p - Segment);
   if (Held.Buffer() != nullptr)
      VXMllpWork.MostHeld = std::max(VXMllpWork.MostHeld, Held.Buffer()->Capacity);
   return false;
}

void VXMllpSplitter::scanDropping(const char*& p, const char* End, const VXMllpFraming& Framing)
{
   while (p < End)
   {
      if (StartMatched == 0 && EndMatched == 0)
      {
         p = skipOrdinary(p, End, Framing.StopsWhileDropping);
         if (p == End)
            return;
      }
      switch (matchBlocks(*p++, Framing))
      {
      case EndBlock:
         leaveFrame(OutsideFrames);
         return;
      case StartBlock:
         beginFrame(Framing);
         return;
      case NoBlock:
         break;
      }
   }
}

// The end block first: a frame ends where its end block completes, even if a start block
// completes on the same byte.
VXMllpSplitter::Block VXMllpSplitter::matchBlocks(char Byte, const VXMllpFraming& Framing)
{
   ++VXMllpWork.BytesExamined;
   if (Framing.End.Length() > 0)
   {
      EndMatched = Framing.End.advance(EndMatched, Byte);
      if (EndMatched == Framing.End.Length())
         return EndBlock;
   }
   if (Framing.Start.Length() > 0)
   {
      StartMatched = Framing.Start.advance(StartMatched, Byte);
      if (StartMatched == Framing.Start.Length())
         return StartBlock;
   }
   return NoBlock;
}

const char* VXMllpSplitter::skipOrdinary(const char* p, const char* Stop, const bool* pStops)
{
   const char* q = p;
   while (q < Stop && !pStops[static_cast<unsigned char>(*q)])
      ++q;
   VXMllpWork.BytesExamined += uint64_t(q - p);
   return q;
}
