#include "LANsourceText.h"

#include "../COL/COLutf8.h"

#include <cctype>
#include <cstring>

const char LANutf8Declaration[] = "# -*- coding: utf-8 -*-\n";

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

// Python's coding name as it compares it: lower case, '_' read as '-'.
bool isUtf8Name(const char* p, const char* End)
{
   char Name[16];
   size_t Size = 0;
   for (; p < End &&
          (std::isalnum(static_cast<unsigned char>(*p)) || *p == '-' || *p == '_' || *p == '.');
        ++p)
   {
      if (Size == sizeof Name - 1)
         break;
      Name[Size++] =
          *p == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
   }
   Name[Size] = '\0';
   return std::strcmp(Name, "utf-8") == 0 || std::strcmp(Name, "utf8") == 0 ||
          std::strncmp(Name, "utf-8-", 6) == 0;
}

// The declaration of a comment line: "coding" followed by ':' or '=' (the first such place, as
// Python's non-greedy pattern takes it); 0 when the line declares nothing, 1 UTF-8, 2 another
// coding.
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
      if (Name == L.End || !(std::isalnum(static_cast<unsigned char>(*Name)) || *Name == '-' ||
                             *Name == '_' || *Name == '.'))
         continue;
      return isUtf8Name(Name, L.End) ? 1 : 2;
   }
   return 0;
}

bool isBlankOrComment(const Line& L)
{
   const char* p = skipBlanks(L.Begin, L.End, true);
   return p == L.End || *p == '#';
}

bool holdsAboveLatin1(const COLstring& Utf8)
{
   // The lead byte of every character above U+00FF is 0xC4 or higher.
   const unsigned char* p = reinterpret_cast<const unsigned char*>(Utf8.c_str());
   for (int32_t i = 0; i < Utf8.size(); ++i)
      if (p[i] >= 0xC4)
         return true;
   return false;
}
} // namespace

bool LANsourceDeclaresUtf8(const COLstring& Source)
{
   const char* End = Source.c_str() + Source.size();
   const Line First = lineAt(Source.c_str(), End);
   const int Coding = declaredCoding(First);
   if (Coding != 0)
      return Coding == 1;
   if (!isBlankOrComment(First) || First.Next == End)
      return false;
   return declaredCoding(lineAt(First.Next, End)) == 1;
}

COLstring LANsourceFromCharacters(const COLstring& Characters, bool Utf8Text)
{
   if (Utf8Text || LANsourceDeclaresUtf8(Characters))
      return Characters;
   if (holdsAboveLatin1(Characters))
      return LANutf8Declaration + Characters;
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
