/*
 * Walks, searches and changes a height-balanced binary tree through bare node headers, leaving key
 * order to the virtual compare() and destruction to deleteNode(). An insertion or removal first
 * changes the links, then climbs the parent links and adjusts balances until a subtree has kept
 * its old height. On that climb rebalance() repairs a node that leans by two levels, using the
 * rotations, which move links but leave balances to their caller. Searches and in-order steps
 * write nothing.
 */
#include "COLmap.h"

COLavlNode* COLavlTreeBase::first() const
{
   COLavlNode* Node = root_;
   while (Node && Node->left)
      Node = Node->left;
   return Node;
}

COLavlNode* COLavlTreeBase::last() const
{
   COLavlNode* Node = root_;
   while (Node && Node->right)
      Node = Node->right;
   return Node;
}

COLavlNode* COLavlTreeBase::next(COLavlNode* Place) const
{
   if (!Place)
      return first();
   if (Place->right)
   {
      Place = Place->right;
      while (Place->left)
         Place = Place->left;
      return Place;
   }
   // Without a right subtree the successor is the nearest ancestor that has Place on its left.
   // Climbing out of the last node ends at the root, whose null parent is the answer for the end.
   while (Place->parent && Place->parent->right == Place)
      Place = Place->parent;
   return Place->parent;
}

COLavlNode* COLavlTreeBase::previous(COLavlNode* Place) const
{
   if (!Place)
      return last();
   if (Place->left)
   {
      Place = Place->left;
      while (Place->right)
         Place = Place->right;
      return Place;
   }
   while (Place->parent && Place->parent->left == Place)
      Place = Place->parent;
   return Place->parent;
}

// With equal keys in the tree this returns the one nearest the root on the search path, which need
// not be the first in order.
COLavlNode* COLavlTreeBase::findNode(const void* Key) const
{
   COLavlNode* Node = root_;
   while (Node)
   {
      const int Order = compare(Key, Node);
      if (Order == 0)
         return Node;
      Node = Order < 0 ? Node->left : Node->right;
   }
   return nullptr;
}

COLavlNode* COLavlTreeBase::findFirstEqualNode(const void* Key) const
{
   COLavlNode* Found = nullptr;
   COLavlNode* Node = root_;
   while (Node)
   {
      const int Order = compare(Key, Node);
      if (Order == 0)
         Found = Node;
      // A match still goes left, since an equal node that comes earlier in order can only be
      // there. Found keeps the last match, which is the earliest one.
      Node = Order <= 0 ? Node->left : Node->right;
   }
   return Found;
}

// Finds the last node whose key sorts strictly before Key. Each smaller node is a candidate, and
// only its right subtree can hold a closer one.
COLavlNode* COLavlTreeBase::findBelowNode(const void* Key) const
{
   COLavlNode* Found = nullptr;
   COLavlNode* Node = root_;
   while (Node)
   {
      if (compare(Key, Node) > 0)
      {
         Found = Node;
         Node = Node->right;
      }
      else
      {
         Node = Node->left;
      }
   }
   return Found;
}

// Mirror of findBelowNode(): the first node whose key sorts strictly after Key, so nodes with an
// equal key are skipped.
COLavlNode* COLavlTreeBase::findAboveNode(const void* Key) const
{
   COLavlNode* Found = nullptr;
   COLavlNode* Node = root_;
   while (Node)
   {
      if (compare(Key, Node) < 0)
      {
         Found = Node;
         Node = Node->left;
      }
      else
      {
         Node = Node->right;
      }
   }
   return Found;
}

// Prefers an equal key, then the next greater one. When neither exists, every key is smaller and
// the last node is the closest; an empty tree gives null.
COLavlNode* COLavlTreeBase::findNearestNode(const void* Key) const
{
   if (COLavlNode* Node = findNode(Key))
      return Node;
   if (COLavlNode* Node = findAboveNode(Key))
      return Node;
   return last();
}

// Hangs New where Old hung; a null Parent means Old was the root. New may be null when a leaf
// goes. The links of Old itself stay as they were, so the caller has to reset them.
void COLavlTreeBase::replaceChild(COLavlNode* Parent, COLavlNode* Old, COLavlNode* New)
{
   if (!Parent)
      root_ = New;
   else if (Parent->left == Old)
      Parent->left = New;
   else
      Parent->right = New;
   if (New)
      New->parent = Parent;
}

// Lifts the right child, which must exist, above Node without changing the in-order sequence.
void COLavlTreeBase::rotateLeft(COLavlNode* Node)
{
   COLavlNode* Pivot = Node->right;
   Node->right = Pivot->left;
   if (Pivot->left)
      Pivot->left->parent = Node;
   // Must run before Node->parent is overwritten below, because it needs the old parent to hang
   // Pivot there.
   replaceChild(Node->parent, Node, Pivot);
   Pivot->left = Node;
   Node->parent = Pivot;
}

void COLavlTreeBase::rotateRight(COLavlNode* Node)
{
   COLavlNode* Pivot = Node->left;
   Node->left = Pivot->right;
   if (Pivot->right)
      Pivot->right->parent = Node;
   replaceChild(Node->parent, Node, Pivot);
   Pivot->right = Node;
   Node->parent = Pivot;
}

// Repairs a node whose balance reached +2 or -2 with a single or double
// rotation. Returns the new root of the subtree; HeightDropped tells whether
// the subtree is now one level lower than before the rotation.
COLavlNode* COLavlTreeBase::rebalance(COLavlNode* Node, bool& HeightDropped)
{
   HeightDropped = true;
   if (Node->balance > 0)
   {
      COLavlNode* Child = Node->right;
      if (Child->balance >= 0)
      {
         rotateLeft(Node);
         // A level child occurs only after a removal. The subtree then keeps its height, so the
         // climb in unlinkAndRebalance() can stop.
         if (Child->balance == 0)
         {
            Node->balance = 1;
            Child->balance = -1;
            HeightDropped = false;
         }
         else
         {
            Node->balance = Child->balance = 0;
         }
         return Child;
      }
      // The child leans the other way, so a single rotation would only move the excess across.
      // Grand is lifted over both instead.
      COLavlNode* Grand = Child->left;
      rotateRight(Child);
      rotateLeft(Node);
      // Node receives Grand's left subtree and Child its right one. If Grand leaned right, its
      // left subtree was the shorter, so Node ends up at -1 and Child at 0.
      Node->balance = Grand->balance > 0 ? -1 : 0;
      Child->balance = Grand->balance < 0 ? 1 : 0;
      Grand->balance = 0;
      return Grand;
   }
   COLavlNode* Child = Node->left;
   if (Child->balance <= 0)
   {
      rotateRight(Node);
      if (Child->balance == 0)
      {
         Node->balance = -1;
         Child->balance = 1;
         HeightDropped = false;
      }
      else
      {
         Node->balance = Child->balance = 0;
      }
      return Child;
   }
   COLavlNode* Grand = Child->right;
   rotateLeft(Child);
   rotateRight(Node);
   Node->balance = Grand->balance < 0 ? 1 : 0;
   Child->balance = Grand->balance > 0 ? -1 : 0;
   Grand->balance = 0;
   return Grand;
}

COLavlNode* COLavlTreeBase::insertNode(COLavlNode* Node, const void* Key, bool Unique)
{
   COLavlNode* Parent = nullptr;
   bool Left = false;
   for (COLavlNode* Current = root_; Current;)
   {
      const int Order = compare(Key, Current);
      if (Order == 0 && Unique)
      {
         // Node is not linked yet, so root_ and count_ need no repair. Key may lie inside Node and
         // must not be read after this.
         deleteNode(Node);
         return nullptr;
      }
      Parent = Current;
      // An equal key goes right, which places the new node behind all its equals.
      Left = Order < 0;
      Current = Left ? Current->left : Current->right;
   }
   Node->parent = Parent;
   Node->left = Node->right = nullptr;
   Node->balance = 0;
   if (!Parent)
      root_ = Node;
   else if (Left)
      Parent->left = Node;
   else
      Parent->right = Node;
   ++count_;

   // Walk up while the subtree grew; one rotation restores the old height.
   COLavlNode* Child = Node;
   for (COLavlNode* Current = Parent; Current; Child = Current, Current = Current->parent)
   {
      // A result of 0 means the shorter side caught up and the height is unchanged; 1 or -1 means
      // this subtree grew too. Inserting 1, 2, 3 brings node 1 to 2, and a left rotation makes 2
      // the root with all balances 0.
      Current->balance += Child == Current->left ? -1 : 1;
      if (Current->balance == 0)
         break;
      if (Current->balance == 2 || Current->balance == -2)
      {
         bool HeightDropped;
         rebalance(Current, HeightDropped);
         break;
      }
   }
   return Node;
}

void COLavlTreeBase::remove(COLavlNode* Place)
{
   COL_PRE(Place != NULL);
   // Follow the way from Place up to its root back down from this tree's
   // root: a node of another tree does not lead back to Place.
   struct
   {
      COLavlNode* target_node;
   } Context = {Place};
   enum
   {
      MaxDepth = 128 // far beyond the height of any AVL tree that fits in memory
   };
   bool WentRight[MaxDepth];
   int Depth = 0;
   bool TooDeep = false;
   for (COLavlNode* Node = Place; Node->parent; Node = Node->parent)
   {
      if (Depth == MaxDepth)
      {
         TooDeep = true;
         break;
      }
      // Turns are stored from the bottom up, so the descent below takes them from the end of the
      // array.
      WentRight[Depth++] = Node->parent->right == Node;
   }
   // A null here makes the comparison below fail for a path that was too long to record.
   COLavlNode* CurrNode = TooDeep ? nullptr : root_;
   while (Depth > 0 && CurrNode)
      CurrNode = WentRight[--Depth] ? CurrNode->right : CurrNode->left;
   COL_POST(CurrNode == Context.target_node);

   // The path check has to come first, since unlinking clears the links it follows. The node is
   // out of the tree and the count before its destruction starts.
   unlinkAndRebalance(Place);
   --count_;
   deleteNode(Place);
}

void COLavlTreeBase::unlinkAndRebalance(COLavlNode* Node)
{
   COLavlNode* Parent;    // the lowest node whose subtree became lower
   bool FromLeft = false; // on which side of Parent
   if (!Node->left || !Node->right)
   {
      COLavlNode* Child = Node->left ? Node->left : Node->right;
      Parent = Node->parent;
      // Read before replaceChild(), after which Parent no longer points to Node.
      FromLeft = Parent && Parent->left == Node;
      replaceChild(Parent, Node, Child);
   }
   else
   {
      // The in-order predecessor takes the node's place, links and balance.
      COLavlNode* Heir = Node->left;
      while (Heir->right)
         Heir = Heir->right;
      if (Heir == Node->left)
      {
         // Heir keeps its own left subtree and moves up one level, so its own left side is the one
         // that became lower.
         Parent = Heir;
         FromLeft = true;
      }
      else
      {
         // Heir has no right child, so its left child can fill the gap. Removing 5 with children 3
         // and 8, where 3 has the right child 4, makes 4 the heir and starts the climb at 3.
         Parent = Heir->parent;
         FromLeft = false;
         Parent->right = Heir->left;
         if (Heir->left)
            Heir->left->parent = Parent;
         Heir->left = Node->left;
         Node->left->parent = Heir;
      }
      Heir->right = Node->right;
      Node->right->parent = Heir;
      // Heir starts with the balance of the place it takes over; the climb corrects it when it
      // gets there.
      Heir->balance = Node->balance;
      replaceChild(Node->parent, Node, Heir);
   }
   Node->parent = Node->left = Node->right = nullptr;

   // Walk up while the subtree shrank.
   for (COLavlNode* Current = Parent; Current;)
   {
      Current->balance += FromLeft ? 1 : -1;
      // The node was level before, so its taller side still sets the height and nothing above
      // changes. At 0 the taller side shrank, and the climb goes on.
      if (Current->balance == 1 || Current->balance == -1)
         break;
      if (Current->balance != 0)
      {
         bool HeightDropped;
         // The rotation puts another node on top, and the climb must continue from that one to
         // reach the right parent.
         Current = rebalance(Current, HeightDropped);
         if (!HeightDropped)
            break;
      }
      COLavlNode* Up = Current->parent;
      if (Up)
         FromLeft = Up->left == Current;
      Current = Up;
   }
}

// Removes one node even if several have an equal key. No path check is needed, because findNode()
// starts at this tree's root. Key is not read after the search.
bool COLavlTreeBase::removeNodeByKey(const void* Key)
{
   COLavlNode* Node = findNode(Key);
   if (!Node)
      return false;
   unlinkAndRebalance(Node);
   --count_;
   deleteNode(Node);
   return true;
}

// Works without recursion by descending to a leaf, deleting it and returning to its parent. The
// tree already counts as empty when the first node is destroyed.
void COLavlTreeBase::removeAll()
{
   COLavlNode* Node = root_;
   root_ = nullptr;
   count_ = 0;
   while (Node)
   {
      if (Node->left)
      {
         Node = Node->left;
      }
      else if (Node->right)
      {
         Node = Node->right;
      }
      else
      {
         COLavlNode* Parent = Node->parent;
         if (Parent)
         {
            // Clearing the parent's link keeps the loop from descending into the deleted node
            // again.
            if (Parent->left == Node)
               Parent->left = nullptr;
            else
               Parent->right = nullptr;
         }
         deleteNode(Node);
         Node = Parent;
      }
   }
}
