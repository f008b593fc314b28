// The engine-wide message and table definitions, and the steps that keep their
// per-configuration parts in line with the engine's configurations.
#include "../COL/COLerror.h"
#include "VXMengineInternal.h"
#include "VXMengineInternalPrivate.h"
#include "VXMtableDefinitionInternal.h"
#include "VXMtableGrammarInternal.h"

namespace
{
int asIndex(unsigned Index)
{
   return Index > 0x7FFFFFFFu ? -1 : static_cast<int>(Index);
}
} // namespace

VXMengineInternalPrivate::VXMengineInternalPrivate() = default;

VXMengineInternalPrivate::~VXMengineInternalPrivate()
{
   while (Configs.size() > 0)
      Configs.remove(Configs.size() - 1);
   clearDefinitions();
}

void VXMengineInternalPrivate::addConfigToDefinitions()
{
   for (COLauto<VXMtableDefinitionInternal>& Table : Tables)
      Table->addConfig();
}

void VXMengineInternalPrivate::removeConfigFromDefinitions(unsigned ConfigIndex)
{
   for (COLauto<VXMtableDefinitionInternal>& Table : Tables)
      Table->removeConfig(ConfigIndex);
}

void VXMengineInternalPrivate::removeMessageDefinition(unsigned) {}

void VXMengineInternalPrivate::clearDefinitions()
{
   while (Tables.size() > 0)
      Tables.remove(Tables.size() - 1);
}

unsigned VXMengineInternal::countOfMessage() const
{
   return 0;
}

VXMmessageDefinitionInternal* VXMengineInternal::message(unsigned MessageIndex)
{
   COL_PRE_AT("VXMengineInternal", MessageIndex < countOfMessage());
   return nullptr;
}

const VXMmessageDefinitionInternal* VXMengineInternal::message(unsigned MessageIndex) const
{
   COL_PRE_AT("VXMengineInternal", MessageIndex < countOfMessage());
   return nullptr;
}

unsigned VXMengineInternal::appendMessage()
{
   throw COLerror("Message definitions are not available yet.", __LINE__, "VXMengineInternal",
                  0x80000100);
}

int VXMengineInternal::messageByName(const COLstring&) const
{
   return -1;
}

COLstring VXMengineInternal::uniqueMessageName(const COLstring& Base) const
{
   return Base;
}

unsigned VXMengineInternal::countOfTable() const
{
   return pMember->Tables.size();
}

VXMtableDefinitionInternal* VXMengineInternal::table(unsigned TableIndex)
{
   return pMember->Tables[asIndex(TableIndex)].get();
}

const VXMtableDefinitionInternal* VXMengineInternal::table(unsigned TableIndex) const
{
   return pMember->Tables[asIndex(TableIndex)].get();
}

unsigned VXMengineInternal::addTable()
{
   VXMtableDefinitionInternal* pTable = new VXMtableDefinitionInternal;
   pMember->Tables.push_back(COLauto<VXMtableDefinitionInternal>()).reset(pTable);
   pTable->setRootEngine(this);
   return pMember->Tables.size() - 1;
}

void VXMengineInternal::removeTable(unsigned TableIndex)
{
   if (TableIndex < countOfTable() && countOfMessage() > 0)
   {
      // Table grammar nodes bound to the definition are left bound to none, so that no node
      // refers to a deleted table definition.
      const VXMtableDefinitionInternal* pRemoved = table(TableIndex);
      for (VXMtableGrammarInternal* pNode = VXMtableGrammarInternal::firstInEngine(message(0));
           pNode; pNode = pNode->next())
      {
         if (pNode->table() == pRemoved)
            pNode->setTable(nullptr);
      }
   }
   pMember->Tables.remove(asIndex(TableIndex));
}
