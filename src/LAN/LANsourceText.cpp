#include "LANsourceText.h"

#include "../COL/COLutf8.h"

#include <algorithm>
#include <cstring>
#include <string>

const char LANutf8Declaration[] = "# -*- coding: utf-8 -*- (8-bit text; a save leaves this line out)\n";

namespace
{
// The line of Text from Begin, without its line end; Next is where the next line starts.
struct Line
{
   const char* Begin;
   const char* End;
   const char* Next;
};

Line lineAt(const char* Begin, const char* TextEnd)
{
   const char* End = Begin;
   while (End < TextEnd && *End != '\r' && *End != '\n')
      ++End;
   const char* Next = End;
   if (Next < TextEnd && *Next == '\r')
      ++Next;
   if (Next < TextEnd && *Next == '\n')
      ++Next;
   return {Begin, End, Next};
}

const char* skipBlanks(const char* p, const char* End, bool WithFormFeed)
{
   while (p < End && (*p == ' ' || *p == '\t' || (WithFormFeed && *p == '\f')))
      ++p;
   return p;
}

// Letters and digits as CPython's tokenizer and codec lookup take them: ASCII only, whatever the
// host's locale.
bool isAsciiAlnum(char c)
{
   return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char asciiLower(char c)
{
   return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isNameCharacter(char c)
{
   return isAsciiAlnum(c) || c == '-' || c == '_' || c == '.';
}

// Whether CPython reads the coding name from p to End as UTF-8. Its tokenizer takes "utf-8" and
// every "utf-8-..." (the name's first 12 characters in lower case, '_' as '-'); any other name
// goes to its codec registry, which normalises it (lower case; a run of characters other than
// letters, digits and '.' becomes one '_' between two of them, nothing at either end) and finds
// the codec of an alias (the name, else the name with '.' as '_') or the codec module of the
// name itself: the UTF-8 codecs are utf_8 with its aliases and utf_8_sig.
bool isUtf8Name(const char* p, const char* End)
{
   std::string Tokenized;
   for (const char* q = p; q < End && Tokenized.size() < 12; ++q)
      Tokenized += *q == '_' ? '-' : asciiLower(*q);
   if ((End - p == 5 && Tokenized == "utf-8") || Tokenized.compare(0, 6, "utf-8-") == 0)
      return true;
   std::string Normal;
   bool Between = false;
   for (; p < End; ++p)
   {
      if (!isAsciiAlnum(*p) && *p != '.')
      {
         Between = true;
         continue;
      }
      if (Between && !Normal.empty())
         Normal += '_';
      Between = false;
      Normal += asciiLower(*p);
   }
   std::string Dotless = Normal;
   std::replace(Dotless.begin(), Dotless.end(), '.', '_');
   static const char* const Utf8Aliases[] = {"u8",        "utf",       "utf8",
                                             "utf8_ucs2", "utf8_ucs4", "cp65001"};
   for (const char* Alias : Utf8Aliases)
      if (Normal == Alias || Dotless == Alias)
         return true;
   return Normal == "utf_8" || Normal == "utf_8_sig";
}

// The declaration of a comment line: "coding" followed by ':' or '=' and, after blanks, a name
// (the first such place, as Python's tokenizer takes it); 0 when the line declares nothing, 1
// UTF-8, 2 another coding.
int declaredCoding(const Line& L)
{
   const char* p = skipBlanks(L.Begin, L.End, true);
   if (p == L.End || *p != '#')
      return 0;
   static const char Word[] = "coding";
   const size_t WordSize = sizeof Word - 1;
   for (; p + WordSize < L.End; ++p)
   {
      if (std::memcmp(p, Word, WordSize) != 0 || (p[WordSize] != ':' && p[WordSize] != '='))
         continue;
      const char* Name = skipBlanks(p + WordSize + 1, L.End, false);
      const char* NameEnd = Name;
      while (NameEnd < L.End && isNameCharacter(*NameEnd))
         ++NameEnd;
      if (NameEnd != Name)
         return isUtf8Name(Name, NameEnd) ? 1 : 2;
   }
   return 0;
}

bool isBlankOrComment(const Line& L)
{
   const char* p = skipBlanks(L.Begin, L.End, true);
   return p == L.End || *p == '#';
}

bool holdsAboveLatin1(const char* Begin, const char* End)
{
   // The lead byte of every character above U+00FF is 0xC4 or higher.
   for (const char* p = Begin; p < End; ++p)
      if (static_cast<unsigned char>(*p) >= 0xC4)
         return true;
   return false;
}

bool declaresUtf8(const char* Begin, const char* End)
{
   const Line First = lineAt(Begin, End);
   const int Coding = declaredCoding(First);
   if (Coding != 0)
      return Coding == 1;
   if (!isBlankOrComment(First) || First.Next == End)
      return false;
   return declaredCoding(lineAt(First.Next, End)) == 1;
}

// Where the text after LANutf8Declaration's line starts when Begin starts with that line, ended
// by a line end of any kind (a held script's are CR LF); null when it does not.
const char* afterDeclarationLine(const char* Begin, const char* End)
{
   const size_t Size = sizeof LANutf8Declaration - 2; // without its line feed and terminator
   if (static_cast<size_t>(End - Begin) <= Size ||
       std::memcmp(Begin, LANutf8Declaration, Size) != 0)
      return nullptr;
   const Line L = lineAt(Begin, End);
   return L.End == Begin + Size && L.Next != L.End ? L.Next : nullptr;
}

// Whether 8-bit text holds a file's UTF-8 characters under LANutf8Declaration: they hold a
// character above U+00FF and declare no UTF-8, or they begin with that line before characters
// that need it. So the line a load puts there is told apart from one the file holds, and a save
// that leaves it out writes what the file held.
bool needsDeclaration(const char* Begin, const char* End)
{
   if (!holdsAboveLatin1(Begin, End))
      return false;
   while (declaresUtf8(Begin, End))
   {
      Begin = afterDeclarationLine(Begin, End);
      if (!Begin)
         return false;
   }
   return true;
}

const char* endOf(const COLstring& Text)
{
   return Text.c_str() + Text.size();
}
} // namespace

bool LANsourceDeclaresUtf8(const COLstring& Source)
{
   return declaresUtf8(Source.c_str(), endOf(Source));
}

COLstring LANsourceFromCharacters(const COLstring& Characters, bool Utf8Text)
{
   if (Utf8Text)
      return Characters;
   if (needsDeclaration(Characters.c_str(), endOf(Characters)))
      return LANutf8Declaration + Characters;
   if (LANsourceDeclaresUtf8(Characters))
      return Characters;
   // Every character fits one byte: the file's UTF-8 (well-formed, as an XML reader hands it on)
   // becomes ISO-8859-1.
   COLstring Latin1;
   const unsigned char* p = reinterpret_cast<const unsigned char*>(Characters.c_str());
   const unsigned char* End = p + Characters.size();
   while (p < End)
   {
      uint32_t CodePoint = 0;
      p += COLutf8decodeUnchecked(p, End, CodePoint);
      Latin1 += static_cast<char>(CodePoint);
   }
   return Latin1;
}

COLstring LANsourceToSave(const COLstring& Source, bool Utf8Text)
{
   const char* After = Utf8Text ? nullptr : afterDeclarationLine(Source.c_str(), endOf(Source));
   if (After && needsDeclaration(After, endOf(Source)))
      return COLstring(After, static_cast<int32_t>(endOf(Source) - After));
   return Source;
}

bool LANsourceCharacters(const COLstring& Source, bool Utf8Text, COLstring& Characters,
                         size_t& IllegalAt)
{
   if (Utf8Text || LANsourceDeclaresUtf8(Source))
   {
      IllegalAt = COLutf8firstIllegal(Source.c_str(), static_cast<size_t>(Source.size()));
      if (IllegalAt != static_cast<size_t>(Source.size()))
         return false;
      Characters = Source;
      return true;
   }
   Characters.clear();
   const unsigned char* p = reinterpret_cast<const unsigned char*>(Source.c_str());
   for (int32_t i = 0; i < Source.size(); ++i)
      COLutf8append(Characters, p[i]);
   return true;
}
