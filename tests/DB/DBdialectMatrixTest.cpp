// Every statement kind in every dialect: the texts a connection of each kind writes.
#include "DBdatabaseMySql.h"
#include "DBdatabaseMySqlDll.h"
#include "DBdatabaseOciOracle.h"
#include "DBdatabaseOdbcDialects.h"
#include "DBtestDatabase.h"
#include "DBtestUtil.h"

#include "COLdateTime.h"
#include "COLsimpleBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace
{
// Builds one fixed set of statements and has thirteen kinds of connection write them, comparing
// each text character by character with a table. The constructor fills the statements with values
// that dialects treat differently: a quote, a backslash, a date, raw bytes, a null and quoted
// names. Each table row pairs a function that makes a connection with its six expected texts.
// Because the statements are the same for every row, a difference between two rows comes from the
// dialect alone. The client libraries have to be loaded before the first connection is made.
struct Statements
{
   DBsqlSelect Select;
   DBsqlInsert Insert;
   DBsqlUpdate Update;
   DBsqlDelete Delete;
   DBsqlDropTable Drop;
   DBsqlSelectUnion Union;

   Statements()
   {
      Select.setDistinct(true);
      // A string column is wrapped in a CAST by most dialects, to CHAR on the native MySQL
      // connection and to VARCHAR(255) on others; Access and Interbase write the bare name.
      Select.addColumn("name", "n", DBstringType, false, false);
      // The first flag asks for a quoted name, so id comes out as `id`, \"id\" or [id] depending
      // on the dialect, while name above stays bare. An integer column gets no CAST.
      Select.addColumn("id", "", DBint32Type, true, false);
      // The alias p shows a difference between dialects: both Oracle connections write \"patient
      // p\", the others \"patient AS p\".
      Select.addTable("patient", "p", false, false);
      DBsqlWhereCondition& Where = Select.addWhereClause().addItem().condition();
      Where.setColumnName("name");
      Where.setOperator(eLike);
      // The quote inside the value must be doubled, giving 'O''B%'; the percent sign passes
      // through unchanged as the wildcard of LIKE.
      Where.addRightOperandValue(DBvariant("O'B%"));
      Select.addOrderBy("id", true, true);

      COLsimpleBuffer Bytes(2);
      // The bytes are copied by count because the first one is zero and would end a C string. They
      // appear as 007f in each dialect's own form, such as 0x007f, X'007f' or HEXTORAW('007f').
      std::memcpy(Bytes.data(), "\x00\x7f", 2);
      Insert.setTableName("patient", true);
      // The value is the four characters a, backslash, quote, b. Most dialects double only the
      // quote; PostgreSQL also doubles the backslash and marks the literal with E, and the two
      // MySQL connections refuse the text.
      Insert.addColumn("name", DBvariant("a\\'b"), false, false, 1);
      // Single-digit parts show the padding: SQL Server writes 2021-03-04 05:06:07, while Oracle
      // and Access write 2021-3-4 5:6:7.
      Insert.addColumn("born", DBvariant(COLdateTime(2021, 3, 4, 5, 6, 7)), false, false, 1);
      Insert.addColumn("photo", DBvariant(Bytes), false, false, 1);
      // An empty variant stands for null. It is written as NULL, except by the two Oracle
      // connections, which write '' because Oracle reads an empty string as null.
      Insert.addColumn("note", DBvariant(), false, false, 1);
      Insert.addColumn("id", DBvariant(7), false, false, 1);

      Update.setTableName("patient", false);
      Update.addColumn("name", DBvariant("x"), false, false, 1);
      DBsqlWhereCondition& Key = Update.addWhereClause().addItem().condition();
      Key.setColumnName("born");
      Key.setOperator(eLess);
      Key.addRightOperandValue(DBvariant(COLdateTime(2000, 1, 2, 0, 0, 0)));

      Delete.setTableName("patient", false);
      DBsqlWhereCondition& Gone = Delete.addWhereClause().addItem().condition();
      Gone.setColumnName("id");
      // With eIn, each further right operand joins the same list, so the two calls below give
      // (1,2).
      Gone.setOperator(eIn);
      Gone.addRightOperandValue(DBvariant(1));
      Gone.addRightOperandValue(DBvariant(2));

      Drop.setTableName("patient", true);

      // Two members are the least that show where UNION goes and whether each member gets its own
      // parentheses.
      for (const char* Table : {"a", "b"})
      {
         DBsqlSelect& Member = Union.select(Union.addSelect());
         Member.addColumn("id", "", DBint32Type, false, false);
         Member.addTable(Table, "", false, false);
      }
      // One ordering is set on the union as a whole. Most dialects write it once after the last
      // member, but DBdatabaseOdbcSybase repeats it inside each member's parentheses.
      Union.addOrderBy().setColumnName("id");
   }
};

struct Expected
{
   // Returns a newly allocated connection that the caller must own. Being a function, it delays
   // construction until the loop reaches the row, after the libraries are loaded.
   std::function<DBdatabase*()> Make;
   const char* Select;
   const char* Insert;
   const char* Update;
   const char* Delete;
   const char* Drop;
   const char* Union;
};

// Shared by every row but that of DBdatabaseOdbcSybase, which spells out its own text.
const char* const GenericUnion = "(SELECT id FROM a) UNION (SELECT id FROM b) ORDER BY id";
// Integers and unquoted names read the same in all thirteen dialects, so each row uses this text.
// The doubled and trailing blanks are part of the comparison.
const char* const GenericDelete = "DELETE FROM patient WHERE  (id IN (1,2)) ";
// Without a session a MySQL connection cannot write the backslash of the inserted text: how
// the session reads it depends on its mode and character set.
const char* const MySqlRefused =
   "A text with a backslash, a zero byte or a byte above 0x7F cannot be written into a MySQL "
   "string literal while the session's character set (character_set_client) cannot be read.";

// The statement's text, or the error that refused it.
std::string sqlOrError(DBdatabase& Database, const DBsqlCommand& Command)
{
   // Filled inside the lambda, so it holds the statement only if nothing was thrown; otherwise the
   // message takes its place and can be compared in the same column.
   std::string Text;
   const std::string Error = DBtestErrorText([&] { Text = DBtestSql(Database, Command); });
   return Error == "(no error)" ? Text : Error;
}
} // namespace

TEST(DBdialectMatrix, EveryStatementInEveryDialect)
{
   COLstring Report;
   COLostream ReportStream(Report);
   // An assertion rather than an expectation: without the client library the test stops here,
   // before any MySQL connection is constructed.
   ASSERT_TRUE(DBloadMySqlLibrary(ReportStream, nullptr));
   ASSERT_TRUE(DBdatabaseOciOracle::initialize(ReportStream, DB_FAKE_OCI));
   const Expected Cases[] = {
      {[] { return new DBdatabaseMySql(eMariaDb); },
       "SELECT DISTINCT CAST(name AS CHAR) AS n,`id` FROM patient AS p WHERE  (name LIKE "
       "'O''B%')  ORDER BY `id` DESC ",
       MySqlRefused,
       "UPDATE patient SET name='x' WHERE  (born < '2000-01-02 00:00:00') ", GenericDelete,
       "DROP TABLE `patient`", GenericUnion},
      {[] { return new DBdatabaseOciOracle; },
       "SELECT DISTINCT CAST(name AS VARCHAR(255)) AS n,\"id\" FROM patient p WHERE  (name LIKE "
       "'O''B%')  ORDER BY \"id\" DESC ",
       "INSERT INTO \"patient\"(name,born,photo,note,id) VALUES('a\\''b',TO_DATE('2021-3-4 "
       "5:6:7','YYYY-MM-DD HH24:MI:SS'),HEXTORAW('007f'),'',7)",
       "UPDATE patient SET name='x' WHERE  (born < TO_DATE('2000-1-2 0:0:0','YYYY-MM-DD "
       "HH24:MI:SS')) ",
       GenericDelete, "DROP TABLE \"patient\"", GenericUnion},
      {[] { return new DBdatabaseOdbcSqlServer; },
       "SELECT DISTINCT CAST(name AS VARCHAR(255)) AS n,\"id\" FROM patient AS p WHERE  (name "
       "LIKE 'O''B%')  ORDER BY \"id\" DESC ",
       "INSERT INTO \"patient\"(name,born,photo,note,id) VALUES('a\\''b','2021-03-04 "
       "05:06:07',0x007f,NULL,7)",
       "UPDATE patient SET name='x' WHERE  (born < '2000-01-02 00:00:00') ", GenericDelete,
       "DROP TABLE \"patient\"", GenericUnion},
      {[] { return new DBdatabaseOdbcOracle; },
       "SELECT DISTINCT CAST(name AS VARCHAR(255)) AS n,\"id\" FROM patient p WHERE  (name LIKE "
       "'O''B%')  ORDER BY \"id\" DESC ",
       "INSERT INTO \"patient\"(name,born,photo,note,id) VALUES('a\\''b',TO_DATE('2021-3-4 "
       "5:6:7','YYYY-MM-DD HH24:MI:SS'),HEXTORAW('007f'),'',7)",
       "UPDATE patient SET name='x' WHERE  (born < TO_DATE('2000-1-2 0:0:0','YYYY-MM-DD "
       "HH24:MI:SS')) ",
       GenericDelete, "DROP TABLE \"patient\"", GenericUnion},
      {[] { return new DBdatabaseOdbcAccess; },
       "SELECT DISTINCT name AS n,\"id\" FROM patient AS p WHERE  (name LIKE 'O''B%')  ORDER BY "
       "\"id\" DESC ",
       "INSERT INTO \"patient\"(name,born,photo,note,id) VALUES('a\\''b',#2021-3-4 "
       "5:6:7#,X'007f',NULL,7)",
       "UPDATE patient SET name='x' WHERE  (born < #2000-1-2 0:0:0#) ", GenericDelete,
       "DROP TABLE \"patient\"", GenericUnion},
      {[] { return new DBdatabaseOdbcPostgreSql; },
       "SELECT DISTINCT CAST(name AS VARCHAR(255)) AS n,\"id\" FROM patient AS p WHERE  (name "
       "LIKE 'O''B%')  ORDER BY \"id\" DESC ",
       "INSERT INTO \"patient\"(name,born,photo,note,id) VALUES(E'a\\\\''b','2021-03-04 "
       "05:06:07',decode('007f','hex'),NULL,7)",
       "UPDATE patient SET name='x' WHERE  (born < '2000-01-02 00:00:00') ", GenericDelete,
       "DROP TABLE \"patient\"", GenericUnion},
      {[] { return new DBdatabaseOdbcMySql; },
       "SELECT DISTINCT CAST(name AS VARCHAR(255)) AS n,`id` FROM patient AS p WHERE  (name LIKE "
       "'O''B%')  ORDER BY `id` DESC ",
       MySqlRefused,
       "UPDATE patient SET name='x' WHERE  (born < '2000-01-02 00:00:00') ", GenericDelete,
       "DROP TABLE `patient`", GenericUnion},
      {[] { return new DBdatabaseOdbcFilemaker; },
       "SELECT DISTINCT CAST(name AS VARCHAR(255)) AS n,\"id\" FROM patient AS p WHERE  (name "
       "LIKE 'O''B%')  ORDER BY \"id\" DESC ",
       "INSERT INTO \"patient\"(name,born,photo,note,id) VALUES('a\\''b',{ts '2021-03-04 "
       "05:06:07'},X'007f',NULL,7)",
       "UPDATE patient SET name='x' WHERE  (born < {ts '2000-01-02 00:00:00'}) ", GenericDelete,
       "DROP TABLE \"patient\"", GenericUnion},
      {[] { return new DBdatabaseOdbcInterbase; },
       "SELECT DISTINCT name AS n,\"id\" FROM patient AS p WHERE  (name LIKE 'O''B%')  ORDER BY "
       "\"id\" DESC ",
       "INSERT INTO \"patient\"(name,born,photo,note,id) VALUES('a\\''b','2021-03-04 "
       "05:06:07',X'007f',NULL,7)",
       "UPDATE patient SET name='x' WHERE  (born < '2000-01-02 00:00:00') ", GenericDelete,
       "DROP TABLE \"patient\"", GenericUnion},
      {[] { return new DBdatabaseOdbcInformix; },
       "SELECT DISTINCT CAST(name AS VARCHAR(255)) AS n,\"id\" FROM patient AS p WHERE  (name "
       "LIKE 'O''B%')  ORDER BY \"id\" DESC ",
       "INSERT INTO \"patient\"(name,born,photo,note,id) VALUES('a\\''b','2021-03-04 "
       "05:06:07',X'007f',NULL,7)",
       "UPDATE patient SET name='x' WHERE  (born < '2000-01-02 00:00:00') ", GenericDelete,
       "DROP TABLE \"patient\"", GenericUnion},
      {[] { return new DBdatabaseOdbcDb2; },
       "SELECT DISTINCT CAST(name AS VARCHAR(255)) AS n,\"id\" FROM patient AS p WHERE  (name "
       "LIKE 'O''B%')  ORDER BY \"id\" DESC ",
       "INSERT INTO \"patient\"(name,born,photo,note,id) VALUES('a\\''b','2021-03-04 "
       "05:06:07',X'007f',NULL,7)",
       "UPDATE patient SET name='x' WHERE  (born < '2000-01-02 00:00:00') ", GenericDelete,
       "DROP TABLE \"patient\"", GenericUnion},
      {[] { return new DBdatabaseOdbcSybase; },
       "SELECT DISTINCT CAST(name AS VARCHAR(255)) AS n,[id] FROM patient AS p WHERE  (name "
       "LIKE 'O''B%')  ORDER BY [id] DESC ",
       "INSERT INTO [patient](name,born,photo,note,id) VALUES('a\\''b','2021-03-04 "
       "05:06:07',X'007f',NULL,7)",
       "UPDATE patient SET name='x' WHERE  (born < '2000-01-02 00:00:00') ", GenericDelete,
       "DROP TABLE [patient]",
       "(SELECT id FROM a ORDER BY id) UNION (SELECT id FROM b ORDER BY id)"},
      {[] { return new DBdatabaseOdbcSybaseASE; },
       "SELECT DISTINCT CAST(name AS VARCHAR(255)) AS n,[id] FROM patient AS p WHERE  (name "
       "LIKE 'O''B%')  ORDER BY [id] DESC ",
       "INSERT INTO [patient](name,born,photo,note,id) VALUES('a\\''b','2021-03-04 "
       "05:06:07',X'007f',NULL,7)",
       "UPDATE patient SET name='x' WHERE  (born < '2000-01-02 00:00:00') ", GenericDelete,
       "DROP TABLE [patient]", GenericUnion},
   };
   // Const and shared by all rows, so writing a statement for one dialect cannot change what the
   // next one is given.
   const Statements S;
   for (const Expected& Case : Cases)
   {
      // Takes ownership of the new connection and deletes it at the end of each pass, so no two
      // rows share a connection.
      std::unique_ptr<DBdatabase> Database(Case.Make());
      const std::string Kind = Database->typeName();
      EXPECT_EQ(DBtestSql(*Database, S.Select), Case.Select) << Kind;
      // Only the insert goes through sqlOrError, because it alone carries the backslash that the
      // MySQL connections refuse. The expected text for those two rows is therefore the error
      // message.
      EXPECT_EQ(sqlOrError(*Database, S.Insert), Case.Insert) << Kind;
      EXPECT_EQ(DBtestSql(*Database, S.Update), Case.Update) << Kind;
      EXPECT_EQ(DBtestSql(*Database, S.Delete), Case.Delete) << Kind;
      EXPECT_EQ(DBtestSql(*Database, S.Drop), Case.Drop) << Kind;
      EXPECT_EQ(DBtestSql(*Database, S.Union), Case.Union) << Kind;
   }
}
