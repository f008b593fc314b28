// VXMtableInternal: a result table, the data a parse produces and a generation consumes. It is
// bound to one node of a message's table-grammar tree and takes its shape from it: a table node
// gives a grid of typed cells (rows x the columns of its table definition); a
// group node gives rows that each hold one sub-table per sub grammar. Reference counted; the
// construction leaves the count at 0.
#pragma once

#include "../COL/COLref.h"
#include "../COL/COLrefCounted.h"
#include "../COL/COLstring.h"
#include "../LEG/LEGrefVect.h"

#include <cstdint>

enum VXMdataType : uint32_t;
class COLliveObjects;
class COLostream;
class VXMdateTimeInternal;
class VXMtableDefinitionInternal;
class VXMtableGrammarInternal;
class VXMtableInternal;
class VXMtableInternalPrivate;

// The sub-tables of one row of a group, one per sub grammar.
class VXMtableInternalCollection : public COLrefCounted
{
public:
   LEGrefVect<COLref<VXMtableInternal>> Tables;
};

class VXMtableInternal : public COLrefCounted
{
public:
   VXMtableInternal();
   ~VXMtableInternal() override;
   VXMtableInternal(const VXMtableInternal&) = delete;
   VXMtableInternal& operator=(const VXMtableInternal&) = delete;

   // Binds to a grammar node and rebuilds the shape with no rows; binding again clears. Binding
   // again to the same node keeps the emptied objects of the rows for the next fill.
   void setTableGrammar(VXMtableGrammarInternal* pTableGrammar);
   // The bound node while it exists and has the shape it had at binding; null otherwise (see
   // checkCurrent()), so that a caller never follows a node that is gone.
   VXMtableGrammarInternal* tableGrammar() const;
   // Fails once the bound node or its table definition is gone (the definition was reloaded,
   // cleared or removed) or has changed shape since the binding (children, kind, table,
   // columns); an unbound table passes. Every member that reads the definition checks this.
   void checkCurrent() const;
   // Empties the rows but keeps the binding (and, as a rebinding does, the emptied objects of
   // the rows for the next fill). Reads nothing of the grammar, which may be gone by now; a
   // binding that no longer holds (see checkCurrent()) is dropped.
   void clear();
   VXMtableDefinitionInternal* tableDefinition() const;
   bool isNode() const;
   VXMtableInternal* parent() const;
   void setParent(VXMtableInternal* pParent);

   // The host's references (COLrefCounted's, hidden here): a sub-table the host holds keeps the
   // definition it is bound to, as a root table does for as long as its binding lasts (see
   // VXMdefinitionHold.h), so that it reads on once its root is gone.
   void hostAddRef();
   bool hostRelease();

   uint64_t countOfRow() const;
   uint64_t countOfColumn() const;
   VXMdataType columnType(uint64_t ColumnIndex) const;
   const COLstring& columnName(uint64_t ColumnIndex) const;
   uint64_t columnIndex(const COLstring& Name) const;
   const char* columnTypeName(uint64_t ColumnIndex) const;
   uint64_t countOfSubTable() const;
   uint64_t subTableIndex(const COLstring& Name) const;
   // 0 for a row of a node table; a row out of range fails as subTable() does.
   uint64_t countOfRowSubTable(uint64_t RowIndex) const;

   // Inserts at min(RowIndex, countOfRow()); returns the position.
   uint64_t addRow(uint64_t RowIndex);
   void removeRow(uint64_t RowIndex);

   // A row or sub-table index out of range, a node table (no sub-tables) and an unbound table
   // each fail with a text that names the table and the index.
   VXMtableInternal* subTable(uint64_t RowIndex, uint64_t TableIndex);
   const VXMtableInternal* subTableConst(uint64_t RowIndex, uint64_t TableIndex) const;
   VXMtableInternal* rowSubTable(uint64_t RowIndex, uint64_t TableIndex);

   // Cells.
   unsigned state(uint64_t ColumnIndex, uint64_t RowIndex);
   bool isNull(uint64_t ColumnIndex, uint64_t RowIndex);
   COLstring valueAsString(uint64_t ColumnIndex, uint64_t RowIndex) const;
   // The same text written into Text, which keeps its buffer: a host reading every cell makes
   // no string per cell. Reading an empty cell makes no cell object.
   void valueAsString(uint64_t ColumnIndex, uint64_t RowIndex, COLstring& Text) const;
   COLstring& getString(uint64_t ColumnIndex, uint64_t RowIndex);
   double getDouble(uint64_t ColumnIndex, uint64_t RowIndex) const;
   int64_t getInteger(uint64_t ColumnIndex, uint64_t RowIndex) const;
   // The cell's own object: changes a caller makes to it are taken in at the next look.
   VXMdateTimeInternal* getDateTime(uint64_t ColumnIndex, uint64_t RowIndex);
   void setString(uint64_t ColumnIndex, uint64_t RowIndex, const COLstring& Value);
   // The Size bytes at Data (a parsed value), without a string in between.
   void setString(uint64_t ColumnIndex, uint64_t RowIndex, const char* Data, int32_t Size);
   // As setString, for a caller that has found the column to be a string column since the
   // definition last changed (the mapping, once per fill): the column type is not read again.
   void setMappedString(uint64_t ColumnIndex, uint64_t RowIndex, const char* Data, int32_t Size);
   void setDouble(uint64_t ColumnIndex, uint64_t RowIndex, double Value);
   void setInteger(uint64_t ColumnIndex, uint64_t RowIndex, int64_t Value);
   void setDateTime(uint64_t ColumnIndex, uint64_t RowIndex, const VXMdateTimeInternal& Value);
   void setNull(uint64_t ColumnIndex, uint64_t RowIndex);
   void setExplicitNull(uint64_t ColumnIndex, uint64_t RowIndex);
   void setInvalid(uint64_t ColumnIndex, uint64_t RowIndex);

   void checkCellIndex(uint64_t ColumnIndex, uint64_t RowIndex) const;
   // For the members that read a column of the table definition (type, name, key flag): an
   // unbound table, a group and an index past the definition's columns fail, saying which.
   void checkColumnIndex(uint64_t ColumnIndex) const;
   void checkColumnType(uint64_t ColumnIndex, VXMdataType Type) const;
   // Replaces a cell whose state no longer matches its date-time object's status.
   void syncItemWithDateTime(uint64_t ColumnIndex, uint64_t RowIndex) const;

   // Lets go of the emptied rows kept past the rows in use, in this table and in the sub-tables
   // of its rows, where they are many more than those in use (more than 64 and four times as
   // many), and of the room of its flat texts past four times their size: a table that held a
   // large message keeps about what a small one needs once it holds that. A kept row of
   // sub-tables that a host was handed or a script holds stays, placeless (see Retired).
   void trimKept() noexcept;

   // Lines end with CR LF; sub-tables three blanks further in.
   void dump(COLostream& Out, const COLstring& Indent) const;

   // The tables handed to a host (made for it, or a sub-table it was given), so that a handle it
   // gives back is read as a table only when it names a live one; each leaves at its destruction.
   static COLliveObjects& handedOut();

private:
   void throwCellIndexError(uint64_t ColumnIndex, uint64_t RowIndex) const;
   [[noreturn]] void throwColumnIndexError(uint64_t ColumnIndex, uint64_t Count) const;
   [[noreturn]] void throwSubTableIndexError(uint64_t RowIndex, uint64_t TableIndex) const;
   // Clearing keeps the rows of sub-tables for reuse.
   friend class VXMtableInternalPrivate;
   VXMtableInternalPrivate* pMember;
};

COLostream& operator<<(COLostream& Out, const VXMtableInternal& Table);
