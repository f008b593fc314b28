/*
 * Hands back the cached string while its text still matches, and otherwise replaces it.
 */
#include "COLsharedString.h"

#include <cstring>

COLsharedString* COLsharedString::of(COLref<COLsharedString>& Cache, const COLstring& Text)
{
   COLsharedString* pShared = Cache.get();
   if (pShared && pShared->hasText(Text))
      return pShared;
   Cache = new COLsharedString(Text);
   return Cache.get();
}
