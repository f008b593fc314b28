/*
 * Follows a node address through a message tree, taking one node index and one repeat index per
 * level. The find functions give null as soon as an index is out of range, while the make
 * functions take the growing access at each step and so have no failing path of their own. The
 * value lookup uses the untyped find and then goes down to a first leaf. The last function climbs
 * the grammar's parents instead of a tree.
 */
#include "VXPmessageNode.h"

#include "../COL/COLerror.h"
#include "../VXM/VXMmessageGrammar.h"
#include "../VXM/VXMmessageNodeAddress.h"
#include "VXPtypedMessageTree.h"
#include "VXPuntypedMessageTree.h"

VXMuntypedMessageTree* VXPfindUntypedNode(const VXMmessageNodeAddress& NodeAddress,
                                          VXMuntypedMessageTree& Node, unsigned Level)
{
   COL_PRE(Level <= NodeAddress.depth());
   const VXMuntypedMessageTree* pNode = &Node;
   // Node already stands for the first Level steps of the address, so their indexes are not looked
   // at: with Level 1, Node is a segment and the walk begins at index 1. An address of depth Level
   // returns Node itself.
   for (unsigned l = Level; l < NodeAddress.depth(); ++l)
   {
      const unsigned n = NodeAddress.nodeIndex(l);
      const unsigned r = NodeAddress.repeatIndex(l);
      // An address may be deeper than the tree: on a leaf, index 0 with repeat 0 stays at that
      // leaf, level after level, while index 1 falls into the other branch and gives null.
      if (n == 0 && pNode->countOfSubNode() == 0)
      {
         if (r >= pNode->countOfRepeat())
            return nullptr;
         pNode = &pNode->constRepeatedNode(r);
      }
      else
      {
         // The test on n must come first, because the repeats are counted on occurrence 0 of
         // sub-node n, which has to exist.
         if (n >= pNode->countOfSubNode() || r >= pNode->constNode(n, 0).countOfRepeat())
            return nullptr;
         pNode = &pNode->constNode(n, r);
      }
   }
   // The walk uses const access so that a lookup does not grow the tree. The cast only gives back
   // the write access the caller had to Node.
   return const_cast<VXMuntypedMessageTree*>(pNode);
}

bool VXPuntypedValueAt(const VXMmessageNodeAddress& NodeAddress, COLstring& Value,
                       VXMuntypedMessageTree& Node, unsigned Level)
{
   COL_PRE(Level <= NodeAddress.depth());
   bool IsValid = false;
   Value.clear();
   if (const VXMuntypedMessageTree* pNode = VXPfindUntypedNode(NodeAddress, Node, Level))
   {
      // A node with sub-nodes is read through its first ones: a field with the components A and B
      // gives A.
      while (pNode->countOfSubNode() > 0)
         pNode = &pNode->constNode(0, 0);
      if (!pNode->isNull())
      {
         Value = pNode->getValue();
         IsValid = true;
      }
   }
   COL_CHECK_IMPL_(1, (!IsValid && Value.is_null()) || IsValid,
                   "!IsValid && Value.is_null() || IsValid", nullptr, __FILE__);
   return IsValid;
}

VXMuntypedMessageTree& VXPmakeUntypedNode(const VXMmessageNodeAddress& NodeAddress,
                                          VXMuntypedMessageTree& Node, unsigned Level)
{
   COL_PRE(Level <= NodeAddress.depth());
   VXMuntypedMessageTree* pNode = &Node;
   for (unsigned l = Level; l < NodeAddress.depth(); ++l)
      pNode = &pNode->node(NodeAddress.nodeIndex(l), NodeAddress.repeatIndex(l));
   return *pNode;
}

VXMtypedMessageTree* VXPfindTypedNode(const VXMmessageNodeAddress& NodeAddress,
                                      VXMtypedMessageTree& Node)
{
   VXMtypedMessageTree* pNode = &Node;
   for (unsigned l = 0; l < NodeAddress.depth(); ++l)
   {
      const unsigned n = NodeAddress.nodeIndex(l);
      const unsigned r = NodeAddress.repeatIndex(l);
      if (n == 0 && pNode->countOfSubNode() == 0)
      {
         if (r >= pNode->countOfRepeat())
            return nullptr;
         pNode = &pNode->repeatNode(r);
      }
      else
      {
         if (n >= pNode->countOfSubNode() || r >= pNode->node(n, 0).countOfRepeat())
            return nullptr;
         pNode = &pNode->node(n, r);
      }
   }
   return pNode;
}

VXMtypedMessageTree& VXPmakeTypedNode(const VXMmessageNodeAddress& NodeAddress,
                                      VXMtypedMessageTree& Node, unsigned Level)
{
   COL_PRE(Level <= NodeAddress.depth());
   VXMtypedMessageTree* pNode = &Node;
   for (unsigned l = Level; l < NodeAddress.depth(); ++l)
      pNode = &pNode->makeNode(NodeAddress.nodeIndex(l), NodeAddress.repeatIndex(l));
   return *pNode;
}

bool VXPhasOptionalAncestor(const VXMmessageGrammar* pGrammar)
{
   // The loop ends at the node without a parent before testing it, so an optional root does not
   // count. A null grammar gives false.
   for (; pGrammar && pGrammar->parent(); pGrammar = pGrammar->parent())
      if (pGrammar->isOptional())
         return true;
   return false;
}
