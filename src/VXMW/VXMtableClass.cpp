// VXMtable: one counted result table, with views of its sub-tables made on demand.
#include "VXMWcall.h"

#include <map>
#include <memory>
#include <new>
#include <utility>

// Gives C++ callers one result table of the library: reads and writes of rows, columns and cells
// become calls on a library handle. An object either holds a counted handle of its own or is a
// view that knows only its parent and a place in it. TableHandle() hides that difference, so the
// other methods ask it for the handle at each call and keep none. SubTable() and Row() return
// references to objects this table owns, which end with it at the latest.
#define VXMW_FILE "VXMtableClass"

struct VXMtablePrivate
{
   // The table's own handle, with a reference held; null for a sub-table view.
   void* TableHandle = nullptr;
   // A sub-table view stands for one place of its parent: the sub-table at RowIndex,
   // SubTableIndex as the parent is at each call. It holds no handle, so a parse that refills
   // or empties the parent never leaves it reading an earlier message.
   VXMtable* pParent = nullptr;
   uint64_t RowIndex = 0;
   uint64_t SubTableIndex = 0;
   // The views SubTable() handed out, kept until this object goes.
   std::map<std::pair<uint64_t, uint64_t>, std::unique_ptr<VXMtable>> SubTables;
   VXMtableRow* pRow = nullptr;
};

VXMtable::VXMtable() : pMember(new VXMtablePrivate)
{
   // The destructor does not run for an object whose constructor throws, so pMember has to be
   // freed here.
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
      // Null asks for a new table. Both cases then take one reference for this object, which the
      // destructor drops, so a caller's own reference to a passed handle stays the caller's.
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

VXMtable::VXMtable(VXMtable* pParent, uint64_t RowIndex, uint64_t SubTableIndex)
   : pMember(new VXMtablePrivate)
{
   pMember->pParent = pParent;
   pMember->RowIndex = RowIndex;
   pMember->SubTableIndex = SubTableIndex;
}

VXMtable::~VXMtable()
{
   pMember->SubTables.clear();
   delete pMember->pRow;
   // A view took no reference, so it releases none. VXMWdropError stands in for VXMW_CALL because
   // an exception that leaves a destructor ends the program.
   if (pMember->TableHandle != nullptr)
      VXMWdropError(_VXMtableRelease(TableHandle()));
   delete pMember;
}

void* VXMtable::TableHandle() const
{
   if (pMember->pParent == nullptr)
      return pMember->TableHandle;
   // The parent resolves its own handle first, so nested views climb to the table that holds one.
   // For view (0, 1) of view (2, 0), the library is asked for (2, 0) of that table, then for (0,
   // 1) of the result. No reference is added here, so the handle is for use at once.
   void* SubTable = nullptr;
   VXMW_CALL(_VXMtableSubTable(pMember->pParent->TableHandle(), pMember->RowIndex,
                               pMember->SubTableIndex, &SubTable));
   return SubTable;
}

uint64_t VXMtable::CountOfRow()
{
   uint64_t Count = 0;
   VXMW_CALL(_VXMtableCountOfRow(TableHandle(), &Count));
   return Count;
}

uint64_t VXMtable::CountOfColumn()
{
   uint64_t Count = 0;
   VXMW_CALL(_VXMtableCountOfColumn(TableHandle(), &Count));
   return Count;
}

const char* VXMtable::Name()
{
   const char* pName = nullptr;
   VXMW_CALL(_VXMtableName(TableHandle(), &pName));
   return pName;
}

uint64_t VXMtable::ColumnIndex(const char* pColumnName)
{
   uint64_t Index = 0;
   VXMW_CALL(_VXMtableColumnIndex(TableHandle(), pColumnName, &Index));
   return Index;
}

const char* VXMtable::ColumnName(uint32_t ColumnIndex)
{
   const char* pName = nullptr;
   VXMW_CALL(_VXMtableColumnName(TableHandle(), ColumnIndex, &pName));
   return pName;
}

uint32_t VXMtable::ColumnType(uint32_t ColumnIndex)
{
   uint32_t Type = 0;
   VXMW_CALL(_VXMtableColumnType(TableHandle(), ColumnIndex, &Type));
   return Type;
}

bool VXMtable::GetColumnIsKey(uint32_t ColumnIndex)
{
   uint64_t IsKey = 0;
   VXMW_CALL(_VXMtableGetColumnIsKey(TableHandle(), ColumnIndex, &IsKey));
   return IsKey != 0;
}

void VXMtable::AddRow()
{
   VXMW_CALL(_VXMtableAddRow(TableHandle()));
}

uint64_t VXMtable::CountOfSubTable()
{
   uint64_t Count = 0;
   VXMW_CALL(_VXMtableCountOfSubTable(TableHandle(), &Count));
   return Count;
}

VXMtable& VXMtable::SubTable(uint64_t RowIndex, uint64_t SubTableIndex)
{
   // The table as it is now says whether it has that sub-table.
   void* SubTable = nullptr;
   // Called for its refusal only: a missing place throws before the map gets an entry. The handle
   // is dropped, since the view finds its own.
   VXMW_CALL(_VXMtableSubTable(TableHandle(), RowIndex, SubTableIndex, &SubTable));
   // A repeated pair finds the view made the first time, and references handed out earlier stay
   // valid as others are added.
   std::unique_ptr<VXMtable>& View = pMember->SubTables[std::make_pair(RowIndex, SubTableIndex)];
   if (!View)
      View.reset(new VXMtable(this, RowIndex, SubTableIndex));
   return *View;
}

VXMtableRow& VXMtable::Row(uint64_t RowIndex)
{
   // The new view is made first, so a refused index leaves the previous one valid.
   VXMtableRow* pRow = new VXMtableRow(this, RowIndex);
   // A reference from an earlier Row() call dangles from here on, so the result of Row(0) must not
   // be used after Row(1) succeeds.
   delete pMember->pRow;
   pMember->pRow = pRow;
   return *pRow;
}

void VXMtable::SetString(uint64_t RowIndex, uint64_t ColumnIndex, const char* pValue)
{
   // The library takes the column before the row, here and in the other cell calls. Both are
   // uint64_t, so the compiler would not notice a swap: SetString(2, 5, p) must pass 5, then 2.
   VXMW_CALL(_VXMtableSetStringA(TableHandle(), ColumnIndex, RowIndex, pValue));
}

void VXMtable::SetDouble(uint64_t RowIndex, uint64_t ColumnIndex, double Value)
{
   VXMW_CALL(_VXMtableSetDouble(TableHandle(), ColumnIndex, RowIndex, Value));
}

void VXMtable::SetInteger(uint64_t RowIndex, uint64_t ColumnIndex, int64_t Value)
{
   VXMW_CALL(_VXMtableSetInteger(TableHandle(), ColumnIndex, RowIndex, Value));
}

void VXMtable::SetDateTime(uint64_t RowIndex, uint64_t ColumnIndex, const VXMdateTime& Value)
{
   VXMW_CALL(
      _VXMtableSetDateTime(TableHandle(), ColumnIndex, RowIndex, Value.DateTimeHandle()));
}

const char* VXMtable::GetString(uint64_t RowIndex, uint64_t ColumnIndex)
{
   const char* pValue = nullptr;
   VXMW_CALL(_VXMtableGetStringA(TableHandle(), ColumnIndex, RowIndex, &pValue));
   return pValue;
}

double VXMtable::GetDouble(uint64_t RowIndex, uint64_t ColumnIndex)
{
   double Value = 0;
   VXMW_CALL(_VXMtableGetDouble(TableHandle(), ColumnIndex, RowIndex, &Value));
   return Value;
}

int64_t VXMtable::GetInteger(uint64_t RowIndex, uint64_t ColumnIndex)
{
   int64_t Value = 0;
   VXMW_CALL(_VXMtableGetInteger(TableHandle(), ColumnIndex, RowIndex, &Value));
   return Value;
}

VXMdateTime VXMtable::GetDateTime(uint64_t RowIndex, uint64_t ColumnIndex)
{
   void* DateTime = nullptr;
   VXMW_CALL(_VXMtableGetDateTime(TableHandle(), ColumnIndex, RowIndex, &DateTime));
   return VXMdateTime(DateTime);
}

int32_t VXMtable::State(uint64_t RowIndex, uint64_t ColumnIndex)
{
   uint64_t State = 0;
   VXMW_CALL(_VXMtableState(TableHandle(), ColumnIndex, RowIndex, &State));
   return int32_t(State);
}

bool VXMtable::IsNull(uint64_t RowIndex, uint64_t ColumnIndex)
{
   // The library writes this flag as a single byte, unlike the 64-bit flags of GetColumnIsKey()
   // and IsNode().
   unsigned char IsNull = 0;
   VXMW_CALL(_VXMtableIsNull(TableHandle(), ColumnIndex, RowIndex, &IsNull));
   return IsNull != 0;
}

void VXMtable::SetNull(uint64_t RowIndex, uint64_t ColumnIndex)
{
   VXMW_CALL(_VXMtableSetNull(TableHandle(), ColumnIndex, RowIndex));
}

bool VXMtable::IsNode()
{
   void* TableGrammar = nullptr;
   VXMW_CALL(_VXMtableGetTableGrammar(TableHandle(), &TableGrammar));
   VXMW_CHECK(TableGrammar != NULL);
   uint64_t IsNode = 0;
   VXMW_CALL(_VXMtableGrammarGetIsNode(TableGrammar, &IsNode));
   return IsNode != 0;
}

VXMstring VXMtable::Dump()
{
   char* pBuffer = nullptr;
   VXMW_CALL(_VXMtableDump(TableHandle(), &pBuffer));
   // The text is taken over before the buffer goes back to the library, which made it and so has
   // to free it.
   VXMstring Text(pBuffer);
   VXMW_CALL(_VXMtableFreeBuffer(&pBuffer));
   return Text;
}
