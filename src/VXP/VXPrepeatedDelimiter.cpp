/*
 * Searches the delimiters pairwise for a shared character and words the refusal from the first
 * pair found. The caller raises the error; an empty result means there was no clash.
 */
#include "VXPrepeatedDelimiter.h"

#include "../COL/COLostream.h"

namespace
{
// A printable character in quotes; any other byte by its number.
void writeCharacter(COLostream& Stream, char Character)
{
   // Where char is signed, a byte from 128 up would be negative and index outside Digits below.
   const unsigned char Byte = static_cast<unsigned char>(Character);
   if (Byte > ' ' && Byte < 127)
   {
      Stream << "'" << Character << "'";
      return;
   }
   static const char Digits[] = "0123456789ABCDEF";
   // High half first: byte 127 gives 7 and 15, written 0x7F.
   Stream << "the byte 0x" << Digits[Byte >> 4] << Digits[Byte & 15];
}

void writeSource(COLostream& Stream, const VXPdelimiterSource& Source)
{
   // Indexed by level, 0 to 3; deeper levels are written by number.
   static const char* const Separators[] = {"segment separator", "field separator",
                                            "component separator", "sub-component separator"};
   Stream << "the ";
   if (Source.What == VXPdelimiterSource::Escape)
      Stream << "escape character";
   else if (Source.What == VXPdelimiterSource::Repeat)
   {
      Stream << "repeat character";
      if (Source.Level != 1)
         Stream << " of level " << Source.Level;
   }
   else if (Source.Level < sizeof Separators / sizeof *Separators)
      Stream << Separators[Source.Level];
   else
      Stream << "separator of level " << Source.Level;
   if (Source.Position == VXPconfiguredDelimiter)
      Stream << " (from the configuration)";
   else
      Stream << " (header position " << Source.Position << ")";
}
} // namespace

COLstring VXPrepeatedDelimiterText(const VXPdelimiterSource* pSources, size_t Count)
{
   COLstring Text;
   for (size_t Later = 1; Later < Count; ++Later)
   {
      const char Character = pSources[Later].Character;
      // Unused delimiters all hold 0 and would otherwise match each other.
      if (Character == 0)
         continue;
      // For the characters | ^ ~ ^ the search stops at Later 3, Earlier 1, so the pair is named in
      // the caller's order.
      for (size_t Earlier = 0; Earlier < Later; ++Earlier)
      {
         if (pSources[Earlier].Character != Character)
            continue;
         COLostream Stream(Text);
         Stream << "Some delimiters in the message were repeated: ";
         writeSource(Stream, pSources[Earlier]);
         Stream << " and ";
         writeSource(Stream, pSources[Later]);
         Stream << " are both ";
         writeCharacter(Stream, Character);
         Stream << ", so the message cannot be read.";
         return Text;
      }
   }
   return Text;
}
