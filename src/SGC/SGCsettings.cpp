/*
 * Carries the delimiters and escape settings of a configuration into the parser options, the
 * delimiter set and the escaper, and decodes escapes in parsed segments. Level 0 holds the segment
 * delimiter, level 1 the field and repeat characters, level 2 the component's and level 3 the
 * sub-component's; each is read only if the configuration has that many levels. The delimiter set
 * must be filled before the escaper is set up from it, and the escaper before segments are
 * decoded.
 */
#include "SGCsettings.h"

#include "../COL/COLerror.h"
#include "../SCC/SCCescaper.h"
#include "../SGM/SGMdelimiters.h"
#include "../SGM/SGMsegment.h"
#include "../SGM/SGMstringPool.h"
#include "../SGP/SGPparserOptions.h"
#include "../VXM/VXMconfig.h"
#include "../VXM/VXMsepInfo.h"

#include <cstring>

void SGCsetParserOptions(const VXMconfig& Config, SGPparserOptions& Options)
{
   const COLstring& Header = Config.headerSegment();
   Options.setHeaderSegment(Header);
   const int64_t L = Header.size();
   // A header position relative to the end of the name; -1 for none or one inside the name.
   auto rel = [L](uint32_t Position) -> int32_t
   {
      // The cast turns 0xFFFFFFFF into -1, which is below any name length and so stays -1. With
      // the header "MSH", position 3 becomes 0 and position 4 becomes 1.
      const int64_t p = static_cast<int32_t>(Position);
      return p < L ? -1 : static_cast<int32_t>(p - L);
   };
   // Positions are reset first, so reused options keep none from an earlier configuration, and
   // levels the configuration lacks stay at -1. They are filled in only when parseSeparatorChars
   // is on.
   Options.fieldDelimiter().Position = -1;
   Options.subFieldDelimiter().Position = -1;
   Options.subSubFieldDelimiter().Position = -1;
   Options.repeatDelimiter().Position = -1;
   Options.escapeCharacter().Position = -1;
   const unsigned n = Config.countOfLevel();
   if (Config.parseSeparatorChars())
   {
      if (n >= 2)
      {
         Options.fieldDelimiter().Position = rel(Config.sepInfo(1).SepCharPosition);
         Options.repeatDelimiter().Position = rel(Config.sepInfo(1).RepeatCharPosition);
      }
      if (n >= 3)
         Options.subFieldDelimiter().Position = rel(Config.sepInfo(2).SepCharPosition);
      if (n >= 4)
         Options.subSubFieldDelimiter().Position = rel(Config.sepInfo(3).SepCharPosition);
      Options.escapeCharacter().Position = rel(Config.escapeCharPosition());
   }
   Options.setHl7Mode(Config.countOfHeaderFieldToSkip() >= 3);
   if (n >= 1)
      Options.setSegmentDelimiter(Config.sepInfo(0).SepChar);
   // Cleared so that a configuration with fewer levels leaves no old character behind; with three
   // levels the sub-component delimiter stays 0.
   Options.fieldDelimiter().Character = 0;
   Options.subFieldDelimiter().Character = 0;
   Options.subSubFieldDelimiter().Character = 0;
   Options.repeatDelimiter().Character = 0;
   if (n >= 2)
   {
      Options.fieldDelimiter().Character = Config.sepInfo(1).SepChar;
      Options.repeatDelimiter().Character = Config.sepInfo(1).RepeatChar;
   }
   if (n >= 3)
      Options.subFieldDelimiter().Character = Config.sepInfo(2).SepChar;
   if (n >= 4)
      Options.subSubFieldDelimiter().Character = Config.sepInfo(3).SepChar;
   Options.escapeCharacter().Character = static_cast<char>(Config.escapeChar());
}

// Levels the configuration lacks leave their delimiters as the caller set them, where
// SGCsetParserOptions writes 0.
void SGCsetDelimiters(const VXMconfig& Config, SGMdelimiters& Delimiters)
{
   Delimiters.escape = static_cast<char>(Config.escapeChar());
   const unsigned n = Config.countOfLevel();
   if (n >= 1)
      Delimiters.segment = Config.sepInfo(0).SepChar;
   if (n >= 2)
   {
      Delimiters.field = Config.sepInfo(1).SepChar;
      Delimiters.repeat = Config.sepInfo(1).RepeatChar;
   }
   if (n >= 3)
      Delimiters.component = Config.sepInfo(2).SepChar;
   if (n >= 4)
      Delimiters.subComponent = Config.sepInfo(3).SepChar;
}

void SGCsetEscaper(const VXMconfig& Config, const SGMdelimiters& Delimiters, SCCescaper& Escaper)
{
   const unsigned n = Config.countOfLevel();
   const char FieldLetter = n >= 2 ? Config.sepInfo(1).SepEscapedChar : 0;
   const char RepeatLetter = n >= 2 ? Config.sepInfo(1).EscapedRepeatChar : 0;
   const char ComponentLetter = n >= 3 ? Config.sepInfo(2).SepEscapedChar : 0;
   const char SubComponentLetter = n >= 4 ? Config.sepInfo(3).SepEscapedChar : 0;
   // Characters and letters both go in the order field, component, sub-component, repeat, which is
   // not the level order, as the repeat character belongs to level 1. A missing level passes 0 as
   // its letter.
   Escaper.setDelimiters(Delimiters.field, Delimiters.component, Delimiters.subComponent,
                         Delimiters.repeat, FieldLetter, ComponentLetter, SubComponentLetter,
                         RepeatLetter, Delimiters.escape,
                         static_cast<char>(Config.escapeCharEscaped()));
}

namespace
{
bool holds(const SGMvalue& Value, char Byte)
{
   const uint32_t Size = Value.size();
   const char* p = Value.data();
   // Both branches give the same answer; the plain loop spares short values a library call.
   if (Size > 32)
      return std::memchr(p, Byte, Size) != nullptr;
   for (uint32_t i = 0; i < Size; ++i)
   {
      if (p[i] == Byte)
         return true;
   }
   return false;
}

// The end of the last value of a field, null when the field has none.
const char* endOfField(const SGMfieldRepeats& Field)
{
   // Null for a missing level makes mayHoldEscapes answer true, so such a segment costs a look at
   // each value but is not skipped.
   if (Field.countOfRepeat() == 0)
      return nullptr;
   const SGMfield& Repeat = Field.repeats().at(Field.countOfRepeat() - 1);
   if (Repeat.countOfSubField() == 0)
      return nullptr;
   const SGMsubField& Component = Repeat.subFields().at(Repeat.countOfSubField() - 1);
   if (Component.countOfSubSubField() == 0)
      return nullptr;
   const SGMvalue& Value = Component.values().at(Component.countOfSubSubField() - 1);
   return Value.data() ? Value.data() + Value.size() : nullptr;
}

// The segment's values lie in one stretch of message text, from the name to the end of the last
// value, as long as nothing has been written into them through the pool (texts decoded in
// other segments do not count). When that stretch holds no escape character, no value of the
// segment needs decoding. The header's first two fields (the field delimiter and the encoding
// characters, which hold the escape character itself) are not decoded, so there the stretch
// starts after them.
bool mayHoldEscapes(const SGMsegment& Segment, const SGMstringPool* pPool, char Escape,
                    bool SkipHeaderFields, bool PoolHoldsOnlyDecoded)
{
   // True is the cautious answer and only leads to the check of each value. Pool buffers may hold
   // values that lie outside the message text, which a scan of the stretch would miss, unless the
   // caller states that they hold only decoded texts.
   if (!pPool || (pPool->countOfBuffer() != 0 && !PoolHoldsOnlyDecoded))
      return true;
   const SGMvalue& Name = Segment.name();
   const int32_t Fields = Segment.countOfField();
   if (!Name.data() || Fields == 0)
      return true;
   const char* Begin = Name.data();
   const char* End = endOfField(Segment.fields().at(Fields - 1));
   // An end before the name shows that the values do not follow it in one stretch, so there is no
   // length to scan.
   if (!End || End < Begin)
      return true;
   if (SkipHeaderFields && Fields >= 2)
   {
      const char* AfterHeaderFields = endOfField(Segment.fields().at(1));
      if (!AfterHeaderFields || AfterHeaderFields < Begin || AfterHeaderFields > End)
         return true;
      // In "MSH|^~\&|A" the stretch now begins at the delimiter after the encoding characters, so
      // their backslash does not by itself force a check of each value.
      Begin = AfterHeaderFields;
   }
   return std::memchr(Begin, Escape, static_cast<size_t>(End - Begin)) != nullptr;
}
} // namespace

void SGCcheckEscapes(const SCCescaper& Escaper, bool IsFirstSegment, bool IsHeader,
                     SGMsegment& Segment, uint32_t SegmentIndex, const VXMsegmentGrammar& Grammar,
                     SGMstringPool* pPool, SGCerrorList& Errors, bool Strict,
                     bool PoolHoldsOnlyDecoded)
{
   const char Escape = Escaper.decodingEscapeChar();
   // One scan over the whole segment can rule out decoding; only when it cannot are the values
   // visited one by one.
   if (Escape == 0 || !mayHoldEscapes(Segment, pPool, Escape, IsFirstSegment && IsHeader,
                                      PoolHoldsOnlyDecoded))
      return;
   COLstring Decoded;
   SGMvector<SGMfieldRepeats>& Fields = Segment.fields();
   for (int32_t f = 0; f < Fields.size(); ++f)
   {
      // The same two fields that mayHoldEscapes leaves out: they define the delimiters and must
      // keep their literal characters.
      if (f < 2 && IsFirstSegment && IsHeader)
         continue;
      SGMvector<SGMfield>& Repeats = Fields.at(f).repeats();
      for (int32_t r = 0; r < Repeats.size(); ++r)
      {
         SGMvector<SGMsubField>& Components = Repeats.at(r).subFields();
         for (int32_t s = 0; s < Components.size(); ++s)
         {
            SGMvector<SGMvalue>& Values = Components.at(s).values();
            for (int32_t t = 0; t < Values.size(); ++t)
            {
               SGMvalue& Value = Values.at(t);
               if (Value.size() == 0)
                  continue;
               // Most values are short and hold no escape character: nothing to decode.
               if (Escape == 0 || !holds(Value, Escape))
                  continue;
               // One buffer serves all values, so the text of the one before has to go first.
               Decoded.clear();
               try
               {
                  Escaper.unescape(Decoded, Value.data(), Value.size(), Strict);
               }
               catch (const COLerror& Error)
               {
                  // A bad sequence is recorded with its zero-based field, repeat, component and
                  // value; the value keeps its bytes and the loop goes on with the next.
                  // Exceptions other than COLerror end the whole check.
                  Errors.push_back(COLauto<SGCerror>(new SGCerrorInvalidEscape(
                     Grammar, SegmentIndex, Error.description(), uint32_t(f), uint32_t(r),
                     uint32_t(s), uint32_t(t))));
                  continue;
               }
               // The text is handed over through the pool because Decoded is reused for the next
               // value; without a pool the value keeps its undecoded bytes.
               if (pPool && Decoded.size() > 0)
                  Value.setValue(*pPool, Decoded.c_str(), static_cast<uint32_t>(Decoded.size()));
            }
         }
      }
   }
}
