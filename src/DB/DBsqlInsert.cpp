// INSERT and UPDATE statements.
#include "DBsqlInsert.h"

// Fills in and hands back the table, columns and per-row values of INSERT and UPDATE statements. A
// caller names the table and adds columns; each column carries its own vector of values indexed by
// row, and starts with one value so that row 0 exists. An INSERT can also hold a select query, and
// an UPDATE a WHERE clause: each has to be added, once, before it can be fetched.
DBsqlInsertColumn::DBsqlInsertColumn() : ValueIsColumnName(false), QuoteName(false)
{
   Values.push_back(DBvariant());
}

void DBsqlInsertColumn::setName(const COLstring& iName)
{
   DB_PRE("DBsqlInsertColumn", !iName.is_null(), "!iName.is_null()");
   Name = iName;
}

void DBsqlInsertColumn::setValue(const DBvariant& Value, unsigned RowIndex)
{
   Values[static_cast<int>(RowIndex)] = Value;
}

DBvariant& DBsqlInsertColumn::value(unsigned RowIndex) { return Values[static_cast<int>(RowIndex)]; }

const DBvariant& DBsqlInsertColumn::value(unsigned RowIndex) const
{
   return Values[static_cast<int>(RowIndex)];
}

DBsqlInsert::DBsqlInsert() : QuoteTableName(false), HasSelectQuery(false) {}

// Lists the members by hand, so a field added to the class must be added here and in operator=
// too, or copies lose it.
DBsqlInsert::DBsqlInsert(const DBsqlInsert& Other)
    : DBsqlCommand(Other), TableName(Other.TableName), QuoteTableName(Other.QuoteTableName),
      ColumnVector(Other.ColumnVector), HasSelectQuery(Other.HasSelectQuery),
      SelectQuery(Other.SelectQuery)
{
}

DBsqlInsert& DBsqlInsert::operator=(const DBsqlInsert& Other)
{
   if (this != &Other)
   {
      TableName = Other.TableName;
      QuoteTableName = Other.QuoteTableName;
      ColumnVector = Other.ColumnVector;
      HasSelectQuery = Other.HasSelectQuery;
      SelectQuery = Other.SelectQuery;
   }
   return *this;
}

DBsqlInsert::~DBsqlInsert() {}

void DBsqlInsert::setTableName(const COLstring& NewTableName, bool Quote)
{
   // The text names the parameter as the header declares it; here it is NewTableName, which keeps
   // it from hiding the member assigned below.
   DB_PRE("DBsqlInsert", !NewTableName.is_null(), "!TableName.is_null()");
   TableName = NewTableName;
   QuoteTableName = Quote;
}

unsigned DBsqlInsert::addColumn(const COLstring& ColumnName, const DBvariant& Value,
                                bool ValueIsColumnName, bool QuoteColumnName, int CountOfRows)
{
   DB_PRE("DBsqlInsert", !ColumnName.is_null(), "!ColumnName.is_null()");
   // The check above comes before the vector grows. push_back hands back the stored element, so
   // the setters below fill it in place.
   DBsqlInsertColumn& Column = ColumnVector.push_back(DBsqlInsertColumn());
   Column.setName(ColumnName);
   // With CountOfRows 3 the column gets rows 0 to 2; Value goes to row 0, and setValue can fill
   // the others afterwards.
   Column.setCountOfValues(CountOfRows > 0 ? static_cast<unsigned>(CountOfRows) : 0);
   Column.setValue(Value, 0);
   Column.setValueIsColumnName(ValueIsColumnName);
   Column.setQuoteName(QuoteColumnName);
   return static_cast<unsigned>(ColumnVector.size() - 1);
}

// Needs a parameter called ColumnIndex where it is used. It bounds the column only; a row index
// has to be below that column's number of values.
#define DB_INSERT_COLUMN_PRE()                                                                     \
   DB_PRE("DBsqlInsert", ColumnIndex < static_cast<unsigned>(ColumnVector.size()),                 \
          "ColumnIndex < pMember->ColumnVector.size()")

void DBsqlInsert::setColumn(unsigned ColumnIndex, const COLstring& ColumnName,
                            const DBvariant& Value, bool ValueIsColumnName, bool QuoteColumnName)
{
   DB_PRE("DBsqlInsert", !ColumnName.is_null(), "!ColumnName.is_null()");
   DB_INSERT_COLUMN_PRE();
   DBsqlInsertColumn& Column = ColumnVector[static_cast<int>(ColumnIndex)];
   // Only row 0 is replaced; values in further rows stay as they were, and so does the number of
   // rows.
   Column.setValue(Value, 0);
   Column.setName(ColumnName);
   Column.setValueIsColumnName(ValueIsColumnName);
   Column.setQuoteName(QuoteColumnName);
}

void DBsqlInsert::setValue(unsigned ColumnIndex, unsigned Row, const DBvariant& Value)
{
   ColumnVector[static_cast<int>(ColumnIndex)].setValue(Value, Row);
}

unsigned DBsqlInsert::countOfRows() const
{
   // Column 0 stands for all, so the count holds for the statement when every column has as many
   // values. Without columns it is 0.
   return ColumnVector.size() ? ColumnVector[0].countOfValues() : 0;
}

bool DBsqlInsert::removeColumn(const COLstring& ColumnName)
{
   for (int i = 0; i < ColumnVector.size(); ++i)
   {
      if (ColumnVector[i].name() == ColumnName)
      {
         // Returning at once leaves later columns of the same name in place, and ends the loop
         // before the changed vector is indexed again.
         ColumnVector.remove(i);
         return true;
      }
   }
   return false;
}

void DBsqlInsert::setCountOfColumn(unsigned Count) { ColumnVector.resize(static_cast<int>(Count)); }

const COLstring& DBsqlInsert::columnName(unsigned ColumnIndex) const
{
   DB_INSERT_COLUMN_PRE();
   return ColumnVector[static_cast<int>(ColumnIndex)].name();
}

const DBvariant& DBsqlInsert::columnValue(unsigned ColumnIndex, unsigned RowIndex) const
{
   DB_INSERT_COLUMN_PRE();
   return ColumnVector[static_cast<int>(ColumnIndex)].value(RowIndex);
}

DBvariant& DBsqlInsert::columnValue(unsigned ColumnIndex, unsigned RowIndex)
{
   DB_INSERT_COLUMN_PRE();
   return ColumnVector[static_cast<int>(ColumnIndex)].value(RowIndex);
}

bool DBsqlInsert::columnValueIsColumnName(unsigned ColumnIndex) const
{
   DB_INSERT_COLUMN_PRE();
   return ColumnVector[static_cast<int>(ColumnIndex)].valueIsColumnName();
}

bool DBsqlInsert::quoteColumnName(unsigned ColumnIndex) const
{
   DB_INSERT_COLUMN_PRE();
   return ColumnVector[static_cast<int>(ColumnIndex)].quoteName();
}

void DBsqlInsert::addSelectQuery()
{
   DB_PRE("DBsqlInsert", !selectQueryExists(), "!selectQueryExists()");
   // SelectQuery exists from construction; the flag only marks it as part of the statement.
   // Callers then fill it through selectQuery().
   HasSelectQuery = true;
}

DBsqlSelect& DBsqlInsert::selectQuery()
{
   DB_PRE("DBsqlInsert", selectQueryExists(), "selectQueryExists()");
   return SelectQuery;
}

const DBsqlSelect& DBsqlInsert::selectQuery() const
{
   DB_PRE("DBsqlInsert", selectQueryExists(), "selectQueryExists()");
   return SelectQuery;
}

DBsqlWhere& DBsqlUpdate::addWhereClause()
{
   DB_PRE("DBsqlUpdate", !whereClauseExists(), "!whereClauseExists()");
   // The flag is what whereClause() checks; the clause itself is a member and needs no allocation.
   HasWhereClause = true;
   return WhereClause;
}

DBsqlWhere& DBsqlUpdate::whereClause()
{
   DB_PRE("DBsqlUpdate", whereClauseExists(), "whereClauseExists()");
   return WhereClause;
}

const DBsqlWhere& DBsqlUpdate::whereClause() const
{
   DB_PRE("DBsqlUpdate", whereClauseExists(), "whereClauseExists()");
   return WhereClause;
}
