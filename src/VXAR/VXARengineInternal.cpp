/*
 * Manages the engine's configurations, messages and tables, all held in one private record.
 * Messages and tables belong to the whole engine but carry one slot for each configuration, so
 * adding or deleting a configuration also updates them. Composites, segments, enumerations and
 * date-time grammars belong to a single configuration, and their methods work on the current one.
 * At least one configuration must therefore exist before grammar methods are called, and
 * setCurrentConfig decides which lists they see.
 */
#include "VXARengineInternal.h"

#include "VXARcheck.h"

#include "../COL/COLerror.h"

VXARengineInternal::VXARengineInternal() : pMember(new VXARengineInternalPrivate)
{
   // This is the engine's own reference to the record; VXARdisposeEnginePrivate gives it back at
   // the end.
   pMember->AddRef();
   pMember->pEngine = this;
}

// An exception while references are dropped is swallowed, so that Release is still reached and
// nothing escapes from a noexcept function.
void VXARdisposeEnginePrivate(VXARengineInternalPrivate* pPrivate) noexcept
{
   // Grammars may refer to each other in cycles (a composite typed by itself): the records'
   // references are dropped first so that every record is freed with the engine. After a
   // failed read, lists may hold empty places.
   try
   {
      for (uint64_t i = 0; i < pPrivate->Arena.size(); ++i)
         if (pPrivate->Arena[i].get())
            pPrivate->Arena[i]->releaseReferences();
      for (uint64_t c = 0; c < pPrivate->ConfigurationList.size(); ++c)
      {
         VXARconfigPlugin* pPlugin = pPrivate->ConfigurationList[c].get();
         // The plug-in test is part of the loop condition because an empty place gives a null
         // pointer; such a place is then skipped without calling countOfComposite.
         for (uint32_t i = 0; pPlugin && i < pPlugin->countOfComposite(); ++i)
            if (pPlugin->composite(i))
               pPlugin->composite(i)->releaseReferences();
      }
   }
   catch (...)
   {
   }
   pPrivate->Release();
}

VXARengineInternal::~VXARengineInternal()
{
   VXARdisposeEnginePrivate(pMember);
}

// Needs at least one configuration and a current index inside the list; the lookup itself makes no
// check of its own.
VXARconfigPlugin& VXARengineInternal::current() const
{
   return *pMember->ConfigurationList[pMember->CurrentConfig];
}

void VXARengineInternal::setCurrentConfig(unsigned long ConfigIndex)
{
   VXAR_PRE(ConfigIndex < pMember->ConfigurationList.size(),
            "ConfigIndex < pMember->ConfigurationList.size()");
   pMember->CurrentConfig = ConfigIndex;
}

VXARconfigPlugin* VXARengineInternal::configPlugin(unsigned long ConfigIndex) const
{
   return pMember->ConfigurationList[ConfigIndex].get();
}

VXARconfig* VXARengineInternal::config() const
{
   return current().config();
}

COLstring& VXARengineInternal::configName(unsigned long ConfigIndex)
{
   VXAR_PRE(ConfigIndex < pMember->ConfigurationList.size(),
            "ConfigIndex < pMember->ConfigurationList.size()");
   return pMember->ConfigurationList[ConfigIndex]->configName();
}

void VXARengineInternal::renameConfig(unsigned long ConfigIndex, const COLstring& Name)
{
   // The index is checked inside configName, which returns a writable reference to the stored
   // name.
   configName(ConfigIndex) = Name;
}

uint32_t VXARengineInternal::configPluginId(unsigned long ConfigIndex) const
{
   return pMember->ConfigurationList[ConfigIndex]->classObject()->id();
}

// The plug-in is put under a counted reference at once, so it is freed if init throws. Only after
// it has joined the list do the messages and tables get their extra slot, which matches its place
// at the end.
void VXARengineInternal::addConfig(const COLstring& Name, uint32_t KindPosition)
{
   COLref<VXARconfigPlugin> Plugin(
       VXARconfigPluginFactoryInstance().classObjectAt(KindPosition)->create());
   Plugin->init(this, Name);
   pMember->ConfigurationList.push_back(Plugin);
   for (uint64_t i = 0; i < pMember->Message.size(); ++i)
      pMember->Message[i]->addConfig();
   for (uint64_t i = 0; i < pMember->Table.size(); ++i)
      pMember->Table[i]->addConfig();
}

// Both conditions are checked before anything changes: the index must exist and one configuration
// must remain. The same index is then removed from each message and table, since their slots run
// parallel to the configuration list.
void VXARengineInternal::deleteConfig(unsigned long ConfigIndex)
{
   VXAR_PRE(ConfigIndex < pMember->ConfigurationList.size(),
            "ConfigIndex < pMember->ConfigurationList.size()");
   VXAR_PRE(pMember->ConfigurationList.size() > 1, "pMember->ConfigurationList.size() > 1");
   pMember->ConfigurationList.remove(ConfigIndex);
   for (uint64_t i = 0; i < pMember->Message.size(); ++i)
      pMember->Message[i]->removeConfig(ConfigIndex);
   for (uint64_t i = 0; i < pMember->Table.size(); ++i)
      pMember->Table[i]->removeConfig(ConfigIndex);
   // Places behind the removed one move down by one. With current index 2, deleting configuration
   // 0 makes it 1, which is still the same configuration.
   if (pMember->CurrentConfig > ConfigIndex)
      setCurrentConfig(pMember->CurrentConfig - 1);
}

unsigned long VXARengineInternal::ackMessageIndex(unsigned long ConfigIndex) const
{
   return pMember->ConfigurationList[ConfigIndex]->ackMessageIndex();
}

void VXARengineInternal::setAckMessageIndex(unsigned long ConfigIndex, unsigned long Index)
{
   pMember->ConfigurationList[ConfigIndex]->setAckMessageIndex(Index);
}

unsigned long VXARengineInternal::ignoreMessageIndex(unsigned long ConfigIndex) const
{
   return pMember->ConfigurationList[ConfigIndex]->ignoreMessageIndex();
}

void VXARengineInternal::setIgnoreMessageIndex(unsigned long ConfigIndex, unsigned long Index)
{
   pMember->ConfigurationList[ConfigIndex]->setIgnoreMessageIndex(Index);
}

VXARmessageDefinitionInternal* VXARengineInternal::message(unsigned long MessageIndex) const
{
   COL_PRE(MessageIndex < countOfMessage());
   return pMember->Message[MessageIndex].get();
}

unsigned long VXARengineInternal::addMessage()
{
   insertMessage(pMember->Message.size());
   // The message was put at the old count, so its index is the new count minus one.
   return pMember->Message.size() - 1;
}

void VXARengineInternal::insertMessage(unsigned long MessageIndex)
{
   // The message gets a slot for each existing configuration from the start; addConfig and
   // deleteConfig only adjust the number later. Its table grammar is created before it enters the
   // list.
   COLref<VXARmessageDefinitionInternal> Message(new VXARmessageDefinitionInternal(countOfConfig()));
   Message->createTableGrammar();
   pMember->Message.insert(Message, MessageIndex);
}

// The message indexes are corrected in each configuration, not just the current one, because
// messages are shared. When message 3 is removed, a stored 3 becomes 0xFFFFFFFF, a stored 5
// becomes 4 and a stored 2 stays.
void VXARengineInternal::removeMessage(unsigned long MessageIndex)
{
   for (uint64_t c = 0; c < pMember->ConfigurationList.size(); ++c)
   {
      VXARconfigPlugin& Plugin = *pMember->ConfigurationList[c];
      // The loop works on the addresses of the two stored indexes, so one piece of code updates
      // both in place.
      for (unsigned long* pIndex : {&Plugin.ackMessageIndex(), &Plugin.ignoreMessageIndex()})
      {
         if (*pIndex == MessageIndex)
            *pIndex = 0xFFFFFFFF;
         else if (*pIndex > MessageIndex && *pIndex != 0xFFFFFFFF)
            --*pIndex;
      }
   }
   pMember->Message.remove(MessageIndex);
}

VXARtableDefinitionInternal* VXARengineInternal::table(unsigned long TableIndex) const
{
   return pMember->Table[TableIndex].get();
}

unsigned long VXARengineInternal::addTable()
{
   insertTable(pMember->Table.size());
   return pMember->Table.size() - 1;
}

void VXARengineInternal::insertTable(unsigned long TableIndex)
{
   // As with messages, the number of slots must equal the number of configurations, because
   // addConfig and deleteConfig change it only by one at a time.
   pMember->Table.insert(
       COLref<VXARtableDefinitionInternal>(new VXARtableDefinitionInternal(countOfConfig())),
       TableIndex);
}

void VXARengineInternal::removeTable(unsigned long TableIndex)
{
   pMember->Table.remove(TableIndex);
}

uint32_t VXARengineInternal::countOfComposite() const
{
   // The count and the indexes hold for the current configuration only; after setCurrentConfig the
   // same index can mean another composite.
   return current().countOfComposite();
}

VXARcompositeGrammar* VXARengineInternal::composite(unsigned long CompositeIndex) const
{
   // The check uses the full unsigned long before the cast, so an index too large for 32 bits is
   // not cut down to one that looks valid.
   COL_PRE(CompositeIndex < countOfComposite());
   return current().composite(static_cast<uint32_t>(CompositeIndex));
}

unsigned long VXARengineInternal::addComposite()
{
   // 0xFFFFFFFF is the append mark of the plug-in's add methods, so the new composite is last and
   // its index is the count minus one.
   current().addComposite(new VXARcompositeGrammar, 0xFFFFFFFF);
   return countOfComposite() - 1;
}

void VXARengineInternal::insertComposite(unsigned long CompositeIndex)
{
   current().addComposite(new VXARcompositeGrammar, static_cast<uint32_t>(CompositeIndex));
}

void VXARengineInternal::removeComposite(unsigned long CompositeIndex)
{
   COL_PRE(CompositeIndex < countOfComposite());
   current().removeComposite(static_cast<uint32_t>(CompositeIndex));
}

uint32_t VXARengineInternal::countOfSegment() const
{
   return current().countOfSegment();
}

VXARsegmentGrammar* VXARengineInternal::segment(unsigned long SegmentIndex) const
{
   COL_PRE(SegmentIndex < countOfSegment());
   return current().segment(static_cast<uint32_t>(SegmentIndex));
}

unsigned long VXARengineInternal::addSegment()
{
   current().addSegment(new VXARsegmentGrammar, 0xFFFFFFFF);
   return countOfSegment() - 1;
}

void VXARengineInternal::insertSegment(unsigned long SegmentIndex)
{
   // The index names the place the new segment takes; 0xFFFFFFFF is not a place here but appends.
   current().addSegment(new VXARsegmentGrammar, static_cast<uint32_t>(SegmentIndex));
}

void VXARengineInternal::removeSegment(unsigned long SegmentIndex)
{
   COL_PRE(SegmentIndex < countOfSegment());
   current().removeSegment(static_cast<uint32_t>(SegmentIndex));
}

uint32_t VXARengineInternal::countOfEnumerationGrammar() const
{
   return current().countOfEnumerationGrammar();
}

VXARenumerationGrammar* VXARengineInternal::enumerationGrammar(unsigned long EnumIndex) const
{
   COL_PRE(EnumIndex < countOfEnumerationGrammar());
   return current().enumerationGrammar(static_cast<uint32_t>(EnumIndex));
}

unsigned long VXARengineInternal::addEnumerationGrammar()
{
   current().addEnumerationGrammar(new VXARenumerationGrammar, 0xFFFFFFFF);
   return countOfEnumerationGrammar() - 1;
}

void VXARengineInternal::insertEnumerationGrammar(unsigned long EnumIndex)
{
   // The count itself is allowed, as it means the place after the last grammar. With three
   // grammars the valid places are 0 to 3.
   COL_PRE(EnumIndex <= countOfEnumerationGrammar());
   current().addEnumerationGrammar(new VXARenumerationGrammar, static_cast<uint32_t>(EnumIndex));
}

void VXARengineInternal::removeEnumerationGrammar(unsigned long EnumIndex)
{
   COL_PRE(EnumIndex < countOfEnumerationGrammar());
   current().removeEnumerationGrammar(static_cast<uint32_t>(EnumIndex));
}

uint32_t VXARengineInternal::countOfDateTimeGrammar() const
{
   return current().countOfDateTimeGrammar();
}

VXARdateTimeGrammar* VXARengineInternal::dateTimeGrammar(unsigned long DateTimeIndex) const
{
   COL_PRE(DateTimeIndex < countOfDateTimeGrammar());
   return current().dateTimeGrammar(static_cast<uint32_t>(DateTimeIndex));
}

unsigned long VXARengineInternal::addDateTimeGrammar()
{
   current().addDateTimeGrammar(new VXARdateTimeGrammar, 0xFFFFFFFF);
   // Read after the append, so the count already includes the new grammar.
   return countOfDateTimeGrammar() - 1;
}

void VXARengineInternal::insertDateTimeGrammar(unsigned long DateTimeIndex)
{
   COL_PRE(DateTimeIndex <= countOfDateTimeGrammar());
   current().addDateTimeGrammar(new VXARdateTimeGrammar, static_cast<uint32_t>(DateTimeIndex));
}

void VXARengineInternal::removeDateTimeGrammar(unsigned long DateTimeIndex)
{
   // Removal needs an existing grammar, so the count itself is refused here although
   // insertDateTimeGrammar accepts it.
   COL_PRE(DateTimeIndex < countOfDateTimeGrammar());
   current().removeDateTimeGrammar(static_cast<uint32_t>(DateTimeIndex));
}
