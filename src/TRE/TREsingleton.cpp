#include "TREsingleton.h"

COLmutex& TREsingletonMutex()
{
   // Built on first use (thread-safe static initialisation) and deliberately never freed, so
   // singletons stay reachable from destructors that run at exit.
   static COLmutex* pMutex = new COLmutex();
   return *pMutex;
}
