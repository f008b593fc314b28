/*
 * Keeps a document size limit and a nesting limit for each thread and checks documents against
 * them, both those to be read and those just written. A scoped object can lower the limits for its
 * thread and puts the former ones back when it is destroyed.
 */
#include "VXMxmlLimits.h"

#include "../COL/COLerror.h"
#include "../COL/COLstring.h"
#include "../XML/XMLnesting.h"

#include <cstring>

namespace
{
// Each thread starts with the full limits, and lowering them on one leaves the others alone.
thread_local uint32_t DocumentSizeLimit = VXMmaximumXmlDocumentSize;
thread_local unsigned DepthLimit = VXMmaximumXmlDepth;
} // namespace

uint32_t VXMxmlDocumentSizeLimit()
{
   return DocumentSizeLimit;
}

unsigned VXMxmlDepthLimit()
{
   return DepthLimit;
}

VXMxmlLimitsLowered::VXMxmlLimitsLowered(uint32_t DocumentSize, unsigned Depth)
    : PreviousDocumentSize(DocumentSizeLimit), PreviousDepth(DepthLimit)
{
   // The smaller value wins, so a nested object cannot raise a limit: with 1000 in force, asking
   // for 5000 leaves 1000.
   DocumentSizeLimit = DocumentSize < DocumentSizeLimit ? DocumentSize : DocumentSizeLimit;
   DepthLimit = Depth < DepthLimit ? Depth : DepthLimit;
}

VXMxmlLimitsLowered::~VXMxmlLimitsLowered()
{
   // The saved values are those in force at construction, so nested objects must end in reverse
   // order, as scopes do.
   DocumentSizeLimit = PreviousDocumentSize;
   DepthLimit = PreviousDepth;
}

namespace
{
void checkSize(uint64_t Size)
{
   // A document exactly at the limit passes.
   if (Size <= DocumentSizeLimit)
      return;
   COLstring Description("The XML document of ");
   Description += COLstring::fromNumber(static_cast<long long>(Size));
   Description += " bytes is larger than the limit of ";
   Description += COLstring::fromNumber(DocumentSizeLimit);
   Description += " bytes.";
   throw COLerror(Description, 0x80000500);
}
} // namespace

void VXMcheckXmlDocumentSize(const COLstring& Text)
{
   checkSize(static_cast<uint64_t>(Text.size()));
}

void VXMcheckXmlDocumentSize(const char* pText)
{
   checkSize(pText != nullptr ? std::strlen(pText) : 0);
}

void VXMcheckXmlDepth(unsigned Depth, unsigned Line, unsigned Column)
{
   // With the limit at 256, level 256 passes and level 257 throws.
   if (Depth > DepthLimit)
      throw XMLnestedTooDeepError(DepthLimit, Line, Column);
}

void VXMcheckWrittenXml(const COLstring& Xml, unsigned DeepestLevel)
{
   // Size is tested first, so a document that breaks both limits is reported as too large.
   if (static_cast<uint32_t>(Xml.size()) > DocumentSizeLimit)
   {
      COLstring Description("The XML written is ");
      Description += COLstring::fromNumber(static_cast<long long>(Xml.size()));
      Description += " bytes, larger than the limit of ";
      Description += COLstring::fromNumber(DocumentSizeLimit);
      Description += " bytes that the XML readers take back, so it is not returned.";
      throw COLerror(Description, 0x80000500);
   }
   if (DeepestLevel > DepthLimit)
   {
      COLstring Description("The XML written nests elements ");
      Description += COLstring::fromNumber(DeepestLevel);
      Description += " levels deep, deeper than the limit of ";
      Description += COLstring::fromNumber(DepthLimit);
      Description += " levels that the XML readers take back, so it is not returned: the message "
                     "definition nests its groups too deeply for this encoding.";
      throw COLerror(Description, 0x80000500);
   }
}
