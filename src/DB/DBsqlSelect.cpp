// The query objects: name/alias pairs, order-by entries, join trees, selects and unions.
#include "DBsqlSelect.h"

// Stores the parts of SELECT and UNION queries and hands them back by index or reference; nothing
// here produces SQL text. A DBsqlSelect keeps its state in one private object, so copying a select
// copies that object whole, join tree included. Tables, columns, grouping and ordering are lists
// that grow through add methods, and their readers check the index against the list's size. The
// WHERE, HAVING and JOIN parts have to be added before they can be fetched, and adding one twice
// fails its check. A union holds a vector of selects and order-by entries of its own.
void DBsqlSelectNameAlias::setName(const COLstring& iName)
{
   DB_PRE("DBsqlSelectNameAlias", !iName.is_null(), "!iName.is_null()");
   Name = iName;
}

void DBsqlSelectOrderBy::setColumnName(const COLstring& NewValue)
{
   DB_PRE("DBsqlSelectOrderBy", !NewValue.is_null(), "!NewValue.is_null()");
   ColumnName = NewValue;
}

// A new node is a left join without an ON expression and without child joins, as both child
// pointers start out null.
DBsqlSelectJoin::DBsqlSelectJoin() : JoinType(eLeftJoin), HasOnExpression(false) {}

// Copies the whole tree below Other: each child is built by this same constructor, which stops
// where a node has no children. A root whose nested join has a cascaded join gives three new
// nodes, and the two trees share none.
DBsqlSelectJoin::DBsqlSelectJoin(const DBsqlSelectJoin& Other)
    : JoinType(Other.JoinType), LeftTable(Other.LeftTable), RightTable(Other.RightTable),
      HasOnExpression(Other.HasOnExpression), OnExpression(Other.OnExpression)
{
   if (Other.NestedJoin)
      NestedJoin.reset(new DBsqlSelectJoin(*Other.NestedJoin));
   if (Other.CascadedJoin)
      CascadedJoin.reset(new DBsqlSelectJoin(*Other.CascadedJoin));
}

DBsqlSelectJoin& DBsqlSelectJoin::operator=(const DBsqlSelectJoin& Other)
{
   if (this != &Other)
   {
      // Copies first: the source may be a node of this join's own tree.
      std::unique_ptr<DBsqlSelectJoin> Nested(
         Other.NestedJoin ? new DBsqlSelectJoin(*Other.NestedJoin) : nullptr);
      std::unique_ptr<DBsqlSelectJoin> Cascaded(
         Other.CascadedJoin ? new DBsqlSelectJoin(*Other.CascadedJoin) : nullptr);
      JoinType = Other.JoinType;
      LeftTable = Other.LeftTable;
      RightTable = Other.RightTable;
      HasOnExpression = Other.HasOnExpression;
      OnExpression = Other.OnExpression;
      // Assigning here deletes the old nested subtree, and Other with it if Other was part of it.
      // From this point Other must not be read.
      NestedJoin = std::move(Nested);
      CascadedJoin = std::move(Cascaded);
   }
   return *this;
}

DBsqlSelectJoin::~DBsqlSelectJoin() {}

void DBsqlSelectJoin::setLeftTable(const COLstring& TableName, const COLstring& Alias,
                                   bool QuoteTableName, bool QuoteAlias)
{
   DB_PRE("DBsqlSelectJoin", !TableName.is_null(), "!TableName.is_null()");
   LeftTable.setName(TableName);
   LeftTable.setAlias(Alias);
   LeftTable.setQuoteName(QuoteTableName);
   LeftTable.setQuoteAlias(QuoteAlias);
}

void DBsqlSelectJoin::setRightTable(const COLstring& TableName, const COLstring& Alias,
                                    bool QuoteTableName, bool QuoteAlias)
{
   DB_PRE("DBsqlSelectJoin", !TableName.is_null(), "!TableName.is_null()");
   RightTable.setName(TableName);
   RightTable.setAlias(Alias);
   RightTable.setQuoteName(QuoteTableName);
   RightTable.setQuoteAlias(QuoteAlias);
}

// OnExpression is a member that exists from the start; the flag alone tells whether the join has
// one. The returned reference is for filling it in.
DBsqlWhere& DBsqlSelectJoin::addOnExpression()
{
   DB_PRE("DBsqlSelectJoin", !onExpressionExists(), "!onExpressionExists()");
   HasOnExpression = true;
   return OnExpression;
}

DBsqlWhere& DBsqlSelectJoin::onExpression()
{
   DB_PRE("DBsqlSelectJoin", onExpressionExists(), "onExpressionExists()");
   return OnExpression;
}

const DBsqlWhere& DBsqlSelectJoin::onExpression() const
{
   DB_PRE("DBsqlSelectJoin", onExpressionExists(), "onExpressionExists()");
   return OnExpression;
}

// The new child belongs to this node. The reference returned lasts until this node is destroyed or
// assigned to, since assignment replaces its children.
DBsqlSelectJoin& DBsqlSelectJoin::addNestedJoin()
{
   DB_PRE("DBsqlSelectJoin", !nestedJoinExists(), "!nestedJoinExists()");
   NestedJoin.reset(new DBsqlSelectJoin);
   return *NestedJoin;
}

DBsqlSelectJoin& DBsqlSelectJoin::nestedJoin()
{
   DB_PRE("DBsqlSelectJoin", nestedJoinExists(), "nestedJoinExists()");
   return *NestedJoin;
}

const DBsqlSelectJoin& DBsqlSelectJoin::nestedJoin() const
{
   DB_PRE("DBsqlSelectJoin", nestedJoinExists(), "nestedJoinExists()");
   return *NestedJoin;
}

DBsqlSelectJoin& DBsqlSelectJoin::addCascadedJoin()
{
   // Concerns the cascaded child only: a node can have a nested one at the same time, each with
   // its own children.
   DB_PRE("DBsqlSelectJoin", !cascadedJoinExists(), "!cascadedJoinExists()");
   CascadedJoin.reset(new DBsqlSelectJoin);
   return *CascadedJoin;
}

DBsqlSelectJoin& DBsqlSelectJoin::cascadedJoin()
{
   DB_PRE("DBsqlSelectJoin", cascadedJoinExists(), "cascadedJoinExists()");
   return *CascadedJoin;
}

const DBsqlSelectJoin& DBsqlSelectJoin::cascadedJoin() const
{
   DB_PRE("DBsqlSelectJoin", cascadedJoinExists(), "cascadedJoinExists()");
   return *CascadedJoin;
}

// All the state of a DBsqlSelect. Its implicit copy constructor is what copies a select, so a new
// field with ordinary copy semantics needs no further code; JoinClause brings its deep copy along.
class DBsqlSelectPrivate
{
public:
   bool Distinct = false;
   COLvector<DBsqlSelectNameAlias> TableVector;
   COLvector<DBsqlSelectColumn> ColumnVector;
   // Parallel to the vector below: entry i of each describes the same GROUP BY column, so both
   // must grow and shrink together.
   COLvector<COLstring> GroupByColumnNameVector;
   COLvector<bool> QuoteGroupByColumnNameVector;
   COLvector<DBsqlSelectOrderBy> OrderByVector;
   // The clause objects always exist; each flag says whether the one after it is part of the
   // query.
   bool HasWhereClause = false;
   DBsqlWhere WhereClause;
   bool HasJoinClause = false;
   DBsqlSelectJoin JoinClause;
   bool HasHavingClause = false;
   DBsqlWhere HavingClause;
};

#define DB_SELECT_PRE(Cond, Text) DB_PRE("DBsqlSelect", Cond, Text)
// Expects a parameter named TableIndex at the place of use. The size is cast to unsigned to match
// it; with no tables it is 0, so even index 0 fails.
#define DB_TABLE_INDEX_PRE()                                                                       \
   DB_SELECT_PRE(TableIndex < static_cast<unsigned>(pMember->TableVector.size()),                  \
                 "TableIndex < pMember->TableVector.size()")
#define DB_COLUMN_INDEX_PRE()                                                                      \
   DB_SELECT_PRE(ColumnIndex < static_cast<unsigned>(pMember->ColumnVector.size()),                \
                 "ColumnIndex < pMember->ColumnVector.size()")
// ColumnIndex here is a position in the ORDER BY list, not one in the column list, though the
// parameter has the same name.
#define DB_ORDER_INDEX_PRE()                                                                       \
   DB_SELECT_PRE(ColumnIndex < static_cast<unsigned>(pMember->OrderByVector.size()),               \
                 "ColumnIndex < pMember->OrderByVector.size()")

DBsqlSelect::DBsqlSelect() : pMember(new DBsqlSelectPrivate) {}
DBsqlSelect::DBsqlSelect(const DBsqlSelect& Other)
    : DBsqlCommand(Other), pMember(new DBsqlSelectPrivate(*Other.pMember))
{
}

DBsqlSelect& DBsqlSelect::operator=(const DBsqlSelect& Other)
{
   // The new state is built before reset releases the old one, so a copy that throws leaves this
   // select as it was. References taken earlier from this select, such as that of whereClause(),
   // end with the old state.
   if (this != &Other)
      pMember.reset(new DBsqlSelectPrivate(*Other.pMember));
   return *this;
}

// Defined here because DBsqlSelectPrivate must be a complete type where it is deleted.
DBsqlSelect::~DBsqlSelect() {}

void DBsqlSelect::setDistinct(bool Distinct) { pMember->Distinct = Distinct; }
bool DBsqlSelect::distinct() const { return pMember->Distinct; }

unsigned DBsqlSelect::addTable(const COLstring& TableName, const COLstring& Alias,
                               bool QuoteTableName, bool QuoteAlias)
{
   DB_SELECT_PRE(!TableName.is_null(), "!TableName.is_null()");
   DBsqlSelectNameAlias& Table = pMember->TableVector.push_back(DBsqlSelectNameAlias());
   Table.setName(TableName);
   Table.setAlias(Alias);
   Table.setQuoteName(QuoteTableName);
   Table.setQuoteAlias(QuoteAlias);
   // Indexes count from 0 in the order of the calls: the first table gets 0, the second 1.
   return static_cast<unsigned>(pMember->TableVector.size() - 1);
}

const COLstring& DBsqlSelect::tableName(unsigned TableIndex) const
{
   DB_TABLE_INDEX_PRE();
   return pMember->TableVector[static_cast<int>(TableIndex)].name();
}

bool DBsqlSelect::quoteTableName(unsigned TableIndex) const
{
   DB_TABLE_INDEX_PRE();
   return pMember->TableVector[static_cast<int>(TableIndex)].quoteName();
}

const COLstring& DBsqlSelect::tableAlias(unsigned TableIndex) const
{
   DB_TABLE_INDEX_PRE();
   return pMember->TableVector[static_cast<int>(TableIndex)].alias();
}

bool DBsqlSelect::quoteTableAlias(unsigned TableIndex) const
{
   DB_TABLE_INDEX_PRE();
   return pMember->TableVector[static_cast<int>(TableIndex)].quoteAlias();
}

unsigned DBsqlSelect::countOfTable() const
{
   return static_cast<unsigned>(pMember->TableVector.size());
}

// Works as addTable does, with a data type besides; the index returned is the one the column
// readers below take.
unsigned DBsqlSelect::addColumn(const COLstring& ColumnName, const COLstring& Alias,
                                DBdataType DataType, bool QuoteColumnName, bool QuoteAlias)
{
   DB_SELECT_PRE(!ColumnName.is_null(), "!ColumnName.is_null()");
   DBsqlSelectColumn& Column = pMember->ColumnVector.push_back(DBsqlSelectColumn());
   Column.setName(ColumnName);
   Column.setAlias(Alias);
   Column.setDataType(DataType);
   Column.setQuoteName(QuoteColumnName);
   Column.setQuoteAlias(QuoteAlias);
   return static_cast<unsigned>(pMember->ColumnVector.size() - 1);
}

const COLstring& DBsqlSelect::columnName(unsigned ColumnIndex) const
{
   DB_COLUMN_INDEX_PRE();
   return pMember->ColumnVector[static_cast<int>(ColumnIndex)].name();
}

bool DBsqlSelect::quoteColumnName(unsigned ColumnIndex) const
{
   DB_COLUMN_INDEX_PRE();
   return pMember->ColumnVector[static_cast<int>(ColumnIndex)].quoteName();
}

const COLstring& DBsqlSelect::columnAlias(unsigned ColumnIndex) const
{
   DB_COLUMN_INDEX_PRE();
   return pMember->ColumnVector[static_cast<int>(ColumnIndex)].alias();
}

bool DBsqlSelect::quoteColumnAlias(unsigned ColumnIndex) const
{
   DB_COLUMN_INDEX_PRE();
   return pMember->ColumnVector[static_cast<int>(ColumnIndex)].quoteAlias();
}

DBdataType DBsqlSelect::columnDataType(unsigned ColumnIndex) const
{
   DB_COLUMN_INDEX_PRE();
   return pMember->ColumnVector[static_cast<int>(ColumnIndex)].dataType();
}

unsigned DBsqlSelect::countOfColumn() const
{
   return static_cast<unsigned>(pMember->ColumnVector.size());
}

// Empties the column list only; tables, clauses and ordering stay. Indexes given out before no
// longer hold, and the next addColumn returns 0 again.
void DBsqlSelect::clearColumns() { pMember->ColumnVector.resize(0); }

DBsqlWhere& DBsqlSelect::addWhereClause()
{
   DB_SELECT_PRE(!whereClauseExists(), "!whereClauseExists()");
   // No method here takes the flag back; only assigning another select replaces it, with that
   // select's own.
   pMember->HasWhereClause = true;
   return pMember->WhereClause;
}

bool DBsqlSelect::whereClauseExists() const { return pMember->HasWhereClause; }

DBsqlWhere& DBsqlSelect::whereClause()
{
   DB_SELECT_PRE(whereClauseExists(), "whereClauseExists()");
   return pMember->WhereClause;
}

const DBsqlWhere& DBsqlSelect::whereClause() const
{
   DB_SELECT_PRE(whereClauseExists(), "whereClauseExists()");
   return pMember->WhereClause;
}

// Returns the root node of the join tree; further joins are hung below it with addNestedJoin and
// addCascadedJoin.
DBsqlSelectJoin& DBsqlSelect::addJoinClause()
{
   DB_SELECT_PRE(!joinClauseExists(), "!joinClauseExists()");
   pMember->HasJoinClause = true;
   return pMember->JoinClause;
}

bool DBsqlSelect::joinClauseExists() const { return pMember->HasJoinClause; }

DBsqlSelectJoin& DBsqlSelect::joinClause()
{
   DB_SELECT_PRE(joinClauseExists(), "joinClauseExists()");
   return pMember->JoinClause;
}

const DBsqlSelectJoin& DBsqlSelect::joinClause() const
{
   DB_SELECT_PRE(joinClauseExists(), "joinClauseExists()");
   return pMember->JoinClause;
}

unsigned DBsqlSelect::addGroupByColumn(const COLstring& ColumnName, bool QuoteColumnName)
{
   // Asks for a name of at least one character, where table and column names are checked for null.
   DB_SELECT_PRE(ColumnName.size() > 0, "ColumnName.size() > 0");
   pMember->GroupByColumnNameVector.push_back(ColumnName);
   // Added in step with the name, so one index reads both vectors: after a first call for a quoted
   // column, index 0 gives its name and true.
   pMember->QuoteGroupByColumnNameVector.push_back(QuoteColumnName);
   return static_cast<unsigned>(pMember->GroupByColumnNameVector.size() - 1);
}

const COLstring& DBsqlSelect::groupByColumnName(unsigned ColumnIndex) const
{
   DB_SELECT_PRE(ColumnIndex < static_cast<unsigned>(pMember->GroupByColumnNameVector.size()),
                 "ColumnIndex < pMember->GroupByColumnNameVector.size()");
   return pMember->GroupByColumnNameVector[static_cast<int>(ColumnIndex)];
}

bool DBsqlSelect::quoteGroupByColumnName(unsigned ColumnIndex) const
{
   DB_SELECT_PRE(ColumnIndex <
                    static_cast<unsigned>(pMember->QuoteGroupByColumnNameVector.size()),
                 "ColumnIndex < pMember->QuoteGroupByColumnNameVector.size()");
   return pMember->QuoteGroupByColumnNameVector[static_cast<int>(ColumnIndex)];
}

unsigned DBsqlSelect::countOfGroupByColumn() const
{
   return static_cast<unsigned>(pMember->GroupByColumnNameVector.size());
}

// Unlike addWhereClause it returns nothing; the caller fills the clause through havingClause()
// afterwards.
void DBsqlSelect::addHavingClause()
{
   DB_SELECT_PRE(!havingClauseExists(), "!havingClauseExists()");
   pMember->HasHavingClause = true;
}

bool DBsqlSelect::havingClauseExists() const { return pMember->HasHavingClause; }

DBsqlWhere& DBsqlSelect::havingClause()
{
   DB_SELECT_PRE(havingClauseExists(), "havingClauseExists()");
   return pMember->HavingClause;
}

const DBsqlWhere& DBsqlSelect::havingClause() const
{
   DB_SELECT_PRE(havingClauseExists(), "havingClauseExists()");
   return pMember->HavingClause;
}

unsigned DBsqlSelect::addOrderBy(const COLstring& ColumnName, bool Descending,
                                 bool QuoteColumnName)
{
   DB_SELECT_PRE(ColumnName.size() > 0, "ColumnName.size() > 0");
   DBsqlSelectOrderBy& Entry = pMember->OrderByVector.push_back(DBsqlSelectOrderBy());
   Entry.setColumnName(ColumnName);
   Entry.setDescending(Descending);
   Entry.setQuoteColumnName(QuoteColumnName);
   return static_cast<unsigned>(pMember->OrderByVector.size() - 1);
}

DBsqlSelectOrderBy& DBsqlSelect::orderBy(unsigned ColumnIndex)
{
   DB_ORDER_INDEX_PRE();
   return pMember->OrderByVector[static_cast<int>(ColumnIndex)];
}

const DBsqlSelectOrderBy& DBsqlSelect::orderBy(unsigned ColumnIndex) const
{
   DB_ORDER_INDEX_PRE();
   return pMember->OrderByVector[static_cast<int>(ColumnIndex)];
}

const COLstring& DBsqlSelect::orderByColumnName(unsigned ColumnIndex) const
{
   // The index check happens in orderBy, so this and the order-by accessors below need none of
   // their own.
   return orderBy(ColumnIndex).columnName();
}

bool DBsqlSelect::quoteOrderByColumnName(unsigned ColumnIndex) const
{
   return orderBy(ColumnIndex).quoteColumnName();
}

bool DBsqlSelect::orderByDescending(unsigned ColumnIndex) const
{
   return orderBy(ColumnIndex).descending();
}

void DBsqlSelect::setOrderByDescending(unsigned ColumnIndex, bool Descending)
{
   orderBy(ColumnIndex).setDescending(Descending);
}

unsigned DBsqlSelect::countOfOrderBy() const
{
   return static_cast<unsigned>(pMember->OrderByVector.size());
}

// ORDER BY has no flag of its own, so its absence shows as countOfOrderBy() giving 0, as it does
// after this call.
void DBsqlSelect::clearOrderBy() { pMember->OrderByVector.resize(0); }

// Appends an empty select and returns its index; the caller fills it through select(). Later
// additions go behind it, so the index stays valid.
unsigned DBsqlSelectUnion::addSelect()
{
   SelectVector.push_back(DBsqlSelect());
   return static_cast<unsigned>(SelectVector.size() - 1);
}

DBsqlSelect& DBsqlSelectUnion::select(unsigned SelectIndex)
{
   // The text speaks of pMember although SelectVector is a direct member: it is the wording
   // callers see, separate from the expression evaluated.
   DB_PRE("DBsqlSelectUnion", SelectIndex < static_cast<unsigned>(SelectVector.size()),
          "SelectIndex < pMember->SelectVector.size()");
   return SelectVector[static_cast<int>(SelectIndex)];
}

const DBsqlSelect& DBsqlSelectUnion::select(unsigned SelectIndex) const
{
   DB_PRE("DBsqlSelectUnion", SelectIndex < static_cast<unsigned>(SelectVector.size()),
          "SelectIndex < pMember->SelectVector.size()");
   return SelectVector[static_cast<int>(SelectIndex)];
}

// Returns the new entry rather than an index, still without a column name; the caller sets one
// with setColumnName, which checks it for null.
DBsqlSelectOrderBy& DBsqlSelectUnion::addOrderBy()
{
   return OrderByVector.push_back(DBsqlSelectOrderBy());
}

// Reads the union's own list; the order-by entries inside each select are separate and reached
// through select().
DBsqlSelectOrderBy& DBsqlSelectUnion::orderBy(unsigned OrderByIndex)
{
   DB_PRE("DBsqlSelectUnion", OrderByIndex < static_cast<unsigned>(OrderByVector.size()),
          "OrderByIndex < pMember->OrderByVector.size()");
   return OrderByVector[static_cast<int>(OrderByIndex)];
}

const DBsqlSelectOrderBy& DBsqlSelectUnion::orderBy(unsigned OrderByIndex) const
{
   DB_PRE("DBsqlSelectUnion", OrderByIndex < static_cast<unsigned>(OrderByVector.size()),
          "OrderByIndex < pMember->OrderByVector.size()");
   return OrderByVector[static_cast<int>(OrderByIndex)];
}
