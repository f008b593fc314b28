/*
 * Computes both checksums one byte at a time, using tables built at compile time. The sink classes
 * carry the register from write to write, so data split over several calls gives the same result
 * as one call. The Compute functions run the same update loops once over a whole block.
 */
#include "SFIcrc.h"

#include <array>
#include <cstddef>

namespace
{
// Byte-wise tables of the reflected polynomials; the register holds the reflected CRC, so no
// bit reversal is needed at the end.
template <typename T> constexpr std::array<T, 256> reflectedTable(T Polynomial)
{
   std::array<T, 256> Table{};
   for (unsigned i = 0; i < 256; ++i)
   {
      // Each entry is the effect of shifting one byte out of the register bit by bit. For 128 in
      // the 16-bit table, seven shifts leave 1 and the eighth gives 0xA001.
      T Value = static_cast<T>(i);
      for (int Bit = 0; Bit < 8; ++Bit)
         Value =
             (Value & 1) ? static_cast<T>((Value >> 1) ^ Polynomial) : static_cast<T>(Value >> 1);
      Table[i] = Value;
   }
   return Table;
}

constexpr auto Crc16Table = reflectedTable<uint16_t>(0xA001);      // 0x8005 reflected
constexpr auto Crc32Table = reflectedTable<uint32_t>(0xEDB88320u); // 0x04C11DB7 reflected

uint32_t updateCrc16(uint32_t Register, const unsigned char* Bytes, size_t Size)
{
   for (size_t i = 0; i < Size; ++i)
      Register = (Register >> 8) ^ Crc16Table[(Register ^ Bytes[i]) & 0xFF];
   return Register & 0xFFFF;
}

// Returns the register without the final inversion, so the result can be fed into the next call.
uint32_t updateCrc32(uint32_t Register, const unsigned char* Bytes, size_t Size)
{
   for (size_t i = 0; i < Size; ++i)
      Register = (Register >> 8) ^ Crc32Table[(Register ^ Bytes[i]) & 0xFF];
   return Register;
}
} // namespace

SFIcrc16::~SFIcrc16() = default;

unsigned SFIcrc16::write(const void* Data, unsigned Size)
{
   Register = updateCrc16(Register, static_cast<const unsigned char*>(Data), Size);
   return Size;
}

SFIcrc::~SFIcrc() = default;

unsigned SFIcrc::write(const void* Data, unsigned Size)
{
   Register = updateCrc32(Register, static_cast<const unsigned char*>(Data), Size);
   return Size;
}

uint16_t SFIcrc16Compute(const void* Data, int32_t Length)
{
   if (Length <= 0)
      return 0;
   return static_cast<uint16_t>(
       updateCrc16(0, static_cast<const unsigned char*>(Data), static_cast<size_t>(Length)));
}

uint32_t SFIcrcCompute(const void* Data, int32_t Length)
{
   // A negative length would turn into a huge size_t below.
   if (Length <= 0)
      return 0;
   return ~updateCrc32(0xFFFFFFFFu, static_cast<const unsigned char*>(Data),
                       static_cast<size_t>(Length));
}
