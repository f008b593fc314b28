// Tokenizing generated ADT and ORU messages into a reused untyped tree (header read, escaper
// re-pointed, values pointing into the buffer copy), next to a plain split of the same bytes on
// the separator characters.
#include "../src/VXM/VXMengineInternal.h"
#include "../src/VXP/VXPparseContext.h"
#include "../src/VXP/VXPparser.h"
#include "../src/VXP/VXPuntypedMessageTree.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Builds 200 messages, alternating by index: an even one is an ADT of 4 segments, an odd one an
// ORU of 16 (MSH, PID and two orders of OBR, five OBX and NTE). The text depends on the index
// alone, so each run gets the same bytes.
std::vector<std::string> corpus()
{
   std::vector<std::string> Messages;
   for (int i = 0; i < 200; ++i)
   {
      const std::string Id = std::to_string(i);
      std::string Message = "MSH|^~\\&|SEND|FAC|RECV|FAC|20240301123000||";
      if (i % 2 == 0)
      {
         // The third PID field holds two repetitions: message 4 gets 4^^^HOSP~49^^^CLINIC.
         Message += "ADT^A01|A" + Id + "|P|2.3\rEVN|A01|20240301123000\r"
                    "PID|1||" + Id + "^^^HOSP~" + Id + "9^^^CLINIC||Doe^John^Q||19700101|M|||"
                    "1 Main St^^Town^ST^12345||555-1234\rPV1|1|I|W^1^2|||||||MED\r";
      }
      else
      {
         Message += "ORU^R01|O" + Id + "|P|2.3\rPID|1||" + Id + "^^^HOSP||Roe^Jane\r";
         for (int Order = 0; Order < 2; ++Order)
         {
            Message += "OBR|" + std::to_string(Order + 1) + "||" + Id + "|CBC^Blood count\r";
            for (int Obx = 0; Obx < 5; ++Obx)
               Message += "OBX|" + std::to_string(Obx + 1) + "|NM|GLU^Glucose||5." +
                          std::to_string(Obx) + "|mmol/L|3.5-6.1|N|||F\r";
            // The note carries an escape sequence, which the plain split passes over as ordinary
            // characters.
            Message += "NTE|1||fasting \\T\\ rested\r";
         }
      }
      Messages.push_back(Message);
   }
   return Messages;
}

const std::vector<std::string>& messages()
{
   // Built once on first use, so both benchmarks work on the same messages.
   static const std::vector<std::string> Messages = corpus();
   return Messages;
}

int64_t corpusBytes()
{
   int64_t Bytes = 0;
   for (const std::string& Message : messages())
      Bytes += static_cast<int64_t>(Message.size());
   return Bytes;
}

void BM_Tokenize(benchmark::State& State)
{
   VXMengineInternal Engine;
   VXPparseContext Context(&Engine);
   // The texts are converted before the loop, which keeps that copying out of the time.
   std::vector<COLstring> Texts;
   for (const std::string& Message : messages())
      Texts.emplace_back(std::string_view(Message));
   for (auto _ : State)
   {
      for (const COLstring& Text : Texts)
      {
         // Parser, escaper and tree belong to the one context and are passed again for each
         // message, so the node count is read before the next message reuses the tree.
         VXPparseToUntypedTree(Text, Context.parser(), Context.escaper(), Context.untypedTree());
         benchmark::DoNotOptimize(Context.untypedTree().countOfSubNode());
      }
   }
   State.SetItemsProcessed(State.iterations() * static_cast<int64_t>(Texts.size()));
   State.SetBytesProcessed(State.iterations() * corpusBytes());
}
BENCHMARK(BM_Tokenize);

// The floor: copy each message and cut it on the separators, keeping a pointer per token.
void BM_PlainSplit(benchmark::State& State)
{
   std::vector<const char*> Tokens;
   std::string Copy;
   for (auto _ : State)
   {
      for (const std::string& Message : messages())
      {
         // The scan writes into the buffer, so each message needs a fresh copy. This assignment
         // also ends the use of the pointers from the message before, which are cleared next.
         Copy = Message;
         Tokens.clear();
         char* p = Copy.data();
         // The first token starts before any separator, so n separators give n + 1 pointers:
         // PID|1||4 gives four, the third to an empty token.
         Tokens.push_back(p);
         for (; *p; ++p)
         {
            // The character is read before its place is overwritten, and p then steps past the
            // zero just written, so only the string's own terminator ends the scan.
            const char C = *p;
            if (C == '\r' || C == '|' || C == '^' || C == '&' || C == '~')
            {
               *p = '\0';
               Tokens.push_back(p + 1);
            }
         }
         benchmark::DoNotOptimize(Tokens.data());
      }
   }
   State.SetItemsProcessed(State.iterations() * static_cast<int64_t>(messages().size()));
   State.SetBytesProcessed(State.iterations() * corpusBytes());
}
BENCHMARK(BM_PlainSplit);
} // namespace
