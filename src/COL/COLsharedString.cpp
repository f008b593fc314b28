#include "COLsharedString.h"

#include <cstring>

COLsharedString* COLsharedString::of(COLref<COLsharedString>& Cache, const COLstring& Text)
{
   COLsharedString* pShared = Cache.get();
   if (pShared && pShared->Text.size() == Text.size() &&
       std::memcmp(pShared->Text.c_str(), Text.c_str(), size_t(Text.size())) == 0)
      return pShared;
   Cache = new COLsharedString(Text);
   return Cache.get();
}
