// Message text with parser version 2: the tokenizer cuts the text into a segment list, the
// message is identified, its segments are placed on the grammar, every placed segment goes
// through the field checks (each error is written and located) and the parsed tree is mapped
// into a result table.
#include "FUZZdefinition.h"
#include "FUZZinputError.h"
#include "FUZZsupport.h"

#include "../src/COL/COLerror.h"
#include "../src/COL/COLostream.h"
#include "../src/LEG/LEGerror.h"
#include "../src/SCC/SCCescaper.h"
#include "../src/SGC/SGCcheckField.h"
#include "../src/SGC/SGCidentify.h"
#include "../src/SGC/SGCmap.h"
#include "../src/SGC/SGCparseContext.h"
#include "../src/SGC/SGCparsed.h"
#include "../src/SGC/SGCsettings.h"
#include "../src/SGM/SGMsegment.h"
#include "../src/SGP/SGPparser.h"
#include "../src/SGP/SGPparserOptions.h"

#include <cstring>
#include <memory>

namespace
{
// The definition in the layout parser version 2 maps: a table bound to a field of a segment
// sits below a table group bound to that segment.
FUZZdefinition* makeDefinition()
{
   FUZZdefinition* pDef = new FUZZdefinition;
   VXMtableGrammarInternal& Root = pDef->Rta->tableGrammar();
   VXMmessageGrammar* pPid = pDef->Rta->messageGrammar().subGrammar(1);
   for (unsigned i = 0; i < Root.countOfSubGrammar(); ++i)
   {
      VXMtableGrammarInternal* pNode = Root.subGrammar(i);
      if (pNode->messageGrammarFieldIndex() == VXPtestDefinition::npos)
         continue;
      VXMtableDefinitionInternal* pIds = pNode->table();
      Root.removeSubGrammar(i);
      VXMtableGrammarInternal* pGroup = VXPtestDefinition::groupNode(Root, "RtIdGroup", pPid);
      VXPtestDefinition::tableNode(*pGroup, pIds, pPid)->setMessageGrammarFieldIndex(2);
      break;
   }
   return pDef;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
   static FUZZdefinition* pDef = makeDefinition();
   if (Size > 0xFFFFFF)
      return 0;
   // The values point into the text: an exact copy lets the sanitizers see a read past it.
   std::unique_ptr<char[]> Text(new char[Size]);
   if (Size > 0)
      std::memcpy(Text.get(), Data, Size);
   SGPparser Parser;
   SGMsegmentList List;
   SGMdelimiters Delimiters;
   try
   {
      if (Parser.parse(Text.get(), static_cast<uint32_t>(Size), List, Delimiters,
                       SGPparserOptions()) != 0)
         return 0;
      SCCescaper Escaper(pDef->Engine.config());
      SGCsetEscaper(pDef->Engine.config(), Delimiters, Escaper);
      const uint32_t Index = SGCmatchMessage(List, pDef->Engine, Escaper);
      if (Index >= pDef->Engine.countOfMessage())
         return 0;
      SGCparseContext Context;
      if (!SGCparse(Context, pDef->Engine.message(Index)->messageGrammar(), List))
         return 0;
      for (SGCparsed* pNode = Context.root(); pNode; pNode = SGCparsedNext(pNode))
      {
         const SGCparsedSegment* pSegmentNode = pNode->segment();
         if (!pSegmentNode)
            continue;
         const SGMsegment& Segment = *pSegmentNode->messageSegment();
         SGCerrorList Errors;
         SGCcheckSegment(Segment, pSegmentNode->messageSegmentIndex(),
                         *pSegmentNode->rule()->segment(), Errors);
         for (int32_t i = 0; i < Errors.size(); ++i)
         {
            COLstring Text;
            {
               COLostream Stream(Text);
               Errors[i]->describe(Segment, Stream);
            }
            Errors[i]->startColumn(Segment);
            Errors[i]->endColumn(Segment);
            LEGerror Error(Text, 0);
            Errors[i]->setParameters(Segment, Error);
         }
      }
      COLref<VXMtableInternal> pTable(new VXMtableInternal);
      SGCmap(Context.root(), *pTable);
      FUZZtableDump(*pTable);
   }
   catch (const COLerror& Error)
   {
      FUZZcheckInputError(Error, std::string_view(Text.get(), Size));
   }
   return 0;
}
