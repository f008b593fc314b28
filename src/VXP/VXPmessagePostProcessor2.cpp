#include "VXPmessagePostProcessor2.h"

#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
#include "../VXM/VXMmessageGrammar.h"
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
         VXMtypedMessageTree& SubNode = Repeat.makeNode(k, 0);
         if (!Sub.isNode())
            markRequiredPresent(Sub, SubNode);
         else if (isRequiredUpToRoot(Sub))
            SubNode.setPresentUpwards();
      }
      bool AnyPresent = false;
      for (unsigned k = 0; k < Repeat.countOfSubNode() && !AnyPresent; ++k)
         AnyPresent = Repeat.node(k, 0).isPresent();
      if (!AnyPresent)
         continue;
      for (unsigned k = 0; k < CountOfSub; ++k)
      {
         const VXMmessageGrammar& Sub = *Grammar.subGrammar(k);
         if (Sub.isNode() && !Sub.isOptional())
            Repeat.node(k, 0).setPresentUpwards();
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
         for (unsigned k = 0; k < Grammar.countOfSubGrammar() && k < Repeat.countOfSubNode(); ++k)
         {
            VXMtypedMessageTree& SubNode = Repeat.node(k, 0);
            if (SubNode.isPresent())
               flatten(*Grammar.subGrammar(k), SubNode, List);
         }
      }
      return;
   }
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
      throw COLerror(Text, 0x80000100);
   }
   for (unsigned r = 1; r < Node.countOfRepeat(); ++r)
   {
      VXMtypedMessageTree& Repeat = Node.repeatNode(r);
      List.setNode(List.countOfSubNode(), 0, &Repeat);
      Repeat.setLabel(Grammar.grammarName());
      Repeat.setSegmentGrammar(Grammar.segment());
   }
}
