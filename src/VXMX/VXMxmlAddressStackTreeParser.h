// VXMxmlAddressStackTreeParser: the base of the XML readers that follow the document with a
// stack of the tree nodes of the open elements and a stack of the numbers of the open indexed
// elements, so groups may nest to any depth: VXMxmlTreeParserStandard2 ("STANDARD VER 2") and
// VXMxmlTreeParserStandard24 ("EXPANDED 2.4").
//
// An element whose name ends in '.' and a non-zero number is indexed (a field, component or
// sub-component); a group element adds no node; any other element is a segment. Both readers
// start every document from empty stacks.
#pragma once

#include "VXMxmlTreeReader.h"

#include <cstdint>

class VXMengineInternal;
class VXMuntypedMessageTree;
class VXPparseContext;
class VXMxmlAddressStackTreeParserPrivate;

class VXMxmlAddressStackTreeParser : public VXMxmlTreeReader
{
public:
   ~VXMxmlAddressStackTreeParser() override;

   void beginTree(VXMengineInternal& Engine, VXPparseContext& Context,
                  VXMuntypedMessageTree& Tree) override;

   void startElement(const char* Name, const char** Attributes) override;
   void endElement(const char* Name) override;
   void characterData(const char* Data, int Length) override;

   // The number after the last '.' of Tag, read with its sign; 0 when what follows the last '.'
   // (or the whole tag) starts as no number. A part that starts as a number and is not one
   // ("PID.3abc", "PID.+") is refused.
   static int64_t tagNumber(const COLstring& Tag);

protected:
   // Version24 selects the "EXPANDED 2.4" rules.
   VXMxmlAddressStackTreeParser(bool Version24, const char* SourceFile);

private:
   VXMxmlAddressStackTreeParserPrivate* pMember;
};

class VXMxmlTreeParserStandard2 : public VXMxmlAddressStackTreeParser
{
public:
   VXMxmlTreeParserStandard2();
};

class VXMxmlTreeParserStandard24 : public VXMxmlAddressStackTreeParser
{
public:
   VXMxmlTreeParserStandard24();
   // A group element's name: its last '.'-separated part reads g<number>R, number not 0.
   static bool isGroupTag(const COLstring& Tag);
};
