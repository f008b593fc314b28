#include "SCCescaper.h"

#include "../COL/COLerror.h"
#include "../LEG/LEGerror.h"
#include "../VXM/VXMconfig.h"
#include "../VXM/VXMmessageGrammar.h"
#include "../VXM/VXMsepInfo.h"

#include <cstddef>
#include <cstring>

namespace
{
// The value of a hexadecimal digit, -1 for any other byte.
int hexValue(unsigned char C)
{
   if (C >= '0' && C <= '9')
      return C - '0';
   if (C >= 'A' && C <= 'F')
      return C - 'A' + 10;
   if (C >= 'a' && C <= 'f')
      return C - 'a' + 10;
   return -1;
}

bool isDigit(char C)
{
   return C >= '0' && C <= '9';
}

// One or more pairs of hexadecimal digits and nothing else.
bool isHexPairs(const char* Text, size_t Size)
{
   if (Size < 2 || Size % 2 != 0)
      return false;
   for (size_t i = 0; i < Size; ++i)
      if (hexValue(static_cast<unsigned char>(Text[i])) < 0)
         return false;
   return true;
}

// A formatting command of formatted text: ".br", ".fi", ".nf", or ".sp", ".in", ".ti", ".sk",
// ".ce" with an optional sign and decimal digits. Body starts with the point.
bool isFormattingCommand(const char* Body, size_t Size)
{
   if (Size < 3 || Body[0] != '.')
      return false;
   const char* Name = Body + 1;
   auto Is = [&](const char* Command) { return Name[0] == Command[0] && Name[1] == Command[1]; };
   if (Size == 3 && (Is("br") || Is("fi") || Is("nf")))
      return true;
   if (!(Is("sp") || Is("in") || Is("ti") || Is("sk") || Is("ce")))
      return false;
   size_t i = 3;
   if (i < Size && (Body[i] == '+' || Body[i] == '-'))
      ++i;
   for (; i < Size; ++i)
      if (!isDigit(Body[i]))
         return false;
   return true;
}

// "C" with exactly two hexadecimal pairs.
bool isSingleByteCharsetBody(const char* Body, size_t Size)
{
   return Size == 5 && Body[0] == 'C' && isHexPairs(Body + 1, 4);
}

// "M" with two or three hexadecimal pairs.
bool isMultiByteCharsetBody(const char* Body, size_t Size)
{
   return (Size == 5 || Size == 7) && Body[0] == 'M' && isHexPairs(Body + 1, Size - 1);
}

// A body that passes through escaping and unescaping unchanged.
bool isPassThroughBody(const char* Body, size_t Size)
{
   if (Size == 1 && (Body[0] == 'H' || Body[0] == 'N'))
      return true;
   return isFormattingCommand(Body, Size) || isSingleByteCharsetBody(Body, Size) ||
          isMultiByteCharsetBody(Body, Size);
}

enum SequenceFault
{
   Incomplete,
   Empty,
   InvalidHex,
   UnrecognisedFormatting,
   InvalidSingleByteCharset,
   InvalidMultiByteCharset,
   Unrecognised
};

// The most bytes of a faulty sequence its error quotes: a sequence that never ends runs to the
// end of the value, however long that is.
const ptrdiff_t QuotedSequenceLimit = 2048;

[[noreturn]] void throwSequenceFault(SequenceFault Fault, const char* From, const char* End)
{
   COLstring Text("This character sequence ");
   if (End - From > QuotedSequenceLimit)
   {
      Text.append(From, static_cast<int32_t>(QuotedSequenceLimit));
      Text += "...";
   }
   else
      Text.append(From, static_cast<int32_t>(End - From));
   switch (Fault)
   {
   case Incomplete:
      Text += " is an incomplete escape sequence - an escape char not followed by a "
              "terminating escape char.";
      break;
   case Empty:
      Text += " is an empty escape sequence - two escape chars with nothing between them.";
      break;
   case InvalidHex:
      Text += " is an invalid escape hex sequence. Normally";
      Text += " the parser expects an escape sequence like /XFF/ or /XFE54/.";
      break;
   case UnrecognisedFormatting:
      Text += " is an unrecognized formatting sequence.";
      break;
   case InvalidSingleByteCharset:
      Text += " is an invalid singlebyte character set code.";
      Text += " Normally the parser expects a sequence like /CFE45/.";
      break;
   case InvalidMultiByteCharset:
      Text += " is an invalid multibyte character set code.";
      Text += " Normally the parser expects a sequence like /MFFFE/ or /MFE5423/.";
      break;
   case Unrecognised:
      Text += " is an unrecognized escape sequence.";
      break;
   }
   throw COLerror(Text, 0x80000100);
}
} // namespace

SCCescaper::SCCescaper(const VXMconfig& Config)
{
   std::memset(DecodingMap, 0, sizeof DecodingMap);
   std::memset(EncodingMap, 0, sizeof EncodingMap);
   for (unsigned Level = 0; Level < Config.countOfLevel(); ++Level)
   {
      const VXMsepInfo& Info = Config.sepInfo(Level);
      EncodingMap[static_cast<unsigned char>(Info.SepChar)] =
         static_cast<unsigned char>(Info.SepEscapedChar);
      DecodingMap[static_cast<unsigned char>(Info.SepEscapedChar)] =
         static_cast<unsigned char>(Info.SepChar);
      if (Info.RepeatChar != 0)
      {
         EncodingMap[static_cast<unsigned char>(Info.RepeatChar)] =
            static_cast<unsigned char>(Info.EscapedRepeatChar);
         DecodingMap[static_cast<unsigned char>(Info.EscapedRepeatChar)] =
            static_cast<unsigned char>(Info.RepeatChar);
      }
   }
   EncodingMap[Config.escapeChar()] = Config.escapeCharEscaped();
   DecodingMap[Config.escapeCharEscaped()] = Config.escapeChar();
   HexLetter = 'X';
   DecodingEscapeChar = Config.escapeChar();
   EncodingEscapeChar = Config.escapeChar();
   LowestNonEscapedChar = Config.lowestNonEscapedChar();
   HighestNonEscapedChar = Config.highestNonEscapedChar();
}

SCCescaper::~SCCescaper() = default;

void SCCescaper::clearDecodingMap()
{
   std::memset(DecodingMap, 0, sizeof DecodingMap);
}

void SCCescaper::reconfigure(const LEGrefVect<char>& SepChar, const LEGrefVect<char>& RepChar,
                             char EscapeChar, const VXMconfig& Config)
{
   COL_PRE(SepChar.size() == RepChar.size());
   COL_PRE(Config.countOfLevel() == RepChar.size());
   clearDecodingMap();
   for (unsigned Level = 0; Level < Config.countOfLevel(); ++Level)
   {
      const VXMsepInfo& Info = Config.sepInfo(Level);
      const char Separator =
         Info.SepCharPosition != VXMsepInfo::npos ? SepChar[Level] : Info.SepChar;
      DecodingMap[static_cast<unsigned char>(Info.SepEscapedChar)] =
         static_cast<unsigned char>(Separator);
      if (Info.RepeatChar != 0)
      {
         const char Repeat =
            Info.RepeatCharPosition != VXMsepInfo::npos ? RepChar[Level] : Info.RepeatChar;
         DecodingMap[static_cast<unsigned char>(Info.EscapedRepeatChar)] =
            static_cast<unsigned char>(Repeat);
      }
   }
   if (Config.escapeCharPosition() != VXMsepInfo::npos)
      DecodingMap[Config.escapeCharEscaped()] = static_cast<unsigned char>(EscapeChar);
   DecodingEscapeChar = static_cast<unsigned char>(EscapeChar);
}

void SCCescaper::setDelimiters(char FieldChar, char ComponentChar, char SubComponentChar,
                               char RepeatChar, char FieldLetter, char ComponentLetter,
                               char SubComponentLetter, char RepeatLetter, char EscapeChar,
                               char EscapeLetter)
{
   clearDecodingMap();
   DecodingMap[static_cast<unsigned char>(FieldLetter)] = static_cast<unsigned char>(FieldChar);
   DecodingMap[static_cast<unsigned char>(ComponentLetter)] =
      static_cast<unsigned char>(ComponentChar);
   DecodingMap[static_cast<unsigned char>(SubComponentLetter)] =
      static_cast<unsigned char>(SubComponentChar);
   DecodingMap[static_cast<unsigned char>(RepeatLetter)] = static_cast<unsigned char>(RepeatChar);
   DecodingMap[static_cast<unsigned char>(EscapeLetter)] = static_cast<unsigned char>(EscapeChar);
   DecodingEscapeChar = static_cast<unsigned char>(EscapeChar);
}

void SCCescaper::escape(COLstring& Result, const COLstring& Text) const
{
   static const char Digits[] = "0123456789ABCDEF";
   const char* Data = Text.c_str();
   const size_t Size = static_cast<size_t>(Text.size());
   const char Escape = static_cast<char>(EncodingEscapeChar);
   size_t i = 0;
   while (i < Size)
   {
      const unsigned char C = static_cast<unsigned char>(Data[i]);
      if (EncodingMap[C] != 0)
      {
         if (C == EncodingEscapeChar && i + 1 < Size)
         {
            const void* pEnd = std::memchr(Data + i + 1, C, Size - i - 1);
            if (pEnd)
            {
               const size_t End = static_cast<const char*>(pEnd) - Data;
               const size_t BodySize = End - i - 1;
               if (BodySize >= 1 && isPassThroughBody(Data + i + 1, BodySize))
               {
                  Result.append(Data + i, static_cast<int32_t>(End - i + 1));
                  i = End + 1;
                  continue;
               }
            }
         }
         Result += Escape;
         Result += static_cast<char>(EncodingMap[C]);
         Result += Escape;
      }
      else if ((C < 0x80 && C < LowestNonEscapedChar) || (C >= 0x80 && C > HighestNonEscapedChar))
      {
         const char Hex[5] = {Escape, static_cast<char>(HexLetter), Digits[C >> 4], Digits[C & 15],
                              Escape};
         Result.append(Hex, 5);
      }
      else
      {
         Result += static_cast<char>(C);
      }
      ++i;
   }
}

void SCCescaper::unescape(COLstring& Result, const char* Text, unsigned Size,
                          bool ReportErrors) const
{
   Result.clear();
   const char* End = Text + Size;
   const void* pFirst = std::memchr(Text, DecodingEscapeChar, Size);
   if (!pFirst)
      return;
   const char* p = static_cast<const char*>(pFirst);
   Result.reserve(static_cast<int32_t>(Size));
   Result.append(Text, static_cast<int32_t>(p - Text));
   const char Escape = static_cast<char>(DecodingEscapeChar);
   while (p < End)
   {
      if (*p != Escape)
      {
         Result += *p++;
         continue;
      }
      // Find the terminator; a NUL byte ends the search like the end of the text.
      const char* q = p + 1;
      while (q < End && *q != '\0' && *q != Escape)
         ++q;
      SequenceFault Fault = Unrecognised;
      bool Done = false; // decoded into Result
      bool Keep = false; // passes unchanged
      if (q >= End || *q != Escape)
      {
         Fault = Incomplete;
      }
      else
      {
         const char* Body = p + 1;
         const size_t BodySize = static_cast<size_t>(q - Body);
         const unsigned char Letter = static_cast<unsigned char>(Body[0]);
         if (BodySize == 0)
         {
            Fault = Empty;
         }
         else if (BodySize == 1 && DecodingMap[Letter] != 0)
         {
            Result += static_cast<char>(DecodingMap[Letter]);
            Done = true;
         }
         else if (Letter == HexLetter)
         {
            // A zero byte would cut the value short: such a sequence is refused.
            bool Valid = isHexPairs(Body + 1, BodySize - 1);
            for (size_t i = 1; Valid && i < BodySize; i += 2)
               if (hexValue(Body[i]) == 0 && hexValue(Body[i + 1]) == 0)
                  Valid = false;
            if (Valid)
            {
               for (size_t i = 1; i < BodySize; i += 2)
                  Result += static_cast<char>(hexValue(Body[i]) * 16 + hexValue(Body[i + 1]));
               Done = true;
            }
            else
            {
               Fault = InvalidHex;
            }
         }
         else if (Letter == '.')
         {
            Keep = isFormattingCommand(Body, BodySize);
            Fault = UnrecognisedFormatting;
         }
         else if (Letter == 'C' || Letter == 'M')
         {
            Keep = isSingleByteCharsetBody(Body, BodySize) || isMultiByteCharsetBody(Body, BodySize);
            Fault = Letter == 'C' ? InvalidSingleByteCharset : InvalidMultiByteCharset;
         }
         else if (BodySize == 1 && (Letter == 'H' || Letter == 'N'))
         {
            Keep = true;
         }
         if (Keep)
         {
            Result.append(p, static_cast<int32_t>(q - p));
            Result += Escape;
            Done = true;
         }
      }
      if (Done)
      {
         p = q + 1;
         continue;
      }
      if (ReportErrors)
         throwSequenceFault(Fault, p, End);
      Result += *p++;
   }
}

bool SCCescaper::unescape(COLstring& Result, const char* Text, bool ReportErrors) const
{
   const size_t Size = std::strlen(Text);
   unescape(Result, Text, static_cast<unsigned>(Size), ReportErrors);
   if (Result.is_null())
      Result = Text;
   return true;
}

void SCCsetSegmentErrorParameters(LEGerror& Error, const VXMmessageGrammar* pGrammar,
                                  const char* SegmentName, unsigned SegmentIndex,
                                  unsigned RepeatIndex)
{
   Error.setParameter("MessageSegmentIndex", SegmentIndex + 1);
   Error.setParameter("SegmentRepeatIndex", RepeatIndex);
   if (SegmentName)
      Error.setParameter("MessageSegmentName", COLstring(SegmentName));
   if (pGrammar)
      Error.setParameter("GrammarSegmentName", pGrammar->grammarName());
}
