// VXMtableGrammarInternal: one node of the tree that lays a parsed message out in result tables.
// The root belongs to a message definition and carries the message's name. A group node stands
// for a table whose rows hold one sub-table per child; a table node is bound to a table
// definition whose columns receive values. The shape of the tree is shared by all engine
// configurations; per configuration every node keeps a VXMtableGrammarConfig: the message
// grammar node it maps (its grammar root), an optional field of that segment and the index of
// the table definition's map set it maps with. Unless an index is given, the per-configuration
// operations work on the engine's current configuration.
#pragma once

#include "../COL/COLstring.h"

class COLostream;
class VXMdefinitionLife;
class VXMmessageDefinitionInternal;
class VXMmessageGrammar;
class VXMtableDefinitionInternal;
class VXMtableGrammarInternalPrivate;

// One configuration's binding of one node.
struct VXMtableGrammarConfig
{
   VXMmessageGrammar* pMessageGrammar = nullptr;
   unsigned MessageGrammarFieldIndex = 0xFFFFFFFF;
   unsigned TableMapSetIndex = 0;
};

class VXMtableGrammarInternal
{
public:
   VXMtableGrammarInternal();
   // Copies own name, kind, table, definition, bindings and the whole subtree; the copy has no
   // parent.
   VXMtableGrammarInternal(const VXMtableGrammarInternal& Other);
   VXMtableGrammarInternal& operator=(const VXMtableGrammarInternal& Other);
   ~VXMtableGrammarInternal();

   // Children.
   unsigned countOfSubGrammar() const;
   VXMtableGrammarInternal* subGrammar(unsigned GrammarIndex);
   const VXMtableGrammarInternal* subGrammar(unsigned GrammarIndex) const;
   // Inserts an empty group child bound to this node's message definition.
   void addSubGrammarAt(unsigned GrammarIndex);
   void removeSubGrammar(unsigned GrammarIndex);
   // Places an existing node at GrammarIndex, destroying the child there; the node leaves the
   // list of its former parent.
   void setSubGrammar(unsigned GrammarIndex, VXMtableGrammarInternal* pGrammar);

   bool isNode() const;
   // true also empties the own name.
   void setIsNode(bool IsNode);
   // A group's own name, or the bound table's name for a table node.
   const COLstring& name() const;
   void setName(const COLstring& Name);
   VXMtableDefinitionInternal* table();
   const VXMtableDefinitionInternal* table() const;
   // A table node bound to pTable (a node without table is bound to nothing).
   bool isBoundTo(const VXMtableDefinitionInternal* pTable) const;
   // A node with a table set: table() answers.
   bool hasTable() const;
   // Binds a table to a node without children and selects map set 0 in every configuration.
   void setTable(VXMtableDefinitionInternal* pTable);
   VXMmessageDefinitionInternal* messageDefinition() const;
   // The same, null for a node that no message definition owns.
   VXMmessageDefinitionInternal* messageDefinitionOrNull() const;
   VXMtableGrammarInternal* parent();
   const VXMtableGrammarInternal* parent() const;
   // Makes pParent the parent (it must not be this node); the second form also resets the
   // parent links of the subtree.
   void setParent(VXMtableGrammarInternal* pParent);
   void setParentAndReset(VXMtableGrammarInternal* pParent);

   // Current configuration.
   VXMmessageGrammar* messageGrammar() const;
   void setMessageGrammar(VXMmessageGrammar* pGrammar);
   unsigned messageGrammarFieldIndex() const;
   void setMessageGrammarFieldIndex(unsigned FieldIndex);
   unsigned tableMapSetIndex() const;
   void setTableMapSetIndex(unsigned MapSetIndex);
   // Binds the grammar root and field index; with AutoMap, a table node whose root moves gets
   // a new map set derived from the old one. The roots (and field indexes) of every node below
   // are cleared.
   void setGrammarRoot(VXMmessageGrammar* pGrammar, unsigned FieldIndex, bool AutoMap);

   // Per-configuration entries by index.
   unsigned countOfConfig() const;
   VXMtableGrammarConfig& grammarConfig(unsigned ConfigIndex);
   const VXMtableGrammarConfig& grammarConfig(unsigned ConfigIndex) const;
   VXMmessageGrammar* messageGrammarOfConfig(unsigned ConfigIndex) const;
   void setMessageGrammarOfConfig(unsigned ConfigIndex, VXMmessageGrammar* pGrammar);
   // Append an entry (null, npos, 0) to / remove entry ConfigIndex from this whole subtree.
   void addConfig();
   void removeConfig(unsigned ConfigIndex);

   // Tree-internal operations of the message definition and message grammar.
   // Gives every node of the subtree the definition and ConfigCount entries (new ones empty).
   void setMessageDefinition(VXMmessageDefinitionInternal* pDefinition, unsigned ConfigCount);
   void resetParentLinks();
   // Clears the current configuration's grammar root (and field index) of every node below
   // this one.
   void clearSubGrammarRoots();
   // Clears, in the current configuration, every binding to pGrammar (with its field index) in
   // this subtree.
   void clearMessageGrammarBindings(const VXMmessageGrammar* pGrammar);
   // Own name emptied, group again, children destroyed, current entry (null, npos, npos).
   void reset();

   // Ended when this node is destroyed; its shape moves when children, kind or table change.
   VXMdefinitionLife& life() const;

   // Walk over the table grammars of every message, starting at the first message's root.
   static VXMtableGrammarInternal* firstInEngine(VXMmessageDefinitionInternal* pFirstMessage);
   VXMtableGrammarInternal* next();
   VXMtableGrammarInternal* nextSkippingChildren();
   // The next table node after this one bound to Table with MapSetIndex, or null.
   VXMtableGrammarInternal* findNextUse(const VXMtableDefinitionInternal& Table,
                                        unsigned MapSetIndex);

private:
   VXMtableGrammarInternalPrivate* pMember;
   friend class VXMtableGrammarInternalPrivate;
};

// "Table grammar: <name>", for table nodes the table and its columns, then the children three
// blanks further in.
COLostream& operator<<(COLostream& Stream, const VXMtableGrammarInternal& Grammar);
