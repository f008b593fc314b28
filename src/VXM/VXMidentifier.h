// VXMidentifier: one test that recognises an incoming message as a message definition: a
// regular expression (no options, case-sensitive, searched anywhere in the text) over the value
// at a node address inside a named segment ("MSH" by default).
//
// Constructed on its own, an identifier holds an empty expression that was never compiled and
// is not valid. A copy compiles the source's expression again, so the copies that identifier
// lists store start valid with the empty expression, which matches every text. An expression
// that does not compile raises nothing: the identifier matches nothing.
#pragma once

#include "../COL/COLstring.h"

class VXMmessageNodeAddress;
class VXMidentifierPrivate;

class VXMidentifier
{
public:
   VXMidentifier();
   VXMidentifier(const VXMidentifier& Other);
   VXMidentifier& operator=(const VXMidentifier& Other);
   ~VXMidentifier();

   const COLstring& value() const;
   void setValue(const COLstring& Expression);
   bool isValid() const;
   // The compile error of the last expression, empty when it compiled.
   const COLstring& errorMessage() const;
   bool matches(const char* pText) const;
   bool matches(const COLstring& Text) const { return matches(Text.c_str()); }
   bool matches(const char* pData, int Length) const;
   bool matchesEmpty() const;

   const COLstring& segment() const;
   void setSegment(const COLstring& Segment);
   VXMmessageNodeAddress& nodeAddress();
   const VXMmessageNodeAddress& nodeAddress() const;

private:
   VXMidentifierPrivate* pMember;
};
