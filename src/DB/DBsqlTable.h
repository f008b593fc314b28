// Table-level statements: CREATE TABLE with its columns and foreign keys, DROP TABLE and
// DELETE.
#pragma once
#include "DBsqlCommand.h"
#include "DBsqlWhere.h"

#include "COLvector.h"

// In SQL, restrict refuses to delete or change a referenced row, and cascade carries the change on
// to the rows that refer to it. With parent 5 and two children, deleting 5 fails under the first
// and removes three rows under the second.
enum DBsqlForeignKeyAction : uint32_t
{
   eRestrict = 0,
   eCascade = 1
};

// The target of a foreign key: one table and one column, so a key over several columns cannot be
// expressed. The object does not know whether it is in use; DBsqlCreateTableColumn keeps that in
// HasForeignKey.
class DBsqlCreateTableColumnForeignKey
{
public:
   DBsqlCreateTableColumnForeignKey()
       : QuoteTableName(false), QuoteColumnName(false), OnDelete(eRestrict), OnUpdate(eRestrict)
   {
   }
   virtual ~DBsqlCreateTableColumnForeignKey() {}
   void setTableName(const COLstring& TableName);
   const COLstring& tableName() const { return TableName; }
   void setQuoteTableName(bool Quote) { QuoteTableName = Quote; }
   bool quoteTableName() const { return QuoteTableName; }
   void setColumnName(const COLstring& ColumnName);
   const COLstring& columnName() const { return ColumnName; }
   void setQuoteColumnName(bool Quote) { QuoteColumnName = Quote; }
   bool quoteColumnName() const { return QuoteColumnName; }
   void setOnDelete(DBsqlForeignKeyAction Action) { OnDelete = Action; }
   DBsqlForeignKeyAction onDelete() const { return OnDelete; }
   void setOnUpdate(DBsqlForeignKeyAction Action) { OnUpdate = Action; }
   DBsqlForeignKeyAction onUpdate() const { return OnUpdate; }

private:
   COLstring TableName;
   bool QuoteTableName;
   COLstring ColumnName;
   bool QuoteColumnName;
   DBsqlForeignKeyAction OnDelete;
   DBsqlForeignKeyAction OnUpdate;
};

class DBsqlCreateTableColumn
{
public:
   DBsqlCreateTableColumn();
   DBsqlCreateTableColumn(const COLstring& Name, DBdataType Type);
   virtual ~DBsqlCreateTableColumn() {}

   void setName(const COLstring& Name);
   const COLstring& name() const { return Name; }
   void setQuoteName(bool Quote) { QuoteName = Quote; }
   bool quoteName() const { return QuoteName; }
   void setType(DBdataType NewType) { Type = NewType; }
   DBdataType type() const { return Type; }
   COLstring typeName() const;
   // No flag records that a default was given, so a reader has to tell from the variant itself.
   // The non-const defaultValue() below allows it to be changed in place.
   void setDefaultValue(const DBvariant& Value) { DefaultValue = Value; }
   const DBvariant& defaultValue() const { return DefaultValue; }
   DBvariant& defaultValue() { return DefaultValue; }
   // Starts at 0 and is stored without a check against the column's type.
   void setSize(unsigned NewSize) { Size = NewSize; }
   unsigned size() const { return Size; }
   void setNotNull(bool Flag) { NotNull = Flag; }
   bool notNull() const { return NotNull; }
   // Independent of setNotNull(): marking a column as primary key leaves NotNull as it was.
   void setPrimaryKey(bool Flag) { PrimaryKey = Flag; }
   bool primaryKey() const { return PrimaryKey; }

   // The two actions share a type, as do the two quote flags, so swapped arguments still compile.
   // The delete action and the table's flag come first.
   void setForeignKey(const COLstring& ForeignTableName, const COLstring& ForeignColumnName,
                      DBsqlForeignKeyAction OnDelete, DBsqlForeignKeyAction OnUpdate,
                      bool QuoteForeignTableName, bool QuoteForeignColumnName);
   // Ask this before calling the foreign key getters, which have it as their precondition.
   bool hasForeignKey() const { return HasForeignKey; }
   const COLstring& foreignKeyTableName() const;
   bool quoteForeignKeyTableName() const;
   const COLstring& foreignKeyColumnName() const;
   bool quoteForeignKeyColumnName() const;
   DBsqlForeignKeyAction foreignKeyOnDelete() const;
   DBsqlForeignKeyAction foreignKeyOnUpdate() const;
   void removeForeignKey();

private:
   COLstring Name;
   bool QuoteName;
   DBdataType Type;
   DBvariant DefaultValue;
   unsigned Size;
   bool NotNull;
   bool PrimaryKey;
   bool HasForeignKey;
   DBsqlCreateTableColumnForeignKey ForeignKey;
};

class DBsqlCreateTable : public DBsqlCommand
{
public:
   DBsqlCreateTable() : QuoteTableName(false) {}
   DBsqlCommandType commandType() const override { return eCreateTable; }

   void setTableName(const COLstring& TableName, bool QuoteTableName);
   const COLstring& tableName() const { return TableName; }
   bool quoteTableName() const { return QuoteTableName; }
   // Add a column first, then set its name and type through the returned reference. Finish with it
   // before adding the next, as the columns are elements of a growing COLvector.
   DBsqlCreateTableColumn& addColumn();
   DBsqlCreateTableColumn& column(unsigned ColumnIndex);
   const DBsqlCreateTableColumn& column(unsigned ColumnIndex) const;
   unsigned countOfColumn() const { return static_cast<unsigned>(ColumnVector.size()); }

private:
   COLstring TableName;
   bool QuoteTableName;
   COLvector<DBsqlCreateTableColumn> ColumnVector;
};

// Also serves as the base of DBsqlDelete, which shares its table name and quote flag. A cast to
// DBsqlDropTable therefore succeeds for a delete as well, and only commandType() tells the two
// apart.
class DBsqlDropTable : public DBsqlCommand
{
public:
   DBsqlDropTable() : QuoteTableName(false) {}
   DBsqlCommandType commandType() const override { return eDropTable; }

   void setTableName(const COLstring& iTableName, bool QuoteTableName);
   const COLstring& tableName() const { return TableName; }
   bool quoteTableName() const { return QuoteTableName; }

private:
   COLstring TableName;
   bool QuoteTableName;
};

class DBsqlDelete : public DBsqlDropTable
{
public:
   DBsqlDelete() : HasWhereClause(false) {}
   DBsqlDelete(const DBsqlDelete& Other);
   DBsqlDelete& operator=(const DBsqlDelete& Other);
   // Without this override a delete would report eDropTable, inherited from its base, and be taken
   // for a statement that removes the whole table.
   DBsqlCommandType commandType() const override { return eDelete; }

   DBsqlWhere& addWhereClause();
   DBsqlWhere& whereClause();
   const DBsqlWhere& whereClause() const;
   void removeWhereClause();
   bool whereClauseExists() const { return HasWhereClause; }

private:
   // WhereClause exists even when unused, so this flag decides whether the statement has a
   // condition. It matters because an SQL DELETE without WHERE removes every row.
   bool HasWhereClause;
   DBsqlWhere WhereClause;
};
