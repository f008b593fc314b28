#pragma once
// The text of one run: what stands between two tags, gathered from the pieces in which the
// parser hands it over (a run may arrive in any number of pieces, split anywhere). Whether a
// run is data or only layout is decided for the whole run, never per piece: it is data when it
// holds a byte other than space, tab, line feed and carriage return, or text written as a
// reference ("&#x20;"). So "&lt; &gt;" keeps its blank, and a value of blanks written as
// references is kept, while the indentation between elements is not.

#include "../COL/COLstring.h"

class XMLtextRun
{
public:
   void append(const char* Data, int Length, bool FromReference)
   {
      m_Text.append(Data, Length);
      for (int i = 0; i < Length && !m_IsData; ++i)
         m_IsData = Data[i] != ' ' && Data[i] != '\t' && Data[i] != '\n' && Data[i] != '\r';
      m_IsData = m_IsData || FromReference;
   }
   bool isData() const { return m_IsData; }
   const COLstring& text() const { return m_Text; }
   // Hands the collected text to Target without copying it; the run is empty afterwards.
   void moveTextTo(COLstring& Target)
   {
      Target.swap(m_Text);
      clear();
   }
   void clear()
   {
      m_Text.clear();
      m_IsData = false;
   }

private:
   COLstring m_Text;
   bool m_IsData = false;
};
