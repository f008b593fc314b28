/*
 * Keeps a tree in which groups own ordered children and table nodes bind a table definition, while
 * each node has one entry per configuration linking it to a message grammar. Parents hold children
 * by counted reference and children point back with a raw pointer, so changes to the child list
 * also maintain that link. Only the root needs the message definition; other nodes climb to it.
 * Adding or removing a configuration recurses, which keeps entry indexes parallel across the tree.
 * The main record stores the tree's shape with configuration 0, and serializeConfig walks the
 * finished tree for further ones.
 */
#include "VXARtableGrammarInternal.h"

#include "VXARarchive.h"
#include "VXARarchiveVector.h"
#include "VXARcheck.h"
#include "VXARmessageDefinitionInternal.h"

#include "../COL/COLerror.h"

VXARtableGrammarInternal::VXARtableGrammarInternal(unsigned long iCountOfConfig)
{
   for (unsigned long i = 0; i < iCountOfConfig; ++i)
      Config.push_back(COLref<VXARtableGrammarInternalConfig>(new VXARtableGrammarInternalConfig));
   COL_POST(Config.size() == iCountOfConfig);
}

// Children are reference counted and may outlive this node, so their raw back pointers are
// cleared. A child that now names another parent is left alone, and a slot can still be null when
// reading stopped partway through the child list.
VXARtableGrammarInternal::~VXARtableGrammarInternal()
{
   for (uint64_t i = 0; i < SubGrammar.size(); ++i)
      if (SubGrammar[i].get() && SubGrammar[i]->pParent == this)
         SubGrammar[i]->pParent = nullptr;
}

// A bound table's name takes precedence, so renaming the table renames the node; Name itself is
// what serialize writes.
const COLstring& VXARtableGrammarInternal::name() const
{
   return pTable.get() ? pTable->tableName() : Name;
}

// Drops the bound table in both directions, so setTable has to come after this call. Turning the
// node into a table node also discards its own name.
void VXARtableGrammarInternal::setIsNode(bool Flag)
{
   IsNode = Flag;
   pTable = nullptr;
   if (Flag)
      Name.clear();
}

VXARtableDefinitionInternal* VXARtableGrammarInternal::table() const
{
   VXAR_PRE(IsNode, "pMember->IsNode");
   VXAR_PRE(pTable.get() != NULL, "pMember->pTable.get() != NULL");
   return pTable.get();
}

// Accepted only while there are no children. Every configuration goes back to map set 0, because
// an index chosen for the previous table means nothing in the new one; callers set other indexes
// afterwards.
void VXARtableGrammarInternal::setTable(VXARtableDefinitionInternal* pNewTable)
{
   COL_PRE(pNewTable != NULL);
   if (SubGrammar.size())
      throw COLerror("This is not a node table grammar.", __LINE__, "VXARtableGrammarInternal",
                     0x80000100);
   pTable = pNewTable;
   for (uint64_t i = 0; i < Config.size(); ++i)
      Config[i]->MapSetIndex = 0;
}

VXARtableGrammarInternal* VXARtableGrammarInternal::subGrammar(long aIndex) const
{
   COL_PRE(aIndex >= 0 && aIndex < (long)countOfSubGrammar());
   return SubGrammar[aIndex].get();
}

// An index equal to the child count appends. The new child starts with as many unbound entries as
// this node has, and any table bound here is released because a node with children is a group.
void VXARtableGrammarInternal::addSubGrammarAt(long aIndex)
{
   COL_PRE(aIndex >= 0 && aIndex <= (long)countOfSubGrammar());
   COLref<VXARtableGrammarInternal> NewGrammar(new VXARtableGrammarInternal(countOfConfig()));
   NewGrammar->pParent = this;
   SubGrammar.insert(NewGrammar, aIndex);
   pTable = nullptr;
   COL_POST(NewGrammar->countOfConfig() == countOfConfig());
}

void VXARtableGrammarInternal::removeSubGrammar(long aIndex)
{
   COL_PRE(aIndex >= 0 && aIndex < (long)countOfSubGrammar());
   // Unlinked before the reference is dropped: the child may be destroyed by the removal, or live
   // on through another reference without a parent.
   SubGrammar[aIndex]->pParent = nullptr;
   SubGrammar.remove(aIndex);
}

void VXARtableGrammarInternal::setSubGrammar(long aIndex, VXARtableGrammarInternal* pGrammar)
{
   COL_PRE(aIndex >= 0 && aIndex < (long)countOfSubGrammar());
   COL_PRE(pGrammar != NULL);
   // Clearing the old link first and setting the new one last also works when a child is replaced
   // by itself: it ends with this node as parent.
   SubGrammar[aIndex]->pParent = nullptr;
   SubGrammar[aIndex] = pGrammar;
   pGrammar->pParent = this;
}

void VXARtableGrammarInternal::setParent(VXARtableGrammarInternal* pNewParent)
{
   COL_PRE(this != pNewParent);
   pParent = pNewParent;
}

// Climbs to the root and returns its message, which must be set. The check inside the loop catches
// two nodes that are each other's parent at once; the step limit catches longer loops.
VXARmessageDefinitionInternal* VXARtableGrammarInternal::message() const
{
   const VXARtableGrammarInternal* pTop = this;
   unsigned long Steps = 0;
   while (pTop->pParent)
   {
      VXAR_PRE(pTop->pParent != pTop->pParent->pParent, "pParent != pParent->parent()");
      pTop = pTop->pParent;
      // The tree is finite; a longer walk means the links form a loop.
      VXAR_PRE(++Steps < 0x100000, "pParent != pParent->parent()");
   }
   VXAR_POST(pTop->pMessageDefinition != NULL,
             "pParent->pMember->pMessageDefinition != NULL");
   return pTop->pMessageDefinition;
}

// Stores a raw pointer without taking ownership. Null only unbinds the message and leaves the
// grammar entries as they are; otherwise entries are filled up to the smaller of the two
// configuration counts.
void VXARtableGrammarInternal::setMessage(VXARmessageDefinitionInternal* pMessage)
{
   pMessageDefinition = pMessage;
   if (!pMessage)
      return;
   for (unsigned long i = 0; i < pMessage->countOfConfig() && i < Config.size(); ++i)
      setMessageGrammar(i, pMessage->messageGrammar(i));
}

unsigned long VXARtableGrammarInternal::countOfConfig() const
{
   VXAR_PRE(Config.size() > 0, "pMember->Config.size() > 0");
   return Config.size();
}

// Appends one configuration to the whole subtree, either blank (0xFFFFFFFF) or modelled on an
// existing one. For a copy, the message must already have its new configuration, since the
// grammars to bind are looked up there.
void VXARtableGrammarInternal::addConfig(unsigned long CopyConfigIndex)
{
   if (CopyConfigIndex == 0xFFFFFFFF)
   {
      Config.push_back(COLref<VXARtableGrammarInternalConfig>(new VXARtableGrammarInternalConfig));
      for (uint64_t i = 0; i < SubGrammar.size(); ++i)
         SubGrammar[i]->addConfig(0xFFFFFFFF);
      return;
   }
   COL_PRE(CopyConfigIndex < countOfConfig());
   COLref<VXARtableGrammarInternalConfig> Entry(new VXARtableGrammarInternalConfig);
   Entry->MapSetIndex = Config[CopyConfigIndex]->MapSetIndex;
   Entry->MessageGrammarFieldIndex = Config[CopyConfigIndex]->MessageGrammarFieldIndex;
   Config.push_back(Entry);
   // Index of the entry just appended: with two configurations before the call, N is 2. Its
   // grammar is still null, so the setMessageGrammar calls below do not reach into children that
   // have no entry N yet.
   const unsigned long N = Config.size() - 1;
   COL_PRE(message()->countOfConfig() == countOfConfig());
   if (!pParent)
   {
      COL_PRE(message() != NULL);
      setMessageGrammar(N, message()->messageGrammar(N));
   }
   else if (messageGrammar(CopyConfigIndex) == pParent->messageGrammar(CopyConfigIndex))
      setMessageGrammar(N, pParent->messageGrammar(N));
   else
   {
      // The copied grammar is located by position under the parent's grammar and the same position
      // is taken in the new configuration. If this node used sub grammar 2 of the old parent
      // grammar, it gets sub grammar 2 of the new one, or stays unbound when that has only two.
      VXARmessageGrammar* pOld = pParent->messageGrammar(CopyConfigIndex);
      VXARmessageGrammar* pNew = pParent->messageGrammar(N);
      VXARmessageGrammar* pOwn = messageGrammar(CopyConfigIndex);
      if (pOld && pNew)
         for (unsigned long k = 0; k < pOld->countOfSubGrammar(); ++k)
            if (pOld->subGrammar(k) == pOwn)
            {
               if (k < pNew->countOfSubGrammar())
                  setMessageGrammar(N, pNew->subGrammar(k));
               break;
            }
   }
   // Children come last because each reads entry N of its parent to find its own grammar.
   for (uint64_t i = 0; i < SubGrammar.size(); ++i)
      SubGrammar[i]->addConfig(CopyConfigIndex);
}

// Later configurations move down by one, in this node and in its whole subtree, so indexes held by
// callers past ConfigIndex become stale.
void VXARtableGrammarInternal::removeConfig(unsigned long ConfigIndex)
{
   COL_PRE(ConfigIndex < countOfConfig());
   Config.remove(ConfigIndex);
   for (uint64_t i = 0; i < SubGrammar.size(); ++i)
      SubGrammar[i]->removeConfig(ConfigIndex);
}

VXARmessageGrammar* VXARtableGrammarInternal::messageGrammar(unsigned long ConfigIndex) const
{
   return entry(ConfigIndex).pMessageGrammar.get();
}

// Replacing a grammar unbinds the children's entries for this configuration, as they were chosen
// beneath the old one. Setting the same grammar again keeps them, and so does replacing a null or
// "None" grammar.
void VXARtableGrammarInternal::setMessageGrammar(unsigned long ConfigIndex,
                                                 VXARmessageGrammar* pGrammar)
{
   VXARtableGrammarInternalConfig& Entry = entry(ConfigIndex);
   VXARmessageGrammar* pOld = Entry.pMessageGrammar.get();
   if (pOld == pGrammar)
      return;
   if (pOld && !(pOld->grammarName() == "None") && SubGrammar.size())
      for (uint64_t i = 0; i < SubGrammar.size(); ++i)
         SubGrammar[i]->setMessageGrammar(ConfigIndex, nullptr);
   Entry.pMessageGrammar = pGrammar;
}

unsigned long VXARtableGrammarInternal::messageGrammarFieldIndex(unsigned long ConfigIndex) const
{
   return entry(ConfigIndex).MessageGrammarFieldIndex;
}

void VXARtableGrammarInternal::setMessageGrammarFieldIndex(unsigned long ConfigIndex,
                                                           unsigned long Value)
{
   entry(ConfigIndex).MessageGrammarFieldIndex = Value;
}

unsigned long VXARtableGrammarInternal::mapSetIndex(unsigned long ConfigIndex) const
{
   COL_PRE(ConfigIndex < countOfConfig());
   return entry(ConfigIndex).MapSetIndex;
}

// Valid only on a table node with a bound table that already has the map set in this
// configuration, so the set must be added first.
void VXARtableGrammarInternal::setMapSetIndex(unsigned long ConfigIndex, unsigned long MapSetIndex)
{
   COL_PRE(ConfigIndex < countOfConfig());
   COL_PRE(isNode());
   VXAR_PRE(pTable.get() && pTable->countOfMapSet(ConfigIndex) > MapSetIndex,
            "pMember->pTable->countOfMapSet(ConfigIndex) > MapSetIndex");
   entry(ConfigIndex).MapSetIndex = MapSetIndex;
}

// Clears the node address of one item in the map set this node uses. The item itself stays, which
// keeps the set at one item per column.
void VXARtableGrammarInternal::removeMap(unsigned long ConfigIndex, unsigned long MapIndex)
{
   VXARtableDefinitionInternal* pBound = table();
   pBound->mapSet(ConfigIndex, entry(ConfigIndex).MapSetIndex)->mapItem(MapIndex)->clearNodeAddress();
}

// The result may be owned by Holder alone, so it must not be used after Holder is gone unless
// something else took a reference.
VXARmessageGrammar* VXARtableGrammarInternal::grammarToWrite(unsigned long ConfigIndex,
                                                             COLref<VXARmessageGrammar>& Holder) const
{
   if (VXARmessageGrammar* pOwn = messageGrammar(ConfigIndex))
      return pOwn;
   // An unbound entry is written as a "None" group; the model itself stays unbound.
   Holder = new VXARmessageGrammar(COLstring("None"), nullptr);
   return Holder.get();
}

// A null reference is accepted and leaves the entry unbound. The class is checked before the cast
// because the object comes from the archive.
void VXARtableGrammarInternal::readMessageGrammar(VXARarchive& Archive, unsigned long ConfigIndex)
{
   VXARserializable* pRestored = nullptr;
   Archive.readObjectReference(pRestored);
   VXAR_POST(pRestored == NULL || pRestored->isA() == VXAR_CLASS_MESSAGE_GRAMMAR,
             "pRestoredGrammar->isA() == __CVXAR_MESSAGE_GRAMMAR");
   setMessageGrammar(ConfigIndex, static_cast<VXARmessageGrammar*>(pRestored));
}

// Writes or reads the name, node flag and entry of configuration 0, then either the table part or
// the child list. Both branches must keep the same field order.
void VXARtableGrammarInternal::serialize(VXARarchive& Archive, unsigned long Version)
{
   if (!Archive.isReading())
   {
      Archive.writeString(Name);
      Archive.writeBool(IsNode);
      // The mask keeps the value within 32 bits where unsigned long is wider; the unset value
      // 0xFFFFFFFF passes unchanged.
      Archive.writeUnsignedLong(messageGrammarFieldIndex(0) & 0xFFFFFFFF);
      COLref<VXARmessageGrammar> Placeholder;
      VXARmessageGrammar* pGrammar = grammarToWrite(0, Placeholder);
      // Placeholder ends with this block, so the grammar is handed to the archive before its
      // reference is written.
      Archive.holdObject(pGrammar);
      Archive.writeObjectReference(pGrammar);
      if (IsNode)
      {
         // The flag written below exists only from version 2 on, so a table node cannot be written
         // in an older layout.
         VXAR_PRE(Archive.isReading() || Version >= 2, "Archive.isReading()");
         Archive.writeObjectReference(table());
         Archive.writeBool(true);
      }
      else
      {
         Archive.writeUnsignedLong(SubGrammar.size());
         for (uint64_t i = 0; i < SubGrammar.size(); ++i)
            Archive.writeObjectReference(SubGrammar[i].get());
      }
      return;
   }
   // Marks this node while its children are read, so that a reference leading back to it is
   // recognised. The guard object resets the mark on every exit, exceptions included.
   BeingRead = true;
   struct ReadingEnds
   {
      bool& Flag;
      ~ReadingEnds() { Flag = false; }
   } Ends{BeingRead};
   bool NodeFlag = false;
   Archive.readString(Name);
   Archive.readBool(&NodeFlag);
   // Reading starts over with a single entry; serializeConfig appends the others.
   VXARresize(Config, 1);
   Config[0] = new VXARtableGrammarInternalConfig;
   Archive.readUnsignedLong(&Config[0]->MessageGrammarFieldIndex);
   // Must follow the reading of Name, which it clears for a table node, and precede setTable,
   // whose binding it would drop.
   setIsNode(NodeFlag);
   readMessageGrammar(Archive, 0);
   if (IsNode)
   {
      COLref<VXARtableDefinitionInternal> Table;
      serializeReference(Archive, Table, VXAR_CLASS_TABLE_DEFINITION);
      VXAR_POST(Table.get() != NULL, "pRestoredTable != NULL");
      setTable(Table.get());
      // Stays false for version 1, which has no such flag; the map set then follows inline in the
      // record.
      bool UseCommonMappings = false;
      if (Version >= 2)
         Archive.readBool(&UseCommonMappings);
      if (UseCommonMappings)
      {
         Config[0]->MapSetIndex = 0;
         COL_POST(table()->countOfMapSet(0) > 0);
      }
      else
      {
         // The inline set is added to the table and its index stored after setTable, which would
         // otherwise reset it to 0.
         const unsigned long SetIndex = pTable->addMapSet(0);
         pTable->mapSet(0, SetIndex)->serialize(Archive);
         Config[0]->MapSetIndex = SetIndex;
      }
      return;
   }
   const unsigned long Count = Archive.readCount(8);
   Height = 1;
   VXARresize(SubGrammar, Count);
   for (unsigned long i = 0; i < Count; ++i)
   {
      VXARserializable* pRestoredObject = nullptr;
      Archive.readObjectReference(pRestoredObject);
      VXAR_POST(NULL != pRestoredObject, "NULL != pRestoredObject");
      VXAR_POST(pRestoredObject->isA() == VXAR_CLASS_TABLE_GRAMMAR,
                "pRestoredObject->isA() == ClassId");
      VXARtableGrammarInternal* pChild = static_cast<VXARtableGrammarInternal*>(pRestoredObject);
      // A node listed twice, inside its own subtree, or also the root of a message would
      // make a graph of the tree.
      // A tree deeper than the nesting of records allows is refused too: every walk of
      // the tree recurses once per level.
      if (pChild->BeingRead || pChild->pParent || pChild->pMessageDefinition || pChild->Height >= VXARarchive::MaximumNesting)
         throw COLerror("Invalid definition file format.", __LINE__,
                        "VXARtableGrammarInternal", 0x80001000);
      SubGrammar[i] = pChild;
      pChild->pParent = this;
      // One more than the tallest child: children of heights 1 and 3 give 4. A child's height is
      // final here because its own record has been read.
      if (pChild->Height + 1 > Height)
         Height = pChild->Height + 1;
   }
}

// Carries one further configuration through the subtree, parent before children. No child count is
// stored, so reading needs the same tree shape already built by serialize.
void VXARtableGrammarInternal::serializeConfig(VXARarchive& Archive, unsigned long ConfigIndex)
{
   if (!Archive.isReading())
   {
      Archive.writeUnsignedLong(messageGrammarFieldIndex(ConfigIndex) & 0xFFFFFFFF);
      COLref<VXARmessageGrammar> Placeholder;
      VXARmessageGrammar* pGrammar = grammarToWrite(ConfigIndex, Placeholder);
      Archive.holdObject(pGrammar);
      Archive.writeObjectReference(pGrammar);
      if (IsNode)
         Archive.writeUnsignedLong(entry(ConfigIndex).MapSetIndex & 0xFFFFFFFF);
      else
         for (uint64_t i = 0; i < SubGrammar.size(); ++i)
            SubGrammar[i]->serializeConfig(Archive, ConfigIndex);
      return;
   }
   // At most one entry is added per call, so configurations must be read in ascending order: with
   // one entry present, index 1 works and index 2 fails the check below.
   if (Config.size() <= ConfigIndex)
      Config.push_back(COLref<VXARtableGrammarInternalConfig>(new VXARtableGrammarInternalConfig));
   VXAR_POST(ConfigIndex < Config.size(), "countOfConfig() == ConfigIndex + 1");
   Archive.readUnsignedLong(&Config[ConfigIndex]->MessageGrammarFieldIndex);
   readMessageGrammar(Archive, ConfigIndex);
   if (IsNode)
      Archive.readUnsignedLong(&Config[ConfigIndex]->MapSetIndex);
   else
      for (uint64_t i = 0; i < SubGrammar.size(); ++i)
         SubGrammar[i]->serializeConfig(Archive, ConfigIndex);
}
