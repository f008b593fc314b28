#include "VXMxmlHl7ConverterStandard24.h"

#include "../COL/COLerror.h"
#include "VXMxmlAddressStackTreeParser.h"

void VXMxmlHl7ConverterStandard24::xmlToTree(const COLstring& Xml, VXMengineInternal& Engine,
                                             VXPparseContext& Context, uint64_t& MessageIndex,
                                             VXMuntypedMessageTree& Tree)
{
   VXMxmlTreeParserStandard24 Reader;
   Reader.parseTree(Xml, Engine, Context, MessageIndex, Tree);
}

COLstring& VXMxmlHl7ConverterStandard24::treeToXml(VXMuntypedMessageTree&, COLstring&,
                                                   SCCescaper&, char)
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

void VXMxmlHl7ConverterStandard24::xmlToTable(const COLstring&, VXMengineInternal&, uint64_t&,
                                              VXMtableInternal&)
{
}

COLstring& VXMxmlHl7ConverterStandard24::tableToXml(COLstring& Xml, VXMtableInternal&)
{
   return Xml;
}

void VXMxmlHl7ConverterStandard24::addSchema(VXMengineInternal&, VXMmessageDefinitionInternal&,
                                             XMLschema&)
{
   VXMxmlConverterOperationUnavailable(name(), "schemas");
}
