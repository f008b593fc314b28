// DBdatabase: the abstract, reference-counted database connection. It runs SQL text into
// result sets, lists the catalogue, handles transactions and options, and renders the
// statement objects into SQL text through small hooks that each dialect overrides.
#pragma once
#include "DBresultSet.h"
#include "DBsqlInsert.h"
#include "DBsqlTable.h"

#include "COLref.h"
#include "COLrefCounted.h"
#include "COLvector.h"

#include <functional>

enum DBdatabaseType : uint32_t
{
   eMySql = 0,
   eSqlite = 1,
   eOdbcSqlServer = 2,
   eOciOracle = 3,
   eOdbcOracle = 4,
   eOdbcAccess = 5,
   eOdbcPostgreSql = 6,
   eOdbcMySql = 7,
   eOdbcFilemaker = 8,
   eOdbcInterbase = 9,
   eOdbcInformix = 10,
   eOdbcDb2 = 11,
   eOdbcSybaseAsa = 12,
   eOdbcSybaseAse = 13,
   eMariaDb = 14
};

typedef COLvector<COLref<DBresultSet>> DBresultSetVector;

class DBdatabase : public COLrefCounted
{
public:
   DBdatabase();
   ~DBdatabase() override;
   DBdatabase(const DBdatabase&) = delete;
   DBdatabase& operator=(const DBdatabase&) = delete;

   virtual void connect(const char* DataSource, const char* User, const char* Password) = 0;
   virtual void open(const char* DataSource, const char* User, const char* Password);
   virtual DBdatabaseType databaseType() const = 0;
   virtual void disconnect() = 0;
   virtual bool isConnected() = 0;
   virtual COLref<DBresultSet> execute(const DBsqlCommand& Command, unsigned StartRow,
                                       unsigned MaxRows);
   virtual void writeCommand(const DBsqlCommand& Command, COLostream& Stream);
   virtual void writeCreateTable(const DBsqlCreateTable& Command, COLostream& Stream);
   virtual void writeDelete(const DBsqlDelete& Command, COLostream& Stream);
   virtual void writeDropTable(const DBsqlDropTable& Command, COLostream& Stream);
   virtual void writeInsert(const DBsqlInsert& Command, COLostream& Stream);
   virtual void writeSelect(const DBsqlSelect& Command, COLostream& Stream);
   virtual void writeUnion(const DBsqlSelectUnion& Command, COLostream& Stream);
   virtual void writeUpdate(const DBsqlUpdate& Command, COLostream& Stream);
   virtual const COLstring& statementTerminator() const;
   virtual bool parenthesizeUnionMembers() const;
   virtual bool orderByAfterUnion() const;
   virtual const COLstring& primaryKeyTypeSuffix() const;
   virtual const COLstring& keyVarcharLength() const;
   virtual const COLstring& varcharTypeName() const;
   virtual const COLstring& integerTypeName() const;
   virtual const COLstring& doubleTypeName() const;
   virtual const COLstring& dateTimeTypeName() const;
   virtual const COLstring& textTypeName() const;
   virtual const COLstring& binaryTypeName() const;
   virtual COLref<DBresultSet> executeCreateTable(const DBsqlCreateTable& Command);
   virtual COLref<DBresultSet> executeDelete(const DBsqlDelete& Command);
   virtual COLref<DBresultSet> executeDropTable(const DBsqlDropTable& Command);
   virtual COLref<DBresultSet> executeInsert(const DBsqlInsert& Command);
   virtual COLref<DBresultSet> executeSelect(const DBsqlSelect& Command, unsigned StartRow,
                                             unsigned MaxRows);
   virtual COLref<DBresultSet> executeUnion(const DBsqlSelectUnion& Command, unsigned StartRow,
                                            unsigned MaxRows);
   virtual COLref<DBresultSet> executeUpdate(const DBsqlUpdate& Command);
   // Runs SQL text; the reference is null when the statement produces no rows. Kinds that
   // can fill Results with the result set of every result of the statement do so.
   virtual COLref<DBresultSet> executeSql(const COLstring& Sql, unsigned StartRow,
                                          unsigned MaxRows, DBresultSetVector* Results) = 0;
   virtual COLref<DBresultSet> tables() = 0;
   virtual COLref<DBresultSet> userTables() = 0;
   virtual COLref<DBresultSet> columns(const char* TableName) = 0;
   virtual bool isSystemTable(const char* TableName) = 0;
   virtual void writeStringLiteral(COLostream& Stream, const COLstring& Text) = 0;
   virtual void commit() = 0;
   virtual void rollback() = 0;
   // Rolls back whatever transaction is open on the session, one the library began or one a
   // statement began; true when one was open (or may have been, where the session cannot tell).
   // Throws when the rollback fails.
   virtual bool rollbackOpenTransaction();
   virtual void setTimeout(unsigned Seconds);
   virtual void setOption(const COLstring& Name, const COLstring& Value);
   virtual bool useUnicode() const = 0;
   virtual bool useBinaryType() const;
   virtual void setUseBinaryType(bool Flag);
   virtual void setAutoCommit(bool On) = 0;
   virtual bool supportsCast() const;
   // In a child of fork(): lets go of a session the parent process opened without touching it
   // (no message to the server, no shutdown of the shared socket), so that the parent's session
   // goes on; the object is then disconnected and may connect and be destroyed. False when the
   // client library offers no such way: the object must then never be used or destroyed again
   // in this process, since its end would end the parent's session.
   virtual bool releaseInheritedSession();
   virtual const COLstring& castTypeName() const;
   virtual void writeIdentifier(COLostream& Stream, const COLstring& Name, bool Quote);
   virtual bool supportsDefault() const;
   virtual void writeNotNull(COLostream& Stream, const DBsqlCreateTable& Table,
                             unsigned ColumnIndex);
   virtual void writeNullability(COLostream& Stream, const DBsqlCreateTable& Table,
                                 unsigned ColumnIndex);
   virtual void writeForeignKeyPrefix(COLostream& Stream, const DBsqlCreateTable& Table,
                                      unsigned ColumnIndex);
   virtual void writeForeignKeyActions(COLostream& Stream, const DBsqlCreateTable& Table,
                                       unsigned ColumnIndex);
   virtual void writeTableOptions(COLostream& Stream, const DBsqlCreateTable& Table);
   virtual void writeInsertValue(COLostream& Stream, const DBsqlInsert& Command,
                                 unsigned ColumnIndex);
   virtual void writeDateTimeLiteral(COLostream& Stream, const COLdateTime& Value);
   virtual void writeBinaryLiteral(COLostream& Stream, const COLsimpleBuffer& Value);
   virtual void writeNullLiteral(COLostream& Stream);
   virtual void writeOrderByItem(COLostream& Stream, const DBsqlSelectOrderBy& Item, bool First);
   virtual bool supportsPrimaryKey() const;
   virtual bool supportsDefaultValue() const;

   const COLstring& dataSource() const { return DataSource; }
   const COLstring& user() const { return User; }
   const COLstring& password() const { return Password; }
   void setDataSource(const COLstring& Value) { DataSource = Value; }
   void setUser(const COLstring& Value) { User = Value; }
   // The old password is wiped before it is replaced.
   void setPassword(const COLstring& Value);
   void setAutoCommitFlag(unsigned Flag) { AutoCommit = Flag; }
   bool isInTransaction() const { return AutoCommit == 0; }
   // A caller's own statements ran on the session (a script's execute): it may hold their
   // transaction and settings, which a new connection would not have.
   void setCarriesCallerState(bool Flag) { CarriesCallerState = Flag; }
   bool carriesCallerState() const { return CarriesCallerState; }
   // The statement the session sent and whose answer never came: the connection dropped while
   // it ran, so whether the server carried it out (and, for a COMMIT or a statement run in
   // autocommit, committed) is unknown. Kept until the session is forgotten.
   void noteUnansweredStatement(const COLstring& Sql)
   {
      UnansweredStatement = Sql;
      HasUnansweredStatement = true;
   }
   void forgetUnansweredStatement()
   {
      UnansweredStatement = COLstring();
      HasUnansweredStatement = false;
   }
   bool hasUnansweredStatement() const { return HasUnansweredStatement; }
   const COLstring& unansweredStatement() const { return UnansweredStatement; }
   void beginTransaction();
   void endTransaction();
   const char* typeName() const;
   void executeSequence(const DBsqlCommandSequence& Commands, DBresultSetSequence& Results);
   COLstring dateTimeLiteral(const COLdateTime& Value);

   void writeWhere(COLostream& Stream, const DBsqlWhere& Where);
   void writeCondition(COLostream& Stream, const DBsqlWhereCondition& Condition);
   void writeValue(COLostream& Stream, const DBvariant& Value, bool IsColumnName, bool Quote);
   void writeSelectStatement(COLostream& Stream, const DBsqlSelect& Select, bool SkipOrderBy);
   void writeJoin(COLostream& Stream, const DBsqlSelectJoin& Join);

protected:
   // Writes the statement into a string.
   COLstring commandText(const DBsqlCommand& Command);
   // Writes Name between Open and Close with every Close inside doubled; a name holding a zero
   // byte is refused.
   static void writeDelimitedIdentifier(COLostream& Stream, const COLstring& Name, char Open,
                                        char Close);

private:
   void writeTableAlias(COLostream& Stream, const COLstring& Alias, bool Quote);

   COLstring DataSource;
   COLstring User;
   COLstring Password;
   unsigned AutoCommit;
   bool CarriesCallerState = false;
   COLstring UnansweredStatement;
   bool HasUnansweredStatement = false;
};

// Whether Sql is one statement that reads or changes rows (SELECT, INSERT, UPDATE, DELETE,
// REPLACE), which ends no transaction; false for anything else, and for text holding a ';'
// before its end.
bool DBisDataStatement(const COLstring& Sql);

// The type name of a short API name ("mysql_odbc" gives "ODBC - MySQL"); empty when unknown.
COLstring DBapiTypeName(const COLstring& ApiName);
void DBwriteApiHelp(COLostream& Stream);
extern const COLstring DBoptionUseUnicode;
extern const COLstring DBoptionTimeout;
bool DBisOptionSupported(const COLstring& TypeName, const COLstring& OptionName);
void DBwriteResultSet(COLostream& Stream, const COLref<DBresultSet>& ResultSet, unsigned StartRow,
                      unsigned CountOfRow, unsigned MaxWidth);
COLostream& operator<<(COLostream& Stream, const COLref<DBresultSet>& ResultSet);

// The string-literal writers the dialects share.
void DBwriteSqlString(COLostream& Stream, const COLstring& Text);
void DBwriteNationalSqlString(COLostream& Stream, const COLstring& Text);
void DBwritePostgreSqlString(COLostream& Stream, const COLstring& Text);
// PostgreSQL's texts hold no zero byte, and its client road would cut the value there: a text
// with one is refused, written as a literal or bound.
void DBrefusePostgreSqlZeroByte(const COLstring& Text);
// An ASCII text as DBwritePostgreSqlString writes it; a text with other bytes as hex digits that
// convert_from reads under the session's client_encoding, which Encoding() gives.
void DBwritePostgreSqlText(COLostream& Stream, const COLstring& Text,
                           const std::function<COLstring()>& Encoding);
// Whether a text reads the same between single quotes, its quotes doubled, under every mode and
// character set a MySQL or MariaDB session may have: ASCII without a backslash or a zero byte.
bool DBisPlainSqlText(const COLstring& Text);
// A plain text is quoted, its quotes doubled. Any other is written as hex digits, which hold no
// quote or backslash to read by a mode and no byte a multi-byte set could join, under the
// character set the session reads its statement text in (`_gbk X'bf5c27'`). Charset() gives
// that set (asked of the server only then); the text is refused when it cannot give one.
void DBwriteMySqlString(COLostream& Stream, const COLstring& Text,
                        const std::function<COLstring()>& Charset);
// The query that reads the character set of a session's statement text.
extern const char* const DBmySqlCharsetQuery;

// Overwrites the bytes of a secret before its storage is given back.
void DBwipeString(COLstring& Secret);
