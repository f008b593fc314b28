#include "VXMxmlHl7ConverterStandard.h"

#include "../VXM/VXMcompositeGrammar.h"
#include "../VXM/VXMconfig.h"
#include "../VXM/VXMengineInternal.h"
#include "../VXM/VXMmessageDefinitionInternal.h"
#include "../VXM/VXMmessageGrammar.h"
#include "../VXM/VXMsegmentGrammar.h"
#include "../VXM/VXMsimpleComposite.h"
#include "../XML/XMLschema.h"
#include "../XML/XMLschemaDeterminism.h"
#include "VXMlistXmlIndexGrammar.h"
#include "VXMstandardMessageElementName.h"
#include "VXMtreeXmlFormatterStandard.h"
#include "VXMtypedFieldOccurrence.h"
#include "VXMxmlNameBuilder.h"
#include "VXMxmlTreeParserStandard.h"

class VXMxmlHl7ConverterStandardPrivate
{
public:
   // The schema builder. Names are built as the writer builds them: through the tag filter
   // that keeps dots, parts always joined by '.'.
   void addItems(const VXMmessageGrammar& Group, const VXMlistXmlIndexGrammar& Index, bool Top,
                 XMLschemaSequence& Into);
   XMLschemaNode* itemContent(const VXMmessageGrammar& Item, const VXMlistXmlIndexGrammar& Index,
                              bool InGroupElement);
   XMLschemaElement* segmentElement(const VXMsegmentGrammar& Segment);
   XMLschemaCollection* compositeType(const VXMcompositeGrammar& Composite);
   COLstring wrapperName(const char* Kind, uint64_t Number)
   {
      COLstring Name(RootName);
      Name += Kind;
      Name += COLstring::fromNumber(static_cast<unsigned long long>(Number));
      return Names.name(Name);
   }

   VXMtreeXmlFormatterStandard Formatter;
   VXMxmlTreeParserStandard Reader;
   VXMxmlNameBuilder Names{'.', true};
   COLstring RootName;
   uint64_t ListBound = 0;
   bool Strict = false;
   XMLschema* pSchema = nullptr;
};

namespace
{
void VXMappend(XMLschemaSequence& Sequence, XMLschemaNode* pNode)
{
   XMLschemaPointer<XMLschemaNode> Owner(pNode, true);
   Sequence.addNode(Owner);
}
} // namespace

// Each item of a group as the writer writes it: a repeating item inside a list element that
// holds all its repeats; below the root's own items, each repeat inside a group element
// numbered for the item (empty when the item is absent). The wrappers are optional: the items
// after the last one that the checked message holds are not written at all.
void VXMxmlHl7ConverterStandardPrivate::addItems(const VXMmessageGrammar& G,
                                                 const VXMlistXmlIndexGrammar& L, bool Top,
                                                 XMLschemaSequence& Into)
{
   for (unsigned i = 0; i < G.countOfSubGrammar(); ++i)
   {
      const VXMmessageGrammar& Item = *G.subGrammar(i);
      const VXMlistXmlIndexGrammar& ItemIndex = L.subGrammar(i);
      const bool IsList = ItemIndex.listIndex() != VXMlistXmlIndexGrammar::NotAList;
      XMLschemaNode* pRepeat;
      if (Top)
      {
         pRepeat = itemContent(Item, ItemIndex, false);
         pRepeat->minOccurs = Item.isOptional() ? 0 : 1;
      }
      else
      {
         XMLschemaCollection* pGroupType = new XMLschemaCollection;
         pRepeat =
             new XMLschemaElement(wrapperName(".GRP.", ItemIndex.groupIndex()), pGroupType, false);
         pRepeat->minOccurs = 0;
         pGroupType->addNode(itemContent(Item, ItemIndex, true));
      }
      pRepeat->maxOccurs = IsList ? XMLschemaUnbounded : 1;
      if (!IsList)
      {
         VXMappend(Into, pRepeat);
         continue;
      }
      XMLschemaCollection* pListType = new XMLschemaCollection;
      XMLschemaElement* pList = new XMLschemaElement(
          wrapperName(".LST.", ListBound - ItemIndex.listIndex()), pListType, false);
      pList->minOccurs = 0;
      pListType->addNode(pRepeat);
      VXMappend(Into, pList);
   }
}

// One repeat of an item: a segment element, or the items of a group. Inside a group element
// the item may be absent.
XMLschemaNode* VXMxmlHl7ConverterStandardPrivate::itemContent(const VXMmessageGrammar& Item,
                                                              const VXMlistXmlIndexGrammar& Index,
                                                              bool InGroupElement)
{
   XMLschemaNode* pContent;
   if (Item.isNode())
      pContent = new XMLschemaReference(segmentElement(*Item.segment()));
   else
   {
      XMLschemaSequence* pItems = new XMLschemaSequence;
      pContent = pItems;
      addItems(Item, Index, false, *pItems);
   }
   if (InGroupElement)
      pContent->minOccurs = 0;
   return pContent;
}

XMLschemaElement* VXMxmlHl7ConverterStandardPrivate::segmentElement(const VXMsegmentGrammar& SG)
{
   const COLstring Name = Names.name(SG.name());
   if (XMLschemaElement* pExisting = pSchema->findElement(Name))
      return pExisting;
   XMLschemaCollection* pCollection = new XMLschemaCollection;
   XMLschemaElement* pElement = new XMLschemaElement(Name, pCollection, false);
   pSchema->addElement(pElement);
   for (unsigned i = 1; i <= SG.countOfField(); ++i)
   {
      const COLstring FieldName = Names.name(SG.name(), i);
      const VXMcompositeGrammar* pType = SG.fieldType(i - 1);
      XMLschemaElement* pField;
      if (VXMisSimpleComposite(pType))
         pField = new XMLschemaElement(FieldName, &XMLschemaSimple::String, true);
      else
         pField = new XMLschemaElement(FieldName, compositeType(*pType), true);
      // A field the message leaves empty is not written, and only strict grammar checking
      // makes sure that a required one is there.
      pField->minOccurs = VXMtypedFieldMinOccurs(Strict, SG.fieldIsRequired(i - 1), pType);
      if (SG.fieldMaxRepeats(i - 1) == 0)
      {
         pCollection->addElement(pField);
         continue;
      }
      // The repeats of a field stand in its list element, which is written also when no
      // repeat holds a value.
      pField->minOccurs = 0;
      pField->maxOccurs = XMLschemaUnbounded;
      XMLschemaCollection* pListType = new XMLschemaCollection;
      XMLschemaElement* pList =
          new XMLschemaElement(Names.name(FieldName + ".LST"), pListType, false);
      pList->minOccurs = 0;
      pListType->addElement(pField);
      pCollection->addElement(pList);
   }
   return pElement;
}

XMLschemaCollection* VXMxmlHl7ConverterStandardPrivate::compositeType(const VXMcompositeGrammar& CG)
{
   const COLstring N = Names.name(CG.name());
   if (XMLschemaType* pExisting = pSchema->findType(N))
      return static_cast<XMLschemaCollection*>(pExisting);
   XMLschemaCollection* pType = new XMLschemaCollection(N);
   pSchema->addType(pType);
   for (unsigned j = 1; j <= CG.countOfField(); ++j)
   {
      const VXMcompositeGrammar* pNested =
          CG.fieldDataType(j - 1) == VXMcompositeType ? CG.fieldCompositeType(j - 1) : nullptr;
      XMLschemaElement* pSub;
      if (pNested != nullptr && !VXMisSimpleComposite(pNested))
         pSub = new XMLschemaElement(Names.name(N, j), compositeType(*pNested), true);
      else
         pSub = new XMLschemaElement(Names.name(N, j), &XMLschemaSimple::String, true);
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
   M.Strict = Engine.rejectBadSegmentGrammarFlag();
   M.pSchema = &Schema;
   if (MessageDefinition.countOfIdentifier() > 0)
      M.RootName = VXMstandardMessageElementName(MessageDefinition);
   else
      M.RootName = MessageDefinition.name();
   const VXMmessageGrammar& Grammar = MessageDefinition.messageGrammar();
   COLref<VXMlistXmlIndexGrammar> Index;
   M.ListBound = VXMnumberListXmlIndexGrammar(Grammar, Index);
   XMLschemaCollection* pRoot = new XMLschemaCollection;
   Schema.addElement(new XMLschemaElement(M.Names.name(M.RootName), pRoot, false));
   M.addItems(Grammar, *Index, true, static_cast<XMLschemaSequence&>(pRoot->mainNode()));
   // A segment at two places of the root with only optional items between them (repeats
   // stand in list elements of their own).
   XMLschemaMakeDeterministic(*pRoot);
}
