// The XML roads of an engine, as a host takes them in its current configuration: each sample
// message through every XML encoding and back, and the schema of every encoding in each
// format, checked with libxml2. What the library writes it must read back with the same
// meaning, and every schema must be well-formed XML whose XSD or DTD the library's own
// documents validate against (BizTalk XDR has no validator here: well-formed only).
//
// The round-trip oracle: every message the definition's parse accepts comes back from every
// encoding with its meaning (the same message index and result table) and its segments (the
// same names in the same order; the table encodings give back the message the table
// generates, text for text; the tree encodings give back every value as it was sent, every
// repetition in its place, read with each message's own delimiters), or a road refuses it with an error that is no contract text: the
// writer, naming what it cannot carry, or the reader. A document read back as another message
// is a finding, always: the writers refuse what they cannot carry. A written document that its
// own reader refuses is a finding unless the definition cannot generate the message at all; on
// the unedited definition (the baseline, recorded first) every road keeps every sample message's
// meaning. A message the edited definition refuses (a parse error of the message) takes no road;
// any failure is reported through Fail with what failed and where.
#pragma once

#include "FUZZsupport.h"
#include "vxm.h"

#include <libxml/parser.h>
#include <libxml/valid.h>
#include <libxml/xmlschemas.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace FUZZxmlRoads
{
using TextOf = std::function<std::string(VXMhandle)>;
using Fail = std::function<void(const std::string&)>;

// How a message came back from a road: the same meaning, another one, or not at all.
enum class Kept
{
   Meaning,
   ReadBack,
   Nothing
};

// What each road kept for the unedited definition, by configuration, encoding and message: while
// it records, a road that does not keep a message's meaning fails.
struct Baseline
{
   bool Recording = true;
   std::map<std::string, Kept> Roads;
};

// Every encoding a configuration can name (the aliases map to these). "EXPANDED 2.4" is none:
// the setter refuses it, and a road under its name would take the previous encoding again.
inline const std::vector<std::string>& encodings()
{
   static const std::vector<std::string> Names = {
       "STANDARD",           "EXPANDED",          "Full Tree Validation",
       "TABLE - Short Tags", "TABLE - Long Tags", "STANDARD VER 2"};
   return Names;
}

// libxml2's complaints, collected instead of printed.
inline std::string& complaints()
{
   static std::string Text;
   return Text;
}

inline void collect(void*, const char* pFormat, ...)
{
   char Line[512];
   va_list Arguments;
   va_start(Arguments, pFormat);
   std::vsnprintf(Line, sizeof Line, pFormat, Arguments);
   va_end(Arguments);
   if (complaints().size() < 2000)
      complaints() += Line;
}

inline void collectStructured(void*, xmlErrorPtr pError)
{
   if (pError != nullptr && pError->message != nullptr && complaints().size() < 2000)
      complaints() += pError->message;
}

// A parsed document, freed with the object.
struct Document
{
   explicit Document(const std::string& Text)
       : pDoc(xmlReadMemory(Text.data(), int(Text.size()), "document.xml", nullptr,
                            XML_PARSE_NONET | XML_PARSE_NOWARNING))
   {
   }
   ~Document()
   {
      if (pDoc != nullptr)
         xmlFreeDoc(pDoc);
   }
   Document(const Document&) = delete;
   Document& operator=(const Document&) = delete;
   xmlDocPtr pDoc;
};

// The result table's dump of Message parsed by E, or the parse's error text in Error.
inline std::string parsed(VXMhandle E, const std::string& Message, std::string& Error,
                          uint64_t& Index, const TextOf& textOf)
{
   VXMhandle Table = nullptr;
   _VXMtableCreate(&Table);
   textOf(_VXMtableAddRef(Table));
   std::string Dump;
   Error = textOf(_VXMengineParseMessageA(E, Message.c_str(), &Index, Table));
   if (Error.empty())
   {
      char* pDump = nullptr;
      Error = textOf(_VXMtableDump(Table, &pDump));
      Dump = pDump ? pDump : "";
      _VXMtableFreeBuffer(&pDump);
   }
   textOf(_VXMtableRelease(Table));
   return Dump;
}

// The message generated from the result table of Message.
inline std::string generated(VXMhandle E, const std::string& Message, std::string& Error,
                             const TextOf& textOf)
{
   VXMhandle Table = nullptr;
   _VXMtableCreate(&Table);
   textOf(_VXMtableAddRef(Table));
   uint64_t Index = 0;
   std::string Text;
   Error = textOf(_VXMengineParseMessageA(E, Message.c_str(), &Index, Table));
   const char* pGenerated = nullptr;
   if (Error.empty())
      Error = textOf(_VXMengineGenerateMessage(E, &pGenerated, Index, Table));
   if (Error.empty() && pGenerated != nullptr)
      Text = pGenerated;
   textOf(_VXMtableRelease(Table));
   return Text;
}

// The names of a message's segments in order: the text before the first field separator (the
// character after the header's name) of each segment.
inline std::vector<std::string> segmentNames(const std::string& Message)
{
   std::vector<std::string> Names;
   const char Separator = Message.size() > 3 ? Message[3] : '|';
   size_t Start = 0;
   while (Start < Message.size())
   {
      size_t End = Message.find('\r', Start);
      if (End == std::string::npos)
         End = Message.size();
      std::string Segment = Message.substr(Start, End - Start);
      // A message written with segment line feeds ends each segment with CR LF.
      if (!Segment.empty() && Segment[0] == '\n')
         Segment.erase(0, 1);
      if (!Segment.empty())
         Names.push_back(Segment.substr(0, Segment.find(Separator)));
      Start = End + 1;
   }
   return Names;
}

// A message as its values, read with its own delimiters (MSH-1 and MSH-2), independently of
// the library: one entry "segment.field.repeat.component.sub-component=value" per value that
// is not empty, numbered from 1 (the segment by its place in the message), every value with
// its escape sequences of the delimiters and of hexadecimal resolved (others stay as they
// stand). Empty parts at the end of a level have no entry, so that a message written without
// trailing separators has the same values; everything else - numbers as written, repetitions
// in their places - must match. The header's field separator and the encoding characters are
// no values; encoding characters past the fourth (the truncation character) are.
inline std::vector<std::string> sentValues(const std::string& Message)
{
   std::vector<std::string> Values;
   if (Message.size() < 8 || Message.compare(0, 3, "MSH") != 0)
      return Values;
   const char Field = Message[3];
   const size_t EncodingEnd = Message.find(Field, 4);
   const std::string Encoding = Message.substr(4, EncodingEnd - 4);
   const char Component = Encoding.size() > 0 ? Encoding[0] : '\0';
   const char Repeat = Encoding.size() > 1 ? Encoding[1] : '\0';
   const char Escape = Encoding.size() > 2 ? Encoding[2] : '\0';
   const char Sub = Encoding.size() > 3 ? Encoding[3] : '\0';
   if (Encoding.size() > 4)
      Values.push_back("MSH.2+=" + Encoding.substr(4));
   const auto plain = [&](const std::string& Text)
   {
      std::string Out;
      for (size_t i = 0; i < Text.size(); ++i)
      {
         const size_t End = Escape != '\0' && Text[i] == Escape ? Text.find(Escape, i + 1)
                                                               : std::string::npos;
         if (End == std::string::npos)
         {
            Out += Text[i];
            continue;
         }
         const std::string Code = Text.substr(i + 1, End - i - 1);
         const char* const Letters = "FSRET";
         const char Meaning[] = {Field, Component, Repeat, Escape, Sub};
         const size_t Letter = Code.size() == 1 ? std::string(Letters).find(Code[0]) : std::string::npos;
         if (Letter != std::string::npos)
            Out += Meaning[Letter];
         else if (Code.size() > 1 && Code[0] == 'X' && Code.size() % 2 == 1 &&
                  Code.find_first_not_of("0123456789ABCDEFabcdef", 1) == std::string::npos)
            for (size_t h = 1; h < Code.size(); h += 2)
               Out += char(std::stoi(Code.substr(h, 2), nullptr, 16));
         else
            Out += Text.substr(i, End - i + 1);
         i = End;
      }
      return Out;
   };
   const auto split = [](const std::string& Text, char Separator)
   {
      std::vector<std::string> Parts;
      size_t Start = 0;
      for (size_t End; Separator != '\0' && (End = Text.find(Separator, Start)) != std::string::npos;
           Start = End + 1)
         Parts.push_back(Text.substr(Start, End - Start));
      Parts.push_back(Text.substr(Start));
      return Parts;
   };
   size_t Number = 0;
   for (std::string Segment : split(Message, '\r'))
   {
      if (!Segment.empty() && Segment[0] == '\n')
         Segment.erase(0, 1);
      if (Segment.empty())
         continue;
      ++Number;
      std::vector<std::string> Fields = split(Segment, Field);
      const bool Header = Number == 1;
      // The header's fields from MSH-3 on stand where MSH-2 ends.
      const size_t First = Header ? 2 : 1;
      const std::string Name = std::to_string(Number) + Fields[0];
      for (size_t f = First; f < Fields.size(); ++f)
      {
         const std::vector<std::string> Repeats = split(Fields[f], Repeat);
         for (size_t r = 0; r < Repeats.size(); ++r)
         {
            const std::vector<std::string> Components = split(Repeats[r], Component);
            for (size_t c = 0; c < Components.size(); ++c)
            {
               const std::vector<std::string> Subs = split(Components[c], Sub);
               for (size_t k = 0; k < Subs.size(); ++k)
                  if (!Subs[k].empty())
                     Values.push_back(Name + "." + std::to_string(f + (Header ? 1 : 0)) + "." +
                                      std::to_string(r + 1) + "." + std::to_string(c + 1) + "." +
                                      std::to_string(k + 1) + "=" + plain(Subs[k]));
            }
         }
      }
   }
   return Values;
}

// The first value where two value lists differ, for a report.
inline std::string firstDifference(const std::vector<std::string>& Sent,
                                   const std::vector<std::string>& Back)
{
   size_t i = 0;
   while (i < Sent.size() && i < Back.size() && Sent[i] == Back[i])
      ++i;
   return "sent " + (i < Sent.size() ? Sent[i] : "(nothing)") + ", back " +
          (i < Back.size() ? Back[i] : "(nothing)");
}

// An internal text, by the forms FUZZsupport.h gives (on these roads every object is the
// library's own and valid, so no argument refusal of the export frame is expected either).
inline bool isContractText(const std::string& Text)
{
   return FUZZisContractText(Text);
}

// Whether a message's parse error is the type check's refusal of a date/time, integer or double
// value that holds a hexadecimal escape sequence (escape character, 'X', hex pairs, escape
// character). A configuration whose lowest unescaped character is above the digits (or whose
// highest is below the bytes a value holds) has the writers escape them, and a message written
// so from XML holds such a value; an HL7 value of those types carries no escape sequence (only
// text types do), so the segment checks refuse it as written, as they refuse it in a message
// received. That the XML reads back as a message the checks refuse is what the message text of
// the encoding can carry, not another meaning: vxm.h says so (Config family), and this excuses
// nothing else: the error's code, its whole SegmentGrammarErrorDescription and the escape in the
// value it names must all be these.
inline bool typedValueEscaped(const std::string& Error)
{
   static const std::regex TypeError(
       "\nSegmentGrammarErrorDescription: Invalid (DateTime|Integer|Double)\r?\n");
   static const std::regex EscapedValue(
       "\nFieldValue: [^\r\n]*([^\r\n])X([0-9A-Fa-f]{2})+\\1");
   return Error.find("Error Code: 0x80002003") == 0 && std::regex_search(Error, TypeError) &&
          std::regex_search(Error, EscapedValue);
}

// Whether the validating reader of "Full Tree Validation" refuses the document for that same
// reason, and for it alone: every line of its report says a date/time, integer or double value is
// not of its type, and the configuration escapes a character such values hold (vxm.h, Config
// family: the reader writes them as escapes, which those types do not carry).
inline bool typedValuesEscapedReport(VXMhandle E, const std::string& Refused)
{
   static const std::regex Report(
       "Error Code: 0x80000500\r?\nDescription: Some errors were encountered during "
       "conversion: \r?\n( \\[[0-9]+:[0-9]+\\] : Invalid (datetime|integer|double) format "
       "found in field [0-9]+ '[^'\r\n]*'\r?\n)+\r?\n");
   VXMhandle Config = nullptr;
   uint16_t Lowest = 0, Highest = 0xFFFF;
   if (_VXMengineConfig(E, &Config) != nullptr ||
       _VXMconfigGetLowestNonEscapedChar(Config, &Lowest) != nullptr ||
       _VXMconfigGetHighestNonEscapedChar(Config, &Highest) != nullptr)
      return false;
   bool Escaped = false;
   for (const char Character : std::string("0123456789+-.Ee"))
      Escaped = Escaped || uint16_t(Character) < Lowest || uint16_t(Character) > Highest;
   std::smatch Match;
   return Escaped && std::regex_search(Refused, Match, Report) && Match.position(0) == 0;
}

// Each message through the current encoding and back; the documents written, for the schemas.
// Key names the configuration in the baseline.
inline std::vector<std::string> roundTrips(VXMhandle E, const std::string& Encoding,
                                           const std::vector<std::string>& Messages,
                                           const std::string& Key, Baseline& Before,
                                           const TextOf& textOf, const Fail& fail)
{
   std::vector<std::string> Documents;
   const bool Table = Encoding.compare(0, 5, "TABLE") == 0;
   for (size_t m = 0; m < Messages.size(); ++m)
   {
      const std::string Where = Encoding + ", message " + std::to_string(m);
      const char* pXml = nullptr;
      const std::string NotWritten =
          textOf(_VXMengineTranslateMessageToHl7StandardXml(E, Messages[m].c_str(), &pXml));
      if (!NotWritten.empty())
      {
         // A refusal to write names what the encoding cannot carry; never a contract text.
         if (isContractText(NotWritten))
            fail("the XML writer (" + Where + ") answers: " + NotWritten);
         continue;
      }
      const std::string Xml = pXml ? pXml : "";
      Documents.push_back(Xml);
      const char* pBack = nullptr;
      const std::string Refused =
          textOf(_VXMengineTranslateHl7StandardXmlToMessage(E, Xml.c_str(), &pBack));
      const std::string Back = Refused.empty() && pBack ? pBack : "";
      std::string Error, BackError, Expected;
      uint64_t Index = 0, BackIndex = 0;
      Kept Now = Kept::Nothing;
      if (Refused.empty())
      {
         Now = Kept::ReadBack;
         if (Table)
         {
            // The table encodings read back the message the table generates.
            Expected = generated(E, Messages[m], Error, textOf);
            if (Error.empty() && Back == Expected)
               Now = Kept::Meaning;
         }
         else
         {
            const std::string Dump = parsed(E, Messages[m], Error, Index, textOf);
            const std::string BackDump = parsed(E, Back, BackError, BackIndex, textOf);
            // The meaning, the segments (a result table need not hold every segment) and the
            // text: every value as it was sent, every repetition in its place.
            const std::vector<std::string> SentValues = sentValues(Messages[m]);
            const std::vector<std::string> BackValues = sentValues(Back);
            if (Error.empty() && BackError.empty() && BackIndex == Index && BackDump == Dump &&
                segmentNames(Back) == segmentNames(Messages[m]) && BackValues == SentValues)
               Now = Kept::Meaning;
            else if (Error.empty() && BackValues != SentValues)
               BackError += "the text differs: " + firstDifference(SentValues, BackValues);
         }
      }
      const std::string Road = Key + ", " + Where;
      // The unedited definition keeps every sample message's meaning on every road: nothing
      // it fails is excused after the edits.
      if (Before.Recording)
      {
         Before.Roads[Road] = Now;
         if (Now != Kept::Meaning)
            fail("on the unedited definition, " + Road + " keeps " +
                 (Now == Kept::ReadBack ? "another message: " + Error + BackError
                                        : "nothing: " + Refused) +
                 "\nsent: " + Messages[m] + "\nback: " + Back);
         continue;
      }
      // A definition that cannot generate the message from its own parse (a script of the
      // host's that fails, a field the edits made required), or generates no text from it (a
      // message grammar that holds nothing), cannot write it from XML either: the generation's
      // own error is judged by the roads of the target, and its XML road reads nothing back.
      if (Now == Kept::Nothing && (generated(E, Messages[m], Error, textOf).empty() ||
                                   !Error.empty()))
         continue;
      if (Now == Kept::Nothing && isContractText(Refused))
         fail("the XML reader (" + Where + ") answers: " + Refused);
      if (Now == Kept::Nothing && Encoding == "Full Tree Validation" &&
          typedValuesEscapedReport(E, Refused))
         continue;
      if (Now == Kept::Nothing)
         fail("the XML the library wrote does not read back (" + Where + "): " + Refused +
              "\nxml: " + Xml.substr(0, 1500));
      else if (Now == Kept::ReadBack && Error.empty() && !typedValueEscaped(BackError))
         fail("the XML reads back as a message of another meaning (" + Where + "): " + BackError +
              "\nsent: " + Messages[m] + "\nxml: " + Xml.substr(0, 1500) + "\nback: " + Back +
              (Table ? "\nexpected: " + Expected : std::string()));
   }
   return Documents;
}

// The schema of the current encoding in Format (0 XSD, 1 DTD, 2 XDR), written to Path, checked
// against the documents of that encoding.
inline void checkSchema(VXMhandle E, const std::string& Encoding, uint32_t Format,
                        const std::string& Path, const std::vector<std::string>& Documents,
                        const TextOf& textOf, const Fail& fail)
{
   static const char* const Kinds[] = {"XSD", "DTD", "XDR"};
   const std::string What = std::string("the ") + Kinds[Format] + " of " + Encoding;
   std::remove(Path.c_str());
   const std::string Refused = textOf(_VXMengineGenerateSchema(E, Path.c_str(), Format, nullptr));
   if (!Refused.empty())
   {
      // A BizTalk XDR schema is named after its first element: a definition that holds no
      // message to describe has none, and vxm.h gives this refusal of format 2 whole. Every
      // other refusal fails.
      static const std::string NoElement =
          "A BizTalk XDR schema is named after its first element, and the schema has none: the "
          "definition holds no message or segment to describe.";
      uint64_t Count = 1;
      textOf(_VXMengineCountOfMessage(E, &Count));
      if (Count > 0 || Format != 2 || Refused != NoElement)
         fail(What + " is refused: " + Refused);
      return;
   }
   std::string Schema;
   if (FILE* pFile = std::fopen(Path.c_str(), "rb"))
   {
      char Buffer[65536];
      for (size_t Read; (Read = std::fread(Buffer, 1, sizeof Buffer, pFile)) > 0;)
         Schema.append(Buffer, Read);
      std::fclose(pFile);
   }
   complaints().clear();
   if (Format == 1)
   {
      xmlParserInputBufferPtr pInput =
          xmlParserInputBufferCreateMem(Schema.data(), int(Schema.size()), XML_CHAR_ENCODING_NONE);
      xmlDtdPtr pDtd = pInput ? xmlIOParseDTD(nullptr, pInput, XML_CHAR_ENCODING_NONE) : nullptr;
      if (pDtd == nullptr)
      {
         fail(What + " does not parse: " + complaints() + "\n" + Schema.substr(0, 3000));
         return;
      }
      for (const std::string& Text : Documents)
      {
         Document Doc(Text);
         xmlValidCtxtPtr pContext = xmlNewValidCtxt();
         complaints().clear();
         const bool Valid = Doc.pDoc != nullptr && xmlValidateDtd(pContext, Doc.pDoc, pDtd) == 1;
         xmlFreeValidCtxt(pContext);
         if (!Valid)
            fail("a document does not validate against " + What + ": " + complaints() +
                 "\nxml: " + Text.substr(0, 1500) + "\nschema: " + Schema.substr(0, 3000));
      }
      xmlFreeDtd(pDtd);
      return;
   }
   Document Parsed(Schema);
   if (Parsed.pDoc == nullptr)
   {
      fail(What + " is not well-formed: " + complaints() + "\n" + Schema.substr(0, 3000));
      return;
   }
   if (Format == 2)
      return;
   xmlSchemaParserCtxtPtr pParser = xmlSchemaNewDocParserCtxt(Parsed.pDoc);
   xmlSchemaPtr pSchema = xmlSchemaParse(pParser);
   xmlSchemaFreeParserCtxt(pParser);
   if (pSchema == nullptr)
   {
      fail(What + " does not compile: " + complaints() + "\n" + Schema.substr(0, 3000));
      return;
   }
   xmlSchemaValidCtxtPtr pValidator = xmlSchemaNewValidCtxt(pSchema);
   for (const std::string& Text : Documents)
   {
      Document Doc(Text);
      complaints().clear();
      if (Doc.pDoc == nullptr)
         fail("a document of " + Encoding + " is not well-formed: " + complaints() +
              "\nxml: " + Text.substr(0, 1500));
      else if (xmlSchemaValidateDoc(pValidator, Doc.pDoc) != 0)
         fail("a document does not validate against " + What + ": " + complaints() +
              "\nxml: " + Text.substr(0, 1500) + "\nschema: " + Schema.substr(0, 3000));
   }
   xmlSchemaFreeValidCtxt(pValidator);
   xmlSchemaFree(pSchema);
}

// Every encoding both ways and, for each encoding whose bit (by its place in encodings()) is set
// in Schemas, every schema kind, in E's current configuration
// (Key names it in Before); the encoder and the single-file setting are set back afterwards.
// Scratch is a folder for the schema files. While Before records, only the roads are taken.
inline void check(VXMhandle E, const std::vector<std::string>& Messages, const std::string& Scratch,
                  const std::string& Key, Baseline& Before, unsigned Schemas, const TextOf& textOf,
                  const Fail& fail)
{
   static const bool Ready = []
   {
      xmlInitParser();
      xmlSetGenericErrorFunc(nullptr, collect);
      xmlSetStructuredErrorFunc(nullptr, collectStructured);
      return true;
   }();
   (void)Ready;
   VXMhandle Config = nullptr;
   textOf(_VXMengineConfig(E, &Config));
   const char* pEncoder = nullptr;
   uint64_t SingleFile = 0;
   textOf(_VXMconfigGetXmlEncoder(Config, &pEncoder));
   const std::string Encoder = pEncoder ? pEncoder : "";
   textOf(_VXMconfigGetXmlSchemaSingleFile(Config, &SingleFile));
   textOf(_VXMconfigSetXmlSchemaSingleFile(Config, 1));
   for (size_t e = 0; e < encodings().size(); ++e)
   {
      const std::string& Encoding = encodings()[e];
      textOf(_VXMconfigSetXmlEncoder(Config, Encoding.c_str()));
      const std::vector<std::string> Documents =
          roundTrips(E, Encoding, Messages, Key, Before, textOf, fail);
      const bool Schema = ((Schemas >> e) & 1) != 0;
      for (uint32_t Format = 0; Format < 3 && Schema && !Before.Recording; ++Format)
         checkSchema(E, Encoding, Format, Scratch + "/schema", Documents, textOf, fail);
   }
   textOf(_VXMconfigSetXmlEncoder(Config, Encoder.c_str()));
   textOf(_VXMconfigSetXmlSchemaSingleFile(Config, SingleFile));
}
} // namespace FUZZxmlRoads
