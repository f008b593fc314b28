// COLpairingMap: which object of one set stands for which object of another, as the definition
// copy engines pair the objects of an archive engine and a runtime engine (either way).
#pragma once

#include <unordered_map>

// Objects of type From paired with objects of type To; an absent key resolves to null.
template <class From, class To> class COLpairingMap
{
public:
   void clear() { Map.clear(); }
   void pair(const From* pFrom, To* pTo) { Map[pFrom] = pTo; }
   To* operator[](const From* pFrom) const
   {
      const auto Found = Map.find(pFrom);
      return Found == Map.end() ? nullptr : Found->second;
   }

private:
   std::unordered_map<const From*, To*> Map;
};
