// ARC definition files (the little-endian object archive) through the definition-file loader.
#include "FUZZvmdFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
   FUZZloadDefinition(Data, Size, true);
   return 0;
}
