// Helpers of the archive tests: a little-endian byte builder for hand-made records of older
// versions, and a failing call's error text.
#pragma once

#include "VXARarchive.h"
#include "VXARreader.h"

#include "../../src/COL/COLerror.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class VXARbytes
{
public:
   VXARbytes& u8(unsigned v)
   {
      Data.push_back(static_cast<unsigned char>(v));
      return *this;
   }
   VXARbytes& boolean(bool v) { return u8(v ? 1 : 0); }
   VXARbytes& u16(unsigned v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
   VXARbytes& u32(unsigned long v) { return u16(v & 0xFFFF).u16((v >> 16) & 0xFFFF); }
   VXARbytes& str(const std::string& s)
   {
      u32(s.size());
      Data.insert(Data.end(), s.begin(), s.end());
      return *this;
   }
   VXARbytes& header(unsigned long ClassId, unsigned long Version) { return u32(ClassId).u32(Version); }
   VXARbytes& append(const VXARbytes& Other)
   {
      Data.insert(Data.end(), Other.Data.begin(), Other.Data.end());
      return *this;
   }
   std::vector<unsigned char> Data;
};

// The description of the COLerror Call throws, or "" when it throws none.
inline std::string VXARerrorOf(const std::function<void()>& Call, uint32_t* pCode = nullptr)
{
   try
   {
      Call();
   }
   catch (const COLerror& Error)
   {
      if (pCode)
         *pCode = Error.code();
      return Error.description().c_str();
   }
   return "";
}

// A reading stream over a copy of Bytes.
struct VXARreadStream
{
   explicit VXARreadStream(const VXARbytes& Bytes)
       : Archive(new VXARreaderMemory(Bytes.Data.data(), Bytes.Data.size()), 1)
   {
   }
   VXARarchive Archive;
};

// A writing stream whose bytes can be read afterwards.
struct VXARwriteStream
{
   VXARwriteStream() : Writer(new VXARreaderMemory), Archive(Writer.get(), 0) {}
   std::vector<unsigned char> bytes() const
   {
      return std::vector<unsigned char>(Writer->data(), Writer->data() + Writer->length());
   }
   COLref<VXARreaderMemory> Writer;
   VXARarchive Archive;
};
