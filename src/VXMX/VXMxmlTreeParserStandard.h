// VXMxmlTreeParserStandard: reads "STANDARD" XML into an untyped message tree. Segment
// elements are named by segment, fields and components by position after the last '.'
// (PID.3, CX.1); list wrappers (..LST, ..LST.n) are skipped, and so are the group wrappers
// (..GRP.n) that stand between segments, as the writer puts them around every item inside a
// group. Every other element between segments is read as a segment. Values are escaped with the parse context's escaper
// when the configuration's "escape_data_for_xml_to_hl7" is on.
#pragma once

#include "VXMxmlTreeReader.h"

#include <cstdint>

class VXMengineInternal;
class VXMuntypedMessageTree;
class VXPparseContext;
class VXMxmlTreeParserStandardPrivate;

class VXMxmlTreeParserStandard : public VXMxmlTreeReader
{
public:
   VXMxmlTreeParserStandard();
   ~VXMxmlTreeParserStandard() override;

   void beginTree(VXMengineInternal& Engine, VXPparseContext& Context,
                  VXMuntypedMessageTree& Tree) override;

   void startElement(const char* Name, const char** Attributes) override;
   void endElement(const char* Name) override;
   void characterData(const char* Data, int Length) override;

   // True for a list wrapper tag.
   static bool isListTag(const COLstring& Tag);
   // True for a group wrapper tag: a name, ".GRP." and a decimal number.
   static bool isGroupTag(const COLstring& Tag);
   // The number after the last '.' of Tag.
   static uint64_t tagNumber(const COLstring& Tag);

private:
   VXMxmlTreeParserStandardPrivate* pMember;
};
