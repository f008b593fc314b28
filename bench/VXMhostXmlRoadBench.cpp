// The XML roads as a host takes them, through the exported C functions of libvxm.so only: the
// generated corpus of 1,000 mixed ADT, ORU, ORM and SIU messages (bench/gen_corpus.py) with the
// sample definition examples/hl7v2-sample.vmd, written in each XML encoding the configuration can
// name (_VXMengineTranslateMessageToHl7StandardXml) and read back from that XML
// (_VXMengineTranslateHl7StandardXmlToMessage), and written as table XML whatever the encoding
// (_VXMengineTranslateMessageToXml) and read back from it (_VXMengineTranslateXmlToMessage,
// table-xml-back). The yardstick, measured in the same run on the same bytes,
// is a plain split of every message on its separators.
//
// Each road has an engine of its own, loaded before it is timed; the documents read back are
// written once, outside the timing. Every road takes the same messages: those that every tree
// encoding writes. To compare two builds on the same work, the first run writes their numbers
// to the file VXM_XML_BENCH_MESSAGES names and later runs read them from it; a message a road
// refuses all the same is counted and passed over (the first refusal is shown). MB/s count the
// message text's bytes in both directions.
//
//   VXM_XML_BENCH_MESSAGES=file bench_VXMhostXmlRoadBench [Google Benchmark options]
#include "vxm.h"

#include "SGPbenchCorpus.h"
#include "SGPplainSplitter.h"
#include "VXMItableWalk.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
std::string sampleDefinition()
{
   if (const char* Named = std::getenv("VXM_SAMPLE_DEFINITION"))
      return Named;
   return VXM_SOURCE_DIR "/examples/hl7v2-sample.vmd";
}

const char* const Encodings[] = {"STANDARD VER 2",       "STANDARD",           "EXPANDED",
                                 "Full Tree Validation", "TABLE - Short Tags", "TABLE - Long Tags"};

// An engine with the sample definition, its configuration set to Encoding.
struct Engine
{
   explicit Engine(const char* Encoding)
   {
      VXMIcheck(_VXMengineCreate(&Handle), "engine");
      VXMIcheck(_VXMengineAddRef(Handle), "engine reference");
      VXMIcheck(_VXMengineLoad(Handle, sampleDefinition().c_str()), "sample definition");
      VXMhandle Config = nullptr;
      VXMIcheck(_VXMengineConfig(Handle, &Config), "configuration");
      VXMIcheck(_VXMconfigSetXmlEncoder(Config, Encoding), "encoding");
   }
   ~Engine() { _VXMengineRelease(Handle); }
   Engine(const Engine&) = delete;
   Engine& operator=(const Engine&) = delete;

   VXMhandle Handle = nullptr;
};

// The bytes of the messages a road took, and the refusals it passed over.
struct Pass
{
   size_t Bytes = 0;
   size_t Refused = 0;
   std::string FirstRefusal;
};

// The messages of the corpus every road takes.
std::vector<std::string>& taken()
{
   static std::vector<std::string> Messages;
   return Messages;
}

template <class Road> void runRoad(benchmark::State& State, Road&& take)
{
   const std::vector<std::string>& Messages = taken();
   Pass Last;
   for (auto _ : State)
   {
      Pass Now;
      for (const std::string& Message : Messages)
      {
         const std::string Refusal = take(Message);
         if (Refusal.empty())
            Now.Bytes += Message.size();
         else if (Now.Refused++ == 0)
            Now.FirstRefusal = Refusal;
      }
      Last = Now;
   }
   State.SetBytesProcessed(int64_t(State.iterations() * Last.Bytes));
   State.SetItemsProcessed(int64_t(State.iterations() * Messages.size()));
   State.counters["refused"] = double(Last.Refused);
   if (!Last.FirstRefusal.empty())
      State.SetLabel(Last.FirstRefusal.substr(0, 100));
}

// The error's description line (a diagnostic report may stand before and after it).
std::string refusal(VXMhandle Error)
{
   if (Error == nullptr)
      return std::string();
   const char* pText = "";
   _VXMerrorGetDescription(Error, &pText);
   std::string Text = pText != nullptr ? pText : "";
   _VXMerrorRelease(Error);
   const size_t Start = Text.find("Description: ");
   if (Start != std::string::npos)
      Text.erase(0, Start + 13);
   return Text.substr(0, Text.find_first_of("\r\n"));
}

void split(benchmark::State& State)
{
   SGPplainSplitter Splitter;
   size_t Leaves = 0;
   runRoad(State,
           [&](const std::string& Message)
           {
              Leaves += Splitter.split(Message);
              return std::string();
           });
   benchmark::DoNotOptimize(Leaves);
}

void toXml(benchmark::State& State, const char* Encoding)
{
   Engine E(Encoding);
   runRoad(State,
           [&](const std::string& Message)
           {
              const char* pXml = nullptr;
              return refusal(
                  _VXMengineTranslateMessageToHl7StandardXml(E.Handle, Message.c_str(), &pXml));
           });
}

// The documents read back from Encoding (or from table XML when TableXml), each once
// written from a message of the corpus, and the reader that takes them back to a message.
void fromXml(benchmark::State& State, const char* Encoding, bool TableXml = false)
{
   Engine E(Encoding);
   const auto write = TableXml ? _VXMengineTranslateMessageToXml
                               : _VXMengineTranslateMessageToHl7StandardXml;
   const auto read = TableXml ? _VXMengineTranslateXmlToMessage
                              : _VXMengineTranslateHl7StandardXmlToMessage;
   // The documents of the messages the encoding writes, each with its message's size.
   std::vector<std::pair<std::string, size_t>> Documents;
   for (const std::string& Message : taken())
   {
      const char* pXml = nullptr;
      if (write(E.Handle, Message.c_str(), &pXml) == nullptr)
         Documents.emplace_back(pXml, Message.size());
   }
   size_t Next = 0;
   // The message text stands for its document: the road reads documents in turn.
   runRoad(State,
           [&](const std::string&)
           {
              if (Documents.empty())
                 return std::string("no document");
              const auto& Document = Documents[Next++ % Documents.size()];
              const char* pBack = nullptr;
              return refusal(read(E.Handle, Document.first.c_str(), &pBack));
           });
}

void tableXml(benchmark::State& State)
{
   Engine E("STANDARD VER 2");
   runRoad(State,
           [&](const std::string& Message)
           {
              const char* pXml = nullptr;
              return refusal(_VXMengineTranslateMessageToXml(E.Handle, Message.c_str(), &pXml));
           });
}

// The numbers of the messages every tree encoding writes, read from Path when it names a file,
// else found and written to it.
void chooseMessages(const char* pPath)
{
   const std::vector<std::string>& Corpus = SGPbenchCorpus::mixed().Messages;
   std::vector<size_t> Numbers;
   if (FILE* pFile = pPath != nullptr ? std::fopen(pPath, "r") : nullptr)
   {
      for (unsigned long Number; std::fscanf(pFile, "%lu", &Number) == 1;)
         Numbers.push_back(Number);
      std::fclose(pFile);
   }
   else
   {
      std::vector<std::unique_ptr<Engine>> Trees;
      for (const char* Encoding : Encodings)
         if (std::string(Encoding).compare(0, 5, "TABLE") != 0)
            Trees.emplace_back(new Engine(Encoding));
      for (size_t i = 0; i < Corpus.size(); ++i)
      {
         bool Written = true;
         for (const auto& pTree : Trees)
         {
            const char* pXml = nullptr;
            Written = Written && refusal(_VXMengineTranslateMessageToHl7StandardXml(
                                             pTree->Handle, Corpus[i].c_str(), &pXml))
                                     .empty();
         }
         if (Written)
            Numbers.push_back(i);
      }
      if (FILE* pOut = pPath != nullptr ? std::fopen(pPath, "w") : nullptr)
      {
         for (size_t Number : Numbers)
            std::fprintf(pOut, "%zu\n", Number);
         std::fclose(pOut);
      }
   }
   for (size_t Number : Numbers)
      if (Number < Corpus.size())
         taken().push_back(Corpus[Number]);
   std::printf("%zu of %zu messages taken\n", taken().size(), Corpus.size());
}
} // namespace

int main(int argc, char** argv)
{
   chooseMessages(std::getenv("VXM_XML_BENCH_MESSAGES"));
   benchmark::RegisterBenchmark("split", split);
   for (const char* Encoding : Encodings)
      benchmark::RegisterBenchmark((std::string("to/") + Encoding).c_str(),
                                   [Encoding](benchmark::State& State) { toXml(State, Encoding); });
   for (const char* Encoding : Encodings)
      benchmark::RegisterBenchmark((std::string("back/") + Encoding).c_str(),
                                   [Encoding](benchmark::State& State)
                                   { fromXml(State, Encoding); });
   benchmark::RegisterBenchmark("table-xml", tableXml);
   benchmark::RegisterBenchmark("table-xml-back", [](benchmark::State& State)
                                { fromXml(State, "STANDARD VER 2", true); });
   benchmark::Initialize(&argc, argv);
   benchmark::RunSpecifiedBenchmarks();
   benchmark::Shutdown();
   return 0;
}
