/*
 * Finds which configuration of an engine holds a given grammar or settings object, and refuses a
 * reference that crosses configurations. The lookups walk the engine's configurations in index
 * order and compare addresses, not names, so equal names in two configurations are not confused.
 * Their result, an index or -1, is what VXMrefuseGrammarOfOtherConfig expects for both of its
 * configuration arguments.
 */
#include "VXMdefinitionOwners.h"

#include "../COL/COLerror.h"
#include "VXMconfig.h"
#include "VXMengineConfig.h"
#include "VXMengineInternal.h"
#include "VXMquotedName.h"

namespace
{
// Count and At are a matching pair of VXMengineConfig members that select the collection to
// search, so one loop serves each grammar kind. At is called only with indexes below Count.
template <class Grammar>
int owner(const VXMengineInternal& Engine, const Grammar* pGrammar,
          unsigned (VXMengineConfig::*Count)() const,
          Grammar* (VXMengineConfig::*At)(unsigned) const)
{
   if (pGrammar == nullptr)
      return -1;
   for (unsigned c = 0; c < Engine.countOfConfig(); ++c)
   {
      const VXMengineConfig& Config = Engine.engineConfig(c);
      for (unsigned i = 0, n = (Config.*Count)(); i < n; ++i)
         if ((Config.*At)(i) == pGrammar)
            return static_cast<int>(c);
   }
   return -1;
}
} // namespace

int VXMconfigOwning(const VXMengineInternal& Engine, const VXMconfig* pConfig)
{
   for (unsigned i = 0; i < Engine.countOfConfig(); ++i)
      if (&Engine.engineConfig(i).config() == pConfig)
         return static_cast<int>(i);
   return -1;
}

COLstring VXMconfigDescription(const VXMconfig& Config)
{
   // Without a root engine, or when that engine does not list Config, the text falls back to the
   // unnamed form.
   if (const VXMengineInternal* pEngine = Config.rootEngine())
   {
      const int Index = VXMconfigOwning(*pEngine, &Config);
      if (Index >= 0)
         return "configuration " + VXMquotedName(pEngine->configName(unsigned(Index)));
   }
   return "a configuration";
}

int VXMconfigOwning(const VXMengineInternal& Engine, const VXMsegmentGrammar* pGrammar)
{
   return owner(Engine, pGrammar, &VXMengineConfig::countOfSegment, &VXMengineConfig::segment);
}

int VXMconfigOwning(const VXMengineInternal& Engine, const VXMcompositeGrammar* pGrammar)
{
   return owner(Engine, pGrammar, &VXMengineConfig::countOfComposite,
                &VXMengineConfig::composite);
}

int VXMconfigOwning(const VXMengineInternal& Engine, const VXMdateTimeGrammar* pGrammar)
{
   return owner(Engine, pGrammar, &VXMengineConfig::countOfDateTimeGrammar,
                &VXMengineConfig::dateTimeGrammar);
}

int VXMconfigOwning(const VXMengineInternal& Engine, const VXMenumerationGrammar* pGrammar)
{
   return owner(Engine, pGrammar, &VXMengineConfig::countOfEnumerationGrammar,
                &VXMengineConfig::enumerationGrammar);
}

void VXMrefuseGrammarOfOtherConfig(const VXMengineInternal& Engine, int UserConfig,
                                   int GrammarConfig, const COLstring& Grammar,
                                   const COLstring& User)
{
   // The negative test also protects the cast to unsigned below. A grammar with no owner is still
   // refused for an owned user: UserConfig 0 with GrammarConfig -1 differs, so it throws.
   if (UserConfig < 0 || GrammarConfig == UserConfig)
      return;
   throw COLerror(Grammar + " is not one of configuration " +
                      VXMquotedName(Engine.configName(static_cast<unsigned>(UserConfig))) +
                      " and cannot type " + User + ".",
                  __LINE__, "VXMdefinitionOwners", 0x80000100);
}
