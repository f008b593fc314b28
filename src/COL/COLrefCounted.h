// COLrefCounted: base of the shared, reference-counted values (errors handed out as handles,
// date-times, result tables, engines). The count is atomic: a host may hand an object to
// another thread between uses, and one object (a definition's life token, a cell's date-time,
// a sub-table) may be held by objects that different threads use at once.
#pragma once

#include <atomic>
#include <cstdint>

class COLrefCounted
{
public:
   COLrefCounted() : m_CountOfRef(0) {}
   // Copies start with a count of their own: the count is never copied.
   COLrefCounted(const COLrefCounted&) : m_CountOfRef(0) {}
   COLrefCounted& operator=(const COLrefCounted&) { return *this; }
   // Destroying an object that still has references is a fatal assertion.
   virtual ~COLrefCounted();

   // Adds a reference and returns the new count. A new reference is always made from one
   // already held, so no ordering is needed.
   int64_t AddRef() { return m_CountOfRef.fetch_add(1, std::memory_order_relaxed) + 1; }
   // Drops a reference; the last one deletes the object. Returns the remaining count (0 once
   // the object is gone). Releasing an unreferenced object is a failed precondition.
   int64_t Release();
   int64_t referenceCount() const { return m_CountOfRef.load(std::memory_order_relaxed); }

private:
   std::atomic<int64_t> m_CountOfRef;
};
