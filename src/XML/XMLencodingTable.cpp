#include "XMLencodingTable.h"

#include <cerrno>
#include <cstdint>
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

   // Converts Input, from the initial state, into at most Room characters; returns how many
   // it made, or -1 when iconv refuses (errno tells why: EINVAL for a sequence cut short).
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
} // namespace

XMLencodingKind XMLmakeEncodingTable(const char* Name, int (&Table)[256]) noexcept
{
   XMLtoUtf32 Converter(Name);
   if (!Converter.isOpen())
      return XMLencodingKind::Unknown;
   bool SingleByte = true;
   for (int Byte = 0; Byte < 256; ++Byte)
   {
      const char Input = static_cast<char>(Byte);
      uint32_t Character = 0;
      const int Made = Converter.convert(&Input, 1, &Character, 1);
      if (Made < 0 && errno == EILSEQ)
         Table[Byte] = -1;
      else if (Made == 1 && Character <= 0xFFFF)
         Table[Byte] = static_cast<int>(Character);
      else
      {
         // The start of a longer sequence, a byte that only changes a state, or a character
         // beyond what a table for expat can hold.
         Table[Byte] = -1;
         SingleByte = false;
      }
   }
   if (!SingleByte)
      return XMLreadsUtf8(Converter) ? XMLencodingKind::Utf8 : XMLencodingKind::MultiByte;
   // expat takes the markup from the bytes below 0x80, which must be ASCII's characters.
   for (int Byte = 0; Byte < 0x80; ++Byte)
      if (Table[Byte] != Byte)
         return XMLencodingKind::NotAsciiBased;
   return XMLencodingKind::SingleByte;
}

const char* XMLencodingRefusal(XMLencodingKind Kind)
{
   switch (Kind)
   {
   case XMLencodingKind::Unknown:
      return "which is not a known encoding";
   case XMLencodingKind::MultiByte:
      return "which writes characters in several bytes (of those, only UTF-8 is read)";
   case XMLencodingKind::NotAsciiBased:
      return "which does not write ASCII's characters as ASCII's bytes";
   default:
      return "which is read";
   }
}
