// VXMllpSplitter: cuts the byte stream of one connection into LLP frames as it arrives, in
// any cut, and says in stream order what each run of bytes was: a complete frame's message,
// bytes outside a frame, or a frame given up (a start block before its end block, a zero byte
// in its message, or more bytes than the maximum frame size). A block is matched through its
// prefix table, so a block cut between two calls is carried over as one number and no byte
// is searched twice; only the message of the open frame is kept.
#pragma once

#include "vxmw.h"

#include <stdint.h>

#include <string>
#include <vector>

// One block and its prefix table: advance gives, from the count of the block's first bytes
// that end the bytes seen so far, that count after one more byte.
class VXMllpBlock
{
public:
   explicit VXMllpBlock(const char* pBlock);

   size_t Length() const { return Text.size(); }
   unsigned char First() const { return static_cast<unsigned char>(Text[0]); }
   // Matched is below Length(); the result is at most Length().
   size_t advance(size_t Matched, char Byte) const;

private:
   std::string Text;
   // For each prefix, the length of its longest proper prefix that is also its suffix.
   std::vector<size_t> Fallback;
};

// The blocks and the limit a splitter applies; Version changes with every change of blocks,
// so that a splitter drops a partial block match of the old ones.
struct VXMllpFraming
{
   VXMllpFraming(const char* pStart, const char* pEnd, uint64_t MaxFrameSize, uint64_t Version);

   VXMllpBlock Start;
   VXMllpBlock End;
   // The most bytes a frame (start block, message and end block) may have.
   uint64_t MaxFrameSize;
   uint64_t Version;
   // Bytes that end a fast scan: inside a frame the first bytes of both blocks and zero, in a
   // frame being dropped the first bytes of both blocks.
   bool StopsInFrame[256];
   bool StopsWhileDropping[256];
};

// What a call to VXMllpSplitter::next found.
struct VXMllpEvent
{
   enum Kind
   {
      None,         // the bytes given ran out
      Message,      // Text: the message of a complete frame
      Outside,      // Count: bytes outside a frame, dropped
      StartInFrame, // Count: the bytes of a frame (start block and message so far) that a
                    // start block cut off; the new start block begins the next frame
      ZeroByte,     // Count: the offset of a zero byte in a frame's message
      TooLarge,     // a frame passed the maximum frame size
      EndInFrame    // Count: the bytes of the frame open when the stream ended (start block and
                    // message so far)
   };
   Kind What = None;
   uint64_t Count = 0;
   VXMstring Text;
};

// Work counts of the splitters of the calling thread, for tests: each byte looked at or
// copied counts once, and MostHeld is the largest room a splitter kept for an open frame.
struct VXMllpSplitterWork
{
   uint64_t BytesExamined = 0;
   uint64_t MostHeld = 0;
};
extern thread_local VXMllpSplitterWork VXMllpWork;

class VXMllpSplitter
{
public:
   // Takes bytes from p up to End until it finds something to report, and returns it with p
   // after the last byte it took; returns None with p at End when nothing more is complete.
   // The splitter has taken in what it reports before it returns.
   VXMllpEvent next(const char*& p, const char* End, const VXMllpFraming& Framing);
   // Drops the open frame and whatever it held: the next byte is outside a frame.
   void clear();
   // Ends the stream here: what the splitter held and had not reported, as the event that
   // reports it (EndInFrame for an open frame, Outside for a run outside frames; None for
   // nothing), and the splitter is cleared.
   VXMllpEvent end();
   // Nothing held: outside frames, with no byte of a run to report.
   bool holdsNothing() const { return State == OutsideFrames && OutsideCount == 0; }

private:
   enum Phase
   {
      OutsideFrames,
      InFrame,
      Dropping // the rest of a frame that was reported, up to its end block or a start block
   };

   enum Block
   {
      NoBlock,
      EndBlock,
      StartBlock
   };

   bool scanOutside(const char*& p, const char* End, const VXMllpFraming& Framing,
                    VXMllpEvent& Event);
   bool scanFrame(const char*& p, const char* End, const VXMllpFraming& Framing,
                  VXMllpEvent& Event);
   void scanDropping(const char*& p, const char* End, const VXMllpFraming& Framing);
   // Takes one byte into both block matches; the block it completes, if any.
   Block matchBlocks(char Byte, const VXMllpFraming& Framing);
   // The first byte from p on, before Stop, that pStops marks; Stop when there is none.
   static const char* skipOrdinary(const char* p, const char* Stop, const bool* pStops);
   bool takeOutsideReport(const VXMllpFraming& Framing, VXMllpEvent& Event);
   void beginFrame(const VXMllpFraming& Framing);
   void leaveFrame(Phase Next);

   Phase State = OutsideFrames;
   size_t StartMatched = 0;
   size_t EndMatched = 0;
   // Outside frames: the bytes of the current run, a partial start block included.
   uint64_t OutsideCount = 0;
   // In a frame: its bytes after the start block taken in by earlier calls (they hold no
   // zero byte).
   VXMstring Held;
   // The length of the start block that began the open frame.
   uint64_t StartBlockLength = 0;
   uint64_t Version = 0;
};
