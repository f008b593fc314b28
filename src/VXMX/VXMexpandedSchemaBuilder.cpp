/*
 * Turns message grammars into declarations of an XML schema. The walk over a message's grammar
 * mirrors its groups as sequences and puts a reference to a global element at each segment;
 * building that element declares its fields, which pull in the composites they use, nested ones
 * included. The global elements gather in the one Schema, where a lookup by name precedes each
 * build, so a segment or composite used in several places is declared once.
 */
#include "VXMexpandedSchemaBuilder.h"

#include "../VXM/VXMcompositeGrammar.h"
#include "../VXM/VXMconfig.h"
#include "../VXM/VXMengineInternal.h"
#include "../VXM/VXMmessageDefinitionInternal.h"
#include "../VXM/VXMmessageGrammar.h"
#include "../VXM/VXMsegmentGrammar.h"
#include "../VXM/VXMsimpleComposite.h"
#include "../XML/XMLschema.h"
#include "../XML/XMLschemaDeterminism.h"

#include <memory>

namespace
{
unsigned VXMmaximum(bool Repeating)
{
   return Repeating ? XMLschemaUnbounded : 1;
}

// A reference to Element that carries the element's own occurrences.
XMLschemaReference* VXMreferenceTo(XMLschemaElement* pElement)
{
   XMLschemaReference* pReference = new XMLschemaReference(pElement);
   pReference->minOccurs = pElement->minOccurs;
   pReference->maxOccurs = pElement->maxOccurs;
   return pReference;
}
} // namespace

// The delimiter and the strict flag are read once, here, so a later change in the engine does not
// reach this builder. Schema is held by reference and must outlive it.
VXMexpandedSchemaBuilder::VXMexpandedSchemaBuilder(const VXMengineInternal& Engine,
                                                   XMLschema& Schema)
    : Names(Engine.config().xmlDelimiter(), false), Strict(Engine.rejectBadSegmentGrammarFlag()),
      Schema(Schema)
{
}

unsigned VXMexpandedSchemaBuilder::minimum(bool Optional) const
{
   // The condition groups as (!Strict || Optional): a required item gives 1 with strict checking
   // on and 0 with it off, while an optional item gives 0 either way.
   return !Strict || Optional ? 0 : 1;
}

COLstring VXMexpandedSchemaBuilder::messageName(const VXMmessageDefinitionInternal& Message)
{
   return Names.name(Message.name());
}

XMLschemaCollection*
VXMexpandedSchemaBuilder::messageContent(const VXMmessageDefinitionInternal& Message)
{
   // Held here so that an exception during the walk frees the half-built collection; release()
   // hands it to the caller at the end.
   std::unique_ptr<XMLschemaCollection> pContent(new XMLschemaCollection);
   XMLschemaSequence& Main = static_cast<XMLschemaSequence&>(pContent->mainNode());
   // The root's items stand directly in the message element; deeper groups are sequences.
   const VXMmessageGrammar& Root =
       const_cast<VXMmessageDefinitionInternal&>(Message).messageGrammar();
   // The walk starts at the root's children, so the root's own optional and repeating flags play
   // no part.
   for (unsigned i = 0; i < Root.countOfSubGrammar(); ++i)
      walkInto(*Root.subGrammar(i), Main);
   // Runs last because it needs the finished tree, with every occurrence already set.
   XMLschemaMakeDeterministic(Main);
   return pContent.release();
}

void VXMexpandedSchemaBuilder::walkInto(const VXMmessageGrammar& G, XMLschemaSequence& Sequence)
{
   XMLschemaNode* pNode;
   if (G.isNode())
      pNode = new XMLschemaReference(segmentElement(*G.segment()));
   else
      pNode = new XMLschemaSequence;
   XMLschemaPointer<XMLschemaNode> Owner(pNode, true);
   pNode->minOccurs = minimum(G.isOptional());
   pNode->maxOccurs = VXMmaximum(G.isRepeating());
   Sequence.addNode(Owner);
   // The group is filled through pNode after it has been added, so the sequence must hold this
   // very node and not a copy.
   if (!G.isNode())
      for (unsigned i = 0; i < G.countOfSubGrammar(); ++i)
         walkInto(*G.subGrammar(i), static_cast<XMLschemaSequence&>(*pNode));
}

XMLschemaElement* VXMexpandedSchemaBuilder::segmentElement(const VXMsegmentGrammar& SG)
{
   const COLstring Name = Names.name(SG.name());
   if (XMLschemaElement* pExisting = Schema.findElement(Name))
      return pExisting;
   XMLschemaCollection* pCollection = new XMLschemaCollection;
   XMLschemaElement* pElement = new XMLschemaElement(Name, pCollection, false);
   Schema.addElement(pElement);
   // i counts from 1 because it becomes part of the field's name; the grammar's accessors count
   // from 0, hence i - 1.
   for (unsigned i = 1; i <= SG.countOfField(); ++i)
   {
      const COLstring FieldName = Names.name(SG.name(), i, SG.fieldName(i - 1));
      const VXMcompositeGrammar* pType = SG.fieldType(i - 1);
      XMLschemaElement* pField;
      // A composite with one sub-field or none gives its field one value, written as text.
      if (VXMisSimpleComposite(pType))
         pField = new XMLschemaElement(FieldName, &XMLschemaSimple::String, true);
      else
      {
         // An empty repeat is written as an empty element.
         XMLschemaCollection* pFieldType = new XMLschemaCollection;
         pField = new XMLschemaElement(FieldName, pFieldType, false);
         pFieldType->mainNode().minOccurs = 0;
         pFieldType->addReference(VXMreferenceTo(compositeElement(*pType)));
      }
      pField->minOccurs = minimum(!SG.fieldIsRequired(i - 1));
      // Only zero or non-zero matters: 0 gives at most one occurrence, while 5 gives unbounded,
      // not five.
      pField->maxOccurs = VXMmaximum(SG.fieldMaxRepeats(i - 1) != 0);
      pCollection->addElement(pField);
   }
   return pElement;
}

XMLschemaElement* VXMexpandedSchemaBuilder::compositeElement(const VXMcompositeGrammar& CG)
{
   const COLstring N = Names.name(CG.name());
   if (XMLschemaElement* pExisting = Schema.findElement(N))
      return pExisting;
   XMLschemaCollection* pCollection = new XMLschemaCollection;
   XMLschemaElement* pElement = new XMLschemaElement(N, pCollection, false);
   // Added before its sub-fields are built, so that a composite containing itself, directly or
   // through another, finds this element in the lookup above and the recursion ends.
   Schema.addElement(pElement);
   for (unsigned j = 1; j <= CG.countOfField(); ++j)
   {
      const COLstring SubName = Names.name(N, j, CG.fieldName(j - 1));
      // Stays null for a sub-field that is not of composite type, which then takes the plain
      // string branch below.
      const VXMcompositeGrammar* pNested =
          CG.fieldDataType(j - 1) == VXMcompositeType ? CG.fieldCompositeType(j - 1) : nullptr;
      XMLschemaElement* pSub;
      if (pNested != nullptr && !VXMisSimpleComposite(pNested))
      {
         // A plain value in such a sub-field is written as its text (PID-5 `Haddad' gives
         // <XPN.1.FamilyName>Haddad</XPN.1.FamilyName>), parts as the composite's element.
         XMLschemaCollection* pSubType = new XMLschemaCollection;
         pSub = new XMLschemaElement(SubName, pSubType, false);
         pSubType->setMixed(true);
         pSubType->mainNode().minOccurs = 0;
         pSubType->addReference(VXMreferenceTo(compositeElement(*pNested)));
      }
      else
         pSub = new XMLschemaElement(SubName, &XMLschemaSimple::String, true);
      pSub->minOccurs = minimum(!CG.fieldIsRequired(j - 1));
      pCollection->addElement(pSub);
   }
   return pElement;
}
