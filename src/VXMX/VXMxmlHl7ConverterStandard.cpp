#include "VXMxmlHl7ConverterStandard.h"

#include "../VXM/VXMcleanName.h"
#include "../VXM/VXMcompositeGrammar.h"
#include "../VXM/VXMconfig.h"
#include "../VXM/VXMengineInternal.h"
#include "../VXM/VXMmessageDefinitionInternal.h"
#include "../VXM/VXMmessageGrammar.h"
#include "../VXM/VXMsegmentGrammar.h"
#include "../XML/XMLschema.h"
#include "VXMtreeXmlFormatterStandard.h"
#include "VXMxmlTreeParserStandard.h"

class VXMxmlHl7ConverterStandardPrivate
{
public:
   // The schema builder.
   void addGrammar(const VXMmessageGrammar& Grammar, XMLschemaCollection& Collection);
   XMLschemaElement* segmentElement(const VXMsegmentGrammar& Segment);
   XMLschemaCollection* compositeType(const VXMcompositeGrammar& Composite);
   COLstring clean(const COLstring& Text)
   {
      const char Extra[2] = {ExtraCharacter, 0};
      COLstring Output;
      VXMcleanXmlTagName(Extra, Text, Output);
      return Output;
   }
   COLstring numbered(const COLstring& Name, unsigned Number) const
   {
      COLstring Result(Name);
      Result += COLstring(1, Delimiter);
      Result += COLstring::fromNumber(Number);
      return Result;
   }

   VXMtreeXmlFormatterStandard Formatter;
   VXMxmlTreeParserStandard Reader;
   char ExtraCharacter = '.';
   COLstring Scratch;
   COLstring RootName;
   char Delimiter = '.';
   uint32_t GroupCounter = 0;
   XMLschema* pSchema = nullptr;
};

void VXMxmlHl7ConverterStandardPrivate::addGrammar(const VXMmessageGrammar& G,
                                                   XMLschemaCollection& Collection)
{
   if (G.isNode())
   {
      XMLschemaReference* pReference = new XMLschemaReference(segmentElement(*G.segment()));
      pReference->minOccurs = G.isOptional() ? 0 : 1;
      pReference->maxOccurs = G.isRepeating() ? XMLschemaUnbounded : 1;
      Collection.addReference(pReference);
      return;
   }
   ++GroupCounter;
   COLstring GroupName(RootName);
   GroupName += ".GRP.";
   GroupName += COLstring::fromNumber(GroupCounter);
   XMLschemaCollection* pGroupType = new XMLschemaCollection;
   XMLschemaElement* pGroup = new XMLschemaElement(GroupName, pGroupType, false);
   pGroup->minOccurs = G.isOptional() ? 0 : 1;
   pGroup->maxOccurs = G.isRepeating() ? XMLschemaUnbounded : 1;
   Collection.addElement(pGroup);
   for (unsigned i = 0; i < G.countOfSubGrammar(); ++i)
      addGrammar(*G.subGrammar(i), *pGroupType);
}

XMLschemaElement* VXMxmlHl7ConverterStandardPrivate::segmentElement(const VXMsegmentGrammar& SG)
{
   if (XMLschemaElement* pExisting = pSchema->findElement(SG.name()))
      return pExisting;
   XMLschemaCollection* pCollection = new XMLschemaCollection;
   XMLschemaElement* pElement = new XMLschemaElement(SG.name(), pCollection, false);
   pSchema->addElement(pElement);
   for (unsigned i = 1; i <= SG.countOfField(); ++i)
   {
      const COLstring FieldName = numbered(SG.name(), i);
      const VXMcompositeGrammar* pType = SG.fieldType(i - 1);
      XMLschemaElement* pField;
      if (pType == nullptr || pType->countOfField() == 1)
         pField = new XMLschemaElement(FieldName, &XMLschemaSimple::String, true);
      else
         pField = new XMLschemaElement(FieldName, compositeType(*pType), true);
      pField->minOccurs = SG.fieldIsRequired(i - 1) ? 1 : 0;
      pField->maxOccurs = SG.fieldMaxRepeats(i - 1) != 0 ? XMLschemaUnbounded : 1;
      pCollection->addElement(pField);
   }
   return pElement;
}

XMLschemaCollection* VXMxmlHl7ConverterStandardPrivate::compositeType(const VXMcompositeGrammar& CG)
{
   const COLstring N = clean(CG.name());
   if (XMLschemaType* pExisting = pSchema->findType(N))
      return static_cast<XMLschemaCollection*>(pExisting);
   XMLschemaCollection* pType = new XMLschemaCollection(N);
   pSchema->addType(pType);
   for (unsigned j = 1; j <= CG.countOfField(); ++j)
   {
      const VXMcompositeGrammar* pNested =
          CG.fieldDataType(j - 1) == VXMcompositeType ? CG.fieldCompositeType(j - 1) : nullptr;
      XMLschemaElement* pSub;
      if (pNested != nullptr && pNested->countOfField() >= 2)
         pSub = new XMLschemaElement(numbered(N, j), compositeType(*pNested), true);
      else
         pSub = new XMLschemaElement(numbered(N, j), &XMLschemaSimple::String, true);
      pSub->minOccurs = 0;
      pType->addElement(pSub);
   }
   return pType;
}

VXMxmlHl7ConverterStandard::VXMxmlHl7ConverterStandard()
    : pMember(new VXMxmlHl7ConverterStandardPrivate)
{
}

VXMxmlHl7ConverterStandard::~VXMxmlHl7ConverterStandard()
{
   delete pMember;
}

void VXMxmlHl7ConverterStandard::xmlToTree(const COLstring& Xml, VXMengineInternal& Engine,
                                           VXPparseContext& Context, uint64_t& MessageIndex,
                                           VXMuntypedMessageTree& Tree)
{
   pMember->Reader.parseTree(Xml, Engine, Context, MessageIndex, Tree);
}

COLstring& VXMxmlHl7ConverterStandard::treeToXml(VXMuntypedMessageTree& Tree, COLstring& Xml,
                                                 SCCescaper&, char)
{
   return pMember->Formatter.treeToXml(Tree, Xml);
}

COLstring&
VXMxmlHl7ConverterStandard::typedTreeToXml(VXMtypedMessageTree& TypedTree,
                                           VXMmessageDefinitionInternal& MessageDefinition,
                                           unsigned ConfigIndex, COLstring& Xml, char)
{
   return pMember->Formatter.typedTreeToXml(TypedTree, MessageDefinition, ConfigIndex, Xml);
}

void VXMxmlHl7ConverterStandard::xmlToTable(const COLstring&, VXMengineInternal&, uint64_t&,
                                            VXMtableInternal&)
{
}

COLstring& VXMxmlHl7ConverterStandard::tableToXml(COLstring& Xml, VXMtableInternal&)
{
   return Xml;
}

void VXMxmlHl7ConverterStandard::addSchema(VXMengineInternal& Engine,
                                           VXMmessageDefinitionInternal& MessageDefinition,
                                           XMLschema& Schema)
{
   VXMxmlHl7ConverterStandardPrivate& M = *pMember;
   M.Delimiter = Engine.config().xmlDelimiter();
   M.ExtraCharacter = M.Delimiter;
   M.GroupCounter = 0;
   M.pSchema = &Schema;
   if (MessageDefinition.countOfIdentifier() > 0)
   {
      M.RootName = MessageDefinition.identValue(0);
      for (unsigned i = 1; i < MessageDefinition.countOfIdentifier(); ++i)
      {
         M.RootName += "_";
         M.RootName += MessageDefinition.identValue(i);
      }
   }
   else
      M.RootName = MessageDefinition.name();
   XMLschemaCollection* pRoot = new XMLschemaCollection;
   Schema.addElement(new XMLschemaElement(M.RootName, pRoot, false));
   const VXMmessageGrammar& Grammar = MessageDefinition.messageGrammar();
   for (unsigned i = 0; i < Grammar.countOfSubGrammar(); ++i)
      M.addGrammar(*Grammar.subGrammar(i), *pRoot);
}
