// SGMcounted: the reference count of the element objects of the string-pool message model
// (segments, repeats, fields, components, values). A large message makes millions of them, and
// a field of one value is four nested objects: the count is 31 bits and there is no virtual
// table, so that count and value share the object's first eight bytes.
//
// The last reference destroys the object as its own class T. An object that lives inside the
// memory of its parent's vector (see SGMvector) is marked so: it is then destroyed but not freed.
// Counting is not atomic: the model stays inside the engine that built it, used by one thread
// at a time.
#pragma once

#include "../COL/COLcheck.h"

#include <cstdint>

template <class T> class SGMcounted
{
public:
   SGMcounted() = default;
   // Copies start with a count of their own; whether an object lives inside a vector is a
   // property of its place, never copied.
   SGMcounted(const SGMcounted&) {}
   SGMcounted& operator=(const SGMcounted&) { return *this; }

   // Adds a reference and returns the new count.
   int64_t AddRef()
   {
      COL_PRE_AT("SGMcounted", referenceCount() < int64_t(CountMask));
      return int64_t(++m_Count & CountMask);
   }
   // Drops a reference; the last one destroys the object. Returns the remaining count.
   int64_t Release()
   {
      // The texts of COLrefCounted's checks: scripts see the same failure for every class.
      COL_CHECK_IMPL_(0, referenceCount() > 0, "m_CountOfRef > 0", nullptr, "COLrefCounted");
      if ((--m_Count & CountMask) != 0)
         return int64_t(m_Count & CountMask);
      T* pObject = static_cast<T*>(this);
      if (m_Count & InsideVector)
         pObject->~T();
      else
         delete pObject;
      return 0;
   }
   int64_t referenceCount() const { return int64_t(m_Count & CountMask); }

   // Marks an object made in memory its owner keeps (SGMvector's first element).
   void markInsideVector() { m_Count |= InsideVector; }

protected:
   // Destroying an object that still has references is a fatal assertion.
   ~SGMcounted()
   {
      COL_ASSERT_IMPL_(referenceCount() == 0, "0 == m_CountOfRef", "COLrefCounted");
   }

private:
   static constexpr uint32_t InsideVector = 0x80000000u;
   static constexpr uint32_t CountMask = 0x7FFFFFFFu;
   uint32_t m_Count = 0;
};
