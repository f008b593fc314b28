// Limits of the XML readers, which take untrusted input: a document larger than
// VXMmaximumXmlDocumentSize bytes, or with elements nested deeper than VXMmaximumXmlDepth, is
// refused before it can exhaust memory or the stack.
#pragma once

#include <cstdint>

class COLstring;

const uint32_t VXMmaximumXmlDocumentSize = 64u * 1024u * 1024u;
const unsigned VXMmaximumXmlDepth = 256;

// Throws COLerror 0x80000500 when Text is larger than VXMmaximumXmlDocumentSize.
void VXMcheckXmlDocumentSize(const COLstring& Text);
// Throws COLerror 0x80000500, located at Line and Column, when Depth passes VXMmaximumXmlDepth.
void VXMcheckXmlDepth(unsigned Depth, unsigned Line, unsigned Column);
