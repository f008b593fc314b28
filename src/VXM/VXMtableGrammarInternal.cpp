/*
 * Keeps the tree of table grammar nodes: each node owns its children, points back to its parent
 * and holds one entry per engine configuration. Operations on configurations and on the message
 * definition run down the whole subtree, so that its nodes keep the same number of entries in the
 * same order. Changing calls announce themselves through VXMdefinitionChanged before they do
 * anything else, and move the node's life only when children, kind or table change. Parent links
 * are kept beside the child lists, so code that places a child must set both.
 */
#include "VXMtableGrammarInternal.h"
#include "VXMdefinitionHandle.h"

#include "../COL/COLcheck.h"
#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
#include "VXMcolumnDefinition.h"
#include "VXMdataType.h"
#include "VXMdefinitionVersion.h"
#include "VXMtableDefinitionInternal.h"
#include "VXMtableGrammarInternalPrivate.h"

namespace
{
const unsigned npos = 0xFFFFFFFF;
}

VXMtableGrammarInternal::VXMtableGrammarInternal() : pMember(new VXMtableGrammarInternalPrivate) {}

// The new node starts with empty members and is then filled by assignment, so both ways of copying
// follow the same rules. The parent is not copied.
VXMtableGrammarInternal::VXMtableGrammarInternal(const VXMtableGrammarInternal& Other)
    : pMember(new VXMtableGrammarInternalPrivate)
{
   try
   {
      *this = Other;
   }
   catch (...)
   {
      // A constructor that throws gets no destructor call, so the members are freed here before
      // the exception goes on.
      delete pMember;
      throw;
   }
}

VXMtableGrammarInternal& VXMtableGrammarInternal::operator=(const VXMtableGrammarInternal& Other)
{
   // Everything that can be read from Other is gathered in Copy before this node changes. A
   // failure while copying the children therefore leaves this node's members as they were.
   VXMdefinitionChanged();
   if (this == &Other)
      return *this;
   // Built aside first, so that Other may even be a node of this subtree.
   VXMtableGrammarInternalPrivate Copy;
   Copy.Name = Other.pMember->Name;
   Copy.IsNode = Other.pMember->IsNode;
   Copy.pTable = Other.pMember->pTable;
   Copy.pMessageDefinition = Other.pMember->pMessageDefinition;
   Copy.Config = Other.pMember->Config;
   // The copied children are made for this node, not for the local Copy, which ends with this
   // call.
   Copy.copyChildren(*Other.pMember, this);
   pMember->Name = Copy.Name;
   pMember->IsNode = Copy.IsNode;
   pMember->pTable = Copy.pTable;
   pMember->pMessageDefinition = Copy.pMessageDefinition;
   pMember->Config = Copy.Config;
   // The former children give way only here. Other may be one of them, so nothing may be read from
   // Other after this line.
   pMember->SubGrammar = std::move(Copy.SubGrammar);
   // The node itself stays the same object with the same life; only its shape counts as changed.
   pMember->Life->shapeChanged();
   return *this;
}

VXMtableGrammarInternal::~VXMtableGrammarInternal()
{
   // Handles and the life are told of the end while the members still exist; Life is reached
   // through pMember, so the delete must come last.
   VXMdefinitionHandleEnds(this, VXMdefinitionKind::TableGrammar);
   pMember->Life->end();
   delete pMember;
}

VXMdefinitionLife& VXMtableGrammarInternal::life() const
{
   return *pMember->Life;
}

// --- Children ------------------------------------------------------------------

unsigned VXMtableGrammarInternal::countOfSubGrammar() const
{
   return unsigned(pMember->SubGrammar.size());
}

VXMtableGrammarInternal* VXMtableGrammarInternal::subGrammar(unsigned GrammarIndex)
{
   COL_PRE(GrammarIndex < countOfSubGrammar());
   return pMember->SubGrammar[int(GrammarIndex)].get();
}

const VXMtableGrammarInternal* VXMtableGrammarInternal::subGrammar(unsigned GrammarIndex) const
{
   COL_PRE(GrammarIndex < countOfSubGrammar());
   return pMember->SubGrammar[int(GrammarIndex)].get();
}

// GrammarIndex may equal the number of children, which appends. The node needs its message
// definition first, because the child takes it over.
void VXMtableGrammarInternal::addSubGrammarAt(unsigned GrammarIndex)
{
   VXMdefinitionChanged();
   COL_PRE(GrammarIndex <= countOfSubGrammar());
   COL_PRE(pMember->pMessageDefinition != NULL);
   // An empty slot is inserted first and filled in place, so the list owns the new node from the
   // moment it is stored.
   COLauto<VXMtableGrammarInternal>& Slot =
       pMember->SubGrammar.insert(COLauto<VXMtableGrammarInternal>(), int(GrammarIndex));
   Slot.reset(new VXMtableGrammarInternal);
   // The child gets as many entries as this node has, so a configuration index valid here is valid
   // there too.
   Slot->setMessageDefinition(pMember->pMessageDefinition, unsigned(pMember->Config.size()));
   resetParentLinks();
   pMember->Life->shapeChanged();
}

// The child is owned by the list, so its whole subtree goes with it and pointers into that subtree
// end here.
void VXMtableGrammarInternal::removeSubGrammar(unsigned GrammarIndex)
{
   VXMdefinitionChanged();
   COL_PRE(GrammarIndex < countOfSubGrammar());
   pMember->SubGrammar.remove(int(GrammarIndex));
   pMember->Life->shapeChanged();
}

void VXMtableGrammarInternal::setSubGrammar(unsigned GrammarIndex,
                                            VXMtableGrammarInternal* pGrammar)
{
   VXMdefinitionChanged();
   // A child already in its place is left alone. Without this return, placing A at 0 in the list
   // A, B would take A out, leave B at 0 and then destroy B.
   if (GrammarIndex < countOfSubGrammar() &&
       pMember->SubGrammar[int(GrammarIndex)].get() == pGrammar)
      return;
   COL_PRE(GrammarIndex < countOfSubGrammar());
   COL_PRE(pGrammar != NULL);
   // A node cannot become its own descendant.
   bool IsSelfOrAncestor = false;
   // Walks from this node up to the root. If pGrammar were met on the way, the tree would own
   // itself in a circle and lose its link to the root.
   for (const VXMtableGrammarInternal* p = this; p && !IsSelfOrAncestor; p = p->pMember->pParent)
      IsSelfOrAncestor = p == pGrammar;
   COL_PRE(!IsSelfOrAncestor);

   // The former parent lets the node go and drops its entry, so that no node is listed twice.
   unsigned Target = GrammarIndex;
   // A node without a parent is in no child list, so there is nothing to take it out of.
   if (VXMtableGrammarInternal* pFormer = pGrammar->pMember->pParent)
   {
      unsigned Index = pFormer->pMember->indexOf(pGrammar);
      if (Index != npos)
      {
         // Ownership is given up before the entry is removed; otherwise removing the entry would
         // destroy the node that is being moved.
         pFormer->pMember->SubGrammar[int(Index)].release();
         pFormer->pMember->SubGrammar.remove(int(Index));
         pFormer->pMember->Life->shapeChanged();
         // Removing an earlier sibling moves the target down. With children A, B, C, placing A at
         // 2 leaves B, C and makes Target 1, so C is replaced and the result is B, A.
         if (pFormer == this && Index < Target)
            --Target;
      }
   }
   // The slot takes ownership of pGrammar and destroys the child that stood there.
   pMember->SubGrammar[int(Target)].reset(pGrammar);
   pGrammar->pMember->pParent = this;
   pMember->Life->shapeChanged();
}

// --- Kind, name and table ------------------------------------------------------

bool VXMtableGrammarInternal::isNode() const
{
   return pMember->IsNode;
}

// Only the kind and the own name are touched; a table set before and any children stay.
void VXMtableGrammarInternal::setIsNode(bool IsNode)
{
   VXMdefinitionChanged();
   // Setting the kind the node already has does not count as a change of shape.
   if (pMember->IsNode != IsNode)
      pMember->Life->shapeChanged();
   pMember->IsNode = IsNode;
   if (IsNode)
      pMember->Name = COLstring();
}

// A table node reads the name from its table, so a renamed table shows at once in every node bound
// to it. Such a node must have a table before its name is asked for.
const COLstring& VXMtableGrammarInternal::name() const
{
   if (!pMember->IsNode)
      return pMember->Name;
   COL_PRE(pMember->pTable != NULL);
   return pMember->pTable->tableName();
}

void VXMtableGrammarInternal::setName(const COLstring& Name)
{
   VXMdefinitionChanged();
   pMember->Name = Name;
}

VXMtableDefinitionInternal* VXMtableGrammarInternal::table()
{
   COL_PRE(pMember->IsNode);
   COL_PRE(pMember->pTable != NULL);
   return pMember->pTable;
}

const VXMtableDefinitionInternal* VXMtableGrammarInternal::table() const
{
   COL_PRE(pMember->IsNode);
   COL_PRE(pMember->pTable != NULL);
   return pMember->pTable;
}

bool VXMtableGrammarInternal::hasTable() const
{
   return pMember->IsNode && pMember->pTable != nullptr;
}

bool VXMtableGrammarInternal::isBoundTo(const VXMtableDefinitionInternal* pTable) const
{
   // The node's own pointer is tested first, so that a null pTable does not match a node without
   // table.
   return pMember->IsNode && pMember->pTable && pMember->pTable == pTable;
}

void VXMtableGrammarInternal::setTable(VXMtableDefinitionInternal* pTable)
{
   VXMdefinitionChanged();
   // A node with children is refused before anything is changed. The kind is not set here;
   // setIsNode does that.
   if (countOfSubGrammar() > 0)
      throw COLerror("This is not a node table grammar.", 0x80000800);
   if (pMember->pTable != pTable)
      pMember->Life->shapeChanged();
   pMember->pTable = pTable;
   // Map set indexes count within one table, so old selections mean nothing for a new one. They
   // return to 0 even when the same table is set again.
   for (VXMtableGrammarConfig& Entry : pMember->Config)
      Entry.TableMapSetIndex = 0;
}

VXMmessageDefinitionInternal* VXMtableGrammarInternal::messageDefinition() const
{
   // Callers that may meet a node without a definition use messageDefinitionOrNull instead.
   COL_PRE(pMember->pMessageDefinition != NULL);
   return pMember->pMessageDefinition;
}

VXMmessageDefinitionInternal* VXMtableGrammarInternal::messageDefinitionOrNull() const
{
   return pMember->pMessageDefinition;
}

VXMtableGrammarInternal* VXMtableGrammarInternal::parent()
{
   return pMember->pParent;
}
const VXMtableGrammarInternal* VXMtableGrammarInternal::parent() const
{
   return pMember->pParent;
}

// Sets the link alone: neither the old nor the new parent's child list is touched, so the caller
// must keep the lists in step.
void VXMtableGrammarInternal::setParent(VXMtableGrammarInternal* pParent)
{
   VXMdefinitionChanged();
   COL_PRE(this != pParent);
   pMember->pParent = pParent;
}

void VXMtableGrammarInternal::setParentAndReset(VXMtableGrammarInternal* pParent)
{
   VXMdefinitionChanged();
   COL_PRE(this != pParent);
   pMember->pParent = pParent;
   resetParentLinks();
}

// --- Per-configuration entries -------------------------------------------------

unsigned VXMtableGrammarInternal::countOfConfig() const
{
   return unsigned(pMember->Config.size());
}

// ConfigIndex must be below countOfConfig(). Writing through the reference announces nothing, so
// the caller calls VXMdefinitionChanged itself, as removeMapSet of the table definition does.
VXMtableGrammarConfig& VXMtableGrammarInternal::grammarConfig(unsigned ConfigIndex)
{
   return pMember->Config[int(ConfigIndex)];
}

const VXMtableGrammarConfig& VXMtableGrammarInternal::grammarConfig(unsigned ConfigIndex) const
{
   return pMember->Config[int(ConfigIndex)];
}

// Takes the entry directly by index and so, unlike messageGrammar(), needs neither a message
// definition nor an engine.
VXMmessageGrammar* VXMtableGrammarInternal::messageGrammarOfConfig(unsigned ConfigIndex) const
{
   return pMember->Config[int(ConfigIndex)].pMessageGrammar;
}

void VXMtableGrammarInternal::setMessageGrammarOfConfig(unsigned ConfigIndex,
                                                        VXMmessageGrammar* pGrammar)
{
   VXMdefinitionChanged();
   pMember->Config[int(ConfigIndex)].pMessageGrammar = pGrammar;
}

void VXMtableGrammarInternal::addConfig()
{
   VXMdefinitionChanged();
   pMember->Config.push_back(VXMtableGrammarConfig());
   // Every node below gets its entry in the same call; a node left out would be one short when the
   // new configuration becomes current.
   for (COLauto<VXMtableGrammarInternal>& Child : pMember->SubGrammar)
      Child->addConfig();
}

void VXMtableGrammarInternal::removeConfig(unsigned ConfigIndex)
{
   VXMdefinitionChanged();
   // Later entries move down by one: after entry 1 is removed, the former entry 2 answers to index
   // 1.
   pMember->Config.remove(int(ConfigIndex));
   for (COLauto<VXMtableGrammarInternal>& Child : pMember->SubGrammar)
      Child->removeConfig(ConfigIndex);
}

// --- Tree-internal operations --------------------------------------------------

void VXMtableGrammarInternal::setMessageDefinition(VXMmessageDefinitionInternal* pDefinition,
                                                   unsigned ConfigCount)
{
   VXMdefinitionChanged();
   pMember->pMessageDefinition = pDefinition;
   // Surplus entries go from the end and new ones are added at the end, so the remaining ones keep
   // their index. From 3 entries to 5, entries 0 to 2 keep their bindings and 3 and 4 start empty.
   while (pMember->Config.size() > int(ConfigCount))
      pMember->Config.remove(pMember->Config.size() - 1);
   while (pMember->Config.size() < int(ConfigCount))
      pMember->Config.push_back(VXMtableGrammarConfig());
   for (COLauto<VXMtableGrammarInternal>& Child : pMember->SubGrammar)
      Child->setMessageDefinition(pDefinition, ConfigCount);
}

void VXMtableGrammarInternal::resetParentLinks()
{
   VXMdefinitionChanged();
   for (COLauto<VXMtableGrammarInternal>& Child : pMember->SubGrammar)
   {
      // The link is set before going down, and the recursion repairs every level, not just the
      // direct children.
      Child->pMember->pParent = this;
      Child->resetParentLinks();
   }
}

// --- Dump ----------------------------------------------------------------------

void VXMtableGrammarInternalPrivate::dump(COLostream& Stream,
                                          const VXMtableGrammarInternal& Grammar,
                                          const COLstring& Indent)
{
   const VXMtableGrammarInternalPrivate& Node = *Grammar.pMember;
   // A table node without table prints an empty name rather than failing the dump.
   const VXMtableDefinitionInternal* pTable = Node.IsNode ? Node.pTable : nullptr;
   // name() requires a table on a table node, so the dump picks the name itself from the table or
   // from the group's own name.
   Stream << Indent << "Table grammar: "
          << (Node.IsNode ? (pTable ? pTable->tableName() : COLstring()) : Node.Name) << COLendl;
   if (pTable)
   {
      Stream << Indent << "Table: " << pTable->tableName() << COLendl;
      for (unsigned c = 0, n = pTable->countOfColumn(); c < n; ++c)
         Stream << Indent << " " << pTable->columnName(c) << " ("
                << VXMdataTypeName(pTable->columnType(c)) << ")" << COLendl;
   }
   const COLstring ChildIndent = Indent + "   ";
   // Parents are printed before their children, in list order, each level indented by three more
   // blanks.
   for (const COLauto<VXMtableGrammarInternal>& Child : Node.SubGrammar)
      dump(Stream, *Child, ChildIndent);
}

COLostream& operator<<(COLostream& Stream, const VXMtableGrammarInternal& Grammar)
{
   VXMtableGrammarInternalPrivate::dump(Stream, Grammar, COLstring());
   return Stream;
}
