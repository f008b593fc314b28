/*
 * Turns a schema into DTD text in two steps: a walk over its elements and types gathers one
 * declaration per element name, and only then is the whole list written. The print methods for
 * elements write nothing to their stream themselves but hand name and content to the object
 * m_pDeclarations points to. That pointer is set by writeSchema alone, so they work only during
 * its walk. Of the print methods only printSequence writes to its stream, to render a content
 * model.
 */
#include "XMLdtdSchemaFormatter.h"

#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
#include "../COL/COLstring.h"
#include "XMLschema.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace
{
// "?", "*", "+" or nothing, from the node's occurrence bounds.
const char* occurrenceMark(const XMLschemaNode& Node)
{
   // A DTD has no exact counts, so the bounds are widened: 1 to 1 gives no mark, 2 to 5 gives "+",
   // 0 to 1 gives "?" and 0 to 5 gives "*".
   if (Node.minOccurs != 0)
      return Node.maxOccurs < 2 ? "" : "+";
   return Node.maxOccurs == 1 ? "?" : "*";
}

std::string text(const COLstring& String)
{
   return std::string(String.c_str(), String.size());
}

// The names of the elements a content model holds, each once, in order.
void addChildNames(const XMLschemaSequence& Sequence, std::vector<std::string>& Names)
{
   for (unsigned i = 0; i < Sequence.countOfNodes(); ++i)
   {
      const XMLschemaNode& Node = *Sequence.node(i);
      std::string Name;
      switch (Node.nodeType())
      {
      case XMLschemaNode::eSequence:
         addChildNames(static_cast<const XMLschemaSequence&>(Node), Names);
         continue;
      case XMLschemaNode::eReference:
         Name = text(XMLschemaReferencedElement(Node).name());
         break;
      case XMLschemaNode::eElement:
         Name = text(XMLschemaElementNode(Node).name());
         break;
      default:
         // The content model's writer reports it.
         continue;
      }
      if (std::find(Names.begin(), Names.end(), Name) == Names.end())
         Names.push_back(Name);
   }
}
} // namespace

// Keeps one declaration per element name, in the order of first appearance. A second declare with
// another content adds no entry but widens the first one, which is why nothing may be written
// before the last declare.
class XMLdtdSchemaFormatter::Declarations
{
public:
   struct Declaration
   {
      std::string Name;
      // The finished content model, parentheses included; Text and Children are kept beside it
      // because a merge rebuilds it from them.
      std::string Model;
      bool Text;
      std::vector<std::string> Children;
   };

   // Text: the element holds text (#PCDATA); otherwise Children names its child elements.
   void declare(const COLstring& Name, const std::string& Model, bool Text,
                const std::vector<std::string>& Children)
   {
      const auto Known = Index.find(text(Name));
      if (Known == Index.end())
      {
         Index[text(Name)] = List.size();
         List.push_back(Declaration{text(Name), Model, Text, Children});
         return;
      }
      Declaration& Earlier = List[Known->second];
      if (Earlier.Model == Model)
         return;
      // Two different contents become the union of both, repeatable in any order: (a, b) and then
      // (b, c) end as (a | b | c)*, and (#PCDATA) with (a) as (#PCDATA | a)*.
      Earlier.Text = Earlier.Text || Text;
      for (const std::string& Child : Children)
         if (std::find(Earlier.Children.begin(), Earlier.Children.end(), Child) ==
             Earlier.Children.end())
            Earlier.Children.push_back(Child);
      // XML wants #PCDATA first in mixed content, and a star after the group once it names
      // elements.
      Earlier.Model = Earlier.Text ? "(#PCDATA" : "(";
      for (size_t i = 0; i < Earlier.Children.size(); ++i)
         Earlier.Model += (i > 0 || Earlier.Text ? " | " : "") + Earlier.Children[i];
      Earlier.Model += Earlier.Children.empty() ? ")" : ")*";
   }

   void write(COLostream& Out) const
   {
      for (const Declaration& D : List)
         Out << "<!ELEMENT " << D.Name.c_str() << " " << D.Model.c_str() << ">" << COLendl;
   }

private:
   std::vector<Declaration> List;
   // Holds positions in List rather than pointers, which would dangle when the vector grows.
   std::map<std::string, size_t> Index;
};

void XMLdtdSchemaFormatter::write(const XMLschema& Schema, COLostream& Out,
                                  const XMLschemaNamespaceSettings& Settings) const
{
   // This method is const, while the walk has to set m_pDeclarations, so a fresh object carries
   // that state and this one stays unchanged.
   XMLdtdSchemaFormatter Call;
   Call.writeSchema(Schema, Out, Settings);
}

void XMLdtdSchemaFormatter::writeSchema(const XMLschema& Schema, COLostream& Out,
                                        const XMLschemaNamespaceSettings&)
{
   // Lives on the stack: m_pDeclarations is valid only until this function returns, and write
   // drops the formatter right after.
   Declarations All;
   m_pDeclarations = &All;
   for (unsigned i = 0; i < Schema.countOfElements(); ++i)
      printElement(*Schema.element(i), Out);
   for (unsigned i = 0; i < Schema.countOfTypes(); ++i)
      printType(*Schema.type(i), Out);
   All.write(Out);
}

void XMLdtdSchemaFormatter::printSimpleDeclaration(const XMLschemaElement& Element, COLostream&)
{
   COL_PRE(m_pDeclarations != 0);
   m_pDeclarations->declare(Element.name(), "(#PCDATA)", true, std::vector<std::string>());
}

// A reference declares nothing itself; its name reaches the parent's content model through
// printSequence.
void XMLdtdSchemaFormatter::printReference(const XMLschemaReference&, COLostream&) {}

// A DTD has no data types for element content, so strings, numbers, dates and enumerations all
// come down to #PCDATA.
void XMLdtdSchemaFormatter::printStringElement(const XMLschemaSimple&,
                                               const XMLschemaElement& Element, COLostream& Out)
{
   printSimpleDeclaration(Element, Out);
}

void XMLdtdSchemaFormatter::printIntegerElement(const XMLschemaSimple&,
                                                const XMLschemaElement& Element, COLostream& Out)
{
   printSimpleDeclaration(Element, Out);
}

void XMLdtdSchemaFormatter::printDoubleElement(const XMLschemaSimple&,
                                               const XMLschemaElement& Element, COLostream& Out)
{
   printSimpleDeclaration(Element, Out);
}

void XMLdtdSchemaFormatter::printDateTimeElement(const XMLschemaSimple&,
                                                 const XMLschemaElement& Element, COLostream& Out)
{
   printSimpleDeclaration(Element, Out);
}

void XMLdtdSchemaFormatter::printEnumerationElement(const XMLschemaEnumeration&,
                                                    const XMLschemaElement& Element,
                                                    COLostream& Out)
{
   printSimpleDeclaration(Element, Out);
}

void XMLdtdSchemaFormatter::printCollectionElement(const XMLschemaCollection& Type,
                                                   const XMLschemaElement& Element, COLostream& Out)
{
   COL_PRE(m_pDeclarations != 0);
   const XMLschemaSequence& Sequence = XMLschemaMainSequence(Type);
   COLstring Model;
   {
      // A required a and an optional b make "(a, b?)". An empty sequence makes "()", which no DTD
      // allows; the branch for empty Children below discards it. The model is rendered even where
      // it goes unused, so printSequence still throws on an unknown node.
      COLostream ModelOut(Model);
      ModelOut << "(";
      printSequence(Sequence, ModelOut);
      ModelOut << ")" << occurrenceMark(Sequence);
   }
   std::vector<std::string> Children;
   addChildNames(Sequence, Children);
   // An element without children may still hold the blanks of an indented document; one of
   // mixed content holds text or its children, which a DTD can only declare in any order.
   if (Children.empty())
      m_pDeclarations->declare(Element.name(), "(#PCDATA)", true, Children);
   else if (Type.isMixed())
   {
      std::string Mixed = "(#PCDATA";
      for (const std::string& Child : Children)
         Mixed += " | " + Child;
      m_pDeclarations->declare(Element.name(), Mixed + ")*", true, Children);
   }
   else
      m_pDeclarations->declare(Element.name(), text(Model), false, Children);
   // The containing element is declared before its children.
   if (!Element.typeIsShared())
      printRecordDeclarations(Sequence, Out, "XMLdtdSchemaFormatter");
}

void XMLdtdSchemaFormatter::printSequence(const XMLschemaSequence& Sequence, COLostream& Out)
{
   for (unsigned i = 0; i < Sequence.countOfNodes(); ++i)
   {
      if (i > 0)
         Out << (Sequence.isChoice() ? " | " : ", ");
      const XMLschemaNode& Node = *Sequence.node(i);
      switch (Node.nodeType())
      {
      case XMLschemaNode::eElement:
         Out << XMLschemaElementNode(Node).name() << occurrenceMark(Node);
         break;
      case XMLschemaNode::eReference:
         Out << XMLschemaReferencedElement(Node).name() << occurrenceMark(Node);
         break;
      case XMLschemaNode::eSequence:
         // The blank adds to the separator: a, then an optional and repeatable choice of b and c,
         // reads "a,  (b | c)*" with two blanks, which a DTD accepts.
         Out << " (";
         printSequence(static_cast<const XMLschemaSequence&>(Node), Out);
         Out << ")" << occurrenceMark(Node);
         break;
      default:
         throw COLerror("Unknown Nodes", __LINE__, "XMLdtdSchemaFormatter", 0);
      }
   }
}

void XMLdtdSchemaFormatter::printEnumerationType(const XMLschemaEnumeration&, COLostream&) {}

// The type itself has no counterpart in a DTD; only its child elements are declared.
// printCollectionElement skips them for a shared type, which leaves them to this method.
void XMLdtdSchemaFormatter::printCollectionType(const XMLschemaCollection& Type, COLostream& Out)
{
   printRecordDeclarations(XMLschemaMainSequence(Type), Out, "XMLdtdSchemaFormatter");
}
