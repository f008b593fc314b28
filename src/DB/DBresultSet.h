// DBresultSet: a query result of named, typed columns and rows of DBvariant cells; column
// names are looked up without regard to case. DBresultSetSequence and DBsqlCommandSequence
// are the ordered lists of results and statements that a database runs together.
#pragma once
#include "DBvariant.h"

#include "COLauto.h"
#include "COLref.h"
#include "COLrefCounted.h"
#include "COLvector.h"

#include <memory>

class DBsqlCommand;

class DBresultSetRow
{
public:
   DBresultSetRow() {}
   virtual ~DBresultSetRow() {}
   unsigned countOfColumn() const { return static_cast<unsigned>(ColumnVector.size()); }
   void setValue(unsigned ColumnIndex, const DBvariant& Value);
   DBvariant& value(unsigned ColumnIndex);
   const DBvariant& value(unsigned ColumnIndex) const;
   // New values are null.
   void setCountOfColumn(unsigned Count) { ColumnVector.resize(static_cast<int>(Count)); }
   void removeColumn(unsigned ColumnIndex);

private:
   COLvector<DBvariant> ColumnVector;
};

class DBresultSetPrivate;
class DBresultSet : public COLrefCounted
{
public:
   DBresultSet();
   ~DBresultSet() override;

   unsigned countOfColumn() const;
   const COLstring& columnName(unsigned ColumnIndex) const;
   DBdataType columnType(unsigned ColumnIndex) const;
   unsigned addColumn(const COLstring& ColumnName, DBdataType ColumnType);
   void setColumn(unsigned ColumnIndex, const COLstring& NewColumnName, DBdataType ColumnType);
   void setCountOfColumn(unsigned Count);
   void removeColumn(unsigned ColumnIndex);
   void removeColumn(const COLstring& ColumnName);
   // 0xFFFFFFFF when no column has that name.
   unsigned columnIndex(const COLstring& ColumnName) const;

   unsigned countOfRow() const;
   DBresultSetRow& row(unsigned RowIndex);
   const DBresultSetRow& row(unsigned RowIndex) const;
   DBresultSetRow& addRow();
   void setCountOfRow(unsigned Count);
   void removeRow(unsigned RowIndex);

   void setValue(unsigned RowIndex, unsigned ColumnIndex, const DBvariant& Value);
   void setValue(unsigned RowIndex, const COLstring& ColumnName, const DBvariant& Value);
   DBvariant& value(unsigned RowIndex, unsigned ColumnIndex);
   const DBvariant& value(unsigned RowIndex, unsigned ColumnIndex) const;
   DBvariant& value(unsigned RowIndex, const COLstring& ColumnName);
   const DBvariant& value(unsigned RowIndex, const COLstring& ColumnName) const;

   void setTotalCountOfRow(unsigned long long Count);
   unsigned long long totalCountOfRow() const;

private:
   unsigned indexOfName(const COLstring& ColumnName) const;
   std::unique_ptr<DBresultSetPrivate> pMember;
};

class DBresultSetSequence : public COLrefCounted
{
public:
   ~DBresultSetSequence() override { clear(); }
   COLref<DBresultSet> addResultSet(const COLref<DBresultSet>& ResultSet);
   unsigned countOfResultSet() const { return static_cast<unsigned>(ResultSetVector.size()); }
   COLref<DBresultSet> resultSet(unsigned Index) const;
   // Releases the result sets from the last to the first.
   void clear();

private:
   COLvector<COLref<DBresultSet>> ResultSetVector;
};

class DBsqlCommandSequence : public COLrefCounted
{
public:
   // Out of line: the commands' type is complete only where they are deleted.
   DBsqlCommandSequence();
   ~DBsqlCommandSequence() override;
   DBsqlCommandSequence(const DBsqlCommandSequence&) = delete;
   DBsqlCommandSequence& operator=(const DBsqlCommandSequence&) = delete;
   // Takes ownership.
   DBsqlCommand* addCommand(DBsqlCommand* Command);
   unsigned countOfCommand() const { return static_cast<unsigned>(CommandVector.size()); }
   DBsqlCommand* command(unsigned Index) const;
   // Deletes the commands from the last to the first.
   void clear();

private:
   COLvector<COLauto<DBsqlCommand>> CommandVector;
};
