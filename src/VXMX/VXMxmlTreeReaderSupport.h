// Helpers shared by the XML readers that build an untyped message tree.
#pragma once

#include "../COL/COLstring.h"

#include <cstdint>

class SCCescaper;
class XMLelementText;
class VXMuntypedMessageTree;

// The largest field, component or sub-component number a reader accepts; a larger one would
// make the tree grow to that index.
const uint64_t VXMmaximumXmlPositionNumber = 9999;

// The name after the first ':' of Tag (Tag itself without one); a ':' at the end fails with
// "Invalid tag " and the tag.
COLstring VXMstripNamespacePrefix(const COLstring& Tag, const char* SourceFile, int SourceLine);
// Throws unless Number lies within First and VXMmaximumXmlPositionNumber.
void VXMcheckXmlPositionNumber(const COLstring& Tag, uint64_t Number, uint64_t First);
// Moves to field Number of the current segment: the number of the current field again is its
// next repeat, another number the field's first repeat. Number must lie from First on.
template <class FieldNumber, class RepeatNumber>
void VXMenterXmlField(const COLstring& Tag, uint64_t Number, uint64_t First,
                      FieldNumber& FieldIndex, RepeatNumber& FieldRepeatIndex)
{
   VXMcheckXmlPositionNumber(Tag, Number, First);
   if (Number == FieldIndex)
      ++FieldRepeatIndex;
   else
   {
      FieldIndex = Number;
      FieldRepeatIndex = 0;
   }
   VXMcheckXmlPositionNumber(Tag, FieldRepeatIndex, 0);
}
// Stores the text of an element that held no element (XMLelementText) as the string value of
// Node, escaped by pEscaper when given, and clears it.
void VXMcommitXmlValue(XMLelementText& Text, VXMuntypedMessageTree& Node,
                       const SCCescaper* pEscaper);
