/*
 * Reads message XML into an untyped tree with a parser made for the call, and builds the schema of
 * that XML from a message definition. The schema work walks the message grammar from the top:
 * groups become nested elements, segments become global elements that groups refer to, and
 * composite fields take named types whose sub-fields are global elements too. The schema passed in
 * is the shared state: segments, types and sub-fields are looked up there by name before they are
 * made, so several messages can be added to one schema. Writing XML throws, and the table
 * operations do nothing.
 */
#include "VXMxmlHl7ConverterStandard24.h"

#include "../COL/COLerror.h"
#include "../VXM/VXMcleanName.h"
#include "../VXM/VXMcompositeGrammar.h"
#include "../VXM/VXMengineInternal.h"
#include "../VXM/VXMmessageDefinitionInternal.h"
#include "../VXM/VXMmessageGrammar.h"
#include "../VXM/VXMsegmentGrammar.h"
#include "../VXM/VXMsimpleComposite.h"
#include "../XML/XMLschema.h"
#include "../XML/XMLschemaDeterminism.h"
#include "VXMxmlAddressStackTreeParser.h"
#include "VXMxmlNameBuilder.h"

namespace
{
// The schema of the "EXPANDED 2.4" encoding: groups g1R, g1R.g2R, ... numbered depth first,
// segment elements with fields named segment, '.', number, and named composite types whose
// sub-field elements are global. The reader finds a field's or sub-field's number after the
// last '.' of its element's name, whatever XML delimiter is configured, and takes any other
// element for a segment named as the element: segment names are written as they are.
class VXM24schemaBuilder
{
public:
   explicit VXM24schemaBuilder(XMLschema& Schema) : Schema(Schema) {}

   // Adds the root element first, then fills its collection from the message grammar. The
   // grammar's own top group becomes g1R inside the root, because it is added like any other group
   // with an empty parent name.
   void build(const VXMmessageDefinitionInternal& Definition)
   {
      // Identifier values are patterns ("^ADT$"): only their name characters make the name.
      COLstring RootName;
      if (Definition.countOfIdentifier() > 0)
      {
         // The values "^ADT$" and "^A01$" give the root name "ADT-A01". The hyphen is appended
         // after the filter has run, since the filter would drop it from a text.
         RootName = Names.name(Definition.identValue(0));
         for (unsigned i = 1; i < Definition.countOfIdentifier(); ++i)
         {
            RootName += "-";
            RootName += Names.name(Definition.identValue(i));
         }
      }
      else
         RootName = Names.name(Definition.name());
      XMLschemaCollection* pRoot = new XMLschemaCollection;
      Schema.addElement(new XMLschemaElement(RootName, pRoot, false));
      add(const_cast<VXMmessageDefinitionInternal&>(Definition).messageGrammar(), *pRoot,
          COLstring());
      // A segment at two places of one group with only optional items between them.
      XMLschemaMakeDeterministic(*pRoot);
   }

private:
   // Joins with '.' directly, without the name filter, so the name reaches the schema unchanged:
   // "PID" and 3 give "PID.3".
   static COLstring numbered(const COLstring& Name, unsigned Number)
   {
      COLstring Result(Name);
      Result += ".";
      Result += COLstring::fromNumber(Number);
      return Result;
   }

   // Adds one grammar node to C: a segment as a reference, a group as a new element filled by
   // recursion. Parent is the full name of the enclosing group, empty at the top.
   void add(const VXMmessageGrammar& G, XMLschemaCollection& C, const COLstring& Parent)
   {
      if (G.isNode())
      {
         // The segment element is shared by all its places in the message, so the occurrence
         // bounds go on the reference, where each place can have its own.
         XMLschemaReference* pReference = new XMLschemaReference(segmentElement(*G.segment()));
         pReference->minOccurs = G.isOptional() ? 0 : 1;
         pReference->maxOccurs = G.isRepeating() ? XMLschemaUnbounded : 1;
         C.addReference(pReference);
         return;
      }
      // The counter runs through the whole message and is not reset per level. If the top group
      // g1R holds two groups without inner groups, they are g1R.g2R and g1R.g3R.
      ++GroupCounter;
      COLstring Name(Parent);
      Name += Parent.size() > 0 ? ".g" : "g";
      Name += COLstring::fromNumber(GroupCounter);
      Name += "R";
      XMLschemaCollection* pType = new XMLschemaCollection;
      XMLschemaElement* pGroup = new XMLschemaElement(Name, pType, false);
      pGroup->minOccurs = G.isOptional() ? 0 : 1;
      pGroup->maxOccurs = G.isRepeating() ? XMLschemaUnbounded : 1;
      C.addElement(pGroup);
      for (unsigned i = 0; i < G.countOfSubGrammar(); ++i)
         add(*G.subGrammar(i), *pType, Name);
   }

   XMLschemaElement* segmentElement(const VXMsegmentGrammar& SG)
   {
      // The first segment grammar of a name defines the element; a later one of the same name
      // reuses it, and its fields are not looked at.
      if (XMLschemaElement* pExisting = Schema.findElement(SG.name()))
         return pExisting;
      XMLschemaCollection* pCollection = new XMLschemaCollection;
      XMLschemaElement* pElement = new XMLschemaElement(SG.name(), pCollection, false);
      Schema.addElement(pElement);
      for (unsigned i = 1; i <= SG.countOfField(); ++i)
      {
         // The grammar counts fields from 0 while element names count from 1, so PID.1 is
         // described by index 0.
         const VXMcompositeGrammar* pType = SG.fieldType(i - 1);
         XMLschemaElement* pField;
         // A composite with one sub-field or none gives its field one value, read as text.
         if (VXMisSimpleComposite(pType))
            pField = new XMLschemaElement(numbered(SG.name(), i), &XMLschemaSimple::String, true);
         else
            pField = new XMLschemaElement(numbered(SG.name(), i), compositeType(*pType), true);
         pField->minOccurs = SG.fieldIsRequired(i - 1) ? 1 : 0;
         // The repeat count is not carried over: 0 means a single occurrence, and any other value
         // lifts the upper bound.
         pField->maxOccurs = SG.fieldMaxRepeats(i - 1) != 0 ? XMLschemaUnbounded : 1;
         pCollection->addElement(pField);
      }
      return pElement;
   }

   // Returns the named type for a composite, adding it and its sub-field elements to the schema on
   // first use. Types are keyed by the cleaned name, so two composites whose names clean to the
   // same text share the type made first.
   XMLschemaCollection* compositeType(const VXMcompositeGrammar& CG)
   {
      COLstring N;
      VXMcleanXmlTagName(nullptr, CG.name(), N);
      if (XMLschemaType* pExisting = Schema.findType(N))
         return static_cast<XMLschemaCollection*>(pExisting);
      XMLschemaCollection* pType = new XMLschemaCollection(N);
      // The type is registered before its sub-fields are visited. A composite that contains
      // itself, directly or through others, then finds it above and the recursion ends.
      Schema.addType(pType);
      for (unsigned j = 1; j <= CG.countOfField(); ++j)
      {
         const COLstring SubName = numbered(N, j);
         // Sub-field elements are global, so one already present under this name is reused, and
         // only a new reference to it is added to this type.
         XMLschemaElement* pSub = Schema.findElement(SubName);
         if (pSub == nullptr)
         {
            const VXMcompositeGrammar* pNested = CG.fieldDataType(j - 1) == VXMcompositeType
                                                     ? CG.fieldCompositeType(j - 1)
                                                     : nullptr;
            // As with fields, a nested composite of one sub-field or none is plain text; a larger
            // one gets its own named type.
            if (pNested != nullptr && !VXMisSimpleComposite(pNested))
               pSub = new XMLschemaElement(SubName, compositeType(*pNested), true);
            else
               pSub = new XMLschemaElement(SubName, &XMLschemaSimple::String, true);
            pSub->minOccurs = 0;
            Schema.addElement(pSub);
         }
         XMLschemaReference* pReference = new XMLschemaReference(pSub);
         pReference->minOccurs = 0;
         pReference->maxOccurs = 1;
         pType->addReference(pReference);
      }
      return pType;
   }

   XMLschema& Schema;
   // Used for the root name only; '.' is the delimiter and dots inside the texts are kept.
   VXMxmlNameBuilder Names{'.', true};
   uint32_t GroupCounter = 0;
};
} // namespace

void VXMxmlHl7ConverterStandard24::xmlToTree(const COLstring& Xml, VXMengineInternal& Engine,
                                             VXPparseContext& Context, uint64_t& MessageIndex,
                                             VXMuntypedMessageTree& Tree)
{
   VXMxmlTreeParserStandard24 Reader;
   Reader.parseTree(Xml, Engine, Context, MessageIndex, Tree);
}

COLstring& VXMxmlHl7ConverterStandard24::treeToXml(VXMuntypedMessageTree&, COLstring&, SCCescaper&,
                                                   char)
{
   throw COLerror("This format cannot be generated in xml", __LINE__,
                  "VXMxmlHl7ConverterStandard24", 0x80000500);
}

COLstring& VXMxmlHl7ConverterStandard24::typedTreeToXml(VXMtypedMessageTree&,
                                                        VXMmessageDefinitionInternal&, unsigned,
                                                        COLstring&, char)
{
   throw COLerror("This format cannot be generated in xml", __LINE__,
                  "VXMxmlHl7ConverterStandard24", 0x80000500);
}

// Leaves Table and MessageIndex as the caller passed them, since this is not a table converter.
void VXMxmlHl7ConverterStandard24::xmlToTable(const COLstring&, VXMengineInternal&, uint64_t&,
                                              VXMtableInternal&)
{
}

COLstring& VXMxmlHl7ConverterStandard24::tableToXml(COLstring& Xml, VXMtableInternal&)
{
   return Xml;
}

void VXMxmlHl7ConverterStandard24::addSchema(VXMengineInternal&,
                                             VXMmessageDefinitionInternal& MessageDefinition,
                                             XMLschema& Schema)
{
   // A new builder for each message restarts the group numbers at 1, while the segments and types
   // already in Schema stay available to it.
   VXM24schemaBuilder(Schema).build(MessageDefinition);
}
