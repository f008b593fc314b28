#include "XMLschemaDeterminism.h"

#include "../COL/COLerror.h"
#include "../COL/COLstring.h"
#include "XMLschemaNode.h"
#include "XMLschemaType.h"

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

class Positions
{
public:
   Particle read(const XMLschemaNode& Node)
   {
      Particle Result;
      if (Node.nodeType() == XMLschemaNode::eSequence)
      {
         const XMLschemaSequence& Sequence = static_cast<const XMLschemaSequence&>(Node);
         Result = Sequence.isChoice() ? readChoice(Sequence) : readSequence(Sequence);
      }
      else
      {
         const unsigned Position = static_cast<unsigned>(Names.size());
         Names.push_back(elementName(Node));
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

   // No two positions of one set share an element name.
   bool distinct(const std::set<unsigned>& Set) const
   {
      std::set<std::string> Seen;
      for (unsigned Position : Set)
         if (!Seen.insert(Names[Position]).second)
            return false;
      return true;
   }

   std::vector<std::string> Names;
   std::vector<std::set<unsigned>> Follow;

private:
   static std::string elementName(const XMLschemaNode& Node)
   {
      const XMLschemaElement* pElement =
          Node.nodeType() == XMLschemaNode::eReference
              ? static_cast<const XMLschemaReference&>(Node).element()
              : static_cast<const XMLschemaElement*>(&Node);
      return std::string(pElement->name().c_str(), pElement->name().size());
   }

   Particle readSequence(const XMLschemaSequence& Sequence)
   {
      Particle Result;
      // The last positions of the children read so far that may still be followed.
      std::vector<unsigned> Open;
      for (unsigned i = 0; i < Sequence.countOfNodes(); ++i)
      {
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
         const Particle Child = read(*Choice.node(i));
         Result.Nullable = Result.Nullable || Child.Nullable;
         Result.First.insert(Result.First.end(), Child.First.begin(), Child.First.end());
         Result.Last.insert(Result.Last.end(), Child.Last.begin(), Child.Last.end());
      }
      return Result;
   }
};

void addReferences(const XMLschemaSequence& Content, std::vector<XMLschemaElement*>& Elements)
{
   for (unsigned i = 0; i < Content.countOfNodes(); ++i)
   {
      const XMLschemaNode& Node = *Content.node(i);
      if (Node.nodeType() == XMLschemaNode::eSequence)
      {
         addReferences(static_cast<const XMLschemaSequence&>(Node), Elements);
         continue;
      }
      COL_PRE(Node.nodeType() == XMLschemaNode::eReference);
      XMLschemaElement* pElement = static_cast<const XMLschemaReference&>(Node).element();
      bool Known = false;
      for (const XMLschemaElement* pKnown : Elements)
         Known = Known || pKnown == pElement;
      if (!Known)
         Elements.push_back(pElement);
   }
}
} // namespace

bool XMLschemaIsDeterministic(const XMLschemaSequence& Content)
{
   Positions Model;
   const Particle Whole = Model.read(Content);
   if (!Model.distinct(std::set<unsigned>(Whole.First.begin(), Whole.First.end())))
      return false;
   for (const std::set<unsigned>& Next : Model.Follow)
      if (!Model.distinct(Next))
         return false;
   return true;
}

XMLschemaCollection* XMLschemaAnyOrderContent(const XMLschemaSequence& Content)
{
   std::vector<XMLschemaElement*> Elements;
   addReferences(Content, Elements);
   XMLschemaCollection* pCollection = new XMLschemaCollection;
   XMLschemaSequence* pChoice = new XMLschemaSequence;
   pChoice->setChoice(true);
   pChoice->minOccurs = 0;
   pChoice->maxOccurs = XMLschemaUnbounded;
   pCollection->addSequence(pChoice);
   for (XMLschemaElement* pElement : Elements)
   {
      XMLschemaPointer<XMLschemaNode> Reference(new XMLschemaReference(pElement), true);
      pChoice->addNode(Reference);
   }
   return pCollection;
}
