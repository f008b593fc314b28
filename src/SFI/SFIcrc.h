// CRC sinks: CRC-16/ARC and CRC-32 (the ISO-HDLC form of zlib) of every byte written.
#pragma once

#include "../COL/COLsink.h"

#include <cstdint>

// CRC-16/ARC: polynomial 0x8005, reflected, initial value 0, no final XOR.
class SFIcrc16 : public COLsink
{
public:
   SFIcrc16() : Register(0) {}
   ~SFIcrc16() override;

   unsigned write(const void* Data, unsigned Size) override;
   void reset() { Register = 0; }
   // The CRC of the bytes written since construction or reset.
   uint16_t value() const { return static_cast<uint16_t>(Register); }

private:
   uint32_t Register;
};

// CRC-32: polynomial 0x04C11DB7, reflected, initial value and final XOR 0xFFFFFFFF.
class SFIcrc : public COLsink
{
public:
   SFIcrc() : Register(0xFFFFFFFFu) {}
   ~SFIcrc() override;

   unsigned write(const void* Data, unsigned Size) override;
   void reset() { Register = 0xFFFFFFFFu; }
   uint32_t value() const { return ~Register; }

private:
   uint32_t Register;
};

// The CRC of Length bytes; 0 for a length of 0 or less.
uint16_t SFIcrc16Compute(const void* Data, int32_t Length);
uint32_t SFIcrcCompute(const void* Data, int32_t Length);
