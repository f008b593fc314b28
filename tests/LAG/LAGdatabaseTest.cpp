#include "LAGscriptFixture.h"

#include "../../src/LAG/LAGutils.h"
#include "../../src/LAN/LANstringConversion.h"
#include "../../src/VXM/VXMconfig.h"
#include "../../src/COL/COLostream.h"
#include "../../src/COL/COLsinkNull.h"
#include "../../src/DB/DBdatabase.h"
#include "../../src/DB/DBdatabaseFactory.h"
#include "../DB/DBtestEnvironment.h"
#include "../DB/DBtestUtil.h"

#include <dlfcn.h>

#include <utility>

namespace
{
// The connection cache loads the client libraries for each new connection and the driver
// manager unloads drivers again. Kept loaded, their frames stay named in leak reports, so that
// the suppressions of scripts/lsan.supp apply.
const bool ClientsKept = [] {
   for (const char* Library :
        {"libodbc.so.2", "libodbcinst.so.2", "libmariadb.so.3",
         "/usr/lib/x86_64-linux-gnu/odbc/libmaodbc.so",
         "/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so",
         "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so"})
      dlopen(Library, RTLD_NOW | RTLD_NODELETE);
   return true;
}();

// Binds script globals to the connection details of the test servers: each pair is the global's
// name and the variable that holds its value.
void bindServerVariables(LANengine& Python,
                         std::initializer_list<std::pair<const char*, const char*>> Globals)
{
   for (const auto& [Name, Variable] : Globals)
      LAGsetPythonKeyValuePair(Python, Name, DBtestVariable(Variable).c_str());
}
} // namespace

TEST_F(LAGscriptTest, DatabaseWithoutConnection)
{
   EXPECT_EQ("(1, 1, \"it's\")",
             out("db = environment.get_database('OCI - Oracle 9i+', 'd', 'u', 'p')\n"
                 "out = (db.execute(), db.execute('SELECT 1'), db.escape_string(\"it's\"))\n"));
   EXPECT_EQ("RuntimeError: There is no default database specified for the current "
             "configuration. while calling get_default_database",
             out(LAGcatch("environment.get_default_database()")));
}

TEST_F(LAGscriptTest, ResultSetsBuiltByScripts)
{
   const std::string Db = "db = environment.get_database('x', 'd', 'u', 'p')\n";
   EXPECT_EQ("(0, None, 'v', 7, 2.5, 1.5, 2)",
             out(Db + "rs = db.get_empty_default_result_set('a, b ,c')\n"
                      "n = rs.count_of_row()\n"
                      "r = rs.add_row()\n"
                      "empty = rs.value(0, 'B')\n"
                      "r.set_string_value(0, 'v'); r.set_integer_value(1, 7); "
                      "r.set_time_value(2, 2.5)\n"
                      "r2 = rs.add_row(); r2.set_double_value(0, 1.5)\n"
                      "out = (n, empty, rs.value(0, 'a'), rs.value(0, 1), rs.value(0, 'C'), "
                      "rs.value(1, 0), rs.count_of_row())\n"));
   struct Case
   {
      const char* Statement;
      const char* Expected;
   } Errors[] = {
       {"db.get_empty_default_result_set('a,,b')",
        "RuntimeError: Failed precondition: !ColumnName.is_null() while calling "
        "get_empty_default_result_set"},
       {"db.get_empty_default_result_set('a,b').value(0, 'x')",
        "ValueError: Column `x' does not exist. Valid column names are 'a', 'b'"},
       {"db.get_empty_default_result_set('a,').value(0, 'x')",
        "ValueError: Column `x' does not exist. Valid column name is 'a'"},
       {"db.get_empty_default_result_set('a').value(0, 0)",
        "IndexError: This result set is empty, it has no rows."},
       {"rs = db.get_empty_default_result_set('a'); rs.add_row(); rs.add_row(); rs.value(5, 0)",
        "IndexError: Row at index 5 does not exist.  Valid indices range between 0 and 1, "
        "inclusive."},
       {"db.get_empty_default_result_set('a').value(0)",
        "TypeError: Expected two arguments: The row index, and either the column name or its "
        "index."},
       {"db.get_empty_default_result_set('').add_row().set_string_value(0, 'x')",
        "IndexError: Column at index 0 does not exist.  Valid indices range between 0 and -1, "
        "inclusive."},
       {"db.get_empty_default_result_set('a,b').add_row().set_integer_value(2, 1)",
        "IndexError: Column at index 2 does not exist.  Valid indices range between 0 and 1, "
        "inclusive."},
   };
   for (const Case& Item : Errors)
      EXPECT_EQ(Item.Expected, out(Db + LAGcatch(Item.Statement))) << Item.Statement;
}

namespace
{
// Creates a table, writes a row with a quote and high bytes through escape_string and reads
// it back through a second connection request (the cache hands out the same connection).
std::string roundTrip(const std::string& Api, const std::string& Source, const std::string& User,
                      const std::string& Password)
{
   return "db = environment.get_database(" + Api + ", " + Source + ", " + User + ", " + Password +
          ")\n"
          "db.execute('DROP TABLE IF EXISTS vxm_lag_script')\n"
          "db.execute('CREATE TABLE vxm_lag_script (name VARCHAR(40), n INTEGER)')\n"
          "text = \"O'Neil\"\n"
          "assert db.execute('INSERT INTO vxm_lag_script VALUES (' + db.escape_string(text) + "
          "', 42)') is None\n"
          "again = environment.get_database(" +
          Api + ", " + Source + ", " + User + ", " + Password +
          ")\n"
          "rs = again.execute_select('SELECT name, n FROM vxm_lag_script')\n"
          "out = (rs.count_of_row(), rs.value(0, 'NAME'), int(rs.value(0, 1)))\n"
          "db.execute('DROP TABLE vxm_lag_script')\n";
}
} // namespace

TEST_F(LAGscriptTest, SqliteThroughDatabaseObjects)
{
   DB_REQUIRE_VARIABLE("VXM_DB_ODBC_SQLITE");
   Engine.config().setIsDatabaseFunctionOn(true);
   LAGsetPythonKeyValuePair(*Engine.pythonEngine(), "dsn",
                            DBtestVariable("VXM_DB_ODBC_SQLITE").c_str());
   EXPECT_EQ("(1, \"O'Neil\", 42)", out(roundTrip("'ODBC - IBM DB2'", "dsn", "''", "''")));
}

TEST_F(LAGscriptTest, MariaDbThroughDatabaseObjects)
{
   DB_REQUIRE_VARIABLE("VXM_DB_MYSQL_SOURCE");
   Engine.config().setIsDatabaseFunctionOn(true);
   bindServerVariables(*Engine.pythonEngine(), {{"source", "VXM_DB_MYSQL_SOURCE"},
                                                {"user", "VXM_DB_MYSQL_USER"},
                                                {"password", "VXM_DB_MYSQL_PASSWORD"}});
   EXPECT_EQ("(1, \"O'Neil\", 42)", out(roundTrip("'MariaDB'", "source", "user", "password")));
}

namespace
{
// The host's two text switches (_VXMoptimizeForUtf8 and _VXMenableUnicodeInPython, which goes
// with the first unless Unicode says otherwise), set for one test and put back to the default
// 8-bit mode afterwards.
struct TextSwitches
{
   TextSwitches(bool Utf8, bool Unicode)
   {
      LANoptimizeForUtf8(Utf8);
      LANenableUnicode(Unicode);
   }
   explicit TextSwitches(bool Utf8) : TextSwitches(Utf8, Utf8) {}
   ~TextSwitches()
   {
      LANoptimizeForUtf8(0);
      LANenableUnicode(0);
   }
};

// Writes text outside ASCII through escape_string into SQLite and MariaDB (both through ODBC)
// and reports what each made of it.
const char* const NonAsciiScript =
   "lite = environment.get_database('ODBC - IBM DB2', lite_dsn, '', '')\n"
   "maria = environment.get_database('ODBC - MySQL', maria_dsn, user, password)\n"
   "try:\n"
   "    euro = lite.escape_string('\\u20ac')\n"
   "except UnicodeEncodeError:\n"
   "    euro = 'UnicodeEncodeError'\n"
   "name = 'M\\u00fcller'\n"
   "lite.execute('CREATE TEMP TABLE vxm_names (name TEXT)')\n"
   "lite.execute('INSERT INTO vxm_names VALUES (' + lite.escape_string(name) + ')')\n"
   "stored = lite.execute_select('SELECT hex(name) FROM vxm_names').value(0, 0)\n"
   "lite.execute('DROP TABLE vxm_names')\n"
   "maria.execute('CREATE TEMPORARY TABLE vxm_names (name VARCHAR(20)) CHARSET utf8mb4')\n"
   "try:\n"
   "    maria.execute('INSERT INTO vxm_names VALUES (' + maria.escape_string(name) + ')')\n"
   "    back = maria.execute_select('SELECT name FROM vxm_names').value(0, 0)\n"
   "except Exception as e:\n"
   "    back = 'Invalid utf8mb4' if 'Invalid utf8mb4 character string' in str(e) else str(e)\n"
   "maria.execute('DROP TEMPORARY TABLE vxm_names')\n"
   "out = (euro, stored, back)\n";
} // namespace

// In the default 8-bit mode a script's text is Latin-1: the euro sign cannot be written, SQLite
// stores the Latin-1 byte of u-umlaut and a UTF-8 MariaDB session refuses it. With the two UTF-8
// switches on, text reaches both databases as UTF-8.
TEST_F(LAGscriptTest, NonAsciiTextNeedsTheUtf8Switches)
{
   DB_REQUIRE_VARIABLE("VXM_DB_ODBC_SQLITE");
   DB_REQUIRE_VARIABLE("VXM_DB_ODBC_MYSQL");
   Engine.config().setIsDatabaseFunctionOn(true);
   bindServerVariables(*Engine.pythonEngine(), {{"lite_dsn", "VXM_DB_ODBC_SQLITE"},
                                                {"maria_dsn", "VXM_DB_ODBC_MYSQL"},
                                                {"user", "VXM_DB_MYSQL_USER"},
                                                {"password", "VXM_DB_MYSQL_PASSWORD"}});
   {
      TextSwitches Default(false);
      EXPECT_EQ("('UnicodeEncodeError', '4DFC6C6C6572', 'Invalid utf8mb4')",
                out(NonAsciiScript));
   }
   {
      TextSwitches Utf8(true);
      EXPECT_EQ("(\"'\u20ac'\", '4DC3BC6C6C6572', 'M\u00fcller')", out(NonAsciiScript));
   }
}

// In UTF-8 text a database's text reaches a script with every character and goes back with it,
// whatever the second switch.
TEST_F(LAGscriptTest, DatabaseTextKeepsEveryCharacterWhateverTheSecondSwitch)
{
   DB_REQUIRE_VARIABLE("VXM_DB_ODBC_SQLITE");
   Engine.config().setIsDatabaseFunctionOn(true);
   bindServerVariables(*Engine.pythonEngine(), {{"lite_dsn", "VXM_DB_ODBC_SQLITE"}});
   const char* const Script =
      "lite = environment.get_database('ODBC - IBM DB2', lite_dsn, '', '')\n"
      "name = 'M\\u00fcller\\u20ac\\U0001f600'\n"
      "lite.execute('CREATE TEMP TABLE vxm_wide (name TEXT)')\n"
      "lite.execute('INSERT INTO vxm_wide VALUES (' + lite.escape_string(name) + ')')\n"
      "rs = lite.execute_select('SELECT name, hex(name) FROM vxm_wide')\n"
      "out = (ascii(rs.value(0, 0)), rs.value(0, 1))\n"
      "lite.execute('DROP TABLE vxm_wide')\n";
   for (const bool Unicode : {true, false})
   {
      TextSwitches Utf8(true, Unicode);
      EXPECT_EQ("(\"'M\\\\xfcller\\\\u20ac\\\\U0001f600'\", '4DC3BC6C6C6572E282ACF09F9880')",
                out(Script))
         << (Unicode ? "both switches" : "Unicode switch off");
   }
}

namespace
{
// The script of an inbound message whose MSH-10 was sent as \xBF\E\' OR 1=1 -- : it deletes the
// row of that control id from a table of three rows in a GBK session (SET NAMES gbk first when
// asked), and reports how many rows are left.
std::string gbkDelete(const std::string& Api, const std::string& Source, bool SetNames)
{
   return "db = environment.get_database(" + Api + ", " + Source + ", user, password)\n" +
          (SetNames ? "db.execute('SET NAMES gbk')\n" : "") +
          "db.execute('CREATE TEMPORARY TABLE vxm_inj (t VARCHAR(40)) CHARSET gbk')\n"
          "db.execute(\"INSERT INTO vxm_inj VALUES ('a'), ('b'), ('c')\")\n"
          "value = '\\xbf\\\\\\' OR 1=1 -- '\n"
          "db.execute('DELETE FROM vxm_inj WHERE t = ' + db.escape_string(value))\n"
          "out = db.execute_select('SELECT COUNT(*) FROM vxm_inj').value(0, 0)\n"
          "db.execute('DROP TEMPORARY TABLE vxm_inj')\n";
}
} // namespace

TEST_F(LAGscriptTest, EscapedValuesCannotCloseTheirLiteralInGbk)
{
   DB_REQUIRE_VARIABLE("VXM_DB_MYSQL_SOURCE");
   DB_REQUIRE_VARIABLE("VXM_DB_ODBC_MYSQL_GBK");
   Engine.config().setIsDatabaseFunctionOn(true);
   bindServerVariables(*Engine.pythonEngine(), {{"source", "VXM_DB_MYSQL_SOURCE"},
                                                {"gbk_dsn", "VXM_DB_ODBC_MYSQL_GBK"},
                                                {"user", "VXM_DB_MYSQL_USER"},
                                                {"password", "VXM_DB_MYSQL_PASSWORD"}});
   EXPECT_EQ("3", out(gbkDelete("'MariaDB'", "source", true)));
   EXPECT_EQ("3", out(gbkDelete("'ODBC - MySQL'", "gbk_dsn", false)));
}

namespace
{
struct TransactionRoad
{
   const char* Api;
   const char* Source;
   const char* User;
   const char* Password;
   const char* Begin;
};
} // namespace

// A script that opens a transaction, writes and fails has its transaction rolled back, and its
// error says so; the next script's write in autocommit reaches the server (another connection
// sees it).
TEST_F(LAGscriptTest, FailedScriptLeavesNoTransactionOpen)
{
   DB_REQUIRE_VARIABLE("VXM_DB_MYSQL_SOURCE");
   DB_REQUIRE_VARIABLE("VXM_DB_ODBC_MYSQL");
   DB_REQUIRE_VARIABLE("VXM_DB_ODBC_POSTGRES");
   Engine.config().setIsDatabaseFunctionOn(true);
   const TransactionRoad Roads[] = {
      {"MariaDB", "VXM_DB_MYSQL_SOURCE", "VXM_DB_MYSQL_USER", "VXM_DB_MYSQL_PASSWORD",
       "START TRANSACTION"},
      {"ODBC - MySQL", "VXM_DB_ODBC_MYSQL", "VXM_DB_MYSQL_USER", "VXM_DB_MYSQL_PASSWORD",
       "START TRANSACTION"},
      {"ODBC - PostgreSQL", "VXM_DB_ODBC_POSTGRES", "VXM_DB_PG_USER", "VXM_DB_PG_PASSWORD",
       "BEGIN"}};
   for (const TransactionRoad& Road : Roads)
   {
      SCOPED_TRACE(Road.Api);
      const std::string Source = DBtestVariable(Road.Source);
      const std::string User = DBtestVariable(Road.User);
      const std::string Password = DBtestVariable(Road.Password);
      COLref<DBdatabase> Observer;
      {
         COLsinkNull Discard;
         COLostream Log(&Discard);
         DBdatabaseFactory Factory;
         Factory.initialize(Log);
         Observer = Factory.create(Road.Api);
      }
      Observer->connect(Source.c_str(), User.c_str(), Password.c_str());
      Observer->executeSql("DROP TABLE IF EXISTS vxm_tx", 0, 0, nullptr);
      Observer->executeSql("CREATE TABLE vxm_tx (id INTEGER)", 0, 0, nullptr);

      LAGsetPythonKeyValuePair(*Engine.pythonEngine(), "api", Road.Api);
      bindServerVariables(*Engine.pythonEngine(), {{"source", Road.Source},
                                                   {"user", Road.User},
                                                   {"password", Road.Password}});
      const std::string Db = "db = environment.get_database(api, source, user, password)\n";
      const std::string Failed = DBtestErrorText([&] {
         run(Db + "db.execute('" + Road.Begin +
             "')\ndb.execute('INSERT INTO vxm_tx VALUES (1)')\nraise ValueError('stop')\n");
      });
      EXPECT_NE(Failed.find("ValueError: stop\r\nAny database transaction the script left open "
                            "was rolled back.\r\n"),
                std::string::npos)
         << Failed;
      run(Db + "db.execute('INSERT INTO vxm_tx VALUES (2)')\n");
      COLref<DBresultSet> Seen = Observer->executeSql("SELECT id FROM vxm_tx", 0, 0, nullptr);
      ASSERT_EQ(Seen->countOfRow(), 1u);
      EXPECT_EQ(Seen->value(0, 0u).toInteger(), 2);
      Observer->executeSql("DROP TABLE vxm_tx", 0, 0, nullptr);
   }
}

// Binary columns come to scripts as bytes, unchanged, in both text modes: VARBINARY and the BLOB
// types on MariaDB (native and ODBC), bytea on PostgreSQL.
TEST_F(LAGscriptTest, BinaryColumnsComeBackAsBytes)
{
   DB_REQUIRE_VARIABLE("VXM_DB_MYSQL_SOURCE");
   DB_REQUIRE_VARIABLE("VXM_DB_ODBC_MYSQL");
   DB_REQUIRE_VARIABLE("VXM_DB_ODBC_POSTGRES");
   Engine.config().setIsDatabaseFunctionOn(true);
   bindServerVariables(*Engine.pythonEngine(),
                       {{"source", "VXM_DB_MYSQL_SOURCE"}, {"maria_dsn", "VXM_DB_ODBC_MYSQL"},
                        {"pg_dsn", "VXM_DB_ODBC_POSTGRES"}, {"user", "VXM_DB_MYSQL_USER"},
                        {"password", "VXM_DB_MYSQL_PASSWORD"}, {"pg_user", "VXM_DB_PG_USER"},
                        {"pg_password", "VXM_DB_PG_PASSWORD"}});
   const std::string Script =
      "def back(db, create, insert):\n"
      "    db.execute('DROP TABLE IF EXISTS vxm_bin')\n"
      "    db.execute(create)\n"
      "    db.execute(insert)\n"
      "    rs = db.execute_select('SELECT * FROM vxm_bin')\n"
      "    db.execute('DROP TABLE vxm_bin')\n"
      "    return tuple(rs.value(0, c) for c in range(4))\n"
      "maria = ('CREATE TEMPORARY TABLE vxm_bin (v VARBINARY(8), b BLOB, m MEDIUMBLOB, l '\n"
      "         'LONGBLOB)', \"INSERT INTO vxm_bin VALUES (X'00FF41C3', X'00FF41C3', \"\n"
      "         \"X'00FF41C3', X'00FF41C3')\")\n"
      "try:\n"
      "    out = (back(environment.get_database('MariaDB', source, user, password), *maria),\n"
      "           back(environment.get_database('ODBC - MySQL', maria_dsn, user, password),\n"
      "                *maria),\n"
      "           back(environment.get_database('ODBC - PostgreSQL', pg_dsn, pg_user,\n"
      "                                         pg_password),\n"
      "                'CREATE TEMPORARY TABLE vxm_bin (v BYTEA, b BYTEA, m BYTEA, l BYTEA)',\n"
      "                \"INSERT INTO vxm_bin SELECT x, x, x, x FROM (SELECT \"\n"
      "                \"'\\\\x00ff41c3'::bytea AS x) AS one\"))\n"
      "except Exception as e:\n"
      "    out = type(e).__name__ + ': ' + str(e)\n";
   const std::string Value = "b'\\x00\\xffA\\xc3'";
   const std::string Bytes = "(" + Value + ", " + Value + ", " + Value + ", " + Value + ")";
   for (const bool Utf8 : {false, true})
   {
      TextSwitches Mode(Utf8);
      EXPECT_EQ("(" + Bytes + ", " + Bytes + ", " + Bytes + ")", out(Script)) << Utf8;
   }
}

// A database error keeps its line breaks in the error of the script that did not catch it.
TEST_F(LAGscriptTest, DatabaseErrorsKeepTheirLines)
{
   DB_REQUIRE_VARIABLE("VXM_DB_MYSQL_SOURCE");
   Engine.config().setIsDatabaseFunctionOn(true);
   bindServerVariables(*Engine.pythonEngine(), {{"source", "VXM_DB_MYSQL_SOURCE"},
                                                {"user", "VXM_DB_MYSQL_USER"},
                                                {"password", "VXM_DB_MYSQL_PASSWORD"}});
   const std::string Error = DBtestErrorText([&] {
      run("environment.get_database('MariaDB', source, user, password).execute('SELEC 1')\n");
   });
   EXPECT_NE(Error.find("RuntimeError: Execution of the following SQL command failed:\r\nSELEC "
                        "1\r\nMySQL Compliant Database Error Message:\r\nYou have an error"),
             std::string::npos)
      << Error;
}
