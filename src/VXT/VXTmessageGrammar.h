// VXTmessageGrammar ("MessageGrammar"): one node of the grammar tree of a message: a segment
// node referring to a segment grammar, or a group with a name and ordered children; with its
// optional, repeating and repeat-limit properties. Parent links are kept beside the stored
// data and set by setParent (and by subGrammar for the child handed out).
#pragma once

#include "VXTsegmentGrammar.h"

#include <memory>

class VXTmessageDefinitionInternal;

class VXTmessageGrammar : public TREcppClass
{
   TRE_REFLECTED_CLASS(VXTmessageGrammar, void, "MessageGrammar", false)
public:
   VXTmessageGrammar();
   ~VXTmessageGrammar() override;
   void* self() override { return this; }

   const COLstring& grammarName() const;
   void setGrammarName(const COLstring& Name);
   unsigned int maximumRepeat() const;
   void setMaximumRepeat(unsigned int Count);
   bool isOptional() const;
   void setIsOptional(bool Flag);
   bool isRepeating() const;
   void setIsRepeating(bool Flag);
   bool ignoreSegmentOrder() const;
   void setIgnoreSegmentOrder(bool Flag);

   // True when the node refers to a segment grammar.
   bool isNode();
   // The referenced segment grammar, or null.
   VXTsegmentGrammar* segment();
   // Null only clears "IsNode"; the reference stays.
   void setSegment(VXTsegmentGrammar* pSegment);

   uint32_t countOfSubGrammar() const;
   VXTmessageGrammar* subGrammar(uint32_t GrammarIndex);
   VXTmessageGrammar* insertSubGrammar(uint32_t GrammarIndex);
   void removeSubGrammar(uint32_t GrammarIndex);
   void clearSubGrammar();

   VXTmessageGrammar* parent() const;
   // Sets this node's parent and, depth first, the parents below it; segment nodes take
   // their segment grammar's name on the way.
   void setParent(VXTmessageGrammar* pParent);
   // The message definition holding this node, or null.
   VXTmessageDefinitionInternal* message();

private:
   void updateGrammarName();
   struct Members;
   std::unique_ptr<Members> pMember;
};
