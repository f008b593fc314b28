#include "XMLencodingTable.h"

#include "../COL/COLostream.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iconv.h>

namespace
{
// An open iconv conversion from one encoding to UTF-32BE, closed with the object.
class XMLtoUtf32
{
public:
   explicit XMLtoUtf32(const char* From) : Converter(iconv_open("UTF-32BE", From)) {}
   ~XMLtoUtf32()
   {
      if (isOpen())
         iconv_close(Converter);
   }
   XMLtoUtf32(const XMLtoUtf32&) = delete;
   XMLtoUtf32& operator=(const XMLtoUtf32&) = delete;

   bool isOpen() const { return Converter != reinterpret_cast<iconv_t>(-1); }

   // Converts Input, from the initial state and back to it, into at most Room characters;
   // returns how many it made, or -1 when iconv refuses (errno tells why: EINVAL for a sequence
   // cut short, E2BIG for more characters than Room).
   int convert(const char* Input, size_t Length, uint32_t* Output, size_t Room)
   {
      iconv(Converter, nullptr, nullptr, nullptr, nullptr);
      char* In = const_cast<char*>(Input);
      unsigned char Bytes[4 * 8];
      if (Room > 8)
         Room = 8;
      char* Out = reinterpret_cast<char*>(Bytes);
      size_t OutLeft = 4 * Room;
      if (iconv(Converter, &In, &Length, &Out, &OutLeft) == static_cast<size_t>(-1))
         return -1;
      // A converter that waits for a combining character to follow (windows-1255,
      // windows-1258) gives the character before it only when told that nothing follows.
      if (iconv(Converter, nullptr, nullptr, &Out, &OutLeft) == static_cast<size_t>(-1))
         return -1;
      const int Made = static_cast<int>((4 * Room - OutLeft) / 4);
      for (int i = 0; i < Made; ++i)
         Output[i] = uint32_t(Bytes[4 * i]) << 24 | uint32_t(Bytes[4 * i + 1]) << 16 |
                     uint32_t(Bytes[4 * i + 2]) << 8 | Bytes[4 * i + 3];
      return Made;
   }

private:
   iconv_t Converter;
};

// Whether the conversion reads UTF-8: characters of two, three and four bytes come out whole,
// and an overlong form is refused.
bool XMLreadsUtf8(XMLtoUtf32& Converter)
{
   const char Sample[] = "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
   uint32_t Characters[4] = {};
   if (Converter.convert(Sample, sizeof Sample - 1, Characters, 4) != 3 || Characters[0] != 0xE9 ||
       Characters[1] != 0x20AC || Characters[2] != 0x1F600)
      return false;
   return Converter.convert("\xC0\xAF", 2, Characters, 4) < 0;
}

// Whether expat takes the ASCII character only from its own byte: the characters of XML's
// syntax, of names and blanks. The others ($ @ \ ^ ` { } ~, DEL and the control characters)
// it reads from whichever byte a table gives them.
bool isMarkupCharacter(int Character)
{
   if (Character == '\t' || Character == '\n' || Character == '\r')
      return true;
   return Character >= 0x20 && Character < 0x7F && std::strchr("$@\\^`{}~", Character) == nullptr;
}
} // namespace

XMLencodingKind XMLmakeEncodingTable(const char* Name, int (&Table)[256],
                                     XMLencodingCause& Cause) noexcept
{
   Cause = XMLencodingCause();
   XMLtoUtf32 Converter(Name);
   if (!Converter.isOpen())
      return XMLencodingKind::Unknown;
   // The first byte that is not read as one character, and why.
   bool Longer = false;
   XMLencodingKind NotOne = XMLencodingKind::SingleByte;
   for (int Byte = 0; Byte < 256; ++Byte)
   {
      const char Input = static_cast<char>(Byte);
      uint32_t Characters[8] = {};
      const int Made = Converter.convert(&Input, 1, Characters, 8);
      Table[Byte] = -1;
      if (Made < 0 && errno == EILSEQ)
         continue;
      if (Made == 1 && Characters[0] <= 0xFFFF)
      {
         Table[Byte] = static_cast<int>(Characters[0]);
         continue;
      }
      if (Made > 1 || (Made < 0 && errno == E2BIG))
      {
         if (NotOne == XMLencodingKind::SingleByte)
         {
            NotOne = XMLencodingKind::SeveralCharacters;
            Cause = {Byte, Made > 1 ? Characters[0] : 0};
         }
      }
      else if (Made == 1)
      {
         if (NotOne == XMLencodingKind::SingleByte)
         {
            NotOne = XMLencodingKind::BeyondTable;
            Cause = {Byte, Characters[0]};
         }
      }
      else
         // The start of a longer sequence, or a byte that only changes a state.
         Longer = true;
   }
   if (Longer)
   {
      Cause = XMLencodingCause();
      return XMLreadsUtf8(Converter) ? XMLencodingKind::Utf8 : XMLencodingKind::MultiByte;
   }
   // expat takes the markup from the bytes below 0x80, which must be ASCII's characters.
   for (int Byte = 0; Byte < 0x80; ++Byte)
      if (Table[Byte] != Byte)
      {
         Cause = XMLencodingCause();
         return XMLencodingKind::NotAsciiBased;
      }
   if (NotOne != XMLencodingKind::SingleByte)
      return NotOne;
   for (int Byte = 0x80; Byte < 0x100; ++Byte)
      if (Table[Byte] >= 0 && Table[Byte] < 0x80 && isMarkupCharacter(Table[Byte]))
      {
         Cause = {Byte, static_cast<uint32_t>(Table[Byte])};
         return XMLencodingKind::MarkupElsewhere;
      }
   return XMLencodingKind::SingleByte;
}

bool XMLtableReadsStandIns(const int (&Table)[256])
{
   for (const int Character : Table)
      if (Character >= 0xE000 && Character <= 0xE01F)
         return true;
   return false;
}

COLstring XMLencodingRefusal(XMLencodingKind Kind, const XMLencodingCause& Cause)
{
   char Byte[8];
   std::snprintf(Byte, sizeof Byte, "0x%02X", static_cast<unsigned>(Cause.Byte & 0xFF));
   char Character[16];
   std::snprintf(Character, sizeof Character, "U+%04X", static_cast<unsigned>(Cause.Character));
   COLstring Text;
   COLostream Out(Text);
   switch (Kind)
   {
   case XMLencodingKind::Unknown:
      Out << "which is not a known encoding";
      break;
   case XMLencodingKind::MultiByte:
      Out << "which writes characters in several bytes (of those, only UTF-8 is read)";
      break;
   case XMLencodingKind::NotAsciiBased:
      Out << "which does not write ASCII's characters as ASCII's bytes";
      break;
   case XMLencodingKind::SeveralCharacters:
      Out << "which reads its byte " << Byte << " as several characters";
      if (Cause.Character != 0)
         Out << " (" << Character << " and more)";
      Out << ", where a table of one byte to a character holds one";
      break;
   case XMLencodingKind::BeyondTable:
      Out << "which reads its byte " << Byte << " as " << Character
          << ", a character above U+FFFF that a table of one byte to a character cannot hold";
      break;
   case XMLencodingKind::MarkupElsewhere:
      Out << "which reads its byte " << Byte << " as " << Character;
      if (Cause.Character > 0x20 && Cause.Character < 0x7F)
         Out << " '" << static_cast<char>(Cause.Character) << "'";
      Out << ", a character of XML's markup, names or blanks, which the reader takes only from "
             "ASCII's byte for it";
      break;
   case XMLencodingKind::SingleByte:
   case XMLencodingKind::Utf8:
      Out << "which is not read";
      break;
   }
   return Text;
}
