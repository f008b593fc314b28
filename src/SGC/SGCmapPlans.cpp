/*
 * Builds and keeps column plans per kind of row: a request tries the plan used last, then the map,
 * and lengthens a plan that holds fewer columns than asked for.
 */
#include "SGCmapPlans.h"

#include "../COL/COLcheck.h"
#include "../VXM/VXMmapItem.h"
#include "../VXM/VXMtableInternal.h"
#include "../VXM/VXMtableMapSet.h"

#include <functional>

size_t SGCmapPlans::KeyHash::operator()(const Key& Of) const
{
   const size_t Map = std::hash<const void*>()(Of.pMap);
   const size_t Rule = std::hash<const void*>()(Of.pRule);
   return Map ^ (Rule * 0x9E3779B97F4A7C15ull) ^ (size_t(Of.FieldIndex) << 7);
}

SGCcolumnPlan* SGCmapPlans::columns(const VXMtableGrammarInternal* pMap,
                                    const VXMmessageGrammar* pRule, uint32_t FieldIndex,
                                    const VXMtableMapSet& MapSet, const VXMtableInternal& Table,
                                    uint64_t Columns)
{
   const Key Wanted{pMap, pRule, FieldIndex};
   std::vector<SGCcolumnPlan>* pPlan = m_pLast;
   if (!pPlan || !(m_LastKey == Wanted))
   {
      pPlan = &m_Plans[Wanted];
      m_LastKey = Wanted;
      m_pLast = pPlan;
   }
   // A plan of 3 columns asked for 5 gains only columns 3 and 4, so value types already looked up
   // in the first ones are kept.
   if (pPlan->size() < Columns)
   {
      unsigned ItemCount = 0;
      const VXMmapItem* pItems = MapSet.mapItems(ItemCount);
      pPlan->reserve(Columns);
      for (uint64_t c = pPlan->size(); c < Columns; ++c)
      {
         COL_PRE(c < ItemCount);
         SGCcolumnPlan Column;
         Column.Address = SGCaddressLevels(pItems[c].nodeAddress());
         Column.ColumnType = Table.columnType(c);
         pPlan->push_back(Column);
      }
   }
   return pPlan->data();
}

void SGCmapPlans::clear()
{
   m_Plans.clear();
   // This points into the map just emptied; left set, the next request with the same key would use
   // a destroyed plan.
   m_pLast = nullptr;
}
