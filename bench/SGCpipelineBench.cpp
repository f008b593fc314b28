// Parser version 2 end to end without scripts: raw parse, identification, grammar-driven parse,
// segment field checks and escape check, mapping into result tables - over the generated mixed
// ADT, ORU, ORM and SIU corpus and over large ORU messages, next to a plain split of the same
// bytes measured in the same run. The definition of the four messages is written here for the
// benchmark. Every allocation is counted, so the run also reports the peak bytes one message
// holds at a time and that peak divided by the message size.
#include "SGPbenchCorpus.h"

#include "../src/COL/COLostream.h"
#include "../src/COL/COLref.h"
#include "../src/SCC/SCCescaper.h"
#include "../src/SGC/SGCcheckField.h"
#include "../src/SGC/SGCidentify.h"
#include "../src/SGC/SGCmap.h"
#include "../src/SGC/SGCparseContext.h"
#include "../src/SGC/SGCsettings.h"
#include "../src/SGM/SGMsegment.h"
#include "../src/SGM/SGMstringPool.h"
#include "../src/SGP/SGPparser.h"
#include "../src/SGP/SGPparserOptions.h"
#include "../src/VXM/VXMcompositeGrammar.h"
#include "../src/VXM/VXMconfig.h"
#include "../src/VXM/VXMdateTimeGrammar.h"
#include "../src/VXM/VXMengineInternal.h"
#include "../src/VXM/VXMidentifier.h"
#include "../src/VXM/VXMmapItem.h"
#include "../src/VXM/VXMmessageDefinitionInternal.h"
#include "../src/VXM/VXMmessageGrammar.h"
#include "../src/VXM/VXMmessageNodeAddress.h"
#include "../src/VXM/VXMsegmentGrammar.h"
#include "../src/VXM/VXMtableDefinitionInternal.h"
#include "../src/VXM/VXMtableGrammarInternal.h"
#include "../src/VXM/VXMtableInternal.h"
#include "../src/VXM/VXMtableMapSet.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <new>
#include <string>

// --- Allocation counting ------------------------------------------------------------------------

namespace
{
std::atomic<long long> LiveBytes(0);
std::atomic<long long> PeakBytes(0);

void* countedAllocate(size_t Size)
{
   void* p = std::malloc(Size + 16);
   if (!p)
      throw std::bad_alloc();
   *static_cast<size_t*>(p) = Size;
   const long long Now = LiveBytes.fetch_add(static_cast<long long>(Size)) + Size;
   long long Peak = PeakBytes.load();
   while (Now > Peak && !PeakBytes.compare_exchange_weak(Peak, Now))
   {
   }
   return static_cast<char*>(p) + 16;
}

void countedFree(void* p)
{
   if (!p)
      return;
   char* Block = static_cast<char*>(p) - 16;
   LiveBytes.fetch_sub(static_cast<long long>(*reinterpret_cast<size_t*>(Block)));
   std::free(Block);
}
} // namespace

void* operator new(size_t Size) { return countedAllocate(Size); }
void* operator new[](size_t Size) { return countedAllocate(Size); }
void operator delete(void* p) noexcept { countedFree(p); }
void operator delete[](void* p) noexcept { countedFree(p); }
void operator delete(void* p, size_t) noexcept { countedFree(p); }
void operator delete[](void* p, size_t) noexcept { countedFree(p); }

// --- The benchmark definition -------------------------------------------------------------------

namespace
{
const unsigned npos = 0xFFFFFFFFu;

class Definition
{
public:
   Definition()
   {
      pST = composite("ST", {VXMstringType});
      pSI = composite("SI", {VXMintegerType});
      pTS = composite("TS", {VXMdateTimeType});
      VXMdateTimeGrammar* pTime = Engine.dateTimeGrammar(Engine.addDateTimeGrammar());
      pTime->setName("TS");
      const uint32_t Mask[] = {VXMdateTimeGrammar::Year,   VXMdateTimeGrammar::Month,
                               VXMdateTimeGrammar::Day,    VXMdateTimeGrammar::Hour,
                               VXMdateTimeGrammar::Minute, VXMdateTimeGrammar::Second,
                               VXMdateTimeGrammar::SecondFraction,
                               VXMdateTimeGrammar::ZoneOffset};
      for (unsigned i = 0; i < 8; ++i)
      {
         pTime->addMaskItem();
         pTime->setMaskItem(i, Mask[i]);
      }
      pTS->setFieldDateTimeGrammar(0, pTime);
      VXMcompositeGrammar* pHD = composite("HD", {VXMstringType, VXMstringType, VXMstringType});
      pCX = composite("CX", {VXMstringType, VXMstringType, VXMstringType, VXMcompositeType,
                             VXMstringType});
      pCX->setFieldCompositeType(3, pHD);
      pXPN = composite("XPN", {VXMstringType, VXMstringType, VXMstringType, VXMstringType,
                               VXMstringType, VXMstringType, VXMstringType});

      // Field 1 of these is a set id; the named fields are date-times.
      segment("MSH", {{6, pTS}});
      segment("EVN", {});
      segment("PID", {{0, pSI}, {2, pCX}, {4, pXPN}, {6, pTS}});
      for (const char* Name : {"PD1", "PV1", "PV2", "ORC", "SCH", "RGS", "AIS", "AIG", "AIL",
                               "AIP", "NTE", "IN1"})
         segment(Name, {});
      for (const char* Name : {"NK1", "AL1", "DG1", "OBR", "OBX"})
         segment(Name, {{0, pSI}});

      message("ADT", "MSH EVN PID [PD1] [{NK1}] PV1 [PV2] [{OBX}] [{AL1}] [{DG1}] [IN1]");
      message("ORU", "MSH PID [PD1] PV1 {(ORC OBR [{NTE}] {(OBX [{NTE}])})}");
      message("ORM", "MSH PID PV1 [{AL1}] {(ORC OBR [NTE] [{DG1}] [{OBX}])}");
      message("SIU", "MSH SCH [NTE] PID [PV1] RGS AIS [AIG] [AIL] [AIP]");
   }

   VXMengineInternal Engine;

private:
   VXMcompositeGrammar* composite(const char* Name, std::initializer_list<VXMdataType> Types)
   {
      VXMcompositeGrammar* p = Engine.composite(Engine.addComposite());
      p->setName(Name);
      unsigned i = 0;
      for (VXMdataType Type : Types)
      {
         p->addField();
         if (Type <= VXMdoubleType)
            p->setFieldDataType(i, Type);
         ++i;
      }
      return p;
   }

   // 60 fields typed ST except the ones given.
   void segment(const char* Name, std::initializer_list<std::pair<unsigned, VXMcompositeGrammar*> > Typed)
   {
      VXMsegmentGrammar* p = Engine.segment(Engine.addSegment());
      p->setName(Name);
      for (unsigned i = 0; i < 60; ++i)
      {
         p->addField();
         p->setFieldType(i, pST);
         p->setFieldMaxRepeats(i, npos);
      }
      for (const auto& Field : Typed)
         p->setFieldType(Field.first, Field.second);
      Segments[Name] = p;
   }

   // Grammar notation: [ ] optional, { } repeating, ( ) group.
   void message(const char* Type, const std::string& Grammar)
   {
      VXMmessageDefinitionInternal* p = Engine.message(Engine.addMessage());
      p->setName(Type);
      p->addIdentifier();
      VXMidentifier& Identifier = p->identifier(0);
      Identifier.setValue((std::string("^") + Type + "$").c_str());
      Identifier.nodeAddress().setNodeIndex(0, 8);
      Identifier.nodeAddress().setNodeIndex(1, 0);
      build(p->messageGrammar(), Grammar, 0, Grammar.size());

      // Result tables: the header's time and control id, the patient's id, name and birth.
      VXMtableGrammarInternal& Root = p->tableGrammar();
      table(Root, std::string(Type) + "_HEADER", &p->messageGrammar(),
            {{"sent", VXMdateTimeType, {{0, 0}, {6, 0}}},
             {"control", VXMstringType, {{0, 0}, {9, 0}}}});
      VXMmessageGrammar* pPid = nullptr;
      for (unsigned i = 0; i < p->messageGrammar().countOfSubGrammar(); ++i)
         if (p->messageGrammar().subGrammar(i)->grammarName() == "PID")
            pPid = p->messageGrammar().subGrammar(i);
      table(Root, std::string(Type) + "_PATIENT", pPid,
            {{"set", VXMintegerType, {{0, 0}}},
             {"id", VXMstringType, {{2, 0}, {0, 0}}},
             {"family", VXMstringType, {{4, 0}, {0, 0}}},
             {"given", VXMstringType, {{4, 0}, {1, 0}}},
             {"born", VXMdateTimeType, {{6, 0}}},
             {"sex", VXMstringType, {{7, 0}}}});
   }

   struct Column
   {
      const char* Name;
      VXMdataType Type;
      std::vector<std::pair<unsigned, unsigned> > Address;
   };

   void table(VXMtableGrammarInternal& Root, const std::string& Name, VXMmessageGrammar* pItem,
              std::initializer_list<Column> Columns)
   {
      VXMtableDefinitionInternal* pTable = Engine.table(Engine.addTable());
      pTable->setTableName(Name.c_str());
      for (const Column& Each : Columns)
         pTable->addColumn(Each.Name, Each.Type, npos);
      Root.addSubGrammarAt(Root.countOfSubGrammar());
      VXMtableGrammarInternal* pNode = Root.subGrammar(Root.countOfSubGrammar() - 1);
      pNode->setName(Name.c_str());
      pNode->setIsNode(true);
      pNode->setTable(pTable);
      pNode->setMessageGrammar(pItem);
      pNode->setMessageGrammarFieldIndex(npos);
      if (pTable->countOfMapSet() == 0)
         pTable->addMapSet();
      unsigned c = 0;
      for (const Column& Each : Columns)
      {
         VXMmessageNodeAddress& Address =
            pTable->mapSet(pNode->tableMapSetIndex()).mapItem(c++).nodeAddress();
         unsigned Level = 0;
         for (const auto& Step : Each.Address)
            Address.setNodeAndRepeatIndex(Level++, Step.first, Step.second);
      }
   }

      // The index of the bracket that closes the one at Open.
   static size_t matching(const std::string& Text, size_t Open)
   {
      int Depth = 0;
      for (size_t i = Open; i < Text.size(); ++i)
      {
         if (Text[i] == '[' || Text[i] == '{' || Text[i] == '(')
            ++Depth;
         else if (Text[i] == ']' || Text[i] == '}' || Text[i] == ')')
         {
            if (--Depth == 0)
               return i;
         }
      }
      return Text.size();
   }

   // The items of Text[Begin, End) under Parent.
   void build(VXMmessageGrammar& Parent, const std::string& Text, size_t Begin, size_t End)
   {
      size_t Pos = Begin;
      while (Pos < End)
      {
         const char c = Text[Pos];
         if (c == ' ')
         {
            ++Pos;
            continue;
         }
         if (c == '[' || c == '{' || c == '(')
         {
            const size_t Close = matching(Text, Pos);
            size_t Inner = Pos + 1, InnerEnd = Close;
            VXMmessageGrammar* pItem = nullptr;
            size_t NameEnd = Inner;
            while (NameEnd < Close && std::isalnum(static_cast<unsigned char>(Text[NameEnd])))
               ++NameEnd;
            if (c != '(' && NameEnd == Close && NameEnd > Inner)
            {
               // A bracket around one name flags that segment item.
               pItem = Parent.insertSegmentNode(Segments[Text.substr(Inner, NameEnd - Inner)],
                                                npos);
            }
            else
            {
               // [(...)] and {(...)} flag the group inside.
               if (c != '(' && Text[Inner] == '(' && matching(Text, Inner) + 1 == Close)
               {
                  ++Inner;
                  --InnerEnd;
               }
               pItem = Parent.insertGroup(("G" + std::to_string(++Groups)).c_str(), npos);
               build(*pItem, Text, Inner, InnerEnd);
            }
            if (c == '[')
               pItem->setIsOptional(true);
            if (c == '{')
               pItem->setIsRepeating(true);
            Pos = Close + 1;
            continue;
         }
         size_t NameEnd = Pos;
         while (NameEnd < End && std::isalnum(static_cast<unsigned char>(Text[NameEnd])))
            ++NameEnd;
         Parent.insertSegmentNode(Segments[Text.substr(Pos, NameEnd - Pos)], npos);
         Pos = NameEnd;
      }
   }

   std::map<std::string, VXMsegmentGrammar*> Segments;
   VXMcompositeGrammar *pST, *pSI, *pTS, *pCX, *pXPN;
   int Groups = 0;
};

Definition& definition()
{
   static Definition* Instance = new Definition;
   return *Instance;
}

// One message through every step of parser version 2 except scripts. Returns false when the
// message fails.
struct Pipeline
{
   Pipeline() : Escaper(definition().Engine.config())
   {
      VXMconfig& Config = definition().Engine.config();
      SGCsetParserOptions(Config, Options);
      SGCsetDelimiters(Config, Delimiters);
      SGCsetEscaper(Config, Delimiters, Escaper);
   }

   bool run(const std::string& Message)
   {
      Failure = "";
      VXMengineInternal& Engine = definition().Engine;
      if (Parser.parse(Message.data(), uint32_t(Message.size()), List, Delimiters, Options) != 0)
         return fail("raw parse");
      const uint32_t Index = SGCmatchMessage(List, Engine);
      if (Index >= Engine.countOfMessage())
         return fail("identification");
      SGCparseContext Context;
      COLref<SGMstringPool> Pool(new SGMstringPool);
      if (!SGCparse(Context, Engine.message(Index)->messageGrammar(), List))
         return fail("grammar");
      SGCerrorList Errors;
      for (SGCparsed* p = Context.root(); p; p = SGCparsedNext(p))
      {
         SGCparsedSegment* pSegment = p->segment();
         if (!pSegment)
            continue;
         const VXMsegmentGrammar& Grammar = *pSegment->rule()->segment();
         SGCcheckSegment(*pSegment->messageSegment(), pSegment->messageSegmentIndex(), Grammar,
                         Errors);
         SGCcheckEscapes(Escaper, pSegment->messageSegmentIndex() == 0, Options.hl7Mode(),
                         *pSegment->messageSegment(), pSegment->messageSegmentIndex(), Grammar,
                         Pool.get(), Errors, true);
         if (Errors.size() > 0)
         {
            COLstring Text;
            {
               COLostream Stream(Text);
               Errors[0]->describe(*pSegment->messageSegment(), Stream);
            }
            return fail(Text.c_str());
         }
      }
      COLref<VXMtableInternal> Table(new VXMtableInternal);
      SGCmap(Context.root(), *Table);
      return Table->countOfRow() == 1;
   }

   bool fail(const std::string& Why)
   {
      Failure = Why;
      return false;
   }

   std::string Failure;
   SGPparser Parser;
   SGPparserOptions Options;
   SGMdelimiters Delimiters;
   SCCescaper Escaper;
   SGMsegmentList List;
};

void runPipeline(benchmark::State& State, const SGPbenchCorpus& Corpus)
{
   Pipeline Steps;
   // Warm: the kept objects of the segment list exist before the measured loop.
   for (const std::string& Message : Corpus.Messages)
   {
      if (!Steps.run(Message))
      {
         static std::string Why;
         Why = "a corpus message failed: " + Steps.Failure + " in " + Message.substr(0, 200);
         State.SkipWithError(Why.c_str());
         return;
      }
   }
   long long WorstPeak = 0;
   double WorstRatio = 0;
   double PeakSum = 0, ByteSum = 0;
   for (auto _ : State)
   {
      for (const std::string& Message : Corpus.Messages)
      {
         const long long Before = LiveBytes.load();
         PeakBytes.store(Before);
         Steps.run(Message);
         const long long Peak = PeakBytes.load() - Before;
         if (Peak > WorstPeak)
            WorstPeak = Peak;
         const double Ratio = double(Peak) / double(Message.size());
         if (Ratio > WorstRatio)
            WorstRatio = Ratio;
         PeakSum += double(Peak);
         ByteSum += double(Message.size());
      }
   }
   State.counters["peak_per_msg_byte_mean"] = ByteSum > 0 ? PeakSum / ByteSum : 0;
   State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(Corpus.Bytes));
   State.SetItemsProcessed(int64_t(State.iterations()) * int64_t(Corpus.Messages.size()));
   State.counters["peak_bytes_max"] = double(WorstPeak);
   State.counters["peak_per_msg_byte_max"] = WorstRatio;
}

void runRawOnly(benchmark::State& State, const SGPbenchCorpus& Corpus)
{
   Pipeline Steps;
   double WorstRatio = 0;
   for (const std::string& Message : Corpus.Messages)
      Steps.Parser.parse(Message.data(), uint32_t(Message.size()), Steps.List, Steps.Delimiters,
                         Steps.Options);
   for (auto _ : State)
   {
      for (const std::string& Message : Corpus.Messages)
      {
         const long long Before = LiveBytes.load();
         PeakBytes.store(Before);
         Steps.Parser.parse(Message.data(), uint32_t(Message.size()), Steps.List,
                            Steps.Delimiters, Steps.Options);
         const double Ratio = double(PeakBytes.load() - Before) / double(Message.size());
         if (Ratio > WorstRatio)
            WorstRatio = Ratio;
      }
   }
   State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(Corpus.Bytes));
   State.counters["peak_per_msg_byte_max"] = WorstRatio;
}

void runSplit(benchmark::State& State, const SGPbenchCorpus& Corpus)
{
   unsigned char Separator[256] = {};
   for (unsigned char c : {'\r', '|', '^', '~', '&'})
      Separator[c] = 1;
   std::vector<std::pair<const char*, uint32_t> > Pieces;
   for (auto _ : State)
   {
      for (const std::string& Message : Corpus.Messages)
      {
         Pieces.clear();
         const char* p = Message.data();
         const char* const End = p + Message.size();
         const char* Start = p;
         for (; p != End; ++p)
         {
            if (Separator[static_cast<unsigned char>(*p)])
            {
               Pieces.emplace_back(Start, uint32_t(p - Start));
               Start = p + 1;
            }
         }
         Pieces.emplace_back(Start, uint32_t(p - Start));
         benchmark::DoNotOptimize(Pieces.data());
      }
   }
   State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(Corpus.Bytes));
}
} // namespace

static void BM_Split_Mixed(benchmark::State& State) { runSplit(State, SGPbenchCorpus::mixed()); }
static void BM_Raw_Mixed(benchmark::State& State) { runRawOnly(State, SGPbenchCorpus::mixed()); }
static void BM_Pipeline_Mixed(benchmark::State& State)
{
   runPipeline(State, SGPbenchCorpus::mixed());
}
static void BM_Split_LargeOru(benchmark::State& State)
{
   runSplit(State, SGPbenchCorpus::largeOru());
}
static void BM_Raw_LargeOru(benchmark::State& State)
{
   runRawOnly(State, SGPbenchCorpus::largeOru());
}
static void BM_Pipeline_LargeOru(benchmark::State& State)
{
   runPipeline(State, SGPbenchCorpus::largeOru());
}
BENCHMARK(BM_Split_Mixed);
BENCHMARK(BM_Raw_Mixed);
BENCHMARK(BM_Pipeline_Mixed);
BENCHMARK(BM_Split_LargeOru);
BENCHMARK(BM_Raw_LargeOru);
BENCHMARK(BM_Pipeline_LargeOru);
