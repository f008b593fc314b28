/*
 * Tests names against the rule for XML element names and builds the text that refuses a bad one.
 * VXMrequireElementName ties the parts together: it returns quietly for a good name, else throws
 * with the quoted name and the rule.
 */
#include "VXMelementName.h"

#include "../COL/COLerror.h"
#include "VXMquotedName.h"

#include <cstdio>

namespace
{
// Plain ASCII ranges keep the answer the same in every locale.
bool isLetter(unsigned char Byte)
{
   return (Byte >= 'a' && Byte <= 'z') || (Byte >= 'A' && Byte <= 'Z') || Byte == '_';
}
} // namespace

COLstring VXMquotedElementName(const COLstring& Name)
{
   COLstring Text;
   for (int32_t i = 0; i < Name.size(); ++i)
   {
      const unsigned char Byte = static_cast<unsigned char>(Name[i]);
      // A line feed becomes \x0A, while bytes from 0x80 up go through unchanged.
      if (Byte < 0x20 || Byte == 0x7F)
      {
         // The escape takes four characters and a terminator, so eight bytes suffice.
         char Escaped[8];
         std::snprintf(Escaped, sizeof Escaped, "\\x%02X", Byte);
         Text += Escaped;
      }
      else
         Text += Name[i];
   }
   return VXMquotedName(Text);
}

COLstring VXMelementNameRule(const char* Kind)
{
   return COLstring("a ") + Kind +
          " name begins with a letter or `_' and holds only letters, digits and `_', since the "
          "XML encodings name elements after it";
}

bool VXMisElementName(const COLstring& Name)
{
   // The size is tested first because an empty name has no byte 0 to read.
   if (Name.size() == 0 || !isLetter(static_cast<unsigned char>(Name[0])))
      return false;
   for (int32_t i = 1; i < Name.size(); ++i)
   {
      const unsigned char Byte = static_cast<unsigned char>(Name[i]);
      if (!isLetter(Byte) && !(Byte >= '0' && Byte <= '9'))
         return false;
   }
   return true;
}

void VXMrequireElementName(const COLstring& Name, const COLstring& What, const char* Kind,
                           const char* File)
{
   if (VXMisElementName(Name))
      return;
   throw COLerror(What + " cannot be named " + VXMquotedElementName(Name) + ": " +
                      VXMelementNameRule(Kind) + ".",
                  __LINE__, File, 0x80000100);
}

bool VXMisXmlDelimiter(char Delimiter)
{
   return Delimiter == '.' || Delimiter == '_' || Delimiter == '-';
}

COLstring VXMxmlDelimiterRule()
{
   return "it joins the parts of element names and is one of `.', `_' and `-'";
}
