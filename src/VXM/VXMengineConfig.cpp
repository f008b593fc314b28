/*
 * Edits one configuration's state, kept in a private object, so that an edit leaves no reference
 * to what it removed. Adding a grammar appends it to its owning list and returns its index;
 * removing one deletes it, then clears the sub-fields and segment fields that pointed to it, and
 * later grammars move down an index. Match order entries are list nodes for which a host may hold
 * handles, so the handles are ended before the nodes go. Changes to the name, the engine link or
 * the grammar lists call VXMdefinitionChanged before they touch the data.
 */
#include "VXMengineConfig.h"

#include "../COL/COLauto.h"
#include "../COL/COLerror.h"
#include "../LEG/LEGvector.h"
#include "VXMcompositeGrammar.h"
#include "VXMconfig.h"
#include "VXMdateTimeGrammar.h"
#include "VXMdefinitionHandle.h"
#include "VXMdefinitionVersion.h"
#include "VXMengineConfigPrivate.h"
#include "VXMengineInternal.h"
#include "VXMenumerationGrammar.h"

namespace
{
// A place of the match order is a list node: the handle a host holds for it ends with the node.
void removePlace(COLlist<uint32_t>& Order, COLlistPlace Place)
{
   // Ends the handle while the node still exists; after the remove, Place would point to a freed
   // node.
   VXMdefinitionHandleEnds(Place, VXMdefinitionKind::MatchPlace);
   Order.remove(Place);
}

void removeAllPlaces(COLlist<uint32_t>& Order)
{
   // The handles are ended in a pass of their own, with the list still whole, because the loop
   // reads the next place from each node.
   for (COLlistPlace Place = Order.first(); Place; Place = Place->next)
      VXMdefinitionHandleEnds(Place, VXMdefinitionKind::MatchPlace);
   Order.removeAll();
}
} // namespace

VXMengineConfig::VXMengineConfig() : pMember(new VXMengineConfigPrivate) {}

VXMengineConfig::~VXMengineConfig()
{
   // Deleting the private object destroys the list and its nodes without telling the handles, so
   // they are ended here first.
   removeAllPlaces(pMember->MatchOrder);
   delete pMember;
}

const COLstring& VXMengineConfig::name() const
{
   return pMember->Name;
}
void VXMengineConfig::setName(const COLstring& Name)
{
   VXMdefinitionChanged();
   pMember->Name = Name;
}
VXMengineInternal* VXMengineConfig::rootEngine() const
{
   return pMember->pRootEngine;
}

// The settings follow the new engine at once, but grammars already in the lists are not visited:
// date-time, composite and segment grammars get the engine that is set when they are added. Set
// the engine before adding grammars.
void VXMengineConfig::setRootEngine(VXMengineInternal* pEngine)
{
   VXMdefinitionChanged();
   pMember->pRootEngine = pEngine;
   pMember->Config.setRootEngine(pEngine);
}

VXMconfig& VXMengineConfig::config()
{
   return pMember->Config;
}
const VXMconfig& VXMengineConfig::config() const
{
   return pMember->Config;
}
uint32_t VXMengineConfig::ackMessageIndex() const
{
   return pMember->AckMessageIndex;
}
void VXMengineConfig::setAckMessageIndex(uint32_t MessageIndex)
{
   pMember->AckMessageIndex = MessageIndex;
}

namespace
{
// Appends a new grammar as an owned entry and returns its index.
template <class T> unsigned appendOwned(LEGvector<COLauto<T>>& List, T* pGrammar)
{
   // The entry is pushed empty and takes the pointer in place, so no COLauto that already owns the
   // grammar has to be copied into the list.
   List.push_back(COLauto<T>()).reset(pGrammar);
   return List.size() - 1;
}
} // namespace

unsigned VXMengineConfig::countOfDateTimeGrammar() const
{
   return pMember->DateTimeGrammars.size();
}

// The list keeps ownership: the pointer is good until the grammar is removed or the configuration
// destroyed, and callers must not delete it.
VXMdateTimeGrammar* VXMengineConfig::dateTimeGrammar(unsigned DateTimeIndex) const
{
   return pMember->DateTimeGrammars[static_cast<int>(DateTimeIndex)].get();
}

unsigned VXMengineConfig::addDateTimeGrammar()
{
   VXMdefinitionChanged();
   VXMdateTimeGrammar* pGrammar = new VXMdateTimeGrammar;
   const unsigned Index = appendOwned(pMember->DateTimeGrammars, pGrammar);
   pGrammar->setRootEngine(pMember->pRootEngine);
   return Index;
}

void VXMengineConfig::removeDateTimeGrammar(unsigned DateTimeIndex)
{
   VXMdefinitionChanged();
   // The address is taken before the removal, because afterwards the index names the following
   // grammar or none. From then on it serves for comparison and must not be followed.
   const VXMdateTimeGrammar* pRemoved =
       DateTimeIndex < countOfDateTimeGrammar() ? dateTimeGrammar(DateTimeIndex) : nullptr;
   pMember->DateTimeGrammars.remove(static_cast<int>(DateTimeIndex));
   pMember->forgetSubFieldGrammar(pRemoved);
}

unsigned VXMengineConfig::countOfComposite() const
{
   return pMember->Composites.size();
}

VXMcompositeGrammar* VXMengineConfig::composite(unsigned CompositeIndex) const
{
   return pMember->Composites[static_cast<int>(CompositeIndex)].get();
}

unsigned VXMengineConfig::addComposite()
{
   VXMdefinitionChanged();
   VXMcompositeGrammar* pGrammar = new VXMcompositeGrammar;
   const unsigned Index = appendOwned(pMember->Composites, pGrammar);
   pGrammar->setRootEngine(pMember->pRootEngine);
   return Index;
}

void VXMengineConfig::removeComposite(unsigned CompositeIndex)
{
   VXMdefinitionChanged();
   const VXMcompositeGrammar* pRemoved =
       CompositeIndex < countOfComposite() ? composite(CompositeIndex) : nullptr;
   // The composite leaves the list before the clean-up, so the loop over Composites does not visit
   // its own sub-fields. Sub-fields and segment fields can both refer to a composite, hence the
   // two passes below.
   pMember->Composites.remove(static_cast<int>(CompositeIndex));
   pMember->forgetSubFieldGrammar(pRemoved);
   pMember->forgetSegmentFieldType(pRemoved);
}

unsigned VXMengineConfig::countOfEnumerationGrammar() const
{
   return pMember->EnumerationGrammars.size();
}

VXMenumerationGrammar* VXMengineConfig::enumerationGrammar(unsigned EnumIndex) const
{
   return pMember->EnumerationGrammars[static_cast<int>(EnumIndex)].get();
}

unsigned VXMengineConfig::addEnumerationGrammar()
{
   VXMdefinitionChanged();
   return appendOwned(pMember->EnumerationGrammars, new VXMenumerationGrammar);
}

void VXMengineConfig::removeEnumerationGrammar(unsigned EnumIndex)
{
   VXMdefinitionChanged();
   const VXMenumerationGrammar* pRemoved =
       EnumIndex < countOfEnumerationGrammar() ? enumerationGrammar(EnumIndex) : nullptr;
   pMember->EnumerationGrammars.remove(static_cast<int>(EnumIndex));
   pMember->forgetSubFieldGrammar(pRemoved);
}

// A sub-field whose grammar was removed becomes a plain string without the pointer, so that
// nothing follows a pointer to a deleted grammar.
void VXMengineConfigPrivate::forgetSubFieldGrammar(const void* pRemoved)
{
   VXMdefinitionChanged();
   for (COLauto<VXMcompositeGrammar>& Composite : Composites)
   {
      for (unsigned i = 0; i < Composite->countOfField(); ++i)
      {
         VXMcompositeSubField* pField = Composite->field(i);
         const VXMdataType Type = pField->dataType();
         // Holds the grammar that the data type puts to use; it stays null for types that use
         // none, such as a string.
         const void* pUsed = nullptr;
         if (Type == VXMcompositeType)
            pUsed = pField->compositeType();
         else if (Type == VXMdateTimeType)
            pUsed = pField->dateTimeGrammar();
         else if (Type == VXMenumerationType)
            pUsed = pField->enumerationGrammar();
         if (pUsed == pRemoved)
            pField->setDataType(VXMstringType);
         // The pointers are cleared whatever the data type is. A string sub-field that still
         // carries the removed composite from an earlier type keeps its type but loses the
         // pointer.
         if (pField->compositeType() == pRemoved)
            pField->setCompositeType(nullptr);
         if (pField->dateTimeGrammar() == pRemoved)
            pField->setDateTimeGrammar(nullptr);
         if (pField->enumerationGrammar() == pRemoved)
            pField->setEnumerationGrammar(nullptr);
      }
   }
}

COLlistPlace VXMengineConfig::firstMessage() const
{
   return pMember->MatchOrder.first();
}
COLlistPlace VXMengineConfig::nextMessage(COLlistPlace Place) const
{
   return pMember->MatchOrder.next(Place);
}
COLlistPlace VXMengineConfig::lastMessage() const
{
   return pMember->MatchOrder.last();
}
unsigned VXMengineConfig::countOfMatchOrder() const
{
   return static_cast<unsigned>(pMember->MatchOrder.size());
}

uint32_t VXMengineConfig::messageIndexFromMatchIndex(COLlistPlace Place) const
{
   return pMember->MatchOrder[Place];
}

void VXMengineConfig::setMessageIndexFromMatchIndex(COLlistPlace Place, uint32_t MessageIndex)
{
   pMember->MatchOrder[Place] = MessageIndex;
}

COLlistPlace VXMengineConfig::insertMessageInMatchOrder(COLlistPlace Place, uint32_t MessageIndex)
{
   VXMdefinitionChanged();
   return pMember->MatchOrder.insert(MessageIndex, Place);
}

uint32_t VXMengineConfig::removeFromMatchOrder(COLlistPlace Place)
{
   VXMdefinitionChanged();
   // Read first, because the value lives in the node that is about to go.
   const uint32_t MessageIndex = pMember->MatchOrder[Place];
   removePlace(pMember->MatchOrder, Place);
   return MessageIndex;
}

void VXMengineConfig::clearMatchOrder()
{
   VXMdefinitionChanged();
   removeAllPlaces(pMember->MatchOrder);
}

// With three messages the order becomes 0, 1, 2; without an engine it stays empty. The match-all
// flag is not touched, so if it is set, the highest index becomes the catch-all.
void VXMengineConfig::resetMatchOrder()
{
   VXMdefinitionChanged();
   removeAllPlaces(pMember->MatchOrder);
   const unsigned Count = pMember->pRootEngine ? pMember->pRootEngine->countOfMessage() : 0;
   for (unsigned i = 0; i < Count; ++i)
      pMember->MatchOrder.push_back(i);
}

bool VXMengineConfig::lastMessageMatchesAll() const
{
   return pMember->LastMessageMatchesAll;
}
void VXMengineConfig::setLastMessageMatchesAll(bool Flag)
{
   pMember->LastMessageMatchesAll = Flag;
}

uint32_t VXMengineConfig::ignoreMessageIndex() const
{
   // The flag may be set while the order is empty (a cleared engine): no message matches all.
   if (!pMember->LastMessageMatchesAll || pMember->MatchOrder.size() == 0)
      return 0xFFFFFFFF;
   return pMember->MatchOrder[pMember->MatchOrder.last()];
}

void VXMengineConfig::setIgnoreMessageIndex(uint32_t MessageIndex)
{
   // An empty order is filled first, so that the other messages are listed ahead of the catch-all.
   if (pMember->MatchOrder.size() == 0)
      resetMatchOrder();
   const unsigned CountOfMessage =
       pMember->pRootEngine ? pMember->pRootEngine->countOfMessage() : 0;
   // Switching off clears the flag alone: the former catch-all keeps its last place as an ordinary
   // entry. 0xFFFFFFFF, the value ignoreMessageIndex gives for none, ends up here too.
   if (MessageIndex >= CountOfMessage)
   {
      pMember->LastMessageMatchesAll = false;
      return;
   }
   pMember->LastMessageMatchesAll = true;
   // Moves the message to the end: choosing 1 in the order 0, 1, 2 gives 0, 2, 1. The loop must
   // stop after the removal, since Place is then gone and its next cannot be read. A message that
   // was not listed is simply appended.
   for (COLlistPlace Place = pMember->MatchOrder.first(); Place; Place = Place->next)
   {
      if (pMember->MatchOrder[Place] == MessageIndex)
      {
         removePlace(pMember->MatchOrder, Place);
         break;
      }
   }
   pMember->MatchOrder.push_back(MessageIndex);
}
