#include "REXmatcher.h"

#include "../COL/COLerror.h"
#include "../COL/COLostream.h"

#include <cctype>
#include <cstring>
#include <pcre.h>

namespace
{
const unsigned CompileOptionMask = 0x27ff7a7f;
const unsigned MatchOptionMask = 0x1df0a590;
const unsigned StudyOptionMask = 0xf;
const int VectorSize = 255;

void appendFiltered(COLstring& Result, const char* pText, int Length,
                    REXmatcher::TextFilter pFilter)
{
   if (Length <= 0)
      return;
   if (pFilter == nullptr)
   {
      Result.append(pText, Length);
      return;
   }
   COLstring Filtered;
   pFilter(Filtered, COLstring(pText, Length));
   Result += Filtered;
}

// Expands $0 to $9 in a template, left to right. Each reference is replaced where it stands
// and the scan goes on behind the inserted text, so text taken from the subject (which may
// itself hold "$1") is never expanded again.
void expandBackReferences(COLstring& Result, const COLstring& Template, const char* pSubject,
                          const int* pOffsets, int ReturnCode, REXmatcher::TextFilter pFilter)
{
   COL_PRE(pOffsets != NULL);
   Result = Template;
   int Position = 0;
   for (;;)
   {
      int Dollar = Result.findChar('$', Position);
      if (Dollar < 0)
         return;
      if (Dollar + 1 >= Result.size() ||
          !std::isdigit(static_cast<unsigned char>(Result[Dollar + 1])))
      {
         Position = Dollar + 1;
         continue;
      }
      int Group = Result[Dollar + 1] - '0';
      const char* pGroup = nullptr;
      int Length =
          ::pcre_get_substring(pSubject, const_cast<int*>(pOffsets), ReturnCode, Group, &pGroup);
      if (Length < 0)
         throw COLerror("Error finding back reference", __LINE__, "REXmatcher", 0x80000101);
      COLstring GroupText(pGroup, Length);
      ::pcre_free_substring(pGroup);
      if (pFilter != nullptr)
      {
         COLstring Filtered;
         pFilter(Filtered, GroupText);
         GroupText = Filtered;
      }
      Result.replace(Dollar, 2, GroupText, 0, -1);
      Position = Dollar + GroupText.size();
   }
}

void copyTemplate(COLstring& Out, const char*, int, void* pUserData)
{
   Out = *static_cast<const COLstring*>(pUserData);
}
} // namespace

class REXmatcherPrivate
{
public:
   pcre* pCompiledExpression = nullptr;
   pcre_extra* pStudyData = nullptr;
   COLstring Expression;
   COLstring ErrorMessage;
   int ErrorOffset = 0;
   unsigned Options = 0;
   bool Valid = false;

   ~REXmatcherPrivate() { freeCompiled(); }

   void freeCompiled()
   {
      if (pStudyData != nullptr)
         ::pcre_free_study(pStudyData);
      if (pCompiledExpression != nullptr)
         (*::pcre_free)(pCompiledExpression);
      pStudyData = nullptr;
      pCompiledExpression = nullptr;
   }

   int exec(const char* pText, int Length, int Start, int* pOffsets, int CountOfOffsets) const
   {
      return ::pcre_exec(pCompiledExpression, pStudyData, pText, Length, Start,
                         static_cast<int>(Options & MatchOptionMask), pOffsets, CountOfOffsets);
   }
};

REXmatcher::REXmatcher() : pMember(new REXmatcherPrivate) {}

REXmatcher::REXmatcher(const COLstring& Expression, unsigned Options)
    : pMember(new REXmatcherPrivate)
{
   compile(Expression, Options);
}

REXmatcher::REXmatcher(const REXmatcher& Other) : pMember(new REXmatcherPrivate)
{
   compile(Other.pMember->Expression, Other.pMember->Options);
}

REXmatcher& REXmatcher::operator=(const REXmatcher& Other)
{
   if (this != &Other)
      compile(Other.pMember->Expression, Other.pMember->Options);
   return *this;
}

REXmatcher::~REXmatcher()
{
   delete pMember;
}

COLstring REXmatcher::compile(const COLstring& Expression, unsigned Options)
{
   REXmatcherPrivate& M = *pMember;
   M.Valid = false;
   M.ErrorMessage.clear();
   M.ErrorOffset = 0;
   // The expression may be this matcher's own: copy it before anything changes.
   COLstring Text(Expression);
   M.Expression = Text;
   M.Options = Options;
   M.freeCompiled();

   const char* pErrorMessage = nullptr;
   int ErrorOffset = 0;
   M.pCompiledExpression =
       ::pcre_compile(Text.c_str(), static_cast<int>(Options & CompileOptionMask), &pErrorMessage,
                      &ErrorOffset, nullptr);
   if (M.pCompiledExpression == nullptr)
   {
      COL_PRE(pErrorMessage != NULL);
      M.ErrorMessage = pErrorMessage;
      M.ErrorOffset = ErrorOffset;
      return M.ErrorMessage;
   }
   pErrorMessage = nullptr;
   M.pStudyData = ::pcre_study(M.pCompiledExpression, static_cast<int>(Options & StudyOptionMask),
                               &pErrorMessage);
   if (pErrorMessage != nullptr)
   {
      M.freeCompiled();
      M.ErrorMessage = pErrorMessage;
      M.ErrorOffset = 0;
      return M.ErrorMessage;
   }
   M.Valid = true;
   return COLstring();
}

bool REXmatcher::isValid() const
{
   return pMember->Valid;
}

const COLstring& REXmatcher::expression() const
{
   return pMember->Expression;
}

const COLstring& REXmatcher::errorMessage() const
{
   return pMember->ErrorMessage;
}

int REXmatcher::errorOffset() const
{
   return pMember->ErrorOffset;
}

bool REXmatcher::match(const char* pData) const
{
   COL_PRE(pMember->pCompiledExpression != NULL);
   COL_PRE(pData != NULL);
   return match(pData, static_cast<int>(std::strlen(pData)));
}

bool REXmatcher::match(const char* pData, int Length) const
{
   COL_PRE(pMember->pCompiledExpression != NULL);
   COL_PRE(pData != NULL);
   int ReturnCode = pMember->exec(pData, Length, 0, nullptr, 0);
   COL_POST(ReturnCode >= -1);
   return ReturnCode >= 0;
}

int REXmatcher::matchWithLimits(const char* pData, int Length, unsigned long MatchLimit,
                                unsigned long RecursionLimit) const
{
   COL_PRE(pMember->pCompiledExpression != NULL);
   COL_PRE(pData != NULL);
   // A private copy of the study data carries the limits; the shared one stays untouched.
   pcre_extra Extra;
   std::memset(&Extra, 0, sizeof(Extra));
   if (pMember->pStudyData != nullptr)
      Extra = *pMember->pStudyData;
   Extra.flags |= PCRE_EXTRA_MATCH_LIMIT | PCRE_EXTRA_MATCH_LIMIT_RECURSION;
   Extra.match_limit = MatchLimit;
   Extra.match_limit_recursion = RecursionLimit;
   return ::pcre_exec(pMember->pCompiledExpression, &Extra, pData, Length, 0,
                      static_cast<int>(pMember->Options & MatchOptionMask), nullptr, 0);
}

bool REXmatcher::find(const char* pString, unsigned Start, unsigned& Begin, unsigned& End) const
{
   COL_PRE(pMember->pCompiledExpression != NULL);
   COL_PRE(pString != NULL);
   return find(pString, static_cast<unsigned>(std::strlen(pString)), Start, Begin, End);
}

bool REXmatcher::find(const char* pString, unsigned Length, unsigned Start, unsigned& Begin,
                      unsigned& End) const
{
   COL_PRE(pMember->pCompiledExpression != NULL);
   COL_PRE(pString != NULL);
   int Offsets[VectorSize];
   int ReturnCode = pMember->exec(pString, static_cast<int>(Length), static_cast<int>(Start),
                                  Offsets, VectorSize);
   COL_POST(ReturnCode >= -1);
   if (ReturnCode < 0)
   {
      Begin = End = 4294967295u;
      return false;
   }
   Begin = static_cast<unsigned>(Offsets[0]);
   End = static_cast<unsigned>(Offsets[1] - 1);
   return true;
}

int REXmatcher::replace(COLstring& Result, const COLstring& Subject, ReplaceCallback pReplace,
                        TextFilter pFilter, void* pUserData, int MaxCount) const
{
   COL_ASSERT(pReplace != NULL);
   COL_ASSERT(pMember->pCompiledExpression != NULL);
   Result.clear();
   const char* pSubject = Subject.c_str();
   int Length = Subject.size();
   int Position = 0;
   int Count = 0;
   int Offsets[VectorSize];
   for (;;)
   {
      int ReturnCode = pMember->exec(pSubject, Length, Position, Offsets, VectorSize);
      if (ReturnCode < 0)
         break;
      COLstring Template;
      pReplace(Template, pSubject + Offsets[0], Offsets[1] - Offsets[0], pUserData);
      COLstring Expanded;
      expandBackReferences(Expanded, Template, pSubject, Offsets, ReturnCode, pFilter);
      appendFiltered(Result, pSubject + Position, Offsets[0] - Position, pFilter);
      Result += Expanded;
      bool Empty = Offsets[1] <= Offsets[0];
      Position = Offsets[1];
      ++Count;
      if ((MaxCount != 0 && Count >= MaxCount) || Position >= Length || Empty)
         break;
   }
   appendFiltered(Result, pSubject + Position, Length - Position, pFilter);
   return Count;
}

int REXmatcher::replace(COLstring& Subject, const COLstring& Template, int MaxCount) const
{
   COLstring Result;
   COLstring TemplateCopy(Template);
   int Count = replace(Result, Subject, copyTemplate, nullptr, &TemplateCopy, MaxCount);
   Subject.swap(Result);
   return Count;
}

int REXmatcher::replace(COLstring& Subject, ReplaceCallback pReplace, void* pUserData) const
{
   COLstring Result;
   int Count = replace(Result, Subject, pReplace, nullptr, pUserData, 0);
   Subject.swap(Result);
   return Count;
}

int REXmatcher::replace(const COLstring& Subject, const COLstring& Template,
                        COLstring& Result) const
{
   COLstring TemplateCopy(Template);
   if (&Result == &Subject)
   {
      COLstring Separate;
      int Count = replace(Separate, Subject, copyTemplate, nullptr, &TemplateCopy, 0);
      Result.swap(Separate);
      return Count;
   }
   return replace(Result, Subject, copyTemplate, nullptr, &TemplateCopy, 0);
}

bool REXmatcher::operator==(const REXmatcher& Other) const
{
   return pMember->Expression == Other.pMember->Expression;
}

COLostream& operator<<(COLostream& Stream, const REXmatcher& Matcher)
{
   Stream << "Regex: '" << Matcher.expression() << "'";
   return Stream;
}
