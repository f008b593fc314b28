// HL7 message files: the four line-end layouts, FHS/BHS batches and single-message files.
#include "FUZZmessageFile.h"

#include "../src/MLG/MLGformat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
   static const unsigned Formats[] = {MLGhl7Standard, MLGhl7CRLF,  MLGhl7CR,
                                      MLGhl7LF,       MLGhl7Batch, MLGsingleMessage};
   FUZZreadMessageFile(Data, Size, Formats, sizeof(Formats) / sizeof(Formats[0]));
   return 0;
}
