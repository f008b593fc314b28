/*
 * Builds an XML schema from a message definition and ties two converters to their tree formatter
 * and tree reader. The schema builder walks the message grammar down from the root: groups are
 * nested in place, while segments and, depending on the encoding, composites or sub-fields become
 * global elements that are found again by name and referenced. Element names come from the
 * formatter that treeFormatter() returns, so the derived converter shares addSchema() and the
 * writing methods and replaces the formatter and the reader.
 */
#include "VXMxmlX12Converter.h"

#include "../VXM/VXMcompositeGrammar.h"
#include "../VXM/VXMengineInternal.h"
#include "../VXM/VXMmessageDefinitionInternal.h"
#include "../VXM/VXMmessageGrammar.h"
#include "../VXM/VXMsegmentGrammar.h"
#include "../VXM/VXMsimpleComposite.h"
#include "../XML/XMLschema.h"
#include "../XML/XMLschemaDeterminism.h"
#include "VXMtreeXmlFormatterX12.h"
#include "VXMtypedFieldOccurrence.h"
#include "VXMxmlAddressStackTreeParser.h"
#include "VXMxmlNameBuilder.h"

namespace
{
// The schema builder of both encodings; the formatter's naming operations give the names.
class VXMx12SchemaBuilder
{
public:
   // Wrap is asked of the formatter once and decides between a composite element inside a field
   // and sub-fields placed directly in it. The builder keeps references, so formatter, schema and
   // definition must outlive it.
   VXMx12SchemaBuilder(VXMtreeXmlFormatterX12& Formatter, XMLschema& Schema, bool Strict,
                       const VXMmessageDefinitionInternal& Definition)
       : Formatter(Formatter), Schema(Schema), Strict(Strict), Definition(Definition),
         Wrap(Formatter.writesCompositeElement())
   {
   }

   // The root joins the schema while its collection is still empty; the collection is held by
   // pointer, so what is added to it later still belongs to the root. RootName must be set before
   // addGrammar() runs, because group names are made with it.
   void build()
   {
      COLstring MessageName;
      Formatter.messageTagName(Definition, MessageName);
      RootName = Names.name(MessageName);
      XMLschemaCollection* pRoot = new XMLschemaCollection;
      Schema.addElement(new XMLschemaElement(RootName, pRoot, false));
      // The cast serves only to call messageGrammar(); the result is bound to a const reference
      // and just read.
      const VXMmessageGrammar& Grammar =
          const_cast<VXMmessageDefinitionInternal&>(Definition).messageGrammar();
      // The top grammar is the root element itself, so the walk starts with its children.
      for (unsigned i = 0; i < Grammar.countOfSubGrammar(); ++i)
         addGrammar(*Grammar.subGrammar(i), *pRoot);
      // A segment at two places of one group with only optional items between them (every
      // item is optional without strict grammar checking).
      XMLschemaMakeDeterministic(*pRoot);
   }

private:
   // Sets how often a group or segment may occur at its place. Only strict checking with composite
   // elements uses the grammar's own repeat limit; otherwise a repeating item is unbounded. The
   // minimum is 1 for a required item under strict checking and 0 without it, in both encodings.
   void groupOccurrence(const VXMmessageGrammar& G, XMLschemaNode& Node) const
   {
      if (!Wrap || !Strict)
      {
         Node.minOccurs = (!Wrap && Strict && !G.isOptional()) ? 1 : 0;
         Node.maxOccurs = G.isRepeating() ? XMLschemaUnbounded : 1;
         return;
      }
      Node.minOccurs = G.isOptional() ? 0 : 1;
      if (!G.isRepeating())
         Node.maxOccurs = 1;
      else
      {
         // The grammar counts the repeats after the first occurrence, so 4 gives a maximum of 5. A
         // count of 0 on a repeating item gives 1, which is below 2 and is written as unbounded,
         // as is a sum that reaches the unbounded marker.
         const uint64_t Maximum = static_cast<uint64_t>(G.maximumRepeat()) + 1;
         Node.maxOccurs = Maximum < 2 || Maximum >= XMLschemaUnbounded
                              ? XMLschemaUnbounded
                              : static_cast<unsigned>(Maximum);
      }
   }

   // A repeat count of 0 means a single occurrence in both branches. Another count is written as a
   // number only under strict checking with composite elements; elsewhere it just makes the field
   // unbounded.
   void fieldOccurrence(const VXMsegmentGrammar& SG, unsigned k, XMLschemaNode& Node) const
   {
      const unsigned Repeats = SG.fieldMaxRepeats(k);
      Node.minOccurs = VXMtypedFieldMinOccurs(Strict, SG.fieldIsRequired(k), SG.fieldType(k));
      if (!Wrap || !Strict)
      {
         Node.maxOccurs = Repeats != 0 ? XMLschemaUnbounded : 1;
         return;
      }
      if (Repeats == 0)
         Node.maxOccurs = 1;
      else
      {
         // The count excludes the first occurrence, so 2 gives 3. The largest 32-bit count wraps
         // to 0 here, which the next test turns into unbounded.
         const uint32_t Maximum = Repeats + 1u;
         Node.maxOccurs = Maximum < 2 ? XMLschemaUnbounded : Maximum;
      }
   }

   // Recurses in message order. A group becomes an element declared in place around its children;
   // a node of the grammar becomes a reference to its segment's global element, so the occurrence
   // belongs to the place and not to the segment.
   void addGrammar(const VXMmessageGrammar& G, XMLschemaCollection& C)
   {
      if (!G.isNode())
      {
         COLstring GroupName;
         Formatter.groupTagName(G, Definition, RootName, GroupName);
         XMLschemaCollection* pType = new XMLschemaCollection;
         XMLschemaElement* pGroup = new XMLschemaElement(Names.name(GroupName), pType, false);
         // Must come before the test for segments below, which lowers the minimum set here.
         groupOccurrence(G, *pGroup);
         // A group without segments holds nothing of a message, so no element is written for
         // it: optional even where strict grammar checking makes the group required.
         if (!G.containsSegment())
            pGroup->minOccurs = 0;
         C.addElement(pGroup);
         for (unsigned i = 0; i < G.countOfSubGrammar(); ++i)
            addGrammar(*G.subGrammar(i), *pType);
         return;
      }
      XMLschemaReference* pReference = new XMLschemaReference(segmentElement(*G.segment()));
      groupOccurrence(G, *pReference);
      C.addReference(pReference);
   }

   // Returns the global element of a segment and builds it at the first use. Later places of the
   // segment find it by name, so its fields are described once however often it stands in the
   // message.
   XMLschemaElement* segmentElement(const VXMsegmentGrammar& SG)
   {
      COLstring Name;
      Formatter.segmentTagName(SG, Name);
      if (XMLschemaElement* pExisting = Schema.findElement(Name))
         return pExisting;
      XMLschemaCollection* pCollection = new XMLschemaCollection;
      XMLschemaElement* pElement = new XMLschemaElement(Name, pCollection, false);
      Schema.addElement(pElement);
      for (unsigned k = 0; k < SG.countOfField(); ++k)
      {
         COLstring FieldName;
         Formatter.fieldTagName(SG, k, FieldName);
         const VXMcompositeGrammar* pType = SG.fieldType(k);
         XMLschemaElement* pField;
         // A composite without sub-fields types nothing, and the header's own fields are
         // written as plain text whatever their type: a field of such a type is text too.
         if (VXMisSimpleComposite(pType))
            pField = new XMLschemaElement(FieldName, &XMLschemaSimple::String, true);
         else
         {
            XMLschemaCollection* pFieldType = new XMLschemaCollection;
            pField = new XMLschemaElement(FieldName, pFieldType, false);
            if (Wrap)
            {
               // An empty repeat among others is a field element without content.
               XMLschemaReference* pComposite = new XMLschemaReference(compositeElement(*pType));
               pComposite->minOccurs = 0;
               pFieldType->addReference(pComposite);
            }
            else
               addComponents(*pType, *pFieldType);
         }
         fieldOccurrence(SG, k, *pField);
         pCollection->addElement(pField);
      }
      return pElement;
   }

   // Hands the sub-field's composite type to VXMtypedFieldMinOccurs(), or null when its data type
   // is not composite. Unlike nestedComposite() it passes simple composites on as well. The
   // maximum is fixed at 1, so a sub-field does not repeat.
   void subFieldOccurrence(const VXMcompositeGrammar& CG, unsigned j, XMLschemaNode& Node) const
   {
      const VXMcompositeGrammar* pNested =
          CG.fieldDataType(j) == VXMcompositeType ? CG.fieldCompositeType(j) : nullptr;
      Node.minOccurs = VXMtypedFieldMinOccurs(Strict, CG.fieldIsRequired(j), pNested);
      Node.maxOccurs = 1;
   }

   // Returns the type of sub-field j when it needs elements of its own, and null when the
   // sub-field is written as text: its data type is not composite, its type is missing, or its
   // type is a simple composite.
   static const VXMcompositeGrammar* nestedComposite(const VXMcompositeGrammar& CG, unsigned j)
   {
      const VXMcompositeGrammar* pNested =
          CG.fieldDataType(j) == VXMcompositeType ? CG.fieldCompositeType(j) : nullptr;
      return pNested != nullptr && !VXMisSimpleComposite(pNested) ? pNested : nullptr;
   }

   // Without composite elements: the sub-fields are global elements shared by every
   // composite field of that type.
   void addComponents(const VXMcompositeGrammar& CG, XMLschemaCollection& D)
   {
      for (unsigned j = 0; j < CG.countOfField(); ++j)
      {
         COLstring Name;
         Formatter.componentTagName(CG, j, Name);
         // The first composite that uses a name fixes the element: a later sub-field of the same
         // name takes over its type and occurrence.
         XMLschemaElement* pElement = Schema.findElement(Name);
         if (pElement == nullptr)
         {
            if (const VXMcompositeGrammar* pNested = nestedComposite(CG, j))
            {
               XMLschemaCollection* pType = new XMLschemaCollection;
               pElement = new XMLschemaElement(Name, pType, false);
               // Must happen before the recursion: a type that contains itself then finds this
               // element by name and only refers to it, where it would otherwise recurse without
               // end.
               Schema.addElement(pElement);
               subFieldOccurrence(CG, j, *pElement);
               addComponents(*pNested, *pType);
            }
            else
            {
               pElement = new XMLschemaElement(Name, &XMLschemaSimple::String, true);
               Schema.addElement(pElement);
               subFieldOccurrence(CG, j, *pElement);
            }
         }
         XMLschemaReference* pReference = new XMLschemaReference(pElement);
         // XML Schema allows no occurrence on a global element, so the values kept there are
         // copied to the reference, where they take effect.
         pReference->minOccurs = pElement->minOccurs;
         pReference->maxOccurs = pElement->maxOccurs;
         D.addReference(pReference);
      }
   }

   // With composite elements: one global element per composite holding its sub-fields.
   XMLschemaElement* compositeElement(const VXMcompositeGrammar& CG)
   {
      COLstring Name;
      Formatter.compositeTagName(CG, Name);
      if (XMLschemaElement* pExisting = Schema.findElement(Name))
         return pExisting;
      XMLschemaCollection* pCollection = new XMLschemaCollection;
      XMLschemaElement* pElement = new XMLschemaElement(Name, pCollection, false);
      // As in addComponents(), the element is registered before its sub-fields are built, so that
      // a composite reached again through its own sub-fields ends at the lookup above.
      Schema.addElement(pElement);
      for (unsigned j = 0; j < CG.countOfField(); ++j)
      {
         COLstring SubName;
         Formatter.componentTagName(CG, j, SubName);
         XMLschemaElement* pSub;
         if (const VXMcompositeGrammar* pNested = nestedComposite(CG, j))
         {
            XMLschemaCollection* pType = new XMLschemaCollection;
            pSub = new XMLschemaElement(SubName, pType, false);
            // The nested composite keeps an element of its own below the sub-field, so one nesting
            // level adds two elements: the sub-field and the composite inside it.
            pType->addReference(new XMLschemaReference(compositeElement(*pNested)));
         }
         else
            pSub = new XMLschemaElement(SubName, &XMLschemaSimple::String, true);
         subFieldOccurrence(CG, j, *pSub);
         pCollection->addElement(pSub);
      }
      return pElement;
   }

   VXMtreeXmlFormatterX12& Formatter;
   XMLschema& Schema;
   bool Strict;
   const VXMmessageDefinitionInternal& Definition;
   bool Wrap;
   COLstring RootName;
   // Message and group names as the formatter's tag filter, which keeps dots, writes them.
   VXMxmlNameBuilder Names{'.', true};
};
} // namespace
#include "VXMxmlX12TreeParser.h"

class VXMxmlX12ConverterPrivate
{
public:
   // The pointer arrives while the converter is still being constructed; the reader's constructor
   // just stores it and calls nothing on it.
   explicit VXMxmlX12ConverterPrivate(VXMxmlHl7Converter* pConverter) : Reader(pConverter) {}
   VXMtreeXmlFormatterX12 Formatter;
   VXMxmlX12TreeParser Reader;
};

// Needs no reader beside the formatter, because this converter makes one for each xmlToTree()
// call.
class VXMxmlHl7ConverterStandard2Private
{
public:
   VXMtreeXmlFormatterStandard2 Formatter;
};

VXMxmlX12Converter::VXMxmlX12Converter() : pMember(new VXMxmlX12ConverterPrivate(this)) {}

VXMxmlX12Converter::~VXMxmlX12Converter()
{
   delete pMember;
}

// The writing methods and addSchema() call this virtual method instead of using
// pMember->Formatter, so an override switches all of them to another encoding.
VXMtreeXmlFormatterX12& VXMxmlX12Converter::treeFormatter()
{
   return pMember->Formatter;
}

// One reader serves all calls on this converter, so two documents must not be read through it at
// the same time. Its beginTree() clears the state of the document before.
void VXMxmlX12Converter::xmlToTree(const COLstring& Xml, VXMengineInternal& Engine,
                                   VXPparseContext& Context, uint64_t& MessageIndex,
                                   VXMuntypedMessageTree& Tree)
{
   pMember->Reader.parseTree(Xml, Engine, Context, MessageIndex, Tree);
}

// The escaper and the delimiter play no part here; the formatter works from the tree alone.
COLstring& VXMxmlX12Converter::treeToXml(VXMuntypedMessageTree& Tree, COLstring& Xml, SCCescaper&,
                                         char)
{
   return treeFormatter().treeToXml(Tree, Xml);
}

COLstring& VXMxmlX12Converter::typedTreeToXml(VXMtypedMessageTree& TypedTree,
                                              VXMmessageDefinitionInternal& MessageDefinition,
                                              unsigned ConfigIndex, COLstring& Xml, char)
{
   return treeFormatter().typedTreeToXml(TypedTree, MessageDefinition, ConfigIndex, Xml, &config());
}

// The table methods do nothing, in line with isTableConverter(): the table stays as it was, and
// tableToXml() returns Xml unchanged.
void VXMxmlX12Converter::xmlToTable(const COLstring&, VXMengineInternal&, uint64_t&,
                                    VXMtableInternal&)
{
}

COLstring& VXMxmlX12Converter::tableToXml(COLstring& Xml, VXMtableInternal&)
{
   return Xml;
}

// The engine's flag becomes the builder's Strict. With it off, each group and segment place is
// optional; with it on, a required segment and a required group that contains a segment get a
// minimum of 1.
void VXMxmlX12Converter::addSchema(VXMengineInternal& Engine,
                                   VXMmessageDefinitionInternal& MessageDefinition,
                                   XMLschema& Schema)
{
   VXMx12SchemaBuilder(treeFormatter(), Schema, Engine.rejectBadSegmentGrammarFlag(),
                       MessageDefinition)
       .build();
}

VXMxmlHl7ConverterStandard2::VXMxmlHl7ConverterStandard2()
    : pMember2(new VXMxmlHl7ConverterStandard2Private)
{
}

// pMember2 is separate from the private object of the base class, which the base destructor
// deletes afterwards.
VXMxmlHl7ConverterStandard2::~VXMxmlHl7ConverterStandard2()
{
   delete pMember2;
}

VXMtreeXmlFormatterX12& VXMxmlHl7ConverterStandard2::treeFormatter()
{
   return pMember2->Formatter;
}

void VXMxmlHl7ConverterStandard2::xmlToTree(const COLstring& Xml, VXMengineInternal& Engine,
                                            VXPparseContext& Context, uint64_t& MessageIndex,
                                            VXMuntypedMessageTree& Tree)
{
   // A local reader, so no reading state passes from one call to the next.
   VXMxmlTreeParserStandard2 Reader;
   Reader.parseTree(Xml, Engine, Context, MessageIndex, Tree);
}
