// TREBIN definition files (the reflective binary stream behind a header, compressed with
// bzip2) through the definition-file loader. An input that starts with the file id is loaded as
// it stands; any other input is taken as the reflective stream itself and put into a header and
// a bzip2 stream first, so that mutations reach the stream reader and the copy into the runtime
// model instead of ending at the bzip2 check.
#include "FUZZvmdFile.h"

#include <bzlib.h>

#include <cstring>
#include <vector>

namespace
{
const unsigned char FileId[4] = {0x54, 0x52, 0x45, 0xFF};
const unsigned char Header[12] = {0x54, 0x52, 0x45, 0xFF, 0x0C, 0x00, '6', '.', '2', '.', '0', 0x00};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
   if (Size >= 4 && std::memcmp(Data, FileId, 4) == 0)
   {
      FUZZloadDefinition(Data, Size, true);
      return 0;
   }
   if (Size > (1u << 20))
      return 0;
   // bzip2's bound: the input plus 1% plus 600 bytes.
   unsigned int Compressed = static_cast<unsigned int>(Size + Size / 100 + 600);
   std::vector<char> File(sizeof Header + Compressed);
   std::memcpy(File.data(), Header, sizeof Header);
   std::vector<char> Body(reinterpret_cast<const char*>(Data), reinterpret_cast<const char*>(Data) + Size);
   if (BZ2_bzBuffToBuffCompress(File.data() + sizeof Header, &Compressed, Body.data(),
                                static_cast<unsigned int>(Size), 1, 0, 0) != BZ_OK)
      return 0;
   File.resize(sizeof Header + Compressed);
   FUZZloadDefinition(reinterpret_cast<const uint8_t*>(File.data()), File.size(), true);
   return 0;
}
