// REXmatcher: a compiled regular expression (PCRE 8) kept by value in definition objects.
//
// A bad expression never throws: the matcher stays invalid and keeps PCRE's error text and
// offset. One option word carries compile options (masked with 0x27ff7a7f), study options
// (the low four bits) and match options (masked with 0x1df0a590).
#pragma once

#include "../COL/COLstring.h"

class COLostream;
class REXmatcherPrivate;

class REXmatcher
{
public:
   // Writes the replacement template for one match into Out.
   typedef void (*ReplaceCallback)(COLstring& Out, const char* pMatch, int MatchLength,
                                   void* pUserData);
   // Transforms a piece of text (subject text or a back reference) on its way to the result.
   typedef void (*TextFilter)(COLstring& Out, const COLstring& In);

   REXmatcher();
   REXmatcher(const COLstring& Expression, unsigned Options);
   REXmatcher(const REXmatcher& Other);
   REXmatcher& operator=(const REXmatcher& Other);
   virtual ~REXmatcher();

   // Returns "" on success, otherwise the error text.
   COLstring compile(const COLstring& Expression, unsigned Options);
   bool isValid() const;
   const COLstring& expression() const;
   const COLstring& errorMessage() const;
   int errorOffset() const;

   // True when the expression matches anywhere in the text.
   virtual bool match(const char* pData) const;
   bool match(const char* pData, int Length) const;
   // The same search with PCRE's match and recursion limits set, for expressions that come
   // from outside and run on outside text. Returns PCRE's code: 0 or more a match, -1 no match,
   // any other negative value an error (PCRE_ERROR_MATCHLIMIT -8, PCRE_ERROR_RECURSIONLIMIT
   // -21, ...). Never throws for such an error.
   int matchWithLimits(const char* pData, int Length, unsigned long MatchLimit,
                       unsigned long RecursionLimit) const;

   // The first match at or after Start: Begin is its first byte, End its last byte. Without a
   // match both are 4294967295.
   bool find(const char* pString, unsigned Start, unsigned& Begin, unsigned& End) const;
   bool find(const char* pString, unsigned Length, unsigned Start, unsigned& Begin,
             unsigned& End) const;

   // The replace core: Result is cleared and receives the subject with at most MaxCount
   // matches (0: all) replaced by the callback's template, whose $0 to $9 are expanded.
   // Returns the number replaced.
   int replace(COLstring& Result, const COLstring& Subject, ReplaceCallback pReplace,
               TextFilter pFilter, void* pUserData, int MaxCount) const;
   // Fixed template, in place.
   int replace(COLstring& Subject, const COLstring& Template, int MaxCount) const;
   // Caller's callback, in place.
   int replace(COLstring& Subject, ReplaceCallback pReplace, void* pUserData) const;
   // Fixed template into a separate result, all matches.
   int replace(const COLstring& Subject, const COLstring& Template, COLstring& Result) const;

   bool operator==(const REXmatcher& Other) const;
   bool operator!=(const REXmatcher& Other) const { return !(*this == Other); }

private:
   REXmatcherPrivate* pMember;
};

// Writes "Regex: '", the expression and a single quote.
COLostream& operator<<(COLostream& Stream, const REXmatcher& Matcher);
