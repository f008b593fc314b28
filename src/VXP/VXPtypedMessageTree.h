// VXMtypedMessageTree: a message, or part of one, as a tree whose leaves carry typed values
// (string, integer, double or date-time). The composite checks build it from untyped fields,
// the grammar checks keep their working trees in it, the mapping into tables reads it and
// generation fills it from tables.
//
// A node is reference counted; its state lives in a private part that several nodes may share
// (share). Sub-nodes and repeats are held by counted references and created lazily: an entry of
// the sub-node list may stay empty until it is first accessed. Repeat 0 of a node is the node
// itself; repeat r (r >= 1) is entry r - 1 of its repeat list.
//
// Every leaf also carries a value state: 0 the field was absent, 1 it had a value, 2 its text
// was not convertible (the initial state), 3 it was the HL7 null (two double-quote characters).
#pragma once

#include "../COL/COLrefCounted.h"
#include "../COL/COLref.h"
#include "../COL/COLstring.h"
#include "../VXM/VXMdataType.h"

#include <cstddef>
#include <cstdint>

class COLostream;
class COLsharedString;
class VXMdateTimeInternal;
class VXMsegmentGrammar;
class VXMtypedMessageTreePrivate;

class VXMtypedMessageTree : public COLrefCounted
{
public:
   enum ValueState : int32_t
   {
      Absent = 0,
      HasValue = 1,
      NotConvertible = 2,
      HL7Null = 3
   };

   // A null integer node with value state 2, no label and no sub-nodes.
   explicit VXMtypedMessageTree(VXMtypedMessageTree* pParent = nullptr);
   // Nodes come from the object pool: a message's typed trees make and drop many of them.
   static void* operator new(size_t Size);
   static void operator delete(void* pObject, size_t Size) noexcept;
   ~VXMtypedMessageTree() override;
   VXMtypedMessageTree(const VXMtypedMessageTree&) = delete;
   VXMtypedMessageTree& operator=(const VXMtypedMessageTree&) = delete;

   // Values. Reading requires a non-null node of the right type; nothing is converted.
   VXMdataType type() const;
   bool isNull() const;
   // The node holds no value; the stored value stays.
   void setNull();
   const COLstring& getString() const;
   int64_t getInteger() const;
   double getDouble() const;
   const VXMdateTimeInternal& getDateTime() const;
   // Each changes the type when needed, stores the value and clears the null flag.
   void setString(const COLstring& Value);
   void setString(const char* pText, int32_t Size);
   void setInteger(int64_t Value);
   void setDouble(double Value);
   void setDateTime(const VXMdateTimeInternal& Value);
   // The value as its type prints it (the null flag is not consulted).
   const COLstring& valueAsString() const;
   // The text the leaf was read from, its escape sequences resolved: a string leaf's value, and
   // for a number or a date-time the text the message sent ("+1", "007", "12.50"), so that
   // what writes the message again need not print the value another way. Empty for a number or
   // date-time set without a text (every setter but setSentText leaves it so).
   const COLstring& sentText() const;
   // Keeps the text a number or date-time leaf was read from; set after the value.
   void setSentText(const char* pText, int32_t Size);
   int32_t valueState() const;
   void setValueState(int32_t State);

   // Structure.
   unsigned countOfSubNode() const;
   bool hasNoSubNode() const { return countOfSubNode() == 0; }
   // Appends one empty entry and clears the null flag.
   void addSubNode();
   // Sub-node SubNodeIndex, or its repeat RepeatIndex; both must exist (an empty entry is
   // filled on access).
   VXMtypedMessageTree& node(unsigned SubNodeIndex, unsigned RepeatIndex);
   const VXMtypedMessageTree& constNode(unsigned SubNodeIndex, unsigned RepeatIndex) const;
   // Grows the lists as needed and returns the node.
   VXMtypedMessageTree& makeNode(unsigned SubNodeIndex, unsigned RepeatIndex);
   // Puts Tree (shared) at sub-node SubNodeIndex, or at its repeat RepeatIndex.
   void setNode(unsigned SubNodeIndex, unsigned RepeatIndex, VXMtypedMessageTree* pTree);

   unsigned countOfRepeat() const;
   VXMtypedMessageTree& repeatNode(unsigned RepeatIndex);
   const VXMtypedMessageTree& repeatNode(unsigned RepeatIndex) const;
   VXMtypedMessageTree& makeRepeatNode(unsigned RepeatIndex);
   void addRepeat();
   // Adds repeats until there are at least Count; returns countOfRepeat().
   unsigned ensureRepeatCount(unsigned Count);
   void removeLastRepeat();

   // Empties both lists, sets the null flag and resets the value (the type stays); label,
   // present flag, value state and segment grammar stay. The nodes that left the lists are
   // kept: the lists' next growth reuses those that nothing else holds.
   void clear();
   // Lets go of the sub-nodes kept past those in use when they are many more (more than 64 and
   // four times those in use), with their room: a segment list that held a large message keeps
   // no more than a small one needs once it holds that.
   void trimKeptSubNodes() noexcept;
   // Makes this node as a new one under pParent (type, value, flags, label, segment grammar and
   // lists as a new node has them); its nodes are kept for reuse as clear keeps them.
   void renew(VXMtypedMessageTree* pParent);
   // Lets go of the repeats of every sub-node, kept ones included, that nothing else holds.
   // The segments of a parsed message gain repeats only from the structured tree that shares
   // them (a repeated segment's later occurrences hang below its first one); once that tree
   // is gone, kept repeats would hold the other segments' states and stop their reuse.
   void releaseRepeatsOfSubNodes();
   // Whether one holder alone counts Node and its state (not shared): only such a node is
   // reused after a clear.
   static bool isUnshared(const VXMtypedMessageTree& Node);
   // Asks for Node's state, or the states of this node's sub-nodes, to be fetched into the
   // cache ahead of their use.
   static void prefetchState(const VXMtypedMessageTree& Node);
   void prefetchSubNodes() const;
   // A leaf: its null flag; otherwise true when every repeat of every sub-node is tree-null.
   bool isTreeNull() const;
   // Gives up this node's private part and shares Other's, which takes this node's parent.
   void share(VXMtypedMessageTree& Other);

   const COLstring& label() const;
   void setLabel(const COLstring& Label);
   // The label as a shared string that the node holds by reference (a definition's name)
   // instead of a copy of its own.
   void setLabel(COLsharedString& Label);
   VXMsegmentGrammar* segmentGrammar() const;
   void setSegmentGrammar(VXMsegmentGrammar* pGrammar);
   bool isPresent() const;
   void setPresent(bool Flag = true);
   // Marks this node and every ancestor present.
   void setPresentUpwards();
   VXMtypedMessageTree* parent() const;

   // One line per node: Indent, " label " or " NoLabel ", the value of a leaf ("<NULL>" when
   // null), " *PRESENT*", LineEnd; then the numbered sub-nodes indented by three blanks, and
   // the repeats numbered behind an indent that ends in "R".
   void dump(COLostream& Stream, const COLstring& Indent, const char* LineEnd) const;

private:
   VXMtypedMessageTree& subNodeAt(unsigned SubNodeIndex) const;
   VXMtypedMessageTree& repeatAt(unsigned RepeatIndex, VXMtypedMessageTree* pParent) const;
   COLref<VXMtypedMessageTreePrivate> pMember;
};

// The dump with an empty indent and "\r\n" line ends.
COLostream& operator<<(COLostream& Stream, const VXMtypedMessageTree& Tree);
