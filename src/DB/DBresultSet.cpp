// Result sets, their rows, and the two sequences.
#include "DBresultSet.h"

#include "DBsqlCommand.h"

#include <cctype>
#include <unordered_map>

namespace
{
// Index keys and looked-up names both pass through here, which makes column names
// case-insensitive. The work is done on a copy because toUpper changes its object in place.
COLstring upperCased(const COLstring& Name)
{
   COLstring Upper(Name);
   Upper.toUpper();
   return Upper;
}

// Lets COLstring serve as a key of the unordered map. The length is passed along, so the hash does
// not depend on a terminating zero.
struct NameHash
{
   size_t operator()(const COLstring& Name) const
   {
      return std::hash<std::string_view>()(std::string_view(Name.c_str(), Name.size()));
   }
};
} // namespace

// Text is written by hand and does not follow a change of Cond, so the two must be edited
// together.
#define DB_ROW_PRE(Cond, Text) DB_PRE("DBresultSetRow", Cond, Text)
#define DB_SET_PRE(Cond, Text) DB_PRE("DBresultSet", Cond, Text)

void DBresultSetRow::setValue(unsigned ColumnIndex, const DBvariant& Value)
{
   // The comparison is unsigned, so the 0xFFFFFFFF that columnIndex returns for an unknown name
   // fails here as well.
   DB_ROW_PRE(ColumnIndex < static_cast<unsigned>(ColumnVector.size()),
              "ColumnIndex < pMember->ColumnVector.size()");
   ColumnVector[static_cast<int>(ColumnIndex)] = Value;
}

DBvariant& DBresultSetRow::value(unsigned ColumnIndex)
{
   DB_ROW_PRE(ColumnIndex < static_cast<unsigned>(ColumnVector.size()),
              "ColumnIndex < pMember->ColumnVector.size()");
   return ColumnVector[static_cast<int>(ColumnIndex)];
}

const DBvariant& DBresultSetRow::value(unsigned ColumnIndex) const
{
   DB_ROW_PRE(ColumnIndex < static_cast<unsigned>(ColumnVector.size()),
              "ColumnIndex < pMember->ColumnVector.size()");
   return ColumnVector[static_cast<int>(ColumnIndex)];
}

// Drops the cell of this row alone. DBresultSet::removeColumn calls it for all rows to keep them
// in step with the column lists.
void DBresultSetRow::removeColumn(unsigned ColumnIndex)
{
   DB_ROW_PRE(ColumnIndex < static_cast<unsigned>(ColumnVector.size()),
              "ColumnIndex < pMember->ColumnVector.size()");
   ColumnVector.remove(static_cast<int>(ColumnIndex));
}

// The state behind DBresultSet. Names and types are parallel lists of equal length, and a row has
// one cell per column. NameIndex is a cache over the names, built on the first need; whatever
// changes the columns must update or rebuild it.
class DBresultSetPrivate
{
public:
   COLvector<COLstring> ColumnNameVector;
   COLvector<DBdataType> ColumnTypeVector;
   COLvector<DBresultSetRow> RowVector;
   // Set by the caller and independent of RowVector: adding or removing rows leaves it alone.
   unsigned long long TotalCountOfRow = 0;
   // Upper-cased name to column index; the first column of a name wins.
   std::unordered_map<COLstring, unsigned, NameHash> NameIndex;

   // A non-empty index is taken as complete, so a half-filled one would never be repaired. emplace
   // does not overwrite: for columns "Id" and "ID" the key "ID" stays at 0.
   void buildIndex()
   {
      if (!NameIndex.empty() || ColumnNameVector.size() == 0)
         return;
      for (int i = 0; i < ColumnNameVector.size(); ++i)
         NameIndex.emplace(upperCased(ColumnNameVector[i]), static_cast<unsigned>(i));
   }

   void rebuildIndex()
   {
      // Without the clear, buildIndex would see a filled map and return at once.
      NameIndex.clear();
      buildIndex();
   }

   // Needed after the column count or the row count changes, since cells are reached by column
   // position.
   void sizeRows()
   {
      for (DBresultSetRow& Row : RowVector)
         Row.setCountOfColumn(static_cast<unsigned>(ColumnNameVector.size()));
   }
};

DBresultSet::DBresultSet() : pMember(new DBresultSetPrivate) {}
DBresultSet::~DBresultSet() {}

unsigned DBresultSet::countOfColumn() const
{
   return static_cast<unsigned>(pMember->ColumnNameVector.size());
}

const COLstring& DBresultSet::columnName(unsigned ColumnIndex) const
{
   DB_SET_PRE(ColumnIndex < static_cast<unsigned>(pMember->ColumnNameVector.size()),
              "ColumnIndex < pMember->ColumnNameVector.size()");
   return pMember->ColumnNameVector[static_cast<int>(ColumnIndex)];
}

DBdataType DBresultSet::columnType(unsigned ColumnIndex) const
{
   DB_SET_PRE(ColumnIndex < static_cast<unsigned>(pMember->ColumnTypeVector.size()),
              "ColumnIndex < pMember->ColumnTypeVector.size()");
   return pMember->ColumnTypeVector[static_cast<int>(ColumnIndex)];
}

unsigned DBresultSet::addColumn(const COLstring& ColumnName, DBdataType ColumnType)
{
   DB_SET_PRE(!ColumnName.is_null(), "!ColumnName.is_null()");
   // Columns already present must be indexed first. Otherwise the entry added below would make the
   // index non-empty, and buildIndex would never add the older names.
   pMember->buildIndex();
   // Taken before the name is appended, so the old count is the position of the new column.
   const unsigned Index = countOfColumn();
   pMember->NameIndex.emplace(upperCased(ColumnName), Index);
   pMember->ColumnNameVector.push_back(ColumnName);
   pMember->ColumnTypeVector.push_back(ColumnType);
   pMember->sizeRows();
   return Index;
}

void DBresultSet::setColumn(unsigned ColumnIndex, const COLstring& NewColumnName,
                            DBdataType ColumnType)
{
   DB_SET_PRE(!NewColumnName.is_null(), "!NewColumnName.is_null()");
   DB_SET_PRE(ColumnIndex < static_cast<unsigned>(pMember->ColumnNameVector.size()),
              "ColumnIndex < pMember->ColumnNameVector.size()");
   // Must run while the old name is still in place, so that its entry can be found and removed
   // below.
   pMember->buildIndex();
   COLstring& Name = pMember->ColumnNameVector[static_cast<int>(ColumnIndex)];
   auto Old = pMember->NameIndex.find(upperCased(Name));
   // The old key is dropped if it points at this column. With "Id" and "ID", renaming column 1
   // leaves the entry for column 0 alone. A null old name is dropped whichever column it points
   // at: after setCountOfColumn the unnamed columns share one placeholder key, which names no real
   // column.
   if (Old != pMember->NameIndex.end() && Old->second == ColumnIndex)
      pMember->NameIndex.erase(Old);
   else if (Old != pMember->NameIndex.end() && Name.is_null())
      pMember->NameIndex.erase(Old);
   Name = NewColumnName;
   pMember->ColumnTypeVector[static_cast<int>(ColumnIndex)] = ColumnType;
   pMember->NameIndex.emplace(upperCased(NewColumnName), ColumnIndex);
}

// Added columns have no name until setColumn gives them one. Existing rows are resized along with
// the columns.
void DBresultSet::setCountOfColumn(unsigned Count)
{
   const unsigned OldCount = countOfColumn();
   pMember->ColumnNameVector.resize(static_cast<int>(Count));
   pMember->ColumnTypeVector.resize(static_cast<int>(Count));
   // Shrinking can leave entries that point past the last column. Growing keeps existing positions
   // valid, so no rebuild is needed.
   if (Count < OldCount)
      pMember->rebuildIndex();
   pMember->sizeRows();
}

void DBresultSet::removeColumn(unsigned ColumnIndex)
{
   DB_SET_PRE(ColumnIndex < static_cast<unsigned>(pMember->ColumnNameVector.size()),
              "ColumnIndex < pMember->ColumnNameVector.size()");
   DB_SET_PRE(ColumnIndex < static_cast<unsigned>(pMember->ColumnTypeVector.size()),
              "ColumnIndex < pMember->ColumnTypeVector.size()");
   pMember->ColumnNameVector.remove(static_cast<int>(ColumnIndex));
   pMember->ColumnTypeVector.remove(static_cast<int>(ColumnIndex));
   for (DBresultSetRow& Row : pMember->RowVector)
      Row.removeColumn(ColumnIndex);
   // Later columns have moved down by one: after removing B from A, B, C, the entry for C must
   // change from 2 to 1. The rebuild also brings up a duplicate name that the removed column had
   // hidden.
   pMember->rebuildIndex();
}

// May build the index, so even a look-up on a const set can write to shared state; threads reading
// the same set need to be coordinated. Returns 0xFFFFFFFF for an unknown name.
unsigned DBresultSet::indexOfName(const COLstring& ColumnName) const
{
   pMember->buildIndex();
   auto Found = pMember->NameIndex.find(upperCased(ColumnName));
   return Found == pMember->NameIndex.end() ? 0xFFFFFFFFu : Found->second;
}

namespace
{
// The message shows the name in upper case, as it was looked up, not as the caller wrote it.
[[noreturn]] void throwNotFound(const COLstring& ColumnName)
{
   COLstring Text("Column name \"");
   Text += upperCased(ColumnName);
   Text += "\" not found in the result set table.";
   throw COLerror(Text, 0x80000100);
}
} // namespace

void DBresultSet::removeColumn(const COLstring& ColumnName)
{
   DB_SET_PRE(!ColumnName.is_null(), "!ColumnName.is_null()");
   const unsigned Index = indexOfName(ColumnName);
   if (Index == 0xFFFFFFFFu)
      throwNotFound(ColumnName);
   removeColumn(Index);
}

// An unknown name is an ordinary result here, reported as 0xFFFFFFFF, whereas value and
// removeColumn throw for it.
unsigned DBresultSet::columnIndex(const COLstring& ColumnName) const
{
   DB_SET_PRE(!ColumnName.is_null(), "!ColumnName.is_null()");
   return indexOfName(ColumnName);
}

unsigned DBresultSet::countOfRow() const
{
   return static_cast<unsigned>(pMember->RowVector.size());
}

DBresultSetRow& DBresultSet::row(unsigned RowIndex)
{
   DB_SET_PRE(RowIndex < static_cast<unsigned>(pMember->RowVector.size()),
              "RowIndex < pMember->RowVector.size()");
   return pMember->RowVector[static_cast<int>(RowIndex)];
}

const DBresultSetRow& DBresultSet::row(unsigned RowIndex) const
{
   DB_SET_PRE(RowIndex < static_cast<unsigned>(pMember->RowVector.size()),
              "RowIndex < pMember->RowVector.size()");
   return pMember->RowVector[static_cast<int>(RowIndex)];
}

// The row is sized only once it is in the vector, so the returned row already has a cell for each
// column. Do not hold the reference across later additions or removals of rows, which may move it.
DBresultSetRow& DBresultSet::addRow()
{
   DBresultSetRow& Row = pMember->RowVector.push_back(DBresultSetRow());
   Row.setCountOfColumn(countOfColumn());
   return Row;
}

void DBresultSet::setCountOfRow(unsigned Count)
{
   pMember->RowVector.resize(static_cast<int>(Count));
   // Rows created by the resize would otherwise lack the cells that the columns call for.
   pMember->sizeRows();
}

void DBresultSet::removeRow(unsigned RowIndex)
{
   DB_SET_PRE(RowIndex < static_cast<unsigned>(pMember->RowVector.size()),
              "RowIndex < pMember->RowVector.size()");
   pMember->RowVector.remove(static_cast<int>(RowIndex));
}

void DBresultSet::setValue(unsigned RowIndex, unsigned ColumnIndex, const DBvariant& Value)
{
   value(RowIndex, ColumnIndex) = Value;
}

void DBresultSet::setValue(unsigned RowIndex, const COLstring& ColumnName, const DBvariant& Value)
{
   value(RowIndex, ColumnName) = Value;
}

DBvariant& DBresultSet::value(unsigned RowIndex, unsigned ColumnIndex)
{
   // Reuses the checks of the const overload. Casting const away is valid because this object is
   // not const here.
   return const_cast<DBvariant&>(static_cast<const DBresultSet*>(this)->value(RowIndex, ColumnIndex));
}

const DBvariant& DBresultSet::value(unsigned RowIndex, unsigned ColumnIndex) const
{
   DB_SET_PRE(RowIndex < static_cast<unsigned>(pMember->RowVector.size()),
              "RowIndex < pMember->RowVector.size()");
   DB_SET_PRE(ColumnIndex < static_cast<unsigned>(pMember->ColumnNameVector.size()),
              "ColumnIndex < pMember->ColumnNameVector.size()");
   return pMember->RowVector[static_cast<int>(RowIndex)].value(ColumnIndex);
}

DBvariant& DBresultSet::value(unsigned RowIndex, const COLstring& ColumnName)
{
   return const_cast<DBvariant&>(static_cast<const DBresultSet*>(this)->value(RowIndex, ColumnName));
}

const DBvariant& DBresultSet::value(unsigned RowIndex, const COLstring& ColumnName) const
{
   DB_SET_PRE(!ColumnName.is_null(), "!ColumnName.is_null()");
   DB_SET_PRE(RowIndex < static_cast<unsigned>(pMember->RowVector.size()),
              "RowIndex < pMember->RowVector.size()");
   // The name is converted and hashed on each call. A loop over many rows does less work by
   // calling columnIndex once and using the overload that takes a position.
   const unsigned Index = indexOfName(ColumnName);
   if (Index == 0xFFFFFFFFu)
      throwNotFound(ColumnName);
   return pMember->RowVector[static_cast<int>(RowIndex)].value(Index);
}

void DBresultSet::setTotalCountOfRow(unsigned long long Count) { pMember->TotalCountOfRow = Count; }
unsigned long long DBresultSet::totalCountOfRow() const { return pMember->TotalCountOfRow; }

// Hands back the reference it was given, so the caller and the sequence refer to the same result
// set.
COLref<DBresultSet> DBresultSetSequence::addResultSet(const COLref<DBresultSet>& ResultSet)
{
   ResultSetVector.push_back(ResultSet);
   return ResultSet;
}

// Index must be below the number of sets added.
COLref<DBresultSet> DBresultSetSequence::resultSet(unsigned Index) const
{
   return ResultSetVector[static_cast<int>(Index)];
}

// Releases the sets from last to first, the reverse of the order in which they were added.
void DBresultSetSequence::clear()
{
   while (ResultSetVector.size())
   {
      try
      {
         ResultSetVector.remove(ResultSetVector.size() - 1);
      }
      catch (const COLerror&)
      {
      }
   }
}

DBsqlCommandSequence::DBsqlCommandSequence() {}

DBsqlCommandSequence::~DBsqlCommandSequence()
{
   clear();
}

DBsqlCommand* DBsqlCommandSequence::addCommand(DBsqlCommand* Command)
{
   // An empty holder is appended first and filled in place, so the append itself never copies a
   // holder that has a command.
   CommandVector.push_back(COLauto<DBsqlCommand>());
   CommandVector.back().reset(Command, true);
   return Command;
}

// The sequence keeps its hold on the command. Treat pointers from here or from addCommand as gone
// after clear or the end of the sequence.
DBsqlCommand* DBsqlCommandSequence::command(unsigned Index) const
{
   return CommandVector[static_cast<int>(Index)].get();
}

// Removes from the back, so later commands go before earlier ones; the destructor relies on this
// for the same order.
void DBsqlCommandSequence::clear()
{
   while (CommandVector.size())
      CommandVector.remove(CommandVector.size() - 1);
}
