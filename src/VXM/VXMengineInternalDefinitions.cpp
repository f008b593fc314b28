// The engine-wide message and table definitions, and the steps that keep their
// per-configuration parts in line with the engine's configurations.
#include "../COL/COLerror.h"
#include "VXMengineInternal.h"
#include "VXMengineInternalPrivate.h"

VXMengineInternalPrivate::VXMengineInternalPrivate() = default;

VXMengineInternalPrivate::~VXMengineInternalPrivate()
{
   while (Configs.size() > 0)
      Configs.remove(Configs.size() - 1);
   clearDefinitions();
}

void VXMengineInternalPrivate::addConfigToDefinitions() {}
void VXMengineInternalPrivate::removeConfigFromDefinitions(unsigned) {}
void VXMengineInternalPrivate::clearDefinitions() {}
void VXMengineInternalPrivate::removeMessageDefinition(unsigned) {}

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
   return 0;
}

VXMtableDefinitionInternal* VXMengineInternal::table(unsigned TableIndex)
{
   COL_PRE(TableIndex < countOfTable());
   return nullptr;
}

const VXMtableDefinitionInternal* VXMengineInternal::table(unsigned TableIndex) const
{
   COL_PRE(TableIndex < countOfTable());
   return nullptr;
}

unsigned VXMengineInternal::addTable()
{
   throw COLerror("Table definitions are not available yet.", __LINE__, "VXMengineInternal",
                  0x80000100);
}

void VXMengineInternal::removeTable(unsigned TableIndex)
{
   COL_PRE(TableIndex < countOfTable());
}
