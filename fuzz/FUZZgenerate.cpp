// Generation from a parsed result back to text: the first byte picks parser version 0 or 1, the
// rest is the message. A parse that succeeds generates text that parses again, with the same
// version, to the same result table (unless a value of the first table is invalid: a value
// that did not convert generates as empty).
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
   if (!Parser.parse(std::string_view(reinterpret_cast<const char*>(Data + 1), Size - 1), Version,
                     pTable, MessageIndex))
      return 0;
   const std::string First = FUZZtableDump(*pTable);
   // A value the parse could not convert has no text to generate back.
   const bool Comparable = First.find("(invalid)") == std::string::npos;
   std::string Text;
   try
   {
      Text = VXPgenerateMessage(Parser.Context, static_cast<unsigned>(MessageIndex), *pTable);
   }
   catch (const COLerror& Error)
   {
      const std::string Description = Error.description().c_str();
      FUZZ_CHECK(Description.find("Failed precondition") == std::string::npos,
                 Description.c_str());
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
   if (Comparable && First != Second)
   {
      std::fprintf(stderr, "first:\n%s\nagain:\n%s\ntext:\n%s\n", First.c_str(), Second.c_str(),
                   Text.c_str());
      FUZZ_CHECK(false, "generated text parses to another result table");
   }
   return 0;
}
