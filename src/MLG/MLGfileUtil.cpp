/*
 * Answers the readers' questions about raw bytes: what a file starts with, which line ends it
 * holds and where a segment ends. The functions that take a path open a cursor of their own and so
 * leave a reader's position alone; the two that take a cursor move it. A CR can be the last byte
 * of a block, so both scans remember it until the next byte shows what it was.
 */
#include "MLGfileUtil.h"

#include "MLGfileCursor.h"

#include "../COL/COLerror.h"

#include <cstring>

namespace
{
const unsigned BlockSize = 128;
const unsigned IsaLength = 106;
} // namespace

void MLGskipByteOrderMark(MLGfileCursor& File)
{
   if (File.position64() != 0)
      return;
   unsigned char Mark[3];
   // A file of fewer than three bytes has no mark either and goes back to 0.
   if (File.read(Mark, 3) != 3 || Mark[0] != 0xEF || Mark[1] != 0xBB || Mark[2] != 0xBF)
      File.setPosition(static_cast<uint64_t>(0));
}

bool MLGfileStartsWith(const COLstring& Path, const char* Start, unsigned SizeOfStart)
{
   char pBuffer[16];
   COL_ASSERT(SizeOfStart <= sizeof(pBuffer));
   MLGfileCursor File;
   File.open(Path);
   MLGskipByteOrderMark(File);
   return File.read(pBuffer, SizeOfStart) == SizeOfStart &&
          std::memcmp(pBuffer, Start, SizeOfStart) == 0;
}

int MLGanalyzeLineEnds(const COLstring& Path)
{
   MLGfileCursor File;
   File.open(Path);
   int Flags = 0;
   bool AfterCR = false;
   char Block[BlockSize];
   unsigned Count;
   while ((Count = File.read(Block, BlockSize)) > 0)
   {
      for (unsigned i = 0; i < Count; ++i)
      {
         const char Byte = Block[i];
         // "A\rB\r\nC" gives CR, then CRLF: 1 + 4 = 5. The LF of a CR LF is taken by this branch
         // and so is not counted as a bare LF.
         if (AfterCR)
            Flags |= Byte == '\n' ? MLGlineEndCRLF : MLGlineEndCR;
         else if (Byte == '\n')
            Flags |= MLGlineEndLF;
         AfterCR = Byte == '\r';
      }
   }
   return Flags;
}

char MLGx12SegmentTerminator(const COLstring& Path, char Default)
{
   MLGfileCursor File;
   File.open(Path);
   MLGskipByteOrderMark(File);
   char Isa[IsaLength];
   if (File.read(Isa, IsaLength) == IsaLength && std::memcmp(Isa, "ISA", 3) == 0)
      return Isa[IsaLength - 1];
   return Default;
}

int MLGreadSegment(MLGfileCursor& File, COLstring& Out, int LineEnds, char EndOfData,
                   char Separator)
{
   Out.clear();
   int Set = LineEnds;
   bool UseSeparator = (Set & MLGlineEndSeparator) != 0;
   // As a flag, a CR separator still gets the look at the byte behind it that tells CR from CR LF.
   if (UseSeparator && (Separator == '\r' || Separator == '\n'))
   {
      Set = (Set & ~MLGlineEndSeparator) | (Separator == '\r' ? MLGlineEndCR : MLGlineEndLF);
      UseSeparator = false;
   }

   uint64_t BlockStart = File.position64();
   bool PendingCR = false;
   char Block[BlockSize];
   for (;;)
   {
      const unsigned Count = File.read(Block, BlockSize);
      if (Count == 0)
         return 0; // a pending CR is dropped
      for (unsigned i = 0; i < Count; ++i)
      {
         const char Byte = Block[i];
         if (PendingCR)
         {
            PendingCR = false;
            if (Byte == '\n' && (Set & MLGlineEndCRLF))
            {
               // The cursor has run ahead to the end of the block, so it is set back to just
               // behind the line end.
               File.setPosition(BlockStart + i + 1);
               return MLGlineEndCRLF;
            }
            if (Byte != '\n' && (Set & MLGlineEndCR))
            {
               // A CR is settled one byte late: in "MSH\rPID" that happens at the P, offset 4,
               // which is left for the next segment.
               File.setPosition(BlockStart + i);
               return MLGlineEndCR;
            }
            // The CR was data after all; the current byte still goes through the tests below.
            Out += '\r';
         }
         if (Byte == EndOfData)
         {
            // From here the next call reads nothing and returns 0 with Out empty.
            File.setPosition(File.size());
            return 0;
         }
         if (Byte == '\r' && (Set & (MLGlineEndCR | MLGlineEndCRLF)))
            PendingCR = true;
         else if (Byte == '\n' && (Set & MLGlineEndLF))
         {
            File.setPosition(BlockStart + i + 1);
            return MLGlineEndLF;
         }
         else if (UseSeparator && Byte == Separator)
         {
            File.setPosition(BlockStart + i + 1);
            return MLGlineEndSeparator;
         }
         else
            Out += Byte;
      }
      BlockStart += Count;
   }
}
