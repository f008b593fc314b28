// VXTmessageDefinitionInternal ("MessageDefinition"): one message type: its name and
// description and the root of its table grammar (for every configuration), and per
// configuration its identifiers, two parse flags, the root of its message grammar and its
// incoming and outgoing script functions.
#pragma once

#include "VXTtableGrammarInternal.h"

#include <memory>

class VXTmessageDefinitionInternal : public TREcppClass
{
   TRE_REFLECTED_CLASS(VXTmessageDefinitionInternal, void, "MessageDefinition", false)
public:
   VXTmessageDefinitionInternal();
   ~VXTmessageDefinitionInternal() override;
   void* self() override { return this; }
   VXTmessageDefinitionInternal& operator=(const VXTmessageDefinitionInternal& Other)
   {
      copy(Other);
      return *this;
   }

   COLstring name();
   void setName(const COLstring& Name);
   const COLstring& description() const;
   void setDescription(const COLstring& Description);
   VXTtableGrammarInternal* tableGrammar();
   // Copies Grammar's stored data into the owned table grammar and binds it to this
   // definition's message grammar of the current configuration.
   void setTableGrammar(const VXTtableGrammarInternal& Grammar);
   VXTmessageGrammar* messageGrammar();
   // Copies the new grammar's stored data into the owned one and destroys pNewGrammar.
   void setMessageGrammar(VXTmessageGrammar* pNewGrammar);

   bool ignoreUnknownSegments() const;
   // False also clears "IgnoreSegmentOrder".
   void setIgnoreUnknownSegments(bool Flag);
   bool ignoreSegmentOrder() const;
   // True also sets "IgnoreUnknownSegments".
   void setIgnoreSegmentOrder(bool Flag);

   uint32_t countOfIdentifier() const;
   VXTidentifier* identifier(uint32_t IdentIndex);
   VXTidentifier* insertIdentifier(uint32_t IdentIndex);
   void removeIdentifier(uint32_t IdentIndex);
   void clearIdentifier();

   VXTfunction* incomingFunction();
   VXTfunction* outgoingFunction();
   const COLstring& incomingFunctionCode();
   void setIncomingFunctionCode(const COLstring& Code);
   const COLstring& outgoingFunctionCode();
   void setOutgoingFunctionCode(const COLstring& Code);

   uint32_t index() const;
   // Records the position among the engine's message definitions and links the table
   // grammar tree to this definition.
   void setIndex(uint32_t MessageIndex);

private:
   struct Members;
   std::unique_ptr<Members> pMember;
};
