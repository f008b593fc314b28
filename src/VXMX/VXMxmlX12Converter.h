// VXMxmlX12Converter: the "Full Tree Validation" converter ("X12" is its alias), and
// VXMxmlHl7ConverterStandard2, the "STANDARD VER 2" converter derived from it. Both write the
// validated typed tree through their tree formatter, whose naming operations make the
// difference between the two encodings.
#pragma once

#include "VXMxmlHl7Converter.h"

class VXMtreeXmlFormatterX12;
class VXMxmlX12ConverterPrivate;

class VXMxmlX12Converter : public VXMxmlHl7Converter
{
public:
   VXMxmlX12Converter();
   ~VXMxmlX12Converter() override;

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
   const char* name() const override { return "Full Tree Validation"; }
   const char* description() const override { return "XML Encoding of Full Tree Validation"; }
   bool isStandard() const override { return true; }
   bool isTableConverter() const override { return false; }
   VXMxmlHl7Converter* clone() const override { return new VXMxmlX12Converter; }
   // The formatter whose naming operations name the elements of the encoding.
   virtual VXMtreeXmlFormatterX12& treeFormatter();

private:
   VXMxmlX12ConverterPrivate* pMember;
};

class VXMxmlHl7ConverterStandard2Private;

class VXMxmlHl7ConverterStandard2 : public VXMxmlX12Converter
{
public:
   VXMxmlHl7ConverterStandard2();
   ~VXMxmlHl7ConverterStandard2() override;

   void xmlToTree(const COLstring& Xml, VXMengineInternal& Engine, VXPparseContext& Context,
                  uint64_t& MessageIndex, VXMuntypedMessageTree& Tree) override;
   const char* name() const override { return "STANDARD VER 2"; }
   const char* description() const override { return "Official XML Encoding of HL7 Version 2"; }
   VXMxmlHl7Converter* clone() const override { return new VXMxmlHl7ConverterStandard2; }
   VXMtreeXmlFormatterX12& treeFormatter() override;

private:
   VXMxmlHl7ConverterStandard2Private* pMember2;
};
