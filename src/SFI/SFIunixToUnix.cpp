/*
 * Converts between bytes and uuencoded text as two sink filters. The encoder collects input in
 * LineBuffer and emits lines of 45 bytes, with the header before the first output and the
 * remainder and trailer on close. The decoder first gathers lines until one passes testHeaderLine,
 * then decodes body lines until one of length 0. Both accept input cut at any point, since
 * unfinished lines are kept between writes. close must be called last: in the encoder it writes
 * the pending bytes, in the decoder it reports incomplete input.
 */
#include "SFIunixToUnix.h"

#include "../COL/COLerror.h"

#include <cstdio>
#include <cstring>

namespace
{
char encodeSixBits(unsigned Value)
{
   // The mask lets callers pass shifted values with extra high bits. 33 becomes 0x41, 'A'; 0
   // becomes the grave accent rather than a space.
   Value &= 63;
   return Value == 0 ? '`' : static_cast<char>(Value + 0x20);
}

unsigned decodeSixBits(unsigned char Byte)
{
   // Space (0x20) and grave accent (0x60) both give 0.
   return (Byte - 0x20u) & 63;
}

constexpr unsigned HeaderLineLimit = 1024;

[[noreturn]] void throwLineError(const char* Text, uint32_t LineNumber)
{
   COLstring Description(Text);
   Description += COLstring::fromNumber(LineNumber);
   Description += ").";
   throw COLerror(Description, 0x80000100);
}
} // namespace

SFIunixToUnixFileInfo::~SFIunixToUnixFileInfo() = default;

SFIunixToUnixEncode::SFIunixToUnixEncode(COLsink* Next, uint32_t Mode, const COLstring& Name)
    : COLfilter(Next), Mode(Mode), Name(Name), LineBuffer{}, Count(0), HeaderWritten(false)
{
}

SFIunixToUnixEncode::~SFIunixToUnixEncode() = default;

void SFIunixToUnixEncode::writeHeader()
{
   // Six characters, at most 11 octal digits for 32 bits, a space and the terminator make 19, so
   // Begin is large enough.
   char Begin[32];
   const int Length = snprintf(Begin, sizeof Begin, "begin %o ", Mode);
   next()->write(Begin, static_cast<unsigned>(Length));
   next()->write(Name.c_str(), static_cast<unsigned>(Name.size()));
   next()->write("\n", 1);
   HeaderWritten = true;
}

// Count (1 to 45) bytes; the two bytes behind them may be read as filler.
void SFIunixToUnixEncode::writeLine(const unsigned char* Bytes, unsigned Count)
{
   unsigned char Group[3];
   char Line[1 + 60 + 1];
   unsigned Used = 0;
   Line[Used++] = encodeSixBits(Count);
   for (unsigned i = 0; i < Count; i += 3)
   {
      // Positions past Count become 0, so a group always yields four characters: the single byte
      // 0x41 gives the values 16, 16, 0 and 0.
      for (unsigned k = 0; k < 3; ++k)
         Group[k] = i + k < Count ? Bytes[i + k] : 0;
      Line[Used++] = encodeSixBits(Group[0] >> 2);
      Line[Used++] = encodeSixBits((Group[0] << 4) | (Group[1] >> 4));
      Line[Used++] = encodeSixBits((Group[1] << 2) | (Group[2] >> 6));
      Line[Used++] = encodeSixBits(Group[2]);
   }
   Line[Used++] = '\n';
   next()->write(Line, Used);
}

unsigned SFIunixToUnixEncode::write(const void* Data, unsigned Size)
{
   if (!HeaderWritten)
      writeHeader();
   const unsigned char* Bytes = static_cast<const unsigned char*>(Data);
   unsigned Left = Size;
   // A full line is written only when more input follows it, so 1 to 45 bytes stay pending: 100
   // bytes into an empty buffer write two lines and leave 10, while 90 write one and leave 45.
   if (Count + Left >= 46)
   {
      const unsigned Take = 45 - Count;
      memcpy(LineBuffer + Count, Bytes, Take);
      writeLine(LineBuffer, 45);
      Count = 0;
      Bytes += Take;
      Left -= Take;
      for (; Left > 45; Bytes += 45, Left -= 45)
         writeLine(Bytes, 45);
   }
   memcpy(LineBuffer + Count, Bytes, Left);
   Count += Left;
   return Size;
}

void SFIunixToUnixEncode::close()
{
   if (!HeaderWritten)
      writeHeader();
   if (Count != 0)
   {
      writeLine(LineBuffer, Count);
      Count = 0;
   }
   next()->write("`\n", 2);
   next()->write("end\n", 4);
}

SFIunixToUnixDecode::SFIunixToUnixDecode(COLsink* Next, SFIunixToUnixFileInfo* Receiver)
    : COLfilter(Next), pReceiver(Receiver), LineBuffer{}, Count(0), LineNumber(0),
      HeaderFound(false), EndSeen(false)
{
   if (pReceiver != nullptr)
      pReceiver->addTracker(this);
}

SFIunixToUnixDecode::~SFIunixToUnixDecode()
{
   if (pReceiver != nullptr)
      pReceiver->removeTracker(this);
}

// Clearing the pointer keeps the decoder, including its destructor, from using a destroyed
// receiver.
void SFIunixToUnixDecode::trackableDestroyed(COLtrackable* pTrackable)
{
   if (pTrackable == pReceiver)
      pReceiver = nullptr;
}

void SFIunixToUnixDecode::testHeaderLine()
{
   unsigned FileMode = 0;
   char After = 0;
   int NameStart = 0;
   // sscanf does not count %n, so 2 items mean a mode and one character after it. For "begin 644
   // a.txt" NameStart is 10.
   const int Items = sscanf(HeaderLine.c_str(), "begin %o%c%n", &FileMode, &After, &NameStart);
   const bool WhiteSpace = After == '\t' || After == '\n' || After == '\v' || After == '\f' ||
                           After == '\r' || After == ' ';
   if (Items >= 2 && WhiteSpace)
   {
      if (pReceiver != nullptr)
      {
         pReceiver->setMode(FileMode);
         pReceiver->setName(COLstring(HeaderLine, NameStart).stripped(2, ' '));
      }
      HeaderFound = true;
   }
   HeaderLine.clear();
}

unsigned SFIunixToUnixDecode::write(const void* Data, unsigned Size)
{
   const unsigned char* Bytes = static_cast<const unsigned char*>(Data);
   const unsigned char* End = Bytes + Size;

   while (!HeaderFound && Bytes < End)
   {
      const unsigned char* LineEnd =
          static_cast<const unsigned char*>(memchr(Bytes, '\n', static_cast<size_t>(End - Bytes)));
      const unsigned char* PartEnd = LineEnd ? LineEnd : End;
      const size_t Room = HeaderLineLimit - static_cast<size_t>(HeaderLine.size());
      const size_t Take =
          static_cast<size_t>(PartEnd - Bytes) < Room ? static_cast<size_t>(PartEnd - Bytes) : Room;
      HeaderLine.append(reinterpret_cast<const char*>(Bytes), static_cast<int32_t>(Take));
      if (LineEnd == nullptr)
         return Size;
      ++LineNumber;
      testHeaderLine();
      Bytes = LineEnd + 1;
   }

   // The rest of the buffer that held the header continues here, and a line without its line feed
   // waits in LineBuffer for the next write.
   while (Bytes < End)
   {
      const unsigned char* LineEnd =
          static_cast<const unsigned char*>(memchr(Bytes, '\n', static_cast<size_t>(End - Bytes)));
      const unsigned char* PartEnd = LineEnd ? LineEnd : End;
      const size_t Room = sizeof LineBuffer - Count;
      const size_t Take =
          static_cast<size_t>(PartEnd - Bytes) < Room ? static_cast<size_t>(PartEnd - Bytes) : Room;
      memcpy(LineBuffer + Count, Bytes, Take);
      Count += static_cast<uint32_t>(Take);
      if (LineEnd == nullptr)
         break;
      ++LineNumber;
      endBodyLine();
      Bytes = LineEnd + 1;
   }
   return Size;
}

void SFIunixToUnixDecode::endBodyLine()
{
   // After the zero-length line, text such as "end" is passed over; only another header is
   // refused.
   if (!EndSeen)
      decodeLine();
   else if (Count >= 6 && memcmp(LineBuffer, "begin ", 6) == 0)
      throwLineError("Multiple UUEncoded files in input (line ", LineNumber);
   Count = 0;
}

void SFIunixToUnixDecode::decodeLine()
{
   const unsigned Length = Count;
   // An empty line is skipped and does not end the file.
   if (Length == 0)
      return;
   const unsigned n = decodeSixBits(LineBuffer[0]);
   // Characters that n bytes need, without the filler characters of the last group.
   const unsigned Needed = (n + 2) / 3 * 4 - (3 - n % 3) % 3;
   // Length counts the length character too, so it must exceed Needed: n = 1 needs 4 - 2 = 2
   // characters, hence a Length of at least 3.
   if (Length <= Needed)
      throwLineError("Short line in UUEncoded file (line ", LineNumber);

   // n is at most 63, which is 21 groups of 3.
   unsigned char Out[63];
   for (unsigned Group = 0; Group * 3 < n; ++Group)
   {
      unsigned Values[4];
      for (unsigned k = 0; k < 4; ++k)
      {
         const unsigned Position = 1 + 4 * Group + k;
         // A missing filler character reads as 0.
         Values[k] = Position < Length ? decodeSixBits(LineBuffer[Position]) : 0;
      }
      Out[3 * Group] = static_cast<unsigned char>(Values[0] << 2 | Values[1] >> 4);
      Out[3 * Group + 1] = static_cast<unsigned char>(Values[1] << 4 | Values[2] >> 2);
      Out[3 * Group + 2] = static_cast<unsigned char>(Values[2] << 6 | Values[3]);
   }
   // Passing n, not the group total, drops the filler bytes.
   next()->write(Out, n);
   if (n == 0)
      EndSeen = true;
}

void SFIunixToUnixDecode::close()
{
   if (!HeaderFound)
      throw COLerror("No UUEncoded file found.", 0x80000100);
   if (!EndSeen)
      throw COLerror("Unexpected end of UUEncoded file.", 0x80000100);
}
