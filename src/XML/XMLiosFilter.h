#pragma once
// Escaping sinks of the XML writer. Each byte written to a filter goes to a handler chosen
// from a table of 256, indexed by the byte; the handler writes zero or more bytes to the
// next sink. Runs of bytes that pass unchanged are forwarded in one write.
//
// Control bytes that XML 1.0 cannot hold in any form (0x00 to 0x08, 0x0B, 0x0C, 0x0E to
// 0x1F) are written as references to U+E000 plus the byte ("&#xE001;" for 0x01), which
// XMLexpatAnsiParser, and XMLexpatParser reading text as bytes, turn back into the byte. A
// reference such as "&#x01;" would make the document unreadable by any XML 1.0 parser.

#include "../COL/COLsink.h"

class XMLiosFilter : public COLsink
{
public:
   // Handles one byte; the filter's next sink receives the output.
   using Handler = void (*)(XMLiosFilter& Filter, unsigned char Byte);

   explicit XMLiosFilter(COLsink* pSink = nullptr) : m_pSink(pSink) {}
   ~XMLiosFilter() override = default;

   unsigned write(const void* Data, unsigned Length) override;

   COLsink* m_pSink; // the next sink, not owned

protected:
   // The handler table: a null entry passes the byte unchanged.
   virtual Handler const* table() const = 0;

   // Passes the bytes through the table; AfterRun is called after each run of unchanged bytes.
   template <class AfterRun> void pump(const void* Data, unsigned Length, AfterRun&& afterRun)
   {
      const unsigned char* Bytes = static_cast<const unsigned char*>(Data);
      Handler const* Table = table();
      unsigned i = 0;
      while (i < Length)
      {
         unsigned RunEnd = i;
         while (RunEnd < Length && !Table[Bytes[RunEnd]])
            ++RunEnd;
         if (RunEnd > i)
         {
            m_pSink->write(Bytes + i, RunEnd - i);
            afterRun();
            i = RunEnd;
            continue;
         }
         Table[Bytes[i]](*this, Bytes[i]);
         ++i;
      }
   }
};

// Element data: the five entities, everything outside 0x20 to 0x7E through escapeCharacter.
class XMLiosDataFilter : public XMLiosFilter
{
public:
   explicit XMLiosDataFilter(COLsink* pSink = nullptr);
   unsigned write(const void* Data, unsigned Length) override;
   // Writes "&#x", two upper-case digits and ";" (the U+E000 form for the control bytes that
   // XML 1.0 cannot hold).
   virtual void escapeCharacter(unsigned char Character, COLsink& Output);

protected:
   Handler const* table() const override;
};

// Element data with the five entities only: every other byte is written unchanged.
class XMLiosNullDataFilter : public XMLiosDataFilter
{
public:
   explicit XMLiosNullDataFilter(COLsink* pSink = nullptr) : XMLiosDataFilter(pSink) {}
   void escapeCharacter(unsigned char Character, COLsink& Output) override;
};

// Element data that carries every byte but NUL and stays as readable as the text allows: the
// five entities; tab, line feed, DEL and the bytes from 0x80 unchanged (the writer declares
// the character set they are in); a carriage return as "&#x0D;", since a parser reads a raw
// one as a line feed; the other control bytes as their U+E000 stand-ins. A NUL byte cannot
// be carried and fails with a COLerror.
class XMLiosByteDataFilter : public XMLiosDataFilter
{
public:
   explicit XMLiosByteDataFilter(COLsink* pSink = nullptr) : XMLiosDataFilter(pSink) {}
   void escapeCharacter(unsigned char Character, COLsink& Output) override;
};

// Attribute values: "&amp;", "&lt;", "&quot;", "&apos;", references for tab, LF, CR and bytes
// from 0x80, and for every space that directly follows a written space.
class XMLiosAttributeDataFilter : public XMLiosFilter
{
public:
   explicit XMLiosAttributeDataFilter(COLsink* pSink = nullptr);
   unsigned write(const void* Data, unsigned Length) override;

   bool m_SpaceFlag; // a space was written and no unchanged byte passed since

protected:
   Handler const* table() const override;
};

// Tag names: letters, digits, '.' and '_' stay, ':' and ';' become '_', everything else and
// the delimiter are dropped (parts of a name are joined by the stream, not by the text).
class XMLiosTagFilter : public XMLiosFilter
{
public:
   explicit XMLiosTagFilter(char Delimiter, COLsink* pSink = nullptr);
   unsigned write(const void* Data, unsigned Length) override;
   // The old delimiter is written again, the new one is dropped.
   virtual void setDelimiter(char Delimiter);

protected:
   Handler const* table() const override { return m_Table; }
   Handler m_Table[256];
   char m_Delimiter;
};

// A tag filter that keeps dots in names whatever delimiter is set.
class XMLiosTagFilterNoDelimiter : public XMLiosTagFilter
{
public:
   XMLiosTagFilterNoDelimiter();
   void setDelimiter(char Delimiter) override;
};
