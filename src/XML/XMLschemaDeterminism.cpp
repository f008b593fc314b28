#include "XMLschemaDeterminism.h"

#include "../COL/COLerror.h"
#include "../COL/COLstring.h"
#include "XMLschemaNode.h"
#include "XMLschemaType.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
// The Glushkov sets of one particle: whether it may match nothing, and the element positions
// that may come first and last in what it matches.
struct Particle
{
   bool Nullable = true;
   std::vector<unsigned> First;
   std::vector<unsigned> Last;
};

std::string elementName(const XMLschemaNode& Node)
{
   const XMLschemaElement* pElement =
       Node.nodeType() == XMLschemaNode::eReference
           ? static_cast<const XMLschemaReference&>(Node).element()
           : static_cast<const XMLschemaElement*>(&Node);
   return std::string(pElement->name().c_str(), pElement->name().size());
}

// The positions (element particles) of a content model, with the positions that may follow
// each, and for each position the item of the content itself that holds it.
class Positions
{
public:
   Particle read(const XMLschemaNode& Node)
   {
      Particle Result;
      if (Node.nodeType() == XMLschemaNode::eSequence)
      {
         const XMLschemaSequence& Sequence = static_cast<const XMLschemaSequence&>(Node);
         ++Depth;
         Result = Sequence.isChoice() ? readChoice(Sequence) : readSequence(Sequence);
         --Depth;
      }
      else
      {
         const unsigned Position = static_cast<unsigned>(Names.size());
         Names.push_back(elementName(Node));
         Items.push_back(Item);
         Follow.emplace_back();
         Result.Nullable = false;
         Result.First.push_back(Position);
         Result.Last.push_back(Position);
      }
      if (Node.minOccurs == 0)
         Result.Nullable = true;
      // A repeat may start over after any last position.
      if (Node.maxOccurs > 1)
         for (unsigned Last : Result.Last)
            Follow[Last].insert(Result.First.begin(), Result.First.end());
      return Result;
   }

   // Two positions of one set that share an element name: a validator could not tell which
   // particle a child of that name matches.
   template <class Set> bool clash(const Set& Candidates, unsigned& A, unsigned& B) const
   {
      std::map<std::string, unsigned> Seen;
      for (unsigned Position : Candidates)
      {
         const auto Known = Seen.emplace(Names[Position], Position);
         if (!Known.second && Known.first->second != Position)
         {
            A = Known.first->second;
            B = Position;
            return true;
         }
      }
      return false;
   }

   std::vector<std::string> Names;
   std::vector<unsigned> Items;
   std::vector<std::set<unsigned>> Follow;

private:
   Particle readSequence(const XMLschemaSequence& Sequence)
   {
      Particle Result;
      // The last positions of the children read so far that may still be followed.
      std::vector<unsigned> Open;
      for (unsigned i = 0; i < Sequence.countOfNodes(); ++i)
      {
         if (Depth == 1)
            Item = i;
         const Particle Child = read(*Sequence.node(i));
         for (unsigned Position : Open)
            Follow[Position].insert(Child.First.begin(), Child.First.end());
         if (Result.Nullable)
            Result.First.insert(Result.First.end(), Child.First.begin(), Child.First.end());
         if (!Child.Nullable)
            Open.clear();
         Open.insert(Open.end(), Child.Last.begin(), Child.Last.end());
         Result.Nullable = Result.Nullable && Child.Nullable;
      }
      Result.Last = Open;
      return Result;
   }

   Particle readChoice(const XMLschemaSequence& Choice)
   {
      Particle Result;
      Result.Nullable = Choice.countOfNodes() == 0;
      for (unsigned i = 0; i < Choice.countOfNodes(); ++i)
      {
         if (Depth == 1)
            Item = i;
         const Particle Child = read(*Choice.node(i));
         Result.Nullable = Result.Nullable || Child.Nullable;
         Result.First.insert(Result.First.end(), Child.First.begin(), Child.First.end());
         Result.Last.insert(Result.Last.end(), Child.Last.begin(), Child.Last.end());
      }
      return Result;
   }

   unsigned Depth = 0;
   unsigned Item = 0;
};

// Whether Content is deterministic; if not, the first and last of its items between which
// two particles clash.
bool findClash(const XMLschemaSequence& Content, unsigned& FirstItem, unsigned& LastItem)
{
   Positions Model;
   const Particle Whole = Model.read(Content);
   unsigned A = 0;
   unsigned B = 0;
   bool Found = Model.clash(Whole.First, A, B);
   for (unsigned i = 0; !Found && i < Model.Follow.size(); ++i)
      Found = Model.clash(Model.Follow[i], A, B);
   if (Found)
   {
      FirstItem = std::min(Model.Items[A], Model.Items[B]);
      LastItem = std::max(Model.Items[A], Model.Items[B]);
   }
   return Found;
}

// Moves the element particles of Node (itself, or those nested in it) into Choice, each name
// once and each taken once per turn of the choice; the rest is deleted with Node.
void moveLeaves(XMLschemaPointer<XMLschemaNode>& Node, XMLschemaSequence& Choice,
                std::set<std::string>& Names)
{
   if (Node->nodeType() == XMLschemaNode::eSequence)
   {
      std::vector<XMLschemaPointer<XMLschemaNode>> Nested;
      static_cast<XMLschemaSequence&>(*Node).takeNodes(Nested);
      for (XMLschemaPointer<XMLschemaNode>& Child : Nested)
         moveLeaves(Child, Choice, Names);
      return;
   }
   COL_PRE(Node->nodeType() == XMLschemaNode::eReference ||
           Node->nodeType() == XMLschemaNode::eElement);
   if (!Names.insert(elementName(*Node)).second)
      return;
   Node->minOccurs = 1;
   Node->maxOccurs = 1;
   Choice.addNode(Node);
}

// Replaces the items First to Last of Content by one choice among their elements, any number
// of times.
void mergeIntoChoice(XMLschemaSequence& Content, unsigned First, unsigned Last)
{
   std::vector<XMLschemaPointer<XMLschemaNode>> Items;
   Content.takeNodes(Items);
   XMLschemaSequence* pChoice = new XMLschemaSequence;
   pChoice->setChoice(true);
   pChoice->minOccurs = 0;
   pChoice->maxOccurs = XMLschemaUnbounded;
   std::set<std::string> Names;
   for (unsigned i = 0; i < Items.size(); ++i)
   {
      if (i < First || i > Last)
      {
         Content.addNode(Items[i]);
         continue;
      }
      if (i == First)
      {
         XMLschemaPointer<XMLschemaNode> Owner(pChoice, true);
         Content.addNode(Owner);
      }
      moveLeaves(Items[i], *pChoice, Names);
   }
}

// A sequence holding nothing but a choice of any number of its alternatives (what a merge
// makes of a whole group) takes the same as that choice: the choice stands in its place.
bool isAnyOrder(const XMLschemaNode& Node)
{
   return Node.nodeType() == XMLschemaNode::eSequence &&
          static_cast<const XMLschemaSequence&>(Node).isChoice() && Node.minOccurs == 0 &&
          Node.maxOccurs == XMLschemaUnbounded;
}

void unwrapLoneChoices(XMLschemaSequence& Content)
{
   std::vector<XMLschemaPointer<XMLschemaNode>> Items;
   Content.takeNodes(Items);
   for (XMLschemaPointer<XMLschemaNode>& Item : Items)
   {
      XMLschemaSequence* pNested = Item->nodeType() == XMLschemaNode::eSequence
                                       ? static_cast<XMLschemaSequence*>(Item.get())
                                       : nullptr;
      if (pNested == nullptr || pNested->isChoice() || pNested->countOfNodes() != 1 ||
          !isAnyOrder(*pNested->node(0)))
      {
         Content.addNode(Item);
         continue;
      }
      std::vector<XMLschemaPointer<XMLschemaNode>> Choice;
      pNested->takeNodes(Choice);
      Content.addNode(Choice[0]);
   }
}

void makeLocalElementsDeterministic(XMLschemaSequence& Content)
{
   for (unsigned i = 0; i < Content.countOfNodes(); ++i)
   {
      XMLschemaNode& Node = *Content.node(i);
      if (Node.nodeType() == XMLschemaNode::eSequence)
         makeLocalElementsDeterministic(static_cast<XMLschemaSequence&>(Node));
      if (Node.nodeType() != XMLschemaNode::eElement)
         continue;
      XMLschemaElement& Element = static_cast<XMLschemaElement&>(Node);
      if (!Element.typeIsShared() && Element.type() != nullptr &&
          Element.type()->typeKind() == XMLschemaType::eCollection)
         XMLschemaMakeDeterministic(static_cast<XMLschemaCollection&>(*Element.type()));
   }
}
} // namespace

bool XMLschemaIsDeterministic(const XMLschemaSequence& Content)
{
   unsigned First = 0;
   unsigned Last = 0;
   return !findClash(Content, First, Last);
}

void XMLschemaMakeDeterministic(XMLschemaSequence& Content)
{
   for (unsigned i = 0; i < Content.countOfNodes(); ++i)
      if (Content.node(i)->nodeType() == XMLschemaNode::eSequence)
         XMLschemaMakeDeterministic(static_cast<XMLschemaSequence&>(*Content.node(i)));
   unwrapLoneChoices(Content);
   // Each turn leaves fewer items or one more choice of distinct names, so it ends at the
   // latest with the whole content one such choice.
   unsigned First = 0;
   unsigned Last = 0;
   while (findClash(Content, First, Last))
   {
      // The alternatives of a choice have no order to keep.
      if (Content.isChoice())
      {
         First = 0;
         Last = Content.countOfNodes() - 1;
         Content.setChoice(false);
      }
      mergeIntoChoice(Content, First, Last);
   }
}

void XMLschemaMakeDeterministic(XMLschemaCollection& Collection)
{
   COL_PRE(Collection.mainNode().nodeType() == XMLschemaNode::eSequence);
   XMLschemaSequence& Content = static_cast<XMLschemaSequence&>(Collection.mainNode());
   XMLschemaMakeDeterministic(Content);
   makeLocalElementsDeterministic(Content);
}
