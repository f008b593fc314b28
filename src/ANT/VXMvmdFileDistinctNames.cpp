#include "VXMvmdFileDistinctNames.h"

#include "../COL/COLerror.h"

COLstring VXMvmdFileQuoted(const COLstring& Name)
{
   return COLstring("`") + Name + "'";
}

void VXMvmdFileDistinctNames::add(const COLstring& Name)
{
   if (!Seen.insert(std::string(Name.c_str(), static_cast<size_t>(Name.size()))).second)
      throw COLerror("Two " + Kinds + " are named " + VXMvmdFileQuoted(Name) + ".", __LINE__, File,
                     0x80000100);
}
