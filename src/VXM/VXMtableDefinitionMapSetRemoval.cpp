// Removing a map set of a table definition: refused while any message's table grammar selects
// it or when it is the table's only one in the configuration, and the selections of later sets
// move down by one.
#include "../COL/COLcheck.h"
#include "../COL/COLerror.h"
#include "VXMdefinitionUsers.h"
#include "VXMdefinitionVersion.h"
#include "VXMengineInternal.h"
#include "VXMmessageDefinitionInternal.h"
#include "VXMtableConfig.h"
#include "VXMtableDefinitionInternal.h"
#include "VXMtableGrammarInternal.h"
#include "VXMtableMapSet.h"

namespace
{
// Calls Action on every table node of the subtree bound to pTable.
template <class F>
void forEachUse(VXMtableGrammarInternal& Grammar, const VXMtableDefinitionInternal* pTable,
                F Action)
{
   if (Grammar.isNode())
   {
      if (Grammar.isBoundTo(pTable))
         Action(Grammar);
      return;
   }
   for (unsigned i = 0, n = Grammar.countOfSubGrammar(); i < n; ++i)
      forEachUse(*Grammar.subGrammar(i), pTable, Action);
}
} // namespace

void VXMtableDefinitionInternal::removeMapSet(unsigned SetIndex)
{
   VXMdefinitionChanged();
   COL_PRE(SetIndex < countOfMapSet());
   VXMengineInternal& Engine = *rootEngine();
   const unsigned MapSetIndex = SetIndex;
   const COLstring Object = "Map set " + VXMquotedName(mapSetConst(SetIndex).name()) +
                            " of table " + VXMquotedName(tableName()) + " in configuration " +
                            VXMquotedName(Engine.configName(Engine.currentConfig()));
   VXMrefuseRemovalWhileUsed(Object, VXMfirstUserOfMapSet(Engine, this, MapSetIndex));
   // The definition file holds at least one map set per table and configuration, and every
   // reader of a table takes one: a table without any could be neither saved nor loaded.
   if (countOfMapSet() == 1)
      throw COLerror(Object +
                         " is the only map set of the table in that configuration and cannot be "
                         "removed: a table keeps at least one.",
                     __LINE__, "VXMtableDefinitionMapSetRemoval", 0x80000100);
   for (unsigned m = 0, n = Engine.countOfMessage(); m < n; ++m)
      forEachUse(Engine.message(m)->tableGrammar(), this,
                 [&](VXMtableGrammarInternal& TableGrammar)
                 {
                    if (TableGrammar.tableMapSetIndex() > SetIndex)
                       TableGrammar.grammarConfig(Engine.currentConfig()).TableMapSetIndex--;
                 });
   currentTableConfig().removeMapSet(SetIndex);
}
