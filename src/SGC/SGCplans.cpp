/*
 * Keeps findings about definitions so that a parse need not scan the same fields and columns for
 * each message. Callers run refresh first, which drops everything when the definition version has
 * moved; the lookups then fill the caches on first use. Segment facts are bits in one byte per
 * grammar address, and equation findings are kept per root and configuration.
 */
#include "SGCplans.h"

#include "../COL/COLcheck.h"
#include "../LAG/LAGscriptError.h"
#include "../LAN/LANfunction.h"
#include "../VXM/VXMdefinitionVersion.h"
#include "../VXM/VXMengineInternal.h"
#include "../VXM/VXMmessageDefinitionInternal.h"
#include "../VXM/VXMsegmentGrammar.h"
#include "../VXM/VXMtableDefinitionInternal.h"
#include "../VXM/VXMtableGrammarInternal.h"

SGCplans::SGCplans() : m_Version(VXMdefinitionVersion()) {}

void SGCplans::refresh()
{
   const uint64_t Now = VXMdefinitionVersion();
   if (Now == m_Version)
      return;
   m_Segments.clear();
   m_Equations.clear();
   m_MapPlans.clear();
   m_Unchecked = SGCuncheckedTypes();
   // Stores the number read at the start, so a change made while clearing is still noticed next
   // time.
   m_Version = Now;
}

uint8_t SGCplans::segment(const VXMsegmentGrammar& Grammar)
{
   // A new entry starts as 0, so Known tells a grammar not yet scanned from one with nothing
   // found; validation rules alone give 1 + 4 = 5.
   uint8_t& Facts = m_Segments[&Grammar];
   if (Facts & Known)
      return Facts;
   uint8_t Found = Known;
   for (unsigned f = 0; f < Grammar.countOfField(); ++f)
   {
      const LANfunction& Function = Grammar.fieldIncomingFunction(f);
      COL_PRE_AT("VXJhl7", Function.engine());
      // A script that did not compile counts: running it fails.
      if (LAGhasScript(Function))
         Found |= Scripts;
      if (Grammar.countOfValidationRules(f) > 0)
         Found |= Rules;
   }
   // Written only after the loop, so an exception on the way leaves 0 and the next call scans
   // again.
   Facts = Found;
   return Facts;
}

namespace
{
bool tableHasEquations(const VXMtableDefinitionInternal& Table)
{
   for (unsigned c = 0; c < Table.countOfColumn(); ++c)
      if (LAGhasScript(Table.incomingFunction(c)))
         return true;
   return false;
}

bool treeHasEquations(const VXMtableGrammarInternal& Node)
{
   if (Node.isNode())
      return Node.table() && tableHasEquations(*Node.table());
   for (unsigned i = 0; i < Node.countOfSubGrammar(); ++i)
      if (treeHasEquations(*Node.subGrammar(i)))
         return true;
   return false;
}
} // namespace

bool SGCplans::hasEquations(const VXMtableGrammarInternal& Root)
{
   const VXMmessageDefinitionInternal* pMessage = Root.messageDefinition();
   // Configuration 0 is the key when the root has no message or no root engine.
   const unsigned Config =
      pMessage && pMessage->rootEngine() ? pMessage->rootEngine()->currentConfig() : 0;
   const auto Key = std::make_pair(&Root, Config);
   auto Found = m_Equations.find(Key);
   if (Found != m_Equations.end())
      return Found->second;
   const bool Has = treeHasEquations(Root);
   m_Equations.emplace(Key, Has);
   return Has;
}
