// The XML writer and the Latin-1 reader on a message-sized document of short elements.
#include "../src/COL/COLsinkString.h"
#include "../src/XML/XMLexpatAnsiParser.h"
#include "../src/XML/XMLiosStream.h"
#include "../src/XML/XMLschema.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
// Writes one MSG element holding Segments child elements, one per line. Both XML benchmarks use
// it, so the reader parses just what the writer produces.
void writeDocument(COLstring& Output, int Segments)
{
   XMLiosStream Xml('.', new COLsinkString(Output), true);
   Xml << XMLiosOpenStartTag << "MSG" << XMLiosCloseTagNewline;
   for (int i = 0; i < Segments; ++i)
   {
      Xml << XMLiosOpenStartTag << "OBX" << XMLiosTagDelimiter << 5;
      Xml.addAttribute("type", "ST");
      // The text holds < and >, which must be escaped for the reader to get it back as text, and
      // the single byte E9, which is é in Latin-1 but not valid UTF-8 here.
      Xml << XMLiosCloseTag << "Glucose 5.4 mmol/L <ref 3.9-6.1> caf\xE9"
          << XMLiosOpenEndTag << "OBX" << XMLiosTagDelimiter << 5 << XMLiosCloseTagNewline;
   }
   Xml << XMLiosOpenEndTag << "MSG" << XMLiosCloseTagNewline;
}

class CountingReader : public XMLexpatAnsiParser
{
public:
   void startElement(const char*, const char**) override { ++Elements; }
   void endElement(const char*) override {}
   // Expat may deliver one text in several pieces, so the lengths are summed.
   void characterData(const char*, int Length) override { Bytes += Length; }
   long Elements = 0;
   long Bytes = 0;
};
} // namespace

static void writeXml(benchmark::State& State)
{
   const int Segments = static_cast<int>(State.range(0));
   long Written = 0;
   for (auto _ : State)
   {
      // A fresh string each pass puts the cost of growing it inside the measured time.
      COLstring Output;
      writeDocument(Output, Segments);
      Written += Output.size();
      benchmark::DoNotOptimize(Output.c_str());
   }
   State.SetBytesProcessed(Written);
}
BENCHMARK(writeXml)->Arg(100);

static void readXmlLatin1(benchmark::State& State)
{
   COLstring Document;
   writeDocument(Document, static_cast<int>(State.range(0)));
   // One reader serves all passes and its counts are never reset, so Bytes is a running total.
   CountingReader Reader;
   for (auto _ : State)
   {
      Reader.parse(Document);
      benchmark::DoNotOptimize(Reader.Bytes);
   }
   // The rate counts the whole document, markup included, not just the text in Reader.Bytes.
   State.SetBytesProcessed(State.iterations() * Document.size());
}
BENCHMARK(readXmlLatin1)->Arg(100);

// A schema built as the schema builders build one: each global element's name looked up before
// the element is added. The time per element stays flat as the count grows.
static void schemaLookups(benchmark::State& State)
{
   const int Count = static_cast<int>(State.range(0));
   for (auto _ : State)
   {
      XMLschema Schema;
      for (int i = 0; i < Count; ++i)
      {
         // Names within a pass are distinct, Element0 to Element999 for 1000, so every lookup
         // searches for a name not yet added.
         const COLstring Name(("Element" + std::to_string(i)).c_str());
         if (Schema.findElement(Name) == nullptr)
            Schema.addElement(new XMLschemaElement(Name, &XMLschemaSimple::String, true));
      }
      benchmark::DoNotOptimize(Schema.countOfElements());
   }
   State.SetItemsProcessed(State.iterations() * Count);
}
// Two sizes expose the growth: a linear search would compare about 500 thousand names at 1000
// elements but 8 million at 4000, so items per second would drop.
BENCHMARK(schemaLookups)->Arg(1000)->Arg(4000);
