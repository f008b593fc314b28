/*
 * Cleans names in two separate ways: one works in place and keeps only identifier characters, the
 * other fills a second string, dropping listed punctuation and every non-ASCII byte.
 */
#include "VXMcleanName.h"

namespace
{
bool isNameByte(unsigned char Byte)
{
   return (Byte >= 'a' && Byte <= 'z') || (Byte >= 'A' && Byte <= 'Z') ||
          (Byte >= '0' && Byte <= '9') || Byte == '_' || Byte == '.';
}
} // namespace

void VXMcleanGrammarName(COLstring& Name)
{
   Name.replaceChar('\n', ' ');
   Name.replaceChar('\r', ' ');
   Name.replaceChar('\t', ' ');
   // Stripping must come before blanks turn into underscores: the other way round, " Ward " would
   // end as "_Ward_" instead of "Ward".
   Name = Name.stripped(3, ' ');
   Name.replaceChar(' ', '_');

   COLstring Clean;
   Clean.reserve(Name.size());
   const char* pText = Name.c_str();
   for (int32_t i = 0; i < Name.size(); ++i)
   {
      if (isNameByte(static_cast<unsigned char>(pText[i])))
         Clean += pText[i];
   }
   Name.swap(Clean);
}

COLstring& VXMcleanXmlTagName(const char* pExtra, const COLstring& Input, COLstring& Output)
{
   static const char Removed[] = {' ', '/', '-', '(', ')', '&',    '[', ']', '\'',
                                  ',', '"', '`', '.', '#', '\x92', '*', '+'};
   Output = Input;
   for (char Byte : Removed)
      Output.remove(Byte);
   // Only the first character of pExtra counts; null and an empty text both mean no extra
   // character.
   if (pExtra != nullptr && *pExtra != '\0')
      Output.remove(*pExtra);
   Output.replaceChar(':', '_');
   Output.replaceChar(';', '_');

   COLstring Clean;
   Clean.reserve(Output.size());
   const char* pText = Output.c_str();
   for (int32_t i = 0; i < Output.size(); ++i)
   {
      // Where char is signed, byte 0xE9 is negative and would pass as ASCII without the cast.
      if (static_cast<unsigned char>(pText[i]) < 0x80)
         Clean += pText[i];
   }
   Output.swap(Clean);
   return Output;
}
