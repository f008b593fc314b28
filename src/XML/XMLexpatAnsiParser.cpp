/*
 * Passes a document's names, attributes, text and comments to an XMLexpatAnsiParser as Latin-1,
 * one byte to a character, where expat delivers UTF-8. The private class is the real parser: the
 * public methods forward to it, and its callbacks convert each string and call the owner back.
 * Converted strings live in locals or in buffers that later callbacks reuse, so a handler has to
 * copy what it wants to keep. A character without a Latin-1 byte makes the conversion throw from
 * inside the callback.
 */
#include "XMLexpatAnsiParser.h"

#include "../COL/COLstring.h"
#include "../COL/COLutf8.h"
#include "../LEG/LEGvector.h"
#include "XMLexpatAnsiTranscodedString.h"
#include "XMLptrArray.h"

#include <cstring>

namespace
{
// Returns the number of input bytes used, by which the caller moves on.
int transcodeOne(const char* pInput, char& Output);

// Position of the first byte of 0x80 or above, or null when the text is plain ASCII.
const char* firstNonAscii(const char* Text)
{
   // The cast matters where char is signed: 0xC3 would be negative there and pass for ASCII.
   for (const char* p = Text; *p; ++p)
      if (static_cast<unsigned char>(*p) >= 0x80)
         return p;
   return nullptr;
}

// Converts the text from First on and appends it to Result.
void appendTranscoded(COLstring& Result, const char* First)
{
   const char* p = First;
   while (*p)
   {
      // Plain ASCII runs are appended in one piece.
      const char* Run = p;
      while (*p && static_cast<unsigned char>(*p) < 0x80)
         ++p;
      if (p > Run)
         Result.append(Run, static_cast<int>(p - Run));
      if (!*p)
         break;
      char Byte;
      p += transcodeOne(p, Byte);
      // Byte can be 0x00, made from U+E000, so the result may hold a NUL before its end.
      Result.append(1, Byte);
   }
}
} // namespace

class XMLexpatAnsiParserPrivate : public XMLexpatParser
{
public:
   explicit XMLexpatAnsiParserPrivate(XMLexpatAnsiParser* Owner) : pOwner(Owner) {}

   // Expat's own text when it needs no conversion, else an owned converted copy.
   static XMLexpatAnsiTranscodedString convert(const char* Text)
   {
      const char* First = firstNonAscii(Text);
      if (!First)
         return XMLexpatAnsiTranscodedString(XMLexpatAnsiTranscodedStringTypeConstChar::instance(),
                                             Text);
      COLstring* Converted = new COLstring(Text, static_cast<int>(First - Text));
      // Result owns the string before appendTranscoded runs, since that may throw.
      XMLexpatAnsiTranscodedString Result(Converted);
      appendTranscoded(*Converted, First);
      return Result;
   }

   const char** convertAttributes(const char** Attributes)
   {
      // Emptied from the end, so that the storage is reused by the next start tag.
      while (ConvertedAttributes.size() > 0)
         ConvertedAttributes.remove(ConvertedAttributes.size() - 1);
      if (!Attributes[0])
         return Attributes;
      bool AnyConverted = false;
      unsigned Count = 0;
      for (; Attributes[Count]; ++Count)
      {
         // Plain entries are kept too, so that an index means the same entry in each of the lists.
         ConvertedAttributes.push_back(convert(Attributes[Count]));
         AnyConverted = AnyConverted || ConvertedAttributes[Count].isTranscoded();
      }
      if (!AnyConverted)
         return Attributes;
      AttributePointers.resize(Count);
      // Pointers are taken after the last push_back, so no growth of the vector can move the
      // strings they point to.
      for (unsigned i = 0; i < Count; ++i)
         AttributePointers[i] = ConvertedAttributes[i].c_str();
      return AttributePointers.data();
   }

   void startElement(const char* Name, const char** Attributes) override
   {
      XMLexpatAnsiTranscodedString ConvertedName = convert(Name);
      const char** ConvertedList = convertAttributes(Attributes);
      pOwner->startElement(ConvertedName.c_str(), ConvertedList);
   }

   void endElement(const char* Name) override
   {
      XMLexpatAnsiTranscodedString ConvertedName = convert(Name);
      pOwner->endElement(ConvertedName.c_str());
   }

   void characterData(const char* Data, int Length) override
   {
      // convert looks for a closing NUL, which expat's character data lacks, hence the copy. The
      // length is taken anew because it can shrink: the two bytes C3 A9 become the one byte E9.
      CharacterBuffer.clear();
      CharacterBuffer.append(Data, Length);
      XMLexpatAnsiTranscodedString Converted = convert(CharacterBuffer.c_str());
      pOwner->characterData(Converted.c_str(), static_cast<int>(Converted.length()));
   }

   void comment(const char* Text) override
   {
      XMLexpatAnsiTranscodedString Converted = convert(Text);
      pOwner->comment(Converted.c_str());
   }

   void startCdataSection() override { pOwner->startCdataSection(); }
   void endCdataSection() override { pOwner->endCdataSection(); }

   COLstring CharacterBuffer;
   LEGvector<XMLexpatAnsiTranscodedString> ConvertedAttributes;
   XMLptrArray<const char> AttributePointers;
   // Not owned: the owner creates this object and deletes it in its destructor.
   XMLexpatAnsiParser* pOwner;
};

XMLexpatAnsiParser::XMLexpatAnsiParser() : pMember(new XMLexpatAnsiParserPrivate(this)) {}
XMLexpatAnsiParser::~XMLexpatAnsiParser()
{
   delete pMember;
}

// Ignored here; the text inside a CDATA section still arrives through characterData.
void XMLexpatAnsiParser::comment(const char*) {}
void XMLexpatAnsiParser::startCdataSection() {}
void XMLexpatAnsiParser::endCdataSection() {}

XMLexpatParserError XMLexpatAnsiParser::createError(const COLstring& Message, unsigned Line,
                                                    unsigned Column, long ByteIndex, int ByteCount)
{
   return pMember->XMLexpatParser::createError(Message, Line, Column, ByteIndex, ByteCount);
}

void XMLexpatAnsiParser::parse(const COLstring& Text)
{
   pMember->parse(Text);
}
void XMLexpatAnsiParser::parseBegin()
{
   pMember->parseBegin();
}
void XMLexpatAnsiParser::parseChunk(const char* Data, unsigned Length, bool IsFinal)
{
   pMember->parseChunk(Data, Length, IsFinal);
}
void XMLexpatAnsiParser::parseFinish()
{
   pMember->parseFinish();
}
void XMLexpatAnsiParser::parseEnd()
{
   pMember->parseEnd();
}
unsigned XMLexpatAnsiParser::currentLineNumber() const
{
   return pMember->currentLineNumber();
}
unsigned XMLexpatAnsiParser::currentColumnNumber() const
{
   return pMember->currentColumnNumber();
}
long long XMLexpatAnsiParser::currentByteIndex() const
{
   return pMember->currentByteIndex();
}

COLstring XMLexpatAnsiParser::transcode(const char* Text)
{
   const char* First = firstNonAscii(Text);
   if (!First)
      return COLstring(Text);
   return transcodeFrom(Text, First);
}

// First must point into Begin's text; the bytes before it are copied as they are, so they must be
// ASCII.
COLstring XMLexpatAnsiParser::transcodeFrom(const char* Begin, const char* First)
{
   COLstring Result(Begin, static_cast<int>(First - Begin));
   appendTranscoded(Result, First);
   return Result;
}

int XMLexpatAnsiParser::transcodeCharacter(const char* Input, char& Output)
{
   return transcodeOne(Input, Output);
}

// Shares its storage with the start tag callback: a call replaces the converted list of the one
// before, even one that a startElement handler is still reading.
const char** XMLexpatAnsiParser::transcodeAttributes(const char** Attributes)
{
   return pMember->convertAttributes(Attributes);
}

namespace
{
// One UTF-8 character to one Latin-1 byte. Code points 0x01 to 0xFF become the byte of the
// same value, also from overlong forms; U+E000 to U+E01F become 0x00 to 0x1F.
int transcodeOne(const char* pInput, char& Output)
{
   const unsigned char* b = reinterpret_cast<const unsigned char*>(pInput);
   if (b[0] == 0)
      COL_PRE(false);
   if (b[0] < 0x80)
   {
      Output = static_cast<char>(b[0]);
      return 1;
   }
   // The text ends in a NUL byte: the bytes the lead byte announces must come before it.
   if (b[0] >= 0xC0)
      COL_PRE(pInput[1] != '\0');
   if (b[0] >= 0xE0)
      COL_PRE(pInput[2] != '\0');
   if (b[0] >= 0xF0)
      COL_PRE(pInput[3] != '\0');
   // Stops at the NUL or after four bytes, the longest UTF-8 form, to give the decoder its limit.
   const unsigned char* End = b + strnlen(pInput, 4);
   uint32_t CodePoint = 0;
   const int Length = COLutf8decodeUnchecked(b, End, CodePoint);
   // C3 A9 decodes to 0xE9 and is taken here. A lone continuation byte, 0x80 to 0xBF, is kept out
   // by the first test and ends in the error below.
   if (b[0] >= 0xC0 && CodePoint <= 0xFF)
   {
      Output = static_cast<char>(CodePoint);
      return Length;
   }
   // U+E000 to U+E01F: the writer's stand-ins for control bytes (see the header), well-formed.
   uint32_t StandIn = 0;
   int StandInLength = 0;
   if (Length == 3 && COLutf8decode(b, End, StandIn, StandInLength) == COLutf8Ok &&
       StandIn >= 0xE000 && StandIn <= 0xE01F)
   {
      // EE 80 8A is U+E00A and becomes 0x0A.
      Output = static_cast<char>(StandIn - 0xE000);
      return 3;
   }
   // Reached by the euro sign, U+20AC, for instance. The message takes in all the text from that
   // character on, not just the character.
   COLstring Description("Unable to transcode stream at ");
   Description += pInput;
   throw COLerror(Description, 0);
}
} // namespace
