/*
 * Gives the XML tree readers their shared steps for one element: its tag loses a namespace prefix,
 * a position read from the tag is tested before a node is reached with it, and the collected text
 * becomes the node's value. A refused tag or position throws COLerror.
 */
#include "VXMxmlTreeReaderSupport.h"

#include "../COL/COLerror.h"
#include "../SCC/SCCescaper.h"
#include "../VXP/VXPuntypedMessageTree.h"
#include "../XML/XMLelementText.h"

COLstring VXMstripNamespacePrefix(const COLstring& Tag, const char* SourceFile, int SourceLine)
{
   const int32_t Colon = Tag.findChar(':');
   if (Colon < 0)
      return Tag;
   // In "ns:PID.3" the colon is at 2 and the name is copied from 3; in "ns:" the colon is the last
   // character and no name would remain.
   if (Colon == Tag.size() - 1)
   {
      // An error code of 0 would read as success to callers that test the code.
      COLstring Text("Invalid tag ");
      Text += Tag;
      throw COLerror(Text, SourceLine, SourceFile, 0x80000100);
   }
   return COLstring(Tag, Colon + 1);
}

void VXMcheckXmlPositionNumber(const COLstring& Tag, uint64_t Number, uint64_t First)
{
   if (Number >= First && Number <= VXMmaximumXmlPositionNumber)
      return;
   COLstring Text("The tag <");
   Text += Tag;
   Text += "> holds the position ";
   Text += COLstring::fromNumber(static_cast<unsigned long long>(Number));
   Text += ", outside the accepted range ";
   Text += COLstring::fromNumber(static_cast<unsigned long long>(First));
   Text += " to ";
   Text += COLstring::fromNumber(static_cast<unsigned long long>(VXMmaximumXmlPositionNumber));
   Text += ".";
   throw COLerror(Text, 0x80000100);
}

void VXMcommitXmlValue(XMLelementText& Text, VXMuntypedMessageTree& Node,
                       const SCCescaper* pEscaper)
{
   if (pEscaper != nullptr)
   {
      COLstring Escaped;
      pEscaper->escape(Escaped, Text.text());
      Node.setStringValue(Escaped);
   }
   else
      Node.setStringValue(Text.text());
   // Text is the caller's buffer, so it is emptied once stored and its content cannot be stored a
   // second time.
   Text.clearText();
}
