// VXMxmlTreeReader: the frame the XML readers of an untyped message tree share. A document is
// read whole with parseTree, or in pieces after beginTree with parseBegin, parseChunk and
// parseEnd; each reader resets its own state in beginTree. Text reaches the readers as expat's
// bytes (XMLexpatParser::setTextAsBytes).
#pragma once

#include "../XML/XMLexpatParser.h"

#include <cstdint>

class SCCescaper;
class VXMengineInternal;
class VXMuntypedMessageTree;
class VXPparseContext;

class VXMxmlTreeReader : public XMLexpatParser
{
public:
   // Reads Xml into Tree (segments appended); a document holds one message, so MessageIndex
   // receives 0, which is returned.
   uint64_t parseTree(const COLstring& Xml, VXMengineInternal& Engine, VXPparseContext& Context,
                      uint64_t& MessageIndex, VXMuntypedMessageTree& Tree);
   // Resets the reader for a document read in pieces with parseBegin, parseChunk and parseEnd.
   virtual void beginTree(VXMengineInternal& Engine, VXPparseContext& Context,
                          VXMuntypedMessageTree& Tree) = 0;

protected:
   VXMxmlTreeReader();

   // The context's escaper when the configuration's "escape_data_for_xml_to_hl7" is on, else
   // null; read once for the whole document.
   static const SCCescaper* configuredEscaper(VXMengineInternal& Engine, VXPparseContext& Context);
};
