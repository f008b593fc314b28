/*
 * Runs an engine whose data lives in a versioned instance tree, with one version of the tree for
 * each configuration. Construction registers the types, creates the private object and binds it to
 * the tree's root instance. After a load, afterLoad() binds it again and restores run-time links
 * such as the engine pointer and the message indexes. Which configuration current() returns
 * depends on the tree's current version, so selecting a configuration means switching that
 * version. The VXTconfig methods that need the engine are defined at the end and reach it through
 * the back pointer.
 */
#include "VXTengineInternal.h"

#include "TREnamespace.h"
#include "TRErootInstance.h"

#include <atomic>
#include <mutex>

// The reflected root object, registered as "VMD". It owns the tree and is itself bound to that
// tree's root instance, which is why its destructor has to undo the binding by hand.
class VXTengineInternalPrivate : public TREcppClass
{
   TRE_REFLECTED_CLASS(VXTengineInternalPrivate, void, "VMD", false)
public:
   ~VXTengineInternalPrivate() override
   {
      // Objects first, then the tree they are bound to (the tree goes before this base).
      Plugin.invalidateValue();
      if (pInstance != nullptr)
      {
         // The link is cut on both sides, so neither the tree nor this object is left pointing at
         // the other while they are destroyed.
         pInstance->setCppClass(nullptr);
         pInstance = nullptr;
      }
   }

   // Declared before the members bound to it: C++ destroys members in reverse order, so the tree
   // outlives them.
   TRErootInstance Root;
   TREcppMemberComplex<VXTconfigPluginBase> Plugin;
   TREcppMemberVector<VXTtableDefinitionInternal> Table;
   TREcppMemberVector<VXTmessageDefinitionInternal> Message;
   TREcppMemberSimple<unsigned int> CurrentConfigIndex;
   TREcppMemberSimple<unsigned int> OutConfigIndex;
   TREcppMemberSimple<unsigned int> InConfigIndex;
   TREcppMemberSimple<bool> UseMachineDoubleTypeInJavaGeneration;
   TREcppMemberSimple<bool> RejectBadSegmentGrammar;
   VXTengineInternal* pOwner = nullptr;
};

uint16_t VXTengineInternalPrivate::initializeMembers(TREinstanceComplex* pInstance, TREtypeComplex* pType,
                                                     uint16_t First)
{
   TREmemberList List(pInstance, pType, First);
   List.add(Plugin, "Plugin");
   List.add(Table, "Table", false, true);
   List.add(Message, "Message", false, true);
   List.add(CurrentConfigIndex, "CurrentConfigIndex", false, true);
   List.add(OutConfigIndex, "OutConfigIndex", false, true);
   List.add(InConfigIndex, "InConfigIndex", false, true);
   VXTaddWithDefault(List, pInstance, UseMachineDoubleTypeInJavaGeneration,
                     "UseMachineDoubleTypeInJavaGeneration", false);
   List.add(RejectBadSegmentGrammar, "RejectBadSegmentGrammar", false, true);
   return List.next();
}

namespace
{
std::atomic<bool> TypesRegistered{false};
}

void VXTengineInternal::registerTypes()
{
   // Once registration is done, callers leave here without taking the lock. The acquire load pairs
   // with the release store at the end, so a thread that sees true also sees the finished
   // registrations.
   if (TypesRegistered.load(std::memory_order_acquire))
      return;
   std::lock_guard<COLmutex> Lock(TREnamespace::instance().mutex());
   // Checked again because another thread may have registered everything while this one waited for
   // the mutex. Relaxed order is enough, since the flag is set under the same mutex.
   if (TypesRegistered.load(std::memory_order_relaxed))
      return;
   // The flag is set only once everything is registered: a failure is tried again next time.
   // The reference and its step kinds: a reference read from a file must find the classes of
   // its steps even when this process has not made a reference of that kind yet.
   TREregisterReferenceTypes();
   VXTengineInternalPrivate::registerType();
   VXTregisterSegmentValidationRuleTypes();
   VXTregisterPluginTypes();
   TypesRegistered.store(true, std::memory_order_release);
}

VXTengineInternal::VXTengineInternal()
{
   // The types must be registered before the private object is created and bound to an instance.
   registerTypes();
   pMember = std::make_unique<VXTengineInternalPrivate>();
   pMember->pOwner = this;
   // Binding comes before the first use of Plugin, whose value is reached through the tree.
   pMember->attachInstance(&pMember->Root.instance());
   pMember->Plugin.value()->setRootEngine(this);
}

// Defaulted here, where VXTengineInternalPrivate is complete and unique_ptr can delete it.
VXTengineInternal::~VXTengineInternal() = default;

TREinstanceComplex& VXTengineInternal::rootInstance()
{
   return pMember->Root.instance();
}

// Code that replaces the tree's contents through this reference has to call afterLoad() next, so
// that the objects are bound to the new contents.
TRErootInstance& VXTengineInternal::root()
{
   return pMember->Root;
}

void VXTengineInternal::afterLoad()
{
   VXTengineInternalPrivate& M = *pMember;
   M.attachInstance(&M.Root.instance());
   // The engine pointer is not stored with the configuration, so a load cannot bring it back.
   current()->setRootEngine(this);
   for (uint32_t i = 0; i < countOfMessage(); ++i)
      message(i)->setIndex(i);
   for (uint32_t i = 0; i < countOfTable(); ++i)
      table(i)->ensureMapSet();
   // The stored index is checked against the number of configurations only at the end: with 2
   // configurations, a stored 5 selects configuration 0.
   const uint32_t Current = M.CurrentConfigIndex.get();
   for (uint32_t i = 0; i < countOfMessage(); ++i)
   {
      VXTmessageDefinitionInternal* pMessage = message(i);
      pMessage->messageGrammar()->setParent(nullptr);
      pMessage->tableGrammar()->setRoot();
      pMessage->tableGrammar()->setMessageDefinition(pMessage);
   }
   // A stored index naming no configuration leaves the first one current.
   setCurrentConfig(Current < countOfConfig() ? Current : 0);
}

uint32_t VXTengineInternal::countOfConfig() const
{
   return pMember->Root.countOfVersion();
}

uint32_t VXTengineInternal::currentConfig() const
{
   return pMember->CurrentConfigIndex.get();
}

// The check comes before the cast to uint16_t, so an index too large for a version number fails
// instead of being cut down to a valid one. The tree is switched first and the index recorded
// afterwards.
void VXTengineInternal::setCurrentConfig(uint32_t ConfigIndex)
{
   const uint32_t CountOfVersion = countOfConfig();
   COL_PRE(ConfigIndex < CountOfVersion);
   pMember->Root.setCurrentVersion(uint16_t(ConfigIndex));
   // Selecting the same configuration again leaves the stored value untouched.
   if (pMember->CurrentConfigIndex.get() != ConfigIndex)
      pMember->CurrentConfigIndex.set(ConfigIndex);
}

void VXTengineInternal::addConfig()
{
   // The new configuration starts as a copy of the current one.
   pMember->Root.addVersion(pMember->Root.currentVersion());
   // The new version is the last one: if there were 2 configurations there are now 3, and index 2
   // becomes current. The next call then works on the copy and not on the original.
   pMember->Root.setCurrentVersion(uint16_t(countOfConfig() - 1));
   // The copy does not keep the plug-in it was copied with; it gets a new one of the first kind in
   // the factory.
   current()->setPlugin(0);
}

// Only the current version can be reached through current(), so the tree is switched to
// ConfigIndex, the object is fetched and the earlier version is selected again. The stored current
// index is not touched.
VXTconfigPluginBase* VXTengineInternal::configPluginBase(uint32_t ConfigIndex)
{
   COL_PRE(ConfigIndex < countOfConfig());
   const uint16_t Saved = pMember->Root.currentVersion();
   pMember->Root.setCurrentVersion(uint16_t(ConfigIndex));
   VXTconfigPluginBase* pResult = nullptr;
   try
   {
      pResult = current();
   }
   catch (...)
   {
      // A failed fetch must not leave the tree on the other configuration, so the earlier version
      // is restored before the exception goes on.
      pMember->Root.setCurrentVersion(Saved);
      throw;
   }
   try
   {
      pMember->Root.setCurrentVersion(Saved);
   }
   catch (const COLerror&)
   {
   }
   return pResult;
}

VXTconfigPluginBase* VXTengineInternal::current()
{
   return pMember->Plugin.value();
}

uint32_t VXTengineInternal::inConfigIndex() const
{
   return pMember->InConfigIndex.get();
}

void VXTengineInternal::setInConfigIndex(uint32_t Index)
{
   pMember->InConfigIndex.set(Index);
}

uint32_t VXTengineInternal::outConfigIndex() const
{
   return pMember->OutConfigIndex.get();
}

void VXTengineInternal::setOutConfigIndex(uint32_t Index)
{
   pMember->OutConfigIndex.set(Index);
}

bool VXTengineInternal::useMachineDoubleTypeInJavaGeneration() const
{
   return pMember->UseMachineDoubleTypeInJavaGeneration.get();
}

void VXTengineInternal::setUseMachineDoubleTypeInJavaGeneration(bool Flag)
{
   pMember->UseMachineDoubleTypeInJavaGeneration.set(Flag);
}

bool VXTengineInternal::rejectBadSegmentGrammar() const
{
   return pMember->RejectBadSegmentGrammar.get();
}

void VXTengineInternal::setRejectBadSegmentGrammar(bool Flag)
{
   pMember->RejectBadSegmentGrammar.set(Flag);
}

uint32_t VXTengineInternal::countOfTable() const
{
   return pMember->Table.size();
}

VXTtableDefinitionInternal* VXTengineInternal::table(uint32_t TableIndex)
{
   return pMember->Table[TableIndex];
}

VXTtableDefinitionInternal* VXTengineInternal::insertTable(uint32_t TableIndex)
{
   return pMember->Table.insert(TableIndex);
}

void VXTengineInternal::removeTable(uint32_t TableIndex)
{
   pMember->Table.remove(TableIndex);
}

void VXTengineInternal::clearTable()
{
   pMember->Table.clear();
}

uint32_t VXTengineInternal::countOfMessage() const
{
   return pMember->Message.size();
}

VXTmessageDefinitionInternal* VXTengineInternal::message(uint32_t MessageIndex)
{
   COL_PRE(MessageIndex < countOfMessage());
   return pMember->Message[MessageIndex];
}

VXTmessageDefinitionInternal* VXTengineInternal::insertMessage(uint32_t MessageIndex)
{
   return pMember->Message.insert(MessageIndex);
}

void VXTengineInternal::removeMessage(uint32_t MessageIndex)
{
   pMember->Message.remove(MessageIndex);
}

void VXTengineInternal::clearMessage()
{
   pMember->Message.clear();
}

// The engine-related operations of the Config, through its engine back pointer.
namespace
{
// The "no message" value has to be tested first, because Engine.message() requires an index below
// the message count.
VXTmessageDefinitionInternal* messageAt(VXTengineInternal& Engine, uint32_t Index)
{
   return Index == 0xFFFFFFFF ? nullptr : Engine.message(Index);
}

// Set selects which of the two indexes is written, so one search serves both kinds of message. The
// loop counts down and writes at each match: matches at 4 and 1 write 4, then 1. A message that is
// not in the engine's list leaves the index as it was.
void setMessageIndex(VXTengineInternal& Engine, VXTmessageDefinitionInternal* pMessage, void (VXTconfigPluginBase::*Set)(unsigned int))
{
   if (pMessage == nullptr)
   {
      (Engine.current()->*Set)(0xFFFFFFFF);
      return;
   }
   // The lowest matching index is the one left.
   for (uint32_t i = Engine.countOfMessage(); i-- > 0;)
      if (Engine.message(i) == pMessage)
         (Engine.current()->*Set)(i);
}
} // namespace

// Reads the index from the engine's current configuration, which need not be the one this object
// belongs to.
VXTmessageDefinitionInternal* VXTconfig::ackMessage()
{
   return messageAt(*pRootEngine, pRootEngine->current()->ackMessageIndex());
}

void VXTconfig::setAckMessage(VXTmessageDefinitionInternal* pMessage)
{
   setMessageIndex(*pRootEngine, pMessage, &VXTconfigPluginBase::setAckMessageIndex);
}

// Uses an index of its own, so the same message can be both the acknowledgement and the ignore
// message.
VXTmessageDefinitionInternal* VXTconfig::ignoreMessage()
{
   return messageAt(*pRootEngine, pRootEngine->current()->ignoreMessageIndex());
}

void VXTconfig::setIgnoreMessage(VXTmessageDefinitionInternal* pMessage)
{
   setMessageIndex(*pRootEngine, pMessage, &VXTconfigPluginBase::setIgnoreMessageIndex);
}

// No configuration is looked up here, unlike in the message methods above; the engine answers
// directly.
bool VXTconfig::rejectBadSegmentGrammar() const
{
   return pRootEngine->rejectBadSegmentGrammar();
}

void VXTconfig::setRejectBadSegmentGrammar(bool Flag)
{
   pRootEngine->setRejectBadSegmentGrammar(Flag);
}
