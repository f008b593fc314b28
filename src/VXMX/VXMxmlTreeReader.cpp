#include "VXMxmlTreeReader.h"

#include "../VXM/VXMconfig.h"
#include "../VXM/VXMengineInternal.h"
#include "../VXP/VXPparseContext.h"
#include "../XML/XMLdocumentStart.h"
#include "VXMxmlLimits.h"

VXMxmlTreeReader::VXMxmlTreeReader()
{
   setTextAsBytes(true);
}

uint64_t VXMxmlTreeReader::parseTree(const COLstring& Xml, VXMengineInternal& Engine,
                                     VXPparseContext& Context, uint64_t& MessageIndex,
                                     VXMuntypedMessageTree& Tree)
{
   beginTree(Engine, Context, Tree);
   VXMcheckXmlDocumentSize(Xml);
   XMLrefuseUtf16Document(Xml);
   XMLexpatParser::parse(Xml);
   MessageIndex = 0;
   return MessageIndex;
}

const SCCescaper* VXMxmlTreeReader::configuredEscaper(VXMengineInternal& Engine,
                                                      VXPparseContext& Context)
{
   return Engine.config().escapeDataForXmlToHL7() ? &Context.escaper() : nullptr;
}
