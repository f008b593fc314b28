// COLmap: ordered map over a height-balanced (AVL) binary search tree.
//
// COLavlTreeBase holds the tree logic on bare node headers; COLavlTree adds
// key and value behind each header and supplies key comparison and node
// deletion; COLmap fixes the comparison to a functor (strcmp order for
// COLstring keys). Equal keys are allowed: insert() puts a node after every
// node with an equal key. Nodes never move in memory, so a position stays
// valid until its own node is removed.
#ifndef COLMAP_H
#define COLMAP_H

#include "COLcheck.h"
#include "COLerror.h"
#include "COLstring.h"

#include <cstdint>
#include <cstring>
#include <utility>

struct COLavlNode
{
   COLavlNode* parent = nullptr;
   COLavlNode* left = nullptr;
   COLavlNode* right = nullptr;
   int32_t balance = 0; // height of right minus height of left subtree: -1, 0 or +1
};

typedef COLavlNode* COLmapPlace;

class COLavlTreeBase
{
public:
   COLavlTreeBase() = default;
   COLavlTreeBase(const COLavlTreeBase&) = delete;
   COLavlTreeBase& operator=(const COLavlTreeBase&) = delete;
   // The typed layer deletes the nodes (removeAll) before this runs.
   virtual ~COLavlTreeBase() = default;

   uint64_t size() const { return count_; }
   COLavlNode* root() const { return root_; }

   COLavlNode* first() const;
   COLavlNode* last() const;
   // In-order successor and predecessor; next of null is first, previous of null is last.
   COLavlNode* next(COLavlNode* Place) const;
   COLavlNode* previous(COLavlNode* Place) const;

   // Unlinks Place, rebalances and deletes it.
   void remove(COLavlNode* Place);
   // Deletes every node, children before their parent.
   void removeAll();

protected:
   // Links Node by Key (the node's own key). With Unique set, a present key
   // rejects Node: it is deleted and null returned.
   COLavlNode* insertNode(COLavlNode* Node, const void* Key, bool Unique);
   COLavlNode* findNode(const void* Key) const;
   COLavlNode* findFirstEqualNode(const void* Key) const;
   COLavlNode* findBelowNode(const void* Key) const;
   COLavlNode* findAboveNode(const void* Key) const;
   COLavlNode* findNearestNode(const void* Key) const;
   bool removeNodeByKey(const void* Key);

   virtual void deleteNode(COLavlNode* Node) = 0;
   // Negative when Key sorts before the node's key, 0 when equal, positive after.
   virtual int compare(const void* Key, const COLavlNode* Node) const = 0;

private:
   void replaceChild(COLavlNode* Parent, COLavlNode* Old, COLavlNode* New);
   void rotateLeft(COLavlNode* Node);
   void rotateRight(COLavlNode* Node);
   COLavlNode* rebalance(COLavlNode* Node, bool& HeightDropped);
   void unlinkAndRebalance(COLavlNode* Node);

   COLavlNode* root_ = nullptr;
   uint64_t count_ = 0;
};

template <class K, class V> class COLavlTree : public COLavlTreeBase
{
public:
   struct Node : COLavlNode
   {
      Node(const K& Key, const V& Value) : key(Key), value(Value) {}
      Node(const K& Key, V&& Value) : key(Key), value(std::move(Value)) {}
      K key;
      V value;
   };

   typedef int (*CompareFunction)(const K& Left, const K& Right);

   explicit COLavlTree(CompareFunction Compare) : compare_(Compare) {}
   COLavlTree(const COLavlTree& Other) : compare_(Other.compare_) { copyFrom(Other); }
   COLavlTree& operator=(const COLavlTree& Other)
   {
      if (this != &Other)
      {
         removeAll();
         compare_ = Other.compare_;
         copyFrom(Other);
      }
      return *this;
   }
   ~COLavlTree() override { removeAll(); }

   // An rvalue Value is moved in (an owning value hands its object over).
   COLmapPlace insert(const K& Key, const V& Value) { return link(new Node(Key, Value), false); }
   COLmapPlace insert(const K& Key, V&& Value)
   {
      return link(new Node(Key, std::move(Value)), false);
   }
   // Null, and the map unchanged, when the key is present; the new value is
   // destroyed.
   COLmapPlace insertUnique(const K& Key, const V& Value)
   {
      return link(new Node(Key, Value), true);
   }
   COLmapPlace insertUnique(const K& Key, V&& Value)
   {
      return link(new Node(Key, std::move(Value)), true);
   }

   COLmapPlace find(const K& Key) const { return findNode(&Key); }
   COLmapPlace findFirstEqual(const K& Key) const { return findFirstEqualNode(&Key); }
   COLmapPlace findBelow(const K& Key) const { return findBelowNode(&Key); }
   COLmapPlace findAbove(const K& Key) const { return findAboveNode(&Key); }
   COLmapPlace findNearest(const K& Key) const { return findNearestNode(&Key); }
   bool removeKey(const K& Key) { return removeNodeByKey(&Key); }

   const K& key(COLmapPlace Place) const
   {
      COL_PRE_AT("../COL/COLmap", Place != NULL);
      return static_cast<const Node*>(Place)->key;
   }
   V& value(COLmapPlace Place)
   {
      COL_PRE_AT("../COL/COLmap", Place != NULL);
      return static_cast<Node*>(Place)->value;
   }
   const V& value(COLmapPlace Place) const
   {
      COL_PRE_AT("../COL/COLmap", Place != NULL);
      return static_cast<const Node*>(Place)->value;
   }

   // The value of Key, inserted with a default value when missing.
   V& operator[](const K& Key)
   {
      COLmapPlace Place = find(Key);
      if (!Place)
         Place = insert(Key, V());
      return static_cast<Node*>(Place)->value;
   }

protected:
   void deleteNode(COLavlNode* Item) override
   {
      try
      {
         delete static_cast<Node*>(Item);
      }
      catch (const COLerror&)
      {
      }
   }
   int compare(const void* Key, const COLavlNode* Item) const override
   {
      return compare_(*static_cast<const K*>(Key), static_cast<const Node*>(Item)->key);
   }

private:
   COLmapPlace link(Node* Item, bool Unique) { return insertNode(Item, &Item->key, Unique); }

   void copyFrom(const COLavlTree& Other)
   {
      for (COLmapPlace p = Other.first(); p; p = Other.next(p))
         insert(Other.key(p), Other.value(p));
   }

   CompareFunction compare_;
};

// The default key order: operator< of the key type.
template <class K> struct COLmapCompare
{
   int operator()(const K& Left, const K& Right) const
   {
      return Left < Right ? -1 : (Right < Left ? 1 : 0);
   }
};

template <> struct COLmapCompare<COLstring>
{
   int operator()(const COLstring& Left, const COLstring& Right) const
   {
      return std::strcmp(Left.c_str(), Right.c_str());
   }
};

template <class K, class V, class C = COLmapCompare<K>> class COLmap : public COLavlTree<K, V>
{
   typedef COLavlTree<K, V> Tree;

public:
   typedef typename Tree::Node Node;

   COLmap() : Tree(&compareKeys) {}

   class iterator
   {
   public:
      iterator() = default;
      iterator(const COLmap* Map, COLmapPlace Place) : map_(Map), place_(Place) {}

      iterator& operator++()
      {
         COL_PRE_AT("../COL/COLmap", place_);
         place_ = map_->next(place_);
         return *this;
      }
      Node& operator*() const { return *static_cast<Node*>(place_); }
      Node* operator->() const { return static_cast<Node*>(place_); }
      COLmapPlace place() const { return place_; }

      bool operator==(const iterator& that) const
      {
         COL_ASSERT_AT("../COL/COLmap", that.map_ == this->map_);
         return place_ == that.place_;
      }
      bool operator!=(const iterator& that) const { return !(*this == that); }

   private:
      friend class COLmap;
      const COLmap* map_ = nullptr;
      COLmapPlace place_ = nullptr;
   };

   iterator begin() const { return iterator(this, this->first()); }
   iterator end() const { return iterator(this, nullptr); }

   // Removes the node of position; returns an iterator on the next node.
   iterator erase(iterator position)
   {
      COL_ASSERT_AT("../COL/COLmap", this == position.map_);
      COLmapPlace Next = this->next(position.place_);
      this->remove(position.place_);
      return iterator(this, Next);
   }

private:
   static int compareKeys(const K& Left, const K& Right) { return C()(Left, Right); }
};

#endif
