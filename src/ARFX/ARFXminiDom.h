// ARFXminiDom: builds the ARFXnode tree of a whole document in one pass of the XML reader.
// Only the first attribute of an element is kept, and the name of a second one. The text of an
// element is what its character data and CDATA sections held after its last child element, so
// only leaves have meaningful text; text beside child elements is noted (its first run other
// than blanks, and its line). Names, attribute values and texts are kept as the XML reader hands
// them on, the document's characters in UTF-8 whatever encoding it declares: the archive reader
// makes the engine's text of a value when it is read (ARFXcharacters.h), so that only a value,
// never a comment or text nothing reads, is held to the engine's text mode. Comments are not
// kept.
// Nodes and texts are made in the arena given, which must outlive the tree.
//
// Elements may nest at most ARFXmaximumDepth levels (a deeper document is refused as its
// element opens, with the refusal of every XML reader): the tree and the readers over it walk
// the nesting recursively, and a definition file never comes near the bound. A definition file
// is the host's own, so its bound is not the one of message XML.
#pragma once

#include "../COL/COLpageArena.h"
#include "../COL/COLstring.h"
#include "../XML/XMLexpatParser.h"

class ARFXnode;

constexpr unsigned ARFXmaximumDepth = 1000;

class ARFXminiDom : public XMLexpatParser
{
public:
   explicit ARFXminiDom(COLpageArena& Arena) : Arena(Arena) {}

   // Parses the bytes as one complete document into Root's children; a malformed document
   // throws the XML reader's error.
   void parse(const char* pText, int32_t Size, ARFXnode& Root);

   void startElement(const char* Name, const char** Attributes) override;
   void endElement(const char* Name) override;
   void characterData(const char* Data, int Length) override;

   // The bytes the XML reader was handed again during the last parse: a token (a comment, a
   // start tag, ...) not ended by the end of one piece is read again from its start with the
   // next one.
   int64_t bytesHeldOver() const { return HeldOver; }

private:
   // Notes the text held since Parent's start tag or its last child's end as text beside its
   // child elements, unless it is blanks and line ends only.
   void noteStrayText(ARFXnode& Parent);

   COLpageArena& Arena;
   COLstring Text;
   // The line of Text's first byte other than a blank or line end (0: none yet).
   unsigned TextLine = 0;
   ARFXnode* pCurrent = nullptr;
   unsigned Depth = 0;
   int64_t HeldOver = 0;
};
