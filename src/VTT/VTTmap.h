// VTTmap: the correspondence from reflected objects to the runtime objects the copy made from
// them, keyed by object identity. Entry i pairs the i-th reflected object of a kind with the
// i-th runtime object of that kind. An object that was never paired (null included) maps to
// null.
#pragma once

#include "COLhashmap.h"

template <class From, class To> class VTTmap
{
public:
   void pair(const From* pFrom, To* pTo) { Map[pFrom] = pTo; }
   To* operator[](const From* pFrom) { return Map[pFrom]; }
   void clear() { Map.removeAll(); }

private:
   COLhashmap<const From*, To*> Map;
};
