/*
 * Decides which segments of a generated message are written and lists them in order. The marking
 * pass works bottom-up over the typed tree, creating the sub-nodes the grammar names, and sets
 * present flags. The flattening pass then follows only nodes flagged present, so marking has to
 * run first for required but empty segments to reach the list. Both passes walk grammar and tree
 * side by side, with sub-grammar k matching sub-node k.
 */
#include "VXPmessagePostProcessor2.h"

#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
#include "../VXM/VXMmessageGrammar.h"
#include "VXPrepeatErrors.h"
#include "VXPtypedMessageTree.h"

namespace
{
// True when no optional node lies between the segment leaf (included) and the root (excluded).
bool isRequiredUpToRoot(const VXMmessageGrammar& Leaf)
{
   for (const VXMmessageGrammar* pNode = &Leaf; pNode->parent(); pNode = pNode->parent())
      if (pNode->isOptional())
         return false;
   return true;
}

// Marks the required segments of a required group that holds nothing, and of its required
// sub-groups, in the group's first occurrence.
void markRequiredContent(const VXMmessageGrammar& Group, VXMtypedMessageTree& Node)
{
   for (unsigned k = 0; k < Group.countOfSubGrammar(); ++k)
   {
      const VXMmessageGrammar& Sub = *Group.subGrammar(k);
      if (Sub.isOptional())
         continue;
      // The node is made here because an empty group may not have its sub-nodes yet. Optional
      // entries are skipped with everything below them.
      VXMtypedMessageTree& SubNode = Node.makeNode(k, 0);
      if (Sub.isNode())
         SubNode.setPresentUpwards();
      else
         markRequiredContent(Sub, SubNode);
   }
}
} // namespace

void VXPmessagePostProcessor2::markRequiredPresent(const VXMmessageGrammar& Grammar,
                                                   VXMtypedMessageTree& Node)
{
   const unsigned CountOfSub = Grammar.countOfSubGrammar();
   for (unsigned r = 0; r < Node.countOfRepeat(); ++r)
   {
      VXMtypedMessageTree& Repeat = Node.repeatNode(r);
      for (unsigned k = 0; k < CountOfSub; ++k)
      {
         const VXMmessageGrammar& Sub = *Grammar.subGrammar(k);
         // Making every sub-node first lets the later loops use node(k, 0) for each k of the
         // grammar.
         VXMtypedMessageTree& SubNode = Repeat.makeNode(k, 0);
         if (!Sub.isNode())
            markRequiredPresent(Sub, SubNode);
         else if (isRequiredUpToRoot(Sub))
            SubNode.setPresentUpwards();
      }
      // This runs after the recursion above, so content found or marked deeper in a sub-group
      // counts as content of this repeat. In an optional group of a required segment A and an
      // optional segment B, a filled B makes A present too, although A is not required up to the
      // root.
      bool AnyPresent = false;
      for (unsigned k = 0; k < Repeat.countOfSubNode() && !AnyPresent; ++k)
         AnyPresent = Repeat.node(k, 0).isPresent();
      if (!AnyPresent)
         continue;
      // A repeat that holds anything is written whole: its required segments, and the
      // required segments of a required sub-group left empty (the text must parse again).
      for (unsigned k = 0; k < CountOfSub; ++k)
      {
         const VXMmessageGrammar& Sub = *Grammar.subGrammar(k);
         if (Sub.isOptional())
            continue;
         if (Sub.isNode())
            Repeat.node(k, 0).setPresentUpwards();
         else if (!Repeat.node(k, 0).isPresent())
            markRequiredContent(Sub, Repeat.node(k, 0));
      }
   }
}

void VXPmessagePostProcessor2::flatten(const VXMmessageGrammar& Grammar, VXMtypedMessageTree& Node,
                                       VXMtypedMessageTree& List)
{
   if (!Grammar.isNode())
   {
      for (unsigned r = 0; r < Node.countOfRepeat(); ++r)
      {
         VXMtypedMessageTree& Repeat = Node.repeatNode(r);
         // The tree may hold fewer sub-nodes than the grammar names, so both counts limit the
         // loop.
         for (unsigned k = 0; k < Grammar.countOfSubGrammar() && k < Repeat.countOfSubNode(); ++k)
         {
            VXMtypedMessageTree& SubNode = Repeat.node(k, 0);
            if (SubNode.isPresent())
               flatten(*Grammar.subGrammar(k), SubNode, List);
         }
      }
      return;
   }
   // Setting the node at index countOfSubNode() appends it. This happens before the repeat check,
   // so List already holds the segment when the error below is thrown.
   List.setNode(List.countOfSubNode(), 0, &Node);
   if (Node.countOfRepeat() > 1 && !Grammar.isRepeating())
   {
      COLstring Text("Error.  The segment grammar ");
      {
         COLostream Stream(Text);
         Stream << Grammar;
      }
      Text += " for this message is not repeating.  You need to edit the segment grammar for "
              "this message.";
      throw VXPsegmentNotRepeatingError(Text, Grammar);
   }
   // Node itself stands for repeat 0, so the loop starts at 1. Each further repeat becomes an
   // entry of its own and is given the label and segment grammar here: three repeats of a segment
   // become three neighbouring entries of List.
   for (unsigned r = 1; r < Node.countOfRepeat(); ++r)
   {
      VXMtypedMessageTree& Repeat = Node.repeatNode(r);
      List.setNode(List.countOfSubNode(), 0, &Repeat);
      Repeat.setLabel(Grammar.sharedGrammarName());
      Repeat.setSegmentGrammar(Grammar.segment());
   }
}
