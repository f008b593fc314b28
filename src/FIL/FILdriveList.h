// FILdriveList: the list of drive names, which is empty on this platform.
#pragma once

#include "../COL/COLstring.h"
#include "../COL/COLvector.h"

class FILdriveList
{
public:
   FILdriveList() = default;
   ~FILdriveList() = default;

   unsigned count() const { return static_cast<unsigned>(m_Drives.size()); }
   const COLstring& item(unsigned Index) const { return m_Drives[static_cast<int>(Index)]; }
   void refresh() {}

private:
   COLvector<COLstring> m_Drives;
};
