#include "VXMxmlTableConverter.h"

#include "VXMtableXmlFormatter.h"
#include "VXMxmlTableParser.h"

class VXMxmlTableConverterPrivate
{
public:
   VXMtableXmlFormatter Formatter;
   VXMxmlTableParser Parser;
};

VXMxmlTableConverter::VXMxmlTableConverter() : pMember(new VXMxmlTableConverterPrivate) {}

VXMxmlTableConverter::~VXMxmlTableConverter() { delete pMember; }

void VXMxmlTableConverter::xmlToTree(const COLstring&, VXMengineInternal&, VXPparseContext&,
                                     uint64_t&, VXMuntypedMessageTree&)
{
}

COLstring& VXMxmlTableConverter::treeToXml(VXMuntypedMessageTree&, COLstring& Xml, SCCescaper&,
                                           char)
{
   return Xml;
}

COLstring& VXMxmlTableConverter::typedTreeToXml(VXMtypedMessageTree&,
                                                VXMmessageDefinitionInternal&, unsigned,
                                                COLstring& Xml, char)
{
   return Xml;
}

void VXMxmlTableConverter::xmlToTable(const COLstring& Xml, VXMengineInternal& Engine,
                                      uint64_t& MessageIndex, VXMtableInternal& Table)
{
   pMember->Parser.parse(Xml, &Engine, MessageIndex, &Table);
}

COLstring& VXMxmlTableConverter::tableToXml(COLstring& Xml, VXMtableInternal& Table)
{
   return pMember->Formatter.tableToXml(Xml, Table, isLongTags());
}

void VXMxmlTableConverter::addSchema(VXMengineInternal&, VXMmessageDefinitionInternal&,
                                     XMLschema&)
{
   VXMxmlConverterOperationUnavailable(name(), "schemas");
}
