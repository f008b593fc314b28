#include "XMLexpatParser.h"

#include "../COL/COLauto.h"
#include "../COL/COLenvironment.h"
#include "../COL/COLostream.h"
#include "../COL/COLstring.h"
#include "../COL/COLutf8.h"
#include "XMLencodingTable.h"
#include "XMLtextMode.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <exception>
#include <expat.h>
#include <new>
#include <strings.h>
#include <vector>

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
   // Text as bytes (setTextAsBytes), converted into Bytes.
   bool TextAsBytes = false;
   COLstring Bytes;
   // The external general entities the document declares, for naming one it uses.
   std::vector<COLstring> ExternalEntityNames;
   std::vector<COLstring> ExternalEntitySystemIds;
   // Every general entity the document declares, for naming one it uses undeclared.
   std::vector<COLstring> DeclaredEntityNames;
   // The encoding the document declares ("" when it declares none), kept without allocating
   // since it is taken inside expat's callbacks.
   char DeclaredEncoding[64] = "";
   // The table of a single-byte encoding expat does not know (onUnknownEncoding).
   bool TableInUse = false;
   int EncodingTable[256];
   // Why the declared encoding is not read; SingleByte while nothing was refused.
   XMLencodingKind RefusedKind = XMLencodingKind::SingleByte;
   XMLencodingCause RefusedCause;
   // The table reads a byte as one of U+E000 to U+E01F, the stand-ins of control bytes: a
   // character of such a byte is told from a stand-in by the bytes it was read from, and the
   // elements open are kept to name where a refused one stands.
   bool TableReadsStandIns = false;
   std::vector<COLstring> OpenElements;
   // The document declares UTF-8 under another name: it is read again, as UTF-8.
   bool RestartAsUtf8 = false;
   bool FirstChunk = true;
   // The document begins as one of 16-bit units does (a byte-order mark, or '<' beside a zero):
   // expat reads it so, whatever it declares, and its bytes are not judged one by one.
   bool Utf16Start = false;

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
                  if (Self.TableReadsStandIns)
                  {
                     Self.OpenElements.push_back(Name);
                     if (!Self.TextAsBytes)
                        Self.refuseStandInBytesOfTag(Name);
                  }
                  Owner.startElement(Name, Attributes);
               });
   }
   static void XMLCALL onEnd(void* UserData, const XML_Char* Name)
   {
      dispatch(UserData,
               [&](XMLexpatParser& Owner, XMLexpatParserPrivate& Self)
               {
                  ++Self.EndCount;
                  if (Self.TableReadsStandIns && !Self.OpenElements.empty())
                     Self.OpenElements.pop_back();
                  Owner.endElement(Name);
               });
   }
   static void XMLCALL onCharacterData(void* UserData, const XML_Char* Data, int Length)
   {
      dispatch(UserData,
               [&](XMLexpatParser& Owner, XMLexpatParserPrivate& Self)
               {
                  if (Self.TextAsBytes && Self.convertToBytes(Data, Length))
                     Owner.characterData(Self.Bytes.c_str(), Self.Bytes.size());
                  else
                  {
                     if (Self.TableReadsStandIns && !Self.TextAsBytes)
                        Self.refuseStandInBytesOfText(Data, Length);
                     Owner.characterData(Data, Length);
                  }
               });
   }

   // A character of the document's encoding read from a byte as one of U+E000 to U+E01F is no
   // stand-in; a reader that takes every such character for one refuses it, naming the byte.
   [[noreturn]] void refuseStandInByte(unsigned char Byte, const COLstring& Where, unsigned Line,
                                       unsigned Column) const;
   // The byte of the current event's text that the character at Index of Count, CodePoint, was
   // read from; -1 when it was not read from a byte (a reference, an entity), so that it is a
   // stand-in. The bytes of an event of text are one to a character exactly when they are no
   // reference, no entity and no line end.
   int byteOfCharacter(int Index, int Count, uint32_t CodePoint) const
   {
      int Offset = 0;
      int Size = 0;
      const char* Context = XML_GetInputContext(parser, &Offset, &Size);
      if (Context == nullptr || XML_GetCurrentByteCount(parser) != Count || Offset + Count > Size)
         return -1;
      const unsigned char Byte = static_cast<unsigned char>(Context[Offset + Index]);
      return EncodingTable[Byte] == static_cast<int>(CodePoint) ? Byte : -1;
   }
   // The element the text stands in, for a refusal ("the text of element 'a'").
   COLstring textPlace(bool Capital = false) const
   {
      const COLstring Text = Capital ? "The text" : "the text";
      return OpenElements.empty() ? Text : Text + " of element '" + OpenElements.back() + "'";
   }
   // Refuses a character of text read from a byte as a stand-in (for a reader that takes each
   // such character for one).
   void refuseStandInBytesOfText(const char* Data, int Length) const;
   // Refuses a byte read as a stand-in in the attributes of the start tag of Name, the
   // current event.
   void refuseStandInBytesOfTag(const char* Name) const;
   // Refuses a byte read as a stand-in in the quoted value the current event of a declaration
   // begins with (an entity's text, an attribute's default), named by What.
   void refuseStandInBytesOfValue(const COLstring& What) const;

   // A general entity that is not read - an external one, or one whose declaration stands
   // where the reader does not look (an external DTD) - would drop what it stands for: the
   // document is refused, naming it. Nothing is fetched.
   [[noreturn]] void refuseEntity(const char* Name, const char* SystemId) const
   {
      COLstring Description;
      {
         COLostream Text(Description);
         Text << "xml error on line " << static_cast<unsigned>(XML_GetCurrentLineNumber(parser))
              << " column " << static_cast<unsigned>(XML_GetCurrentColumnNumber(parser))
              << ". The document uses the entity '" << COLquotedStart(COLstring(Name), 64) << "'";
         if (SystemId != nullptr)
            Text << " (SYSTEM \"" << COLquotedStart(COLstring(SystemId), 64) << "\")";
         Text << ", which is not read: external entities and entities declared outside the "
                 "document are never fetched, so the text must stand in the document itself.";
      }
      throw COLerror(Description, 0x80000500);
   }
   static void XMLCALL onEntityDeclaration(void* UserData, const XML_Char* Name,
                                           int IsParameterEntity, const XML_Char* Value, int,
                                           const XML_Char*, const XML_Char* SystemId,
                                           const XML_Char*, const XML_Char*)
   {
      if (IsParameterEntity)
         return;
      // Through dispatch as every handler: a name kept for lack of memory stops the parse
      // instead of unwinding through expat.
      dispatch(UserData,
               [&](XMLexpatParser&, XMLexpatParserPrivate& Self)
               {
                  // An entity's text reaches the reader as the text of its reference, which
                  // tells nothing of the bytes: its own bytes are judged here.
                  if (Self.TableReadsStandIns && Value != nullptr)
                     Self.refuseStandInBytesOfValue("the entity '" + COLstring(Name) + "'");
                  Self.DeclaredEntityNames.push_back(Name);
                  if (SystemId == nullptr)
                     return;
                  Self.ExternalEntityNames.push_back(Name);
                  Self.ExternalEntitySystemIds.push_back(SystemId);
               });
   }
   static int XMLCALL onExternalEntityReference(XML_Parser Parser, const XML_Char*, const XML_Char*,
                                                const XML_Char* SystemId, const XML_Char*)
   {
      void* UserData = XML_GetUserData(Parser);
      dispatch(UserData,
               [&](XMLexpatParser&, XMLexpatParserPrivate& Self)
               {
                  const char* Name = "?";
                  for (size_t i = Self.ExternalEntitySystemIds.size(); i-- > 0;)
                     if (SystemId != nullptr && Self.ExternalEntitySystemIds[i] == SystemId)
                     {
                        Name = Self.ExternalEntityNames[i].c_str();
                        break;
                     }
                  Self.refuseEntity(Name, SystemId);
               });
      return XML_STATUS_ERROR;
   }
   static void XMLCALL onAttributeList(void* UserData, const XML_Char* Element,
                                       const XML_Char* Attribute, const XML_Char*,
                                       const XML_Char* Default, int)
   {
      // Only a reader that takes attributes' values as text judges their defaults.
      dispatch(UserData,
               [&](XMLexpatParser&, XMLexpatParserPrivate& Self)
               {
                  if (Self.TableReadsStandIns && !Self.TextAsBytes && Default != nullptr)
                     Self.refuseStandInBytesOfValue("the default of the attribute '" +
                                                    COLstring(Attribute) + "' of element '" +
                                                    COLstring(Element) + "'");
               });
   }
   static void XMLCALL onSkippedEntity(void* UserData, const XML_Char* Name, int IsParameterEntity)
   {
      // A parameter entity skipped in the document type declaration reaches no value; a general
      // entity skipped in the text would.
      if (IsParameterEntity)
         return;
      dispatch(UserData, [&](XMLexpatParser&, XMLexpatParserPrivate& Self)
               { Self.refuseEntity(Name, nullptr); });
   }

   [[noreturn]] void failText(const char* What, unsigned long CodePoint) const
   {
      COLstring Description;
      {
         COLostream Text(Description);
         Text << "xml error on line " << static_cast<unsigned>(XML_GetCurrentLineNumber(parser))
              << " column " << static_cast<unsigned>(XML_GetCurrentColumnNumber(parser))
              << ". The text holds " << What << " U+";
         char Hex[16];
         std::snprintf(Hex, sizeof Hex, "%04lX", CodePoint);
         Text << Hex;
         if (CodePoint == 0xE000)
            Text << ", the stand-in for a NUL byte, which a message cannot hold.";
         else
            Text << ", which the engine's 8-bit text cannot hold as one byte (with "
                    "_VXMoptimizeForUtf8 on, text is UTF-8 and holds it).";
      }
      throw COLerror(Description, 0x80000500);
   }

   // The bytes of expat's UTF-8 text (see setTextAsBytes) into Bytes; false when the text is
   // its own bytes already. Plain ASCII, and in UTF-8 text anything without a stand-in for a
   // control byte (each begins with the byte 0xEE), passes as it is.
   bool convertToBytes(const char* Data, int Length)
   {
      const unsigned char* In = reinterpret_cast<const unsigned char*>(Data);
      const bool Utf8 = XMLutf8Text();
      bool Plain = true;
      for (int i = 0; i < Length && Plain; ++i)
         Plain = Utf8 ? In[i] != 0xEE : In[i] < 0x80;
      if (Plain)
         return false;
      Bytes.clear();
      int i = 0;
      int Index = 0;
      int Count = -1;
      while (i < Length)
      {
         // expat hands over whole, well-formed UTF-8 characters.
         uint32_t CodePoint = 0;
         const int Size = COLutf8decodeUnchecked(In + i, In + Length, CodePoint);
         int Byte = -1;
         if (CodePoint >= 0xE000 && CodePoint <= 0xE01F && TableReadsStandIns)
         {
            if (Count < 0)
               Count = countCharacters(Data, Length);
            Byte = byteOfCharacter(Index, Count, CodePoint);
         }
         ++Index;
         if (Byte >= 0)
         {
            // The document's own character, read from its byte: kept in UTF-8 text.
            if (!Utf8)
               failByteText(static_cast<unsigned char>(Byte), CodePoint, Index - 1);
            Bytes.append(Data + i, Size);
         }
         else if (CodePoint >= 0xE000 && CodePoint <= 0xE01F)
         {
            // The writers' stand-ins for control bytes, as references or as characters.
            if (CodePoint == 0xE000)
               failText("the character", CodePoint);
            Bytes += static_cast<char>(CodePoint - 0xE000);
         }
         else if (Utf8)
            Bytes.append(Data + i, Size);
         else if (CodePoint <= 0xFF)
            Bytes += static_cast<char>(CodePoint);
         else
            failText("the character", CodePoint);
         i += Size;
      }
      return true;
   }
   static int countCharacters(const char* Data, int Length)
   {
      int Count = 0;
      for (int i = 0; i < Length; ++i)
         Count += (static_cast<unsigned char>(Data[i]) & 0xC0) != 0x80;
      return Count;
   }
   // 8-bit text refuses the character CodePoint read from Byte, the Index-th of the event.
   [[noreturn]] void failByteText(unsigned char Byte, uint32_t CodePoint, int Index) const
   {
      COLstring Description;
      {
         COLostream Text(Description);
         char Hex[48];
         std::snprintf(Hex, sizeof Hex, "U+%04X, the byte 0x%02X of the encoding '",
                       static_cast<unsigned>(CodePoint), static_cast<unsigned>(Byte));
         Text << "xml error on line " << static_cast<unsigned>(XML_GetCurrentLineNumber(parser))
              << " column "
              << static_cast<unsigned>(XML_GetCurrentColumnNumber(parser)) + unsigned(Index) << ". "
              << textPlace(true) << " holds the character " << Hex
              << COLquotedStart(COLstring(DeclaredEncoding), 60)
              << "', which the engine's 8-bit text cannot hold as one byte (with "
                 "_VXMoptimizeForUtf8 on, text is UTF-8 and holds it).";
      }
      throw COLerror(Description, 0x80000500);
   }
   void keepDeclaredEncoding(const char* Name)
   {
      std::snprintf(DeclaredEncoding, sizeof DeclaredEncoding, "%s", Name ? Name : "");
   }
   static void XMLCALL onXmlDeclaration(void* UserData, const XML_Char*, const XML_Char* Encoding,
                                        int)
   {
      static_cast<XMLexpatParser*>(UserData)->pMember->keepDeclaredEncoding(Encoding);
   }
   // An encoding expat does not know by its name (XMLencodingTable.h). Runs inside expat: it
   // neither throws nor allocates.
   static int XMLCALL onUnknownEncoding(void* HandlerData, const XML_Char* Name, XML_Encoding* Info)
   {
      XMLexpatParserPrivate& Self = *static_cast<XMLexpatParserPrivate*>(HandlerData);
      Self.keepDeclaredEncoding(Name);
      const XMLencodingKind Kind =
          XMLmakeEncodingTable(Name, Self.EncodingTable, Self.RefusedCause);
      if (Kind == XMLencodingKind::SingleByte)
      {
         std::memcpy(Info->map, Self.EncodingTable, sizeof Self.EncodingTable);
         Info->data = nullptr;
         Info->convert = nullptr;
         Info->release = nullptr;
         Self.TableInUse = true;
         Self.TableReadsStandIns = XMLtableReadsStandIns(Self.EncodingTable);
         return XML_STATUS_OK;
      }
      if (Kind == XMLencodingKind::Utf8)
         Self.RestartAsUtf8 = true;
      else
         Self.RefusedKind = Kind;
      return XML_STATUS_ERROR;
   }

   // The text of expat's error, with what expat does not say: the encoding it does not read,
   // the entity it does not know, the byte that is no character.
   COLstring describeError(XML_Error Code) const;
   void describeErrorCause(XML_Error Code, const unsigned char* Context, int Offset, int Size,
                           COLostream& Text) const;
   // The bytes around the event expat stopped at: the event's offset in them, or null.
   const unsigned char* failedEvent(int& Offset, int& Size) const
   {
      const char* Context = XML_GetInputContext(parser, &Offset, &Size);
      if (Context == nullptr || Offset < 0 || Offset >= Size)
         return nullptr;
      return reinterpret_cast<const unsigned char*>(Context);
   }
   // The name of the entity the document uses undeclared, from the bytes at p on; "" if none.
   COLstring undeclaredEntity(const unsigned char* p, const unsigned char* End) const;
   // Whether Byte, the first of the bytes at p before End, is no character of the encoding
   // the document is read in.
   bool isNoCharacter(const unsigned char* p, const unsigned char* End) const;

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

void XMLexpatParserPrivate::refuseStandInByte(unsigned char Byte, const COLstring& Where,
                                              unsigned Line, unsigned Column) const
{
   char Hex[64];
   std::snprintf(Hex, sizeof Hex, "0x%02X in ", static_cast<unsigned>(Byte));
   COLstring Description;
   {
      COLostream Text(Description);
      Text << "xml error on line " << Line << " column " << Column << ". The byte " << Hex << Where;
      std::snprintf(Hex, sizeof Hex, " is the character U+%04X of the encoding '",
                    static_cast<unsigned>(EncodingTable[Byte]));
      Text << Hex << COLquotedStart(COLstring(DeclaredEncoding), 60)
           << "' the document declares: the reader takes the characters U+E000 to U+E01F there "
              "for the stand-ins of the control bytes 0x00 to 0x1F, so it cannot read this one "
              "as itself.";
   }
   throw COLerror(Description, 0x80000500);
}

void XMLexpatParserPrivate::refuseStandInBytesOfText(const char* Data, int Length) const
{
   if (std::memchr(Data, 0xEE, static_cast<size_t>(Length)) == nullptr)
      return;
   const unsigned char* In = reinterpret_cast<const unsigned char*>(Data);
   const int Count = countCharacters(Data, Length);
   int Index = 0;
   for (int i = 0; i < Length; ++Index)
   {
      uint32_t CodePoint = 0;
      i += COLutf8decodeUnchecked(In + i, In + Length, CodePoint);
      if (CodePoint < 0xE000 || CodePoint > 0xE01F)
         continue;
      const int Byte = byteOfCharacter(Index, Count, CodePoint);
      if (Byte >= 0)
         refuseStandInByte(static_cast<unsigned char>(Byte), textPlace(),
                           static_cast<unsigned>(XML_GetCurrentLineNumber(parser)),
                           static_cast<unsigned>(XML_GetCurrentColumnNumber(parser)) +
                               unsigned(Index));
   }
}

namespace
{
// Walks the bytes from Begin to End, one a character, keeping the line and column of each.
class XMLbyteWalk
{
public:
   XMLbyteWalk(unsigned FirstLine, unsigned FirstColumn) : Line(FirstLine), Column(FirstColumn) {}
   // Moves past the byte at p (End the end of the bytes).
   void pass(const unsigned char* p, const unsigned char* End)
   {
      if (*p == '\n' || (*p == '\r' && (p + 1 == End || p[1] != '\n')))
      {
         ++Line;
         Column = 0;
      }
      else
         ++Column;
   }
   unsigned Line;
   unsigned Column;
};

// The name of the attribute whose value opens with the quote at Quote, in a tag from Begin.
COLstring attributeNameBefore(const unsigned char* Begin, const unsigned char* Quote)
{
   const auto isBlank = [](unsigned char c)
   { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
   const unsigned char* End = Quote;
   while (End > Begin && (isBlank(End[-1]) || End[-1] == '='))
      --End;
   const unsigned char* Start = End;
   while (Start > Begin && !isBlank(Start[-1]) && Start[-1] != '<')
      --Start;
   return COLstring(reinterpret_cast<const char*>(Start), static_cast<int32_t>(End - Start));
}
} // namespace

void XMLexpatParserPrivate::refuseStandInBytesOfTag(const char* Name) const
{
   int Offset = 0;
   int Size = 0;
   const char* Context = XML_GetInputContext(parser, &Offset, &Size);
   const int Count = XML_GetCurrentByteCount(parser);
   if (Context == nullptr || Offset + Count > Size)
      return;
   const unsigned char* Begin = reinterpret_cast<const unsigned char*>(Context + Offset);
   const unsigned char* End = Begin + Count;
   XMLbyteWalk Walk(static_cast<unsigned>(XML_GetCurrentLineNumber(parser)),
                    static_cast<unsigned>(XML_GetCurrentColumnNumber(parser)));
   // Only a value, between quotes, can hold a character other than markup, names and blanks.
   const unsigned char* Quote = nullptr;
   for (const unsigned char* p = Begin; p < End; Walk.pass(p, End), ++p)
   {
      if (Quote == nullptr ? *p == '"' || *p == '\'' : *p == *Quote)
         Quote = Quote == nullptr ? p : nullptr;
      else if (Quote != nullptr && EncodingTable[*p] >= 0xE000 && EncodingTable[*p] <= 0xE01F)
         refuseStandInByte(*p,
                           "the attribute '" + attributeNameBefore(Begin, Quote) +
                               "' of element '" + COLstring(Name) + "'",
                           Walk.Line, Walk.Column);
   }
}

void XMLexpatParserPrivate::refuseStandInBytesOfValue(const COLstring& What) const
{
   int Offset = 0;
   int Size = 0;
   const char* Context = XML_GetInputContext(parser, &Offset, &Size);
   if (Context == nullptr || Offset >= Size)
      return;
   const unsigned char* Begin = reinterpret_cast<const unsigned char*>(Context + Offset);
   const unsigned char* End = reinterpret_cast<const unsigned char*>(Context + Size);
   if (*Begin != '"' && *Begin != '\'')
      return;
   XMLbyteWalk Walk(static_cast<unsigned>(XML_GetCurrentLineNumber(parser)),
                    static_cast<unsigned>(XML_GetCurrentColumnNumber(parser)));
   Walk.pass(Begin, End);
   for (const unsigned char* p = Begin + 1; p < End && *p != *Begin; Walk.pass(p, End), ++p)
      if (EncodingTable[*p] >= 0xE000 && EncodingTable[*p] <= 0xE01F)
         refuseStandInByte(*p, What, Walk.Line, Walk.Column);
}

bool XMLexpatParserPrivate::isNoCharacter(const unsigned char* p, const unsigned char* End) const
{
   if (TableInUse)
      return EncodingTable[*p] < 0;
   if (strcasecmp(DeclaredEncoding, "US-ASCII") == 0)
      return *p >= 0x80;
   // Otherwise only UTF-8 is judged here, declared under any name or assumed.
   if (DeclaredEncoding[0] != '\0' && !RestartAsUtf8 && strcasecmp(DeclaredEncoding, "UTF-8") != 0)
      return false;
   uint32_t CodePoint = 0;
   int Length = 0;
   return COLutf8decode(p, End, CodePoint, Length) == COLutf8Illegal;
}

COLstring XMLexpatParserPrivate::undeclaredEntity(const unsigned char* p,
                                                  const unsigned char* End) const
{
   // expat stopped at the reference in text, or at the start tag whose attribute holds it: the
   // first reference from there on that names no entity of XML or of the document.
   static const char* const Predefined[] = {"amp", "lt", "gt", "apos", "quot"};
   for (; p < End; ++p)
   {
      if (*p != '&' || p + 1 == End || p[1] == '#')
         continue;
      const unsigned char* Semicolon = p + 1;
      while (Semicolon < End && *Semicolon != ';')
         ++Semicolon;
      const COLstring Name(reinterpret_cast<const char*>(p + 1),
                           static_cast<int32_t>(Semicolon - p - 1));
      bool Known = false;
      for (const char* Entity : Predefined)
         Known = Known || Name == Entity;
      for (const COLstring& Entity : DeclaredEntityNames)
         Known = Known || Name == Entity;
      if (!Known)
         return Name;
      p = Semicolon;
   }
   return COLstring();
}

COLstring XMLexpatParserPrivate::describeError(XML_Error Code) const
{
   COLstring Message(XML_ErrorString(Code));
   int Offset = 0;
   int Size = 0;
   const unsigned char* Context = failedEvent(Offset, Size);
   COLostream Text(Message);
   describeErrorCause(Code, Context, Offset, Size, Text);
   return Message;
}

namespace
{
const char* const EncodingsRead =
    ". A document is read in UTF-8 or in an encoding of one byte to a character that keeps "
    "ASCII's bytes (such as US-ASCII, ISO-8859-1 to ISO-8859-16 and windows-1250 to "
    "windows-1258), under any of their names.";
} // namespace

void XMLexpatParserPrivate::describeErrorCause(XML_Error Code, const unsigned char* Context,
                                               int Offset, int Size, COLostream& Text) const
{
   if (Code == XML_ERROR_UNKNOWN_ENCODING)
   {
      Text << ": the document declares the encoding '"
           << COLquotedStart(COLstring(DeclaredEncoding), 60) << "', "
           << (RestartAsUtf8 ? "another name of UTF-8, which is read only when the declaration "
                               "comes whole in the first piece of the document"
                             : XMLencodingRefusal(RefusedKind, RefusedCause))
           << EncodingsRead;
   }
   else if (Code == XML_ERROR_INCORRECT_ENCODING && DeclaredEncoding[0] != '\0')
   {
      // expat reads UTF-16 itself, and refuses a declaration that contradicts the document's
      // bytes: UTF-16 declared in single bytes, or another encoding in UTF-16.
      Text << ": the document declares the encoding '"
           << COLquotedStart(COLstring(DeclaredEncoding), 60) << "', "
           << (Utf16Start ? "but its bytes begin as UTF-16's do, which is not read"
                          : "which writes each character in two bytes or more, but the document, "
                            "its declaration too, is written one byte to a character: declare "
                            "the encoding its bytes are in")
           << EncodingsRead;
   }
   else if (Code == XML_ERROR_UNDEFINED_ENTITY && Context != nullptr)
   {
      const COLstring Name = undeclaredEntity(Context + Offset, Context + Size);
      if (Name.size() > 0)
         Text << ": the document uses the entity '" << COLquotedStart(Name, 64)
              << "', which it does not declare. Only the entities of XML (amp, lt, gt, apos, "
                 "quot) and those a document declares in itself are read.";
   }
   else if (Code == XML_ERROR_INVALID_TOKEN && Context != nullptr && !Utf16Start)
   {
      const unsigned char* p = Context + Offset;
      char Byte[8];
      std::snprintf(Byte, sizeof Byte, "0x%02X", static_cast<unsigned>(*p));
      if (*p < 0x20 && *p != '\t' && *p != '\n' && *p != '\r')
         Text << ": the control byte " << Byte << ", which an XML 1.0 document cannot hold.";
      else if (!isNoCharacter(p, Context + Size))
         return;
      else if (DeclaredEncoding[0] != '\0')
         Text << ": the byte " << Byte << " is no character of the encoding '"
              << COLquotedStart(COLstring(DeclaredEncoding), 60) << "' the document declares.";
      else
         Text << ": the byte " << Byte
              << " is no character of UTF-8, which a document that declares no encoding is "
                 "read in.";
   }
}

namespace
{
// Creates and arms an expat parser for untrusted input; Encoding null, or the one the
// document is known to be in.
XML_Parser createExpatParser(XMLexpatParser* Owner, XMLexpatParserPrivate* Self,
                             const char* Encoding)
{
   // expat reads its debugging variables from the environment as a parser is made and as it
   // starts parsing: both happen here, sharing the environment's lock, so that a change through
   // the library's setter (_VXMputenv) on another thread never meets them. The empty piece at
   // the end starts the parsing and reads nothing of the document.
   COLenvironmentReadScope ReadingEnvironment;
   // No encoding argument: expat takes it from a byte-order mark or the XML declaration
   // and assumes UTF-8 otherwise; the encodings it does not know by name are looked up.
   XML_Parser Parser = XML_ParserCreate(Encoding);
   if (!Parser)
      throw COLerror("Out of memory creating the XML parser", 0x80000100);
   XML_SetUserData(Parser, Owner);
   XML_SetXmlDeclHandler(Parser, &XMLexpatParserPrivate::onXmlDeclaration);
   XML_SetUnknownEncodingHandler(Parser, &XMLexpatParserPrivate::onUnknownEncoding, Self);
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
   // A reference to an entity that is not read refuses the document rather than drop the text.
   XML_SetEntityDeclHandler(Parser, &XMLexpatParserPrivate::onEntityDeclaration);
   XML_SetAttlistDeclHandler(Parser, &XMLexpatParserPrivate::onAttributeList);
   XML_SetExternalEntityRefHandler(Parser, &XMLexpatParserPrivate::onExternalEntityReference);
   XML_SetSkippedEntityHandler(Parser, &XMLexpatParserPrivate::onSkippedEntity);
   if (XML_Parse(Parser, "", 0, XML_FALSE) != XML_STATUS_OK)
   {
      XML_ParserFree(Parser);
      throw COLerror("Out of memory starting the XML parser", 0x80000100);
   }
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

void XMLexpatParser::parseBegin()
{
   pMember->StartCount = 0;
   pMember->EndCount = 0;
   pMember->ExternalEntityNames.clear();
   pMember->DeclaredEntityNames.clear();
   pMember->ExternalEntitySystemIds.clear();
   pMember->dropPendingError();
   pMember->DeclaredEncoding[0] = '\0';
   pMember->TableInUse = false;
   pMember->RefusedKind = XMLencodingKind::SingleByte;
   pMember->RefusedCause = XMLencodingCause();
   pMember->TableReadsStandIns = false;
   pMember->OpenElements.clear();
   pMember->RestartAsUtf8 = false;
   pMember->FirstChunk = true;
   pMember->Utf16Start = false;
   if (pMember->parser)
      return;
   pMember->parser = createExpatParser(this, pMember, nullptr);
}

namespace
{
// Parses a piece of the document; expat takes an int length, so a larger piece goes in
// slices, the last carrying the flag.
XML_Status feedExpat(XML_Parser Parser, const char* Data, unsigned Length, bool IsFinal)
{
   const unsigned MaxSlice = 1u << 30;
   XML_Status Status;
   do
   {
      const unsigned Slice = Length > MaxSlice ? MaxSlice : Length;
      Status = XML_Parse(Parser, Data, static_cast<int>(Slice), IsFinal && Slice == Length);
      Data += Slice;
      Length -= Slice;
   } while (Status == XML_STATUS_OK && Length > 0);
   return Status;
}
} // namespace

void XMLexpatParser::parseChunk(const char* Data, unsigned Length, bool IsFinal)
{
   COL_PRE(pMember->parser != NULL);
   XML_Status Status = feedExpat(pMember->parser, Data, Length, IsFinal);
   // A document that declares UTF-8 under a name expat does not know ("UTF8") is read again
   // from its start, as UTF-8: its declaration came before any event.
   const bool FirstChunk = pMember->FirstChunk;
   pMember->FirstChunk = false;
   if (FirstChunk && Length >= 2)
   {
      const unsigned char First = static_cast<unsigned char>(Data[0]);
      const unsigned char Second = static_cast<unsigned char>(Data[1]);
      pMember->Utf16Start = (First == 0xFE && Second == 0xFF) ||
                            (First == 0xFF && Second == 0xFE) || First == 0 || Second == 0;
   }
   if (Status != XML_STATUS_OK && pMember->RestartAsUtf8 && FirstChunk &&
       XML_GetErrorCode(pMember->parser) == XML_ERROR_UNKNOWN_ENCODING)
   {
      pMember->freeParser();
      pMember->parser = createExpatParser(this, pMember, "UTF-8");
      Status = feedExpat(pMember->parser, Data, Length, IsFinal);
   }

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
      const COLstring Message(pMember->describeError(XML_GetErrorCode(Parser)));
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

long long XMLexpatParser::currentByteIndex() const
{
   COL_PRE(pMember->parser != NULL);
   return static_cast<long long>(XML_GetCurrentByteIndex(pMember->parser));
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
