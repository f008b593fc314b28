/*
 * Splices nodes into and out of a doubly linked chain. linkBefore and unlink do all the pointer
 * work and keep head_ and tail_ right at the ends. Neither touches count_, so append, insertBefore
 * and remove adjust it themselves, while swap only relinks.
 */
#include "COLlist.h"

COLvoidListNode* COLvoidList::append(COLvoidListNode* Item)
{
   COL_PRE(Item != NULL);
   linkBefore(Item, nullptr);
   ++count_;
   return Item;
}

COLvoidListNode* COLvoidList::insertBefore(COLvoidListNode* Item, COLvoidListNode* Place)
{
   COL_PRE(Item != NULL);
   linkBefore(Item, Place);
   ++count_;
   return Item;
}

void COLvoidList::linkBefore(COLvoidListNode* Item, COLvoidListNode* Place)
{
   Item->next = Place;
   // In an empty list tail_ is null too, so Item becomes both head and tail.
   Item->previous = Place ? Place->previous : tail_;
   if (Item->previous)
      Item->previous->next = Item;
   else
      head_ = Item;
   if (Place)
      Place->previous = Item;
   else
      tail_ = Item;
}

void COLvoidList::unlink(COLvoidListNode* Place)
{
   if (Place->previous)
      Place->previous->next = Place->next;
   else
      head_ = Place->next;
   if (Place->next)
      Place->next->previous = Place->previous;
   else
      tail_ = Place->previous;
   Place->previous = Place->next = nullptr;
}

void COLvoidList::remove(COLvoidListNode* Place)
{
   COL_PRE(Place != NULL);
   unlink(Place);
   --count_;
   deleteNode(Place);
}

void COLvoidList::swap(COLvoidListNode* Place1, COLvoidListNode* Place2)
{
   COL_PRE(Place1 != NULL && Place2 != NULL);
   if (Place1 == Place2)
      return;
   // Put the second node where the first stood and the first where the
   // second stood, taking the neighbours before either node is unlinked.
   COLvoidListNode* After1 = Place1->next;
   // For adjacent nodes After1 is Place2 itself, and the general path would link Place2 in front
   // of itself.
   if (After1 == Place2)
   {
      unlink(Place2);
      linkBefore(Place2, Place1);
      return;
   }
   COLvoidListNode* After2 = Place2->next;
   if (After2 == Place1)
   {
      unlink(Place1);
      linkBefore(Place1, Place2);
      return;
   }
   unlink(Place1);
   unlink(Place2);
   // Swapping A and C in A B C D leaves B D; C goes before B, A before D: C B A D.
   linkBefore(Place2, After1);
   linkBefore(Place1, After2);
}

void COLvoidList::removeAll()
{
   // Detached first, so a value's destructor that looks at this list finds it empty.
   COLvoidListNode* Node = head_;
   head_ = tail_ = nullptr;
   count_ = 0;
   while (Node)
   {
      COLvoidListNode* Next = Node->next;
      deleteNode(Node);
      Node = Next;
   }
}
