// ARFXminiDom: builds the ARFXnode tree of a whole document in one pass of the XML reader.
// Only the first attribute of an element is kept. The text of an element is what its
// character data and CDATA sections held since the last start tag, so only leaves have
// meaningful text. Names, attribute values and texts are kept as the XML reader hands them on,
// the document's characters in UTF-8 whatever encoding it declares: the archive reader makes
// the engine's text of a value when it is read (ARFXcharacters.h), so that only a value, never
// a comment or text nothing reads, is held to the engine's text mode. Comments are not kept.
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
   COLpageArena& Arena;
   COLstring Text;
   ARFXnode* pCurrent = nullptr;
   unsigned Depth = 0;
   int64_t HeldOver = 0;
};
