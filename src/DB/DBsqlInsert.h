// INSERT and UPDATE statements. A column holds one value per row; text generators use row 0,
// the drivers bind every row.
#pragma once
#include "DBsqlSelect.h"

// Holds the data of INSERT and UPDATE statements: a table name, a list of columns with one value
// per row, and an optional select query. DBsqlUpdate reuses all of it by inheritance and adds an
// optional WHERE clause and a switch for the statement type it reports. The optional parts are
// plain members, each paired with a flag that says whether it belongs to the statement.
class DBsqlInsertColumn
{
public:
   DBsqlInsertColumn();
   virtual ~DBsqlInsertColumn() {}

   void setName(const COLstring& iName);
   const COLstring& name() const { return Name; }
   // RowIndex must be below the number of values.
   void setValue(const DBvariant& Value, unsigned RowIndex);
   DBvariant& value(unsigned RowIndex);
   const DBvariant& value(unsigned RowIndex) const;
   void setValueIsColumnName(bool Flag) { ValueIsColumnName = Flag; }
   // Hands out the flag itself, so a caller with a non-const column can change it through the
   // reference.
   bool& valueIsColumnName() { return ValueIsColumnName; }
   bool valueIsColumnName() const { return ValueIsColumnName; }
   void setQuoteName(bool Flag) { QuoteName = Flag; }
   bool quoteName() const { return QuoteName; }
   unsigned countOfValues() const { return static_cast<unsigned>(Values.size()); }
   // Shrinking drops the values of the last rows; rows gained by growing hold null.
   void setCountOfValues(unsigned Count) { Values.resize(static_cast<int>(Count)); }

private:
   COLstring Name;
   // Indexed by row. The two flags below hold for the column as a whole, so its rows share them.
   COLvector<DBvariant> Values;
   bool ValueIsColumnName;
   bool QuoteName;
};

class DBsqlInsert : public DBsqlCommand
{
public:
   DBsqlInsert();
   DBsqlInsert(const DBsqlInsert& Other);
   DBsqlInsert& operator=(const DBsqlInsert& Other);
   ~DBsqlInsert() override;
   DBsqlCommandType commandType() const override { return eInsert; }

   void setTableName(const COLstring& TableName, bool QuoteTableName);
   const COLstring& tableName() const { return TableName; }
   bool quoteTableName() const { return QuoteTableName; }

   unsigned addColumn(const COLstring& ColumnName, const DBvariant& Value, bool ValueIsColumnName,
                      bool QuoteColumnName, int CountOfRows);
   void setColumn(unsigned ColumnIndex, const COLstring& ColumnName, const DBvariant& Value,
                  bool ValueIsColumnName, bool QuoteColumnName);
   // Column and row must both exist already; addColumn sets the number of rows.
   void setValue(unsigned ColumnIndex, unsigned Row, const DBvariant& Value);
   unsigned countOfRows() const;
   bool removeColumn(const COLstring& ColumnName);
   void setCountOfColumn(unsigned Count);
   const COLstring& columnName(unsigned ColumnIndex) const;
   const DBvariant& columnValue(unsigned ColumnIndex, unsigned RowIndex = 0) const;
   DBvariant& columnValue(unsigned ColumnIndex, unsigned RowIndex = 0);
   bool columnValueIsColumnName(unsigned ColumnIndex) const;
   bool quoteColumnName(unsigned ColumnIndex) const;
   unsigned countOfColumn() const { return static_cast<unsigned>(ColumnVector.size()); }

   void addSelectQuery();
   bool selectQueryExists() const { return HasSelectQuery; }
   DBsqlSelect& selectQuery();
   const DBsqlSelect& selectQuery() const;

private:
   COLstring TableName;
   bool QuoteTableName;
   COLvector<DBsqlInsertColumn> ColumnVector;
   // SelectQuery counts only while this is true; it is constructed either way.
   bool HasSelectQuery;
   DBsqlSelect SelectQuery;
};

class DBsqlUpdate : public DBsqlInsert
{
public:
   DBsqlUpdate() : CommandType(eUpdate), HasWhereClause(false) {}
   DBsqlCommandType commandType() const override { return CommandType; }
   // Runs the object as the INSERT of its table and columns; the WHERE clause is ignored.
   void setCommandTypeInsert() { CommandType = eInsert; }
   // Only the reported type changes; a WHERE clause added before a switch to INSERT is still
   // stored.
   void setCommandTypeUpdate() { CommandType = eUpdate; }

   DBsqlWhere& addWhereClause();
   bool whereClauseExists() const { return HasWhereClause; }
   DBsqlWhere& whereClause();
   const DBsqlWhere& whereClause() const;

private:
   // What commandType() reports, and so what a connection takes the object for, whatever its C++
   // class.
   DBsqlCommandType CommandType;
   bool HasWhereClause;
   DBsqlWhere WhereClause;
};
