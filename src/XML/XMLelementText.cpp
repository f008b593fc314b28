/*
 * Refuses text that stands where an element cannot have it, by throwing a COLerror that names the
 * element, its place and the text. The three refusals differ only in their wording and share
 * refuse, which builds on XMLelementError.
 */
#include "XMLelementText.h"

#include "../COL/COLerror.h"
#include "../COL/COLostream.h"

COLstring XMLelementError(unsigned Line, unsigned Column, const char* Name, const char* Why)
{
   COLstring Description;
   COLostream Stream(Description);
   Stream << "xml error on line " << Line << " column " << Column << ". The element <"
          << COLquotedStart(COLstring(Name), 64) << "> " << Why;
   return Description;
}

namespace
{
// Middle has to end with the opening quote mark and After to begin with the closing one, since the
// text goes in between.
[[noreturn]] void refuse(unsigned Line, unsigned Column, const char* Name, const char* Middle,
                         const COLstring& Text, const char* After)
{
   COLstring Description = XMLelementError(Line, Column, Name, Middle);
   Description += COLquotedStart(Text, 64);
   Description += After;
   throw COLerror(Description, 0x80000500);
}
} // namespace

bool XMLelementText::isBlank() const
{
   const char* p = m_Text.c_str();
   // Goes by size, so a NUL byte counts as text; empty text passes as blank.
   for (int32_t i = 0; i < m_Text.size(); ++i)
      if (p[i] != ' ' && p[i] != '\t' && p[i] != '\n' && p[i] != '\r')
         return false;
   return true;
}

// Name is the element that starts here, while the text belongs to the one around it.
void XMLelementText::refuseTextBeforeElement(const char* Name, unsigned Line,
                                             unsigned Column) const
{
   refuse(Line, Column, Name, "stands in an element after its text '", m_Text,
          "': an element holds a value or elements, never both, so the value would be lost.");
}

void XMLelementText::refuseTextAfterElements(const char* Name, unsigned Line,
                                             unsigned Column) const
{
   refuse(Line, Column, Name, "holds elements and the text '", m_Text,
          "': an element holds a value or elements, never both, so the value would be lost.");
}

void XMLelementText::refuseTextWithoutValue(const char* Name, unsigned Line,
                                            unsigned Column) const
{
   refuse(Line, Column, Name, "holds the text '", m_Text,
          "', but it stands where no value does: only elements and layout belong there.");
}
