#pragma once
// The base of every XML reader: one expat parser per parse, with virtual handlers for start
// tags, end tags, character data, comments and CDATA sections.
//
// Handlers report failure by throwing COLerror. The error is held until expat returns, so
// that no exception unwinds through expat; the rest of the document reaches no handler, and
// the parse call then throws a copy of it. Syntax errors are located by line and column.
//
// The reader takes untrusted input and never fetches anything a document names: external
// entities and external DTD subsets are not loaded, and expat's protection against entity
// expansion ("billion laughs") stays on. A document that uses a general entity that is not
// read (an external one, or one declared only where the reader does not look) is refused,
// naming the entity, rather than read without its text; so is one the document does not declare.
//
// Encodings: expat reads UTF-8, UTF-16, ISO-8859-1 and US-ASCII under those names; any other name
// a document declares is looked up in the C library's iconv (XMLencodingTable.h). A single-byte
// encoding that keeps ASCII (windows-1252, ISO-8859-15, LATIN1, ASCII, ...) is read through its
// table, another name of UTF-8 ("UTF8") as UTF-8; any other encoding is refused, naming it and
// why. A byte that is no character of the encoding is refused, naming the byte and the encoding.
//
// A few of the C library's tables read a byte as one of U+E000 to U+E01F (MACINTOSH's 0xF0),
// the characters the writers stand in with for control bytes. Such a character is the
// document's own, not a stand-in: text as bytes (setTextAsBytes) keeps it in UTF-8 text and
// refuses it in 8-bit text; a reader that takes every such character of a text or an attribute
// for a stand-in (text as bytes off) gets the document refused, naming the byte, the encoding
// and where it stands; so does every reader for one in an entity's text.

#include "../COL/COLerror.h"

class XMLexpatParserPrivate;

// A syntax error with expat's position of the failing event.
class XMLexpatParserError : public COLerror
{
public:
   XMLexpatParserError(const COLstring& Description, unsigned Code, unsigned LineNumber,
                       unsigned ColumnNumber, long ByteIndex, int ByteCount);

   unsigned lineNumber() const { return m_LineNumber; }
   unsigned columnNumber() const { return m_ColumnNumber; }
   long byteIndex() const { return m_ByteIndex; }
   int byteCount() const { return m_ByteCount; }

private:
   unsigned m_LineNumber;
   unsigned m_ColumnNumber;
   long m_ByteIndex;
   int m_ByteCount;
};

class XMLexpatParser
{
public:
   XMLexpatParser();
   virtual ~XMLexpatParser();
   XMLexpatParser(const XMLexpatParser&) = delete;
   XMLexpatParser& operator=(const XMLexpatParser&) = delete;

   // Attributes: null-terminated array of alternating names and values, in document order.
   virtual void startElement(const char* Name, const char** Attributes) = 0;
   virtual void endElement(const char* Name) = 0;
   // Data is not NUL-terminated; one run of text may arrive in several calls.
   virtual void characterData(const char* Data, int Length) = 0;
   virtual void comment(const char* Text);
   virtual void startCdataSection();
   virtual void endCdataSection();
   // The error a syntax error is thrown as: "xml error on line <n> column <n>. <message>",
   // code 0x80000500.
   virtual XMLexpatParserError createError(const COLstring& Message, unsigned Line, unsigned Column,
                                           long ByteIndex, int ByteCount);

   // Parses a whole document; the object is idle again afterwards, whatever happens.
   void parse(const COLstring& Text);

   // Chunked parsing: parseBegin, parseChunk... (the last one final, or parseFinish), parseEnd.
   void parseBegin();
   void parseChunk(const char* Data, unsigned Length, bool IsFinal);
   void parseFinish();
   void parseEnd();

   // Where expat is (line from 1, column from 0); readable after a failed chunk until parseEnd.
   unsigned currentLineNumber() const;
   unsigned currentColumnNumber() const;
   // The offset in the document of the current event; between chunks, of the first byte expat
   // holds back for the next one (a token not ended yet); -1 before the first event.
   long long currentByteIndex() const;

   // Text as bytes: character data arrives as the bytes of a message in the engine's text
   // mode (XMLtextMode.h): the characters of the document decide, whatever encoding it was
   // declared in; 8-bit text refuses a character above U+00FF, naming its place. The stand-ins
   // U+E001 ... U+E01F for control bytes (XMLiosByteDataFilter) come back as those bytes,
   // written as references or as characters (but not read from a byte of a single-byte
   // encoding, see above); U+E000, a NUL byte, fails the parse. Off until set; kept across
   // parses.
   void setTextAsBytes(bool On);

   unsigned countOfStartElements() const;
   unsigned countOfEndElements() const;
   bool isInElement() const;

private:
   friend class XMLexpatParserPrivate;
   XMLexpatParserPrivate* pMember;
};
