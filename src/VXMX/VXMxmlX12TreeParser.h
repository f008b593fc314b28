// VXMxmlX12TreeParser: reads "Full Tree Validation" XML into an untyped message tree. Tags
// without a '.' (the message and group elements) are passed through; a segment element's name
// up to its first '.' is the segment name, and the number between the first and the second
// '.' of a field or component tag is its position (a composite element, whose second part is
// not a number, is passed through). Values are escaped with the parse context's escaper when
// the configuration's "escape_data_for_xml_to_hl7" is on.
#pragma once

#include "VXMxmlTreeReader.h"

#include <cstdint>

class VXMengineInternal;
class VXMxmlHl7Converter;
class VXMuntypedMessageTree;
class VXPparseContext;
class VXMxmlX12TreeParserPrivate;

class VXMxmlX12TreeParser : public VXMxmlTreeReader
{
public:
   explicit VXMxmlX12TreeParser(VXMxmlHl7Converter* pConverter = nullptr);
   ~VXMxmlX12TreeParser() override;

   void beginTree(VXMengineInternal& Engine, VXPparseContext& Context,
                  VXMuntypedMessageTree& Tree) override;

   void startElement(const char* Name, const char** Attributes) override;
   void endElement(const char* Name) override;
   void characterData(const char* Data, int Length) override;

   // The number between the first and the second '.' of Tag; 0 when it does not begin with a
   // digit or Tag has fewer than two '.'.
   static uint64_t tagNumber(const COLstring& Tag);

private:
   VXMxmlX12TreeParserPrivate* pMember;
};
