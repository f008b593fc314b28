// SGXerror: one problem of an XML-to-message conversion - what kind it is, a readable
// description, the line and column of the XML element or text concerned (lines from 1, columns
// from 0; 0 and 0 without a place) and whether it makes the conversion fail.
// SGXerrorList owns its errors.
#pragma once

#include "../COL/COLauto.h"
#include "../COL/COLstring.h"
#include "../LEG/LEGvector.h"

#include <cstdint>

class SGXerror
{
public:
   enum ErrorCode : uint32_t
   {
      eGeneralError = 0,           // "XML00001" reading failed for another reason than syntax
      eXmlSyntaxError = 1,         // "XML00002" the XML is not well formed
      eMessageNotDefined = 2,      // "XML00003" the root element names no message
      eUnexpectedElement = 3,      // "XML00004" an element or text the conversion did not use
      eRequiredNotPresent = 4,     // "XML00005" a required segment or group is missing
      eMaximumRepeatsExceeded = 5, // "XML00006" too many repetitions
      eSegmentGrammarError = 6     // "XML00007" a segment check failed
   };

   explicit SGXerror(ErrorCode Code) : m_Code(Code) {}

   ErrorCode errorCode() const { return m_Code; }
   bool isFatal() const { return m_IsFatal; }
   void setFatal(bool IsFatal) { m_IsFatal = IsFatal; }
   const COLstring& description() const { return m_Description; }
   void setDescription(const COLstring& Description) { m_Description = Description; }
   unsigned line() const { return m_Line; }
   void setLine(unsigned Line) { m_Line = Line; }
   unsigned column() const { return m_Column; }
   void setColumn(unsigned Column) { m_Column = Column; }

   // "XML00001" to "XML00007".
   static const char* errorCodeName(ErrorCode Code);

private:
   ErrorCode m_Code;
   bool m_IsFatal = true;
   COLstring m_Description;
   unsigned m_Line = 0;
   unsigned m_Column = 0;
};

class SGXerrorList : public LEGvector<COLauto<SGXerror> >
{
public:
   ~SGXerrorList() override;
   // Appends an owned error and returns it.
   SGXerror& add(SGXerror* pError);
};

// A stable sort by line; errors on one line keep their order.
void SGXsortErrorList(SGXerrorList& ErrorList);
