// Limits of the XML readers, which take untrusted input: a document larger than
// VXMmaximumXmlDocumentSize bytes, or with elements nested deeper than VXMmaximumXmlDepth, is
// refused before it can exhaust memory or the stack. The writers hold what they write to the
// same limits, so that every document the library writes is one its readers take back.
#pragma once

#include <cstdint>

class COLstring;

const uint32_t VXMmaximumXmlDocumentSize = 64u * 1024u * 1024u;
const unsigned VXMmaximumXmlDepth = 256;

// The limits in force on the calling thread: the two above, unless a VXMxmlLimitsLowered of
// the thread has lowered them.
uint32_t VXMxmlDocumentSizeLimit();
unsigned VXMxmlDepthLimit();

// Lowers the limits on the calling thread while it lives, so that tests meet them with small
// documents; the limits before it come back at its end.
class VXMxmlLimitsLowered
{
public:
   VXMxmlLimitsLowered(uint32_t DocumentSize, unsigned Depth);
   ~VXMxmlLimitsLowered();
   VXMxmlLimitsLowered(const VXMxmlLimitsLowered&) = delete;
   VXMxmlLimitsLowered& operator=(const VXMxmlLimitsLowered&) = delete;

private:
   uint32_t PreviousDocumentSize;
   unsigned PreviousDepth;
};

// Throws COLerror 0x80000500 when Text is larger than the document size limit.
void VXMcheckXmlDocumentSize(const COLstring& Text);
// The same for a host's document before it is copied, so that an oversize one costs nothing; a
// null pText is the empty document.
void VXMcheckXmlDocumentSize(const char* pText);
// Throws COLerror 0x80000500, located at Line and Column, when Depth passes the depth limit.
void VXMcheckXmlDepth(unsigned Depth, unsigned Line, unsigned Column);
// Throws COLerror 0x80000500 when a document a writer finished - Xml, whose elements stood
// DeepestLevel deep - is one the readers would refuse, larger or deeper than the limits.
void VXMcheckWrittenXml(const COLstring& Xml, unsigned DeepestLevel);
