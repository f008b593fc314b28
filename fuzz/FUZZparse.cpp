// Message text through the parse operation on the sample definition of examples/: the inbound
// script, the parser the configuration names and the parse-complete script, as every road that
// takes text into an engine runs them. The first byte picks parser version 0, 1 or 2 (its value
// modulo 3) and, with bit 2, strict grammar checking (bad segments rejected); the rest is the
// message. A parse that succeeds names a loaded definition and fills a table of that message.
#include "FUZZdefinition.h"
#include "FUZZinputError.h"
#include "FUZZsupport.h"

#include "../src/ANT/VXMvmdFile.h"
#include "../src/COL/COLerror.h"
#include "../src/VXJ/VXJhl7.h"
#include "../src/VXJ/VXJparseState.h"
#include "../src/VXM/VXMconfig.h"
#include "../src/VXM/VXMengineInternal.h"
#include "../src/VXM/VXMtableInternal.h"

#include <string>

namespace
{
struct FUZZsampleEngine
{
   FUZZsampleEngine() : State((VXMvmdFileLoad(Engine, VXM_SOURCE_DIR "/examples/hl7v2-sample.vmd"),
                               Engine))
   {
      FUZZ_CHECK(Engine.countOfMessage() > 0, "the sample definition holds no message");
   }
   VXMengineInternal Engine;
   VXJparseState State;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
   static FUZZsampleEngine* pSample = new FUZZsampleEngine;
   if (Size == 0)
      return 0;
   VXMengineInternal& Engine = pSample->Engine;
   Engine.config().setParserVersion(Data[0] % 3);
   Engine.setRejectBadSegmentGrammarFlag((Data[0] & 4) != 0);
   const COLstring Message(std::string_view(reinterpret_cast<const char*>(Data + 1), Size - 1));
   COLref<VXMtableInternal> pTable(new VXMtableInternal);
   uint64_t MessageIndex = ~uint64_t(0);
   try
   {
      VXJparseMessage(pSample->State, Message, MessageIndex, *pTable);
   }
   catch (const COLerror& Error)
   {
      FUZZcheckInputError(Error, std::string_view(reinterpret_cast<const char*>(Data), Size));
      return 0;
   }
   FUZZ_CHECK(MessageIndex < Engine.countOfMessage(), "a parse names no loaded definition");
   FUZZ_CHECK(pTable->tableGrammar() ==
                  &Engine.message(static_cast<unsigned>(MessageIndex))->tableGrammar(),
              "the table is not the identified message's");
   FUZZtableDump(*pTable);
   return 0;
}
