/*
 * Keeps the links of the parsed tree consistent and walks along them. A collection holds
 * references to its children, and its add, set and remove calls also update a child's plain parent
 * link, index and level; a changed level is passed down the subtree. The walks depend on this: the
 * next sibling is found from the index in the parent, and the pre-order step climbs parent links
 * until a sibling turns up.
 */
#include "SGCparsed.h"

#include "../COL/COLcheck.h"

SGCparsed::~SGCparsed() = default;

SGCparsedChildList::~SGCparsedChildList()
{
   delete[] m_pHeap;
}

void SGCparsedChildList::push_back(const COLref<SGCparsed>& Child)
{
   if (size_ == m_Capacity)
   {
      // The capacity goes 3, 6, 12; the first growth moves the children out of the in-place slots.
      const int32_t Capacity = 2 * m_Capacity;
      COLref<SGCparsed>* pLarger = new COLref<SGCparsed>[Capacity];
      COLref<SGCparsed>* pOld = data();
      for (int32_t i = 0; i < size_; ++i)
      {
         pLarger[i] = pOld[i];
         // In-place slots are not freed by the delete below, so a reference left in one would keep
         // its child alive as long as the list.
         pOld[i] = nullptr;
      }
      delete[] m_pHeap;
      m_pHeap = pLarger;
      m_Capacity = Capacity;
   }
   data()[size_++] = Child;
}

void SGCparsedChildList::remove(int32_t Index)
{
   COL_PRE(Index >= 0 && Index < size_);
   COLref<SGCparsed>* pChildren = data();
   for (int32_t i = Index; i + 1 < size_; ++i)
      pChildren[i] = pChildren[i + 1];
   // After the shift the last slot still refers to a child, so it is cleared to release that
   // reference.
   pChildren[--size_] = nullptr;
}

void SGCparsed::setParent(SGCparsed* pParent, int32_t Index)
{
   m_pParent = pParent;
   m_IndexInParent = Index;
   setLevel(pParent ? pParent->level() + 1 : 0);
}

void SGCparsed::setLevel(uint32_t Level)
{
   // An unchanged level ends the descent here, which spares the whole subtree a visit.
   if (Level == m_Level)
      return;
   m_Level = Level;
   levelChanged();
}

SGCparsedCollection::~SGCparsedCollection()
{
   // Children outlive the collection only through references of their own: they lose it.
   for (COLref<SGCparsed>& Child : m_Children)
   {
      if (Child)
         Child->forgetParent();
   }
}

void SGCparsedCollection::levelChanged()
{
   for (COLref<SGCparsed>& Child : m_Children)
   {
      if (Child)
         Child->setLevel(level() + 1);
   }
}

void SGCparsedCollection::addChild(const COLref<SGCparsed>& Child)
{
   m_Children.push_back(Child);
   if (Child)
      Child->setParent(this, m_Children.size() - 1);
}

void SGCparsedCollection::setChild(int32_t Index, const COLref<SGCparsed>& Child)
{
   COLref<SGCparsed>& Slot = m_Children[Index];
   // The old child is detached first, because overwriting the slot may drop its last reference.
   if (Slot)
      Slot->setParent(nullptr, 0);
   Slot = Child;
   if (Child)
      Child->setParent(this, Index);
}

void SGCparsedCollection::removeChild(int32_t ItemIndex)
{
   const int32_t size_ = m_Children.size();
   COL_PRE(ItemIndex >= 0 && ItemIndex < size_);
   const int32_t Index = ItemIndex;
   // Keeps the child alive until the call returns, past the removal of the list's own reference.
   COLref<SGCparsed> Removed = m_Children[Index];
   if (Removed)
      Removed->setParent(nullptr, 0);
   m_Children.remove(Index);
   // Removing child 1 of 4 turns children 2 and 3 into 1 and 2; with a stale index, the sibling
   // walk would skip nodes.
   for (int32_t i = Index; i < m_Children.size(); ++i)
   {
      if (m_Children[i])
         m_Children[i]->setParent(this, i);
   }
}

SGCparsed* SGCparsedFirstChild(SGCparsed* pNode)
{
   if (!pNode)
      return nullptr;
   SGCparsedCollection* pCollection = pNode->collection();
   if (!pCollection || pCollection->countOfChild() == 0)
      return nullptr;
   return pCollection->child(0);
}

SGCparsed* SGCparsedNextSibling(SGCparsed* pNode)
{
   if (!pNode || !pNode->parent())
      return nullptr;
   SGCparsedCollection* pParent = pNode->parent()->collection();
   const int32_t Next = pNode->indexInParent() + 1;
   if (!pParent || Next >= pParent->countOfChild())
      return nullptr;
   return pParent->child(Next);
}

SGCparsed* SGCparsedNext(SGCparsed* pNode)
{
   if (!pNode)
      return nullptr;
   if (SGCparsed* pChild = SGCparsedFirstChild(pNode))
      return pChild;
   for (SGCparsed* pAt = pNode; pAt; pAt = pAt->parent())
   {
      if (SGCparsed* pSibling = SGCparsedNextSibling(pAt))
         return pSibling;
   }
   return nullptr;
}

void SGCparsedPath(SGCparsed* pNode, LEGvector<uint64_t>& Path)
{
   if (!pNode || !pNode->parent())
      return;
   SGCparsedPath(pNode->parent(), Path);
   // Added after the parent's part, so the path reads from the top: child 2 of the root's child 0
   // gives 0, 2. The root itself adds nothing.
   Path.push_back(static_cast<uint64_t>(pNode->indexInParent()));
}
