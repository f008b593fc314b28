#include "VXMxmlHl7ConverterStandard.h"

#include "VXMtreeXmlFormatterStandard.h"
#include "VXMxmlTreeParserStandard.h"

class VXMxmlHl7ConverterStandardPrivate
{
public:
   VXMtreeXmlFormatterStandard Formatter;
   VXMxmlTreeParserStandard Reader;
};

VXMxmlHl7ConverterStandard::VXMxmlHl7ConverterStandard()
    : pMember(new VXMxmlHl7ConverterStandardPrivate)
{
}

VXMxmlHl7ConverterStandard::~VXMxmlHl7ConverterStandard() { delete pMember; }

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

COLstring& VXMxmlHl7ConverterStandard::typedTreeToXml(
    VXMtypedMessageTree& TypedTree, VXMmessageDefinitionInternal& MessageDefinition,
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

void VXMxmlHl7ConverterStandard::addSchema(VXMengineInternal&, VXMmessageDefinitionInternal&,
                                           XMLschema&)
{
   VXMxmlConverterOperationUnavailable(name(), "schemas");
}
