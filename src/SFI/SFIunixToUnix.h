// Uuencode filters: SFIunixToUnixEncode writes one uuencoded file ("begin" header, lines of
// 45 bytes, "end" trailer); SFIunixToUnixDecode finds the header in any text, decodes the
// lines and can tell a receiver the file's mode and name.
//
// A line is a length character, the data characters and a line feed. A 6-bit value v is
// written as the byte v + 0x20, 0 as the grave accent; reading takes (byte - 0x20) & 63.
// Neither filter passes close on to the next sink, and neither has state to reset.
#pragma once

#include "../COL/COLfilter.h"
#include "../COL/COLstring.h"
#include "../COL/COLtrackable.h"

#include <cstdint>

// Told the mode and name of the file a decoder finds.
class SFIunixToUnixFileInfo : public COLtrackable
{
public:
   SFIunixToUnixFileInfo() : Mode(0) {}
   ~SFIunixToUnixFileInfo() override;

   uint32_t mode() const { return Mode; }
   const COLstring& name() const { return Name; }
   void setMode(uint32_t NewMode) { Mode = NewMode; }
   void setName(const COLstring& NewName) { Name = NewName; }

private:
   uint32_t Mode;
   COLstring Name;
};

class SFIunixToUnixEncode : public COLfilter
{
public:
   // Mode is written in octal in the header, followed by Name.
   SFIunixToUnixEncode(COLsink* Next, uint32_t Mode, const COLstring& Name);
   ~SFIunixToUnixEncode() override;

   // A full line goes out when the 46th pending byte arrives.
   unsigned write(const void* Data, unsigned Size) override;
   // Writes the header if nothing was written, the last line, the grave-accent line and
   // "end". The next sink is not closed.
   void close() override;

private:
   void writeHeader();
   void writeLine(const unsigned char* Bytes, unsigned Count);

   uint32_t Mode;
   COLstring Name;
   // 45 bytes and room for the filler bytes of a short last group.
   unsigned char LineBuffer[45 + 2];
   uint32_t Count;
   bool HeaderWritten;
};

class SFIunixToUnixDecode : public COLfilter, public COLtracker
{
public:
   // Receiver may be null; the decoder forgets it when it is destroyed first.
   explicit SFIunixToUnixDecode(COLsink* Next, SFIunixToUnixFileInfo* Receiver = nullptr);
   ~SFIunixToUnixDecode() override;
   SFIunixToUnixDecode(const SFIunixToUnixDecode&) = delete;
   SFIunixToUnixDecode& operator=(const SFIunixToUnixDecode&) = delete;

   unsigned write(const void* Data, unsigned Size) override;
   // Raises "No UUEncoded file found." or "Unexpected end of UUEncoded file." when the input
   // was not one whole file. The next sink is not closed.
   void close() override;
   void trackableDestroyed(COLtrackable* pTrackable) override;

private:
   void testHeaderLine();
   void endBodyLine();
   void decodeLine();

   SFIunixToUnixFileInfo* pReceiver;
   // The line examined while the header is searched: at most 1024 bytes.
   COLstring HeaderLine;
   // The body line being collected; bytes of a line beyond 85 are dropped.
   unsigned char LineBuffer[85];
   uint32_t Count;
   // Lines ended so far, the header search included.
   uint32_t LineNumber;
   bool HeaderFound;
   // A line of length 0 has been decoded.
   bool EndSeen;
};
