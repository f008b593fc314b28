// VXMxmlHl7ConverterStandard: the "STANDARD" converter. It writes the validated typed tree
// through the standard tree XML formatter: the root named after the message's identifier
// values, numbered list and group elements, fields and components named by position.
#pragma once

#include "VXMxmlHl7Converter.h"

class VXMxmlHl7ConverterStandardPrivate;

class VXMxmlHl7ConverterStandard : public VXMxmlHl7Converter
{
public:
   VXMxmlHl7ConverterStandard();
   ~VXMxmlHl7ConverterStandard() override;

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
   const char* name() const override { return "STANDARD"; }
   const char* description() const override { return "Official XML Encoding of HL7"; }
   bool isStandard() const override { return true; }
   bool isTableConverter() const override { return false; }
   VXMxmlHl7Converter* clone() const override { return new VXMxmlHl7ConverterStandard; }

private:
   VXMxmlHl7ConverterStandardPrivate* pMember;
};
