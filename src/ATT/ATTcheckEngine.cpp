// Checks, before the runtime engine is touched, everything in an archive definition that the
// copy into the runtime model would refuse half-way, and throws the error the copy would
// throw. The copy then runs only on definitions it can carry over whole.
#include "ATTcopyEngine.h"

#include "../COL/COLerror.h"
#include "../VXAR/VXARengineInternal.h"
#include "../VXM/VXMconfig.h"
#include "../VXM/VXMsepInfo.h"

#include <unordered_set>

namespace
{
[[noreturn]] void throwInvalidFormat(int Line)
{
   throw COLerror("Invalid definition file format.", Line, "ATTcopyEngine", 0x80001000);
}

void checkMessageGrammar(const VXARmessageGrammar& Grammar,
                         const std::unordered_set<const VXARsegmentGrammar*>& Segments)
{
   for (unsigned long k = 0; k < Grammar.countOfSubGrammar(); ++k)
   {
      const VXARmessageGrammar& Child = *Grammar.subGrammar(k);
      // A segment node must name a segment of its own configuration.
      if (Child.isNode() && !Segments.count(Child.segment()))
         throwInvalidFormat(__LINE__);
      checkMessageGrammar(Child, Segments);
   }
}

void checkTableGrammar(const VXARtableGrammarInternal& Grammar, unsigned long Config,
                       const std::unordered_set<const VXARtableDefinitionInternal*>& Tables)
{
   if (Grammar.isNode())
   {
      const VXARtableDefinitionInternal* pTable = Grammar.boundTable();
      if (!pTable || !Tables.count(pTable))
         throwInvalidFormat(__LINE__);
      if (pTable->countOfMapSet(Config) > 0)
         COL_CHECK_IMPL_(0, Grammar.mapSetIndex(Config) < pTable->countOfMapSet(Config),
                         "table()->countOfMapSet() > MapSetIndex", nullptr,
                         "VXMtableGrammarInternalBindings");
      return;
   }
   for (unsigned long k = 0; k < Grammar.countOfSubGrammar(); ++k)
      checkTableGrammar(*Grammar.subGrammar(static_cast<long>(k)), Config, Tables);
}
} // namespace

void ATTcheckEngine(const VXARengineInternal& Source)
{
   COL_CHECK_IMPL_(0, Source.countOfConfig() > 0, "ConfigIndex < pMember->ConfigurationList.size()",
                   nullptr, "VXARengineInternal");
   std::unordered_set<const VXARtableDefinitionInternal*> Tables;
   for (unsigned long t = 0; t < Source.countOfTable(); ++t)
      Tables.insert(Source.table(t));
   for (unsigned long c = 0; c < Source.countOfConfig(); ++c)
   {
      const VXARconfigPlugin& Plugin = *Source.configPlugin(c);
      std::unordered_set<const VXARcompositeGrammar*> Composites;
      for (uint32_t i = 0; i < Plugin.countOfComposite(); ++i)
         Composites.insert(Plugin.composite(i));
      for (uint32_t i = 0; i < Plugin.countOfComposite(); ++i)
      {
         const VXARcompositeGrammar& Composite = *Plugin.composite(i);
         for (unsigned long f = 0; f < Composite.countOfField(); ++f)
            if (Composite.fieldDataType(f) == VXARcompositeType)
               COL_CHECK_IMPL_(0, Composites.count(Composite.fieldCompositeType(f)) != 0,
                               "pNewValue != NULL", nullptr, "VXMcompositeGrammar");
      }
      std::unordered_set<const VXARsegmentGrammar*> Segments;
      for (uint32_t i = 0; i < Plugin.countOfSegment(); ++i)
      {
         const VXARsegmentGrammar& Segment = *Plugin.segment(i);
         Segments.insert(&Segment);
         for (unsigned long f = 0; f < Segment.countOfField(); ++f)
            COL_CHECK_IMPL_(0, Composites.count(Segment.fieldType(f)) != 0,
                            "pCompositeGrammar != NULL", nullptr, "VXMsegmentGrammar");
      }
      const VXARconfig& Config = *Plugin.config();
      VXMxmlEncodingFromName(Config.xmlEncoder());
      for (unsigned long l = 0; l < Config.countOfSepInfo(); ++l)
      {
         const VXARsepInfo& Level = Config.sepInfo(l);
         VXMsepInfo Scratch;
         Scratch.set(Level.SepCharDefault, Level.RepeatCharDefault, Level.SepCharEscape,
                     Level.RepeatCharEscape, static_cast<uint32_t>(Level.SepCharPosition),
                     static_cast<uint32_t>(Level.RepeatCharPosition));
      }
      for (unsigned long m = 0; m < Source.countOfMessage(); ++m)
      {
         const VXARmessageDefinitionInternal& Message = *Source.message(m);
         if (Message.countOfConfig() <= c)
            throwInvalidFormat(__LINE__);
         checkMessageGrammar(*Message.messageGrammar(c), Segments);
         if (Message.tableGrammar()->countOfConfig() <= c)
            throwInvalidFormat(__LINE__);
         checkTableGrammar(*Message.tableGrammar(), c, Tables);
      }
      // A match order is taken over only when it names every message; its entries must be
      // message indexes.
      if (Plugin.countOfMatch() == Source.countOfMessage())
         for (uint32_t i = 0; i < Plugin.countOfMatch(); ++i)
            if (Plugin.match(i) >= Source.countOfMessage())
               throwInvalidFormat(__LINE__);
   }
   for (unsigned long t = 0; t < Source.countOfTable(); ++t)
      if (Source.table(t)->countOfConfig() < Source.countOfConfig())
         throwInvalidFormat(__LINE__);
}
