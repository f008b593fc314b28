// X12 message files: interchanges (ISA to IEA) and loose transaction sets (ST to SE).
#include "FUZZmessageFile.h"

#include "../src/MLG/MLGformat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
   static const unsigned Formats[] = {MLGx12Interchange, MLGx12Batch};
   FUZZreadMessageFile(Data, Size, Formats, sizeof(Formats) / sizeof(Formats[0]));
   return 0;
}
