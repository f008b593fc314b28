/*
 * Gives scripts list-like access to the result tables: get_table finds the tables of one name
 * below the output table, and a Table shows their rows, end to end, as one sequence of Row
 * objects. Rows are produced on demand by a resumable search and cached in the Table. A change of
 * rows alters the underlying table, corrects the indexes of live Row objects where rows have
 * moved, and then restarts the search of the live Tables, in that order. Lists per thread and
 * table name let objects that view the same rows find each other.
 */
#include "LAGtableAccess.h"

#include "../COL/COLerror.h"
#include "../COL/COLostream.h"
#include "../COL/COLthreadLocal.h"
#include "../LAN/LANinterpreter.h"
#include "../LAN/LANobjectPtr.h"
#include "../LAN/LANpythonMemoryError.h"
#include "../LAN/LANstringConversion.h"
#include "../VXM/VXMdataType.h"
#include "../VXM/VXMdateTimeInternal.h"
#include "../VXM/VXMtableGrammarInternal.h"
#include "../VXM/VXMtableInternal.h"
#include "LAGenvironment.h"
#include "LAGenvironmentObject.h"
#include "LAGenvironmentObjectParts.h"
#include "LAGtypes.h"
#include "LAGutils.h"

#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
struct TableObject;
struct RowObject;

// The live objects of one table name on one thread. Objects hold the loop they joined, so an
// object released on another thread leaves the right list.
struct RowLoop
{
   std::list<RowObject*> Items;
};
struct TableLoop
{
   std::list<TableObject*> Items;
};

// The map holds weak pointers, so a list lives as long as some object has joined it. The entry for
// a name stays behind when the list is gone, and loopOf fills it with a new list when the name is
// used again.
template <class Loop>
COLthreadLocal<std::map<std::string, std::weak_ptr<Loop>>> LoopsOfThread;

template <class Loop>
std::shared_ptr<Loop> loopOf(const COLstring& Name)
{
   std::map<std::string, std::weak_ptr<Loop>>& Loops = LoopsOfThread<Loop>.get();
   std::weak_ptr<Loop>& Entry = Loops[std::string(Name.c_str(), static_cast<size_t>(Name.size()))];
   std::shared_ptr<Loop> Result = Entry.lock();
   if (!Result)
   {
      Result = std::make_shared<Loop>();
      Entry = Result;
   }
   return Result;
}

// One level of a resumable walk through a group.
struct Frame
{
   // Both indexes stay on the match last returned, so that a resumed walk can step past it.
   int RowIndex = 0;
   int SubTableIndex = 0;
   VXMtableInternal* pSubTable = nullptr;
   // The walk inside pSubTable; empty when pSubTable itself was the match.
   std::unique_ptr<Frame> pChild;
};

struct TableSearch
{
   COLstring TableName;
   COLstring GroupName;
   std::unique_ptr<Frame> pTableFrame;
   std::unique_ptr<Frame> pGroupFrame;
   VXMtableInternal* pRoot = nullptr;
   VXMtableInternal* pCurrentGroup = nullptr;
   bool IsExhausted = false;
   bool RootReported = false; // the root matched itself once
};

// The next table named Name at or below pStart (table nodes or groups), resuming in Slot.
VXMtableInternal* visit(std::unique_ptr<Frame>& Slot, VXMtableInternal* pStart,
                        const COLstring& Name, bool WantNodes)
{
   // An empty Slot means that pStart has not been entered. A match on pStart itself is returned
   // with Slot still empty, so the caller has to step past it: a parent walk moves to its next
   // sub-table, and visitRoot keeps RootReported. A matching group is returned without a search
   // for groups of the same name inside it.
   if (!Slot)
   {
      const bool Matches = pStart->tableGrammar()->name() == Name;
      if (pStart->isNode())
         return WantNodes && Matches ? pStart : nullptr;
      if (!WantNodes && Matches)
         return pStart;
      Slot = std::make_unique<Frame>();
   }
   else
   {
      Frame& Resumed = *Slot;
      if (Resumed.pChild)
         if (VXMtableInternal* pFound = visit(Resumed.pChild, Resumed.pSubTable, Name, WantNodes))
            return pFound;
      // In a group of 2 rows with sub-tables A and B, a search for B first stops at row 0,
      // sub-table 1. Resumed, the index becomes 2, which ends row 0, and the walk stops again at
      // row 1, sub-table 1. The third call reaches the end.
      ++Resumed.SubTableIndex;
   }
   Frame& Walk = *Slot;
   while (static_cast<uint64_t>(Walk.RowIndex) < pStart->countOfRow())
   {
      while (static_cast<uint64_t>(Walk.SubTableIndex) < pStart->countOfSubTable())
      {
         Walk.pSubTable = pStart->subTable(static_cast<uint64_t>(Walk.RowIndex),
                                           static_cast<uint64_t>(Walk.SubTableIndex));
         Walk.pChild.reset();
         if (VXMtableInternal* pFound = visit(Walk.pChild, Walk.pSubTable, Name, WantNodes))
            return pFound;
         ++Walk.SubTableIndex;
      }
      ++Walk.RowIndex;
      Walk.SubTableIndex = 0;
   }
   // A finished walk looks like one not yet begun, so another call would start over. searchNext
   // guards against that with IsExhausted.
   Slot.reset();
   return nullptr;
}

// A walk from the root that reports a matching root only once.
VXMtableInternal* visitRoot(TableSearch& Search, std::unique_ptr<Frame>& Slot,
                            const COLstring& Name, bool WantNodes)
{
   // One flag is enough for both slots, because GroupName decides which of the two walks starts at
   // the root.
   if (!Slot && Search.RootReported)
      return nullptr;
   VXMtableInternal* pFound = visit(Slot, Search.pRoot, Name, WantNodes);
   if (pFound == Search.pRoot)
      Search.RootReported = true;
   return pFound;
}

VXMtableInternal* searchNext(TableSearch& Search)
{
   if (Search.IsExhausted)
      return nullptr;
   if (Search.GroupName.size() == 0)
   {
      VXMtableInternal* pFound = visitRoot(Search, Search.pTableFrame, Search.TableName, true);
      if (!pFound)
         Search.IsExhausted = true;
      return pFound;
   }
   // Takes tables from the current group until visit returns null, then moves to the next group.
   // By then visit has emptied pTableFrame, so the next group is walked from its beginning.
   for (;;)
   {
      if (Search.pCurrentGroup)
      {
         if (VXMtableInternal* pFound =
                 visit(Search.pTableFrame, Search.pCurrentGroup, Search.TableName, true))
            return pFound;
      }
      Search.pCurrentGroup = visitRoot(Search, Search.pGroupFrame, Search.GroupName, false);
      if (!Search.pCurrentGroup)
      {
         Search.IsExhausted = true;
         return nullptr;
      }
   }
}

// Needed after a change of rows, since the frames hold row numbers and table pointers from before
// it. Names and root stay, so the next searchNext gives the first match again.
void searchReset(TableSearch& Search)
{
   Search.pTableFrame.reset();
   Search.pGroupFrame.reset();
   Search.pCurrentGroup = nullptr;
   Search.IsExhausted = false;
   Search.RootReported = false;
}

// Gives groups without rows a first row: sub-tables are reached through a row of their group, so
// visit finds nothing in an empty one. The recursion follows row 0 alone, and a group that has
// rows gets no new one.
void materialiseGroups(VXMtableInternal& Table)
{
   if (Table.isNode())
      return;
   if (Table.countOfRow() == 0)
      Table.addRow(0);
   for (uint64_t i = 0; i < Table.countOfSubTable(); ++i)
      materialiseGroups(*Table.subTable(0, i));
}

struct RowObject
{
   PyObject_HEAD
   LAGviewLink Link;
   VXMtableInternal* pTable;
   // The position in pTable, or -1 once the row has been deleted.
   int RowIndex;
   COLstring* pTableName;
   std::shared_ptr<RowLoop>* pLoop;
   std::list<RowObject*>::iterator* pLoopItem;
};

struct TableObject
{
   PyObject_HEAD
   LAGviewLink Link;
   // The first match of pSearch, which may have no rows. The search has to stand just behind it,
   // because produceRows continues from there; whoever restarts the search sets pTable from its
   // first result.
   VXMtableInternal* pTable;
   TableSearch* pSearch;
   // The rows produced so far, with a reference to each: entry i is row i of the whole sequence,
   // across table borders.
   std::vector<LANobjectPtr>* pRows;
   std::shared_ptr<TableLoop>* pLoop;
   std::list<TableObject*>::iterator* pLoopItem;
};

RowObject* asRow(PyObject* pObject)
{
   return reinterpret_cast<RowObject*>(pObject);
}
TableObject* asTable(PyObject* pObject)
{
   return reinterpret_cast<TableObject*>(pObject);
}

// Errors of table access carry the description alone.
template <class Result, class Work>
Result guard(Result Failed, Work&& Body) noexcept
{
   // Keeps C++ exceptions out of Python's C code. A Python error that Body has set itself passes
   // through with Body's own result. Failed is what Python expects on an error: nullptr for
   // objects, -1 for lengths and assignments.
   try
   {
      return Body();
   }
   catch (const LANpythonMemoryError&)
   {
      PyErr_NoMemory();
   }
   catch (const COLerror& Error)
   {
      PyObject* pText = LANstringToPython(Error.description().c_str(), Error.description().size());
      if (pText)
      {
         PyErr_SetObject(PyExc_RuntimeError, pText);
         Py_DECREF(pText);
      }
   }
   catch (const std::bad_alloc&)
   {
      PyErr_NoMemory();
   }
   catch (...)
   {
      PyErr_SetNone(PyExc_RuntimeError);
   }
   return Failed;
}

// There is no result to test, so a refused view leaves as an exception: call this inside guard.
void checkLive(const LAGviewLink& Link, const char* TypeName)
{
   LAGviewCheck(Link, TypeName);
}

// Returns a new reference. Joining the list of the name lets renumberRows reach this row even when
// the change is made through another Table object.
PyObject* newRowObject(const TableSearch& Search, VXMtableInternal* pTable, int RowIndex)
{
   RowObject* pRow = LAGnewObject<RowObject>(LAGtableAccessRowType);
   if (!pRow)
      return nullptr;
   pRow->pTable = pTable;
   pRow->RowIndex = RowIndex;
   pRow->pTableName = new COLstring(Search.TableName);
   pRow->pLoop = new std::shared_ptr<RowLoop>(loopOf<RowLoop>(Search.TableName));
   pRow->pLoopItem = new std::list<RowObject*>::iterator(
       (*pRow->pLoop)->Items.insert((*pRow->pLoop)->Items.end(), pRow));
   LAGviewJoin(pRow->Link);
   return reinterpret_cast<PyObject*>(pRow);
}

void rowDealloc(PyObject* pObject)
{
   RowObject* pRow = asRow(pObject);
   LAGviewLeave(pRow->Link);
   // The entry is erased first, because deleting pLoop destroys the list when this was its last
   // owner.
   if (pRow->pLoop)
   {
      (*pRow->pLoop)->Items.erase(*pRow->pLoopItem);
      delete pRow->pLoopItem;
      delete pRow->pLoop;
   }
   delete pRow->pTableName;
   LAGfreeObject(pObject);
}

// Produces Row objects until Rows holds Index + 1; false when the sequence ends first.
bool produceRows(TableObject* self, size_t Index)
{
   std::vector<LANobjectPtr>& Rows = *self->pRows;
   while (Rows.size() <= Index)
   {
      VXMtableInternal* pTable = nullptr;
      int RowIndex = 0;
      // The next row is the one after the last cached row in the same table, or else row 0 of the
      // next table that has rows. Tables of 2, 0 and 1 rows give indexes 0 and 1 from the first
      // and 2 from the third; index 3 returns false.
      if (Rows.empty())
         pTable = self->pTable;
      else
      {
         RowObject* pLast = asRow(Rows.back().get());
         if (pLast->RowIndex >= 0 &&
             static_cast<uint64_t>(pLast->RowIndex) + 1 < pLast->pTable->countOfRow())
         {
            pTable = pLast->pTable;
            RowIndex = pLast->RowIndex + 1;
         }
      }
      if (!pTable || pTable->countOfRow() == 0 || (Rows.empty() ? false : RowIndex == 0))
      {
         do
            pTable = searchNext(*self->pSearch);
         while (pTable && pTable->countOfRow() == 0);
         if (!pTable)
            return false;
         RowIndex = 0;
      }
      PyObject* pRow = newRowObject(*self->pSearch, pTable, RowIndex);
      // This false comes with a Python error set, while the end of the sequence sets none;
      // tableLength tells the two apart with PyErr_Occurred.
      if (!pRow)
         return false;
      Rows.emplace_back(pRow);
   }
   return true;
}

PyObject* tableItem(PyObject* pObject, Py_ssize_t Index)
{
   TableObject* self = asTable(pObject);
   return guard(static_cast<PyObject*>(nullptr), [&]() -> PyObject* {
      checkLive(self->Link, "Table");
      if (Index < 0 || !produceRows(self, static_cast<size_t>(Index)))
      {
         PyErr_SetString(PyExc_IndexError, "row index out of range");
         return nullptr;
      }
      // The cached object is handed out again, so an index gives the same Row until a change of
      // rows empties the cache.
      PyObject* pRow = (*self->pRows)[static_cast<size_t>(Index)].get();
      Py_INCREF(pRow);
      return pRow;
   });
}

// Counts by producing the rows still missing. Afterwards pRows holds the whole sequence, and
// deleteSlice, appendRow and insertRow rely on that when they index it directly.
Py_ssize_t tableLength(PyObject* pObject)
{
   TableObject* self = asTable(pObject);
   return guard(static_cast<Py_ssize_t>(-1), [&]() -> Py_ssize_t {
      checkLive(self->Link, "Table");
      size_t Count = self->pRows->size();
      while (produceRows(self, Count))
         ++Count;
      if (PyErr_Occurred())
         return -1;
      return static_cast<Py_ssize_t>(Count);
   });
}

// Corrects the live rows of pRow's table after a removal (-1) or an insertion (+1) at pRow's
// index. Removing row 1 of 4 turns 1 into 0, which is below Old and so becomes -1, while 2 and 3
// become 1 and 2. Inserting at 1 turns 1, 2 and 3 into 2, 3 and 4.
void renumberRows(RowObject* pRow, int Delta)
{
   // A copy is needed, because the loop changes pRow's own index too.
   const int Old = pRow->RowIndex;
   VXMtableInternal* pTable = pRow->pTable;
   for (RowObject* pOther : (*pRow->pLoop)->Items)
      if (!pOther->Link.Expired && pOther->pTable == pTable && pOther->RowIndex >= Old &&
          Old >= 0)
      {
         pOther->RowIndex += Delta;
         if (pOther->RowIndex < Old)
            pOther->RowIndex = -1;
      }
}

void resetTables(TableObject* self)
{
   for (TableObject* pOther : (*self->pLoop)->Items)
   {
      // A Table a script kept past its call views tables that may be gone: it is never walked
      // again (its every use says it is no longer valid).
      if (pOther->Link.Expired)
         continue;
      // Rows that a script still holds outlive this with their corrected index; the Table later
      // makes new Row objects for the same positions.
      while (!pOther->pRows->empty())
         pOther->pRows->pop_back();
      searchReset(*pOther->pSearch);
      pOther->pTable = searchNext(*pOther->pSearch);
      if (!pOther->pTable)
         throw COLerror("The table " + pOther->pSearch->TableName +
                            " cannot be found again after a change of its rows.",
                        0x80000100);
   }
}

int deleteItem(TableObject* self, Py_ssize_t Index)
{
   // This reference keeps the row alive while resetTables empties the cache. removeRow has to come
   // before renumberRows, which sets the row's index to -1.
   LANobjectPtr Row(tableItem(reinterpret_cast<PyObject*>(self), Index));
   if (!Row.get())
      return -1;
   RowObject* pRow = asRow(Row.get());
   pRow->pTable->removeRow(static_cast<uint64_t>(pRow->RowIndex));
   renumberRows(pRow, -1);
   resetTables(self);
   return 0;
}

int deleteSlice(TableObject* self, Py_ssize_t Start, Py_ssize_t Stop)
{
   Py_ssize_t Length = tableLength(reinterpret_cast<PyObject*>(self));
   if (Length < 0)
      return -1;
   // Bounds outside the table are cut to it, as for a Python list. With 3 rows, del table[-5:2]
   // arrives here as -2 and 2 and removes rows 0 and 1.
   if (Start < 0)
      Start = 0;
   if (Stop > Length)
      Stop = Length;
   if (Stop < 0)
      Stop = 0;
   if (Start < Length && Start < Stop)
   {
      // Going backwards, a removal does not move the rows still to be removed. The loop reads the
      // cache throughout, so resetTables has to wait until it is done.
      for (Py_ssize_t k = Stop - 1; k >= Start; --k)
      {
         RowObject* pRow = asRow((*self->pRows)[static_cast<size_t>(k)].get());
         if (pRow->RowIndex < 0)
            continue;
         pRow->pTable->removeRow(static_cast<uint64_t>(pRow->RowIndex));
         renumberRows(pRow, -1);
      }
      resetTables(self);
   }
   return 0;
}

PyObject* tableSubscript(PyObject* pObject, PyObject* pKey)
{
   if (PySlice_Check(pKey))
   {
      PyErr_SetString(PyExc_NotImplementedError,
                      "a Table gives one row at a time (table[index]), not a slice");
      return nullptr;
   }
   // Converted before the length is taken, since the key's __index__ may run Python code that
   // changes the rows. The value -1 is both the error result and the index of the last row, hence
   // the check for a pending error.
   Py_ssize_t Index = PyNumber_AsSsize_t(pKey, PyExc_IndexError);
   if (Index == -1 && PyErr_Occurred())
      return nullptr;
   if (Index < 0)
   {
      Py_ssize_t Length = tableLength(pObject);
      if (Length < 0)
         return nullptr;
      // With 3 rows, -1 becomes 2, while -4 becomes -1, which tableItem refuses with an
      // IndexError.
      Index += Length;
   }
   return tableItem(pObject, Index);
}

int tableAssignSubscript(PyObject* pObject, PyObject* pKey, PyObject* pValue)
{
   // Python uses this slot for assignment and for del; a null pValue means del.
   if (pValue)
   {
      PyErr_SetString(PyExc_NotImplementedError,
                      "a Table's rows cannot be replaced: change a row's cells, or add a row "
                      "with append_row() or insert_row()");
      return -1;
   }
   TableObject* self = asTable(pObject);
   return guard(-1, [&]() -> int {
      checkLive(self->Link, "Table");
      if (PySlice_Check(pKey))
      {
         Py_ssize_t Start, Stop, Step;
         // An omitted stop comes back as the largest possible value, which deleteSlice cuts to the
         // length.
         if (PySlice_Unpack(pKey, &Start, &Stop, &Step) < 0)
            return -1;
         if (Step != 1)
         {
            PyErr_SetString(PyExc_NotImplementedError,
                            "a Table deletes a run of rows (del table[start:stop]), not a slice "
                            "with a step");
            return -1;
         }
         if (Start < 0 || Stop < 0)
         {
            Py_ssize_t Length = tableLength(pObject);
            if (Length < 0)
               return -1;
            if (Start < 0)
               Start += Length;
            if (Stop < 0)
               Stop += Length;
         }
         return deleteSlice(self, Start, Stop);
      }
      Py_ssize_t Index = PyNumber_AsSsize_t(pKey, PyExc_IndexError);
      if (Index == -1 && PyErr_Occurred())
         return -1;
      if (Index < 0)
      {
         Py_ssize_t Length = tableLength(pObject);
         if (Length < 0)
            return -1;
         Index += Length;
      }
      return deleteItem(self, Index);
   });
}

PyObject* appendRow(PyObject* pObject, PyObject*)
{
   TableObject* self = asTable(pObject);
   return guard(static_cast<PyObject*>(nullptr), [&]() -> PyObject* {
      checkLive(self->Link, "Table");
      Py_ssize_t Length = tableLength(pObject);
      if (Length < 0)
         return nullptr;
      // The row goes to the table of the last row, or to the first table found when there are no
      // rows at all. With tables of 2 and 1 rows it becomes row 1 of the second and index 3 of the
      // sequence. No existing row moves, so renumberRows is not called.
      VXMtableInternal* pTarget =
          Length == 0 ? self->pTable
                      : asRow((*self->pRows)[static_cast<size_t>(Length - 1)].get())->pTable;
      pTarget->addRow(pTarget->countOfRow());
      resetTables(self);
      PyObject* pRow = tableItem(pObject, Length);
      if (!pRow && PyErr_ExceptionMatches(PyExc_IndexError))
      {
         PyErr_SetString(PyExc_RuntimeError, "cannot add a row");
      }
      return pRow;
   });
}

PyObject* insertRow(PyObject* pObject, PyObject* pArgs)
{
   TableObject* self = asTable(pObject);
   // The index first: its conversion runs Python, which may change the rows.
   int Index = 0;
   if (!PyArg_ParseTuple(pArgs, "i:insert_row", &Index))
      return nullptr;
   Py_ssize_t Length = tableLength(pObject);
   if (Length < 0)
      return nullptr;
   // Works like a list's insert: with 3 rows, -1 becomes 2, -5 becomes -2 and then 0, and an index
   // of 3 or more appends.
   if (Index < 0)
      Index += static_cast<int>(Length);
   if (Index < 0)
      Index = 0;
   if (Index >= Length)
      return appendRow(pObject, nullptr);
   return guard(static_cast<PyObject*>(nullptr), [&]() -> PyObject* {
      // The new row enters the table of the row now at Index, even when that is the first row of a
      // later table. pRow is borrowed from the cache and must not be used after resetTables, which
      // may free it.
      RowObject* pRow = asRow((*self->pRows)[static_cast<size_t>(Index)].get());
      pRow->pTable->addRow(static_cast<uint64_t>(pRow->RowIndex));
      renumberRows(pRow, +1);
      resetTables(self);
      PyObject* pNew = tableItem(pObject, Index);
      if (!pNew && PyErr_ExceptionMatches(PyExc_IndexError))
         PyErr_SetString(PyExc_RuntimeError, "cannot insert a row");
      return pNew;
   });
}

void tableDealloc(PyObject* pObject)
{
   TableObject* self = asTable(pObject);
   LAGviewLeave(self->Link);
   if (self->pLoop)
   {
      (*self->pLoop)->Items.erase(*self->pLoopItem);
      delete self->pLoopItem;
      delete self->pLoop;
   }
   // Drops the Table's references; rows that a script still holds live on.
   delete self->pRows;
   delete self->pSearch;
   LAGfreeObject(pObject);
}

// The column C names in the row's table; a KeyError with C itself otherwise.
bool columnOf(RowObject* pRow, PyObject* pKey, uint64_t& Column)
{
   COLstring Name;
   if (PyUnicode_Check(pKey) || PyBytes_Check(pKey))
   {
      // A key that cannot be converted counts as an unknown column, so the conversion's error
      // gives way to the KeyError.
      if (!LANpythonToString(pKey, &Name))
         PyErr_Clear();
      else
      {
         Column = pRow->pTable->columnIndex(Name);
         if (Column < pRow->pTable->countOfColumn())
            return true;
      }
   }
   PyErr_SetObject(PyExc_KeyError, pKey);
   return false;
}

// The view is checked before the row's index. An expired view leaves as an exception, a deleted
// row as false with a ValueError set, so callers need guard as well as the test.
bool rowUsable(RowObject* pRow)
{
   checkLive(pRow->Link, "Row");
   if (pRow->RowIndex < 0)
   {
      PyErr_SetString(PyExc_ValueError, "row was deleted");
      return false;
   }
   return true;
}

PyObject* rowSubscript(PyObject* pObject, PyObject* pKey)
{
   RowObject* pRow = asRow(pObject);
   return guard(static_cast<PyObject*>(nullptr), [&]() -> PyObject* {
      uint64_t Column = 0;
      if (!rowUsable(pRow) || !columnOf(pRow, pKey, Column))
         return nullptr;
      VXMtableInternal& Table = *pRow->pTable;
      const uint64_t Row = static_cast<uint64_t>(pRow->RowIndex);
      // State 1 reads as None, and state 2 raises a KeyError just as an unknown column does.
      // has_key draws the same line: 1 for state 1, 0 for state 2.
      switch (Table.state(Column, Row))
      {
      case 1:
         Py_RETURN_NONE;
      case 2:
         PyErr_SetObject(PyExc_KeyError, pKey);
         return nullptr;
      default:
         break;
      }
      switch (Table.columnType(Column))
      {
      case VXMstringType:
      {
         const COLstring& Text = Table.getString(Column, Row);
         return LANstringToPython(Text.c_str(), Text.size());
      }
      case VXMintegerType:
         return PyLong_FromLongLong(Table.getInteger(Column, Row));
      case VXMdoubleType:
         return PyFloat_FromDouble(Table.getDouble(Column, Row));
      case VXMdateTimeType:
         return PyFloat_FromDouble(Table.getDateTime(Column, Row)->asDATE());
      default:
         PyErr_SetString(PyExc_RuntimeError, "column has unknown type");
         return nullptr;
      }
   });
}

int rowAssignSubscript(PyObject* pObject, PyObject* pKey, PyObject* pValue)
{
   RowObject* pRow = asRow(pObject);
   return guard(-1, [&]() -> int {
      uint64_t Column = 0;
      if (!rowUsable(pRow) || !columnOf(pRow, pKey, Column))
         return -1;
      VXMtableInternal& Table = *pRow->pTable;
      const uint64_t Row = static_cast<uint64_t>(pRow->RowIndex);
      if (!pValue)
      {
         // Reached by del row[column]. Assigning None takes the separate path below, through
         // setExplicitNull.
         Table.setNull(Column, Row);
         return 0;
      }
      if (pValue == Py_None)
      {
         Table.setExplicitNull(Column, Row);
         return 0;
      }
      const COLstring& Name = Table.columnName(Column);
      auto typeError = [&](const char* Requirement) {
         PyErr_Format(PyExc_TypeError, "%s%s", Name.c_str(), Requirement);
         return -1;
      };
      switch (Table.columnType(Column))
      {
      case VXMstringType:
      {
         COLstring Text;
         if (!LANpythonToString(pValue, &Text))
         {
            PyErr_Clear();
            return typeError(" requires string value");
         }
         Table.setString(Column, Row, Text);
         return 0;
      }
      case VXMintegerType:
      {
         // Python's bool is a subclass of int, so True is stored as 1, while 2.0 is refused. An
         // integer beyond 64 bits makes PyLong_AsLongLong set an OverflowError, which is passed
         // on.
         if (!PyLong_Check(pValue))
            return typeError(" requires integer value");
         long long Value = PyLong_AsLongLong(pValue);
         if (Value == -1 && PyErr_Occurred())
            return -1;
         Table.setInteger(Column, Row, Value);
         return 0;
      }
      case VXMdoubleType:
      case VXMdateTimeType:
      {
         const bool IsDouble = Table.columnType(Column) == VXMdoubleType;
         // Integers are accepted besides floats; one too large for a double ends in the
         // OverflowError check below.
         if (!PyFloat_Check(pValue) && !PyLong_Check(pValue))
            return typeError(IsDouble ? " requires double value"
                                      : " requires date/time value (a float)");
         // Read without calling the value's own __float__: Python code run here could
         // change the rows while Row is held.
         double Value = PyFloat_Check(pValue) ? PyFloat_AS_DOUBLE(pValue) : PyLong_AsDouble(pValue);
         if (Value == -1.0 && PyErr_Occurred())
            return -1;
         if (IsDouble)
            Table.setDouble(Column, Row, Value);
         else
            Table.setDateTime(Column, Row, VXMdateTimeInternal(Value));
         return 0;
      }
      default:
         PyErr_SetString(PyExc_RuntimeError, "column has unknown type");
         return -1;
      }
   });
}

PyObject* rowHasKey(PyObject* pObject, PyObject* pKey)
{
   RowObject* pRow = asRow(pObject);
   return guard(static_cast<PyObject*>(nullptr), [&]() -> PyObject* {
      uint64_t Column = 0;
      if (!rowUsable(pRow))
         return nullptr;
      if (!columnOf(pRow, pKey, Column))
      {
         // The KeyError set by columnOf has to go, because Python does not accept a normal result
         // with an error pending. A deleted row still raises its error, since rowUsable is asked
         // first.
         PyErr_Clear();
         return PyLong_FromLong(0);
      }
      return PyLong_FromLong(
          pRow->pTable->state(Column, static_cast<uint64_t>(pRow->RowIndex)) == 2 ? 0 : 1);
   });
}

// The item slot lets Python loop over a Table: it asks for index 0, 1, 2 and so on until tableItem
// raises IndexError.
PySequenceMethods TableSequence = {tableLength, nullptr, nullptr, tableItem, nullptr,
                                   nullptr,     nullptr, nullptr, nullptr,   nullptr};
PyMappingMethods TableMapping = {tableLength, tableSubscript, tableAssignSubscript};
PyMappingMethods RowMapping = {nullptr, rowSubscript, rowAssignSubscript};

PyMethodDef TableMethods[] = {
    {"append_row", appendRow, METH_NOARGS,
     "Table.append_row() -> Row -- appends a new, empty Row to the Table."},
    {"insert_row", insertRow, METH_VARARGS,
     "Table.insert_row(I) -> Row -- inserts a new, empty Row at position I."},
    {nullptr, nullptr, 0, nullptr}};

PyMethodDef RowMethods[] = {
    {"has_key", rowHasKey, METH_O,
     "Row.has_key(Column) -> True if Column has a value in Row, otherwise False."},
    {nullptr, nullptr, 0, nullptr}};
} // namespace

PyTypeObject LAGtableAccessTableType = [] {
   PyTypeObject Type = LAGmakeType("Table", sizeof(TableObject));
   Type.tp_dealloc = tableDealloc;
   Type.tp_as_sequence = &TableSequence;
   Type.tp_as_mapping = &TableMapping;
   Type.tp_methods = TableMethods;
   return Type;
}();

PyTypeObject LAGtableAccessRowType = [] {
   PyTypeObject Type = LAGmakeType("Row", sizeof(RowObject));
   Type.tp_dealloc = rowDealloc;
   Type.tp_as_mapping = &RowMapping;
   Type.tp_methods = RowMethods;
   return Type;
}();

PyObject* LAGtableAccessGetTable(PyObject* pEnvironmentObject, PyObject* pArgs, PyObject*)
{
   COLstring TableName, GroupName;
   if (!PyArg_ParseTuple(pArgs, "O&|O&:get_table", LANpythonToString, &TableName,
                         LANpythonToString, &GroupName))
      return nullptr;
   return guard(static_cast<PyObject*>(nullptr), [&]() -> PyObject* {
      LAGenvironment& Environment = LAGenvironmentOf(pEnvironmentObject);
      if (TableName.size() == 0)
      {
         PyErr_SetString(PyExc_ValueError, "table name must not be empty");
         return nullptr;
      }
      VXMtableInternal* pRoot = Environment.outputTable();
      if (!pRoot)
      {
         PyErr_SetString(PyExc_RuntimeError, "result tables are not available");
         return nullptr;
      }
      auto pSearch = std::make_unique<TableSearch>();
      pSearch->TableName = TableName;
      // An omitted group and an empty one mean the same: searchNext then looks for the table in
      // the whole tree.
      pSearch->GroupName = GroupName;
      pSearch->pRoot = pRoot;
      VXMtableInternal* pFirst = searchNext(*pSearch);
      // The table may lie under a group that has no row yet, so the groups are given rows and the
      // search is repeated. searchReset is required in between, as the failed search is marked
      // exhausted. When the first search succeeds, no rows are added.
      if (!pFirst)
      {
         materialiseGroups(*pRoot);
         searchReset(*pSearch);
         pFirst = searchNext(*pSearch);
      }
      if (!pFirst)
      {
         COLstring Text = TableName + " does not exist";
         if (GroupName.size() > 0)
            Text += " under " + GroupName;
         PyErr_SetString(PyExc_LookupError, Text.c_str());
         return nullptr;
      }
      TableObject* pTable = LAGnewObject<TableObject>(LAGtableAccessTableType);
      if (!pTable)
         return nullptr;
      pTable->pTable = pFirst;
      // The search is handed over as it stands, just behind pFirst, which is where produceRows has
      // to continue once the rows of pFirst are used up.
      pTable->pSearch = pSearch.release();
      pTable->pRows = new std::vector<LANobjectPtr>;
      pTable->pLoop = new std::shared_ptr<TableLoop>(loopOf<TableLoop>(TableName));
      pTable->pLoopItem = new std::list<TableObject*>::iterator(
          (*pTable->pLoop)->Items.insert((*pTable->pLoop)->Items.end(), pTable));
      LAGviewJoin(pTable->Link);
      return reinterpret_cast<PyObject*>(pTable);
   });
}
