/*
 * Reduces the composites of one name in each configuration to a single survivor, and clears
 * references that a loaded definition cannot resolve. Within a configuration the survivors are
 * chosen first, then segment fields and sub-fields are pointed at them, and only then are the
 * others removed, so no field is left with a removed composite. The engine's current configuration
 * selects what is worked on.
 */
#include "VXMvmdFile.h"

#include "../VXM/VXMcompositeGrammar.h"
#include "../VXM/VXMengineInternal.h"
#include "../VXM/VXMsegmentGrammar.h"

#include <string>
#include <unordered_map>

namespace
{
using SurvivorMap = std::unordered_map<std::string, VXMcompositeGrammar*>;

// The key is a copy of the name, so the map stays usable while composites are removed.
std::string key(const COLstring& Name)
{
   return std::string(Name.c_str());
}

// The survivor of pType's name, or pType itself when the name has none.
VXMcompositeGrammar* survivorOf(const SurvivorMap& Survivors, VXMcompositeGrammar* pType)
{
   auto Found = Survivors.find(key(pType->name()));
   return Found == Survivors.end() ? pType : Found->second;
}

void mergeCurrentConfig(VXMengineInternal& Engine)
{
   SurvivorMap Survivors;
   for (unsigned Index = 0; Index < Engine.countOfComposite(); ++Index)
   {
      VXMcompositeGrammar* pComposite = Engine.composite(Index);
      auto Entry = Survivors.try_emplace(key(pComposite->name()), pComposite);
      // The first composite of a name holds the place until a later one with a description takes
      // it, so the last described one wins: of four with descriptions "", "x", "" and "y", the
      // fourth stays.
      if (!Entry.second && pComposite->description().size() != 0)
         Entry.first->second = pComposite;
   }
   for (unsigned Index = 0; Index < Engine.countOfSegment(); ++Index)
   {
      VXMsegmentGrammar& Segment = *Engine.segment(Index);
      for (unsigned Field = 0; Field < Segment.countOfField(); ++Field)
         if (VXMcompositeGrammar* pType = Segment.fieldType(Field))
            Segment.setFieldType(Field, survivorOf(Survivors, pType));
   }
   // Sub-fields too, so that no reference to a removed composite survives.
   for (unsigned Index = 0; Index < Engine.countOfComposite(); ++Index)
   {
      VXMcompositeGrammar& Composite = *Engine.composite(Index);
      for (unsigned Field = 0; Field < Composite.countOfField(); ++Field)
      {
         VXMcompositeSubField& SubField = *Composite.field(Field);
         // A sub-field's composite counts only when its data type is composite, and it may still
         // be null.
         if (SubField.dataType() == VXMcompositeType && SubField.compositeType())
            SubField.setCompositeType(survivorOf(Survivors, SubField.compositeType()));
      }
   }
   // Runs downward because a removal shifts the later indexes: after index 3 goes, the old 4
   // stands at 3 and has been visited already. The lookup cannot fail, since the first loop
   // entered every name.
   for (unsigned Index = Engine.countOfComposite(); Index-- > 0;)
   {
      VXMcompositeGrammar* pComposite = Engine.composite(Index);
      if (Survivors.at(key(pComposite->name())) != pComposite)
         Engine.removeComposite(Index);
   }
}
} // namespace

void VXMmergeDuplicateComposites(VXMengineInternal& Engine)
{
   // Puts the caller's current configuration back on leaving, also when an exception passes
   // through.
   VXMcurrentConfigRestorer Restore(Engine, Engine.currentConfig());
   for (unsigned ConfigIndex = 0; ConfigIndex < Engine.countOfConfig(); ++ConfigIndex)
   {
      Engine.setCurrentConfig(ConfigIndex);
      mergeCurrentConfig(Engine);
   }
}

void VXMvmdFileAfterLoad(VXMengineInternal& Engine)
{
   Engine.initEmptyMatchOrders();
   // A file may name an acknowledgement message that it does not hold: none, as a save writes it.
   for (unsigned ConfigIndex = 0; ConfigIndex < Engine.countOfConfig(); ++ConfigIndex)
      if (Engine.ackMessageIndex(ConfigIndex) >= Engine.countOfMessage())
         Engine.setAckMessageIndex(ConfigIndex, 0xFFFFFFFF);
   // Likewise an incoming or outgoing configuration that it does not hold.
   if (Engine.incomingConfigIndex() >= Engine.countOfConfig())
      Engine.setIncomingConfigIndex(0xFFFFFFFF);
   // With three configurations, index 3 or above becomes none; 0xFFFFFFFF passes the same test and
   // is set to itself.
   if (Engine.outgoingConfigIndex() >= Engine.countOfConfig())
      Engine.setOutgoingConfigIndex(0xFFFFFFFF);
   VXMmergeDuplicateComposites(Engine);
}
