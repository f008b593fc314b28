// REXfind: iterates the matches of a regular expression over one subject text, with access to
// the text before each match and to the groups. A bad expression throws.
#pragma once

#include "../COL/COLstring.h"

class COLostream;
struct real_pcre;
struct pcre_extra;

// A piece of text: a pointer into the subject and a length.
struct REXtextPiece
{
   const char* pText;
   int Length;
};

COLostream& operator<<(COLostream& Stream, const REXtextPiece& Piece);

class REXfind
{
public:
   enum
   {
      REX_FIND_POSITION_UNINITIALIZED = -1,
      REX_FIND_POSITION_FINISHED = -2
   };

   REXfind();
   ~REXfind();
   REXfind(const REXfind&) = delete;
   REXfind& operator=(const REXfind&) = delete;

   void compile(const char* pPattern, int Options);
   // The subject is not copied; it must outlive the search.
   void setSubject(const char* pSubject, int Length);
   bool next();
   // The text between the previous position and the current match, or the rest of the
   // subject after the last match.
   REXtextPiece preceding() const;
   REXtextPiece group(int i) const;
   bool isGroupSet(int i) const;
   int countOfGroup() const { return m_CaptureCount; }

private:
   void freeCompiled();

   real_pcre* m_pCompiled = nullptr;
   pcre_extra* m_pStudyData = nullptr;
   int* m_pSubstrings = nullptr;
   int m_SubStringSize = 0;
   int m_Position = REX_FIND_POSITION_UNINITIALIZED;
   const char* m_pSubject = nullptr;
   int m_SubjectLength = 0;
   int m_Options = 0;
   int m_CaptureCount = 0;
   const char* m_pPreceding = nullptr;
   int m_PrecedingLength = 0;
};

// The subject with every non-empty match of the pattern replaced by the literal replacement.
COLstring REXreplaceAll(const COLstring& Subject, const COLstring& Pattern,
                        const COLstring& Replacement, bool CaseSensitive);
bool REXcontains(const COLstring& Subject, const COLstring& Pattern);
