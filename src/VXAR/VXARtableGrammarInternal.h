// VXARtableGrammarInternal: the tree that maps a parsed message into result tables. A node is
// a group with ordered sub grammars or a table node bound to a table definition; for every
// configuration it carries the message-grammar node it maps, a message-grammar field index
// and, for table nodes, the index of the table's map set in that configuration.
#pragma once

#include "VXARmessageGrammar.h"
#include "VXARserializable.h"
#include "VXARtableDefinitionInternal.h"

#include "../COL/COLref.h"
#include "../COL/COLstring.h"
#include "../LEG/LEGrefVect.h"

class VXARtableGrammarInternalConfig : public COLrefCounted
{
public:
   COLref<VXARmessageGrammar> pMessageGrammar;
   unsigned long MapSetIndex = 0xFFFFFFFF;
   unsigned long MessageGrammarFieldIndex = 0xFFFFFFFF;
};

class VXARtableGrammarInternal : public VXARserializable
{
public:
   explicit VXARtableGrammarInternal(unsigned long iCountOfConfig);
   ~VXARtableGrammarInternal() override;

   unsigned long isA() const override { return VXAR_CLASS_TABLE_GRAMMAR; }
   unsigned long version() const override { return 2; }
   void serialize(VXARarchive& Archive, unsigned long Version) override;
   void serializeConfig(VXARarchive& Archive, unsigned long ConfigIndex);

   const COLstring& name() const;
   void setName(const COLstring& Text) { Name = Text; }
   bool isNode() const { return IsNode; }
   void setIsNode(bool Flag);
   VXARtableDefinitionInternal* table() const;
   // The bound table, or null, without the checks of table().
   VXARtableDefinitionInternal* boundTable() const { return pTable.get(); }
   void setTable(VXARtableDefinitionInternal* pTable);
   unsigned long countOfSubGrammar() const { return SubGrammar.size(); }
   VXARtableGrammarInternal* subGrammar(long aIndex) const;
   void addSubGrammarAt(long aIndex);
   void removeSubGrammar(long aIndex);
   void setSubGrammar(long aIndex, VXARtableGrammarInternal* pGrammar);
   VXARtableGrammarInternal* parent() const { return pParent; }
   void setParent(VXARtableGrammarInternal* pNewParent);
   VXARmessageDefinitionInternal* message() const;
   // Binds the message and hands entry i the message's grammar root of configuration i.
   void setMessage(VXARmessageDefinitionInternal* pMessage);
   VXARmessageDefinitionInternal* ownMessage() const { return pMessageDefinition; }
   unsigned long countOfConfig() const;
   void addConfig(unsigned long CopyConfigIndex);
   void removeConfig(unsigned long ConfigIndex);
   VXARmessageGrammar* messageGrammar(unsigned long ConfigIndex) const;
   void setMessageGrammar(unsigned long ConfigIndex, VXARmessageGrammar* pGrammar);
   unsigned long messageGrammarFieldIndex(unsigned long ConfigIndex) const;
   void setMessageGrammarFieldIndex(unsigned long ConfigIndex, unsigned long Value);
   unsigned long mapSetIndex(unsigned long ConfigIndex) const;
   void setMapSetIndex(unsigned long ConfigIndex, unsigned long MapSetIndex);
   void removeMap(unsigned long ConfigIndex, unsigned long MapIndex);

private:
   VXARtableGrammarInternalConfig& entry(unsigned long ConfigIndex) const { return *Config[ConfigIndex]; }
   // The grammar written for an entry: its own, or a "None" placeholder that is not stored.
   VXARmessageGrammar* grammarToWrite(unsigned long ConfigIndex, COLref<VXARmessageGrammar>& Holder) const;
   void readMessageGrammar(VXARarchive& Archive, unsigned long ConfigIndex);

   VXARmessageDefinitionInternal* pMessageDefinition = nullptr;
   COLstring Name;
   bool IsNode = false;
   COLref<VXARtableDefinitionInternal> pTable;
   LEGrefVect<COLref<VXARtableGrammarInternalConfig>> Config;
   LEGrefVect<COLref<VXARtableGrammarInternal>> SubGrammar;
   VXARtableGrammarInternal* pParent = nullptr;
   bool BeingRead = false;
   // Levels of the subtree read from a file (1 for a node without children).
   unsigned long Height = 1;
};
