/*
 * Escapes text for HTML and shortens marked-up text. The escaping functions differ only in the
 * mode they pass to escapeHtml, which replaces byte by byte and sends the output through a
 * ChunkWriter to the sink. The string versions put a COLsinkString in front of the same code.
 * Truncation works separately in two passes over the text: the first finds the cut by counting
 * visible characters, the second goes through the rest to pick out the closing tags that must
 * survive.
 */
#include "SFIhtml.h"

#include "../COL/COLsink.h"
#include "../COL/COLsinkString.h"
#include "../COL/COLstring.h"
#include "../COL/COLvector.h"

#include <cstring>

namespace
{
// Selects which replacements escapeHtml makes. LineBreaks is the one mode that leaves the markup
// characters alone.
enum EscapeMode
{
   Escape,
   EscapeWithBreaks,
   EscapeText,
   LineBreaks
};

// Collects output in a local buffer and writes it when it holds Threshold bytes or more; the
// largest replacement (6 bytes) still fits behind the threshold.
class ChunkWriter
{
public:
   // Threshold - 1 plus the longest replacement must not exceed the buffer: with 249 at most 248 +
   // 6 = 254 bytes are held, with 251 and "<br>" at most 250 + 4 = 254.
   ChunkWriter(COLsink& Target, unsigned Threshold) : Target(Target), Threshold(Threshold) {}
   // Does not write what is still held, so the user must call flush at the end.
   ~ChunkWriter() = default;

   void put(const char* Bytes, unsigned Size)
   {
      // There is no bounds check; the room is guaranteed by the threshold and by pieces of at most
      // 6 bytes.
      memcpy(Buffer + Used, Bytes, Size);
      Used += Size;
      if (Used >= Threshold)
         flush();
   }
   void put(char Byte) { put(&Byte, 1); }
   void flush()
   {
      if (Used != 0)
         Target.write(Buffer, Used);
      Used = 0;
   }

private:
   COLsink& Target;
   unsigned Threshold;
   char Buffer[256];
   unsigned Used = 0;
};

void escapeHtml(const char* Text, int32_t Length, COLsink& Target, EscapeMode Mode)
{
   if (Length <= 0)
      return;
   const bool Entities = Mode != LineBreaks;
   // The numbers set when output is passed on, and so the size of the writes the sink sees, not
   // the text produced.
   ChunkWriter Out(Target, Mode == LineBreaks ? 251 : 249);
   for (int32_t i = 0; i < Length; ++i)
   {
      const char c = Text[i];
      if (Entities && c == '"')
         Out.put("&quot;", 6);
      else if (Entities && c == '&')
         Out.put("&amp;", 5);
      else if (Entities && c == ';')
         Out.put("&#59;", 5);
      else if (Entities && c == '<')
         Out.put("&lt;", 4);
      else if (Entities && c == '>')
         Out.put("&gt;", 4);
      else if (c == '\n' && Mode != Escape)
         Out.put("<br>", 4);
      else if (c == '\r' && (Mode == EscapeText || Mode == LineBreaks))
      {
         // A line feed straight after the carriage return is skipped so that the pair gives one
         // break. The bound keeps a carriage return at the very end from reading past the text.
         Out.put("<br>", 4);
         if (i + 1 < Length && Text[i + 1] == '\n')
            ++i;
      }
      else if (c == '\0' && Mode == EscapeText)
         Out.put(' ');
      else
         Out.put(c);
   }
   Out.flush();
}

// The parameter type picks the sink version among the overloads, so callers can pass the plain
// function name without calling themselves again.
void toString(void (*Function)(const char*, int32_t, COLsink&), const char* Text, int32_t Length,
              COLstring& Output)
{
   COLsinkString Sink(Output);
   Function(Text, Length, Sink);
}

bool isAsciiAlnum(char c)
{
   return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The position of the first '&' or '<' (or of the first '<' alone) at or after Position, or
// End.
unsigned findMarkup(const char* Text, unsigned Position, unsigned End, bool WithReferences)
{
   while (Position < End && Text[Position] != '<' && !(WithReferences && Text[Position] == '&'))
      ++Position;
   return Position;
}

// The position after the first Byte at or after Position, or End.
unsigned skipPast(const char* Text, unsigned Position, unsigned End, char Byte)
{
   // With Position equal to End the search covers no bytes and the result is End.
   const void* Found = memchr(Text + Position, Byte, End - Position);
   return Found ? static_cast<unsigned>(static_cast<const char*>(Found) - Text) + 1 : End;
}

// The letters and digits from Position on; empty if another character comes first, as in "<!--".
// Case is kept, so "B" and "b" count as different names.
COLstring nameAfter(const char* Text, unsigned Position, unsigned End)
{
   unsigned NameEnd = Position;
   while (NameEnd < End && isAsciiAlnum(Text[NameEnd]))
      ++NameEnd;
   return COLstring(Text + Position, static_cast<int32_t>(NameEnd - Position));
}
} // namespace

void SFIhtmlEscape(const char* Text, int32_t Length, COLsink& Target)
{
   escapeHtml(Text, Length, Target, Escape);
}

void SFIhtmlEscape(const char* Text, int32_t Length, COLstring& Output)
{
   toString(SFIhtmlEscape, Text, Length, Output);
}

void SFIhtmlEscapeWithBreaks(const char* Text, int32_t Length, COLsink& Target)
{
   escapeHtml(Text, Length, Target, EscapeWithBreaks);
}

void SFIhtmlEscapeWithBreaks(const char* Text, int32_t Length, COLstring& Output)
{
   toString(SFIhtmlEscapeWithBreaks, Text, Length, Output);
}

void SFIhtmlEscapeText(const char* Text, int32_t Length, COLsink& Target)
{
   escapeHtml(Text, Length, Target, EscapeText);
}

COLstring SFIhtmlEscapeText(const COLstring& Input)
{
   COLstring Output;
   toString(SFIhtmlEscapeText, Input.c_str(), Input.size(), Output);
   return Output;
}

void SFIhtmlLineBreaks(const char* Text, int32_t Length, COLsink& Target)
{
   escapeHtml(Text, Length, Target, LineBreaks);
}

void SFIhtmlLineBreaks(const char* Text, int32_t Length, COLstring& Output)
{
   toString(SFIhtmlLineBreaks, Text, Length, Output);
}

void SFIhtmlTruncate(const char* Text, unsigned Length, const COLstring& Ellipsis,
                     unsigned MaxVisible, COLsink& Target)
{
   // 1. The cut: after MaxVisible visible characters.
   unsigned Position = 0;
   // 64 bits wide so that the sum cannot wrap before it is compared with MaxVisible.
   uint64_t Visible = 0;
   while (Position < Length)
   {
      const unsigned RunEnd = findMarkup(Text, Position, Length, true);
      Visible += RunEnd - Position;
      Position = RunEnd;
      if (Visible >= MaxVisible)
      {
         // Steps back over the surplus of the last run. With "ab<b>cdefg" and MaxVisible 5, the
         // count is 2 before the tag and 7 at the end, so Position goes from 10 back to 8 and
         // "ab<b>cde" is kept.
         Position -= static_cast<unsigned>(Visible - MaxVisible);
         break;
      }
      if (Position >= Length)
         break;
      if (Text[Position] == '&')
      {
         // A reference is stepped over as a whole, so the cut cannot fall inside it.
         Position = skipPast(Text, Position, Length, ';');
         ++Visible;
      }
      else
         Position = skipPast(Text, Position, Length, '>');
   }

   // 2. The text up to the cut.
   if (Position != 0)
      Target.write(Text, Position);
   // Everything fitted, so there is nothing to close and no ellipsis.
   if (Position >= Length)
      return;

   // 3. The rest: closing tags of elements opened before the cut are kept.
   COLvector<COLstring> OpenedAfterCut;
   bool Dropped = false;
   while (Position < Length)
   {
      // References need no care here: they are dropped text like the rest.
      const unsigned TagStart = findMarkup(Text, Position, Length, false);
      // Set by text alone; if just tags follow the cut, no ellipsis is written.
      if (TagStart > Position)
         Dropped = true;
      if (TagStart >= Length)
         break;
      const unsigned TagEnd = skipPast(Text, TagStart, Length, '>');
      if (TagStart + 1 < Length && Text[TagStart + 1] == '/')
      {
         const COLstring Name = nameAfter(Text, TagStart + 2, TagEnd);
         bool Matched = false;
         // Pops until the name is found, which also clears elements without a closing tag. If
         // "<p>x<br>y</p></b>" follows the cut, "</p>" removes "br" and then "p" and vanishes,
         // while "</b>" finds the stack empty and is written.
         while (!Matched && OpenedAfterCut.size() != 0)
         {
            Matched = OpenedAfterCut[OpenedAfterCut.size() - 1] == Name;
            OpenedAfterCut.remove(OpenedAfterCut.size() - 1);
         }
         if (!Matched)
            Target.write(Text + TagStart, TagEnd - TagStart);
      }
      else
         OpenedAfterCut.push_back(nameAfter(Text, TagStart + 1, TagEnd));
      Position = TagEnd;
   }

   // 4.
   if (Dropped)
      Target.write(Ellipsis.c_str(), static_cast<unsigned>(Ellipsis.size()));
}

void SFIhtmlTruncate(const char* Text, unsigned Length, const COLstring& Ellipsis,
                     unsigned MaxVisible, COLstring& Output)
{
   COLsinkString Sink(Output);
   SFIhtmlTruncate(Text, Length, Ellipsis, MaxVisible, Sink);
}
