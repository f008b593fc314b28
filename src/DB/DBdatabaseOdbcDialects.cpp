// The ODBC dialects.
#include "DBdatabaseOdbcDialects.h"

#include "COLdateTime.h"
#include "COLostream.h"
#include "COLsimpleBuffer.h"
#include "DBoracleDialect.h"
#include "DBsqlSelect.h"
#include "DButf.h"

namespace
{
// Supplies the product-specific SQL pieces that the shared ODBC base class asks for through
// virtual hooks. Type-name hooks return references to the constants here or to strings kept by the
// Oracle helpers. Literal and identifier hooks append to the caller's stream, mostly through the
// DBwrite functions. Catalogue hooks run a query and hand back a result set or a yes/no answer.
// The PostgreSQL and MySQL string writers also pass a callback that can query the live session, so
// writing a literal there may itself execute a statement.
const COLstring Float("FLOAT");
const COLstring Int4("INT4");
const COLstring Float8("FLOAT8");
const COLstring Timestamp("TIMESTAMP");
const COLstring Bytea("BYTEA");
const COLstring Long("LONG");
const COLstring Memo("MEMO");
const COLstring Varchar("VARCHAR");
const COLstring Decimal32("DECIMAL(32,0)");
const COLstring Decimal("DECIMAL");
// The blanks at both ends let it be put straight after a type name and before whatever follows.
const COLstring NotNullSuffix(" not null ");
const COLstring Length252("252");
const COLstring DoublePrecision("DOUBLE PRECISION");
const COLstring Blob("BLOB");
const COLstring InformixDateTime("DATETIME YEAR TO SECOND");
const COLstring OracleTestSql("SELECT 0 FROM DUAL;");

// SQL Server and Oracle share this choice. A plain literal may be converted to the database's own
// character set and lose characters outside it, which a national literal avoids.
void writeByUnicode(const DBdatabase& Database, COLostream& Stream, const COLstring& Text)
{
   if (Database.useUnicode())
      DBwriteNationalSqlString(Stream, Text);
   else
      DBwriteSqlString(Stream, Text);
}

// Index counts from 0 and an index past the list gives an empty string. With {"00000", "42000",
// "HY000"}, index 1 gives "42000" and index 3 gives "".
COLstring stateOf(unsigned Index, std::initializer_list<const char*> States)
{
   unsigned i = 0;
   for (const char* State : States)
      if (i++ == Index)
         return COLstring(State);
   return COLstring();
}

// The first column of every row of a query, as a one-column result set of table names.
COLref<DBresultSet> tableNames(DBdatabase& Database, const char* Sql, bool Trim)
{
   COLref<DBresultSet> Query = Database.executeSql(Sql, 0, 0, nullptr);
   COLref<DBresultSet> Set(new DBresultSet);
   Set->addColumn("TABLE_NAME", DBstringType);
   // A null query result counts as no rows, so callers get an empty set with its column in place
   // rather than null.
   const unsigned Rows = Query ? Query->countOfRow() : 0;
   for (unsigned r = 0; r < Rows; ++r)
   {
      const DBvariant& Value = Query->value(r, 0u);
      COLstring Name = Value.dataType() == DBstringType ? Value.stringValue() : Value.toString();
      // InterBase and Firebird keep relation names in a blank-padded CHAR column. Untrimmed,
      // "ORDERS   " would not equal the name "ORDERS" used elsewhere.
      if (Trim)
         Name = Name.trimmed(true, true);
      Set->addRow().setValue(0, DBvariant(Name));
   }
   Set->setTotalCountOfRow(Rows);
   return Set;
}

// Brackets the name when the caller asks or when it is one of the words that must not stand bare.
// The lower-cased copy serves the comparison only; the name is written in its own case, so Message
// becomes [Message] even with Quote false.
void writeSybaseIdentifier(COLostream& Stream, const COLstring& Name, bool Quote, bool Ase)
{
   COLstring Lower(Name);
   Lower.toLower();
   if (Quote || Lower == "message" || (Ase && Lower == "count"))
   {
      Stream << '[';
      for (int32_t i = 0; i < Name.size(); ++i)
      {
         // A closing bracket inside the name is doubled, otherwise it would end the identifier
         // early: a]b is written as [a]]b].
         if (Name[i] == ']')
            Stream << ']';
         Stream << Name[i];
      }
      Stream << ']';
   }
   else
      Stream << Name;
}
} // namespace

// MS SQL Server
const COLstring& DBdatabaseOdbcSqlServer::doubleTypeName() const { return Float; }
void DBdatabaseOdbcSqlServer::writeStringLiteral(COLostream& Stream, const COLstring& Text)
{
   writeByUnicode(*this, Stream, Text);
}
// An empty buffer is written as NULL, so empty and absent values look alike once stored. Otherwise
// the bytes 1 and 16 become 0x0110, without quotes.
void DBdatabaseOdbcSqlServer::writeBinaryLiteral(COLostream& Stream, const COLsimpleBuffer& Value)
{
   if (Value.size() == 0)
   {
      writeNullLiteral(Stream);
      return;
   }
   Stream << "0x";
   DBwriteHex(*Stream.sink(), Value.data(), Value.size());
}

// Oracle
DBdatabaseOdbcOracle::DBdatabaseOdbcOracle() : DBdatabaseOdbc() {}
// The Oracle type names, foreign key actions and most literals come from the DBoracle helpers, so
// a change of that syntax belongs there and not in this class.
const COLstring& DBdatabaseOdbcOracle::doubleTypeName() const { return DBoracleDoubleTypeName(); }
const COLstring& DBdatabaseOdbcOracle::dateTimeTypeName() const { return DBoracleDateTimeTypeName(); }
const COLstring& DBdatabaseOdbcOracle::textTypeName() const { return DBoracleTextTypeName(); }
void DBdatabaseOdbcOracle::writeForeignKeyActions(COLostream& Stream, const DBsqlCreateTable& Table,
                                                  unsigned ColumnIndex)
{
   DBwriteOracleForeignKeyActions(Stream, Table, ColumnIndex);
}
void DBdatabaseOdbcOracle::writeDateTimeLiteral(COLostream& Stream, const COLdateTime& Value)
{
   DBwriteOracleDateTime(Stream, Value);
}
void DBdatabaseOdbcOracle::writeNullLiteral(COLostream& Stream) { DBwriteOracleNull(Stream); }
void DBdatabaseOdbcOracle::writeBinaryLiteral(COLostream& Stream, const COLsimpleBuffer& Value)
{
   DBwriteOracleBinary(Stream, Value);
}
void DBdatabaseOdbcOracle::writeStringLiteral(COLostream& Stream, const COLstring& Text)
{
   writeByUnicode(*this, Stream, Text);
}
// USER_TABLES holds only tables owned by the connected user, so neither other schemas nor the
// dictionary's own tables appear.
COLref<DBresultSet> DBdatabaseOdbcOracle::tables()
{
   DBsqlSelect Select;
   Select.addTable("USER_TABLES", "", false, false);
   Select.addColumn("TABLE_NAME", "", DBnullType, false, false);
   return execute(Select, 0, 0);
}
// No further filter is needed, because tables() is already limited to the user's own tables.
COLref<DBresultSet> DBdatabaseOdbcOracle::userTables() { return tables(); }
COLref<DBresultSet> DBdatabaseOdbcOracle::columns(const char* TableName)
{
   // Oracle stores unquoted names in upper case and the catalogue compares exactly, so "orders"
   // has to be looked up as "ORDERS".
   COLstring Upper(TableName);
   Upper.toUpper();
   return DBdatabaseOdbc::columns(Upper.c_str());
}
bool DBdatabaseOdbcOracle::isSystemTable(const char* TableName)
{
   // The same folding as in columns(), so that both look up a given name in the same form.
   COLstring Upper(TableName);
   Upper.toUpper();
   return DBdatabaseOdbc::isSystemTable(Upper.c_str());
}
const COLstring& DBdatabaseOdbcOracle::connectionTestSql() const { return OracleTestSql; }

// MS Access
const COLstring& DBdatabaseOdbcAccess::integerTypeName() const { return Long; }
const COLstring& DBdatabaseOdbcAccess::doubleTypeName() const { return Float; }
const COLstring& DBdatabaseOdbcAccess::textTypeName() const { return Memo; }
void DBdatabaseOdbcAccess::writeDateTimeLiteral(COLostream& Stream, const COLdateTime& Value)
{
   // A null date has no fields to print, so it has to leave before the # delimiters are written.
   if (Value.isNull())
   {
      writeNullLiteral(Stream);
      return;
   }
   // Access delimits dates with # instead of quotes. The year comes first, so day and month cannot
   // be swapped by a regional setting. Fields are not padded: 5 March 2024, 14:07:09 becomes
   // #2024-3-5 14:7:9#.
   Stream << '#' << Value.year() << '-' << Value.month() << '-' << Value.day() << ' '
          << Value.hour() << ':' << Value.minute() << ':' << Value.second() << '#';
}
void DBdatabaseOdbcAccess::writeStringLiteral(COLostream& Stream, const COLstring& Text)
{
   DBwriteSqlString(Stream, Text);
}
// Reports no keys without asking the driver, and empties the vector so that entries from an
// earlier call do not survive.
void DBdatabaseOdbcAccess::primaryKeys(COLvector<COLstring>& Keys, const char*) { Keys.resize(0); }

// PostgreSQL
const COLstring& DBdatabaseOdbcPostgreSql::integerTypeName() const { return Int4; }
const COLstring& DBdatabaseOdbcPostgreSql::doubleTypeName() const { return Float8; }
const COLstring& DBdatabaseOdbcPostgreSql::dateTimeTypeName() const { return Timestamp; }
const COLstring& DBdatabaseOdbcPostgreSql::binaryTypeName() const { return Bytea; }
// Only the public schema counts as user tables, the same line that isSystemTable draws. These
// names are not blank-padded, hence no trimming.
COLref<DBresultSet> DBdatabaseOdbcPostgreSql::userTables()
{
   return tableNames(*this,
                     "SELECT table_name FROM information_schema.tables WHERE table_schema = "
                     "'public'",
                     false);
}
bool DBdatabaseOdbcPostgreSql::isSystemTable(const char* TableName)
{
   // The name is bound as a parameter, never pasted into the text.
   COLref<DBresultSet> Query = executeSqlWithText(
      "SELECT table_schema from information_schema.tables WHERE table_name = ?",
      COLstring(TableName));
   // A name the catalogue does not know is reported as not being a system table.
   if (!Query || Query->countOfRow() == 0)
      return false;
   // The lookup names no schema, so the table name has to be unique across schemas: one "orders"
   // in public and another elsewhere would give two rows and fail this check.
   DB_PRE("DBdatabaseOdbcPostgreSql", Query->countOfRow() == 1,
          "QueryResultSet->countOfRow() == 1");
   // Everything outside public counts as system: pg_class lies in pg_catalog and gives true, while
   // a table in public gives false.
   return !(Query->value(0, 0u).toString() == "public");
}
void DBdatabaseOdbcPostgreSql::writeStringLiteral(COLostream& Stream, const COLstring& Text)
{
   // The encoding is handed over as a callback, so the session is queried only if the writer calls
   // for it. Without a connection the callback returns an empty name instead of trying a query.
   DBwritePostgreSqlText(Stream, Text, [this] {
      return hasConnection()
                ? queryValue("SHOW client_encoding", "the session's client_encoding")
                : COLstring();
   });
}
bool DBdatabaseOdbcPostgreSql::rollbackOpenTransaction()
{
   // Within a transaction its start time, now(), comes before the statement's; a session whose
   // transaction failed refuses the query.
   bool WasOpen = false;
   // The probe has to come before the rollback, which would wipe out the state it asks about.
   try
   {
      // For a transaction begun at 10:00:00 and probed at 10:00:05, now() is the earlier time and
      // the query gives 1. A probe that is itself the first statement sees equal times and gives
      // 0.
      WasOpen = queryValue("SELECT CASE WHEN now() < statement_timestamp() THEN 1 ELSE 0 END",
                           "the session's transaction state") != "0";
   }
   catch (const COLerror&)
   {
      WasOpen = true;
   }
   // The base call stands on the left on purpose: with WasOpen first, the short circuit would skip
   // the rollback exactly when a transaction was found open.
   return DBdatabaseOdbc::rollbackOpenTransaction() || WasOpen;
}
void DBdatabaseOdbcPostgreSql::writeBinaryLiteral(COLostream& Stream, const COLsimpleBuffer& Value)
{
   if (Value.size() == 0)
   {
      writeNullLiteral(Stream);
      return;
   }
   // The hex form contains no backslashes, so its meaning does not depend on the session's string
   // escape settings. The bytes 1 and 16 become decode('0110','hex').
   Stream << "decode('";
   DBwriteHex(*Stream.sink(), Value.data(), Value.size());
   Stream << "','hex')";
}

// MySQL through ODBC: the server's own literal and identifier rules.
const COLstring& DBdatabaseOdbcMySql::integerTypeName() const { return Int4; }
const COLstring& DBdatabaseOdbcMySql::doubleTypeName() const { return Float8; }
void DBdatabaseOdbcMySql::writeStringLiteral(COLostream& Stream, const COLstring& Text)
{
   // Escaping depends on the character set: in GBK, for instance, the second byte of a character
   // can equal the backslash. The callback runs only when the writer calls it.
   DBwriteMySqlString(Stream, Text, [this]() -> COLstring {
      // Text is UTF-8: read as such whatever the session's character set (as N'...' would be).
      if (useUnicode())
         return "utf8mb4";
      // Without a session there is no set to ask for.
      if (!hasConnection())
         return COLstring();
      return queryValue(DBmySqlCharsetQuery, "the session's character set");
   });
}
bool DBdatabaseOdbcMySql::rollbackOpenTransaction()
{
   // The server knows whether a statement began a transaction; a server without
   // @@in_transaction leaves it open to doubt.
   bool WasOpen = isInTransaction();
   try
   {
      // The server is asked only if isInTransaction() has not already said yes, which saves a
      // round trip.
      WasOpen = WasOpen ||
                queryValue("SELECT @@in_transaction", "the session's transaction state") != "0";
   }
   catch (const COLerror&)
   {
      // Doubt counts as open, so a server lacking the variable makes this method return true at
      // every successful call.
      WasOpen = true;
   }
   // rollback() is followed by a literal ROLLBACK, which also ends a transaction begun by SQL
   // text. MySQL accepts ROLLBACK with no transaction open, so sending it regardless does no harm.
   rollback();
   // A failure is thrown, so a normal return means the server accepted the ROLLBACK.
   if (executeForStatus("ROLLBACK") == DB_SQL_ERROR)
      throw COLerror("Rolling back the session's transaction failed.", __LINE__,
                     "DBdatabaseOdbcMySql", 0x80000100);
   return WasOpen;
}
// With Quote false the name goes out untouched, reserved words included. Unlike the Sybase writer,
// this one has no word list of its own, so the caller must ask for quoting where it is needed.
void DBdatabaseOdbcMySql::writeIdentifier(COLostream& Stream, const COLstring& Name, bool Quote)
{
   if (Quote)
      writeDelimitedIdentifier(Stream, Name, '`', '`');
   else
      Stream << Name;
}

// Filemaker
const COLstring& DBdatabaseOdbcFilemaker::varcharTypeName() const { return Varchar; }
// Scale 0 leaves no digits after the point, so the decimal type holds whole numbers only.
const COLstring& DBdatabaseOdbcFilemaker::integerTypeName() const { return Decimal32; }
const COLstring& DBdatabaseOdbcFilemaker::doubleTypeName() const { return Decimal; }
const COLstring& DBdatabaseOdbcFilemaker::dateTimeTypeName() const { return Timestamp; }
void DBdatabaseOdbcFilemaker::writeStringLiteral(COLostream& Stream, const COLstring& Text)
{
   DBwriteSqlString(Stream, Text);
}
COLstring DBdatabaseOdbcFilemaker::connectionTestState(unsigned Index) const
{
   return stateOf(Index, {"00000", "42000", "HY000"});
}

// InterBase/Firebird
const COLstring& DBdatabaseOdbcInterbase::primaryKeyTypeSuffix() const { return NotNullSuffix; }
const COLstring& DBdatabaseOdbcInterbase::keyVarcharLength() const { return Length252; }
const COLstring& DBdatabaseOdbcInterbase::doubleTypeName() const { return DoublePrecision; }
const COLstring& DBdatabaseOdbcInterbase::dateTimeTypeName() const { return Timestamp; }
// There is no TEXT type in InterBase or Firebird, so long text goes into a BLOB.
const COLstring& DBdatabaseOdbcInterbase::textTypeName() const { return Blob; }
// RDB$RELATIONS also holds views and system relations, and all of them are listed here.
// userTables() drops the system ones by their flag.
COLref<DBresultSet> DBdatabaseOdbcInterbase::tables()
{
   return tableNames(*this,
                     "SELECT DISTINCT RDB$RELATION_NAME AS TABLE_NAME FROM RDB$RELATIONS", true);
}
COLref<DBresultSet> DBdatabaseOdbcInterbase::userTables()
{
   return tableNames(*this,
                     "SELECT DISTINCT RDB$RELATION_NAME AS TABLE_NAME FROM RDB$RELATIONS WHERE "
                     "RDB$SYSTEM_FLAG=0",
                     true);
}
bool DBdatabaseOdbcInterbase::isSystemTable(const char* TableName)
{
   // Restricted to the given name, which is bound as a parameter.
   COLref<DBresultSet> Query = executeSqlWithText(
      "SELECT DISTINCT RDB$RELATION_NAME AS TABLE_NAME FROM RDB$RELATIONS WHERE "
      "RDB$SYSTEM_FLAG <> 0 AND RDB$RELATION_NAME = ?",
      COLstring(TableName));
   // Only a relation flagged as system gives a row, so an unknown name gives false. The name is
   // compared in its stored case, which is upper case for unquoted names.
   return Query && Query->countOfRow() > 0;
}
void DBdatabaseOdbcInterbase::writeStringLiteral(COLostream& Stream, const COLstring& Text)
{
   DBwriteSqlString(Stream, Text);
}
COLstring DBdatabaseOdbcInterbase::connectionTestState(unsigned Index) const
{
   return stateOf(Index, {"00000", "42000", "HY000"});
}

// IBM Informix
const COLstring& DBdatabaseOdbcInformix::doubleTypeName() const { return Float; }
// Precision ends at whole seconds, so a fraction of a second has no place in such a column.
const COLstring& DBdatabaseOdbcInformix::dateTimeTypeName() const { return InformixDateTime; }
void DBdatabaseOdbcInformix::writeStringLiteral(COLostream& Stream, const COLstring& Text)
{
   DBwriteSqlString(Stream, Text);
}
COLstring DBdatabaseOdbcInformix::connectionTestState(unsigned Index) const
{
   return stateOf(Index, {"00000", "42000"});
}

// IBM DB2
const COLstring& DBdatabaseOdbcDb2::primaryKeyTypeSuffix() const { return NotNullSuffix; }
const COLstring& DBdatabaseOdbcDb2::dateTimeTypeName() const { return Timestamp; }
void DBdatabaseOdbcDb2::writeStringLiteral(COLostream& Stream, const COLstring& Text)
{
   DBwriteSqlString(Stream, Text);
}
COLstring DBdatabaseOdbcDb2::connectionTestState(unsigned Index) const
{
   // DB2 reports a syntax error as 42601, where the other lists in these dialects have 42000.
   return stateOf(Index, {"00000", "42601"});
}

// Sybase ASA
void DBdatabaseOdbcSybase::writeIdentifier(COLostream& Stream, const COLstring& Name, bool Quote)
{
   // The final false leaves the name count without brackets; ASE passes true. The name message is
   // bracketed in both.
   writeSybaseIdentifier(Stream, Name, Quote, false);
}
void DBdatabaseOdbcSybase::writeStringLiteral(COLostream& Stream, const COLstring& Text)
{
   DBwriteSqlString(Stream, Text);
}

// Sybase ASE
const COLstring& DBdatabaseOdbcSybaseASE::doubleTypeName() const { return DoublePrecision; }
void DBdatabaseOdbcSybaseASE::writeIdentifier(COLostream& Stream, const COLstring& Name,
                                              bool Quote)
{
   writeSybaseIdentifier(Stream, Name, Quote, true);
}
void DBdatabaseOdbcSybaseASE::writeNullability(COLostream& Stream, const DBsqlCreateTable& Table,
                                               unsigned ColumnIndex)
{
   const DBsqlCreateTableColumn& Column = Table.column(ColumnIndex);
   // The clause is written for nullable columns too, because ASE by default treats a column
   // without one as NOT NULL. A primary key column gets NOT NULL even if it was not declared so.
   Stream << ((Column.notNull() || Column.primaryKey()) ? " NOT NULL " : " NULL ");
}
void DBdatabaseOdbcSybaseASE::writeStringLiteral(COLostream& Stream, const COLstring& Text)
{
   DBwriteSqlString(Stream, Text);
}
void DBdatabaseOdbcSybaseASE::adjustFetchedString(COLstring& Text)
{
   // ASE stores an empty string as one blank, which is turned back here. A value that really was
   // one blank therefore also reads as empty, while two blanks stay as they are.
   if (Text == " ")
      Text.clear();
}
