// Generation from a parsed result back to text: the first byte picks parser version 0 or 1, the
// rest is the message. A parse that succeeds generates text that parses again, with the same
// version, to the same result table (unless a value of the first table is invalid: a value
// that did not convert generates as empty).
#include "FUZZparseText.h"

#include "../src/VXP/VXPgen.h"

namespace
{
// Segments with a name and at least one byte after it, as the parse counts them.
size_t countOfSegment(std::string_view Text)
{
   size_t Count = 0;
   size_t Start = 0;
   while (Start < Text.size())
   {
      size_t End = Text.find_first_of("\r\n", Start);
      if (End == std::string_view::npos)
         End = Text.size();
      if (End > Start)
         ++Count;
      Start = End + 1;
   }
   return Count;
}
} // namespace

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
   if (Comparable && First != Second && countOfSegment(Text) < countOfSegment(Input))
   {
      // Generation leaves out an occurrence whose fields are all empty, which the parse gave
      // a row of empty values: the result must then be stable from the second round on.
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
      FUZZ_CHECK(FUZZtableDump(*pThird) == Second, "generation is not stable");
   }
   else if (Comparable && First != Second)
   {
      std::fprintf(stderr, "first:\n%s\nagain:\n%s\ntext:\n%s\n", First.c_str(), Second.c_str(),
                   Text.c_str());
      FUZZ_CHECK(false, "generated text parses to another result table");
   }
   return 0;
}
