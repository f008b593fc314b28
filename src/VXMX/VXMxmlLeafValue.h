// Helpers shared by the typed tree formatters for writing leaf values.
#pragma once

#include "../COL/COLstring.h"

class VXMcompositeGrammar;
class VXMdateTimeGrammar;
class VXMtypedMessageTree;
class XMLiosStream;

// The date-time grammar of field FieldIndex of pComposite, descending through fields of
// composite type into their first field; null when there is none. A field reached that is not
// a date-time field throws the composite's own error.
const VXMdateTimeGrammar* VXMleafDateTimeGrammar(const VXMcompositeGrammar* pComposite,
                                                 unsigned FieldIndex);

// A double as element text: the shortest plain decimal that reads back as the same double
// (72.5 stays 72.5, 0.0000001 keeps its digits). A fixed number of fraction digits would
// change the value written by the message and lose digits of small or precise values.
COLstring VXMxmlDoubleText(double Value);

// Writes a string, integer or double leaf as element text: a number as the message sent it
// when it was read from one (AsSent false: as it prints); a date-time leaf, which each
// formatter writes its own way, or a leaf of another type is a failed precondition.
void VXMwriteXmlPlainLeaf(XMLiosStream& Stream, const VXMtypedMessageTree& Value,
                          bool AsSent = true);

// The first leaf of a typed node: the node itself when it has no parts, else its first part's
// first leaf. A sub-component typed by a composite holds its value there.
const VXMtypedMessageTree& VXMfirstTypedLeaf(const VXMtypedMessageTree& Node);
