// VXARmessageGrammar: one node of the tree that describes the segment structure of a message:
// a group (a name and ordered children) or a segment leaf (one segment grammar). Each node
// carries the optional, repeating and ignore-segment-order flags and a maximum repeat count.
//
// The tree is a tree: on reading, a child that already has a parent, or that is a node whose
// record is still being read (a cycle), is refused as an invalid file.
#pragma once

#include "VXARsegmentGrammar.h"
#include "VXARserializable.h"

#include "../COL/COLref.h"
#include "../COL/COLstring.h"
#include "../LEG/LEGrefVect.h"

class VXARmessageDefinitionInternal;

class VXARmessageGrammar : public VXARserializable
{
public:
   VXARmessageGrammar() = default;
   // A root of the message.
   explicit VXARmessageGrammar(VXARmessageDefinitionInternal* pMessage);
   // A segment leaf under Parent.
   VXARmessageGrammar(VXARsegmentGrammar* pSegment, VXARmessageGrammar* pParent);
   // A group under Parent.
   VXARmessageGrammar(const COLstring& Name, VXARmessageGrammar* pParent);
   ~VXARmessageGrammar() override;

   unsigned long isA() const override { return VXAR_CLASS_MESSAGE_GRAMMAR; }
   unsigned long version() const override { return 1; }
   void serialize(VXARarchive& Archive, unsigned long Version) override;

   bool isOptional() const { return IsOptional; }
   void setIsOptional(bool Flag) { IsOptional = Flag; }
   bool isRepeating() const { return IsRepeating; }
   void setIsRepeating(bool Flag) { IsRepeating = Flag; }
   unsigned long maximumRepeat() const { return MaximumRepeat; }
   void setMaximumRepeat(unsigned long Count) { MaximumRepeat = Count; }
   bool ignoreSegmentOrder() const { return IgnoreSegmentOrder; }
   void setIgnoreSegmentOrder(bool Flag) { IgnoreSegmentOrder = Flag; }
   unsigned long countOfSubGrammar() const { return SubGrammar.size(); }
   VXARsegmentGrammar* segment() const { return pSegment.get(); }
   VXARmessageGrammar* parent() const { return pParent; }
   void setMessage(VXARmessageDefinitionInternal* pNewMessage) { pMessage = pNewMessage; }

   bool isNode() const;
   VXARmessageGrammar* subGrammar(unsigned long GrammarIndex) const;
   COLstring grammarName() const;
   // A group's own name; on a leaf the segment grammar is renamed.
   void setGrammarName(const COLstring& Name);
   void setSegment(VXARsegmentGrammar* ipSegment);
   void replaceSegment(VXARsegmentGrammar* pSegment);
   VXARmessageGrammar* insertSegmentNode(VXARsegmentGrammar* pSegment, unsigned long GrammarIndex);
   VXARmessageGrammar* insertGroup(const COLstring& Name, unsigned long GrammarIndex);
   void removeSubGrammar(unsigned long GrammarIndex);
   void setParent(VXARmessageGrammar* pNewParent, unsigned long NewGrammarIndex);
   unsigned long indexInParent() const;
   VXARmessageDefinitionInternal* message() const;
   bool containsOptional() const;

private:
   COLstring GrammarName;
   COLref<VXARsegmentGrammar> pSegment;
   bool IsOptional = false;
   bool IsRepeating = false;
   bool IsNode = false;
   bool IgnoreSegmentOrder = false;
   unsigned long MaximumRepeat = 0;
   LEGrefVect<COLref<VXARmessageGrammar>> SubGrammar;
   VXARmessageGrammar* pParent = nullptr;
   VXARmessageDefinitionInternal* pMessage = nullptr;
   bool BeingRead = false;
   // Levels of the subtree read from a file (1 for a node without children).
   unsigned long Height = 1;
};
