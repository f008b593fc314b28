// Message text through the parse operation on the sample definition of examples/: the inbound
// script, the parser the configuration names and the parse-complete script, as every road that
// takes text into an engine runs them. The first byte picks parser version 0, 1 or 2 (its value
// modulo 3) and, with bit 2, strict grammar checking (bad segments rejected); the rest is the
// message. A parse that succeeds names a loaded definition and fills a table of that message.
// A header that gives one byte to two delimiters is refused by every version with the same
// refusal, never read.
#include "FUZZdefinition.h"
#include "FUZZinputError.h"
#include "FUZZsupport.h"

#include "../src/ANT/VXMvmdFile.h"
#include "../src/COL/COLerror.h"
#include "../src/VXJ/VXJhl7.h"
#include "../src/VXJ/VXJparseState.h"
#include "../src/VXM/VXMconfig.h"
#include "../src/VXM/VXMsepInfo.h"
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
// Whether the header of Text gives one byte to two of the delimiters every parser version reads
// from it: the field, component and sub-component separators, the repeat character and the
// escape character, against each other and the configuration's segment separator.
bool givesOneByteToTwoDelimiters(const VXMconfig& Config, std::string_view Text)
{
   const COLstring& Name = Config.headerSegment();
   if (!Config.parseSeparatorChars() || Config.countOfLevel() < 2 ||
       Text.size() < Config.minimumMessageSize() ||
       Text.substr(0, static_cast<size_t>(Name.size())) != Name.c_str())
      return false;
   auto Byte = [&](uint32_t Position, char Configured) {
      return Position == VXMsepInfo::npos ? Configured : Text[Position];
   };
   std::string Delimiters(1, Config.sepInfo(0).SepChar);
   for (unsigned Level = 1; Level < Config.countOfLevel() && Level <= 3; ++Level)
      Delimiters += Byte(Config.sepInfo(Level).SepCharPosition, Config.sepInfo(Level).SepChar);
   if (Config.sepInfo(1).RepeatChar != 0)
      Delimiters += Byte(Config.sepInfo(1).RepeatCharPosition, Config.sepInfo(1).RepeatChar);
   Delimiters += Byte(Config.escapeCharPosition(), static_cast<char>(Config.escapeChar()));
   for (size_t i = 0; i < Delimiters.size(); ++i)
      if (Delimiters[i] != 0 && Delimiters.find(Delimiters[i], i + 1) != std::string::npos)
         return true;
   return false;
}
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
   // Version 2 reads the message without the blanks around it.
   std::string_view Read(Message.c_str(), static_cast<size_t>(Message.size()));
   if (Data[0] % 3 == 2)
   {
      auto Blank = [](char C) { return C == ' ' || (C >= 9 && C <= 13); };
      while (!Read.empty() && Blank(Read.front()))
         Read.remove_prefix(1);
      while (!Read.empty() && Blank(Read.back()))
         Read.remove_suffix(1);
   }
   const bool Repeated = givesOneByteToTwoDelimiters(Engine.config(), Read);
   COLref<VXMtableInternal> pTable(new VXMtableInternal);
   uint64_t MessageIndex = ~uint64_t(0);
   try
   {
      VXJparseMessage(pSample->State, Message, MessageIndex, *pTable);
   }
   catch (const COLerror& Error)
   {
      FUZZcheckInputError(Error, std::string_view(reinterpret_cast<const char*>(Data), Size));
      if (Repeated)
         FUZZ_CHECK(Error.code() == 0x80001201 &&
                        FUZZplainError(Error).rfind("Some delimiters in the message were "
                                                    "repeated: ",
                                                    0) == 0,
                    "a header that gives one byte to two delimiters is refused for another "
                    "reason");
      return 0;
   }
   FUZZ_CHECK(!Repeated, "a parser version read a header that gives one byte to two delimiters");
   FUZZ_CHECK(MessageIndex < Engine.countOfMessage(), "a parse names no loaded definition");
   FUZZ_CHECK(pTable->tableGrammar() ==
                  &Engine.message(static_cast<unsigned>(MessageIndex))->tableGrammar(),
              "the table is not the identified message's");
   FUZZtableDump(*pTable);
   return 0;
}
