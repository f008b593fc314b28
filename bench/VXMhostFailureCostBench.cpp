// What a failure costs a host against a success on the same bytes, through the exported C
// functions of libvxm.so only: time and peak heap of
//   parse/ok, parse/bad       _VXMengineParseMessageA of an ORU with N OBX segments into a new
//                             result table, with PID-1 a number or the letter x (refused)
//   xml/ok, xml/bad           _VXMengineTranslateHl7StandardXmlToMessage of that message's
//                             "STANDARD VER 2" XML, whole or with its last end tag misspelt (read
//                             to the end, then refused)
// and with --oversize once more the XML refusals of a document of 68 MB, past the readers'
// limit: xml/oversize (the tree encodings' call) and tablexml/oversize
// (_VXMengineTranslateXmlToMessage).
// Each benchmark reports the input's size (bytes), the most heap held above the start while
// one call runs (heap_MB, counted outside the timed loop) and the length of the failure's
// description (description_MB).
//
//   bench_VXMhostFailureCostBench [--obx=2000,20000] [--oversize] [Google Benchmark options]
#include "vxm.h"

#include "VXMItableWalk.h"
#include "VXMhostHeapCount.h"
#include "VXMhostNumberList.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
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

// An ORU of the sample definition with Count OBX segments; PID-1 is SetId.
std::string oruMessage(unsigned Count, const char* SetId)
{
   std::string Text = "MSH|^~\\&|LABSYS|GENHOSP|EHR|GENHOSP|20250301120000||ORU^R01^ORU_R01|"
                      "LAB4471|P|2.5.1\rPID|";
   Text += SetId;
   Text += "||100234^^^GENHOSP^MR||Okafor^Grace^Adaeze||19820714|F\rPV1|1|I|3W^312^B^GENHOSP\r"
           "ORC|RE|ORD5521|LAB4471\rOBR|1|ORD5521|LAB4471|58410-2^CBC panel^LN|||20250301103000\r";
   for (unsigned i = 1; i <= Count; ++i)
      Text += "OBX|" + std::to_string(i) + "|NM|6690-2^Leukocytes^LN||11.8|10*3/uL|4.5-11.0|H|||F\r";
   return Text;
}

// One engine with the sample definition, its configuration writing "STANDARD VER 2".
struct Engine
{
   Engine()
   {
      VXMIcheck(_VXMengineCreate(&Handle), "create engine");
      VXMIcheck(_VXMengineLoad(Handle, sampleDefinition().c_str()), "load the sample definition");
      VXMhandle Config = nullptr;
      VXMIcheck(_VXMengineConfig(Handle, &Config), "configuration");
      VXMIcheck(_VXMconfigSetXmlEncoder(Config, "STANDARD VER 2"), "set the XML encoder");
   }
   ~Engine() { _VXMengineRelease(Handle); }
   Engine(const Engine&) = delete;
   Engine& operator=(const Engine&) = delete;
   VXMhandle Handle = nullptr;
};

// The outcome of one call: the length of the failure's description, 0 after a success.
size_t descriptionSize(VXMhandle Error)
{
   if (Error == nullptr)
      return 0;
   const char* Text = "";
   _VXMerrorGetDescription(Error, &Text);
   const size_t Size = Text ? std::strlen(Text) : 0;
   _VXMerrorRelease(Error);
   return Size;
}

size_t parse(Engine& E, const std::string& Message)
{
   VXMhandle Table = nullptr;
   VXMIcheck(_VXMtableCreate(&Table), "create table");
   uint64_t Index = 0;
   const size_t Size = descriptionSize(_VXMengineParseMessageA(E.Handle, Message.c_str(), &Index,
                                                               Table));
   _VXMtableRelease(Table);
   return Size;
}

size_t treeXmlToMessage(Engine& E, const std::string& Xml)
{
   const char* Message = nullptr;
   return descriptionSize(_VXMengineTranslateHl7StandardXmlToMessage(E.Handle, Xml.c_str(),
                                                                     &Message));
}

size_t tableXmlToMessage(Engine& E, const std::string& Xml)
{
   const char* Message = nullptr;
   return descriptionSize(_VXMengineTranslateXmlToMessage(E.Handle, Xml.c_str(), &Message));
}

std::string standardXml(Engine& E, const std::string& Message)
{
   const char* Xml = nullptr;
   VXMIcheck(_VXMengineTranslateMessageToHl7StandardXml(E.Handle, Message.c_str(), &Xml),
             "translate to XML");
   return Xml;
}

// The document with its last end tag misspelt: well formed up to its last line.
std::string misspeltAtTheEnd(std::string Xml)
{
   const size_t Close = Xml.rfind("</");
   if (Close == std::string::npos)
      throw std::runtime_error("the XML has no end tag");
   Xml.insert(Close + 2, "x");
   return Xml;
}

using Call = size_t (*)(Engine&, const std::string&);

// Times Run on Input; the heap and the description's size come from one untimed call first.
void measure(benchmark::State& State, Call Run, const std::string& Input, bool ShouldFail)
{
   Engine E;
   size_t Description = 0;
   long long Peak = 0;
   {
      HeapWatch Watch;
      Peak = Watch.peakOf([&] { Description = Run(E, Input); });
   }
   if ((Description != 0) != ShouldFail)
   {
      State.SkipWithError(ShouldFail ? "the call succeeded" : "the call failed");
      return;
   }
   for (auto _ : State)
      benchmark::DoNotOptimize(Run(E, Input));
   State.counters["bytes"] = double(Input.size());
   State.counters["heap_MB"] = double(Peak) / 1e6;
   State.counters["description_MB"] = double(Description) / 1e6;
   State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(Input.size()));
}

void registerSize(unsigned Count)
{
   const std::string Good = oruMessage(Count, "1");
   const std::string Bad = oruMessage(Count, "x");
   std::string Xml;
   try
   {
      Engine E;
      Xml = standardXml(E, Good);
   }
   catch (const std::exception& Refused)
   {
      // Past the readers' size the message is not written as XML: only the parse is measured.
      std::fprintf(stderr, "%u OBX: %s\n", Count, Refused.what());
   }
   const std::string Suffix = "/" + std::to_string(Count) + "obx";
   const auto Add = [&](const std::string& Name, Call Run, const std::string& Input, bool Fails) {
      benchmark::RegisterBenchmark((Name + Suffix).c_str(),
                                   [=](benchmark::State& State) {
                                      measure(State, Run, Input, Fails);
                                   })
         ->Unit(benchmark::kMillisecond)
         ->MeasureProcessCPUTime()
         ->UseRealTime();
   };
   Add("parse/ok", parse, Good, false);
   Add("parse/bad", parse, Bad, true);
   if (Xml.empty())
      return;
   Add("xml/ok", treeXmlToMessage, Xml, false);
   Add("xml/bad", treeXmlToMessage, misspeltAtTheEnd(Xml), true);
}

void registerOversize()
{
   // 68 MB: element data between two tags, past the 64 MB the readers take.
   std::string Xml = "<ORU_R01>";
   Xml.append(68u * 1000u * 1000u, 'a');
   Xml += "</ORU_R01>";
   for (const auto& [Name, Run] :
        {std::pair<const char*, Call>{"xml/oversize", treeXmlToMessage},
         std::pair<const char*, Call>{"tablexml/oversize", tableXmlToMessage}})
      benchmark::RegisterBenchmark(Name,
                                   [=, Run = Run](benchmark::State& State) {
                                      measure(State, Run, Xml, true);
                                   })
         ->Unit(benchmark::kMillisecond)
         ->UseRealTime();
}

} // namespace

int main(int argc, char** argv)
{
   try
   {
      std::vector<unsigned> Counts = {2000, 20000};
      bool Oversize = false;
      std::vector<char*> Rest;
      for (int i = 0; i < argc; ++i)
      {
         if (std::strncmp(argv[i], "--obx=", 6) == 0)
            Counts = VXMhostNumberList(argv[i] + 6, "--obx");
         else if (std::strcmp(argv[i], "--oversize") == 0)
            Oversize = true;
         else
            Rest.push_back(argv[i]);
      }
      int Count = int(Rest.size());
      benchmark::Initialize(&Count, Rest.data());
      for (unsigned N : Counts)
         registerSize(N);
      if (Oversize)
         registerOversize();
      benchmark::RunSpecifiedBenchmarks();
      benchmark::Shutdown();
      return 0;
   }
   catch (const std::exception& Error)
   {
      std::fprintf(stderr, "bench_VXMhostFailureCostBench: %s\n", Error.what());
      return 1;
   }
}
