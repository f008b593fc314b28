// The SQL text of the dialects: type names, literals, identifiers and catalogue texts.
#include "DBdatabaseMySql.h"
#include "DBdatabaseMySqlDll.h"
#include "DBdatabaseOdbcDialects.h"
#include "DBtestDatabase.h"
#include "DBtestUtil.h"

#include "COLdateTime.h"
#include "COLsimpleBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace
{
// Pins down how single values, names, options and a whole CREATE TABLE are written by each
// dialect. One table description is shared by the ODBC and the native MySQL tests, and a small
// helper turns one value into its literal. The ODBC connections are used without connecting; the
// native MySQL test first loads its client library. Several checks set an option and then look at
// later output from the same object, so their order matters.
DBsqlCreateTable patientTable()
{
   DBsqlCreateTable Table;
   Table.setTableName("p", false);
   DBsqlCreateTableColumn& Id = Table.addColumn();
   Id.setName("id");
   Id.setType(DBstringType);
   // The key is written as a separate PRIMARY KEY (id) at the end of the column list, not beside
   // the column. Filemaker leaves it out, and Interbase, Sybase ASE and native MySQL also mark the
   // column as not null.
   Id.setPrimaryKey(true);
   // Access and Interbase leave the default out; the other dialects tested write DEFAULT 'x'.
   Id.setDefaultValue(DBvariant("x"));
   DBsqlCreateTableColumn& Count = Table.addColumn();
   // The name is also a function name in SQL, which is why Sybase ASE puts it in brackets even
   // though no quoting was asked for.
   Count.setName("Count");
   Count.setType(DBint32Type);
   // The two actions are for delete and update, in that order: ON DELETE RESTRICT, ON UPDATE
   // CASCADE. Oracle writes the reference without either, and native MySQL adds an INDEX on the
   // column before it.
   Count.setForeignKey("q", "k", eRestrict, eCascade, false, false);
   DBsqlCreateTableColumn& Weight = Table.addColumn();
   Weight.setName("w");
   Weight.setType(DBfloat32Type);
   DBsqlCreateTableColumn& Born = Table.addColumn();
   Born.setName("born");
   Born.setType(DBdateTimeType);
   DBsqlCreateTableColumn& Notes = Table.addColumn();
   Notes.setName("notes");
   Notes.setType(DBtextType);
   return Table;
}

// Returns the literal exactly as the dialect writes it. An exception from writeValue passes
// through, which the tests for refused values rely on.
std::string literal(DBdatabase& Database, const DBvariant& Value)
{
   COLstring Text;
   COLostream Stream(Text);
   Database.writeValue(Stream, Value, false, false);
   return Text.c_str();
}
} // namespace

TEST(DBdialect, CreateTableInEveryOdbcDialect)
{
   const DBsqlCreateTable Table = patientTable();
   const struct
   {
      // Each row owns its connection, so all seven exist at once and are deleted together with the
      // array.
      std::unique_ptr<DBdatabase> Database;
      const char* Expected;
   } Cases[] = {
      {std::make_unique<DBdatabaseOdbcSqlServer>(),
       "CREATE TABLE p (id VARCHAR(255) DEFAULT 'x',Count INTEGER,FOREIGN KEY (Count) REFERENCES "
       "q (k)  ON DELETE  RESTRICT  ON UPDATE  CASCADE ,w FLOAT,born DATETIME,notes "
       "TEXT,PRIMARY KEY (id))"},
      {std::make_unique<DBdatabaseOdbcOracle>(),
       "CREATE TABLE p (id VARCHAR(255) DEFAULT 'x',Count INTEGER,FOREIGN KEY (Count) REFERENCES "
       "q (k) ,w DOUBLE PRECISION,born DATE,notes CLOB,PRIMARY KEY (id))"},
      {std::make_unique<DBdatabaseOdbcAccess>(),
       "CREATE TABLE p (id VARCHAR(255),Count LONG,FOREIGN KEY (Count) REFERENCES q (k)  ON "
       "DELETE  RESTRICT  ON UPDATE  CASCADE ,w FLOAT,born DATETIME,notes MEMO,PRIMARY KEY "
       "(id))"},
      {std::make_unique<DBdatabaseOdbcPostgreSql>(),
       "CREATE TABLE p (id VARCHAR(255) DEFAULT 'x',Count INT4,FOREIGN KEY (Count) REFERENCES q "
       "(k)  ON DELETE  RESTRICT  ON UPDATE  CASCADE ,w FLOAT8,born TIMESTAMP,notes "
       "TEXT,PRIMARY KEY (id))"},
      {std::make_unique<DBdatabaseOdbcFilemaker>(),
       "CREATE TABLE p (id VARCHAR(255) DEFAULT 'x',Count DECIMAL(32,0),FOREIGN KEY (Count) "
       "REFERENCES q (k)  ON DELETE  RESTRICT  ON UPDATE  CASCADE ,w DECIMAL,born "
       "TIMESTAMP,notes TEXT)"},
      {std::make_unique<DBdatabaseOdbcInterbase>(),
       "CREATE TABLE p (id VARCHAR(252) not null ,Count INTEGER,FOREIGN KEY (Count) REFERENCES "
       "q (k)  ON DELETE  RESTRICT  ON UPDATE  CASCADE ,w DOUBLE PRECISION,born "
       "TIMESTAMP,notes BLOB,PRIMARY KEY (id))"},
      {std::make_unique<DBdatabaseOdbcSybaseASE>(),
       "CREATE TABLE p (id VARCHAR(255) DEFAULT 'x' NOT NULL ,[Count] INTEGER NULL ,FOREIGN KEY "
       "([Count]) REFERENCES q (k)  ON DELETE  RESTRICT  ON UPDATE  CASCADE ,w DOUBLE "
       "PRECISION NULL ,born DATETIME NULL ,notes TEXT NULL ,PRIMARY KEY (id))"},
   };
   for (const auto& Case : Cases)
      EXPECT_EQ(DBtestSql(*Case.Database, Table), Case.Expected) << Case.Database->typeName();
}

TEST(DBdialect, LiteralsAndIdentifiers)
{
   COLsimpleBuffer Bytes(2);
   std::memcpy(Bytes.data(), "\x00\xff", 2);
   const COLdateTime When(2021, 3, 4, 5, 6, 7);
   COLdateTime Invalid;
   // The status is set by hand to get a date that cannot be split into parts; the Oracle literal
   // needs the year first and fails there.
   Invalid.setStatus(COLdateTime::invalid);

   DBdatabaseOdbcSqlServer SqlServer;
   EXPECT_EQ(literal(SqlServer, DBvariant(Bytes)), "0x00ff");
   // An empty buffer is written as NULL and not as a bare 0x; Oracle below writes '' for it.
   EXPECT_EQ(literal(SqlServer, DBvariant(COLsimpleBuffer())), "NULL");
   // From here on this connection puts N before its text literals and names its text type
   // NVARCHAR. The UTF-8 bytes themselves are not changed.
   SqlServer.setOption("UseUnicode", "yes");
   EXPECT_EQ(literal(SqlServer, DBvariant("caf\xC3\xA9")), "N'caf\xC3\xA9'");
   EXPECT_EQ(SqlServer.varcharTypeName(), "NVARCHAR");

   DBdatabaseOdbcOracle Oracle;
   EXPECT_EQ(literal(Oracle, DBvariant(When)),
             "TO_DATE('2021-3-4 5:6:7','YYYY-MM-DD HH24:MI:SS')");
   EXPECT_EQ(literal(Oracle, DBvariant(Bytes)), "HEXTORAW('00ff')");
   EXPECT_EQ(literal(Oracle, DBvariant(COLsimpleBuffer())), "''");
   EXPECT_EQ(literal(Oracle, DBvariant()), "''");
   EXPECT_EQ(DBtestErrorText([&] { literal(Oracle, DBvariant(Invalid)); }),
             "Date time error while extracting year.");

   DBdatabaseOdbcAccess Access;
   EXPECT_EQ(literal(Access, DBvariant(When)), "#2021-3-4 5:6:7#");
   DBsqlSelect Select;
   Select.addColumn("name", "", DBstringType, false, false);
   Select.addTable("t", "", false, false);
   EXPECT_EQ(DBtestSql(Access, Select), "SELECT name FROM t");

   DBdatabaseOdbcPostgreSql Postgres;
   EXPECT_EQ(literal(Postgres, DBvariant("a\\'b")), "E'a\\\\''b'");
   EXPECT_EQ(literal(Postgres, DBvariant(Bytes)), "decode('00ff','hex')");
   EXPECT_EQ(Postgres.varcharTypeName(), "VARCHAR");

   DBdatabaseOdbcMySql MySql;
   EXPECT_EQ(literal(MySql, DBvariant("a'b")), "'a''b'");
   COLstring Text;
   COLostream Stream(Text);
   // A backtick inside a quoted name is doubled, so that it does not end the name: we`ird becomes
   // `we``ird`.
   MySql.writeIdentifier(Stream, "we`ird", true);
   EXPECT_EQ(Text, "`we``ird`");

   DBdatabaseOdbcSybase Asa;
   Text.clear();
   // Neither call asks for quoting, so the brackets come from the dialect's own list of words:
   // Message is on it here and Count is not, while Sybase ASE below does bracket Count.
   Asa.writeIdentifier(Stream, "Message", false);
   Asa.writeIdentifier(Stream, "Count", false);
   EXPECT_EQ(Text, "[Message]Count");
   DBdatabaseOdbcSybaseASE Ase;
   Text.clear();
   Ase.writeIdentifier(Stream, "Count", false);
   EXPECT_EQ(Text, "[Count]");
   // Sybase ASE hands back an empty string as a single blank, so a fetched value of one blank is
   // turned into an empty one.
   COLstring Blank(" ");
   Ase.adjustFetchedString(Blank);
   EXPECT_EQ(Blank, "");

   DBdatabaseOdbcFilemaker Filemaker;
   EXPECT_EQ(literal(Filemaker, DBvariant(When)), "{ts '2021-03-04 05:06:07'}");
   EXPECT_EQ(Filemaker.countOfConnectionTestState(), 3u);
   EXPECT_EQ(Filemaker.connectionTestState(2), "HY000");
   DBdatabaseOdbcDb2 Db2;
   EXPECT_EQ(Db2.connectionTestState(1), "42601");

   // The value true is refused for this option, and the message repeats both name and value.
   EXPECT_EQ(DBtestErrorText([&] { Db2.setOption("UseBinding", "true"); }),
             "Parameter is unsupported: \"UseBinding\"=\"true\"");
   Db2.setOption("Timeout", "30");
   EXPECT_EQ(Db2.timeout(), 30u);
   // The whole value must be an unsigned number that fits: 30s has a tail, -1 a sign, and
   // 99999999999 is above the 32-bit limit of 4294967295. A refused value leaves the earlier 30
   // seconds in force.
   for (const char* Bad : {"abc", "30s", "-1", "", "99999999999"})
   {
      EXPECT_EQ(DBtestErrorText([&] { Db2.setOption("Timeout", Bad); }),
                std::string("Parameter is not a number of seconds: \"Timeout\"=\"") + Bad + "\"");
      EXPECT_EQ(Db2.timeout(), 30u);
   }
   Db2.setOption("UseUnicode", "yes");
   Db2.setOption("UseBinding", "yes");
   // The connection accepts both options without an error, yet binding stays off for DB2.
   EXPECT_FALSE(Db2.useBinding());
}

TEST(DBdialect, MySqlNativeDialect)
{
   COLstring Report;
   COLostream ReportStream(Report);
   ASSERT_TRUE(DBloadMySqlLibrary(ReportStream, nullptr)) << Report.c_str();
   DBdatabaseMySql MySql(eMySql);
   const DBsqlCreateTable Table = patientTable();
   // Set before the table is written, because it adds DEFAULT CHARSET='utf8mb4' to the end of the
   // statement.
   MySql.setOption("UseUnicode", "yes");
   EXPECT_EQ(DBtestSql(MySql, Table),
             "CREATE TABLE p (id VARCHAR(255) NOT NULL  DEFAULT 'x',Count INTEGER,INDEX "
             "(Count),FOREIGN KEY (Count) REFERENCES q (k)  ON DELETE  RESTRICT  ON UPDATE  "
             "CASCADE ,w DOUBLE,born DATETIME,notes LONGTEXT,PRIMARY KEY (id)) ENGINE = InnoDB "
             "DEFAULT CHARSET='utf8mb4'");
   DBsqlSelect Select;
   Select.addColumn("name", "", DBstringType, true, false);
   Select.addTable("t", "", true, false);
   // Without an alias the result column would take its name from the CAST expression, so the
   // column's own name is added as the alias.
   EXPECT_EQ(DBtestSql(MySql, Select), "SELECT CAST(`name` AS CHAR) AS `name` FROM `t`");
   COLsimpleBuffer Bytes(1);
   Bytes.data()[0] = 0;
   // A zero byte is accepted in binary data because it is written in hexadecimal digits, which do
   // not depend on the session.
   EXPECT_EQ(literal(MySql, DBvariant(Bytes)), "X'00'");
   // Without a session neither its SQL mode nor its character set is known: a quote is
   // doubled, which reads the same in every mode; a backslash or a zero byte, which read by
   // the mode, and other bytes, which read by the set, are refused.
   EXPECT_EQ(literal(MySql, DBvariant(COLstring("a'"))), "'a'''");
   // The length 3 is needed for the second text, since its zero byte would otherwise end it after
   // the a.
   for (const COLstring& Text : {COLstring("a\\'"), COLstring("a\0'", 3), COLstring("\xBF'")})
      EXPECT_NE(DBtestErrorText([&] { literal(MySql, DBvariant(Text)); }), "(no error)");
}
