// VXMsegmentIdentifier: one test that tells variants of a segment with the same name apart: a
// regular expression (no options, case-sensitive, searched anywhere in the text) over the value
// at a node address inside the segment (level 0 the field and its repetition, level 1 the
// component, level 2 the sub-component).
//
// A default-constructed identifier holds an empty pattern that was never compiled and is not
// valid. A copy compiles the source's pattern text again, so a copy of a default identifier -
// which is what a segment grammar stores when it adds one - is valid and matches every text.
// A pattern that does not compile raises nothing: the identifier matches nothing.
#pragma once

#include "../COL/COLstring.h"

class VXMmessageNodeAddress;
class VXMsegmentIdentifierPrivate;

class VXMsegmentIdentifier
{
public:
   VXMsegmentIdentifier();
   VXMsegmentIdentifier(const VXMsegmentIdentifier& Other);
   VXMsegmentIdentifier& operator=(const VXMsegmentIdentifier& Other);
   ~VXMsegmentIdentifier();

   VXMmessageNodeAddress& nodeAddress();
   const VXMmessageNodeAddress& nodeAddress() const;

   // The pattern text as last set.
   const COLstring& value() const;
   void setValue(const COLstring& Pattern);
   // Whether the pattern compiled.
   bool validRegex() const;
   // The compile error of the last pattern, empty when it compiled.
   const COLstring& errorMessage() const;

   // False when the pattern is not valid; otherwise whether it matches somewhere in the text.
   bool matches(const char* pText) const;
   bool matches(const COLstring& Text) const { return matches(Text.c_str()); }
   bool matchesBuffer(const char* pData, int Length) const;
   // False when the pattern is not valid; otherwise whether it matches the empty text.
   bool matchesEmpty() const;

private:
   VXMsegmentIdentifierPrivate* pMember;
};
