#include "VXMxmlHl7ConverterStandard.h"

#include "VXMtreeXmlFormatterStandard.h"

class VXMxmlHl7ConverterStandardPrivate
{
public:
   VXMtreeXmlFormatterStandard Formatter;
};

VXMxmlHl7ConverterStandard::VXMxmlHl7ConverterStandard()
    : pMember(new VXMxmlHl7ConverterStandardPrivate)
{
}

VXMxmlHl7ConverterStandard::~VXMxmlHl7ConverterStandard() { delete pMember; }

void VXMxmlHl7ConverterStandard::xmlToTree(const COLstring&, VXMengineInternal&,
                                           VXPparseContext&, uint64_t&, VXMuntypedMessageTree&)
{
   VXMxmlConverterOperationUnavailable(name(), "reading XML");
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
