// VXMxmlTableConverter: the "TABLE - Short Tags" converter, and VXMxmlTableConverterLong, the
// "TABLE - Long Tags" converter. Both write and read the result table of a message as table
// XML; the long form names column elements table name '.' column name.
#pragma once

#include "VXMxmlHl7Converter.h"

class COLostream;
class VXMxmlTableConverterPrivate;

class VXMxmlTableConverter : public VXMxmlHl7Converter
{
public:
   VXMxmlTableConverter();
   ~VXMxmlTableConverter() override;

   void xmlToTree(const COLstring& Xml, VXMengineInternal& Engine, VXPparseContext& Context,
                  uint64_t& MessageIndex, VXMuntypedMessageTree& Tree) override;
   COLstring& treeToXml(VXMuntypedMessageTree& Tree, COLstring& Xml, SCCescaper& Escaper,
                        char Delimiter) override;
   COLstring& typedTreeToXml(VXMtypedMessageTree& TypedTree,
                             VXMmessageDefinitionInternal& MessageDefinition, unsigned ConfigIndex,
                             COLstring& Xml, char Delimiter) override;
   // MessageIndex receives the index of the message the document names.
   void xmlToTable(const COLstring& Xml, VXMengineInternal& Engine, uint64_t& MessageIndex,
                   VXMtableInternal& Table) override;
   COLstring& tableToXml(COLstring& Xml, VXMtableInternal& Table) override;
   void addSchema(VXMengineInternal& Engine, VXMmessageDefinitionInternal& MessageDefinition,
                  XMLschema& Schema) override;
   const char* name() const override { return "TABLE - Short Tags"; }
   const char* description() const override { return "XML Encoding of Table Data"; }
   bool isStandard() const override { return true; }
   bool isTableConverter() const override { return true; }
   VXMxmlHl7Converter* clone() const override { return new VXMxmlTableConverter; }
   virtual bool isLongTags() const { return false; }

   // Writes the BizTalk XDR schema of every table and message of the engine: a text-only
   // element type per column, an element type per table with columns, the group types of every
   // message (a text-only type for a message without table content) and the document type
   // "Varanex_Import". Column elements are named table '.' column with long tags.
   static void writeXdrSchema(VXMengineInternal& Engine, COLostream& Out, bool LongTags);

private:
   VXMxmlTableConverterPrivate* pMember;
};

class VXMxmlTableConverterLong : public VXMxmlTableConverter
{
public:
   const char* name() const override { return "TABLE - Long Tags"; }
   const char* description() const override
   {
      return "XML Encoding of Table Data With Long Tag Names";
   }
   VXMxmlHl7Converter* clone() const override { return new VXMxmlTableConverterLong; }
   bool isLongTags() const override { return true; }
};
