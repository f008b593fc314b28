// SCCescaper: converts field text between its wire form, where delimiters and characters
// outside the configured plain range are written as escape sequences (escape character, body,
// escape character), and its plain form.
//
// The encoding side (escape) always uses the configuration's own delimiters and escape
// character. The decoding side (unescape) follows the delimiters that a message header declares:
// the tokenizer re-points it with reconfigure for every message. Formatting commands (".br",
// ".sp3", ...), highlighting (H, N) and character-set sequences (C, M) pass both ways unchanged.
//
// The escaper works byte by byte; it does not depend on the process locale.
#pragma once

#include "../COL/COLstring.h"
#include "../LEG/LEGrefVect.h"

#include <cstdint>

class LEGerror;
class VXMconfig;
class VXMmessageGrammar;

class SCCescaper
{
public:
   // Both sides from the configuration's separator levels, escape character and plain range.
   explicit SCCescaper(const VXMconfig& Config);
   ~SCCescaper();
   SCCescaper(const SCCescaper& Other) = default;
   SCCescaper& operator=(const SCCescaper& Other) = default;

   // Rebuilds the decoding side for the delimiters read from a message header: one separator
   // and one repeat character per level of Config (a level's position decides whether the
   // message's character or the default applies).
   void reconfigure(const LEGrefVect<char>& SepChar, const LEGrefVect<char>& RepChar,
                    char EscapeChar, const VXMconfig& Config);
   // Sets the decoding side directly (field, component, sub-component, repeat and escape
   // characters with their letters); the encoding side is unchanged.
   void setDelimiters(char FieldChar, char ComponentChar, char SubComponentChar, char RepeatChar,
                      char FieldLetter, char ComponentLetter, char SubComponentLetter,
                      char RepeatLetter, char EscapeChar, char EscapeLetter);

   // Appends the escaped form of Text to Result.
   void escape(COLstring& Result, const COLstring& Text) const;

   // The plain form of Size bytes of Text. When Text holds no escape character Result is left
   // empty: the caller keeps its value. ReportErrors: a malformed sequence throws COLerror
   // 0x80000100 quoting the text from the sequence on; otherwise it is copied as plain text.
   void unescape(COLstring& Result, const char* Text, unsigned Size, bool ReportErrors) const;
   // The same over a NUL-terminated text; Result is always the plain text. Returns true.
   bool unescape(COLstring& Result, const char* Text, bool ReportErrors) const;

   char decodingEscapeChar() const { return static_cast<char>(DecodingEscapeChar); }
   char encodingEscapeChar() const { return static_cast<char>(EncodingEscapeChar); }

private:
   void clearDecodingMap();

   unsigned char DecodingMap[256];  // letter -> character; 0: the letter stands for nothing
   unsigned char EncodingMap[256];  // character -> letter; 0: no letter sequence
   unsigned char DecodingEscapeChar;
   unsigned char EncodingEscapeChar;
   unsigned char HexLetter;
   uint16_t LowestNonEscapedChar;
   uint16_t HighestNonEscapedChar;
};

// Adds the named parameters that place an error at a segment of a message: "MessageSegmentIndex"
// (SegmentIndex + 1), "SegmentRepeatIndex", and, when given, "MessageSegmentName" and
// "GrammarSegmentName" (the grammar node's name).
void SCCsetSegmentErrorParameters(LEGerror& Error, const VXMmessageGrammar* pGrammar,
                                  const char* SegmentName, unsigned SegmentIndex,
                                  unsigned RepeatIndex);
