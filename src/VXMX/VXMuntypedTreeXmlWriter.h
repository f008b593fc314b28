// VXMuntypedTreeXmlWriter: writes a tokenized (untyped) message tree as XML named by position,
// the untyped path of the "STANDARD", "Full Tree Validation" and "STANDARD VER 2" formatters:
// a root element named after MSH-9 ("Undefined Message" without it), one element per segment,
// field elements N.f, composite elements CN.(i+1), and sub-components named by the field's
// name or "NONAME" and their position, a "2" added per nesting level. Values are written as
// they stand in the message.
//
// The full-tree style differs in its line breaks only: the root start tag ends its line, while
// field elements, components holding a value and sub-components holding a value are not
// followed by one.
#pragma once

#include "../COL/COLstring.h"

class VXMcompositeGrammar;
class VXMuntypedMessageTree;
class XMLiosStream;

class VXMuntypedTreeXmlWriter
{
public:
   VXMuntypedTreeXmlWriter(XMLiosStream& Stream, bool FullTreeStyle)
       : Stream(Stream), FullTreeStyle(FullTreeStyle)
   {
   }

   void writeMessage(const VXMuntypedMessageTree& Tree);

private:
   void writeSegment(const VXMuntypedMessageTree& Tree);
   void writeSegmentWithoutGrammar(const VXMuntypedMessageTree& Tree);
   void writeSubComponents(const VXMuntypedMessageTree& Value, const COLstring& Name,
                           const COLstring& Indentation);
   void writeComposite(const VXMuntypedMessageTree& Value, const VXMcompositeGrammar& Composite,
                       const COLstring& Indentation);

   void startTag(const COLstring& Name);
   void startTagLine(const COLstring& Name);
   void endTagLine(const COLstring& Name) { endTag(Name, true); }
   void endTag(const COLstring& Name, bool LineBreak);
   void lineBreak();

   XMLiosStream& Stream;
   bool FullTreeStyle;
   COLstring Indentation;
};
