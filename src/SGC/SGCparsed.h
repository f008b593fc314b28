// The parsed tree of parser version 2: where each segment of a segment list sits in a message
// grammar. Every node refers to one grammar item:
//   SGCparsedGroup       a group item, one child per sub-item
//   SGCparsedRepeats     a repeating item, one child per repetition
//   SGCparsedSegment     a segment item with a message segment placed at it
//   SGCparsedNotPresent  an item with no message segment in it
// A collection owns its children; a child's parent link is a plain pointer. The tree never owns
// grammar items or message segments.
#pragma once

#include "../COL/COLcheck.h"
#include "../COL/COLobjectPool.h"
#include "../COL/COLref.h"
#include "../COL/COLrefCounted.h"
#include "../LEG/LEGvector.h"

#include <cstdint>

class SGMsegment;
class VXMmessageGrammar;
class SGCparsedNotPresent;
class SGCparsedSegment;
class SGCparsedGroup;
class SGCparsedRepeats;
class SGCparsedCollection;

// Nodes come from the model's object pool: a parse builds and drops a tree per message, and
// the pool hands the same memory out again without a heap call.
class SGCparsed : public COLrefCounted, public COLpooled
{
public:
   explicit SGCparsed(const VXMmessageGrammar* pRule) : m_pRule(pRule) {}
   ~SGCparsed() override;

   virtual SGCparsedNotPresent* notPresent() = 0;
   virtual SGCparsedSegment* segment() = 0;
   virtual SGCparsedGroup* group() = 0;
   virtual SGCparsedRepeats* repeats() = 0;
   virtual SGCparsedCollection* collection() = 0;
   // Called after the level changed.
   virtual void levelChanged() {}

   const VXMmessageGrammar* rule() const { return m_pRule; }
   SGCparsed* parent() const { return m_pParent; }
   int32_t indexInParent() const { return m_IndexInParent; }
   uint32_t level() const { return m_Level; }

   // Used by collections: the level follows the parent's.
   void setParent(SGCparsed* pParent, int32_t Index);
   void setLevel(uint32_t Level);

protected:
   // The collection holding this node goes away; its level stays as it was.
   void forgetParent()
   {
      m_pParent = nullptr;
      m_IndexInParent = 0;
   }
   friend class SGCparsedCollection;

private:
   const VXMmessageGrammar* m_pRule;
   SGCparsed* m_pParent = nullptr;
   int32_t m_IndexInParent = 0;
   uint32_t m_Level = 0;
};

// The children of a collection. Most collections hold one to three, kept in place: a parse
// makes and drops many collections per message, and a heap block for each would cost as much
// as the node itself.
class SGCparsedChildList
{
public:
   SGCparsedChildList() = default;
   ~SGCparsedChildList();
   SGCparsedChildList(const SGCparsedChildList&) = delete;
   SGCparsedChildList& operator=(const SGCparsedChildList&) = delete;

   int32_t size() const { return size_; }
   // Out of range fails the precondition the general vector gives, in its words.
   COLref<SGCparsed>& operator[](int32_t n)
   {
      COL_PRE_AT("../LEG/LEGvector", n >= 0 && n < size_);
      return data()[n];
   }
   const COLref<SGCparsed>& operator[](int32_t n) const
   {
      COL_PRE_AT("../LEG/LEGvector", n >= 0 && n < size_);
      return m_pHeap ? m_pHeap[n] : m_Inline[n];
   }
   COLref<SGCparsed>* begin() { return data(); }
   COLref<SGCparsed>* end() { return data() + size_; }
   void push_back(const COLref<SGCparsed>& Child);
   // Closes the gap: later children move down by one.
   void remove(int32_t Index);

private:
   static constexpr int32_t InlineCount = 3;
   COLref<SGCparsed>* data() { return m_pHeap ? m_pHeap : m_Inline; }

   COLref<SGCparsed> m_Inline[InlineCount];
   // All children once there are more than fit in place.
   COLref<SGCparsed>* m_pHeap = nullptr;
   int32_t size_ = 0;
   int32_t m_Capacity = InlineCount;
};

class SGCparsedCollection : public SGCparsed
{
public:
   explicit SGCparsedCollection(const VXMmessageGrammar* pRule) : SGCparsed(pRule) {}
   ~SGCparsedCollection() override;

   SGCparsedNotPresent* notPresent() override { return nullptr; }
   SGCparsedSegment* segment() override { return nullptr; }
   SGCparsedCollection* collection() override { return this; }
   void levelChanged() override;

   int32_t countOfChild() const { return m_Children.size(); }
   SGCparsed* child(int32_t Index) const { return m_Children[Index].get(); }
   void addChild(const COLref<SGCparsed>& Child);
   void setChild(int32_t Index, const COLref<SGCparsed>& Child);
   void removeChild(int32_t Index);

private:
   SGCparsedChildList m_Children;
};

class SGCparsedGroup : public SGCparsedCollection
{
public:
   explicit SGCparsedGroup(const VXMmessageGrammar* pRule) : SGCparsedCollection(pRule) {}
   SGCparsedGroup* group() override { return this; }
   SGCparsedRepeats* repeats() override { return nullptr; }
};

class SGCparsedRepeats : public SGCparsedCollection
{
public:
   explicit SGCparsedRepeats(const VXMmessageGrammar* pRule) : SGCparsedCollection(pRule) {}
   SGCparsedGroup* group() override { return nullptr; }
   SGCparsedRepeats* repeats() override { return this; }
};

class SGCparsedSegment : public SGCparsed
{
public:
   explicit SGCparsedSegment(const VXMmessageGrammar* pRule) : SGCparsed(pRule) {}
   SGCparsedSegment(const VXMmessageGrammar* pRule, uint32_t SegmentIndex, SGMsegment* pSegment)
       : SGCparsed(pRule), m_SegmentIndex(SegmentIndex), m_pSegment(pSegment)
   {
   }

   SGCparsedNotPresent* notPresent() override { return nullptr; }
   SGCparsedSegment* segment() override { return this; }
   SGCparsedGroup* group() override { return nullptr; }
   SGCparsedRepeats* repeats() override { return nullptr; }
   SGCparsedCollection* collection() override { return nullptr; }

   uint32_t messageSegmentIndex() const { return m_SegmentIndex; }
   SGMsegment* messageSegment() const { return m_pSegment; }
   void setMessageSegmentIndex(uint32_t Index) { m_SegmentIndex = Index; }
   void setMessageSegment(SGMsegment* pSegment) { m_pSegment = pSegment; }

private:
   uint32_t m_SegmentIndex = 0;
   SGMsegment* m_pSegment = nullptr;
};

class SGCparsedNotPresent : public SGCparsed
{
public:
   explicit SGCparsedNotPresent(const VXMmessageGrammar* pRule) : SGCparsed(pRule) {}
   SGCparsedNotPresent* notPresent() override { return this; }
   SGCparsedSegment* segment() override { return nullptr; }
   SGCparsedGroup* group() override { return nullptr; }
   SGCparsedRepeats* repeats() override { return nullptr; }
   SGCparsedCollection* collection() override { return nullptr; }
};

// Navigation; each gives null when there is no such node.
SGCparsed* SGCparsedFirstChild(SGCparsed* pNode);
SGCparsed* SGCparsedNextSibling(SGCparsed* pNode);
// The next node in pre-order.
SGCparsed* SGCparsedNext(SGCparsed* pNode);
// Appends the index in parent of every node from the root's child down to pNode.
void SGCparsedPath(SGCparsed* pNode, LEGvector<uint64_t>& Path);
