/*
 * Refuses a name already in the set of those added.
 */
#include "VXMvmdFileDistinctNames.h"

#include "../VXM/VXMquotedName.h"
#include "ANTvalues.h"

void VXMvmdFileDistinctNames::add(const COLstring& Name)
{
   // Compared by size, so names differing only after a zero byte stay distinct.
   if (!Seen.insert(std::string(Name.c_str(), static_cast<size_t>(Name.size()))).second)
      ANTthrow("Two " + Kinds + " are named " + VXMquotedName(Name) + ".", __LINE__, File);
}
