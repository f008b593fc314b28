#pragma once
// The base of XML readers whose model holds 8-bit text: the same handlers as XMLexpatParser,
// but every name, attribute, text and comment arrives converted from UTF-8 to ISO-8859-1
// (Latin-1). A character above U+00FF cannot be converted and fails the parse with
// "Unable to transcode stream at " followed by the rest of the text.
//
// The characters U+E000 to U+E01F come back as the bytes 0x00 to 0x1F: the XML writer
// uses them for the control bytes that XML 1.0 cannot hold (see XMLiosFilter.h), so the
// system reads its own output back unchanged.

#include "XMLexpatParser.h"

class XMLexpatAnsiParserPrivate;

class XMLexpatAnsiParser
{
public:
   XMLexpatAnsiParser();
   virtual ~XMLexpatAnsiParser();
   XMLexpatAnsiParser(const XMLexpatAnsiParser&) = delete;
   XMLexpatAnsiParser& operator=(const XMLexpatAnsiParser&) = delete;

   virtual void startElement(const char* Name, const char** Attributes) = 0;
   virtual void endElement(const char* Name) = 0;
   virtual void characterData(const char* Data, int Length) = 0;
   virtual void comment(const char* Text);
   virtual void startCdataSection();
   virtual void endCdataSection();
   // Not consulted for the syntax errors of this reader: they are always built by the
   // standard XMLexpatParser::createError, which this returns too.
   virtual XMLexpatParserError createError(const COLstring& Message, unsigned Line, unsigned Column,
                                           long ByteIndex, int ByteCount);

   void parse(const COLstring& Text);
   void parseBegin();
   void parseChunk(const char* Data, unsigned Length, bool IsFinal);
   void parseFinish();
   void parseEnd();
   unsigned currentLineNumber() const;
   unsigned currentColumnNumber() const;
   long long currentByteIndex() const;

   // The Latin-1 form of a NUL-terminated UTF-8 text.
   COLstring transcode(const char* Text);
   // The same, when the bytes from Begin up to First are known to be plain ASCII.
   COLstring transcodeFrom(const char* Begin, const char* First);
   // Converts the one character at Input into Output; returns the bytes it took (1 to 4).
   int transcodeCharacter(const char* Input, char& Output);
   // Converts an expat attribute array; returns expat's own array when every string is plain
   // ASCII, else a null-terminated array over converted copies that live until the next call.
   const char** transcodeAttributes(const char** Attributes);

private:
   XMLexpatAnsiParserPrivate* pMember;
};
