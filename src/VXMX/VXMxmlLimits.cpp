#include "VXMxmlLimits.h"

#include "../COL/COLerror.h"
#include "../COL/COLstring.h"
#include "../XML/XMLnesting.h"

void VXMcheckXmlDocumentSize(const COLstring& Text)
{
   if (static_cast<uint32_t>(Text.size()) <= VXMmaximumXmlDocumentSize)
      return;
   COLstring Description("The XML document of ");
   Description += COLstring::fromNumber(static_cast<long long>(Text.size()));
   Description += " bytes is larger than the limit of ";
   Description += COLstring::fromNumber(VXMmaximumXmlDocumentSize);
   Description += " bytes.";
   throw COLerror(Description, 0x80000500);
}

void VXMcheckXmlDepth(unsigned Depth, unsigned Line, unsigned Column)
{
   if (Depth > VXMmaximumXmlDepth)
      throw XMLnestedTooDeepError(VXMmaximumXmlDepth, Line, Column);
}
