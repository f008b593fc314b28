// The engine-wide message and table definitions, and the steps that keep their
// per-configuration parts in line with the engine's configurations.
#include "../COL/COLerror.h"
#include "VXMuniqueName.h"
#include "VXMdefinitionUsers.h"
#include "VXMdefinitionVersion.h"
#include "VXMelementNameClash.h"
#include "VXMengineInternal.h"
#include "VXMengineInternalPrivate.h"
#include "VXMmessageDefinitionInternal.h"
#include "VXMtableDefinitionInternal.h"
#include "VXMtableGrammarInternal.h"

namespace
{
int asIndex(unsigned Index)
{
   // Values above 0x7FFFFFFF all become -1, so a huge index can't turn into some other number in
   // the cast: 5 stays 5, while 0x80000000 and 0xFFFFFFFF both give -1.
   return Index > 0x7FFFFFFFu ? -1 : static_cast<int>(Index);
}
} // namespace

VXMengineInternalPrivate::VXMengineInternalPrivate() = default;

// The body runs while every member is still alive, the log stream and the Python engine included.
// Configurations go first and one by one, without removeConfigFromDefinitions, because the
// definitions are destroyed whole right after.
VXMengineInternalPrivate::~VXMengineInternalPrivate()
{
   while (Configs.size() > 0)
      Configs.remove(Configs.size() - 1);
   clearDefinitions();
}

// Part i of a definition belongs to configuration i, so each table and each message must gain its
// part whenever a configuration is added.
void VXMengineInternalPrivate::addConfigToDefinitions()
{
   VXMdefinitionChanged();
   for (COLauto<VXMtableDefinitionInternal>& Table : Tables)
      Table->addConfig();
   for (COLauto<VXMmessageDefinitionInternal>& Message : Messages)
      Message->addConfig();
}

// The same ConfigIndex goes to all definitions; one left out would keep a part too many and no
// longer line up with the configuration list.
void VXMengineInternalPrivate::removeConfigFromDefinitions(unsigned ConfigIndex)
{
   VXMdefinitionChanged();
   for (COLauto<VXMtableDefinitionInternal>& Table : Tables)
      Table->removeConfig(ConfigIndex);
   for (COLauto<VXMmessageDefinitionInternal>& Message : Messages)
      Message->removeConfig(ConfigIndex);
}

void VXMengineInternalPrivate::removeMessageDefinition(unsigned MessageIndex)
{
   VXMdefinitionChanged();
   // Later definitions move down one place: after removing 1 of 0, 1, 2, the former 2 is found at
   // 1. Indexes held elsewhere must already allow for that.
   Messages.remove(asIndex(MessageIndex));
}

void VXMengineInternalPrivate::clearDefinitions()
{
   VXMdefinitionChanged();
   // Taking the last element each time means no remaining element has to shift.
   while (Tables.size() > 0)
      Tables.remove(Tables.size() - 1);
   while (Messages.size() > 0)
      Messages.remove(Messages.size() - 1);
}

unsigned VXMengineInternal::countOfMessage() const
{
   return pMember->Messages.size();
}

VXMmessageDefinitionInternal* VXMengineInternal::message(unsigned MessageIndex)
{
   COL_PRE_AT("VXMengineInternal", MessageIndex < countOfMessage());
   // The engine keeps ownership; the pointer is good only until the definition is removed or the
   // engine is cleared.
   return pMember->Messages[MessageIndex].get();
}

const VXMmessageDefinitionInternal* VXMengineInternal::message(unsigned MessageIndex) const
{
   COL_PRE_AT("VXMengineInternal", MessageIndex < countOfMessage());
   return pMember->Messages[MessageIndex].get();
}

unsigned VXMengineInternal::appendMessage()
{
   VXMdefinitionChanged();
   VXMmessageDefinitionInternal* pMessage = new VXMmessageDefinitionInternal;
   // An empty owner is pushed first and the new slot then takes the object, so two owners never
   // hold the same pointer.
   pMember->Messages.push_back(COLauto<VXMmessageDefinitionInternal>()).reset(pMessage);
   const unsigned Index = pMember->Messages.size() - 1;
   // The index is known only after the push: with three messages before, the new one is told 3.
   pMessage->setRootEngine(this, Index);
   return Index;
}

// Searches from the front, so of several definitions with the same name the lowest index is
// returned; -1 means none.
int VXMengineInternal::messageByName(const COLstring& Name) const
{
   for (unsigned i = 0; i < countOfMessage(); ++i)
      if (message(i)->name() == Name)
         return static_cast<int>(i);
   return -1;
}

COLstring VXMengineInternal::uniqueMessageName(const COLstring& Base) const
{
   // Nor the name of a segment or composite: the schemas name one element after each.
   return VXMuniqueName(Base,
                        [this](const COLstring& Name)
                        {
                           // True means the name is taken. With "Message" borne by a message and
                           // "Message1" by a segment, the result is "Message2".
                           return messageByName(Name) != -1 ||
                                  VXMnameOfAnotherKind(*this, -1, Name, VXMelementKind::Message);
                        });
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
   VXMdefinitionChanged();
   VXMtableDefinitionInternal* pTable = new VXMtableDefinitionInternal;
   pMember->Tables.push_back(COLauto<VXMtableDefinitionInternal>()).reset(pTable);
   // Unlike a message, a table is given only its engine and not its position.
   pTable->setRootEngine(this);
   return pMember->Tables.size() - 1;
}

void VXMengineInternal::removeTable(unsigned TableIndex)
{
   VXMdefinitionChanged();
   if (TableIndex < countOfTable())
   {
      // A table node left without its table could neither map a message nor be saved.
      const VXMtableDefinitionInternal* pRemoved = table(TableIndex);
      // The user search needs the live table, so it comes before the removal; when a user is found
      // the throw leaves the list as it was.
      VXMrefuseRemovalWhileUsed("Table " + VXMquotedName(pRemoved->tableName()),
                                VXMfirstUserOfTable(*this, pRemoved));
   }
   // An index at or past the count has no table to check for users and comes straight here.
   pMember->Tables.remove(asIndex(TableIndex));
}
