// MLGreader: cuts a file of many messages into single messages, one per readMessage call.
//
// HL7 readers join the segments of a message with the segment delimiter ("\r") and end each
// message with the message delimiter ("\r\n"); X12 readers end every segment with the file's
// own segment terminator. Segments that begin with one of the ignored prefixes are left out.
// A byte equal to the end-of-data byte (0 by default) ends the usable data of the file.
#pragma once

#include "../COL/COLstring.h"
#include "../COL/COLvector.h"

#include <cstdint>

class MLGreader
{
public:
   explicit MLGreader(unsigned Format);
   virtual ~MLGreader();
   MLGreader(const MLGreader&) = delete;
   MLGreader& operator=(const MLGreader&) = delete;

   // Byte offset in the file; the file must be open.
   virtual uint64_t position() = 0;
   // Moves to an offset (skipping a byte-order mark at 0) and resets the reading state.
   virtual void setPosition(uint64_t Offset) = 0;
   virtual uint64_t size() = 0;
   // Opens the file read-only, skips a byte-order mark and resets the reading state.
   virtual void open(const COLstring& Path) = 0;
   virtual void close() = 0;
   // The file is open and not yet read to its end.
   virtual bool hasMore() = 0;
   // Replaces Out with the next message; empty when there is none.
   virtual void readMessage(COLstring& Out) = 0;
   virtual COLstring readMessage();
   // Sets the segment that starts a message, where the layout has one; false otherwise.
   virtual bool setMessageStart(const COLstring& Start);

   unsigned format() const { return m_Format; }
   const COLstring& messageDelimiter() const { return m_MessageDelimiter; }
   void setMessageDelimiter(const COLstring& Delimiter) { m_MessageDelimiter = Delimiter; }
   const COLstring& segmentDelimiter() const { return m_SegmentDelimiter; }
   void setSegmentDelimiter(const COLstring& Delimiter) { m_SegmentDelimiter = Delimiter; }
   COLvector<COLstring>& ignoredSegments() { return m_IgnoredSegments; }
   const COLvector<COLstring>& ignoredSegments() const { return m_IgnoredSegments; }
   char endOfDataByte() const { return m_EndOfDataByte; }
   void setEndOfDataByte(char Byte) { m_EndOfDataByte = Byte; }

protected:
   unsigned m_Format;
   COLstring m_MessageDelimiter;
   COLstring m_SegmentDelimiter;
   COLvector<COLstring> m_IgnoredSegments;
   char m_EndOfDataByte;
};

// Raises the error of a message file whose structure is broken, naming the file, the offset
// and what is wrong (code 0x80003000).
[[noreturn]] void MLGthrowStructureError(const char* Source, const COLstring& Path, uint64_t Offset,
                                         const COLstring& Problem);
// The tag of a segment (its leading letters and digits, at most three), quoted, for error texts.
COLstring MLGsegmentTag(const COLstring& Segment);
