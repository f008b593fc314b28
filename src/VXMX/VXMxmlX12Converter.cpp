#include "VXMxmlX12Converter.h"

#include "VXMtreeXmlFormatterX12.h"
#include "VXMxmlAddressStackTreeParser.h"
#include "VXMxmlX12TreeParser.h"

class VXMxmlX12ConverterPrivate
{
public:
   explicit VXMxmlX12ConverterPrivate(VXMxmlHl7Converter* pConverter) : Reader(pConverter) {}
   VXMtreeXmlFormatterX12 Formatter;
   VXMxmlX12TreeParser Reader;
};

class VXMxmlHl7ConverterStandard2Private
{
public:
   VXMtreeXmlFormatterStandard2 Formatter;
};

VXMxmlX12Converter::VXMxmlX12Converter() : pMember(new VXMxmlX12ConverterPrivate(this)) {}

VXMxmlX12Converter::~VXMxmlX12Converter() { delete pMember; }

VXMtreeXmlFormatterX12& VXMxmlX12Converter::treeFormatter() { return pMember->Formatter; }

void VXMxmlX12Converter::xmlToTree(const COLstring& Xml, VXMengineInternal& Engine,
                                   VXPparseContext& Context, uint64_t& MessageIndex,
                                   VXMuntypedMessageTree& Tree)
{
   pMember->Reader.parseTree(Xml, Engine, Context, MessageIndex, Tree);
}

COLstring& VXMxmlX12Converter::treeToXml(VXMuntypedMessageTree& Tree, COLstring& Xml,
                                         SCCescaper&, char)
{
   return treeFormatter().treeToXml(Tree, Xml);
}

COLstring& VXMxmlX12Converter::typedTreeToXml(VXMtypedMessageTree& TypedTree,
                                              VXMmessageDefinitionInternal& MessageDefinition,
                                              unsigned ConfigIndex, COLstring& Xml, char)
{
   return treeFormatter().typedTreeToXml(TypedTree, MessageDefinition, ConfigIndex, Xml,
                                         &config());
}

void VXMxmlX12Converter::xmlToTable(const COLstring&, VXMengineInternal&, uint64_t&,
                                    VXMtableInternal&)
{
}

COLstring& VXMxmlX12Converter::tableToXml(COLstring& Xml, VXMtableInternal&) { return Xml; }

void VXMxmlX12Converter::addSchema(VXMengineInternal&, VXMmessageDefinitionInternal&, XMLschema&)
{
   VXMxmlConverterOperationUnavailable(name(), "schemas");
}

VXMxmlHl7ConverterStandard2::VXMxmlHl7ConverterStandard2()
    : pMember2(new VXMxmlHl7ConverterStandard2Private)
{
}

VXMxmlHl7ConverterStandard2::~VXMxmlHl7ConverterStandard2() { delete pMember2; }

VXMtreeXmlFormatterX12& VXMxmlHl7ConverterStandard2::treeFormatter()
{
   return pMember2->Formatter;
}

void VXMxmlHl7ConverterStandard2::xmlToTree(const COLstring& Xml, VXMengineInternal& Engine,
                                            VXPparseContext& Context, uint64_t& MessageIndex,
                                            VXMuntypedMessageTree& Tree)
{
   VXMxmlTreeParserStandard2 Reader;
   Reader.parseTree(Xml, Engine, Context, MessageIndex, Tree);
}
