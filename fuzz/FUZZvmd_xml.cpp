// XML definition files through the definition-file loader; an input may be the recipe of a deep
// or wide document (FUZZxmlShapes.h). A definition file has no size limit below what a file
// holds, so no oversize document is made.
#include "FUZZvmdFile.h"
#include "FUZZxmlShapes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
   const std::string Document =
       FUZZexpandXml(std::string_view(reinterpret_cast<const char*>(Data), Size), {1u << 20, 0});
   FUZZloadDefinition(reinterpret_cast<const uint8_t*>(Document.data()), Document.size());
   return 0;
}
