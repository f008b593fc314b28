// VXMuntypedMessageTree: a delimited message held as text, before or without typing. Every node
// is itself a tree: an optional value, an ordered list of sub-nodes and an ordered list of
// repeats (repeat 0 is the node itself, repeat r >= 1 entry r - 1 of the list). In a tokenized
// message the root's sub-nodes are the segments, a segment's are its fields (field 0 is the
// segment name), a field's its components and a component's its sub-components.
//
// A node may also carry a label, the segment grammar chosen for it, the message buffer that the
// values of a tokenized tree point into, and a list of errors; a node gets this label part the
// first time one of those is set.
//
// Values: setValue stores the caller's pointer (the text must outlive its use by the node);
// setStringValue stores a copy. A null value and an empty one differ.
//
// Clearing keeps the node objects in the lists, so that the next message parsed into the same
// tree reuses them; clearAndFree releases them.
#pragma once

#include "../COL/COLcheck.h"
#include "../COL/COLobjectPool.h"
#include "../COL/COLrefCounted.h"
#include "../COL/COLref.h"
#include "../COL/COLstring.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

class COLostream;
class COLsharedString;
class SCCescaper;
class VXMconfig;
class VXMmessageNodeAddress;
class VXMsegmentGrammar;
class VXPmessageBuffer;

class VXMuntypedMessageTree : public COLrefCounted
{
public:
   enum NodeType
   {
      eNode = 0,
      eLabelNode = 1
   };

   VXMuntypedMessageTree();
   ~VXMuntypedMessageTree() override;
   VXMuntypedMessageTree(const VXMuntypedMessageTree&) = delete;
   VXMuntypedMessageTree& operator=(const VXMuntypedMessageTree&) = delete;

   NodeType nodeType() const;

   // Values.
   bool isNull() const;
   const char* getValue() const;
   // Stores the pointer, no copy; null makes the value null.
   void setValue(const char* pValue);
   void setNull();
   // Stores a copy; an empty text gives the empty (not null) value.
   void setStringValue(const COLstring& Value);
   // The value of the first leaf reached through sub-node 0 of repeat 0, "" when null.
   const char* firstLeafValue() const;
   void setFirstLeafValue(const COLstring& Value);

   // Structure. node and repeatedNode grow the lists as needed; the const forms require the
   // entry to exist within the lists (a null entry inside them is filled with an empty node).
   unsigned countOfSubNode() const;
   unsigned countOfRepeat() const;
   VXMuntypedMessageTree& node(unsigned SubNodeIndex, unsigned RepeatIndex);
   const VXMuntypedMessageTree& constNode(unsigned SubNodeIndex, unsigned RepeatNodeIndex) const;
   VXMuntypedMessageTree& repeatedNode(unsigned RepeatIndex);
   const VXMuntypedMessageTree& constRepeatedNode(unsigned NodeIndex) const;
   void addSubNode();
   // Makes room as node does and puts pTree (shared, may be null) into that entry.
   void setNode(unsigned SubNodeIndex, unsigned RepeatIndex, VXMuntypedMessageTree* pTree);
   void setCountOfSubNode(unsigned Count);
   // Count 0 throws "Every field has a minimum on one repeat." (0x80000100); added repeats are
   // null but the last, which gets the empty value.
   void setCountOfRepeat(unsigned Count);
   void clear();
   void clearAndFree();
   // Lets go of the nodes its lists keep past their used entries when they are many more (more
   // than 64 and four times those used), with their room: a tree that held a large message
   // keeps no more than a small one needs once it holds that. Nodes below are left as they are.
   void trimKept() noexcept;

   // Label part.
   void setLabel(const COLstring& Label);
   // The label as a shared string that the node holds by reference (a definition's name): a
   // node with a label alone keeps no part of its own for it.
   void setLabel(COLsharedString& Label);
   const COLstring& label() const;
   void setSegment(VXMsegmentGrammar* pSegment);
   VXMsegmentGrammar* segment() const;
   void setBuffer(VXPmessageBuffer* pBuffer);
   // Null on a plain node.
   VXPmessageBuffer* buffer() const;
   void addError(uint32_t Code, const COLstring& Description);
   unsigned countOfError() const;
   uint32_t errorCode(unsigned ErrorIndex) const;
   const COLstring& errorDescription(unsigned ErrorIndex) const;
   // Empties the error lists of this node and of every node below it.
   void clearErrors();
   // The first node below this one (sub-nodes in order, each with its repeats, depth first)
   // that has errors; Address, at this node's address, is extended to it. Null when none, with
   // Address as it was.
   VXMuntypedMessageTree* firstErrorNode(VXMmessageNodeAddress& Address);

   // Whole tree.
   // Makes this new, empty node a copy of From and of everything below it: values as copies of
   // their texts, labels, segment grammars and errors; the message buffer is not shared.
   void copyFrom(const VXMuntypedMessageTree& From);
   void dump(COLostream& Stream, const COLstring& Prefix, const char* LineEnd) const;
   void dumpToString(COLstring& Text) const;
   // Replaces every value that holds escape sequences by its plain form.
   void unescapeAll(const SCCescaper& Escaper, bool ReportErrors);
   // Writes the tree as delimited text with the configuration's separators from Level on
   // (0: a whole message, replacing Output), through the message writer (VXPmessageWriter).
   void flatwire(COLstring& Output, const VXMconfig& Config, unsigned Level) const;

   // Whether Address is a live node (or tree), read without trusting it: nodes come from the
   // object pool, whose blocks leave its set of blocks before they go back to the heap (and wait
   // behind several more given back before they do), so the first word of an address in a block
   // can be read, and it is this class's table of virtual functions only while a node lives
   // there (a freed object holds the pool's link, another pooled object another class's).
   // Inline: the exports check every node handle with it.
   static bool isLiveNode(const void* Address) noexcept;

   // Nodes come from the object pool.
   static void* operator new(size_t Size);
   static void operator delete(void* pObject, size_t Size) noexcept;

private:
   struct Extra;
   // A list of counted nodes. Entries below Used are in use (an entry may be null until first
   // accessed); entries from Used up to Capacity are null or nodes kept from before a clear,
   // cleared again when the list grows back over them.
   struct NodeList
   {
      VXMuntypedMessageTree** pItems = nullptr;
      uint32_t Used = 0;
      uint32_t Capacity = 0;

      void growTo(uint64_t Count);
      void shrinkTo(uint32_t Count);
      void trimKept() noexcept;
      void release();
   };

   static VXMuntypedMessageTree& entryNode(VXMuntypedMessageTree*& Entry);
   VXMuntypedMessageTree& growingNode(unsigned SubNodeIndex, unsigned RepeatIndex);
   const VXMuntypedMessageTree& checkedNode(unsigned SubNodeIndex, unsigned RepeatIndex) const;
   // The extra part, or null (also when the node holds a shared label alone); a stale part
   // reads as cleared.
   Extra* extra() const;
   bool extraIsStale() const;
   // The shared label of a node that holds one and no extra part, or null.
   COLsharedString* labelOnly() const;
   // Releases the extra part or the shared label.
   void releaseExtra() noexcept;
   // The extra part made on first use, its deferred clear done; Label: the node becomes a
   // labelled node.
   Extra& usableExtra(bool Label);
   const COLstring& ownText() const;

   // The node fits one cache line: what every walk reads is here, the rest in the extra part.
   const char* pValue = nullptr;
   NodeList SubNodes;
   NodeList Repeats;
   // The own text, label, segment, buffer and errors, made on first use. Its low bit marks it
   // stale: a clear empties the node without touching the part, whose clear waits for its
   // next use. A node that is given a shared label and nothing else holds the label here
   // instead (the bit LabelOnlyBit set): the field nodes of a checked message carry a label
   // each, and a part per node would cost more than the node itself.
   uintptr_t ExtraBits = 0;
   static constexpr uintptr_t StaleBit = 1;
   static constexpr uintptr_t LabelOnlyBit = 2;
};

// The first word of every live node, read off a node when the library is loaded.
extern const void* const VXMuntypedMessageTreeFirstWord;

inline bool VXMuntypedMessageTree::isLiveNode(const void* Address) noexcept
{
   // A block holds the word whole: blocks are aligned far beyond a node's alignment.
   if (reinterpret_cast<uintptr_t>(Address) % alignof(VXMuntypedMessageTree) != 0)
      return false;
   const void* First = nullptr;
   return COLreadPooledBytes(Address, &First, sizeof First) &&
          First == VXMuntypedMessageTreeFirstWord;
}

// The accessors every walk of a tree calls, inline: an existing node is reached without a call.
inline bool VXMuntypedMessageTree::isNull() const
{
   return pValue == nullptr;
}

inline const char* VXMuntypedMessageTree::getValue() const
{
   COL_PRE(!isNull());
   return pValue;
}

inline void VXMuntypedMessageTree::setValue(const char* pNewValue)
{
   pValue = pNewValue;
}

inline unsigned VXMuntypedMessageTree::countOfSubNode() const
{
   return SubNodes.Used;
}

inline unsigned VXMuntypedMessageTree::countOfRepeat() const
{
   return Repeats.Used + 1;
}

inline VXMuntypedMessageTree& VXMuntypedMessageTree::node(unsigned SubNodeIndex,
                                                          unsigned RepeatIndex)
{
   if (RepeatIndex == 0 && SubNodeIndex < SubNodes.Used && SubNodes.pItems[SubNodeIndex])
      return *SubNodes.pItems[SubNodeIndex];
   return growingNode(SubNodeIndex, RepeatIndex);
}

inline const VXMuntypedMessageTree& VXMuntypedMessageTree::constNode(unsigned SubNodeIndex,
                                                                     unsigned RepeatIndex) const
{
   if (RepeatIndex == 0 && SubNodeIndex < SubNodes.Used && SubNodes.pItems[SubNodeIndex])
      return *SubNodes.pItems[SubNodeIndex];
   return checkedNode(SubNodeIndex, RepeatIndex);
}

