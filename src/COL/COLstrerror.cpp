#include "COLstrerror.h"

#include "COLmutex.h"

#include <cstdlib>
#include <cstring>

namespace
{
COLmutex* StrerrorMutex = nullptr;
COLonceControl StrerrorOnce = COL_ONCE_INIT;

void destroyStrerrorMutex()
{
   delete StrerrorMutex;
   StrerrorMutex = nullptr;
}

void createStrerrorMutex()
{
   StrerrorMutex = new COLmutex;
   std::atexit(destroyStrerrorMutex);
}
} // namespace

COLstring COLstrerror(int Number)
{
   if (Number == 0)
      return COLstring("No error info. (errno may not have been set - it was 0)");
   COLonce(&StrerrorOnce, createStrerrorMutex);
   if (StrerrorMutex == nullptr) // after process exit began
      return COLstrerrorUnlocked(Number);
   StrerrorMutex->lock();
   COLstring Text(std::strerror(Number));
   StrerrorMutex->unlock();
   return Text;
}

COLstring COLstrerrorUnlocked(int Number) { return COLstring(std::strerror(Number)); }
