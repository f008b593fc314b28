#include "REXfind.h"

#include "../COL/COLerror.h"
#include "../COL/COLostream.h"

#include <algorithm>
#include <pcre.h>

namespace
{
const unsigned CompileOptionMask = 0x27ff7a7f;
const unsigned MatchOptionMask = 0x1df0a590;
const unsigned StudyOptionMask = 0xf;
const int MaximumVectorSize = 3072;
const int OptionNotEmpty = 0x400;
const int OptionCaseless = 0x1;

[[noreturn]] void raise(const COLstring& Text)
{
   throw COLerror(Text, __LINE__, "REXfind", 0x80000100);
}

const char* compileMessage(int ErrorCode, const char* pLibraryText)
{
   switch (ErrorCode)
   {
   case 21:
      return "Internal error: Ran out of memory";
   case 37:
      return "Escape sequences \\L, \\l, \\N{name}, \\U, and \\u are not supported\n"
             "Use groups (e.g. [a-z] for lowercase) for \\L, \\l, \\U, \\u.\n"
             "Named groups are defined and referenced with angle-brackets or single-quotes "
             "(e.g. (?<group>.*) or (\\k'group')).";
   case 52:
      return "Internal error: Regular expression is too complex";
   default:
      return pLibraryText != nullptr ? pLibraryText : "";
   }
}
} // namespace

COLostream& operator<<(COLostream& Stream, const REXtextPiece& Piece)
{
   Stream.write(Piece.pText, static_cast<unsigned>(Piece.Length));
   return Stream;
}

REXfind::REXfind() = default;

REXfind::~REXfind()
{
   freeCompiled();
}

void REXfind::freeCompiled()
{
   if (m_pStudyData != nullptr)
      ::pcre_free_study(m_pStudyData);
   if (m_pCompiled != nullptr)
      (*::pcre_free)(m_pCompiled);
   delete[] m_pSubstrings;
   m_pStudyData = nullptr;
   m_pCompiled = nullptr;
   m_pSubstrings = nullptr;
   m_SubStringSize = 0;
   m_CaptureCount = 0;
}

void REXfind::compile(const char* pPattern, int Options)
{
   COL_PRE(pPattern != NULL);
   freeCompiled();
   m_Options = Options;
   int ErrorCode = 0;
   const char* pErrorText = nullptr;
   int ErrorOffset = 0;
   m_pCompiled = ::pcre_compile2(pPattern, static_cast<int>(Options & CompileOptionMask),
                                 &ErrorCode, &pErrorText, &ErrorOffset, nullptr);
   if (m_pCompiled == nullptr)
   {
      raise("Regular expression error at character " + COLstring::fromNumber(ErrorOffset) + ": " +
            compileMessage(ErrorCode, pErrorText));
   }
   pErrorText = nullptr;
   m_pStudyData =
       ::pcre_study(m_pCompiled, static_cast<int>(Options & StudyOptionMask), &pErrorText);
   if (pErrorText != nullptr)
   {
      COLstring Text(pErrorText);
      freeCompiled();
      raise(Text);
   }
   int CaptureCount = 0;
   ::pcre_fullinfo(m_pCompiled, m_pStudyData, PCRE_INFO_CAPTURECOUNT, &CaptureCount);
   int Size = 3 * (CaptureCount + 1);
   if (Size > MaximumVectorSize)
   {
      freeCompiled();
      raise("Regular expression has too many match groups.");
   }
   m_CaptureCount = CaptureCount;
   m_SubStringSize = Size;
   // Every group starts unset, so that a group asked for before any match is refused.
   m_pSubstrings = new int[Size];
   std::fill(m_pSubstrings, m_pSubstrings + Size, -1);
}

void REXfind::setSubject(const char* pSubject, int Length)
{
   m_pSubject = pSubject;
   m_SubjectLength = Length;
   m_Position = 0;
   m_pPreceding = pSubject;
   m_PrecedingLength = 0;
}

bool REXfind::next()
{
   COL_ASSERT(m_Position != REX_FIND_POSITION_UNINITIALIZED);
   if (m_Position == REX_FIND_POSITION_FINISHED)
      return false;
   COL_ASSERT(m_pCompiled != NULL);
   int ReturnCode =
       ::pcre_exec(m_pCompiled, m_pStudyData, m_pSubject, m_SubjectLength, m_Position,
                   static_cast<int>(m_Options & MatchOptionMask), m_pSubstrings, m_SubStringSize);
   if (ReturnCode == 0)
      raise("Regular expression has too many match groups.");
   m_pPreceding = m_pSubject + m_Position;
   if (ReturnCode < 0)
   {
      m_PrecedingLength = m_SubjectLength - m_Position;
      m_Position = REX_FIND_POSITION_FINISHED;
      return false;
   }
   m_PrecedingLength = m_pSubstrings[0] - m_Position;
   m_Position = m_pSubstrings[1];
   return true;
}

REXtextPiece REXfind::preceding() const
{
   return REXtextPiece{m_pPreceding, m_PrecedingLength};
}

REXtextPiece REXfind::group(int i) const
{
   COL_ASSERT(i >= 0 && i <= m_CaptureCount);
   // clang-format off
   COL_ASSERT(m_pSubstrings[i*2] != -1);
   // clang-format on
   return REXtextPiece{m_pSubject + m_pSubstrings[i * 2],
                       m_pSubstrings[i * 2 + 1] - m_pSubstrings[i * 2]};
}

bool REXfind::isGroupSet(int i) const
{
   COL_ASSERT(i >= 0 && i <= m_CaptureCount);
   return m_pSubstrings[i * 2] != -1;
}

COLstring REXreplaceAll(const COLstring& Subject, const COLstring& Pattern,
                        const COLstring& Replacement, bool CaseSensitive)
{
   REXfind Finder;
   Finder.compile(Pattern.c_str(),
                  CaseSensitive ? OptionNotEmpty : (OptionNotEmpty | OptionCaseless));
   Finder.setSubject(Subject.c_str(), Subject.size());
   COLstring Result;
   while (Finder.next())
   {
      REXtextPiece Before = Finder.preceding();
      Result.append(Before.pText, Before.Length);
      Result += Replacement;
   }
   REXtextPiece Rest = Finder.preceding();
   Result.append(Rest.pText, Rest.Length);
   return Result;
}

bool REXcontains(const COLstring& Subject, const COLstring& Pattern)
{
   REXfind Finder;
   Finder.compile(Pattern.c_str(), 0);
   Finder.setSubject(Subject.c_str(), Subject.size());
   return Finder.next();
}
