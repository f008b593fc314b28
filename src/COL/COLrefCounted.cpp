#include "COLrefCounted.h"

#include "COLcheck.h"

COLrefCounted::~COLrefCounted()
{
   COL_ASSERT(0 == m_CountOfRef);
}

int64_t COLrefCounted::Release()
{
   COL_PRE(m_CountOfRef > 0);
   if (--m_CountOfRef == 0)
   {
      delete this;
      return 0;
   }
   return m_CountOfRef;
}
