// ARFXreader: the archive reader over an XML document. The constructor parses the whole text
// into a tree; lookups then search the children of the current element in document order by
// element name and attribute name (the attribute value is an output, never compared). The tree
// lives in the reader's own page arena and goes back to the system with the reader.
#pragma once

#include "../ARF/ARFarchive.h"
#include "../COL/COLpageArena.h"
#include "ARFXnode.h"

#include <cstdint>

class ARFXreader : public ARFreader
{
public:
   // A malformed document throws the XML reader's error here.
   ARFXreader(const char* pText, int32_t Size);

protected:
   bool doBeginElement(ARFelement& Element) override;
   bool doEndElement(const ARFelement& Element) override;
   bool doReadProperty(ARFproperty& Property) override;

private:
   COLpageArena Arena;
   ARFXnode Root;
   ARFXnode* pCurrent;
};
