#include "COLstrerror.h"

#include "COLimage.h"
#include "COLmutex.h"

#include <cstring>
#include <mutex>

namespace
{
// Made on first use and kept to the end of the process: a call on another thread may still use
// it while the process exits.
COLmutex& strerrorMutex()
{
   static COLmutex* pMutex = COLimageKeep(new COLmutex);
   return *pMutex;
}
} // namespace

COLstring COLstrerror(int Number)
{
   if (Number == 0)
      return COLstring("No error info. (errno may not have been set - it was 0)");
   std::lock_guard<COLmutex> Guard(strerrorMutex());
   return COLstring(std::strerror(Number));
}

COLstring COLstrerrorUnlocked(int Number) { return COLstring(std::strerror(Number)); }
