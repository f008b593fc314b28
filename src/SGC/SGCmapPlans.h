// SGCmapPlans: what the mapping needs to fill the cells of a row, worked out once per kind of
// row and kept: for each column the map item's address, the column's type and the type of the
// value the address names. A kind of row is a table grammar node filled from one message item
// (and, for rows from a field's repeats, one field of it). The plans hold pointers into the
// definitions: they are valid while no definition changes (see SGCplans).
#pragma once

#include "SGCmap.h"

#include "../VXM/VXMdataType.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class VXMmessageGrammar;
class VXMtableGrammarInternal;
class VXMtableInternal;
class VXMtableMapSet;

// What the cells of one column need on every row; the type of the value is looked up at the
// first value, as a column whose values are all absent needs none.
struct SGCcolumnPlan
{
   SGCaddressLevels Address;
   VXMdataType ColumnType = VXMstringType;
   enum : uint8_t
   {
      NotLookedUp,
      Typed,
      Untyped
   } TypeState = NotLookedUp;
   SGCmapValueType Type;
};

class SGCmapPlans
{
public:
   // The plans of the first Columns columns of a row of pMap filled from pRule (FieldIndex
   // 0xFFFFFFFF: from the item itself), made when first asked for. The pointer stays valid
   // until the plans are cleared.
   SGCcolumnPlan* columns(const VXMtableGrammarInternal* pMap, const VXMmessageGrammar* pRule,
                          uint32_t FieldIndex, const VXMtableMapSet& MapSet,
                          const VXMtableInternal& Table, uint64_t Columns);
   void clear();

private:
   struct Key
   {
      const VXMtableGrammarInternal* pMap;
      const VXMmessageGrammar* pRule;
      uint32_t FieldIndex;
      bool operator==(const Key& Other) const
      {
         return pMap == Other.pMap && pRule == Other.pRule && FieldIndex == Other.FieldIndex;
      }
   };
   struct KeyHash
   {
      size_t operator()(const Key& Of) const;
   };

   // Node-based: a plan keeps its place while others are added.
   std::unordered_map<Key, std::vector<SGCcolumnPlan>, KeyHash> m_Plans;
   // The plan asked for last: rows of one kind mostly follow each other.
   Key m_LastKey{nullptr, nullptr, 0};
   std::vector<SGCcolumnPlan>* m_pLast = nullptr;
};
