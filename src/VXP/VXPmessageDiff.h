// The message diff: compares two message texts of the engine's current configuration node by
// node and writes their differences as rows of an HTML table. Both texts are read by the
// simple parse (inbound main script, split, segments named) into trees of their own, so the
// caller's parse context is left untouched. Every message text written into the page is
// HTML-escaped.
#pragma once

#include "../COL/COLostream.h"
#include "../COL/COLstring.h"

#include <vector>

class VXMengineInternal;
class VXMuntypedMessageTree;

// The HTML rows; CountOfDifference receives the number of "unequal" rows.
COLstring VXPmessageDiff(VXMengineInternal& Engine, const char* pFirst, const char* pSecond,
                         unsigned& CountOfDifference);

class VXPmessageDiffer
{
public:
   enum Side
   {
      LeftSide,
      RightSide
   };

   // Writes into Output through a stream of its own (line end: a line feed).
   explicit VXPmessageDiffer(COLstring& Output);

   // Compares nodes A and B of tree level Level (0: the roots); Repeat is the field repeat
   // the nodes belong to.
   void compare(VXMuntypedMessageTree& A, VXMuntypedMessageTree& B, unsigned Repeat,
                unsigned Level);
   // Sub-nodes First to End - 1 of Node that only one side has.
   void writeRemainder(VXMuntypedMessageTree& Node, unsigned First, unsigned End,
                       unsigned Repeat, Side Where, unsigned Level);
   // The address cell and the value cell of Node at sub-node index Index.
   void writeCells(const VXMuntypedMessageTree& Node, unsigned Index, unsigned Repeat,
                   unsigned Level);
   void writeEmptyCells();
   unsigned countOfDifference() const { return CountOfDifference; }
   COLostream& stream() { return Stream; }

private:
   void setPath(unsigned Level, unsigned Index);
   void writeText(const char* pText);

   std::vector<unsigned> Path;
   COLostream Stream;
   unsigned CountOfDifference = 0;
};
