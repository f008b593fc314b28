// XML turned back into message text, in every XML encoding the configuration can name: the
// first byte picks the encoding (its value modulo 6: "EXPANDED", "Full Tree Validation", the two
// table encodings, "STANDARD VER 2", "STANDARD") and, with bit 3, validation of the data; the
// rest is the XML, or a recipe of a deep, wide or oversize document (FUZZxmlShapes.h). The
// definition is the fixed one of the message-text targets. Every failure is an error of the
// input, never a broken contract, and a conversion that succeeds leaves its text in the parse
// context.
#include "FUZZdefinition.h"
#include "FUZZinputError.h"
#include "FUZZsupport.h"
#include "FUZZxmlShapes.h"

#include "../src/COL/COLerror.h"
#include "../src/VXJ/VXJparseState.h"
#include "../src/VXJ/VXJxmlToHl7.h"
#include "../src/VXMX/VXMxmlLimits.h"
#include "../src/VXP/VXPparseContext.h"

#include <cstring>
#include <string>

namespace
{
struct FUZZxmlEngine
{
   FUZZxmlEngine() : State(Def.Engine)
   {
      Def.Engine.config().setParserVersion(1);
      Def.Engine.config().setOutputTrailingSeparators(false);
   }
   FUZZdefinition Def;
   VXJparseState State;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
   static FUZZxmlEngine* pXml = new FUZZxmlEngine;
   if (Size == 0)
      return 0;
   pXml->Def.Engine.config().setXmlEncoder(
       VXMxmlEncodingName(static_cast<VXMxmlEncoding>(Data[0] % 6)));
   const bool Validate = (Data[0] & 8) != 0;
   const std::string Document =
       FUZZexpandXml(std::string_view(reinterpret_cast<const char*>(Data + 1), Size - 1),
                     {4u << 20, VXMmaximumXmlDocumentSize});
   const COLstring Xml(Document);
   const char* pText = nullptr;
   try
   {
      pText = VXJxmlToHl7(pXml->State, Xml, Validate);
   }
   catch (const COLerror& Error)
   {
      FUZZcheckInputError(Error, std::string_view(reinterpret_cast<const char*>(Data), Size));
      return 0;
   }
   FUZZ_CHECK(pText != nullptr, "a conversion without a result");
   const COLstring& Message = pXml->State.parseContext().message();
   FUZZ_CHECK(pText == Message.c_str() && std::strlen(pText) <= size_t(Message.size()),
              "the result is not the parse context's message");
   return 0;
}
