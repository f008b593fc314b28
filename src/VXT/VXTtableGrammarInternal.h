// VXTtableGrammarInternal ("TableGrammar"): one grammar of the tree that maps a parsed message
// into result tables: a group (name, sub-grammars) or a node bound to a table definition;
// per configuration bound to a message grammar node and a field index, and (for a node) to
// one of its table's map sets.
#pragma once

#include "VXTmessageGrammar.h"
#include "VXTtableDefinitionInternal.h"

#include <memory>

class VXTtableGrammarInternal : public TREcppClass
{
   TRE_REFLECTED_CLASS(VXTtableGrammarInternal, void, "TableGrammar", false)
public:
   VXTtableGrammarInternal();
   ~VXTtableGrammarInternal() override;
   void* self() override { return this; }

   // The bound table's name, or the stored name of a group.
   COLstring name();
   void setName(const COLstring& Name);
   bool isNode() const;
   bool useCommonMappings() const;
   void setUseCommonMappings(bool Flag);

   uint32_t countOfSubGrammar() const;
   VXTtableGrammarInternal* subGrammar(uint32_t GrammarIndex);
   VXTtableGrammarInternal* addSubGrammarAt(uint32_t GrammarIndex);
   void removeSubGrammar(uint32_t GrammarIndex);
   void clearSubGrammar();
   // Grammar (owned from now on) takes the place of sub-grammar GrammarIndex.
   void setSubGrammar(uint32_t GrammarIndex, VXTtableGrammarInternal* pGrammar);

   VXTtableDefinitionInternal* table();
   // Makes this a node grammar of Table with map set 0 in every configuration.
   void setTable(VXTtableDefinitionInternal* pTable);
   VXTmessageGrammar* messageGrammar();
   // Null clears the reference of the current configuration.
   void setMessageGrammar(VXTmessageGrammar* pGrammar);
   unsigned int messageGrammarFieldIndex() const;
   void setMessageGrammarFieldIndex(unsigned int Index);
   unsigned int mapSetIndex() const;
   void setMapSetIndex(unsigned int Index);

   VXTtableGrammarInternal* parent() const;
   void setParent(VXTtableGrammarInternal* pParent);
   void attachToParent(VXTtableGrammarInternal* pParent);
   void setRoot();
   void relinkSubGrammars();
   void setMessageDefinition(VXTmessageDefinitionInternal* pMessageDefinition);
   VXTmessageDefinitionInternal* messageDefinition() const;

private:
   struct Members;
   std::unique_ptr<Members> pMember;
};
