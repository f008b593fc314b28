// Message text with parser version 0.
#include "FUZZparseText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
   FUZZparseText(Data, Size, 0);
   return 0;
}
