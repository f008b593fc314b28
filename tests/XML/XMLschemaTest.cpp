#include "../../src/XML/XMLschema.h"
#include "../../src/COL/COLerror.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// An index error is compared by its text, which quotes the failed condition. "no error" matches
// none of the expected texts, so a check that no longer throws fails the test.
std::string errorText(const std::function<void()>& Action)
{
   try
   {
      Action();
   }
   catch (const COLerror& Error)
   {
      return std::string(Error.description().c_str());
   }
   return "no error";
}

// A type that counts its destructions.
class CountedType : public XMLschemaEnumeration
{
public:
   explicit CountedType(int& Deleted)
       : XMLschemaEnumeration(COLstring("Counted")), m_Deleted(Deleted)
   {
   }
   ~CountedType() override { ++m_Deleted; }

private:
   // A reference, so that the count can be read after the object is gone; the counter must
   // therefore outlive the type and the schema that owns it.
   int& m_Deleted;
};
} // namespace

TEST(XMLschema, NewNodesOccurOnce)
{
   XMLschemaElement Element(COLstring("E"), &XMLschemaSimple::String, true);
   XMLschemaReference Reference(&Element);
   XMLschemaSequence Sequence;
   // Goes through base class pointers because the occurrences belong to the node, whatever its
   // kind.
   for (const XMLschemaNode* Node :
        {static_cast<const XMLschemaNode*>(&Element), static_cast<const XMLschemaNode*>(&Reference),
         static_cast<const XMLschemaNode*>(&Sequence)})
   {
      EXPECT_EQ(1u, Node->minOccurs);
      EXPECT_EQ(1u, Node->maxOccurs);
   }
   EXPECT_EQ(XMLschemaNode::eElement, Element.nodeType());
   EXPECT_EQ(XMLschemaNode::eReference, Reference.nodeType());
   EXPECT_EQ(XMLschemaNode::eSequence, Sequence.nodeType());
   EXPECT_EQ(&Element, Reference.element());
}

TEST(XMLschema, FindsTheFirstOfAName)
{
   XMLschema Schema;
   EXPECT_EQ(nullptr, Schema.findElement(COLstring("A")));
   EXPECT_EQ(nullptr, Schema.findType(COLstring("T")));
   XMLschemaElement* First = new XMLschemaElement(COLstring("A"), &XMLschemaSimple::String, true);
   XMLschemaElement* Second = new XMLschemaElement(COLstring("A"), &XMLschemaSimple::Integer, true);
   Schema.addElement(First);
   Schema.addElement(Second);
   // A second element of the same name is neither refused nor does it replace the first: both
   // count, and the later one is reached by index only.
   EXPECT_EQ(First, Schema.findElement(COLstring("A")));
   EXPECT_EQ(2u, Schema.countOfElements());
   EXPECT_EQ(Second, Schema.element(1));

   XMLschemaCollection* Type = new XMLschemaCollection(COLstring("T"));
   Schema.addType(Type);
   EXPECT_EQ(Type, Schema.findType(COLstring("T")));
   // Names are case-sensitive, as they are in XML.
   EXPECT_EQ(nullptr, Schema.findType(COLstring("t")));
   EXPECT_EQ(1u, Schema.countOfTypes());
}

// A lookup finds the first element of the name the elements bear at that moment: after elements
// are renamed (before and after being added, to a name taken and away from it), added again
// under a name taken, and among many names.
TEST(XMLschema, FindsTheFirstOfANameAfterRenames)
{
   XMLschema Schema;
   XMLschemaElement* A = new XMLschemaElement(COLstring("A"), &XMLschemaSimple::String, true);
   XMLschemaElement* B = new XMLschemaElement(COLstring("B"), &XMLschemaSimple::String, true);
   XMLschemaElement* C = new XMLschemaElement(COLstring("C"), &XMLschemaSimple::String, true);
   Schema.addElement(A);
   Schema.addElement(B);
   EXPECT_EQ(B, Schema.findElement(COLstring("B")));
   // Renamed after it was added: found by its new name only.
   B->setName(COLstring("D"));
   EXPECT_EQ(nullptr, Schema.findElement(COLstring("B")));
   EXPECT_EQ(B, Schema.findElement(COLstring("D")));
   // Renamed before it is added.
   C->setName(COLstring("D"));
   Schema.addElement(C);
   // Both B and C are now called "D". B was added earlier and wins, although both got the name by
   // renaming.
   EXPECT_EQ(B, Schema.findElement(COLstring("D")));
   // The first element renamed to a name a later one bears comes first.
   A->setName(COLstring("D"));
   // The order of adding decides, not the order of renaming: A took the name last but is the first
   // element.
   EXPECT_EQ(A, Schema.findElement(COLstring("D")));
   EXPECT_EQ(nullptr, Schema.findElement(COLstring("A")));
   // The first renamed away: the next of that name.
   A->setName(COLstring("E"));
   EXPECT_EQ(B, Schema.findElement(COLstring("D")));
   EXPECT_EQ(A, Schema.findElement(COLstring("E")));
   // Added after lookups, under a name taken and a new one.
   XMLschemaElement* D = new XMLschemaElement(COLstring("E"), &XMLschemaSimple::String, true);
   XMLschemaElement* F = new XMLschemaElement(COLstring("F"), &XMLschemaSimple::String, true);
   Schema.addElement(D);
   Schema.addElement(F);
   // The variable D holds an element named "E". A, renamed to "E" before, was added earlier and is
   // still the one found.
   EXPECT_EQ(A, Schema.findElement(COLstring("E")));
   EXPECT_EQ(F, Schema.findElement(COLstring("F")));
   // Many names, each looked up before it is added, as the schema builders do.
   std::vector<XMLschemaElement*> Added;
   // The names repeat after 250: rounds 0 to 249 miss and add, rounds 250 to 499 must find what
   // was added, so i = 251 finds the element of i = 1. Since the miss comes first, a failed lookup
   // must not hide an element added later.
   for (int i = 0; i < 500; ++i)
   {
      const COLstring Name(("N" + std::to_string(i % 250)).c_str());
      XMLschemaElement* Found = Schema.findElement(Name);
      if (i < 250)
      {
         EXPECT_EQ(nullptr, Found) << i;
         Added.push_back(new XMLschemaElement(Name, &XMLschemaSimple::String, true));
         Schema.addElement(Added.back());
      }
      else
         EXPECT_EQ(Added[size_t(i % 250)], Found) << i;
   }
   // The 250 of the loop and the five added before it.
   EXPECT_EQ(255u, Schema.countOfElements());
}

// The index tried is the first one past the end: 0 for the empty lists and 1 for the enumeration
// with one value.
TEST(XMLschema, IndexesAreChecked)
{
   XMLschema Schema;
   EXPECT_EQ("Failed precondition: Index < pMember->Elements.size()",
             errorText([&] { Schema.element(0); }));
   EXPECT_EQ("Failed precondition: Index < pMember->Types.size()",
             errorText([&] { Schema.type(0); }));
   XMLschemaSequence Sequence;
   EXPECT_EQ("Failed precondition: NodeIndex < pMember->Nodes.size()",
             errorText([&] { Sequence.node(0); }));
   XMLschemaEnumeration Enumeration;
   Enumeration.addValue(COLstring("A"));
   EXPECT_STREQ("A", Enumeration.value(0).c_str());
   EXPECT_EQ("Failed precondition: EnumIndex < pMember->Enumeration.size()",
             errorText([&] { Enumeration.value(1); }));
}

TEST(XMLschema, SharedTypesOutliveTheSchema)
{
   int SharedDeleted = 0;
   int OwnedDeleted = 0;
   CountedType* Shared = new CountedType(SharedDeleted);
   {
      XMLschema Schema;
      Schema.addElement(new XMLschemaElement(COLstring("S"), Shared, true));
      // Not shared, so this element deletes its type when the schema deletes the element. No
      // pointer is kept, because it would dangle after the block.
      Schema.addElement(new XMLschemaElement(COLstring("O"), new CountedType(OwnedDeleted), false));
      EXPECT_TRUE(Schema.element(0)->typeIsShared());
      EXPECT_FALSE(Schema.element(1)->typeIsShared());
   }
   EXPECT_EQ(0, SharedDeleted);
   EXPECT_EQ(1, OwnedDeleted);
   // Still the test's own to delete. This raises SharedDeleted to 1, which the count at the end
   // builds on.
   delete Shared;

   // A global type added to the schema is deleted with it, once.
   {
      XMLschema Schema;
      CountedType* Global = new CountedType(SharedDeleted);
      Schema.addType(Global);
      Schema.addElement(new XMLschemaElement(COLstring("G"), Global, true));
   }
   // One from the delete above and one from the schema. If the element G deleted its shared type
   // as well, the type would be destroyed twice.
   EXPECT_EQ(2, SharedDeleted);
}

TEST(XMLschema, CollectionsOwnTheirNodes)
{
   XMLschemaCollection Anonymous;
   EXPECT_STREQ("", Anonymous.name().c_str());
   EXPECT_EQ(XMLschemaNode::eSequence, Anonymous.mainNode().nodeType());
   EXPECT_EQ(0u, Anonymous.countOfNodes());
   EXPECT_EQ(XMLschemaType::eCollection, Anonymous.typeKind());

   int Deleted = 0;
   {
      XMLschemaCollection Collection(COLstring("C"));
      XMLschemaElement* Element =
          new XMLschemaElement(COLstring("E"), new CountedType(Deleted), false);
      // The collection now owns Element. The reference added below only points to it, so the
      // counted type is destroyed once, not twice.
      Collection.addElement(Element);
      Collection.addSequence(new XMLschemaSequence);
      Collection.addReference(new XMLschemaReference(Element));
      EXPECT_EQ(3u, Collection.countOfNodes());
      // mainNode returns the base class; the cast is valid because the main node of a collection
      // is a sequence, as checked above.
      const XMLschemaSequence& Main = static_cast<const XMLschemaSequence&>(Collection.mainNode());
      EXPECT_EQ(Element, Main.node(0));
      EXPECT_EQ(XMLschemaNode::eReference, Main.node(2)->nodeType());
   }
   EXPECT_EQ(1, Deleted);

   XMLschemaSequence Outer;
   XMLschemaPointer<XMLschemaNode> Node(new XMLschemaSequence, true);
   Outer.addNode(Node);
   // After addNode the pointer still leads to the node but no longer owns it. Otherwise Node and
   // Outer would both delete it at the end of the test.
   EXPECT_FALSE(Node.owns());
   EXPECT_EQ(Node.get(), Outer.node(0));
}

TEST(XMLschema, BuiltInTypesAndNamespaceSettings)
{
   EXPECT_EQ(XMLschemaSimple::eString, XMLschemaSimple::String.builtInKind());
   EXPECT_EQ(XMLschemaSimple::eInteger, XMLschemaSimple::Integer.builtInKind());
   EXPECT_EQ(XMLschemaSimple::eDouble, XMLschemaSimple::Double.builtInKind());
   EXPECT_EQ(XMLschemaSimple::eDateTime, XMLschemaSimple::DateTime.builtInKind());
   // The built-in types are static objects without a name of their own; they are told apart by
   // builtInKind. Elements must take them as shared, since they may not be deleted.
   EXPECT_STREQ("", XMLschemaSimple::String.name().c_str());

   XMLschemaNamespaceSettings Settings;
   EXPECT_EQ(0, Settings.xmlNamespace().size());
   Settings.setXmlNamespace("urn:x");
   Settings.setTargetNamespace("urn:t");
   Settings.setElementFormDefault("qualified");
   EXPECT_STREQ("urn:x", Settings.xmlNamespace().c_str());
   EXPECT_STREQ("urn:t", Settings.targetNamespace().c_str());
   EXPECT_STREQ("qualified", Settings.elementFormDefault().c_str());
}
