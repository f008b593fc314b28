/*
 * Holds a table column's attributes and its equation pairs, one pair for each engine
 * configuration. A new column has neither a table nor pairs, so setTable has to run before
 * addConfig and before the equation getters without an index, which reach the engine through the
 * table. The pairs are found by configuration index alone, so additions and removals must keep
 * step with the engine's own list. Changes to equations and pairs are announced through
 * VXMdefinitionChanged before the data is touched.
 */
#include "VXMcolumnDefinition.h"

#include "../COL/COLcheck.h"
#include "VXMdataType.h"
#include "VXMdefinitionVersion.h"
#include "VXMengineInternal.h"
#include "VXMtableDefinitionInternal.h"

VXMcolumnDefinition::VXMcolumnDefinition()
    : ColumnId(0), Type(VXMstringType), IsKey(false), pTable(nullptr)
{
}

VXMtableDefinitionInternal* VXMcolumnDefinition::table() const
{
   COL_PRE(pTable != NULL);
   return pTable;
}

void VXMcolumnDefinition::setTable(VXMtableDefinitionInternal* ipTable)
{
   VXMdefinitionChanged();
   COL_PRE(ipTable != NULL);
   pTable = ipTable;
   // A table without a root engine gives null here, which the next check refuses.
   LANengine* pEngine = pTable->rootEngine() ? pTable->rootEngine()->pythonEngine() : nullptr;
   COL_PRE(pEngine != NULL);
   Configs.resize(int(pTable->rootEngine()->countOfConfig()));
   // Every pair is bound again, including those the column held before this call.
   for (VXMcolumnConfig& Config : Configs)
   {
      Config.IncomingEquation.setEngine(pEngine);
      Config.OutgoingEquation.setEngine(pEngine);
   }
}

void VXMcolumnDefinition::addConfig()
{
   VXMdefinitionChanged();
   LANengine* pEngine = table()->rootEngine()->pythonEngine();
   // The binding goes through the returned reference, because the temporary passed in is gone
   // after this line.
   VXMcolumnConfig& Config = Configs.push_back(VXMcolumnConfig());
   Config.IncomingEquation.setEngine(pEngine);
   Config.OutgoingEquation.setEngine(pEngine);
}

void VXMcolumnDefinition::removeConfig(unsigned ConfigIndex)
{
   VXMdefinitionChanged();
   // Later pairs move down: after removing index 1 of three, the former pair 2 answers to index 1.
   Configs.remove(int(ConfigIndex));
}
unsigned VXMcolumnDefinition::countOfConfig() const
{
   return unsigned(Configs.size());
}
VXMcolumnConfig& VXMcolumnDefinition::config(unsigned ConfigIndex)
{
   return Configs[int(ConfigIndex)];
}
const VXMcolumnConfig& VXMcolumnDefinition::config(unsigned ConfigIndex) const
{
   return Configs[int(ConfigIndex)];
}

const COLstring& VXMcolumnDefinition::incomingEquation(unsigned ConfigIndex) const
{
   return config(ConfigIndex).IncomingEquation.code();
}

void VXMcolumnDefinition::setIncomingEquation(unsigned ConfigIndex, const COLstring& Text)
{
   VXMdefinitionChanged();
   config(ConfigIndex).IncomingEquation.setCode(Text);
}

const COLstring& VXMcolumnDefinition::outgoingEquation(unsigned ConfigIndex) const
{
   return config(ConfigIndex).OutgoingEquation.code();
}

void VXMcolumnDefinition::setOutgoingEquation(unsigned ConfigIndex, const COLstring& Text)
{
   VXMdefinitionChanged();
   config(ConfigIndex).OutgoingEquation.setCode(Text);
}

LANfunction& VXMcolumnDefinition::incomingEquation()
{
   // The current configuration is looked up on each call, so a reference obtained earlier does not
   // follow a later switch.
   return config(table()->rootEngine()->currentConfig()).IncomingEquation;
}

LANfunction& VXMcolumnDefinition::outgoingEquation()
{
   return config(table()->rootEngine()->currentConfig()).OutgoingEquation;
}
