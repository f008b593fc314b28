// The bindings of table grammar nodes to the message grammars of the engine's current
// configuration, the map sets derived when a grammar root moves, and the walk over the table
// grammars of every message.
#include "../COL/COLcheck.h"
#include "VXMdefinitionVersion.h"
#include "VXMengineInternal.h"
#include "VXMmapItem.h"
#include "VXMmessageDefinitionInternal.h"
#include "VXMmessageGrammar.h"
#include "VXMmessageNodeAddress.h"
#include "VXMtableDefinitionInternal.h"
#include "VXMtableGrammarInternalPrivate.h"
#include "VXMtableMapSet.h"
#include "VXMuniqueMapSetName.h"

namespace
{
// Stands for no field in an entry, and after reset() also for no map set.
const unsigned npos = 0xFFFFFFFF;
}

// Finds the entry by way of the message definition, its engine and that engine's current
// configuration. The node must therefore belong to a definition that is bound to an engine. Even a
// const node yields a writable entry, which lets getters and setters share this lookup.
VXMtableGrammarConfig&
VXMtableGrammarInternalPrivate::current(const VXMtableGrammarInternal& Grammar)
{
   VXMmessageDefinitionInternal* pDefinition = Grammar.messageDefinition();
   return Grammar.pMember->Config[int(pDefinition->rootEngine()->currentConfig())];
}

// --- Bindings of the current configuration -------------------------------------

VXMmessageGrammar* VXMtableGrammarInternal::messageGrammar() const
{
   return VXMtableGrammarInternalPrivate::current(*this).pMessageGrammar;
}

// Replaces the binding alone. The field index, the map set and the nodes below stay, whereas
// setGrammarRoot takes care of these as well.
void VXMtableGrammarInternal::setMessageGrammar(VXMmessageGrammar* pGrammar)
{
   VXMdefinitionChanged();
   VXMtableGrammarInternalPrivate::current(*this).pMessageGrammar = pGrammar;
}

unsigned VXMtableGrammarInternal::messageGrammarFieldIndex() const
{
   return VXMtableGrammarInternalPrivate::current(*this).MessageGrammarFieldIndex;
}

void VXMtableGrammarInternal::setMessageGrammarFieldIndex(unsigned FieldIndex)
{
   VXMdefinitionChanged();
   VXMtableGrammarInternalPrivate::current(*this).MessageGrammarFieldIndex = FieldIndex;
}

unsigned VXMtableGrammarInternal::tableMapSetIndex() const
{
   return VXMtableGrammarInternalPrivate::current(*this).TableMapSetIndex;
}

void VXMtableGrammarInternal::setTableMapSetIndex(unsigned MapSetIndex)
{
   VXMdefinitionChanged();
   COL_PRE(isNode());
   // The map set must exist before it is selected, which is why deriveMapSet adds the set first.
   COL_PRE(table()->countOfMapSet() > MapSetIndex);
   VXMtableGrammarInternalPrivate::current(*this).TableMapSetIndex = MapSetIndex;
}

namespace
{
// Says how column addresses of the old map set carry over to the new grammar root.
enum class Derivation
{
   // The old and new roots are not one step apart, so the new set is not filled from the old one.
   Empty,
   // The root moves one level down, so addresses lose their first level.
   TowardsChild,
   // The root moves one level up, so addresses need one more level in front.
   TowardsParent
};

// Appends a map set to the table, selects it, names it, and fills it from the old selection:
// towards a child, addresses that start at child Index lose that level; towards the parent,
// every non-empty address gains the level (Index, 0) in front.
void deriveMapSet(VXMtableGrammarInternal& Node, const COLstring& Name, Derivation How,
                  unsigned Index)
{
   VXMtableDefinitionInternal& Table = *Node.table();
   // The old selection must be read before setTableMapSetIndex replaces it, as it is the source of
   // the addresses.
   const unsigned OldSet = Node.tableMapSetIndex();
   const unsigned NewSet = Table.addMapSet();
   Node.setTableMapSetIndex(NewSet);
   Table.mapSet(NewSet).setName(VXMuniqueMapSetName(Table, Name, NewSet));
   if (How == Derivation::Empty)
      return;
   for (unsigned c = 0, n = Table.countOfColumn(); c < n; ++c)
   {
      // Both references are taken after the new set was added, so adding it cannot leave them
      // pointing at a former place.
      const VXMmessageNodeAddress& Old = Table.mapSet(OldSet).mapItem(c).nodeAddress();
      VXMmessageNodeAddress& New = Table.mapSet(NewSet).mapItem(c).nodeAddress();
      // A column without an address stays without one; the test also keeps nodeIndex(0) from being
      // asked of an empty address.
      if (Old.depth() == 0)
         continue;
      if (How == Derivation::TowardsChild)
      {
         // With Index 2, the node address 2, 5 becomes 5. The address 3, 5 lies outside the new
         // root and cannot be reached from it, so that column stays empty.
         if (Old.nodeIndex(0) == Index)
            New.copyLevels(0, 1, Old, 0);
      }
      else
      {
         // With Index 2, the node address 5, 1 becomes 2, 5, 1. The added level has repeat index
         // 0, and the old levels follow from level 1 on.
         New.setNodeAndRepeatIndex(0, Index, 0);
         New.copyLevels(1, 0, Old, 0);
      }
   }
}
} // namespace

// Moves the root in the current configuration only. The old map set is kept unchanged, since a
// derived one is added beside it and selected.
void VXMtableGrammarInternal::setGrammarRoot(VXMmessageGrammar* pGrammar, unsigned FieldIndex,
                                             bool AutoMap)
{
   VXMdefinitionChanged();
   COL_PRE(pGrammar != NULL);
   VXMtableGrammarConfig& Entry = VXMtableGrammarInternalPrivate::current(*this);
   VXMmessageGrammar* pRoot = Entry.pMessageGrammar;
   const unsigned OldField = Entry.MessageGrammarFieldIndex;
   // A first binding has no old addresses to carry over, and an unchanged one needs no work, so
   // both skip to storing the entry.
   if (pRoot && (pRoot != pGrammar || OldField != FieldIndex))
   {
      if (isNode() && AutoMap)
      {
         // Without fields on either side, the parent links tell the direction. When one side has a
         // field, that field index is the level gained or lost: from field 3 to the whole segment,
         // address 1 becomes 3, 1, and the other way round 3, 1 becomes 1. Between two fields
         // nothing carries over.
         if (FieldIndex == npos && OldField == npos)
         {
            if (pGrammar->parent() == pRoot)
               deriveMapSet(*this, pGrammar->qualifiedName(), Derivation::TowardsChild,
                            pGrammar->indexInParent());
            else if (pRoot->parent() == pGrammar)
               deriveMapSet(*this, pGrammar->qualifiedName(), Derivation::TowardsParent,
                            pRoot->indexInParent());
            else
               deriveMapSet(*this, pGrammar->qualifiedName(), Derivation::Empty, 0);
         }
         else if (FieldIndex == npos)
            deriveMapSet(*this, "Field Map", Derivation::TowardsParent, OldField);
         else if (OldField == npos)
            deriveMapSet(*this, "Field Map", Derivation::TowardsChild, FieldIndex);
         else
            deriveMapSet(*this, "Field Map", Derivation::Empty, 0);
      }
      // Roots below were chosen to suit the old root, so they are cleared whether or not a map set
      // was derived.
      clearSubGrammarRoots();
   }
   // The entry is looked up again: deriving a map set does not move it, but stay safe.
   VXMtableGrammarConfig& Current = VXMtableGrammarInternalPrivate::current(*this);
   // The map set index is not written here: deriveMapSet has already selected the new set, and
   // without it the old selection stays.
   Current.pMessageGrammar = pGrammar;
   Current.MessageGrammarFieldIndex = FieldIndex;
}

// This node's own binding is left alone, and so are the map set selections of the nodes below.
void VXMtableGrammarInternal::clearSubGrammarRoots()
{
   VXMdefinitionChanged();
   for (COLauto<VXMtableGrammarInternal>& Child : pMember->SubGrammar)
   {
      // A field index selects a field of the segment bound: it goes with the binding.
      Child->setMessageGrammar(nullptr);
      Child->setMessageGrammarFieldIndex(npos);
      // Only groups are descended into; a table node ends the branch.
      if (!Child->isNode())
         Child->clearSubGrammarRoots();
   }
}

// Nodes are compared by pointer only and pGrammar is not read. The search goes on after a match,
// as several nodes may be bound to the same grammar node.
void VXMtableGrammarInternal::clearMessageGrammarBindings(const VXMmessageGrammar* pGrammar)
{
   VXMdefinitionChanged();
   VXMtableGrammarConfig& Entry = VXMtableGrammarInternalPrivate::current(*this);
   if (Entry.pMessageGrammar == pGrammar)
   {
      Entry.pMessageGrammar = nullptr;
      Entry.MessageGrammarFieldIndex = npos;
   }
   if (isNode())
      return;
   for (COLauto<VXMtableGrammarInternal>& Child : pMember->SubGrammar)
      Child->clearMessageGrammarBindings(pGrammar);
}

// Parent, message definition and the entries of other configurations stay. The table pointer stays
// too, but has no effect while the node is a group.
void VXMtableGrammarInternal::reset()
{
   VXMdefinitionChanged();
   pMember->Name = COLstring();
   pMember->IsNode = false;
   pMember->SubGrammar.clear();
   pMember->Life->shapeChanged();
   VXMmessageDefinitionInternal* pDefinition = pMember->pMessageDefinition;
   // The entry is looked up by hand instead of through current(), which requires a message
   // definition; a node without definition or engine can still be reset.
   if (pDefinition && pDefinition->rootEngine())
   {
      const unsigned Current = pDefinition->rootEngine()->currentConfig();
      if (Current < countOfConfig())
         pMember->Config[int(Current)] = VXMtableGrammarConfig{nullptr, npos, npos};
   }
}

// --- Walk over the table grammars of all messages ------------------------------

VXMtableGrammarInternal*
VXMtableGrammarInternal::firstInEngine(VXMmessageDefinitionInternal* pFirstMessage)
{
   return pFirstMessage ? &pFirstMessage->tableGrammar() : nullptr;
}

// Visits a node before its children. For a root with groups A (holding A1, A2) and B, the order is
// root, A, A1, A2, B, then the next message's root.
VXMtableGrammarInternal* VXMtableGrammarInternal::next()
{
   if (!pMember->IsNode && countOfSubGrammar() > 0)
      return pMember->SubGrammar[0].get();
   return nextSkippingChildren();
}

VXMtableGrammarInternal* VXMtableGrammarInternal::nextSkippingChildren()
{
   VXMtableGrammarInternal* pNode = this;
   // Climbs until some ancestor, or the node itself, has a following sibling. Leaving the loop
   // means that pNode is the root of its message.
   while (VXMtableGrammarInternal* pParent = pNode->pMember->pParent)
   {
      unsigned Index = pParent->pMember->indexOf(pNode);
      if (Index + 1 < pParent->countOfSubGrammar())
         return pParent->pMember->SubGrammar[int(Index + 1)].get();
      pNode = pParent;
   }
   // The root leads on to the next message; null ends the walk, be it for want of a definition or
   // of a further message.
   VXMmessageDefinitionInternal* pDefinition = pNode->pMember->pMessageDefinition;
   VXMmessageDefinitionInternal* pNext = pDefinition ? pDefinition->nextMessage() : nullptr;
   return pNext ? &pNext->tableGrammar() : nullptr;
}

VXMtableGrammarInternal*
VXMtableGrammarInternal::findNextUse(const VXMtableDefinitionInternal& Table, unsigned MapSetIndex)
{
   COL_PRE(MapSetIndex < Table.countOfMapSet());
   // The search starts behind this node, so a caller starting from firstInEngine must test that
   // first node itself. Selections are compared in the current configuration only.
   for (VXMtableGrammarInternal* pNode = next(); pNode; pNode = pNode->next())
      if (pNode->isBoundTo(&Table) && pNode->tableMapSetIndex() == MapSetIndex)
         return pNode;
   return nullptr;
}
