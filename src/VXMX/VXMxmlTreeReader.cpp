/*
 * Runs one whole XML document through a derived reader: resets it, refuses unsuitable input, then
 * parses under a memory limit tied to the document's size. It also gives derived readers the
 * escaper the configuration calls for.
 */
#include "VXMxmlTreeReader.h"

#include "../VXM/VXMconfig.h"
#include "../VXM/VXMengineInternal.h"
#include "../VXP/VXMuntypedTreeBudget.h"
#include "../VXP/VXPparseContext.h"
#include "../XML/XMLmemoryBudget.h"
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
   // The reader is prepared before parsing because the handlers that run inside parse write into
   // Tree.
   beginTree(Engine, Context, Tree);
   VXMcheckXmlDocumentSize(Xml);
   XMLrefuseUtf16Document(Xml);
   // What the tree takes stays within a multiple of the document's size.
   struct Refusal
   {
      VXMxmlTreeReader& Reader;
      uint64_t Size;
      static void refuse(void* Context, uint64_t Limit)
      {
         const Refusal& Self = *static_cast<const Refusal*>(Context);
         XMLrefuseMemory(Self.Size, Limit, Self.Reader.currentLineNumber(),
                         Self.Reader.currentColumnNumber());
      }
   } Refuse{*this, static_cast<uint64_t>(Xml.size())};
   // Stays in scope during the parse, so the limit holds throughout it. The callback works on
   // Refuse, which is declared first and therefore outlives the budget.
   VXMuntypedTreeBudget Budget(XMLmemoryLimit(static_cast<uint64_t>(Xml.size())),
                               &Refusal::refuse, &Refuse);
   XMLexpatParser::parse(Xml);
   MessageIndex = 0;
   return MessageIndex;
}

const SCCescaper* VXMxmlTreeReader::configuredEscaper(VXMengineInternal& Engine,
                                                      VXPparseContext& Context)
{
   return Engine.config().escapeDataForXmlToHL7() ? &Context.escaper() : nullptr;
}
