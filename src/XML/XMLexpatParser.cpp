#include "XMLexpatParser.h"

#include "../COL/COLauto.h"
#include "../COL/COLostream.h"
#include "../COL/COLstring.h"
#include "../COL/COLutf8.h"

#include <climits>
#include <cstdio>
#include <exception>
#include <expat.h>
#include <new>

XMLexpatParserError::XMLexpatParserError(const COLstring& Description, unsigned Code,
                                         unsigned LineNumber, unsigned ColumnNumber, long ByteIndex,
                                         int ByteCount)
    : COLerror(Description, Code), m_LineNumber(LineNumber), m_ColumnNumber(ColumnNumber),
      m_ByteIndex(ByteIndex), m_ByteCount(ByteCount)
{
}

class XMLexpatParserPrivate
{
public:
   XML_Parser parser = nullptr;
   // The first handler failure of the current parse (later ones are never raised, since
   // handlers are skipped once one failed).
   COLauto<COLerror> PendingError;
   // A handler failure that is not a COLerror, rethrown as it is once expat has returned.
   std::exception_ptr PendingForeignError;
   unsigned StartCount = 0;
   unsigned EndCount = 0;
   // Text as bytes (setTextAsBytes), and what the current document and event say about it.
   bool TextAsBytes = false;
   bool Latin1Document = false;
   bool ReferenceText = false;
   COLstring Bytes;

   bool hasPendingError() const { return PendingError.get() != nullptr || PendingForeignError; }

   void dropPendingError()
   {
      PendingError.reset();
      PendingForeignError = nullptr;
   }

   void freeParser()
   {
      if (parser)
      {
         XML_ParserFree(parser);
         parser = nullptr;
      }
   }

   // Runs one handler; a failure is held instead of unwinding through expat.
   template <class Call> static void dispatch(void* UserData, Call&& Handler)
   {
      XMLexpatParser& Owner = *static_cast<XMLexpatParser*>(UserData);
      XMLexpatParserPrivate& Self = *Owner.pMember;
      if (Self.hasPendingError())
         return;
      try
      {
         Handler(Owner, Self);
      }
      catch (const COLerror& Error)
      {
         Self.PendingError.reset(new COLerror(Error), true);
         Self.stopParser();
      }
      catch (...)
      {
         Self.PendingForeignError = std::current_exception();
         Self.stopParser();
      }
   }

   // The document is read no further once a handler failed: a refusal at an element's start
   // (too deep, not allowed there) must not let expat go on reading, and growing its tag stack,
   // to the end. Only a failure calls it: a handler that succeeds pays no test.
   void stopParser()
   {
      if (parser != nullptr)
         XML_StopParser(parser, XML_FALSE);
   }

   static void XMLCALL onStart(void* UserData, const XML_Char* Name, const XML_Char** Attributes)
   {
      dispatch(UserData,
               [&](XMLexpatParser& Owner, XMLexpatParserPrivate& Self)
               {
                  ++Self.StartCount;
                  Owner.startElement(Name, Attributes);
               });
   }
   static void XMLCALL onEnd(void* UserData, const XML_Char* Name)
   {
      dispatch(UserData,
               [&](XMLexpatParser& Owner, XMLexpatParserPrivate& Self)
               {
                  ++Self.EndCount;
                  Owner.endElement(Name);
               });
   }
   static void XMLCALL onCharacterData(void* UserData, const XML_Char* Data, int Length)
   {
      dispatch(UserData,
               [&](XMLexpatParser& Owner, XMLexpatParserPrivate& Self)
               {
                  Self.ReferenceText = Self.isReferenceEvent(Length);
                  struct Clear
                  {
                     bool& Flag;
                     ~Clear() { Flag = false; }
                  } ClearAfterwards{Self.ReferenceText};
                  if (Self.TextAsBytes && Self.convertToBytes(Data, Length))
                     Owner.characterData(Self.Bytes.c_str(), Self.Bytes.size());
                  else
                     Owner.characterData(Data, Length);
               });
   }
   static void XMLCALL onXmlDeclaration(void* UserData, const XML_Char*, const XML_Char* Encoding,
                                        int)
   {
      XMLexpatParser& Owner = *static_cast<XMLexpatParser*>(UserData);
      Owner.pMember->Latin1Document =
          Encoding != nullptr && COLequalNoCase(Encoding, "ISO-8859-1");
   }

   // The event that expat reports begins with '&' when it is a character or entity reference
   // (also in UTF-16, where '&' comes with a zero byte). Without the input context, a
   // reference is the event whose input is longer than its text could be.
   bool isReferenceEvent(int Length) const
   {
      int Offset = 0;
      int Size = 0;
      const char* Input = XML_GetInputContext(parser, &Offset, &Size);
      if (Input != nullptr && Offset >= 0 && Offset < Size)
         return Input[Offset] == '&' ||
                (Input[Offset] == 0 && Offset + 1 < Size && Input[Offset + 1] == '&');
      return XML_GetCurrentByteCount(parser) > Length + 1;
   }

   [[noreturn]] void failText(const char* What, unsigned long CodePoint) const
   {
      COLstring Description;
      {
         COLostream Text(Description);
         Text << "The XML text on line " << static_cast<unsigned>(XML_GetCurrentLineNumber(parser))
              << " column " << static_cast<unsigned>(XML_GetCurrentColumnNumber(parser))
              << " holds " << What << " U+";
         char Hex[16];
         std::snprintf(Hex, sizeof Hex, "%04lX", CodePoint);
         Text << Hex;
         if (CodePoint == 0xE000)
            Text << ", the stand-in for a NUL byte, which cannot be read as text.";
         else
            Text << ", which the document's ISO-8859-1 text cannot hold as one byte.";
      }
      throw COLerror(Description, 0x80000500);
   }

   // The bytes of expat's UTF-8 text (see setTextAsBytes) into Bytes; false when the text is
   // its own bytes already.
   bool convertToBytes(const char* Data, int Length)
   {
      const unsigned char* In = reinterpret_cast<const unsigned char*>(Data);
      bool Ascii = true;
      for (int i = 0; i < Length && Ascii; ++i)
         Ascii = In[i] < 0x80;
      if (Ascii || (!Latin1Document && !ReferenceText))
         return false;
      Bytes.clear();
      int i = 0;
      while (i < Length)
      {
         // expat hands over whole, well-formed UTF-8 characters.
         uint32_t CodePoint = 0;
         const int Size = COLutf8decodeUnchecked(In + i, In + Length, CodePoint);
         if (ReferenceText && CodePoint >= 0xE000 && CodePoint <= 0xE01F)
         {
            if (CodePoint == 0xE000)
               failText("a reference to", CodePoint);
            Bytes += static_cast<char>(CodePoint - 0xE000);
         }
         else if (!Latin1Document)
            Bytes.append(Data + i, Size);
         else if (CodePoint <= 0xFF)
            Bytes += static_cast<char>(CodePoint);
         else
            failText("the character", CodePoint);
         i += Size;
      }
      return true;
   }
   static void XMLCALL onComment(void* UserData, const XML_Char* Text)
   {
      dispatch(UserData,
               [&](XMLexpatParser& Owner, XMLexpatParserPrivate&) { Owner.comment(Text); });
   }
   static void XMLCALL onStartCdata(void* UserData)
   {
      dispatch(UserData,
               [&](XMLexpatParser& Owner, XMLexpatParserPrivate&) { Owner.startCdataSection(); });
   }
   static void XMLCALL onEndCdata(void* UserData)
   {
      dispatch(UserData,
               [&](XMLexpatParser& Owner, XMLexpatParserPrivate&) { Owner.endCdataSection(); });
   }
};

namespace
{
// Creates and arms an expat parser for untrusted input.
XML_Parser createExpatParser(XMLexpatParser* Owner)
{
   // No encoding argument: expat takes it from a byte-order mark or the XML declaration
   // and assumes UTF-8 otherwise.
   XML_Parser Parser = XML_ParserCreate(nullptr);
   if (!Parser)
      throw COLerror("Out of memory creating the XML parser", 0x80000100);
   XML_SetUserData(Parser, Owner);
   XML_SetElementHandler(Parser, &XMLexpatParserPrivate::onStart, &XMLexpatParserPrivate::onEnd);
   XML_SetCharacterDataHandler(Parser, &XMLexpatParserPrivate::onCharacterData);
   XML_SetXmlDeclHandler(Parser, &XMLexpatParserPrivate::onXmlDeclaration);
   XML_SetCommentHandler(Parser, &XMLexpatParserPrivate::onComment);
   XML_SetCdataSectionHandler(Parser, &XMLexpatParserPrivate::onStartCdata,
                              &XMLexpatParserPrivate::onEndCdata);
   // Nothing a document names is ever fetched: parameter entities and the external DTD
   // subset are not parsed, and no external-entity handler is installed, so references to
   // external entities are skipped. Entity expansion stays under expat's amplification
   // limit, which is on by default and is not relaxed here.
   XML_SetParamEntityParsing(Parser, XML_PARAM_ENTITY_PARSING_NEVER);
   return Parser;
}
} // namespace

XMLexpatParser::XMLexpatParser() : pMember(new XMLexpatParserPrivate) {}

XMLexpatParser::~XMLexpatParser()
{
   pMember->freeParser();
   delete pMember;
}

void XMLexpatParser::comment(const char*) {}
void XMLexpatParser::startCdataSection() {}
void XMLexpatParser::endCdataSection() {}

XMLexpatParserError XMLexpatParser::createError(const COLstring& Message, unsigned Line,
                                                unsigned Column, long ByteIndex, int ByteCount)
{
   COLstring Description;
   COLostream Text(Description);
   Text << "xml error on line " << Line << " column " << Column << ". " << Message;
   return XMLexpatParserError(Description, 0x80000500, Line, Column, ByteIndex, ByteCount);
}

void XMLexpatParser::setTextAsBytes(bool On)
{
   pMember->TextAsBytes = On;
}

bool XMLexpatParser::isReferenceText() const
{
   return pMember->ReferenceText;
}

void XMLexpatParser::parseBegin()
{
   pMember->StartCount = 0;
   pMember->EndCount = 0;
   pMember->Latin1Document = false;
   pMember->dropPendingError();
   if (pMember->parser)
      return;
   pMember->parser = createExpatParser(this);
}

void XMLexpatParser::parseChunk(const char* Data, unsigned Length, bool IsFinal)
{
   COL_PRE(pMember->parser != NULL);
   // expat takes an int length: a larger piece goes in slices, the last carrying the flag.
   const unsigned MaxSlice = 1u << 30;
   XML_Status Status;
   do
   {
      const unsigned Slice = Length > MaxSlice ? MaxSlice : Length;
      Status =
          XML_Parse(pMember->parser, Data, static_cast<int>(Slice), IsFinal && Slice == Length);
      Data += Slice;
      Length -= Slice;
   } while (Status == XML_STATUS_OK && Length > 0);

   // A handler's failure stopped the parser: it is the error, not the stop.
   if (pMember->PendingForeignError)
      std::rethrow_exception(pMember->PendingForeignError);
   if (pMember->PendingError.get())
      throw COLerror(*pMember->PendingError);
   if (Status != XML_STATUS_OK)
   {
      XML_Parser Parser = pMember->parser;
      // Memory that ran out is no fault of the document at the place expat stopped.
      if (XML_GetErrorCode(Parser) == XML_ERROR_NO_MEMORY)
         throw std::bad_alloc();
      const COLstring Message(XML_ErrorString(XML_GetErrorCode(Parser)));
      throw createError(Message, static_cast<unsigned>(XML_GetCurrentLineNumber(Parser)),
                        static_cast<unsigned>(XML_GetCurrentColumnNumber(Parser)),
                        static_cast<long>(XML_GetCurrentByteIndex(Parser)),
                        XML_GetCurrentByteCount(Parser));
   }
}

void XMLexpatParser::parseFinish()
{
   parseChunk(nullptr, 0, true);
}

void XMLexpatParser::parseEnd()
{
   pMember->freeParser();
}

void XMLexpatParser::parse(const COLstring& Text)
{
   // A whole-text parse may not start while a chunked parse is under way.
   pMember->StartCount = 0;
   pMember->EndCount = 0;
   pMember->dropPendingError();
   XML_Parser parser = pMember->parser;
   COL_PRE(parser == NULL);
   parseBegin();
   try
   {
      parseChunk(Text.c_str(), static_cast<unsigned>(Text.size()), true);
   }
   catch (const COLerror& Error)
   {
      pMember->freeParser();
      throw COLerror(Error);
   }
   catch (...)
   {
      pMember->freeParser();
      throw;
   }
   pMember->freeParser();
}

unsigned XMLexpatParser::currentLineNumber() const
{
   COL_PRE(pMember->parser != NULL);
   return static_cast<unsigned>(XML_GetCurrentLineNumber(pMember->parser));
}

unsigned XMLexpatParser::currentColumnNumber() const
{
   COL_PRE(pMember->parser != NULL);
   return static_cast<unsigned>(XML_GetCurrentColumnNumber(pMember->parser));
}

unsigned XMLexpatParser::countOfStartElements() const
{
   return pMember->StartCount;
}
unsigned XMLexpatParser::countOfEndElements() const
{
   return pMember->EndCount;
}
bool XMLexpatParser::isInElement() const
{
   return pMember->StartCount != pMember->EndCount;
}
