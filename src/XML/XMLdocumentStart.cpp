/*
 * Recognizes UTF-16 by the first bytes of a document and refuses it with an error that names what
 * was found.
 */
#include "XMLdocumentStart.h"

#include "../COL/COLerror.h"

void XMLrefuseUtf16Document(const char* Text, size_t Length)
{
   // Compared as unsigned, because a signed char holding the byte FF would not equal 0xFF.
   const unsigned char* p = reinterpret_cast<const unsigned char*>(Text);
   const char* Start = nullptr;
   if (Length >= 2 && p[0] == 0xFF && p[1] == 0xFE)
      Start = "the byte-order mark FF FE of UTF-16";
   else if (Length >= 2 && p[0] == 0xFE && p[1] == 0xFF)
      Start = "the byte-order mark FE FF of UTF-16";
   else if (Length == 1 && p[0] == '<')
      Start = "'<' and a zero byte, as UTF-16 does";
   // Any other start is accepted here, an empty document included.
   if (Start == nullptr)
      return;
   COLstring Description("The XML document begins with ");
   Description += Start;
   Description += ": UTF-16 is not read, since a document is passed as a text that ends at its "
                  "first zero byte. Pass the document in UTF-8 (or ISO-8859-1).";
   throw COLerror(Description, 0x80000500);
}
