#include "COLrefCounted.h"

#include "COLcheck.h"

COLrefCounted::~COLrefCounted()
{
   COL_ASSERT(0 == m_CountOfRef);
}

int64_t COLrefCounted::Release()
{
   // The sole holder needs no read-modify-write: nobody else can add a reference meanwhile.
   int32_t Count = m_CountOfRef.load(std::memory_order_acquire);
   if (Count == 1)
   {
      m_CountOfRef.store(0, std::memory_order_relaxed);
      delete this;
      return 0;
   }
   if (Count <= 0)
   {
      COL_PRE(m_CountOfRef > 0);
   }
   // Release ordering publishes this holder's writes; the acquire of the last one sees them all
   // before the object is destroyed.
   Count = m_CountOfRef.fetch_sub(1, std::memory_order_acq_rel) - 1;
   if (Count == 0)
   {
      delete this;
      return 0;
   }
   return Count;
}

void COLrefCounted::hostAddRef()
{
   AddRef();
   m_CountOfHostRef.fetch_add(1, std::memory_order_relaxed);
}

bool COLrefCounted::hostRelease()
{
   int32_t Held = m_CountOfHostRef.load(std::memory_order_relaxed);
   do
   {
      if (Held <= 0)
         return false;
   } while (!m_CountOfHostRef.compare_exchange_weak(Held, Held - 1, std::memory_order_relaxed));
   Release();
   return true;
}
