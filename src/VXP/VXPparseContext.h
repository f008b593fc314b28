// VXPparseContext: everything one parse or one generation of parser versions 0 and 1 works on:
// the engine, the tokenizer and escaper of the configuration current at the last reset, the
// message text, the script environment and the trees a parse fills (the untyped tree, the flat
// list of typed segments and the grammar-shaped mapping tree). Every operation resets the
// context first; the trees are reused from one operation to the next.
#pragma once

#include "../COL/COLstring.h"

class LAGenvironment;
class SCCescaper;
class VXMengineInternal;
class VXMtypedMessageTree;
class VXMuntypedMessageTree;
class VXPparser;
class VXPparseContextPrivate;

class VXPparseContext
{
public:
   // Binds a new environment to this context and the engine, then resets.
   explicit VXPparseContext(VXMengineInternal* pEngine);
   ~VXPparseContext();
   VXPparseContext(const VXPparseContext&) = delete;
   VXPparseContext& operator=(const VXPparseContext&) = delete;

   // A new tokenizer and escaper for the engine's current configuration; trees, message and
   // environment stay as they are.
   void reset();

   void setEngine(VXMengineInternal* pEngine);
   VXMengineInternal* engine() const;
   COLstring& message();
   const COLstring& message() const;
   void setMessage(const COLstring& Message);

   // Both exist after the first reset.
   VXPparser& parser();
   const VXPparser& parser() const;
   SCCescaper& escaper();
   const SCCescaper& escaper() const;
   const SCCescaper& constEscaper() const;

   LAGenvironment& environment();
   const LAGenvironment& environment() const;
   VXMuntypedMessageTree& untypedTree();
   const VXMuntypedMessageTree& untypedTree() const;
   // Sub-node i, repeat 0, is segment i of the message.
   VXMtypedMessageTree& typedTree();
   const VXMtypedMessageTree& typedTree() const;

   // Whether a step of the running operation is reading the message text, the tokenizer's
   // buffer or the untyped tree (the checks, equations and mapping of a parse): a script may not
   // replace the message then (SegmentIterator.reset with a text). VXPmessageInUse marks it.
   bool isMessageInUse() const;

   // The error tree: whether the untyped tree holds the message that the engine's last call on a
   // message read (with the errors its checks found), and when it does not, why. Every road that
   // reads a message says which: markTreeRead once it has tokenised its message into the tree,
   // forgetTree (which also empties the tree, so that no script of the running call reads an
   // earlier message) when the tree will not hold it. A new context holds the empty tree.
   void markTreeRead();
   void forgetTree(const char* pWhy);
   // Null when the tree holds that message; otherwise the reason, a static text.
   const char* treeMissing() const;

   // Replaces the mapping tree by a new empty one.
   void resetMappingTree();
   // Null until the first resetMappingTree.
   VXMtypedMessageTree* mappingTree() const;

private:
   friend class VXPmessageInUse;
   VXPparseContextPrivate* pMember;
};

// Marks the context's message as read by the running operation for the life of the mark;
// marks nest.
class VXPmessageInUse
{
public:
   explicit VXPmessageInUse(VXPparseContext& Context);
   ~VXPmessageInUse();
   VXPmessageInUse(const VXPmessageInUse&) = delete;
   VXPmessageInUse& operator=(const VXPmessageInUse&) = delete;

private:
   VXPparseContext& Context;
};
