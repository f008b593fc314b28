// Translating a generated corpus of ADT and ORU messages to "STANDARD VER 2" XML (the typed
// tree of a parse written by the converter) and back (the XML read into an untyped tree by the
// converter and written as message text). The parse itself is done once, outside the timing.
// MB/s count the message text bytes in both directions, so the two figures compare.
#include "../src/COL/COLref.h"
#include "../src/VXM/VXMconfig.h"
#include "../src/VXM/VXMtableInternal.h"
#include "../src/VXMX/VXMxmlX12Converter.h"
#include "../src/VXP/VXPmessage.h"
#include "../src/VXP/VXPparseContext.h"
#include "../src/VXP/VXPtypedMessageTree.h"
#include "../src/VXP/VXPuntypedMessageTree.h"
#include "../tests/VXP/VXPdefinitionSupport.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
void segmentText(COLstring& Text, VXPparser&, VXMuntypedMessageTree&)
{
   Text.clear();
}

void checkSegment(VXPparser&, VXMuntypedMessageTree&, VXMsegmentGrammar&, const COLstring&) {}

// Half ADT, half ORU with one to three orders of one to four results each.
std::vector<std::string> makeCorpus(int Count, size_t& Bytes)
{
   std::vector<std::string> Corpus;
   Bytes = 0;
   for (int i = 0; i < Count; ++i)
   {
      const std::string Id = std::to_string(100000 + i);
      std::string Text;
      if (i % 2 == 0)
         Text = "MSH|^~\\&|SND|FAC|RCV|RFAC|20240301123" + std::to_string(i % 10) + "||ADT^A01|C" +
                Id + "|P|2.3\rEVN|A01|202403011230\rPID|1|P" + Id +
                "|7^Smith&J|alt|Smith^John||198001021530|M|72.5\rPV1|1|I\r";
      else
      {
         Text = "MSH|^~\\&|LAB|FAC|RCV|RFAC|202403011230||ORU^R01|C" + Id + "|P|2.3\rPID|1|P" + Id +
                "\r";
         for (int Order = 0; Order <= i % 3; ++Order)
         {
            Text += "OBR|" + std::to_string(Order + 1) + "|||GLU^Glucose^L\r";
            for (int Result = 0; Result <= (i + Order) % 4; ++Result)
               Text += "OBX|" + std::to_string(Result + 1) + "|NM|GLU^Glucose||" +
                       std::to_string(4 + Result) + ".5\r";
            Text += "NTE|1||checked\r";
         }
      }
      Bytes += Text.size();
      Corpus.push_back(Text);
   }
   return Corpus;
}

// The corpus parsed once: each message's typed tree and definition.
struct ParsedCorpus
{
   ParsedCorpus()
   {
      Definition.Engine.config().setParserVersion(1);
      VXPparseContext Context(&Definition.Engine);
      for (const std::string& Text : makeCorpus(1000, Bytes))
      {
         COLref<VXMtableInternal> pTable(new VXMtableInternal);
         uint64_t Index = 0;
         VXPparseMessage(Context, COLstring(std::string_view(Text)), Index, *pTable, segmentText,
                         checkSegment);
         Trees.push_back(COLref<VXMtypedMessageTree>(Context.mappingTree()));
         Messages.push_back(Definition.Engine.message(static_cast<unsigned>(Index)));
      }
   }

   VXPtestDefinition Definition;
   std::vector<COLref<VXMtypedMessageTree>> Trees;
   std::vector<VXMmessageDefinitionInternal*> Messages;
   size_t Bytes = 0;
};

void toStandard2Xml(benchmark::State& State)
{
   ParsedCorpus Corpus;
   VXMxmlHl7ConverterStandard2 Converter;
   Converter.setConfig(&Corpus.Definition.Engine.config());
   COLstring Xml;
   for (auto _ : State)
      for (size_t i = 0; i < Corpus.Trees.size(); ++i)
      {
         Converter.typedTreeToXml(*Corpus.Trees[i], *Corpus.Messages[i], 0, Xml, '.');
         benchmark::DoNotOptimize(Xml.c_str());
      }
   State.SetItemsProcessed(State.iterations() * static_cast<int64_t>(Corpus.Trees.size()));
   State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(Corpus.Bytes));
}

void fromStandard2Xml(benchmark::State& State)
{
   ParsedCorpus Corpus;
   VXPparseContext Context(&Corpus.Definition.Engine);
   VXMxmlHl7ConverterStandard2 Converter;
   Converter.setConfig(&Corpus.Definition.Engine.config());
   std::vector<COLstring> Documents;
   for (size_t i = 0; i < Corpus.Trees.size(); ++i)
   {
      COLstring Xml;
      Converter.typedTreeToXml(*Corpus.Trees[i], *Corpus.Messages[i], 0, Xml, '.');
      Documents.push_back(Xml);
   }
   COLstring Text;
   for (auto _ : State)
      for (const COLstring& Xml : Documents)
      {
         VXMuntypedMessageTree Tree;
         uint64_t Index = 0;
         Converter.xmlToTree(Xml, Corpus.Definition.Engine, Context, Index, Tree);
         Tree.flatwire(Text, Corpus.Definition.Engine.config(), 0);
         benchmark::DoNotOptimize(Text.c_str());
      }
   State.SetItemsProcessed(State.iterations() * static_cast<int64_t>(Documents.size()));
   State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(Corpus.Bytes));
}
} // namespace

BENCHMARK(toStandard2Xml)->Unit(benchmark::kMillisecond);
BENCHMARK(fromStandard2Xml)->Unit(benchmark::kMillisecond);
