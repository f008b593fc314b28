#pragma once
// The text of the open elements of a document, as the message and table readers take it: an
// element holds either a value or elements. The text of an element that holds no element is its
// value, whole, blanks included (" " is a value, whether written "&#x20;", as a blank or in a
// CDATA section). In an element that holds elements, text can only be layout (blanks, as a tool
// indents); any other text there, before, between or after its elements, would be dropped or
// change the value, so it is refused, naming the element and where it stands.
//
// A reader calls append for every piece of character data (a run may arrive in any number of
// pieces), startElement at every start tag and endElement at every end tag.

#include "../COL/COLstring.h"

#include <vector>

// "xml error on line <Line> column <Column>. The element <Name> " followed by Why: the text of
// a refusal of an element where it stands.
COLstring XMLelementError(unsigned Line, unsigned Column, const char* Name, const char* Why);

class XMLelementText
{
public:
   void append(const char* Data, int Length) { m_Text.append(Data, Length); }

   // A start tag at Line and Column: the enclosing element now holds an element, so the text
   // before it must be layout; it is dropped.
   void startElement(const char* Name, unsigned Line, unsigned Column)
   {
      if (m_Text.size() > 0)
      {
         if (!isBlank())
            refuseTextBeforeElement(Name, Line, Column);
         m_Text.clear();
      }
      if (!m_HoldsElement.empty())
         m_HoldsElement.back() = true;
      m_HoldsElement.push_back(false);
   }

   // An end tag at Line and Column: true when the element held no element, and text() is then
   // its value; false when it held elements (the text after the last one must be layout, and is
   // dropped).
   bool endElement(const char* Name, unsigned Line, unsigned Column)
   {
      bool HeldElement = false;
      if (!m_HoldsElement.empty())
      {
         HeldElement = m_HoldsElement.back();
         m_HoldsElement.pop_back();
      }
      if (HeldElement && m_Text.size() > 0)
      {
         if (!isBlank())
            refuseTextAfterElements(Name, Line, Column);
         m_Text.clear();
      }
      return !HeldElement;
   }

   const COLstring& text() const { return m_Text; }
   // Whether the text is only space, tab, line feed and carriage return (or empty).
   bool isBlank() const;
   void clearText() { m_Text.clear(); }
   void reset()
   {
      m_Text.clear();
      m_HoldsElement.clear();
   }

   // Refuses text that stands in an element where no value stands (a segment's element, a
   // group's, a list's), unless it is layout.
   void refuseUnlessBlank(const char* Name, unsigned Line, unsigned Column) const
   {
      if (!isBlank())
         refuseTextWithoutValue(Name, Line, Column);
   }

private:
   [[noreturn]] void refuseTextBeforeElement(const char* Name, unsigned Line,
                                             unsigned Column) const;
   [[noreturn]] void refuseTextAfterElements(const char* Name, unsigned Line,
                                             unsigned Column) const;
   [[noreturn]] void refuseTextWithoutValue(const char* Name, unsigned Line,
                                            unsigned Column) const;

   COLstring m_Text;
   // Per open element, from the outermost: whether it holds an element yet.
   std::vector<bool> m_HoldsElement;
};
