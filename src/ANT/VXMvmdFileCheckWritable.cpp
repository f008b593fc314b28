// What an edited definition may hold but the XML file could not carry through a save and a
// load, refused before a save writes anything. A loaded definition may hold some of these (the
// archive files refer by position, and composites of one name are merged after a load), so
// they are refused only when saving:
//   - composites, Date/Time grammars and the map sets of a table have distinct names within a
//     configuration, since the XML file refers to them by name: a second of one name would
//     read back as the first;
//   - no composite sub-field is typed by an enumeration grammar, and no configuration holds
//     one: the XML file has no place for enumeration grammars, and a save that left them out
//     would report success while the definition lost them;
//   - every message definition has a name, and every table node of a table grammar has a table.
// The archive files refer to map sets by position and carry an enumeration-typed sub-field, and
// nothing in the engine looks either up by name: a definition loaded from them may hold both
// (WhatOnlyXmlNeeds false), and only the XML save refuses them.
#include "VXMvmdFile.h"
#include "VXMvmdFileDistinctNames.h"

#include "../COL/COLerror.h"
#include "../VXM/VXMcompositeGrammar.h"
#include "../VXM/VXMdateTimeGrammar.h"
#include "../VXM/VXMengineInternal.h"
#include "../VXM/VXMenumerationGrammar.h"
#include "../VXM/VXMmessageDefinitionInternal.h"
#include "../VXM/VXMquotedName.h"
#include "../VXM/VXMtableDefinitionInternal.h"
#include "../VXM/VXMtableGrammarInternal.h"
#include "../VXM/VXMtableMapSet.h"

#include <string>

namespace
{
// The check as its errors name it.
const char* const CheckName = "VXMvmdFileCheckWritable";

[[noreturn]] void refuse(const COLstring& Description, int Line)
{
   throw COLerror(Description, Line, CheckName, 0x80000100);
}

void checkGrammarNames(const VXMengineInternal& Engine, const COLstring& Config,
                       bool WhatOnlyXmlNeeds)
{
   VXMvmdFileDistinctNames Composites("composites of configuration " + VXMquotedName(Config),
                                      CheckName);
   for (unsigned c = 0; c < Engine.countOfComposite(); ++c)
   {
      const VXMcompositeGrammar& Composite = *Engine.composite(c);
      Composites.add(Composite.name());
      for (unsigned f = 0; WhatOnlyXmlNeeds && f < Composite.countOfField(); ++f)
         if (Composite.fieldDataType(f) == VXMenumerationType)
            refuse("Field " + COLstring::fromNumber(f) + " (" +
                       VXMquotedName(Composite.fieldName(f)) + ") of composite " +
                       VXMquotedName(Composite.name()) + " in configuration " +
                       VXMquotedName(Config) +
                       " is typed by an enumeration grammar, which the XML file cannot carry.",
                   __LINE__);
   }
   if (WhatOnlyXmlNeeds && Engine.countOfEnumerationGrammar() > 0)
      refuse("Enumeration grammar 0 (" + VXMquotedName(Engine.enumerationGrammar(0)->name()) +
                 ") of configuration " + VXMquotedName(Config) +
                 " cannot be saved: the XML file has no place for an enumeration grammar; "
                 "remove it with _VXMengineRemoveEnumerationGrammar.",
             __LINE__);
   VXMvmdFileDistinctNames DateTimes("Date/Time grammars of configuration " + VXMquotedName(Config),
                                     CheckName);
   for (unsigned g = 0; g < Engine.countOfDateTimeGrammar(); ++g)
      DateTimes.add(Engine.dateTimeGrammar(g)->name());
}

void checkMapSetNames(const VXMengineInternal& Engine, const COLstring& Config)
{
   for (unsigned t = 0; t < Engine.countOfTable(); ++t)
   {
      const VXMtableDefinitionInternal& Table = *Engine.table(t);
      VXMvmdFileDistinctNames MapSets("map sets of table " + VXMquotedName(Table.tableName()) +
                                          " in configuration " + VXMquotedName(Config),
                                      CheckName);
      for (unsigned s = 0; s < Table.countOfMapSet(); ++s)
         MapSets.add(Table.mapSetConst(s).name());
   }
}

bool boundToATable(const VXMengineInternal& Engine, const VXMtableGrammarInternal& Node)
{
   for (unsigned t = 0; t < Engine.countOfTable(); ++t)
      if (Node.isBoundTo(Engine.table(t)))
         return true;
   return false;
}

// A table node without a table has no name either (it is the table's): such a node is named
// by its message, and a root by the message's index.
void checkTableNodes(const VXMengineInternal& Engine, const VXMtableGrammarInternal& Grammar,
                     const COLstring& Message)
{
   if (Grammar.isNode())
   {
      if (!boundToATable(Engine, Grammar))
         refuse("A table grammar of " + Message + " is a table node without a table.", __LINE__);
      return;
   }
   for (unsigned g = 0; g < Grammar.countOfSubGrammar(); ++g)
      checkTableNodes(Engine, *Grammar.subGrammar(g), Message);
}

void checkMessages(const VXMengineInternal& Engine)
{
   for (unsigned m = 0; m < Engine.countOfMessage(); ++m)
   {
      const VXMmessageDefinitionInternal& Message = *Engine.message(m);
      const VXMtableGrammarInternal& Root = Message.tableGrammar();
      if (Root.isNode() && !boundToATable(Engine, Root))
         refuse("The table grammar of message definition " + COLstring::fromNumber(m) +
                    " is a table node without a table.",
                __LINE__);
      if (Message.name().size() == 0)
         refuse("The name of message definition " + COLstring::fromNumber(m) + " is empty.",
                __LINE__);
      checkTableNodes(Engine, Root, "message " + VXMquotedName(Message.name()));
   }
}
} // namespace

void VXMvmdFileCheckWritable(VXMengineInternal& Engine, bool WhatOnlyXmlNeeds)
{
   VXMcurrentConfigRestorer Restore(Engine, Engine.currentConfig());
   for (unsigned ConfigIndex = 0; ConfigIndex < Engine.countOfConfig(); ++ConfigIndex)
   {
      Engine.setCurrentConfig(ConfigIndex);
      const COLstring& Config = Engine.configName(ConfigIndex);
      checkGrammarNames(Engine, Config, WhatOnlyXmlNeeds);
      if (WhatOnlyXmlNeeds)
         checkMapSetNames(Engine, Config);
   }
   checkMessages(Engine);
}
