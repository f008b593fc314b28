// VXMtable: one counted result table, with wrappers for its sub-tables built on demand.
#include "VXMWcall.h"

#include <new>

#define VXMW_FILE "VXMtableClass"

struct VXMtablePrivate
{
   uint64_t CountOfSubTable = 0;
   // One wrapper per sub-table at RowIndex * CountOfSubTable + SubTableIndex; null when not built.
   VXMtable** ppTableList = nullptr;
   // The rows the list was built for: it is freed and bounded by this count, so rows added
   // behind this object's back neither leak nor read past the list.
   uint64_t CountOfListRow = 0;
   void* TableHandle = nullptr;
   VXMtableRow* pRow = nullptr;
};

VXMtable::VXMtable() : pMember(new VXMtablePrivate)
{
   try
   {
      VXMW_CALL(_VXMtableCreate(&pMember->TableHandle));
      VXMW_CALL(_VXMtableAddRef(pMember->TableHandle));
   }
   catch (...)
   {
      delete pMember;
      throw;
   }
}

VXMtable::VXMtable(void* TableHandle) : pMember(new VXMtablePrivate)
{
   try
   {
      if (TableHandle == nullptr)
         VXMW_CALL(_VXMtableCreate(&TableHandle));
      VXMW_CALL(_VXMtableAddRef(TableHandle));
      pMember->TableHandle = TableHandle;
   }
   catch (...)
   {
      delete pMember;
      throw;
   }
}

VXMtable::~VXMtable()
{
   freeSubTableList();
   delete pMember->pRow;
   VXMWdropError(_VXMtableRelease(pMember->TableHandle));
   delete pMember;
}

void VXMtable::buildSubTableList()
{
   if (pMember->ppTableList != nullptr)
      return;
   uint64_t CountOfSubTable = 0, CountOfRow = 0;
   VXMW_CALL(_VXMtableCountOfSubTable(pMember->TableHandle, &CountOfSubTable));
   VXMW_CALL(_VXMtableCountOfRow(pMember->TableHandle, &CountOfRow));
   uint64_t Size = CountOfRow * CountOfSubTable;
   VXMtable** ppList = new VXMtable*[Size == 0 ? 1 : Size]();
   pMember->ppTableList = ppList;
   pMember->CountOfSubTable = CountOfSubTable;
   pMember->CountOfListRow = CountOfRow;
   for (uint64_t s = 0; s < CountOfSubTable; ++s)
      for (uint64_t r = 0; r < CountOfRow; ++r)
      {
         void* SubTable = nullptr;
         void* Failure = _VXMtableSubTable(pMember->TableHandle, r, s, &SubTable);
         if (Failure != nullptr)
         {
            freeSubTableList();
            VXMWthrowCall(Failure, __LINE__, VXMW_FILE);
         }
         try
         {
            ppList[r * CountOfSubTable + s] = new VXMtable(SubTable);
         }
         catch (...)
         {
            freeSubTableList();
            throw;
         }
      }
}

void VXMtable::freeSubTableList()
{
   if (pMember->ppTableList == nullptr)
      return;
   uint64_t Size = pMember->CountOfListRow * pMember->CountOfSubTable;
   for (uint64_t i = 0; i < Size; ++i)
      delete pMember->ppTableList[i];
   delete[] pMember->ppTableList;
   pMember->ppTableList = nullptr;
   pMember->CountOfListRow = 0;
}

void* VXMtable::TableHandle() const
{
   return pMember->TableHandle;
}

uint64_t VXMtable::CountOfRow()
{
   uint64_t Count = 0;
   VXMW_CALL(_VXMtableCountOfRow(pMember->TableHandle, &Count));
   return Count;
}

uint64_t VXMtable::CountOfColumn()
{
   uint64_t Count = 0;
   VXMW_CALL(_VXMtableCountOfColumn(pMember->TableHandle, &Count));
   return Count;
}

const char* VXMtable::Name()
{
   const char* pName = nullptr;
   VXMW_CALL(_VXMtableName(pMember->TableHandle, &pName));
   return pName;
}

uint64_t VXMtable::ColumnIndex(const char* pColumnName)
{
   uint64_t Index = 0;
   VXMW_CALL(_VXMtableColumnIndex(pMember->TableHandle, pColumnName, &Index));
   return Index;
}

const char* VXMtable::ColumnName(uint32_t ColumnIndex)
{
   const char* pName = nullptr;
   VXMW_CALL(_VXMtableColumnName(pMember->TableHandle, ColumnIndex, &pName));
   return pName;
}

uint32_t VXMtable::ColumnType(uint32_t ColumnIndex)
{
   uint32_t Type = 0;
   VXMW_CALL(_VXMtableColumnType(pMember->TableHandle, ColumnIndex, &Type));
   return Type;
}

bool VXMtable::GetColumnIsKey(uint32_t ColumnIndex)
{
   uint64_t IsKey = 0;
   VXMW_CALL(_VXMtableGetColumnIsKey(pMember->TableHandle, ColumnIndex, &IsKey));
   return IsKey != 0;
}

void VXMtable::AddRow()
{
   freeSubTableList();
   VXMW_CALL(_VXMtableAddRow(pMember->TableHandle));
}

uint64_t VXMtable::CountOfSubTable()
{
   buildSubTableList();
   return pMember->CountOfSubTable;
}

VXMtable& VXMtable::SubTable(uint64_t RowIndex, uint64_t SubTableIndex)
{
   buildSubTableList();
   VXMW_CHECK(SubTableIndex < pMember->CountOfSubTable);
   VXMW_CHECK(RowIndex < pMember->CountOfListRow);
   VXMW_CHECK(pMember->ppTableList[RowIndex * pMember->CountOfSubTable + SubTableIndex] != NULL);
   return *pMember->ppTableList[RowIndex * pMember->CountOfSubTable + SubTableIndex];
}

VXMtableRow& VXMtable::Row(uint64_t RowIndex)
{
   // The new view is made first, so a refused index leaves the previous one valid.
   VXMtableRow* pRow = new VXMtableRow(this, RowIndex);
   delete pMember->pRow;
   pMember->pRow = pRow;
   return *pRow;
}

void VXMtable::SetString(uint64_t RowIndex, uint64_t ColumnIndex, const char* pValue)
{
   VXMW_CALL(_VXMtableSetStringA(pMember->TableHandle, ColumnIndex, RowIndex, pValue));
}

void VXMtable::SetDouble(uint64_t RowIndex, uint64_t ColumnIndex, double Value)
{
   VXMW_CALL(_VXMtableSetDouble(pMember->TableHandle, ColumnIndex, RowIndex, Value));
}

void VXMtable::SetInteger(uint64_t RowIndex, uint64_t ColumnIndex, int64_t Value)
{
   VXMW_CALL(_VXMtableSetInteger(pMember->TableHandle, ColumnIndex, RowIndex, Value));
}

void VXMtable::SetDateTime(uint64_t RowIndex, uint64_t ColumnIndex, const VXMdateTime& Value)
{
   VXMW_CALL(
      _VXMtableSetDateTime(pMember->TableHandle, ColumnIndex, RowIndex, Value.DateTimeHandle()));
}

const char* VXMtable::GetString(uint64_t RowIndex, uint64_t ColumnIndex)
{
   const char* pValue = nullptr;
   VXMW_CALL(_VXMtableGetStringA(pMember->TableHandle, ColumnIndex, RowIndex, &pValue));
   return pValue;
}

double VXMtable::GetDouble(uint64_t RowIndex, uint64_t ColumnIndex)
{
   double Value = 0;
   VXMW_CALL(_VXMtableGetDouble(pMember->TableHandle, ColumnIndex, RowIndex, &Value));
   return Value;
}

int64_t VXMtable::GetInteger(uint64_t RowIndex, uint64_t ColumnIndex)
{
   int64_t Value = 0;
   VXMW_CALL(_VXMtableGetInteger(pMember->TableHandle, ColumnIndex, RowIndex, &Value));
   return Value;
}

VXMdateTime VXMtable::GetDateTime(uint64_t RowIndex, uint64_t ColumnIndex)
{
   void* DateTime = nullptr;
   VXMW_CALL(_VXMtableGetDateTime(pMember->TableHandle, ColumnIndex, RowIndex, &DateTime));
   return VXMdateTime(DateTime);
}

int32_t VXMtable::State(uint64_t RowIndex, uint64_t ColumnIndex)
{
   uint64_t State = 0;
   VXMW_CALL(_VXMtableState(pMember->TableHandle, ColumnIndex, RowIndex, &State));
   return int32_t(State);
}

bool VXMtable::IsNull(uint64_t RowIndex, uint64_t ColumnIndex)
{
   unsigned char IsNull = 0;
   VXMW_CALL(_VXMtableIsNull(pMember->TableHandle, ColumnIndex, RowIndex, &IsNull));
   return IsNull != 0;
}

void VXMtable::SetNull(uint64_t RowIndex, uint64_t ColumnIndex)
{
   VXMW_CALL(_VXMtableSetNull(pMember->TableHandle, ColumnIndex, RowIndex));
}

bool VXMtable::IsNode()
{
   void* TableGrammar = nullptr;
   VXMW_CALL(_VXMtableGetTableGrammar(pMember->TableHandle, &TableGrammar));
   VXMW_CHECK(TableGrammar != NULL);
   uint64_t IsNode = 0;
   VXMW_CALL(_VXMtableGrammarGetIsNode(TableGrammar, &IsNode));
   return IsNode != 0;
}

VXMstring VXMtable::Dump()
{
   char* pBuffer = nullptr;
   VXMW_CALL(_VXMtableDump(pMember->TableHandle, &pBuffer));
   VXMstring Text(pBuffer);
   VXMW_CALL(_VXMtableFreeBuffer(&pBuffer));
   return Text;
}
