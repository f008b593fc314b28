// VXMxmlNameBuilder: element names as the XML writers write them, for the schema builders, so
// that a schema names exactly the elements of the documents. A text goes through the stream's
// tag filter: letters, digits, '_' and '.' stay, ':' and ';' become '_', every other byte is
// dropped, and a name that begins with a digit gets '_' for it. Parts of a name are joined by
// the delimiter, which the default filter drops from the texts themselves; the filter that keeps
// dots (the encodings that always join with '.') leaves texts' dots alone.
#pragma once

#include "../COL/COLstring.h"
#include "../XML/XMLiosStream.h"

class VXMxmlNameBuilder
{
public:
   VXMxmlNameBuilder(char Delimiter, bool KeepDots);
   void setDelimiter(char Delimiter);

   COLstring name(const COLstring& Text);
   // Text, delimiter, Number.
   COLstring name(const COLstring& Text, unsigned Number);
   // Text, delimiter, Number, delimiter, Part.
   COLstring name(const COLstring& Text, unsigned Number, const COLstring& Part);

private:
   XMLiosStream Stream;
};
