// How definition errors quote a name or an id: `Name'.
#pragma once

#include "../COL/COLstring.h"

inline COLstring VXMquotedName(const COLstring& Name)
{
   return COLstring("`") + Name + "'";
}
