// VXMxmlHl7ConverterOracle: the "EXPANDED" converter. It writes the untyped tree of a
// tokenized and identified message through the tree XML formatter, with element names made of
// position and field or component names joined by the configuration's XML delimiter.
#pragma once

#include "VXMxmlHl7Converter.h"

class VXMxmlHl7ConverterOraclePrivate;

class VXMxmlHl7ConverterOracle : public VXMxmlHl7Converter
{
public:
   VXMxmlHl7ConverterOracle();
   ~VXMxmlHl7ConverterOracle() override;

   void xmlToTree(const COLstring& Xml, VXMengineInternal& Engine, VXPparseContext& Context,
                  uint64_t& MessageIndex, VXMuntypedMessageTree& Tree) override;
   // Precondition: a current message definition.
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
   const char* name() const override { return "EXPANDED"; }
   const char* description() const override { return "Expanded HL7 XML encoding."; }
   bool isStandard() const override { return false; }
   bool isTableConverter() const override { return false; }
   VXMxmlHl7Converter* clone() const override { return new VXMxmlHl7ConverterOracle; }

private:
   VXMxmlHl7ConverterOraclePrivate* pMember;
};
