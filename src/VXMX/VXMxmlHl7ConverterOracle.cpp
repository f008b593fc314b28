#include "VXMxmlHl7ConverterOracle.h"

#include "../COL/COLcheck.h"
#include "VXMtreeXmlFormatter.h"
#include "VXMxmlTreeParser.h"

class VXMxmlHl7ConverterOraclePrivate
{
public:
   VXMtreeXmlFormatter Formatter;
   VXMxmlTreeParser Reader;
};

VXMxmlHl7ConverterOracle::VXMxmlHl7ConverterOracle() : pMember(new VXMxmlHl7ConverterOraclePrivate)
{
}

VXMxmlHl7ConverterOracle::~VXMxmlHl7ConverterOracle() { delete pMember; }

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

COLstring& VXMxmlHl7ConverterOracle::tableToXml(COLstring& Xml, VXMtableInternal&) { return Xml; }

void VXMxmlHl7ConverterOracle::addSchema(VXMengineInternal&, VXMmessageDefinitionInternal&,
                                         XMLschema&)
{
   VXMxmlConverterOperationUnavailable(name(), "schemas");
}
