#include "COLmatchPatternList.h"

#include <cstring>

namespace
{
bool isListSpace(char c)
{
   return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Whether the run of literal and '?' characters matches the Length characters at Name.
bool runMatches(const char* Run, const char* Name, size_t Length)
{
   for (size_t i = 0; i < Length; ++i)
   {
      if (Run[i] != '?' && Run[i] != Name[i])
         return false;
   }
   return true;
}

// Whether Pattern[0, PatternLength) covers the whole of Name[0, NameLength).
bool patternMatches(const char* Pattern, size_t PatternLength, const char* Name, size_t NameLength)
{
   const char* PatternEnd = Pattern + PatternLength;
   const char* Star = static_cast<const char*>(std::memchr(Pattern, '*', PatternLength));
   // The run in front of the first star must start the name.
   const size_t Head = (Star ? Star : PatternEnd) - Pattern;
   if (Star == nullptr)
      return Head == NameLength && runMatches(Pattern, Name, NameLength);
   if (Head > NameLength || !runMatches(Pattern, Name, Head))
      return false;
   size_t Position = Head;
   const char* p = Star;
   while (p < PatternEnd)
   {
      while (p < PatternEnd && *p == '*')
         ++p;
      if (p == PatternEnd)
         return true; // a final star takes the rest
      const char* RunEnd = static_cast<const char*>(std::memchr(p, '*', PatternEnd - p));
      const bool Final = RunEnd == nullptr;
      if (Final)
         RunEnd = PatternEnd;
      const size_t RunLength = RunEnd - p;
      if (Final)
      {
         // The last run must end exactly at the end of the name.
         return NameLength - Position >= RunLength &&
                runMatches(p, Name + NameLength - RunLength, RunLength);
      }
      bool Found = false;
      for (; Position + RunLength <= NameLength; ++Position)
      {
         if (runMatches(p, Name + Position, RunLength))
         {
            Found = true;
            break;
         }
      }
      if (!Found)
         return false;
      Position += RunLength;
      p = RunEnd;
   }
   return true;
}
} // namespace

bool COLmatchPatternList(const COLstring& PatternList, const COLstring& Name)
{
   bool Selected = false;
   const char* p = PatternList.c_str();
   const char* End = p + PatternList.size();
   const size_t NameLength = static_cast<size_t>(Name.size());
   while (p < End)
   {
      while (p < End && isListSpace(*p))
         ++p;
      if (p == End)
         break;
      const char* TokenStart = p;
      while (p < End && !isListSpace(*p))
         ++p;
      const bool Exclusion = *TokenStart == '-';
      const char* Pattern = Exclusion ? TokenStart + 1 : TokenStart;
      if (patternMatches(Pattern, p - Pattern, Name.c_str(), NameLength))
         Selected = !Exclusion;
   }
   return Selected;
}
