// What scripts do to a database session (its modes, character sets, transactions, procedures)
// and what the library reports about it, on the test servers: no literal escape_string writes
// can be closed early, nothing is reported done that was not, and no connection is replaced
// behind a script's back.
#include "LAGscriptFixture.h"

#include "../../src/DB/DBdatabase.h"
#include "../../src/LAG/LAGutils.h"
#include "../../src/LAN/LANscriptExit.h"
#include "../../src/LAN/LANstringConversion.h"
#include "../../src/VXM/VXMconfig.h"
#include "../DB/DBtestConnection.h"
#include "../DB/DBtestDroppingProxy.h"
#include "../DB/DBtestEnvironment.h"
#include "../DB/DBtestUtil.h"

#include <new>
#include <string>

namespace
{
// A road to a test server: the script's type name and the variables of its connection details.
struct Road
{
   const char* Api;
   const char* Source;
   const char* User;
   const char* Password;
};

const Road MariaDb{"MariaDB", "VXM_DB_MYSQL_SOURCE", "VXM_DB_MYSQL_USER", "VXM_DB_MYSQL_PASSWORD"};
const Road MariaDbOdbc{"ODBC - MySQL", "VXM_DB_ODBC_MYSQL", "VXM_DB_MYSQL_USER",
                       "VXM_DB_MYSQL_PASSWORD"};
const Road PostgreSql{"ODBC - PostgreSQL", "VXM_DB_ODBC_POSTGRES", "VXM_DB_PG_USER",
                      "VXM_DB_PG_PASSWORD"};
// SQLite through ODBC, reached under a generic ODBC type.
const Road Sqlite{"ODBC - IBM DB2", "VXM_DB_ODBC_SQLITE", "", ""};

std::string variable(const char* Name)
{
   return *Name ? DBtestVariable(Name) : std::string();
}

COLref<DBdatabase> observer(const Road& Target)
{
   return DBtestConnect(Target.Api, Target.Source, Target.User, Target.Password);
}

long long count(DBdatabase& Connection, const char* Sql)
{
   return Connection.executeSql(Sql, 0, 0, nullptr)->value(0, 0u).toInteger();
}

// The host's two UTF-8 switches, on for one test.
struct Utf8Switches
{
   Utf8Switches()
   {
      LANoptimizeForUtf8(1);
      LANenableUnicode(1);
   }
   ~Utf8Switches()
   {
      LANoptimizeForUtf8(0);
      LANenableUnicode(0);
   }
};

class LAGdatabaseSessionTest : public LAGscriptTest
{
protected:
   void SetUp() override { Engine.config().setIsDatabaseFunctionOn(true); }

   // A new script environment, without the connections (and the sessions) of the last case.
   void freshEnvironment()
   {
      Environment.~LAGenvironment();
      new (&Environment) LAGenvironment();
      Environment.setEngine(&Engine);
   }

   // Runs Code, expected to succeed; its error is reported as the test's failure.
   void go(const std::string& Code)
   {
      EXPECT_EQ(DBtestErrorText([&] { run(Code); }), "(no error)");
   }

   // The text of `out` after Code, or the script's error.
   std::string result(const std::string& Code)
   {
      std::string Text;
      const std::string Error = DBtestErrorText([&] { Text = out(Code); });
      return Error == "(no error)" ? Text : Error;
   }

   // Binds `db` in the scripts to a connection of Target and gives the line that does so.
   std::string use(const Road& Target)
   {
      LANengine& Python = *Engine.pythonEngine();
      LAGsetPythonKeyValuePair(Python, "api", Target.Api);
      LAGsetPythonKeyValuePair(Python, "source", variable(Target.Source).c_str());
      LAGsetPythonKeyValuePair(Python, "user", variable(Target.User).c_str());
      LAGsetPythonKeyValuePair(Python, "password", variable(Target.Password).c_str());
      return "db = environment.get_database(api, source, user, password)\n";
   }
};
} // namespace

// The session's rules change in ways no statement text shows (dynamic SQL, a character set the
// client takes from the server, results handed out as bytes): an injection value stays a value.
TEST_F(LAGdatabaseSessionTest, EscapedValuesFollowTheSessionNotTheStatementText)
{
   DB_REQUIRE_VARIABLE("VXM_DB_MYSQL_SOURCE");
   DB_REQUIRE_VARIABLE("VXM_DB_ODBC_MYSQL");
   DB_REQUIRE_VARIABLE("VXM_DB_ODBC_POSTGRES");
   const struct
   {
      const Road& Target;
      const char* Setup;
      const char* Value;
   } Cases[] = {
       {MariaDb,
        "db.execute(\"SET sql_mode='NO_BACKSLASH_ESCAPES'\")\n"
        "db.execute(\"EXECUTE IMMEDIATE CONCAT('SET sql','_mode = ', "
        "QUOTE('STRICT_TRANS_TABLES'))\")\n",
        "\\\\' OR 1=1 -- "},
       {MariaDbOdbc,
        "db.execute(\"SET sql_mode='NO_BACKSLASH_ESCAPES'\")\n"
        "db.execute('SET character_set_results = binary')\n",
        "a\\\\b"},
       {PostgreSql,
        "db.execute('SET backslash_quote = on')\ndb.execute(\"SET client_encoding = 'SJIS'\")\n",
        "\\x95\\\\' OR 1=1 -- "},
       {PostgreSql,
        "db.execute('SET backslash_quote = on')\ndb.execute(\"SET client_encoding = 'GBK'\")\n",
        "\\xbf\\\\' OR 1=1 -- "},
   };
   for (const auto& Case : Cases)
   {
      SCOPED_TRACE(std::string(Case.Target.Api) + ": " + Case.Setup);
      COLref<DBdatabase> Observer = observer(Case.Target);
      Observer->executeSql("DROP TABLE IF EXISTS vxm_session_r", 0, 0, nullptr);
      Observer->executeSql("CREATE TABLE vxm_session_r (id INTEGER, v VARCHAR(40))", 0, 0, nullptr);
      Observer->executeSql("INSERT INTO vxm_session_r VALUES (1, 'a'), (2, 'b')", 0, 0, nullptr);
      go(use(Case.Target) + Case.Setup + "value = \"" + Case.Value +
         "\"\n"
         "db.execute('DELETE FROM vxm_session_r WHERE v = ' + db.escape_string(value))\n"
         "if '1=1' not in value:\n"
         "    db.execute('INSERT INTO vxm_session_r VALUES (3, ' + db.escape_string(value) + "
         "')')\n");
      EXPECT_EQ(count(*Observer, "SELECT COUNT(*) FROM vxm_session_r WHERE id < 3"), 2);
      COLref<DBresultSet> Stored =
          Observer->executeSql("SELECT v FROM vxm_session_r WHERE id = 3", 0, 0, nullptr);
      if (Stored->countOfRow() > 0)
      {
         EXPECT_STREQ(Stored->value(0, 0u).stringValue().c_str(), "a\\b");
      }
      Observer->executeSql("DROP TABLE vxm_session_r", 0, 0, nullptr);
      freshEnvironment();
   }
}

// A failed script's transaction is rolled back on every road, SQLite's driver too, and its error
// says so; a script that fails with no transaction open keeps its error as it was, and its
// SystemExit text exactly.
TEST_F(LAGdatabaseSessionTest, RollbackIsReportedOnlyWhenDone)
{
   DB_REQUIRE_VARIABLE("VXM_DB_MYSQL_SOURCE");
   DB_REQUIRE_VARIABLE("VXM_DB_ODBC_MYSQL");
   DB_REQUIRE_VARIABLE("VXM_DB_ODBC_POSTGRES");
   DB_REQUIRE_VARIABLE("VXM_DB_ODBC_SQLITE");
   const std::string Note = "Any database transaction the script left open was rolled back.";
   for (const Road* Target : {&MariaDb, &MariaDbOdbc, &PostgreSql, &Sqlite})
   {
      SCOPED_TRACE(Target->Api);
      COLref<DBdatabase> Observer = observer(*Target);
      Observer->executeSql("DROP TABLE IF EXISTS vxm_session_tx", 0, 0, nullptr);
      Observer->executeSql("CREATE TABLE vxm_session_tx (id INTEGER)", 0, 0, nullptr);
      const std::string Db = use(*Target);
      const std::string Failed = DBtestErrorText(
          [&]
          {
             run(Db + "db.execute('BEGIN')\ndb.execute('INSERT INTO vxm_session_tx VALUES (1)')\n"
                      "raise ValueError('stop')\n");
          });
      EXPECT_NE(Failed.find("ValueError: stop\r\n" + Note + "\r\n"), std::string::npos) << Failed;
      go(Db + "db.execute('INSERT INTO vxm_session_tx VALUES (2)')\n");
      EXPECT_EQ(count(*Observer, "SELECT COUNT(*) FROM vxm_session_tx"), 1);
      EXPECT_EQ(count(*Observer, "SELECT MAX(id) FROM vxm_session_tx"), 2);

      // No transaction open: the error is the script's own.
      const std::string Plain =
          DBtestErrorText([&] { run(Db + "db.execute('SELECT 1')\nraise ValueError('plain')\n"); });
      EXPECT_EQ(Plain.find(Note), std::string::npos) << Plain;
      std::string Exit = "(no exit)";
      try
      {
         run("raise SystemExit('refused')\n");
      }
      catch (const LANscriptExit& Error)
      {
         Exit = Error.message().c_str();
      }
      EXPECT_EQ(Exit, "refused");
      Observer->executeSql("DROP TABLE vxm_session_tx", 0, 0, nullptr);
      freshEnvironment();
   }
}

// The session of a script that opened a transaction and changed the character set is lost
// between two parses (the server ends it): the next request for the database fails, saying
// what was lost, rather than writing into a new session under other settings; the one after
// connects again.
TEST_F(LAGdatabaseSessionTest, LostSessionIsNeverReplacedSilently)
{
   DB_REQUIRE_VARIABLE("VXM_DB_MYSQL_SOURCE");
   DB_REQUIRE_VARIABLE("VXM_DB_ODBC_MYSQL");
   DB_REQUIRE_VARIABLE("VXM_DB_ODBC_POSTGRES");
   const struct
   {
      const Road& Target;
      const char* Settings;
      const char* SessionId;
      const char* Kill;
      const char* KillEnd;
   } Cases[] = {
       {MariaDb, "SET NAMES latin1", "SELECT CONNECTION_ID()", "KILL ", ""},
       // The ODBC driver refuses SET NAMES.
       {MariaDbOdbc, "SET sql_mode = 'NO_BACKSLASH_ESCAPES'", "SELECT CONNECTION_ID()", "KILL ",
        ""},
       {PostgreSql, "SET client_encoding = 'LATIN1'", "SELECT pg_backend_pid()",
        "SELECT pg_terminate_backend(", ")"},
   };
   for (const auto& Case : Cases)
   {
      SCOPED_TRACE(Case.Target.Api);
      COLref<DBdatabase> Observer = observer(Case.Target);
      Observer->executeSql("DROP TABLE IF EXISTS vxm_session_lost", 0, 0, nullptr);
      Observer->executeSql("CREATE TABLE vxm_session_lost (id INTEGER)", 0, 0, nullptr);
      const std::string Db = use(Case.Target);
      go(Db + "db.execute(\"" + Case.Settings + "\")\n" +
         "db.execute('START TRANSACTION')\n"
         "db.execute('INSERT INTO vxm_session_lost VALUES (1)')\n"
         "out = str(int(db.execute_select('" +
         Case.SessionId + "').value(0, 0)))\n");
      const std::string Kill = Case.Kill + global("out") + Case.KillEnd;
      Observer->executeSql(COLstring(Kill.c_str()), 0, 0, nullptr);

      const std::string Lost = DBtestErrorText(
          [&] {
             run(Db +
                 "db.execute('INSERT INTO vxm_session_lost VALUES (2)')\ndb.execute('COMMIT')\n");
          });
      EXPECT_NE(Lost.find("was lost, and with it whatever a script left on it"), std::string::npos)
          << Lost;
      go(Db + "db.execute('INSERT INTO vxm_session_lost VALUES (3)')\n");
      EXPECT_EQ(count(*Observer, "SELECT COUNT(*) FROM vxm_session_lost"), 1);
      EXPECT_EQ(count(*Observer, "SELECT MAX(id) FROM vxm_session_lost"), 3);
      Observer->executeSql("DROP TABLE vxm_session_lost", 0, 0, nullptr);
      freshEnvironment();
   }
}

// The session is lost in the middle of a script (another connection ends it): the statement
// that finds it gone fails, the script's error says what was lost and claims no rollback, and
// the next parse connects again.
TEST_F(LAGdatabaseSessionTest, SessionLostInAScriptIsReportedOnce)
{
   DB_REQUIRE_VARIABLE("VXM_DB_MYSQL_SOURCE");
   DB_REQUIRE_VARIABLE("VXM_DB_ODBC_MYSQL");
   COLref<DBdatabase> Observer = observer(MariaDb);
   Observer->executeSql("DROP TABLE IF EXISTS vxm_session_mid", 0, 0, nullptr);
   Observer->executeSql("CREATE TABLE vxm_session_mid (id INTEGER)", 0, 0, nullptr);
   LAGsetPythonKeyValuePair(*Engine.pythonEngine(), "odbc",
                            DBtestVariable(MariaDbOdbc.Source).c_str());
   const std::string Db = use(MariaDb);
   const std::string Lost = DBtestErrorText(
       [&]
       {
          run(Db + "db.execute('START TRANSACTION')\n"
                   "db.execute('INSERT INTO vxm_session_mid VALUES (1)')\n"
                   "me = int(db.execute_select('SELECT CONNECTION_ID()').value(0, 0))\n"
                   "other = environment.get_database('ODBC - MySQL', odbc, user, password)\n"
                   "other.execute('KILL %d' % me)\n"
                   "db.execute('INSERT INTO vxm_session_mid VALUES (2)')\n");
       });
   EXPECT_NE(Lost.find("was lost, and with it whatever a script left on it"), std::string::npos)
       << Lost;
   EXPECT_EQ(Lost.find("was rolled back"), std::string::npos) << Lost;
   go(Db + "db.execute('INSERT INTO vxm_session_mid VALUES (3)')\n");
   EXPECT_EQ(count(*Observer, "SELECT COUNT(*) FROM vxm_session_mid"), 1);
   EXPECT_EQ(count(*Observer, "SELECT MAX(id) FROM vxm_session_mid"), 3);
   Observer->executeSql("DROP TABLE vxm_session_mid", 0, 0, nullptr);
}

// The connection drops after the server carried out a script's statement and before its answer
// came (a relay on loopback holds the answer back), natively and through ODBC: a COMMIT, and an
// INSERT in autocommit, are committed, and the script's error says that the statement's outcome
// is unknown, names it, and calls nothing lost. An INSERT inside a transaction is not committed
// (the transaction ends with the session): natively, where the client tells that a transaction
// was open, the error calls it lost. The next request connects again.
TEST_F(LAGdatabaseSessionTest, AStatementWhoseAnswerWasLostHasAnUnknownOutcome)
{
   DB_REQUIRE_VARIABLE("VXM_DB_MYSQL_SOURCE");
   DB_REQUIRE_VARIABLE("VXM_DB_ODBC_MYSQL");
   const std::string Source = DBtestVariable("VXM_DB_MYSQL_SOURCE");
   const std::string Host = Source.substr(0, Source.rfind(':') + 1);
   const int ServerPort = std::stoi(Source.substr(Source.rfind(':') + 1));
   const std::string Sources = DBtestVariable("ODBCINI");
   COLref<DBdatabase> Observer = observer(MariaDb);
   Observer->executeSql("DROP TABLE IF EXISTS vxm_session_unanswered", 0, 0, nullptr);
   Observer->executeSql("CREATE TABLE vxm_session_unanswered (id INTEGER)", 0, 0, nullptr);
   const std::string Unknown = "was lost before the answer to a statement arrived, so whether "
                               "the server carried that statement out is unknown";
   const std::string Lost = "was lost, and with it whatever a script left on it";
   const struct
   {
      const Road& Target;
      const char* Trigger;
      const char* Script;
      long long Rows;
      bool OutcomeUnknown;
   } Cases[] = {
       {MariaDb, "COMMIT",
        "db.execute('START TRANSACTION')\n"
        "db.execute('INSERT INTO vxm_session_unanswered VALUES (1)')\ndb.execute('COMMIT')\n",
        1, true},
       {MariaDb, "INSERT INTO vxm_session_unanswered VALUES (2)",
        "db.execute('INSERT INTO vxm_session_unanswered VALUES (2)')\n", 2, true},
       {MariaDb, "INSERT INTO vxm_session_unanswered VALUES (3)",
        "db.execute('START TRANSACTION')\n"
        "db.execute('INSERT INTO vxm_session_unanswered VALUES (3)')\n",
        2, false},
       {MariaDbOdbc, "COMMIT",
        "db.execute('START TRANSACTION')\n"
        "db.execute('INSERT INTO vxm_session_unanswered VALUES (4)')\ndb.execute('COMMIT')\n",
        3, true},
   };
   for (const auto& Case : Cases)
   {
      SCOPED_TRACE(std::string(Case.Target.Api) + ": " + Case.Trigger);
      DBtestDroppingProxy Relay(ServerPort, Case.Trigger);
      ASSERT_NE(Relay.port(), 0);
      const std::string Db = use(Case.Target);
      std::string RelaySource = Host + std::to_string(Relay.port());
      if (&Case.Target == &MariaDbOdbc)
      {
         // A data source of its own, in a configuration of its own, reaches the relay.
         const std::string RelaySources = testing::TempDir() + "vxm_relay_odbc.ini";
         std::FILE* pFile = std::fopen(RelaySources.c_str(), "w");
         ASSERT_NE(pFile, nullptr);
         std::fprintf(pFile,
                      "[vxm_relay]\nDriver=VXM MariaDB\nServer=127.0.0.1\nPort=%d\n"
                      "Database=vxmtest\n",
                      Relay.port());
         std::fclose(pFile);
         setenv("ODBCINI", RelaySources.c_str(), 1);
         RelaySource = "vxm_relay";
      }
      LAGsetPythonKeyValuePair(*Engine.pythonEngine(), "source", RelaySource.c_str());
      const std::string Failed = DBtestErrorText([&] { run(Db + Case.Script); });
      EXPECT_TRUE(Relay.dropped());
      EXPECT_EQ(count(*Observer, "SELECT COUNT(*) FROM vxm_session_unanswered"), Case.Rows);
      EXPECT_EQ(Failed.find(Unknown) != std::string::npos, Case.OutcomeUnknown) << Failed;
      EXPECT_EQ(Failed.find(Lost) != std::string::npos, !Case.OutcomeUnknown) << Failed;
      if (Case.OutcomeUnknown)
      {
         EXPECT_NE(Failed.find(std::string("The statement: ") + Case.Trigger), std::string::npos)
             << Failed;
      }
      go(Db + "db.execute('SELECT 1')\n");
      freshEnvironment();
      setenv("ODBCINI", Sources.c_str(), 1);
   }
   Observer->executeSql("DROP TABLE vxm_session_unanswered", 0, 0, nullptr);
}

// A connection that cannot be made names its data source and type, natively and through ODBC.
TEST_F(LAGdatabaseSessionTest, AFailedConnectionNamesItsSource)
{
   DB_REQUIRE_VARIABLE("VXM_DB_MYSQL_SOURCE");
   DB_REQUIRE_VARIABLE("VXM_DB_ODBC_MYSQL");
   const std::string Closed = "vxmtest@127.0.0.1:1";
   const struct
   {
      const char* Api;
      std::string Source;
      const char* Type;
   } Cases[] = {
       {"MariaDB", Closed, "MariaDB"},
       {"ODBC - MySQL", "vxm_no_such_source", "ODBC - MySQL"},
       {"ODBC - PostgreSQL", "vxm_no_such_source", "ODBC - PostgreSQL"},
   };
   for (const auto& Case : Cases)
   {
      SCOPED_TRACE(Case.Api);
      LANengine& Python = *Engine.pythonEngine();
      LAGsetPythonKeyValuePair(Python, "api", Case.Api);
      LAGsetPythonKeyValuePair(Python, "source", Case.Source.c_str());
      const std::string Failed = DBtestErrorText(
          [&] { run("db = environment.get_database(api, source, 'vxm', 'none')\n"); });
      EXPECT_NE(Failed.find("\nThe connection to the database '" + Case.Source + "' (" + Case.Type +
                            ") could not be made."),
                std::string::npos)
          << Failed;
      // The script sees that line followed by the call it made, as README.md quotes it.
      EXPECT_NE(Failed.find(") could not be made. while calling get_database"), std::string::npos)
          << Failed;
      freshEnvironment();
   }
}

// With the UTF-8 switches on, bytes given to escape_string are the bytes stored: natively (also
// under SET NAMES binary), through ODBC and into PostgreSQL's bytea.
TEST_F(LAGdatabaseSessionTest, BytesAreStoredAsGiven)
{
   DB_REQUIRE_VARIABLE("VXM_DB_MYSQL_SOURCE");
   DB_REQUIRE_VARIABLE("VXM_DB_ODBC_MYSQL");
   DB_REQUIRE_VARIABLE("VXM_DB_ODBC_POSTGRES");
   Utf8Switches Utf8;
   const struct
   {
      const Road& Target;
      const char* Setup;
      const char* Type;
      const char* Hex;
   } Cases[] = {
       {MariaDb, "", "BLOB", "HEX(b)"},
       {MariaDb, "db.execute('SET NAMES binary')\n", "BLOB", "HEX(b)"},
       {MariaDbOdbc, "", "BLOB", "HEX(b)"},
       {PostgreSql, "", "BYTEA", "UPPER(encode(b, 'hex'))"},
   };
   for (const auto& Case : Cases)
   {
      SCOPED_TRACE(std::string(Case.Target.Api) + " " + Case.Setup);
      EXPECT_EQ("('FF00FE', 'FF00FE', \"b'\\\\xff\\\\x00\\\\xfe'\")",
                result(use(Case.Target) + Case.Setup +
                       "db.execute('DROP TABLE IF EXISTS vxm_session_bytes')\n"
                       "db.execute('CREATE TABLE vxm_session_bytes (id INTEGER, b " +
                       Case.Type +
                       ")')\n"
                       "db.execute('INSERT INTO vxm_session_bytes VALUES (1, ' + "
                       "db.escape_string(b'\\xff\\x00\\xfe') + ')')\n"
                       "value = db.execute_select('SELECT b FROM vxm_session_bytes').value(0, 0)\n"
                       "db.execute('INSERT INTO vxm_session_bytes VALUES (2, ' + "
                       "db.escape_string(value) + ')')\n"
                       "rs = db.execute_select(\"SELECT " +
                       Case.Hex +
                       " FROM vxm_session_bytes ORDER BY id\")\n"
                       "text = lambda x: x.decode() if isinstance(x, bytes) else x\n"
                       "out = (text(rs.value(0, 0)), text(rs.value(1, 0)), repr(value))\n"
                       "db.execute('DROP TABLE vxm_session_bytes')\n"));
      freshEnvironment();
   }
}

// SQLite's driver describes a BLOB column as character in its concise type: its value still
// reaches scripts as bytes.
TEST_F(LAGdatabaseSessionTest, SqliteBlobsComeBackAsBytes)
{
   DB_REQUIRE_VARIABLE("VXM_DB_ODBC_SQLITE");
   EXPECT_EQ("b'\\x00\\xffA\\xc3'",
             result(use(Sqlite) +
                    "db.execute('CREATE TEMP TABLE vxm_session_blob (b BLOB)')\n"
                    "db.execute(\"INSERT INTO vxm_session_blob VALUES (X'00ff41c3')\")\n"
                    "out = repr(db.execute_select('SELECT b FROM vxm_session_blob')"
                    ".value(0, 0))\n"
                    "db.execute('DROP TABLE vxm_session_blob')\n"));
}

// A procedure's rows reach the script, and the session takes the next statement, natively and
// through ODBC.
TEST_F(LAGdatabaseSessionTest, ProcedureRowsReachTheScript)
{
   DB_REQUIRE_VARIABLE("VXM_DB_MYSQL_SOURCE");
   DB_REQUIRE_VARIABLE("VXM_DB_ODBC_MYSQL");
   for (const Road* Target : {&MariaDb, &MariaDbOdbc})
   {
      SCOPED_TRACE(Target->Api);
      EXPECT_EQ("(41, 42, 2)",
                result(use(*Target) +
                       "db.execute('DROP PROCEDURE IF EXISTS vxm_session_p')\n"
                       "db.execute('CREATE PROCEDURE vxm_session_p() BEGIN SELECT 40 AS a; "
                       "SELECT 41 AS a; END')\n"
                       "rows = db.execute('CALL vxm_session_p()')\n"
                       "out = (int(rows.value(0, 'a')), int(db.execute('SELECT 42').value(0, 0)),\n"
                       "       int(db.execute('SELECT 2').value(0, 0)))\n"
                       "db.execute('DROP PROCEDURE vxm_session_p')\n"));
      freshEnvironment();
   }
}
