// The result-table family: walking and editing the tables a parse fills or a host builds to
// generate a message from. Nearly every member passes straight through to the table.
#include "vxm.h"

#include "VXMIframe.h"
#include "VXMIhostObjects.h"

#include "../COL/COLostream.h"
#include "../COL/COLthreadLocal.h"
#include "../VXM/VXMdataType.h"
#include "../VXM/VXMdateTimeInternal.h"
#include "../VXM/VXMtableDefinitionInternal.h"
#include "../VXM/VXMtableGrammarInternal.h"
#include "../VXM/VXMtableInternal.h"

#include <memory>

namespace
{
// The table as the host holds it, for reference counting only.
VXMtableInternal& heldTable(VXMhandle Handle)
{
   // Leaves out checkCurrent on purpose of its callers: a host must still be able to count
   // references on, and give back, a table whose message definition is gone.
   return VXMIhostTable(Handle, "VXMtableDll");
}

// The table for every other call: one whose message definition is gone or reshaped answers
// that, whatever the call, until a parse binds it afresh.
VXMtableInternal& table(VXMhandle Handle)
{
   VXMtableInternal& Table = heldTable(Handle);
   // Has to come before a caller touches the grammar or the table definition, since those belong
   // to the message definition that may be gone. It throws in that case, so the reference below is
   // returned for a current table.
   Table.checkCurrent();
   return Table;
}

VXMtableGrammarInternal& grammarOf(VXMtableInternal& Table)
{
   // The table's own check says when it has no grammar yet.
   (void)Table.isNode();
   // The pointer can be followed here because isNode() has already thrown for a table without a
   // grammar.
   return *Table.tableGrammar();
}

// The definition of a node table, once the column index is known to be one of its columns.
VXMtableDefinitionInternal& columnDefinitionOf(VXMtableInternal& Table, uint64_t ColumnIndex)
{
   // Must run before the definition is followed. A group has no columns, so no index passes for
   // one and its missing table definition is not dereferenced.
   Table.checkColumnIndex(ColumnIndex);
   return *Table.tableDefinition();
}

// The table's name: its table grammar's (a group's own name, a segment table's that of its
// table definition), which lives as long as that definition and name.
const char* nameOf(VXMtableInternal& Table)
{
   return grammarOf(Table).name().c_str();
}

// The text of the last cell the calling thread read, kept until the thread's next read. Out
// of line, so that a caller looks the thread-local object up once.
COLthreadLocal<COLstring> CellTextOfThread;

__attribute__((noinline)) COLstring& cellTextOfThread()
{
   // Gives the calling thread its own string, so reads on two threads do not overwrite each
   // other's text.
   return CellTextOfThread.get();
}
} // namespace

extern "C" {

VXMhandle _VXMtableCreate(VXMhandle* pTable)
{
   return VXMIprotect(VXMIwrites(pTable), [&] {
      // The smart pointer owns the table until its handle has been made. If VXMIhandOutTable
      // throws, the table is deleted and not leaked.
      std::unique_ptr<VXMtableInternal> Made(new VXMtableInternal);
      *pTable = VXMIhandOutTable(Made.get());
      // From here the host answers for the table. It starts without a reference, so the host takes
      // one with _VXMtableAddRef before it calls _VXMtableRelease.
      Made.release();
   });
}

VXMhandle _VXMtableAddRef(VXMhandle Table)
{
   // A null handle counts as nothing to do, here and in _VXMtableRelease, so a host need not test
   // for it first.
   if (Table == nullptr)
      return nullptr;
   // Uses heldTable, not table, so the count can still be raised when the table is out of date.
   return VXMIprotect([&] { heldTable(Table).hostAddRef(); });
}

VXMhandle _VXMtableRelease(VXMhandle Table)
{
   if (Table == nullptr)
      return nullptr;
   return VXMIprotect(
       [&]
       {
          // The text is the advice for a host that releases a reference it does not hold. Create,
          // AddRef, Release is balanced; Create followed directly by Release is not, because the
          // count starts at 0.
          VXMIhostRelease(
              heldTable(Table), "table",
              "take one with _VXMtableAddRef first (a table from _VXMtableCreate starts "
              "with none, and a sub-table is its table's until the host takes one).",
              "VXMtableDll");
       });
}

VXMhandle _VXMtableGetTableGrammar(VXMhandle Table, VXMhandle* pGrammar)
{
   return VXMIprotect(VXMIwrites(pGrammar),
       [&]
       { *pGrammar = VXMIhandOut(table(Table).tableGrammar(), VXMdefinitionKind::TableGrammar); });
}

VXMhandle _VXMtableName(VXMhandle Table, const char** pName)
{
   // Same body as _VXMtableGetTableName below: two exported names for one answer, to be kept in
   // step.
   return VXMIprotect(VXMIwrites(pName), [&] { *pName = nameOf(table(Table)); });
}

VXMhandle _VXMtableGetTableName(VXMhandle Table, const char** pName)
{
   return VXMIprotect(VXMIwrites(pName), [&] { *pName = nameOf(table(Table)); });
}

VXMhandle _VXMtableIsNode(VXMhandle Table, uint64_t* pIsNode)
{
   return VXMIprotect(VXMIwrites(pIsNode), [&] { *pIsNode = table(Table).isNode() ? 1 : 0; });
}

VXMhandle _VXMtableCountOfColumn(VXMhandle Table, uint64_t* pCount)
{
   return VXMIprotect(VXMIwrites(pCount), [&] { *pCount = table(Table).countOfColumn(); });
}

VXMhandle _VXMtableCountOfRow(VXMhandle Table, uint64_t* pCount)
{
   return VXMIprotect(VXMIwrites(pCount), [&] { *pCount = table(Table).countOfRow(); });
}

VXMhandle _VXMtableCountOfSubTable(VXMhandle Table, uint64_t* pCount)
{
   // The count is cut to 32 bits before it is stored, so the upper half of the 64-bit result is
   // zero.
   return VXMIprotect(VXMIwrites(pCount),
                      [&] { *pCount = uint32_t(table(Table).countOfSubTable()); });
}

VXMhandle _VXMtableCountOfRowSubTable(VXMhandle Table, uint64_t RowIndex, uint64_t* pCount)
{
   return VXMIprotect(VXMIwrites(pCount),
                      [&] { *pCount = table(Table).countOfRowSubTable(RowIndex); });
}

VXMhandle _VXMtableSubTable(VXMhandle Table, uint64_t RowIndex, uint64_t SubTableIndex,
                            VXMhandle* pSubTable)
{
   // The sub-table still belongs to its parent table. A host that wants to keep the handle takes
   // its own reference with _VXMtableAddRef. Note that the row comes before the sub-table index
   // here, while the cell calls take the column before the row.
   return VXMIprotect(VXMIwrites(pSubTable),
       [&] { *pSubTable = VXMIhandOutTable(table(Table).subTable(RowIndex, SubTableIndex)); });
}

VXMhandle _VXMtableGetSubTable(VXMhandle Table, uint64_t RowIndex, uint64_t SubTableIndex,
                               VXMhandle* pSubTable)
{
   return VXMIprotect(VXMIwrites(pSubTable),
       [&] { *pSubTable = VXMIhandOutTable(table(Table).subTable(RowIndex, SubTableIndex)); });
}

VXMhandle _VXMtableGetRowSubTable(VXMhandle Table, uint64_t RowIndex, uint64_t SubTableIndex,
                                  VXMhandle* pSubTable)
{
   // Asks rowSubTable, not subTable as the two functions above do, so the three are not
   // interchangeable. It is the counterpart of _VXMtableCountOfRowSubTable.
   return VXMIprotect(VXMIwrites(pSubTable),
       [&] { *pSubTable = VXMIhandOutTable(table(Table).rowSubTable(RowIndex, SubTableIndex)); });
}

VXMhandle _VXMtableGetSubTableIndex(VXMhandle Table, const char* Name, uint64_t* pIndex)
{
   return VXMIprotect(VXMIwrites(pIndex),
                      [&] { *pIndex = table(Table).subTableIndex(VXMItext(Name)); });
}

VXMhandle _VXMtableGetSubTableNameToIndex(VXMhandle Table, const char* Name, uint64_t* pIndex)
{
   // Does the same as _VXMtableGetSubTableIndex under a second exported name.
   return VXMIprotect(VXMIwrites(pIndex),
                      [&] { *pIndex = table(Table).subTableIndex(VXMItext(Name)); });
}

VXMhandle _VXMtableColumnType(VXMhandle Table, uint32_t ColumnIndex, uint32_t* pType)
{
   // The column index is checked inside columnDefinitionOf before it is used to read the type. The
   // same holds for the column's name and key flag below.
   return VXMIprotect(VXMIwrites(pType),
      [&] { *pType = columnDefinitionOf(table(Table), ColumnIndex).columnType(ColumnIndex); });
}

VXMhandle _VXMtableColumnName(VXMhandle Table, uint32_t ColumnIndex, const char** pName)
{
   return VXMIprotect(VXMIwrites(pName), [&] {
      *pName = columnDefinitionOf(table(Table), ColumnIndex).columnName(ColumnIndex).c_str();
   });
}

VXMhandle _VXMtableColumnIndex(VXMhandle Table, const char* Name, uint64_t* pColumnIndex)
{
   return VXMIprotect(VXMIwrites(pColumnIndex), [&] {
      // Resolved once and kept, because both the grammar test and the lookup need it. The result
      // is 32 bits wide in either branch: for a group the host reads 4294967295, not a 64-bit
      // value with all bits set.
      VXMtableInternal& Target = table(Table);
      // A group has no columns: no name finds one (an unbound table fails).
      *pColumnIndex = grammarOf(Target).isNode()
                          ? uint32_t(Target.columnIndex(VXMItext(Name)))
                          : uint32_t(0xFFFFFFFFu);
   });
}

VXMhandle _VXMtableGetColumnIsKey(VXMhandle Table, uint32_t ColumnIndex, uint64_t* pIsKey)
{
   return VXMIprotect(VXMIwrites(pIsKey), [&] {
      *pIsKey = columnDefinitionOf(table(Table), ColumnIndex).columnIsKey(ColumnIndex) ? 1 : 0;
   });
}

VXMhandle _VXMtableGetKeyColumnIndex(VXMhandle, uint64_t* pIndex)
{
   // Fails whatever the table is: the handle is ignored and *pIndex is not assigned by the lambda.
   // _VXMtableGetColumnIsKey answers for a single column instead.
   return VXMIprotect(VXMIwrites(pIndex), [] {
      throw COLerror(
         COLstring("keyColumnIndex is deprecated.  Use IsKeyColumn instead.  Ticket #4451"),
         0x80000100u);
   });
}

VXMhandle _VXMtableIsNull(VXMhandle Table, uint64_t ColumnIndex, uint64_t RowIndex,
                          unsigned char* pIsNull)
{
   // Writes a single byte, while _VXMtableGetIsNull writes 64 bits for the same question. The
   // host's variable must match the function it calls, as the wider write would run over a
   // one-byte variable.
   return VXMIprotect(VXMIwrites(pIsNull),
                      [&] { *pIsNull = table(Table).isNull(ColumnIndex, RowIndex) ? 1 : 0; });
}

VXMhandle _VXMtableGetIsNull(VXMhandle Table, uint64_t ColumnIndex, uint64_t RowIndex,
                             uint64_t* pIsNull)
{
   return VXMIprotect(VXMIwrites(pIsNull),
                      [&] { *pIsNull = table(Table).isNull(ColumnIndex, RowIndex) ? 1 : 0; });
}

VXMhandle _VXMtableState(VXMhandle Table, uint64_t ColumnIndex, uint64_t RowIndex,
                         uint64_t* pState)
{
   return VXMIprotect(VXMIwrites(pState),
                      [&] { *pState = table(Table).state(ColumnIndex, RowIndex); });
}

VXMhandle _VXMtableSetNull(VXMhandle Table, uint64_t ColumnIndex, uint64_t RowIndex)
{
   return VXMIprotect([&] { table(Table).setNull(ColumnIndex, RowIndex); });
}

VXMhandle _VXMtableGetStringA(VXMhandle Table, uint64_t ColumnIndex, uint64_t RowIndex,
                              const char** pValue)
{
   // Hands out the pointer without copying the text here, so the host must not free it. It does
   // not use the per-thread string that _VXMtableGetValueAsString fills.
   return VXMIprotect(VXMIwrites(pValue),
      [&] { *pValue = table(Table).getString(ColumnIndex, RowIndex).c_str(); });
}

VXMhandle _VXMtableGetDouble(VXMhandle Table, uint64_t ColumnIndex, uint64_t RowIndex,
                             double* pValue)
{
   return VXMIprotect(VXMIwrites(pValue),
                      [&] { *pValue = table(Table).getDouble(ColumnIndex, RowIndex); });
}

VXMhandle _VXMtableGetInteger(VXMhandle Table, uint64_t ColumnIndex, uint64_t RowIndex,
                              int64_t* pValue)
{
   return VXMIprotect(VXMIwrites(pValue),
                      [&] { *pValue = table(Table).getInteger(ColumnIndex, RowIndex); });
}

VXMhandle _VXMtableGetDateTime(VXMhandle Table, uint64_t ColumnIndex, uint64_t RowIndex,
                               VXMhandle* pDateTime)
{
   return VXMIprotect(VXMIwrites(pDateTime),
       [&] { *pDateTime = VXMIhandOutDateTime(table(Table).getDateTime(ColumnIndex, RowIndex)); });
}

VXMhandle _VXMtableSetStringA(VXMhandle Table, uint64_t ColumnIndex, uint64_t RowIndex,
                              const char* Value)
{
   return VXMIprotect([&] { table(Table).setString(ColumnIndex, RowIndex, VXMItext(Value)); });
}

VXMhandle _VXMtableSetDouble(VXMhandle Table, uint64_t ColumnIndex, uint64_t RowIndex,
                             double Value)
{
   return VXMIprotect([&] { table(Table).setDouble(ColumnIndex, RowIndex, Value); });
}

VXMhandle _VXMtableSetInteger(VXMhandle Table, uint64_t ColumnIndex, uint64_t RowIndex,
                              int64_t Value)
{
   return VXMIprotect([&] { table(Table).setInteger(ColumnIndex, RowIndex, Value); });
}

VXMhandle _VXMtableSetDateTime(VXMhandle Table, uint64_t ColumnIndex, uint64_t RowIndex,
                               VXMhandle DateTime)
{
   return VXMIprotect([&] {
      // The date-time handle is resolved before the table, so when both are bad the error is about
      // the date-time. The cell is set after both have been accepted.
      const VXMdateTimeInternal& Value = VXMIhostDateTime(DateTime, "VXMtableDll");
      table(Table).setDateTime(ColumnIndex, RowIndex, Value);
   });
}

VXMhandle _VXMtableGetValueAsString(VXMhandle Table, uint64_t ColumnIndex, uint64_t RowIndex,
                                    const char** pValue)
{
   return VXMIprotect(VXMIwrites(pValue), [&] {
      // The thread's one string is reused for each read, so a host that compares two cells must
      // copy the first text before it asks for the second.
      COLstring& Text = cellTextOfThread();
      // Writes the cell's text into the thread's string, which outlives this call. A local string
      // would be destroyed before the host could read the pointer.
      table(Table).valueAsString(ColumnIndex, RowIndex, Text);
      *pValue = Text.c_str();
   });
}

VXMhandle _VXMtableAddRow(VXMhandle Table)
{
   return VXMIprotect([&] {
      VXMtableInternal& Target = table(Table);
      // The current row count as the index puts the new row at the end: with 3 rows, numbered 0 to
      // 2, it is added at 3.
      Target.addRow(Target.countOfRow());
   });
}

VXMhandle _VXMtableAddRowEx(VXMhandle Table, uint64_t* pRowIndex)
{
   return VXMIprotect(VXMIwrites(pRowIndex), [&] {
      // Appends like _VXMtableAddRow, but also passes the result of addRow on to the host, which
      // saves it from asking for the row count first.
      VXMtableInternal& Target = table(Table);
      *pRowIndex = Target.addRow(Target.countOfRow());
   });
}

VXMhandle _VXMtableDump(VXMhandle Table, char** pBuffer)
{
   return VXMIprotect(VXMIwrites(pBuffer), [&] {
      COLstring Text;
      {
         // The inner block ends the stream's life before Text is read, so whatever the stream does
         // when it is destroyed is done by then.
         COLostream Stream(Text);
         table(Table).dump(Stream, COLstring());
      }
      // Text is gone when the lambda returns, so the host gets a buffer of its own. It gives that
      // back with _VXMtableFreeBuffer.
      VXMIdumpBuffer(Text, pBuffer);
   });
}

VXMhandle _VXMtableFreeBuffer(char** pBuffer)
{
   // Null is accepted at both levels. The buffer is released with delete[], so this is for buffers
   // from _VXMtableDump, not for the text pointers that the getters hand out.
   if (pBuffer != nullptr && *pBuffer != nullptr)
      delete[] *pBuffer;
   return nullptr;
}

} // extern "C"
