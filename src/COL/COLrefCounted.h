// COLrefCounted: base of the shared, reference-counted values (errors handed out as handles,
// date-times, result tables, engines). The count is plain, not atomic: an object is referenced
// from one thread at a time, or under the lock of its owner.
#pragma once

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

   // Adds a reference and returns the new count.
   int64_t AddRef() { return ++m_CountOfRef; }
   // Drops a reference; the last one deletes the object. Returns the remaining count (0 once
   // the object is gone). Releasing an unreferenced object is a failed precondition.
   int64_t Release();
   int64_t referenceCount() const { return m_CountOfRef; }

private:
   int64_t m_CountOfRef;
};
