/*
 * Forwards writes and flushes to a stdio stream, skipping writes of no bytes.
 */
#include "COLsinkFileHandle.h"

unsigned COLsinkFileHandle::write(const void* Data, unsigned Size)
{
   if (Size == 0)
      return 0;
   std::fwrite(Data, 1, Size, m_pHandle);
   return Size;
}

void COLsinkFileHandle::flush() { std::fflush(m_pHandle); }
