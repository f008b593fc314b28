// Message text with parser version 1.
#include "FUZZparseText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
   FUZZparseText(Data, Size, 1);
   return 0;
}
