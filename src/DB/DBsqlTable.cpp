// Table-level statements.
#include "DBsqlTable.h"

// The null check sits in the setter and not in the constructor, because a key is first built
// without names and gets them later from setForeignKey().
void DBsqlCreateTableColumnForeignKey::setTableName(const COLstring& NewTableName)
{
   DB_PRE("DBsqlCreateTableColumnForeignKey", !NewTableName.is_null(), "!TableName.is_null()");
   TableName = NewTableName;
}

void DBsqlCreateTableColumnForeignKey::setColumnName(const COLstring& NewColumnName)
{
   DB_PRE("DBsqlCreateTableColumnForeignKey", !NewColumnName.is_null(), "!ColumnName.is_null()");
   ColumnName = NewColumnName;
}

DBsqlCreateTableColumn::DBsqlCreateTableColumn()
    : QuoteName(false), Type(DBnullType), Size(0), NotNull(false), PrimaryKey(false),
      HasForeignKey(false)
{
}

// Delegates first so that every other field gets its start value, then goes through setName() so
// that the name meets the same null check as one set later.
DBsqlCreateTableColumn::DBsqlCreateTableColumn(const COLstring& NewName, DBdataType NewType)
    : DBsqlCreateTableColumn()
{
   setName(NewName);
   Type = NewType;
}

void DBsqlCreateTableColumn::setName(const COLstring& NewName)
{
   DB_PRE("DBsqlCreateTableColumn", !NewName.is_null(), "!Name.is_null()");
   Name = NewName;
}

// Gives a descriptive label, not a type word of an SQL dialect; DBfloat32Type, for example, reads
// "Double". A column whose type was never set reads "Undefined Type", while a type without a case
// here falls to "UNSPECIFIED", as a newly added one would until it gets its own case.
COLstring DBsqlCreateTableColumn::typeName() const
{
   switch (static_cast<uint32_t>(Type))
   {
   case DBnullType:
      return COLstring("Undefined Type");
   case DBstringType:
      return COLstring("String");
   case DBtextType:
      return COLstring("Text");
   case DBint32Type:
      return COLstring("Integer");
   case DBfloat32Type:
      return COLstring("Double");
   case DBdateTimeType:
      return COLstring("Date/Time");
   case DBbinaryType:
      return COLstring("Binary");
   default:
      return COLstring("UNSPECIFIED");
   }
}

void DBsqlCreateTableColumn::setForeignKey(const COLstring& ForeignTableName,
                                           const COLstring& ForeignColumnName,
                                           DBsqlForeignKeyAction OnDelete,
                                           DBsqlForeignKeyAction OnUpdate,
                                           bool QuoteForeignTableName,
                                           bool QuoteForeignColumnName)
{
   // Both names are checked before anything changes. The setters below repeat the same check, so
   // they find nothing to refuse once HasForeignKey is set.
   DB_PRE("DBsqlCreateTableColumn", !ForeignTableName.is_null(), "!ForeignTableName.is_null()");
   DB_PRE("DBsqlCreateTableColumn", !ForeignColumnName.is_null(),
          "!ForeignColumnName.is_null()");
   // A column takes one foreign key. To replace it, call removeForeignKey() first.
   DB_PRE("DBsqlCreateTableColumn", HasForeignKey == false, "pMember->HasForeignKey == false");
   HasForeignKey = true;
   ForeignKey.setTableName(ForeignTableName);
   ForeignKey.setQuoteTableName(QuoteForeignTableName);
   ForeignKey.setColumnName(ForeignColumnName);
   ForeignKey.setQuoteColumnName(QuoteForeignColumnName);
   ForeignKey.setOnDelete(OnDelete);
   ForeignKey.setOnUpdate(OnUpdate);
}

// Reads the member HasForeignKey, so it works only inside methods of DBsqlCreateTableColumn. Each
// foreign key getter below starts with it, since ForeignKey exists even when no key was set.
#define DB_FOREIGN_KEY_PRE()                                                                       \
   DB_PRE("DBsqlCreateTableColumn", HasForeignKey, "pMember->HasForeignKey")

// The reference points into this column's own ForeignKey, so after removeForeignKey() it reads the
// reset name.
const COLstring& DBsqlCreateTableColumn::foreignKeyTableName() const
{
   DB_FOREIGN_KEY_PRE();
   return ForeignKey.tableName();
}

bool DBsqlCreateTableColumn::quoteForeignKeyTableName() const
{
   DB_FOREIGN_KEY_PRE();
   return ForeignKey.quoteTableName();
}

const COLstring& DBsqlCreateTableColumn::foreignKeyColumnName() const
{
   DB_FOREIGN_KEY_PRE();
   return ForeignKey.columnName();
}

bool DBsqlCreateTableColumn::quoteForeignKeyColumnName() const
{
   DB_FOREIGN_KEY_PRE();
   return ForeignKey.quoteColumnName();
}

// Without the check, a column that has no key would answer eRestrict, the start value, and look
// like one with a real key.
DBsqlForeignKeyAction DBsqlCreateTableColumn::foreignKeyOnDelete() const
{
   DB_FOREIGN_KEY_PRE();
   return ForeignKey.onDelete();
}

DBsqlForeignKeyAction DBsqlCreateTableColumn::foreignKeyOnUpdate() const
{
   DB_FOREIGN_KEY_PRE();
   return ForeignKey.onUpdate();
}

// Has no precondition, so it may be called on a column without a key. Replacing the whole object
// clears the old names, quote flags and actions, and setForeignKey() may then be called again.
void DBsqlCreateTableColumn::removeForeignKey()
{
   HasForeignKey = false;
   ForeignKey = DBsqlCreateTableColumnForeignKey();
}

void DBsqlCreateTable::setTableName(const COLstring& NewTableName, bool Quote)
{
   DB_PRE("DBsqlCreateTable", !NewTableName.is_null(), "!TableName.is_null()");
   TableName = NewTableName;
   QuoteTableName = Quote;
}

// Appends a blank column and returns the stored element, so what the caller sets on it lands in
// the table. The order of calls is the order of the column indexes.
DBsqlCreateTableColumn& DBsqlCreateTable::addColumn()
{
   return ColumnVector.push_back(DBsqlCreateTableColumn());
}

// COLvector is indexed by int, hence the cast. No range check is made here: ColumnIndex must be
// below countOfColumn().
DBsqlCreateTableColumn& DBsqlCreateTable::column(unsigned ColumnIndex)
{
   return ColumnVector[static_cast<int>(ColumnIndex)];
}

const DBsqlCreateTableColumn& DBsqlCreateTable::column(unsigned ColumnIndex) const
{
   return ColumnVector[static_cast<int>(ColumnIndex)];
}

void DBsqlDropTable::setTableName(const COLstring& iTableName, bool Quote)
{
   DB_PRE("DBsqlDropTable", !iTableName.is_null(), "!iTableName.is_null()");
   TableName = iTableName;
   QuoteTableName = Quote;
}

// The base starts from its defaults and its private name and flag are copied through
// setTableName(), so a field added to DBsqlDropTable must be carried over here by hand. The copied
// name also meets the null check, so the source needs a table name that is not null.
DBsqlDelete::DBsqlDelete(const DBsqlDelete& Other)
    : DBsqlDropTable(), HasWhereClause(Other.HasWhereClause), WhereClause(Other.WhereClause)
{
   setTableName(Other.tableName(), Other.quoteTableName());
}

// Copies the same fields as the copy constructor and does not call the base's assignment, so the
// two have to be kept in step.
DBsqlDelete& DBsqlDelete::operator=(const DBsqlDelete& Other)
{
   if (this != &Other)
   {
      HasWhereClause = Other.HasWhereClause;
      WhereClause = Other.WhereClause;
      setTableName(Other.tableName(), Other.quoteTableName());
   }
   return *this;
}

// May be called once until removeWhereClause(), which also empties the clause, so an added clause
// starts out fresh.
DBsqlWhere& DBsqlDelete::addWhereClause()
{
   DB_PRE("DBsqlDelete", HasWhereClause == false, "pMember->HasWhereClause == false");
   HasWhereClause = true;
   return WhereClause;
}

DBsqlWhere& DBsqlDelete::whereClause()
{
   DB_PRE("DBsqlDelete", HasWhereClause == true, "pMember->HasWhereClause == true");
   return WhereClause;
}

const DBsqlWhere& DBsqlDelete::whereClause() const
{
   DB_PRE("DBsqlDelete", HasWhereClause == true, "pMember->HasWhereClause == true");
   return WhereClause;
}

// Unlike removeForeignKey(), this requires that a clause exists. References handed out earlier
// still point at the same member, which is now empty.
void DBsqlDelete::removeWhereClause()
{
   DB_PRE("DBsqlDelete", HasWhereClause == true, "pMember->HasWhereClause == true");
   HasWhereClause = false;
   WhereClause = DBsqlWhere();
}
