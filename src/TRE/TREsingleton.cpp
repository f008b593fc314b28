#include "TREsingleton.h"

#include "COLimage.h"

COLmutex& TREsingletonMutex()
{
   // Built on first use (thread-safe static initialisation) and deliberately never freed while
   // the process runs, so singletons stay reachable from destructors that run at exit.
   static COLmutex* pMutex = COLimageKeep(new COLmutex());
   return *pMutex;
}
