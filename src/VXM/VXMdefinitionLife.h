// VXMdefinitionLife: how a result table tells whether the definition object it was bound to
// (a table-grammar node or a table definition) still exists and still has the shape the table
// was built for. The object owns one and ends it when it is destroyed; a table keeps a counted
// reference, so it can still ask once the object is gone (a reload, a clear, a removal or the
// engine's release). The shape count moves on every change that would make a filled table's
// rows disagree with the object: children, kind, bound table, columns and their types.
//
// Tables filled from one object share its token, and those tables may be used on several threads
// at once: the count (COLrefCounted) is atomic, and so are the flag and the shape count.
#pragma once

#include "../COL/COLrefCounted.h"

#include <atomic>
#include <cstdint>

class VXMdefinitionLife : public COLrefCounted
{
public:
   bool isAlive() const { return Alive.load(std::memory_order_acquire); }
   void end() { Alive.store(false, std::memory_order_release); }
   uint64_t shape() const { return Shape.load(std::memory_order_acquire); }
   void shapeChanged() { Shape.fetch_add(1, std::memory_order_acq_rel); }

private:
   std::atomic<bool> Alive{true};
   std::atomic<uint64_t> Shape{0};
};
