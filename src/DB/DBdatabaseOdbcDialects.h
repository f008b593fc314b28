// The eleven ODBC dialects: each fixes the kind and overrides the hooks in which its product
// differs (type names, literals, identifier quoting, catalogue queries, connection test).
#pragma once
#include "DBdatabaseOdbc.h"

// Declares one class per database product, all derived directly from DBdatabaseOdbc, which calls
// the overridden hooks while it builds SQL and reads results. A hook that a class leaves out keeps
// the base behaviour, so each class lists only its differences. Simple capability switches are
// answered inline, and the rest is defined in the source file. Where a class overrides
// countOfConnectionTestState, the number has to match the list behind its connectionTestState.
class DBdatabaseOdbcSqlServer : public DBdatabaseOdbc
{
public:
   DBdatabaseType databaseType() const override { return eOdbcSqlServer; }
   const COLstring& doubleTypeName() const override;
   void writeStringLiteral(COLostream& Stream, const COLstring& Text) override;
   void writeBinaryLiteral(COLostream& Stream, const COLsimpleBuffer& Value) override;
};

// Oracle folds unquoted names to upper case, so the lookups that take a table name convert it
// before they use the base class.
class DBdatabaseOdbcOracle : public DBdatabaseOdbc
{
public:
   DBdatabaseOdbcOracle();
   DBdatabaseType databaseType() const override { return eOdbcOracle; }
   const COLstring& doubleTypeName() const override;
   const COLstring& dateTimeTypeName() const override;
   const COLstring& textTypeName() const override;
   void writeForeignKeyActions(COLostream& Stream, const DBsqlCreateTable& Table,
                               unsigned ColumnIndex) override;
   void writeDateTimeLiteral(COLostream& Stream, const COLdateTime& Value) override;
   // Other writers reach NULL through this hook, so overriding it changes how absent values are
   // written wherever the hook is used.
   void writeNullLiteral(COLostream& Stream) override;
   void writeBinaryLiteral(COLostream& Stream, const COLsimpleBuffer& Value) override;
   void writeStringLiteral(COLostream& Stream, const COLstring& Text) override;
   COLref<DBresultSet> tables() override;
   COLref<DBresultSet> userTables() override;
   COLref<DBresultSet> columns(const char* TableName) override;
   bool isSystemTable(const char* TableName) override;
   const COLstring& connectionTestSql() const override;
};

// Access differs most in what it lacks: casts and column defaults are switched off, and primary
// keys are reported as an empty list.
class DBdatabaseOdbcAccess : public DBdatabaseOdbc
{
public:
   DBdatabaseType databaseType() const override { return eOdbcAccess; }
   const COLstring& integerTypeName() const override;
   const COLstring& doubleTypeName() const override;
   const COLstring& textTypeName() const override;
   // Access SQL has no CAST; it converts with functions such as CInt and CStr.
   bool supportsCast() const override { return false; }
   bool supportsDefault() const override { return false; }
   void writeDateTimeLiteral(COLostream& Stream, const COLdateTime& Value) override;
   void writeStringLiteral(COLostream& Stream, const COLstring& Text) override;
   bool describeParameters() const override { return false; }
   void primaryKeys(COLvector<COLstring>& Keys, const char* TableName) override;
};

// Several overrides here talk to the server: userTables and isSystemTable query the catalogue,
// rollbackOpenTransaction probes the session, and writeStringLiteral may ask for the client
// encoding. tables() is left to the base class.
class DBdatabaseOdbcPostgreSql : public DBdatabaseOdbc
{
public:
   DBdatabaseType databaseType() const override { return eOdbcPostgreSql; }
   const COLstring& integerTypeName() const override;
   const COLstring& doubleTypeName() const override;
   const COLstring& dateTimeTypeName() const override;
   const COLstring& binaryTypeName() const override;
   COLref<DBresultSet> userTables() override;
   bool isSystemTable(const char* TableName) override;
   void writeStringLiteral(COLostream& Stream, const COLstring& Text) override;
   // Returns whether a transaction was open or could have been; a failed probe counts as open.
   bool rollbackOpenTransaction() override;
   void writeBinaryLiteral(COLostream& Stream, const COLsimpleBuffer& Value) override;
   bool fetchStringsAsWide() const override { return false; }
   bool describeParameters() const override { return false; }
};

// Literals and rollback follow the server's own rules and may query the session; identifiers are
// delimited with backticks.
class DBdatabaseOdbcMySql : public DBdatabaseOdbc
{
public:
   DBdatabaseType databaseType() const override { return eOdbcMySql; }
   const COLstring& integerTypeName() const override;
   const COLstring& doubleTypeName() const override;
   // Answered without a query. MySQL keeps its system tables in databases of their own, apart from
   // the user's tables.
   bool isSystemTable(const char*) override { return false; }
   void writeStringLiteral(COLostream& Stream, const COLstring& Text) override;
   bool rollbackOpenTransaction() override;
   void writeIdentifier(COLostream& Stream, const COLstring& Name, bool Quote) override;
   bool describeParameters() const override { return false; }
};

// FileMaker gets its own name for each basic type, and primary keys are switched off altogether.
class DBdatabaseOdbcFilemaker : public DBdatabaseOdbc
{
public:
   DBdatabaseType databaseType() const override { return eOdbcFilemaker; }
   const COLstring& varcharTypeName() const override;
   const COLstring& integerTypeName() const override;
   const COLstring& doubleTypeName() const override;
   const COLstring& dateTimeTypeName() const override;
   bool supportsPrimaryKey() const override { return false; }
   void writeStringLiteral(COLostream& Stream, const COLstring& Text) override;
   bool bindStringsAsLongVarchar() const override { return false; }
   bool describeParameters() const override { return false; }
   // Valid indexes for connectionTestState are 0 to 2. Adding a state there without raising this
   // number would leave it unread by a loop over the count.
   unsigned countOfConnectionTestState() const override { return 3; }
   COLstring connectionTestState(unsigned Index) const override;
};

// Table lists come from the RDB$ system relations instead of the driver's catalogue functions,
// with the blank padding removed from the names.
class DBdatabaseOdbcInterbase : public DBdatabaseOdbc
{
public:
   DBdatabaseType databaseType() const override { return eOdbcInterbase; }
   // Key columns are declared not null explicitly, since older servers refuse a primary key on a
   // column that allows nulls.
   const COLstring& primaryKeyTypeSuffix() const override;
   const COLstring& keyVarcharLength() const override;
   const COLstring& doubleTypeName() const override;
   const COLstring& dateTimeTypeName() const override;
   const COLstring& textTypeName() const override;
   bool supportsCast() const override { return false; }
   // This is a different hook from supportsDefault, which Access overrides; changing one does not
   // affect the other.
   bool supportsDefaultValue() const override { return false; }
   // Includes system relations, whereas userTables leaves them out.
   COLref<DBresultSet> tables() override;
   COLref<DBresultSet> userTables() override;
   bool isSystemTable(const char* TableName) override;
   void writeStringLiteral(COLostream& Stream, const COLstring& Text) override;
   bool fetchStringsAsWide() const override { return false; }
   unsigned countOfConnectionTestState() const override { return 3; }
   COLstring connectionTestState(unsigned Index) const override;
};

// Only two type names, the string literal and the connection test differ from the base class.
class DBdatabaseOdbcInformix : public DBdatabaseOdbc
{
public:
   DBdatabaseType databaseType() const override { return eOdbcInformix; }
   const COLstring& doubleTypeName() const override;
   const COLstring& dateTimeTypeName() const override;
   void writeStringLiteral(COLostream& Stream, const COLstring& Text) override;
   // One fewer than FileMaker and InterBase, as the list here has no HY000; index 2 would give an
   // empty string.
   unsigned countOfConnectionTestState() const override { return 2; }
   COLstring connectionTestState(unsigned Index) const override;
};

// Differs from the base in the key suffix, the timestamp type, the string literal and the syntax
// error state.
class DBdatabaseOdbcDb2 : public DBdatabaseOdbc
{
public:
   DBdatabaseType databaseType() const override { return eOdbcDb2; }
   // DB2 refuses a primary key on a column that is not declared NOT NULL, so the suffix is
   // required for the table to be created.
   const COLstring& primaryKeyTypeSuffix() const override;
   const COLstring& dateTimeTypeName() const override;
   void writeStringLiteral(COLostream& Stream, const COLstring& Text) override;
   unsigned countOfConnectionTestState() const override { return 2; }
   COLstring connectionTestState(unsigned Index) const override;
};

// Shares the identifier writer with ASE, but the two give opposite answers on ORDER BY after a
// UNION, so they cannot be merged into one class.
class DBdatabaseOdbcSybase : public DBdatabaseOdbc
{
public:
   DBdatabaseType databaseType() const override { return eOdbcSybaseAsa; }
   bool orderByAfterUnion() const override { return false; }
   void writeIdentifier(COLostream& Stream, const COLstring& Name, bool Quote) override;
   void writeStringLiteral(COLostream& Stream, const COLstring& Text) override;
   bool fetchStringsAsWide() const override { return false; }
};

// Besides SQL text, this dialect also alters data on the way in: adjustFetchedString turns the
// single blank that ASE keeps for an empty string back into an empty one.
class DBdatabaseOdbcSybaseASE : public DBdatabaseOdbc
{
public:
   DBdatabaseType databaseType() const override { return eOdbcSybaseAse; }
   bool orderByAfterUnion() const override { return true; }
   const COLstring& doubleTypeName() const override;
   void writeIdentifier(COLostream& Stream, const COLstring& Name, bool Quote) override;
   // Left empty because writeNullability already writes the whole clause. Output from both hooks
   // would give NOT NULL twice.
   void writeNotNull(COLostream&, const DBsqlCreateTable&, unsigned) override {}
   void writeNullability(COLostream& Stream, const DBsqlCreateTable& Table,
                         unsigned ColumnIndex) override;
   void writeStringLiteral(COLostream& Stream, const COLstring& Text) override;
   bool bindStringsAsLongVarchar() const override { return false; }
   bool describeParameters() const override { return false; }
   void adjustFetchedString(COLstring& Text) override;
};
