// DBsqlSelect and its parts: tables with aliases, typed columns, a join tree, WHERE, GROUP BY,
// HAVING and ORDER BY; DBsqlSelectUnion combines selects.
#pragma once
#include "DBsqlCommand.h"
#include "DBsqlWhere.h"

#include "COLvector.h"

// Name and alias each carry their own quote flag. The flags are only stored beside the text:
// nothing in this class adds quotes, so alias() returns exactly what setAlias() was given.
class DBsqlSelectNameAlias
{
public:
   DBsqlSelectNameAlias() : QuoteName(false), QuoteAlias(false) {}
   virtual ~DBsqlSelectNameAlias() {}
   void setName(const COLstring& iName);
   const COLstring& name() const { return Name; }
   void setQuoteName(bool Quote) { QuoteName = Quote; }
   bool quoteName() const { return QuoteName; }
   void setAlias(const COLstring& NewAlias) { Alias = NewAlias; }
   const COLstring& alias() const { return Alias; }
   void setQuoteAlias(bool Quote) { QuoteAlias = Quote; }
   bool quoteAlias() const { return QuoteAlias; }

private:
   COLstring Name;
   bool QuoteName;
   COLstring Alias;
   bool QuoteAlias;
};

// Inherits the name, alias and quote flags and adds a type, which is DBnullType until
// setDataType() is called.
class DBsqlSelectColumn : public DBsqlSelectNameAlias
{
public:
   DBsqlSelectColumn() : DataType(DBnullType) {}
   void setDataType(DBdataType Type) { DataType = Type; }
   DBdataType dataType() const { return DataType; }

private:
   DBdataType DataType;
};

// One sort key. It holds the column as text, not as an index into the select's columns, so nothing
// here ties it to a column added with addColumn(). A new key sorts ascending, because Descending
// starts as false.
class DBsqlSelectOrderBy
{
public:
   DBsqlSelectOrderBy() : QuoteColumnName(false), Descending(false) {}
   virtual ~DBsqlSelectOrderBy() {}
   void setColumnName(const COLstring& NewValue);
   const COLstring& columnName() const { return ColumnName; }
   void setQuoteColumnName(bool Quote) { QuoteColumnName = Quote; }
   bool quoteColumnName() const { return QuoteColumnName; }
   void setDescending(bool Flag) { Descending = Flag; }
   bool descending() const { return Descending; }

private:
   COLstring ColumnName;
   bool QuoteColumnName;
   bool Descending;
};

// The numbers are spelled out and the underlying type is fixed, so reordering the enumerators does
// not change their values. In standard SQL a cross join takes no ON condition, while the outer and
// inner joins do.
enum DBsqlJoinType : uint32_t
{
   eLeftJoin = 0,
   eRightJoin = 1,
   eFullJoin = 2,
   eInnerJoin = 3,
   eCrossJoin = 4
};

// One node of a join tree; it owns its nested join (in place of the right table) and its
// cascaded join (the rest of the chain).
class DBsqlSelectJoin
{
public:
   DBsqlSelectJoin();
   // The unique_ptr members rule out an implicit copy, so both copy operations are written by
   // hand, and a field added to this class has to be considered in them. Declaring them also
   // suppresses the implicit move: moving a join copies it.
   DBsqlSelectJoin(const DBsqlSelectJoin& Other);
   DBsqlSelectJoin& operator=(const DBsqlSelectJoin& Other);
   virtual ~DBsqlSelectJoin();

   void setJoinType(DBsqlJoinType Type) { JoinType = Type; }
   DBsqlJoinType joinType() const { return JoinType; }
   void setLeftTable(const COLstring& TableName, const COLstring& Alias, bool QuoteTableName,
                     bool QuoteAlias);
   void setRightTable(const COLstring& TableName, const COLstring& Alias, bool QuoteTableName,
                      bool QuoteAlias);
   const COLstring& leftTableName() const { return LeftTable.name(); }
   bool quoteLeftTableName() const { return LeftTable.quoteName(); }
   const COLstring& leftTableAlias() const { return LeftTable.alias(); }
   bool quoteLeftTableAlias() const { return LeftTable.quoteAlias(); }
   const COLstring& rightTableName() const { return RightTable.name(); }
   bool quoteRightTableName() const { return RightTable.quoteName(); }
   const COLstring& rightTableAlias() const { return RightTable.alias(); }
   bool quoteRightTableAlias() const { return RightTable.quoteAlias(); }

   DBsqlWhere& addOnExpression();
   bool onExpressionExists() const { return HasOnExpression; }
   DBsqlWhere& onExpression();
   const DBsqlWhere& onExpression() const;

   DBsqlSelectJoin& addNestedJoin();
   // The pointer itself is the flag here, unlike the ON expression, which needs HasOnExpression.
   bool nestedJoinExists() const { return NestedJoin != nullptr; }
   DBsqlSelectJoin& nestedJoin();
   const DBsqlSelectJoin& nestedJoin() const;
   DBsqlSelectJoin& addCascadedJoin();
   bool cascadedJoinExists() const { return CascadedJoin != nullptr; }
   DBsqlSelectJoin& cascadedJoin();
   const DBsqlSelectJoin& cascadedJoin() const;

private:
   DBsqlJoinType JoinType;
   DBsqlSelectNameAlias LeftTable;
   DBsqlSelectNameAlias RightTable;
   // OnExpression is a member held by value and so exists in every join. This flag, not the
   // object, tells whether the join has an ON condition.
   bool HasOnExpression;
   DBsqlWhere OnExpression;
   // Pointers are needed because a class cannot contain itself by value. For a JOIN (b JOIN c)
   // JOIN d, this node has a on the left, a nested join of b and c, and a cascaded join that
   // brings in d.
   std::unique_ptr<DBsqlSelectJoin> NestedJoin;
   std::unique_ptr<DBsqlSelectJoin> CascadedJoin;
};

// Only declared here. A unique_ptr may hold an incomplete type, but the constructors and the
// destructor of DBsqlSelect must be defined where the type is complete, so they cannot be made
// inline or defaulted in this header.
class DBsqlSelectPrivate;
class DBsqlSelect : public DBsqlCommand
{
public:
   DBsqlSelect();
   DBsqlSelect(const DBsqlSelect& Other);
   DBsqlSelect& operator=(const DBsqlSelect& Other);
   ~DBsqlSelect() override;
   // Lets code that holds only a DBsqlCommand tell which statement it has.
   DBsqlCommandType commandType() const override { return eSelect; }

   void setDistinct(bool Distinct);
   bool distinct() const;

   unsigned addTable(const COLstring& TableName, const COLstring& Alias, bool QuoteTableName,
                     bool QuoteAlias);
   const COLstring& tableName(unsigned TableIndex) const;
   bool quoteTableName(unsigned TableIndex) const;
   const COLstring& tableAlias(unsigned TableIndex) const;
   bool quoteTableAlias(unsigned TableIndex) const;
   unsigned countOfTable() const;

   unsigned addColumn(const COLstring& ColumnName, const COLstring& Alias, DBdataType DataType,
                      bool QuoteColumnName, bool QuoteAlias);
   const COLstring& columnName(unsigned ColumnIndex) const;
   bool quoteColumnName(unsigned ColumnIndex) const;
   const COLstring& columnAlias(unsigned ColumnIndex) const;
   bool quoteColumnAlias(unsigned ColumnIndex) const;
   DBdataType columnDataType(unsigned ColumnIndex) const;
   unsigned countOfColumn() const;
   // Columns and ORDER BY entries are the only parts this class offers to clear. It declares no
   // call that takes back a table, the join, WHERE, GROUP BY or HAVING, so dropping one of those
   // means building another select.
   void clearColumns();

   DBsqlWhere& addWhereClause();
   bool whereClauseExists() const;
   DBsqlWhere& whereClause();
   const DBsqlWhere& whereClause() const;

   // A select has a single join root, which is why these methods take no index. Further joins hang
   // off the returned node through addCascadedJoin() and addNestedJoin().
   DBsqlSelectJoin& addJoinClause();
   bool joinClauseExists() const;
   DBsqlSelectJoin& joinClause();
   const DBsqlSelectJoin& joinClause() const;

   unsigned addGroupByColumn(const COLstring& ColumnName, bool QuoteColumnName);
   const COLstring& groupByColumnName(unsigned ColumnIndex) const;
   bool quoteGroupByColumnName(unsigned ColumnIndex) const;
   unsigned countOfGroupByColumn() const;

   // Returns nothing, unlike addWhereClause(), so the condition is filled in through
   // havingClause() afterwards.
   void addHavingClause();
   bool havingClauseExists() const;
   DBsqlWhere& havingClause();
   const DBsqlWhere& havingClause() const;

   // Descending comes before QuoteColumnName. Both are bool, so the compiler accepts them swapped.
   unsigned addOrderBy(const COLstring& ColumnName, bool Descending, bool QuoteColumnName);
   DBsqlSelectOrderBy& orderBy(unsigned ColumnIndex);
   const DBsqlSelectOrderBy& orderBy(unsigned ColumnIndex) const;
   const COLstring& orderByColumnName(unsigned ColumnIndex) const;
   bool quoteOrderByColumnName(unsigned ColumnIndex) const;
   bool orderByDescending(unsigned ColumnIndex) const;
   void setOrderByDescending(unsigned ColumnIndex, bool Descending);
   unsigned countOfOrderBy() const;
   void clearOrderBy();

private:
   // A const unique_ptr still gives access to a non-const object, so the compiler does not stop a
   // const method from changing the select. The const methods have to keep to reading by
   // themselves.
   std::unique_ptr<DBsqlSelectPrivate> pMember;
};

// A UNION of selects with its own ORDER BY. It is a command of its own kind (eUnion) so that
// a connection can dispatch it like every other statement.
class DBsqlSelectUnion : public DBsqlCommand
{
public:
   DBsqlSelectUnion() : All(false) {}
   DBsqlCommandType commandType() const override { return eUnion; }

   // Chooses between UNION, which drops duplicate rows, and UNION ALL, which keeps them. Selects
   // giving 1, 2 and 2, 3 yield 1, 2, 3 in the first case and four rows in the second.
   void setAll(bool Flag) { All = Flag; }
   bool all() const { return All; }
   // Takes no select and returns a number rather than the new entry, which is filled in through
   // select().
   unsigned addSelect();
   DBsqlSelect& select(unsigned SelectIndex);
   const DBsqlSelect& select(unsigned SelectIndex) const;
   unsigned countOfSelect() const { return static_cast<unsigned>(SelectVector.size()); }
   // Returns the new key for the caller to fill in. Treat the reference as short-lived, since the
   // keys are elements of a COLvector that grows with each call.
   DBsqlSelectOrderBy& addOrderBy();
   DBsqlSelectOrderBy& orderBy(unsigned OrderByIndex);
   const DBsqlSelectOrderBy& orderBy(unsigned OrderByIndex) const;
   unsigned countOfOrderBy() const { return static_cast<unsigned>(OrderByVector.size()); }

private:
   bool All;
   COLvector<DBsqlSelect> SelectVector;
   // Sorts the combined result and is separate from any ORDER BY held inside the single selects.
   COLvector<DBsqlSelectOrderBy> OrderByVector;
};
