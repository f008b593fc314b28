// COLlist: doubly linked list of values.
//
// COLvoidList holds the links and all the list logic; the typed COLlist adds
// the value behind the links and deletes its own nodes. Positions are node
// pointers (COLlistPlace); null stands for "none", and for next() and
// previous() also for the place before the first and after the last node.
#ifndef COLLIST_H
#define COLLIST_H

#include "COLcheck.h"
#include "COLerror.h"

#include <cstdint>
#include <utility>

struct COLvoidListNode
{
   COLvoidListNode* previous = nullptr;
   COLvoidListNode* next = nullptr;
};

typedef COLvoidListNode* COLlistPlace;

class COLvoidList
{
public:
   COLvoidList() = default;
   COLvoidList(const COLvoidList&) = delete;
   COLvoidList& operator=(const COLvoidList&) = delete;
   virtual ~COLvoidList() = default;

   uint64_t size() const { return count_; }

   COLvoidListNode* next(COLvoidListNode* Place) const { return Place ? Place->next : head_; }
   COLvoidListNode* previous(COLvoidListNode* Place) const
   {
      return Place ? Place->previous : tail_;
   }
   COLvoidListNode* first() const { return head_; }
   COLvoidListNode* last() const { return tail_; }

   // Links Item at the tail.
   COLvoidListNode* append(COLvoidListNode* Item);
   // Links Item in front of Place; a null Place appends.
   COLvoidListNode* insertBefore(COLvoidListNode* Item, COLvoidListNode* Place);
   // Unlinks Place and deletes it.
   void remove(COLvoidListNode* Place);
   // Exchanges the positions of two nodes of this list.
   void swap(COLvoidListNode* Place1, COLvoidListNode* Place2);
   // Deletes every node from head to tail.
   void removeAll();

protected:
   // Destroys the value of a node and frees it.
   virtual void deleteNode(COLvoidListNode* Node) = 0;

   // Moves every node of Other to this list (for move construction).
   void takeNodes(COLvoidList& Other)
   {
      std::swap(count_, Other.count_);
      std::swap(head_, Other.head_);
      std::swap(tail_, Other.tail_);
   }

private:
   // Links Item in front of Place (at the tail when Place is null); the count is the caller's.
   void linkBefore(COLvoidListNode* Item, COLvoidListNode* Place);
   void unlink(COLvoidListNode* Place);

   uint64_t count_ = 0;
   COLvoidListNode* head_ = nullptr;
   COLvoidListNode* tail_ = nullptr;
};

template <class T> class COLlist : public COLvoidList
{
public:
   struct Node : COLvoidListNode
   {
      explicit Node(const T& Value) : value(Value) {}
      explicit Node(T&& Value) : value(std::move(Value)) {}
      T value;
   };

   COLlist() = default;
   COLlist(const COLlist& Other)
   {
      for (COLlistPlace p = Other.first(); p; p = p->next)
         push_back(Other[p]);
   }
   COLlist(COLlist&& Other) noexcept { takeNodes(Other); }
   COLlist& operator=(const COLlist& Other)
   {
      if (this != &Other)
      {
         removeAll();
         for (COLlistPlace p = Other.first(); p; p = p->next)
            push_back(Other[p]);
      }
      return *this;
   }
   ~COLlist() override { removeAll(); }

   // Values are copied in, or moved from an rvalue (an owning element hands
   // its object over).
   COLlistPlace push_back(const T& Value) { return append(new Node(Value)); }
   COLlistPlace push_back(T&& Value) { return append(new Node(std::move(Value))); }
   COLlistPlace push_front(const T& Value) { return insertBefore(new Node(Value), first()); }
   COLlistPlace push_front(T&& Value) { return insertBefore(new Node(std::move(Value)), first()); }
   // Inserts Value in front of Place; a null Place appends.
   COLlistPlace insert(const T& Value, COLlistPlace Place)
   {
      return insertBefore(new Node(Value), Place);
   }
   COLlistPlace insert(T&& Value, COLlistPlace Place)
   {
      return insertBefore(new Node(std::move(Value)), Place);
   }

   T& operator[](COLlistPlace Place)
   {
      COL_PRE_AT("../COL/COLlist", Place != NULL);
      return static_cast<Node*>(Place)->value;
   }
   const T& operator[](COLlistPlace Place) const
   {
      COL_PRE_AT("../COL/COLlist", Place != NULL);
      return static_cast<const Node*>(Place)->value;
   }

protected:
   void deleteNode(COLvoidListNode* Item) override
   {
      try
      {
         delete static_cast<Node*>(Item);
      }
      catch (const COLerror&)
      {
      }
   }
};

#endif
