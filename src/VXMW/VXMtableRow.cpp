// VXMtableRow: a view of one row of a VXMtable, to reach the row's sub-tables.
#include "VXMWcall.h"

#define VXMW_FILE "VXMtableRow"

struct VXMtableRowPrivate
{
   uint64_t RowIndex;
   VXMtable* pTable;
};

VXMtableRow::VXMtableRow(VXMtable* ipTable, uint64_t RowIndex) : pMember(nullptr)
{
   VXMW_CHECK(ipTable != NULL);
   uint64_t CountOfRow = 0;
   VXMW_CALL(_VXMtableCountOfRow(ipTable->TableHandle(), &CountOfRow));
   if (RowIndex >= CountOfRow)
      VXMWthrowCheck("Boundary error with row index for table.  This most commonly occurs when "
                     "users write code which attempts to access the first row of an empty "
                     "table.  Robust code should check that the Count of rows is at least 1 "
                     "before attempting to access data in the table.  See the FAQ on the "
                     "website.",
                     __LINE__, VXMW_FILE);
   pMember = new VXMtableRowPrivate{RowIndex, ipTable};
}

VXMtableRow::~VXMtableRow()
{
   delete pMember;
}

void* VXMtableRow::TableHandle() const
{
   return pMember->pTable->TableHandle();
}

uint64_t VXMtableRow::RowIndex() const
{
   return pMember->RowIndex;
}

VXMtable& VXMtableRow::SubTable(uint64_t SubTableIndex)
{
   VXMW_CHECK(pMember->pTable != NULL);
   // An index past the row's sub-tables is refused by the library, which names the table.
   return pMember->pTable->SubTable(pMember->RowIndex, SubTableIndex);
}
