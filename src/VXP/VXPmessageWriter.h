// VXPmessageWriter: writes an untyped message tree as delimited message text with the
// separators, repeat characters, escape character, header block, trailing separators, segment
// terminators and line feeds of one configuration. Every message text produced from a tree
// goes through it. Node values are written as they stand: they are already escaped.
//
// The writer holds no state; each write takes everything it needs as arguments.
#pragma once

#include "../COL/COLstring.h"

class VXMconfig;
class VXMuntypedMessageTree;

class VXPmessageWriter
{
public:
   // Level 0 writes Tree as a whole message and replaces Output; a level above 0 writes Tree
   // as one node of that level and appends to Output. NoTrailingSeparator leaves out the
   // separator that otherwise closes every segment (level 0) or the node (other levels).
   // Errors (COLerror 0x80000100): a node with two sub-nodes at a level that has no separator,
   // a repeat at a level without repeat character; what was written before stays in Output.
   void write(COLstring& Output, const VXMuntypedMessageTree& Tree, const VXMconfig& Config,
              bool NoTrailingSeparator, unsigned Level) const;

   void writeMessage(COLstring& Output, const VXMuntypedMessageTree& Tree, const VXMconfig& Config,
                     bool NoTrailingSeparator) const;
   // The header block: the first segment's name, then every configured separator, repeat and
   // escape character at its position, then the field separator.
   void writeHeader(COLstring& Output, const VXMuntypedMessageTree& Tree,
                    const VXMconfig& Config) const;
   // Node's value when it has a non-empty one, else its sub-nodes from First on, joined by the
   // separator of Level.
   void writeComposite(COLstring& Output, const VXMuntypedMessageTree& Node, unsigned First,
                       unsigned Level, const VXMconfig& Config) const;
   // Node and its further repeats, joined by the repeat character of Level.
   void writeRepeats(COLstring& Output, const VXMuntypedMessageTree& Node, unsigned Level,
                     const VXMconfig& Config) const;
};

// The header block of a message of Config as Output (replaced): the configuration's header
// segment name, every separator, repeat and escape character at its position, then the field
// separator; with the usual settings "MSH|^~\\&|".
void VXPwriteHeaderPrefix(COLstring& Output, const VXMconfig& Config);

// The encoding characters a header is written with for Config: the configuration's own (its
// header block between the field separator after the segment name and the one closing it),
// then those that Sent, the encoding characters a header was read with, holds past as many:
// HL7 2.7 adds a fifth, the truncation character, which the configuration does not place.
// Throws COLerror 0x80000100 when those hold the field separator, the segment terminator or a
// line end, which would cut the header.
COLstring VXPheaderEncodingCharacters(const VXMconfig& Config, const COLstring& Sent);
