// ARFXreader: the archive reader over an XML document. The constructor parses the whole text
// into a tree; lookups then search the children of the current element in document order by
// element name and attribute name (the attribute value is an output, never compared). The tree
// lives in the reader's own page arena and goes back to the system with the reader.
//
// The tree holds the document's characters; an attribute value or property text becomes the
// engine's text (ARFXcharacters.h) as it is read, and one that 8-bit text cannot hold fails the
// load there, naming the element, its line and the character. A property read with utf8 set
// comes as UTF-8 in either mode.
//
// The reader notes what an element still held, unread, when it was ended: a document that
// holds an element its reader does not know (misspelt or misplaced) can be refused by name and
// line instead of being read without it. An element looked up by one attribute (or by none)
// whose name is found only with another attribute fails the lookup at once with that text, and
// so does one the lookup finds holding what no reading takes: a second attribute, text beside
// its elements (or in an element read for its elements), or an element inside a value.
#pragma once

#include "../ARF/ARFarchive.h"
#include "../COL/COLpageArena.h"
#include "ARFXnode.h"

#include <cstdint>

// An element left unread inside an element the reading ended.
struct ARFXunread
{
   COLstring Name;
   COLstring AttributeName; // empty when it has none
   unsigned Line = 0;
   // " in Parent on line M", or "" for the document's root element, which has no parent.
   COLstring InParent;

   // "unknown element `Name' [with the attribute `A'] on line N in Parent on line M: ..."
   COLstring description() const;
};

class ARFXreader : public ARFreader
{
public:
   // A malformed document throws the XML reader's error here.
   ARFXreader(const char* pText, int32_t Size);

   // The unread element of the lowest line, of all those in elements ended so far; false when
   // every one was read.
   bool firstUnread(ARFXunread& Unread) const;
   // The first element of the document whose name IsKnown refuses; false when there is none.
   bool firstUnknown(bool (*IsKnown)(const char* pName, size_t Size), ARFXunread& Unknown) const;

protected:
   bool doBeginElement(ARFelement& Element) override;
   bool doEndElement(const ARFelement& Element) override;
   bool doReadProperty(ARFproperty& Property) override;

private:
   // Fails naming pOther, when a lookup for an element with the attribute Wanted ("": none)
   // found its element's name only there, with another attribute or without the one wanted.
   static void refuseOtherAttribute(const ARFXnode* pOther, const COLstring& Wanted);
   // Fails naming what Node holds that the reading would pass over: a second attribute, and
   // for an element read for its elements (IsValue false) text beside them or in it, for a
   // value an element inside it.
   static void refuseUnreadParts(const ARFXnode& Node, bool IsValue);

   COLpageArena Arena;
   ARFXnode Root;
   ARFXnode* pCurrent;
   const ARFXnode* pUnread = nullptr;
};
