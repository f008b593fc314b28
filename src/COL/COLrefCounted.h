// COLrefCounted: base of the shared, reference-counted values (errors handed out as handles,
// date-times, result tables, engines). The count is atomic: a host may hand an object to
// another thread between uses, and one object (a definition's life token, a cell's date-time,
// a sub-table) may be held by objects that different threads use at once.
//
// The references a host takes through the C interface are counted apart as well (they are
// part of the count too): an object that its owner holds (a sub-table, a tree node, a cell's
// date-time) has a count above 0 and is still not the host's to release, and a release the
// host owes nothing for must be refused, not taken from the owner. The two counts are 32 bits
// each, so that an object stays as small as it was.
#pragma once

#include <atomic>
#include <cstdint>

class COLrefCounted
{
public:
   COLrefCounted() : m_CountOfRef(0), m_CountOfHostRef(0) {}
   // Copies start with a count of their own: the count is never copied.
   COLrefCounted(const COLrefCounted&) : m_CountOfRef(0), m_CountOfHostRef(0) {}
   COLrefCounted& operator=(const COLrefCounted&) { return *this; }
   // Destroying an object that still has references is a fatal assertion.
   virtual ~COLrefCounted();

   // Adds a reference and returns the new count. A new reference is always made from one
   // already held, so no ordering is needed.
   int64_t AddRef() { return int64_t(m_CountOfRef.fetch_add(1, std::memory_order_relaxed)) + 1; }
   // Drops a reference; the last one deletes the object. Returns the remaining count (0 once
   // the object is gone). Releasing an unreferenced object is a failed precondition.
   int64_t Release();
   int64_t referenceCount() const { return m_CountOfRef.load(std::memory_order_relaxed); }

   // A reference the host takes (and one of the count).
   void hostAddRef();
   // Drops one of the host's references and releases it as Release does; false, with nothing
   // changed, when the host holds none.
   bool hostRelease();
   int64_t hostReferenceCount() const { return m_CountOfHostRef.load(std::memory_order_relaxed); }

private:
   std::atomic<int32_t> m_CountOfRef;
   std::atomic<int32_t> m_CountOfHostRef;
};
