// VXMdefinitionLife: how a result table tells whether the definition object it was bound to
// (a table-grammar node or a table definition) still exists and still has the shape the table
// was built for. The object owns one and ends it when it is destroyed; a table keeps a counted
// reference, so it can still ask once the object is gone (a reload, a clear, a removal or the
// engine's release). The shape count moves on every change that would make a filled table's
// rows disagree with the object: children, kind, bound table, columns and their types.
#pragma once

#include "../COL/COLrefCounted.h"

#include <cstdint>

class VXMdefinitionLife : public COLrefCounted
{
public:
   bool isAlive() const { return Alive; }
   void end() { Alive = false; }
   uint64_t shape() const { return Shape; }
   void shapeChanged() { ++Shape; }

private:
   bool Alive = true;
   uint64_t Shape = 0;
};
