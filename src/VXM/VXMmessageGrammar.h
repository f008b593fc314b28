// VXMmessageGrammar: one node of the tree that states, for one message definition in one
// configuration, which segments a message holds, in which order and grouping, which may be
// absent and which may repeat. Groups are inner nodes; segment nodes are leaves that refer to a
// segment grammar of the same configuration. The root is a group named "Message" owned by the
// message definition's per-configuration part.
//
// A node owns its children. Every node of a tree has the root's message definition, and every
// child points to the node whose list holds it.
#pragma once

#include "../COL/COLstring.h"

class COLsharedString;
class COLostream;
class VXMmessageDefinitionInternal;
class VXMsegmentGrammar;
class VXMmessageGrammarPrivate;

class VXMmessageGrammar
{
public:
   // A group named "Message" without children, message or parent.
   VXMmessageGrammar();
   // A deep copy: the subtree is copied; segments and the message definition are shared.
   VXMmessageGrammar(const VXMmessageGrammar& Other);
   // Copies the other's subtree and settings; keeps this node's message definition and parent.
   VXMmessageGrammar& operator=(const VXMmessageGrammar& Other);
   ~VXMmessageGrammar();

   unsigned countOfSubGrammar() const;
   VXMmessageGrammar* subGrammar(unsigned GrammarIndex);
   const VXMmessageGrammar* subGrammar(unsigned GrammarIndex) const;

   bool isNode() const;
   bool isOptional() const;
   void setIsOptional(bool Flag);
   bool isRepeating() const;
   void setIsRepeating(bool Flag);
   // 0: no limit.
   unsigned maximumRepeat() const;
   void setMaximumRepeat(unsigned MaximumRepeat);
   bool ignoreSegmentOrder() const;
   void setIgnoreSegmentOrder(bool Flag);

   VXMsegmentGrammar* segment() const;
   VXMmessageDefinitionInternal* message();
   const VXMmessageDefinitionInternal* message() const;
   VXMmessageGrammar* parent();
   const VXMmessageGrammar* parent() const;

   // A group's own name, or the segment's current name for a segment node.
   COLstring grammarName() const;
   // The same name as a shared string: the labels of the nodes that stand for this grammar in a
   // message's trees share it instead of each holding a copy.
   COLsharedString& sharedGrammarName() const;
   // Renames a group; a segment node refuses ("To change the segment name, rename it in the
   // workspace.").
   void setGrammarName(const COLstring& Name);
   // A group's own name, or the segment's full name (with identifier patterns).
   COLstring fullGrammarName() const;
   // The full grammar names from the root down to this node joined by "."; rebuilt on every
   // call and kept in the node.
   const COLstring& qualifiedName() const;

   // GrammarIndex 0xFFFFFFFF appends.
   VXMmessageGrammar* insertSegmentNode(VXMsegmentGrammar* pSegment, unsigned GrammarIndex);
   VXMmessageGrammar* insertGroup(const COLstring& Name, unsigned GrammarIndex);
   // Takes the child's subtree apart depth first, clears the bindings of the current
   // configuration's table grammars to the removed nodes, and destroys it.
   void removeSubGrammar(unsigned GrammarIndex);
   unsigned indexInParent() const;
   // Makes this node the root of the message's tree.
   void setMessage(VXMmessageDefinitionInternal* pMessage);
   // True when this node or a node below it is flagged optional.
   bool containsOptional() const;
   // True when this node is a segment node or has one below it: a group without one never
   // holds anything of a message.
   bool containsSegment() const;
   // Moves this node under NewParent at GrammarIndex (0xFFFFFFFF appends).
   void setParent(VXMmessageGrammar* pNewParent, unsigned GrammarIndex);

   // Same shape and the same segment grammars; names, flags and limits are not compared.
   bool operator==(const VXMmessageGrammar& Other) const;
   bool operator!=(const VXMmessageGrammar& Other) const { return !(*this == Other); }

private:
   friend class VXMmessageGrammarPrivate;
   VXMmessageGrammarPrivate* pMember;
};

// The bracket form: "[...]" optional, "{...}" repeating, "[{...}]" both; groups end with a blank.
COLostream& operator<<(COLostream& Stream, const VXMmessageGrammar& Grammar);
