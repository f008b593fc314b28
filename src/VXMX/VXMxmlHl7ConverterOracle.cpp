#include "VXMxmlHl7ConverterOracle.h"

#include "../COL/COLcheck.h"
#include "../COL/COLerror.h"
#include "../COL/COLsinkNull.h"
#include "../COL/COLsinkString.h"
#include "../VXM/VXMcompositeGrammar.h"
#include "../VXM/VXMconfig.h"
#include "../VXM/VXMengineInternal.h"
#include "../VXM/VXMmessageDefinitionInternal.h"
#include "../VXM/VXMmessageGrammar.h"
#include "../VXM/VXMsegmentGrammar.h"
#include "../XML/XMLiosStream.h"
#include "../XML/XMLschema.h"
#include "VXMtreeXmlFormatter.h"
#include "VXMxmlTreeParser.h"

class VXMxmlHl7ConverterOraclePrivate
{
public:
   VXMxmlHl7ConverterOraclePrivate() : NameBuilder('.', new COLsinkNull, true) {}

   // The schema builder.
   void walkTop(const VXMmessageGrammar& Grammar, XMLschemaCollection& Collection);
   void walkInto(const VXMmessageGrammar& Grammar, XMLschemaSequence& Sequence);
   XMLschemaElement* segmentElement(const VXMsegmentGrammar& Segment);
   XMLschemaElement* compositeElement(const VXMcompositeGrammar& Composite);
   unsigned minimum(bool Optional) const { return !Strict || Optional ? 0 : 1; }
   static unsigned maximum(bool Repeating) { return Repeating ? XMLschemaUnbounded : 1; }
   // Name, or Name D Number D Part, by the tag-name rules (the delimiter dropped from texts).
   COLstring name(const COLstring& Name);
   COLstring name(const COLstring& Name, unsigned Number, const COLstring& Part);

   VXMtreeXmlFormatter Formatter;
   VXMxmlTreeParser Reader;
   XMLiosStream NameBuilder;
   COLstring Scratch;
   char Delimiter = '.';
   bool Strict = false;
   XMLschema* pSchema = nullptr;
};

COLstring VXMxmlHl7ConverterOraclePrivate::name(const COLstring& Name)
{
   COLstring Result;
   COLsinkString Sink(Result);
   NameBuilder.setOutput(&Sink, false);
   NameBuilder << XMLiosRaw << Name << XMLiosFlush;
   NameBuilder.setOutput(new COLsinkNull, true);
   return Result;
}

COLstring VXMxmlHl7ConverterOraclePrivate::name(const COLstring& Name, unsigned Number,
                                                const COLstring& Part)
{
   COLstring Result;
   COLsinkString Sink(Result);
   NameBuilder.setOutput(&Sink, false);
   NameBuilder << XMLiosRaw << Name << XMLiosTagDelimiter << Number << XMLiosTagDelimiter << Part
               << XMLiosFlush;
   NameBuilder.setOutput(new COLsinkNull, true);
   return Result;
}

void VXMxmlHl7ConverterOraclePrivate::walkTop(const VXMmessageGrammar& G,
                                              XMLschemaCollection& Collection)
{
   if (G.isNode())
   {
      XMLschemaReference* pReference = new XMLschemaReference(segmentElement(*G.segment()));
      pReference->minOccurs = minimum(G.isOptional());
      pReference->maxOccurs = maximum(G.isRepeating());
      Collection.addReference(pReference);
      return;
   }
   if (G.parent() == nullptr)
   {
      for (unsigned i = 0; i < G.countOfSubGrammar(); ++i)
         walkTop(*G.subGrammar(i), Collection);
      return;
   }
   XMLschemaSequence* pSequence = new XMLschemaSequence;
   pSequence->minOccurs = minimum(G.isOptional());
   pSequence->maxOccurs = maximum(G.isRepeating());
   Collection.addSequence(pSequence);
   for (unsigned i = 0; i < G.countOfSubGrammar(); ++i)
      walkInto(*G.subGrammar(i), *pSequence);
}

void VXMxmlHl7ConverterOraclePrivate::walkInto(const VXMmessageGrammar& G,
                                               XMLschemaSequence& Sequence)
{
   if (G.isNode())
   {
      XMLschemaPointer<XMLschemaNode> Reference(
          new XMLschemaReference(segmentElement(*G.segment())), true);
      Reference->minOccurs = minimum(G.isOptional());
      Reference->maxOccurs = maximum(G.isRepeating());
      Sequence.addNode(Reference);
      return;
   }
   XMLschemaSequence* pNested = new XMLschemaSequence;
   XMLschemaPointer<XMLschemaNode> Owner(pNested, true);
   pNested->minOccurs = minimum(G.isOptional());
   pNested->maxOccurs = maximum(G.isRepeating());
   Sequence.addNode(Owner);
   for (unsigned i = 0; i < G.countOfSubGrammar(); ++i)
      walkInto(*G.subGrammar(i), *pNested);
}

XMLschemaElement* VXMxmlHl7ConverterOraclePrivate::segmentElement(const VXMsegmentGrammar& SG)
{
   if (XMLschemaElement* pExisting = pSchema->findElement(SG.name()))
      return pExisting;
   XMLschemaCollection* pCollection = new XMLschemaCollection;
   XMLschemaElement* pElement = new XMLschemaElement(SG.name(), pCollection, false);
   pSchema->addElement(pElement);
   for (unsigned i = 1; i <= SG.countOfField(); ++i)
   {
      const COLstring FieldName = name(SG.name(), i, SG.fieldName(i - 1));
      const VXMcompositeGrammar* pType = SG.fieldType(i - 1);
      XMLschemaElement* pField;
      if (pType == nullptr || pType->countOfField() == 1)
         pField = new XMLschemaElement(FieldName, &XMLschemaSimple::String, true);
      else
      {
         XMLschemaCollection* pFieldType = new XMLschemaCollection;
         pField = new XMLschemaElement(FieldName, pFieldType, false);
         COL_PRE(pFieldType->mainNode().nodeType() == XMLschemaNode::eSequence);
         pFieldType->mainNode().minOccurs = 0;
         XMLschemaElement* pComposite = compositeElement(*pType);
         XMLschemaReference* pReference = new XMLschemaReference(pComposite);
         pReference->minOccurs = pComposite->minOccurs;
         pReference->maxOccurs = pComposite->maxOccurs;
         pFieldType->addReference(pReference);
      }
      pField->minOccurs = minimum(!SG.fieldIsRequired(i - 1));
      pField->maxOccurs = maximum(SG.fieldMaxRepeats(i - 1) != 0);
      pCollection->addElement(pField);
   }
   return pElement;
}

XMLschemaElement* VXMxmlHl7ConverterOraclePrivate::compositeElement(const VXMcompositeGrammar& CG)
{
   const COLstring N = name(CG.name());
   if (XMLschemaElement* pExisting = pSchema->findElement(N))
      return pExisting;
   XMLschemaCollection* pCollection = new XMLschemaCollection;
   XMLschemaElement* pElement = new XMLschemaElement(N, pCollection, false);
   pSchema->addElement(pElement);
   for (unsigned j = 1; j <= CG.countOfField(); ++j)
   {
      const COLstring SubName = name(N, j, CG.fieldName(j - 1));
      const VXMcompositeGrammar* pNested =
          CG.fieldDataType(j - 1) == VXMcompositeType ? CG.fieldCompositeType(j - 1) : nullptr;
      XMLschemaElement* pSub;
      if (pNested != nullptr && pNested->countOfField() >= 2)
      {
         XMLschemaCollection* pSubType = new XMLschemaCollection;
         pSub = new XMLschemaElement(SubName, pSubType, false);
         XMLschemaElement* pComposite = compositeElement(*pNested);
         XMLschemaReference* pReference = new XMLschemaReference(pComposite);
         pReference->minOccurs = pComposite->minOccurs;
         pReference->maxOccurs = pComposite->maxOccurs;
         pSubType->addReference(pReference);
      }
      else
         pSub = new XMLschemaElement(SubName, &XMLschemaSimple::String, true);
      pSub->minOccurs = minimum(!CG.fieldIsRequired(j - 1));
      pCollection->addElement(pSub);
   }
   return pElement;
}

VXMxmlHl7ConverterOracle::VXMxmlHl7ConverterOracle() : pMember(new VXMxmlHl7ConverterOraclePrivate)
{
}

VXMxmlHl7ConverterOracle::~VXMxmlHl7ConverterOracle()
{
   delete pMember;
}

void VXMxmlHl7ConverterOracle::xmlToTree(const COLstring& Xml, VXMengineInternal& Engine,
                                         VXPparseContext& Context, uint64_t& MessageIndex,
                                         VXMuntypedMessageTree& Tree)
{
   pMember->Reader.parseTree(Xml, Engine, Context, MessageIndex, Tree);
}

COLstring& VXMxmlHl7ConverterOracle::treeToXml(VXMuntypedMessageTree& Tree, COLstring& Xml,
                                               SCCescaper& Escaper, char Delimiter)
{
   COL_PRE(currentMessageDefinition() != 0);
   return pMember->Formatter.treeToXml(Tree, *currentMessageDefinition(), Xml, true, Escaper,
                                       Delimiter, &config());
}

COLstring& VXMxmlHl7ConverterOracle::typedTreeToXml(VXMtypedMessageTree&,
                                                    VXMmessageDefinitionInternal&, unsigned,
                                                    COLstring& Xml, char)
{
   return Xml;
}

void VXMxmlHl7ConverterOracle::xmlToTable(const COLstring&, VXMengineInternal&, uint64_t&,
                                          VXMtableInternal&)
{
}

COLstring& VXMxmlHl7ConverterOracle::tableToXml(COLstring& Xml, VXMtableInternal&)
{
   return Xml;
}

void VXMxmlHl7ConverterOracle::addSchema(VXMengineInternal& Engine,
                                         VXMmessageDefinitionInternal& MessageDefinition,
                                         XMLschema& Schema)
{
   VXMxmlHl7ConverterOraclePrivate& M = *pMember;
   M.Delimiter = Engine.config().xmlDelimiter();
   M.NameBuilder.setDelimiter(M.Delimiter);
   M.Strict = Engine.rejectBadSegmentGrammarFlag();
   M.pSchema = &Schema;
   const COLstring& MessageName = MessageDefinition.name();
   if (Schema.findElement(MessageName) != nullptr)
   {
      // A non-zero code: callers that test the code must not take this for success.
      COLstring Text("Another message with the name ");
      Text += MessageName;
      Text += " has already been defined in this schema";
      throw COLerror(Text, __LINE__, "VXMxmlHl7ConverterOracle", 0x80000100);
   }
   XMLschemaCollection* pCollection = new XMLschemaCollection;
   Schema.addElement(new XMLschemaElement(MessageName, pCollection, false));
   M.walkTop(MessageDefinition.messageGrammar(), *pCollection);
}
