// VXMxmlHl7ConverterStandard24: the "EXPANDED 2.4" converter (also named "STANDARD 2.4"). It
// reads XML of its encoding and builds its schema, but cannot write XML: both writing
// operations fail with "This format cannot be generated in xml".
#pragma once

#include "VXMxmlHl7Converter.h"

class VXMxmlHl7ConverterStandard24 : public VXMxmlHl7Converter
{
public:
   void xmlToTree(const COLstring& Xml, VXMengineInternal& Engine, VXPparseContext& Context,
                  uint64_t& MessageIndex, VXMuntypedMessageTree& Tree) override;
   COLstring& treeToXml(VXMuntypedMessageTree& Tree, COLstring& Xml, SCCescaper& Escaper,
                        char Delimiter) override;
   COLstring& typedTreeToXml(VXMtypedMessageTree& TypedTree,
                             VXMmessageDefinitionInternal& MessageDefinition, unsigned ConfigIndex,
                             COLstring& Xml, char Delimiter) override;
   void xmlToTable(const COLstring& Xml, VXMengineInternal& Engine, uint64_t& MessageIndex,
                   VXMtableInternal& Table) override;
   COLstring& tableToXml(COLstring& Xml, VXMtableInternal& Table) override;
   void addSchema(VXMengineInternal& Engine, VXMmessageDefinitionInternal& MessageDefinition,
                  XMLschema& Schema) override;
   const char* name() const override { return "EXPANDED 2.4"; }
   const char* description() const override { return "Official XML Encoding of HL7 2.4"; }
   bool isStandard() const override { return false; }
   bool isTableConverter() const override { return false; }
   VXMxmlHl7Converter* clone() const override { return new VXMxmlHl7ConverterStandard24; }
};
