#include "XMLexpatParser.h"

#include "../COL/COLauto.h"
#include "../COL/COLostream.h"
#include "../COL/COLstring.h"

#include <climits>
#include <exception>
#include <expat.h>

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
      }
      catch (...)
      {
         Self.PendingForeignError = std::current_exception();
      }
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
      dispatch(UserData, [&](XMLexpatParser& Owner, XMLexpatParserPrivate&)
               { Owner.characterData(Data, Length); });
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

void XMLexpatParser::parseBegin()
{
   pMember->StartCount = 0;
   pMember->EndCount = 0;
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

   if (Status != XML_STATUS_OK)
   {
      XML_Parser Parser = pMember->parser;
      const COLstring Message(XML_ErrorString(XML_GetErrorCode(Parser)));
      throw createError(Message, static_cast<unsigned>(XML_GetCurrentLineNumber(Parser)),
                        static_cast<unsigned>(XML_GetCurrentColumnNumber(Parser)),
                        static_cast<long>(XML_GetCurrentByteIndex(Parser)),
                        XML_GetCurrentByteCount(Parser));
   }
   if (pMember->PendingForeignError)
      std::rethrow_exception(pMember->PendingForeignError);
   if (pMember->PendingError.get())
      throw COLerror(*pMember->PendingError);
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
