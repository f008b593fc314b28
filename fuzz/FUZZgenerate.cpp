// Generation from a parsed result back to text: the first byte picks parser version 0 or 1, the
// rest is the message. A parse that succeeds generates text that parses again, with the same
// version and as the same message; from the second round on the result table no longer
// changes (the first round may normalise empty segments and drop values that did not convert).
#include "FUZZparseText.h"

#include "../src/VXP/VXPgen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
   if (Size == 0)
      return 0;
   const unsigned Version = Data[0] & 1;
   FUZZparser& Parser = FUZZtheParser();
   COLref<VXMtableInternal> pTable;
   uint64_t MessageIndex = 0;
   const std::string_view Input(reinterpret_cast<const char*>(Data + 1), Size - 1);
   if (!Parser.parse(Input, Version, pTable, MessageIndex))
      return 0;
   const std::string First = FUZZtableDump(*pTable);
   std::string Text;
   try
   {
      Text = VXPgenerateMessage(Parser.Context, static_cast<unsigned>(MessageIndex), *pTable);
   }
   catch (const COLerror& Error)
   {
      FUZZcheckInputError(Error, Input);
      return 0;
   }
   COLref<VXMtableInternal> pAgain;
   uint64_t IndexAgain = 0;
   if (!Parser.parse(Text, Version, pAgain, IndexAgain))
   {
      std::fprintf(stderr, "generated text:\n%s\n", Text.c_str());
      FUZZ_CHECK(false, "generated text does not parse again");
   }
   FUZZ_CHECK(IndexAgain == MessageIndex, "generated text is identified as another message");
   const std::string Second = FUZZtableDump(*pAgain);
   if (First != Second)
   {
      // Generation normalises: an occurrence whose fields are all empty is left out, a
      // required segment without a row is written empty (which parses to a row of empty
      // values) and a value that did not convert is written empty. The result must then be
      // stable from the second round on.
      std::string TextAgain;
      try
      {
         TextAgain =
             VXPgenerateMessage(Parser.Context, static_cast<unsigned>(IndexAgain), *pAgain);
      }
      catch (const COLerror&)
      {
         FUZZ_CHECK(false, "a generated message does not generate again");
      }
      COLref<VXMtableInternal> pThird;
      uint64_t IndexThird = 0;
      FUZZ_CHECK(Parser.parse(TextAgain, Version, pThird, IndexThird),
                 "text generated twice does not parse");
      const std::string Third = FUZZtableDump(*pThird);
      if (Third != Second)
      {
         std::fprintf(stderr, "again:\n%s\nthird:\n%s\ntext:\n%s\n", Second.c_str(),
                      Third.c_str(), TextAgain.c_str());
         FUZZ_CHECK(false, "generation is not stable");
      }
   }
   return 0;
}
