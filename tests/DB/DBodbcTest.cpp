// The ODBC driver against the data sources of the test run: SQLite (under the IBM DB2 kind,
// whose generic catalogue calls and quote-doubling literals SQLite accepts), MariaDB and
// PostgreSQL.
#include "DBdatabaseOdbcDialects.h"
#include "DBtestEnvironment.h"
#include "DBtestMySqlLiterals.h"
#include "DBtestScenario.h"

#include "COLostream.h"

#include <dlfcn.h>

namespace
{
// The driver manager loads and unloads the ODBC drivers with each connection. Kept loaded, their
// frames stay named in leak reports, so that the suppressions of scripts/lsan.supp apply.
const bool DriversKept = [] {
   // The results are not looked at: where a library is absent, dlopen returns null and the tests
   // go on. RTLD_NODELETE keeps a library mapped even after the driver manager closes its own
   // handle.
   for (const char* Library :
        {"libodbcinst.so.2", "/usr/lib/x86_64-linux-gnu/odbc/libmaodbc.so",
         "/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so",
         "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so"})
      dlopen(Library, RTLD_NOW | RTLD_NODELETE);
   // The value itself carries nothing. Initialising the constant runs the lambda before main, and
   // so before a test opens a connection.
   return true;
}();

// ASSERT_TRUE needs a function returning void, which connectOdbc is not, so loading has a function
// of its own. A failure returns from here only; the caller goes on. Calling it again in each test
// is allowed.
void loadOdbc()
{
   COLstring Log;
   COLostream LogStream(Log);
   ASSERT_TRUE(DBdatabaseOdbc::initialize(LogStream)) << Log.c_str();
}

// Loads the driver manager, then connects an object of the dialect class Kind and returns it as a
// plain DBdatabase, so the tests go through the common interface. Binary values are switched on
// before connecting. User and password stay empty for SQLite.
template <class Kind> COLref<DBdatabase> connectOdbc(const char* Dsn, const char* User = "",
                                                     const char* Password = "")
{
   loadOdbc();
   COLref<DBdatabase> Database(new Kind);
   Database->setUseBinaryType(true);
   Database->connect(Dsn, User, Password);
   return Database;
}

// Runs a statement that is expected to fail and returns the error's text, with its number in Code.
// Code is written only when an error is caught, so callers set it to 0 beforehand.
std::string errorOf(DBdatabase& Database, const char* Sql, unsigned& Code)
{
   try
   {
      Database.executeSql(Sql, 0, 0, nullptr);
   }
   catch (const COLerror& Error)
   {
      Code = Error.code();
      return Error.description().c_str();
   }
   // The same words that DBtestErrorText gives for a call without an error, so both read alike in
   // a failed comparison.
   return "(no error)";
}
} // namespace

TEST(DBodbc, LoadsTheDriverManager)
{
   COLstring Log;
   COLostream LogStream(Log);
   EXPECT_TRUE(DBdatabaseOdbc::initialize(LogStream));
   // Searched for instead of compared, since a directory may stand before the name and a version
   // behind it.
   EXPECT_NE(std::string(DBdatabaseOdbc::libraryFileName().c_str()).find("libodbc.so.2"),
             std::string::npos);
   // Expects the variable to be unset at this point; the lock is then on.
   EXPECT_TRUE(DBuseOdbcLock());
   setenv("TARSIO_USE_ODBC_LOCK", "No", 1);
   EXPECT_FALSE(DBuseOdbcLock());
   // Lower case and a trailing space: this is not the "No" that switches the lock off, so it stays
   // on.
   setenv("TARSIO_USE_ODBC_LOCK", "no ", 1);
   EXPECT_TRUE(DBuseOdbcLock());
   // The environment belongs to the whole process; left set, the variable would reach the tests
   // that follow.
   unsetenv("TARSIO_USE_ODBC_LOCK");
}

TEST(DBodbc, UnknownDataSource)
{
   loadOdbc();
   DBdatabaseOdbcDb2 Database;
   try
   {
      Database.connect("vxm_no_such_dsn", "", "");
      // FAIL returns from the test, so the checks after the catch block run only when connect has
      // thrown.
      FAIL() << "no error";
   }
   catch (const COLerror& Error)
   {
      EXPECT_EQ(std::string(Error.description().c_str()).find("ODBC Error:\n"), 0u);
      // code() carries the driver's native error number. Here no driver was reached, so it is 0;
      // the MariaDB test gets 1064 the same way.
      EXPECT_EQ(Error.code(), 0u); // SQLSTATE IM002
   }
   // A failed connect leaves no trace: the object is unconnected and does not keep the name it was
   // given.
   EXPECT_FALSE(Database.isConnected());
   EXPECT_EQ(Database.dataSource(), "");
}

TEST(DBodbc, RoundTripOnSqliteBoundAndWritten)
{
   DB_REQUIRE_VARIABLE("VXM_DB_ODBC_SQLITE");
   COLref<DBdatabase> Database =
      connectOdbc<DBdatabaseOdbcDb2>(DBtestVariable("VXM_DB_ODBC_SQLITE").c_str());
   EXPECT_TRUE(Database->isConnected());
   DBtestScenarioOptions Options;
   // The SQLite driver hands BLOB columns out as hexadecimal text.
   Options.Binary = false;
   Options.Table = "vxm_sqlite_bound";
   Options.CreateSql = "CREATE TABLE vxm_sqlite_bound (id INTEGER PRIMARY KEY, txt TEXT, bin "
                       "BLOB, num DOUBLE, flag INTEGER, note VARCHAR(50))";
   // The same scenario runs twice, here with the default setting and below with UseBinding off, so
   // both ways of passing values have to give the same results.
   DBtestRunScenario(*Database, Options);

   // The option takes effect on the open connection; no reconnect is needed.
   Database->setOption("UseBinding", "no");
   Options.Table = "vxm_sqlite_text";
   Options.CreateSql = "CREATE TABLE vxm_sqlite_text (id INTEGER PRIMARY KEY, txt TEXT, bin "
                       "BLOB, num DOUBLE, flag INTEGER, note VARCHAR(50))";
   DBtestRunScenario(*Database, Options);

   unsigned Code = 0;
   const std::string Text = errorOf(*Database, "SELEC 1", Code);
   // Position 0 means that the report begins with the statement, followed by the driver's message.
   EXPECT_EQ(Text.find("SELEC 1\nODBC Error:\n"), 0u) << Text;
   EXPECT_NE(Text.find("syntax error"), std::string::npos) << Text;

   // A zero byte of the statement is shown as \0, so the text read up to its first zero byte
   // still reaches the driver's reason.
   const char Zero[] = "INSERT INTO vxm_sqlite_nowhere VALUES ('before\0after')";
   try
   {
      // sizeof counts the terminating zero, hence the -1. The length has to be given, since
      // measuring the text up to its first zero byte would stop after "before".
      Database->executeSql(COLstring(Zero, int32_t(sizeof Zero - 1)), 0, 0, nullptr);
      ADD_FAILURE() << "no error";
   }
   catch (const COLerror& Error)
   {
      const std::string Read = Error.description().c_str();
      EXPECT_EQ(Read.find("INSERT INTO vxm_sqlite_nowhere VALUES ('before\\0after')\nODBC Error:\n"),
                0u)
          << Read;
      // 12 is the length of "ODBC Error:" with its line end. The text must go on behind that
      // heading, so an empty reason fails.
      EXPECT_GT(Read.size(), Read.find("ODBC Error:\n") + 12) << Read;
   }
}

TEST(DBodbc, BindingWritesMarkersAndSubstitutesOutsideLiterals)
{
   DB_REQUIRE_VARIABLE("VXM_DB_ODBC_SQLITE");
   COLref<DBdatabase> Database =
      connectOdbc<DBdatabaseOdbcDb2>(DBtestVariable("VXM_DB_ODBC_SQLITE").c_str());
   DBsqlInsert Insert;
   Insert.setTableName("t", false);
   Insert.addColumn("a", DBvariant(5), false, false, 1);
   // A question mark is the ODBC parameter marker. Inside a value it must stay text, both here and
   // in the value of column d, which is nothing but a marker character.
   Insert.addColumn("b", DBvariant("why? it's"), false, false, 1);
   Insert.addColumn("c", DBvariant(), false, false, 1);
   Insert.addColumn("d", DBvariant("?"), false, false, 1);
   // With true as the third argument the value is written as it stands. It brings its own quotes,
   // which are neither doubled nor wrapped again: '?' and not '''?'''.
   Insert.addColumn("e", DBvariant("'?'"), true, false, 1);
   COLstring Text;
   COLostream Stream(Text);
   Database->writeCommand(Insert, Stream);
   EXPECT_EQ(std::string(Text.c_str()),
             "INSERT INTO t(a,b,c,d,e) VALUES(5,'why? it''s',NULL,'?','?')");
   Database->setOption("UseBinding", "no");
   // Stream goes on writing into Text, so without this the second statement would be appended to
   // the first. The expected text is the same, as writeCommand gives literals whatever UseBinding
   // says.
   Text.clear();
   Database->writeCommand(Insert, Stream);
   EXPECT_EQ(std::string(Text.c_str()),
             "INSERT INTO t(a,b,c,d,e) VALUES(5,'why? it''s',NULL,'?','?')");
   // The option takes "yes" and "no"; another word is an error and is not read as one of them.
   EXPECT_EQ(DBtestErrorText([&] { Database->setOption("UseBinding", "true"); }),
             "Parameter is unsupported: \"UseBinding\"=\"true\"");

   // Several rows of one insert, bound one row at a time.
   Database->setOption("UseBinding", "yes");
   // A temporary table lives as long as its connection, so nothing has to be dropped afterwards.
   Database->executeSql("CREATE TEMP TABLE vxm_rows (id INTEGER, name TEXT)", 0, 0, nullptr);
   DBsqlInsert Rows;
   Rows.setTableName("vxm_rows", false);
   // The last argument is the number of rows, and the value given here is that of row 0. Rows 1
   // and 2 are filled by setValue, which takes the column first and then the row.
   Rows.addColumn("id", DBvariant(1), false, false, 3);
   Rows.addColumn("name", DBvariant("one"), false, false, 3);
   for (unsigned r = 1; r < 3; ++r)
   {
      // Ids count from 1 and rows from 0: r = 2 gives id 3 and "row 3", which the query below
      // finds at index 2.
      Rows.setValue(0, r, DBvariant(static_cast<int>(r + 1)));
      Rows.setValue(1, r, DBvariant(COLstring("row ") + COLstring::fromNumber(r + 1)));
   }
   Database->execute(Rows, 0, 0);
   COLref<DBresultSet> Back =
      Database->executeSql("SELECT id, name FROM vxm_rows ORDER BY id", 0, 0, nullptr);
   ASSERT_EQ(Back->countOfRow(), 3u);
   EXPECT_EQ(Back->value(2, 1u).stringValue(), "row 3");
   // An update that matches nothing is no error.
   DBsqlUpdate Update;
   Update.setTableName("vxm_rows", false);
   Update.addColumn("name", DBvariant("x"), false, false, 1);
   // condition() gives a reference into Update, so the setters below change the update itself.
   DBsqlWhereCondition& Where = Update.addWhereClause().addItem().condition();
   Where.setColumnName("id");
   Where.setOperator(eEqual);
   Where.addRightOperandValue(DBvariant(99));
   // No row has id 99. ODBC answers such an update with SQL_NO_DATA instead of success, and
   // execute must not turn that into an error.
   Database->execute(Update, 0, 0);
}

TEST(DBodbc, RoundTripOnMariaDb)
{
   DB_REQUIRE_VARIABLE("VXM_DB_ODBC_MYSQL");
   COLref<DBdatabase> Database = connectOdbc<DBdatabaseOdbcMySql>(
      DBtestVariable("VXM_DB_ODBC_MYSQL").c_str(), DBtestVariable("VXM_DB_MYSQL_USER").c_str(),
      DBtestVariable("VXM_DB_MYSQL_PASSWORD").c_str());
   EXPECT_STREQ(Database->typeName(), "ODBC - MySQL");
   DBtestScenarioOptions Options;
   Options.Table = "vxm_odbc_maria";
   Options.CreateSql = "CREATE TABLE vxm_odbc_maria (id INTEGER PRIMARY KEY, txt LONGTEXT, bin "
                       "LONGBLOB, num DOUBLE, flag INTEGER, note VARCHAR(50)) ENGINE=InnoDB";
   DBtestRunScenario(*Database, Options);
   // Same table and options as the run before, now with values written as literals.
   Database->setOption("UseBinding", "no");
   DBtestRunScenario(*Database, Options);

   COLref<DBresultSet> Numbers = Database->executeSql(
      "SELECT CAST(1234567890123 AS DECIMAL(15,0)) AS big, CAST(7 AS DECIMAL(5,0)) AS small, "
      "CAST(2.25 AS DECIMAL(10,2)) AS frac, CAST(0.1 AS FLOAT) AS f",
      0, 0, nullptr);
   // DECIMAL columns are typed by precision and scale: (15,0) gives a 64-bit integer, (5,0) a
   // 32-bit one, and (10,2) a double. 1234567890123 would not survive being cut to 32 bits.
   EXPECT_EQ(Numbers->columnType(0), DBint64Type);
   EXPECT_EQ(Numbers->value(0, 0u).int64Value(), 1234567890123LL);
   EXPECT_EQ(Numbers->columnType(1), DBint32Type);
   EXPECT_EQ(Numbers->columnType(2), DBfloat64Type);
   EXPECT_EQ(Numbers->value(0, 2u).float64Value(), 2.25);
   unsigned Code = 0;
   const std::string Text = errorOf(*Database, "SELEC 1", Code);
   // 1064 is MySQL's own number for a syntax error, so the server's code reaches the caller
   // unchanged.
   EXPECT_EQ(Code, 1064u) << Text;
   EXPECT_EQ(Text.find("SELEC 1\nODBC Error:\n"), 0u) << Text;
}

// On a data source whose connections use GBK (the driver refuses SET NAMES), values bound or
// written as literals never close their literal early.
TEST(DBodbc, MariaDbValuesFollowTheSessionCharacterSet)
{
   DB_REQUIRE_VARIABLE("VXM_DB_ODBC_MYSQL_GBK");
   for (const char* Binding : {"yes", "no"})
   {
      SCOPED_TRACE(Binding);
      // connectOdbc is not used here because it connects at once, and in this test the option has
      // to be set before the connection exists.
      loadOdbc();
      COLref<DBdatabase> Database(new DBdatabaseOdbcMySql);
      Database->setOption("UseBinding", Binding);
      Database->connect(DBtestVariable("VXM_DB_ODBC_MYSQL_GBK").c_str(),
                        DBtestVariable("VXM_DB_MYSQL_USER").c_str(),
                        DBtestVariable("VXM_DB_MYSQL_PASSWORD").c_str());
      // In GBK the byte BF can take a following 5C, the backslash, as its second half. A quote
      // escaped with a backslash behind such a byte would then stand bare and end the literal, so
      // escaping has to follow the session's character set.
      EXPECT_EQ(DBtestErrorText([&] { DBtestMySqlMultibyteRoads(*Database, "gbk", '\xBF'); }),
                "(no error)");
   }
}

TEST(DBodbc, RoundTripOnPostgreSql)
{
   DB_REQUIRE_VARIABLE("VXM_DB_ODBC_POSTGRES");
   COLref<DBdatabase> Database = connectOdbc<DBdatabaseOdbcPostgreSql>(
      DBtestVariable("VXM_DB_ODBC_POSTGRES").c_str(), DBtestVariable("VXM_DB_PG_USER").c_str(),
      DBtestVariable("VXM_DB_PG_PASSWORD").c_str());
   DBtestScenarioOptions Options;
   Options.Table = "vxm_odbc_pg";
   Options.CreateSql = "CREATE TABLE vxm_odbc_pg (id INTEGER PRIMARY KEY, txt TEXT, bin BYTEA, "
                       "num FLOAT8, flag INTEGER, note VARCHAR(50))";
   DBtestRunScenario(*Database, Options);
   Database->setOption("UseBinding", "no");
   // The flag column is INTEGER, and PostgreSQL does not turn a boolean into an integer without an
   // explicit cast. For the run with literals the scenario's false value is therefore a plain 0.
   Options.False = DBvariant(0);
   DBtestRunScenario(*Database, Options);

   // Two results of one statement: each goes to the vector, the last is returned.
   DBresultSetVector Results;
   COLref<DBresultSet> Last =
      Database->executeSql("SELECT 1 AS a; SELECT 2 AS b, 3 AS c", 0, 0, &Results);
   // Stops the test before Results[0] is read from a vector that may be empty.
   ASSERT_EQ(Results.size(), 2);
   EXPECT_EQ(Results[0]->columnName(0), "a");
   // The first result has one column and the second has two, so the count tells which of them was
   // returned.
   EXPECT_EQ(Last->countOfColumn(), 2u);
   EXPECT_EQ(Last->value(0, COLstring("c")).toInteger(), 3);

   // Binary columns are refused unless binary values are asked for.
   Database->setUseBinaryType(false);
   EXPECT_EQ(DBtestErrorText([&] {
                Database->executeSql("SELECT CAST('ab' AS BYTEA) AS b", 0, 0, nullptr);
             }),
             "Unsupported database type encountered while executing SQL query:\nSELECT "
             "CAST('ab' AS BYTEA) AS b\n\nColumn: b\nDatabase Type: (-4) ");
   // The setting stays with the object, so it is put back for the calls that follow.
   Database->setUseBinaryType(true);

   // The quote belongs to the name. Were it written into the catalogue query undoubled, the rest
   // would become a condition that is true for all rows, and the answer would be true.
   EXPECT_FALSE(Database->isSystemTable("no_such_table' OR '1'='1"));
   EXPECT_TRUE(Database->isSystemTable("pg_class"));
   COLref<DBresultSet> User = Database->userTables();
   ASSERT_TRUE(User);
   unsigned Code = 0;
   const std::string Text = errorOf(*Database, "SELEC 1", Code);
   EXPECT_EQ(Text.find("SELEC 1\nODBC Error:\n"), 0u) << Text;
   EXPECT_NE(Text.find("syntax error"), std::string::npos) << Text;
}

TEST(DBodbc, PostgreSqlWithUnicode)
{
   DB_REQUIRE_VARIABLE("VXM_DB_ODBC_POSTGRES");
   loadOdbc();
   COLref<DBdatabase> Database(new DBdatabaseOdbcPostgreSql);
   // Set before connect, which is why this test does not use connectOdbc.
   Database->setOption("UseUnicode", "yes");
   Database->connect(DBtestVariable("VXM_DB_ODBC_POSTGRES").c_str(),
                     DBtestVariable("VXM_DB_PG_USER").c_str(),
                     DBtestVariable("VXM_DB_PG_PASSWORD").c_str());
   Database->executeSql("CREATE TEMP TABLE vxm_unicode (t TEXT)", 0, 0, nullptr);
   DBsqlInsert Insert;
   Insert.setTableName("vxm_unicode", false);
   // The é takes two bytes in UTF-8 and the emoji four. In UTF-16 the emoji needs a surrogate
   // pair, so a conversion that handles single units would damage it.
   Insert.addColumn("t", DBvariant("caf\xC3\xA9 \xF0\x9F\x98\x80"), false, false, 1);
   Database->execute(Insert, 0, 0);
   COLref<DBresultSet> Back = Database->executeSql("SELECT t FROM vxm_unicode", 0, 0, nullptr);
   ASSERT_EQ(Back->countOfRow(), 1u);
   EXPECT_EQ(Back->value(0, 0u).stringValue(), "caf\xC3\xA9 \xF0\x9F\x98\x80");
}

TEST(DBodbc, LostConnectionDisconnectsAndReconnects)
{
   DB_REQUIRE_VARIABLE("VXM_DB_ODBC_POSTGRES");
   // Kept in strings because the same three values are needed again for the reconnect.
   const std::string Dsn = DBtestVariable("VXM_DB_ODBC_POSTGRES");
   const std::string User = DBtestVariable("VXM_DB_PG_USER");
   const std::string Password = DBtestVariable("VXM_DB_PG_PASSWORD");
   COLref<DBdatabase> Database =
      connectOdbc<DBdatabaseOdbcPostgreSql>(Dsn.c_str(), User.c_str(), Password.c_str());
   // The server ends this session; the next statement meets a connection-class error.
   EXPECT_NE(DBtestErrorText([&] {
                // The session ends itself, so the error may appear in this statement or in the
                // next one. Both stand in one lambda, and either error satisfies the check.
                Database->executeSql("SELECT pg_terminate_backend(pg_backend_pid())", 0, 0,
                                     nullptr);
                Database->executeSql("SELECT 1", 0, 0, nullptr);
             }),
             "(no error)");
   // The failed statement alone has changed the state; nobody called disconnect. The same object
   // can then connect again.
   EXPECT_FALSE(Database->isConnected());
   Database->connect(Dsn.c_str(), User.c_str(), Password.c_str());
   EXPECT_TRUE(Database->isConnected());
   EXPECT_EQ(Database->executeSql("SELECT 1 AS one", 0, 0, nullptr)->value(0, 0u).toInteger(), 1);
}

// The SQLite driver describes computed integer columns as 32-bit and a BIGINT column by its C
// type code (-25); neither may cut a value or fail the query.
TEST(DBodbc, SqliteIntegersKeepAllTheirBits)
{
   DB_REQUIRE_VARIABLE("VXM_DB_ODBC_SQLITE");
   COLref<DBdatabase> Database =
      connectOdbc<DBdatabaseOdbcDb2>(DBtestVariable("VXM_DB_ODBC_SQLITE").c_str());
   Database->executeSql("CREATE TEMP TABLE vxm_big (big BIGINT, small INTEGER)", 0, 0, nullptr);
   // 5000000000 needs more than 32 bits, while -2147483648 is the lowest value that still fits
   // them.
   Database->executeSql("INSERT INTO vxm_big VALUES (5000000000, 7), (-3, -2147483648)", 0, 0,
                        nullptr);
   // Each case names the type and the value expected in the first row. The pair 2147483647 and
   // 2147483648 marks the border: the last value given as 32-bit and the first given as 64-bit.
   struct Case
   {
      const char* Sql;
      DBdataType Type;
      long long Value;
   } Cases[] = {
      {"SELECT big FROM vxm_big ORDER BY big DESC", DBint64Type, 5000000000LL},
      {"SELECT max(big) FROM vxm_big", DBint64Type, 5000000000LL},
      {"SELECT -5000000000", DBint64Type, -5000000000LL},
      {"SELECT 2147483648", DBint64Type, 2147483648LL},
      {"SELECT min(small) FROM vxm_big", DBint32Type, -2147483648LL},
      {"SELECT small FROM vxm_big ORDER BY small DESC", DBint32Type, 7},
      {"SELECT 2147483647", DBint32Type, 2147483647LL},
   };
   for (const Case& Item : Cases)
   {
      // Declared outside the lambda, so the result is still there after the error text has been
      // checked.
      COLref<DBresultSet> Set;
      const std::string Error =
         DBtestErrorText([&] { Set = Database->executeSql(Item.Sql, 0, 0, nullptr); });
      ASSERT_EQ(Error, "(no error)") << Item.Sql;
      // Value below refers to row 0, so a missing or empty result has to end the test first.
      ASSERT_TRUE(Set && Set->countOfRow() >= 1) << Item.Sql;
      const DBvariant& Value = Set->value(0, 0u);
      EXPECT_EQ(Value.dataType(), Item.Type) << Item.Sql;
      EXPECT_EQ(Value.toInteger(), Item.Value) << Item.Sql;
   }
   // WHERE 0 matches no row, yet max() still returns one row, holding NULL. It must arrive as a
   // null and not as the number 0.
   COLref<DBresultSet> Null = Database->executeSql("SELECT max(big) FROM vxm_big WHERE 0", 0, 0,
                                                    nullptr);
   EXPECT_EQ(Null->value(0, 0u).dataType(), DBnullType);
}

TEST(DBodbc, MariaDbLiteralsFollowTheSessionSqlMode)
{
   DB_REQUIRE_VARIABLE("VXM_DB_ODBC_MYSQL");
   const std::string Dsn = DBtestVariable("VXM_DB_ODBC_MYSQL");
   const std::string User = DBtestVariable("VXM_DB_MYSQL_USER");
   const std::string Password = DBtestVariable("VXM_DB_MYSQL_PASSWORD");
   COLref<DBdatabase> Database =
      connectOdbc<DBdatabaseOdbcMySql>(Dsn.c_str(), User.c_str(), Password.c_str());
   // The SQL mode belongs to the session. The callback lets the helper start a new one on the same
   // object, with the mode back at its default. It captures by reference, so the strings above
   // must outlive the call.
   DBtestMySqlLiteralsInBothModes(*Database, [&] {
      Database->disconnect();
      Database->connect(Dsn.c_str(), User.c_str(), Password.c_str());
   });
}

// A text value is read by its length: zero bytes at its start, middle or end, also across the
// fetch chunk boundary, come back with it, written as literals or bound. PostgreSQL texts hold
// no zero byte (its driver would cut the value there), so there the write is refused.
TEST(DBodbc, TextsKeepTheirZeroBytes)
{
   DB_REQUIRE_VARIABLE("VXM_DB_ODBC_MYSQL");
   DB_REQUIRE_VARIABLE("VXM_DB_ODBC_POSTGRES");
   // Each length is given, as a literal alone would end at its first zero byte. In the last value
   // two zero bytes follow the long text and a letter follows them, so a reader that stops at a
   // zero loses the z.
   const std::string Values[] = {std::string("\0ab", 3), std::string("a\0b", 3),
                                 std::string("ab\0", 3), std::string("\0", 1),
                                 DBtestText(4094) + std::string("\0\0z", 3)};
   COLref<DBdatabase> MariaDb = connectOdbc<DBdatabaseOdbcMySql>(
      DBtestVariable("VXM_DB_ODBC_MYSQL").c_str(), DBtestVariable("VXM_DB_MYSQL_USER").c_str(),
      DBtestVariable("VXM_DB_MYSQL_PASSWORD").c_str());
   // Both a LONGTEXT and a VARCHAR column take the same value, so the long and the bounded text
   // type are both read back. VARCHAR(5000) leaves room for the longest value.
   MariaDb->executeSql("CREATE TEMPORARY TABLE vxm_zero (id INTEGER, t LONGTEXT, v VARCHAR(5000))",
                       0, 0, nullptr);
   for (const char* Binding : {"yes", "no"})
   {
      SCOPED_TRACE(std::string("MariaDB, binding ") + Binding);
      MariaDb->setOption("UseBinding", Binding);
      // The second pass uses the same table; without this the row count would no longer equal the
      // number of values.
      MariaDb->executeSql("DELETE FROM vxm_zero", 0, 0, nullptr);
      for (size_t i = 0; i < std::size(Values); ++i)
      {
         const COLstring Value(Values[i].data(), static_cast<int32_t>(Values[i].size()));
         DBsqlInsert Insert;
         Insert.setTableName("vxm_zero", false);
         // The id is the index into Values, and the query orders by it, so row i can be compared
         // with Values[i].
         Insert.addColumn("id", DBvariant(static_cast<int>(i)), false, false, 1);
         Insert.addColumn("t", DBvariant(Value), false, false, 1);
         Insert.addColumn("v", DBvariant(Value), false, false, 1);
         MariaDb->execute(Insert, 0, 0);
      }
      COLref<DBresultSet> Back =
         MariaDb->executeSql("SELECT t, v FROM vxm_zero ORDER BY id", 0, 0, nullptr);
      ASSERT_EQ(Back->countOfRow(), std::size(Values));
      for (unsigned i = 0; i < std::size(Values); ++i)
         for (unsigned Column = 0; Column < 2; ++Column)
         {
            const std::string Read = DBtestBytes(Back->value(i, Column));
            EXPECT_EQ(Read.size(), Values[i].size()) << "row " << i << ", column " << Column;
            // Compared inside EXPECT_TRUE, so a mismatch names its row and column instead of
            // printing thousands of bytes.
            EXPECT_TRUE(Read == Values[i]) << "row " << i << ", column " << Column;
         }
   }

   COLref<DBdatabase> Postgres = connectOdbc<DBdatabaseOdbcPostgreSql>(
      DBtestVariable("VXM_DB_ODBC_POSTGRES").c_str(), DBtestVariable("VXM_DB_PG_USER").c_str(),
      DBtestVariable("VXM_DB_PG_PASSWORD").c_str());
   Postgres->executeSql("CREATE TEMP TABLE vxm_zero (t TEXT)", 0, 0, nullptr);
   for (const char* Binding : {"yes", "no"})
   {
      SCOPED_TRACE(std::string("PostgreSQL, binding ") + Binding);
      Postgres->setOption("UseBinding", Binding);
      DBsqlInsert Insert;
      Insert.setTableName("vxm_zero", false);
      Insert.addColumn("t", DBvariant(COLstring("a\0b", 3)), false, false, 1);
      EXPECT_EQ(DBtestErrorText([&] { Postgres->execute(Insert, 0, 0); }),
                "A zero byte cannot be written into a PostgreSQL text, which cannot hold it; such "
                "data belongs in a binary (bytea) value.");
      // No row was stored by the refused insert, and the connection still answers queries after
      // the refusal.
      EXPECT_EQ(Postgres->executeSql("SELECT t FROM vxm_zero", 0, 0, nullptr)->countOfRow(), 0u);
   }
}
