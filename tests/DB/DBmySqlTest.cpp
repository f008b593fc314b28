// The native MySQL/MariaDB driver against the MariaDB server of the test run.
#include "DBdatabaseMySql.h"
#include "DBdatabaseMySqlDll.h"
#include "DBtestDroppingProxy.h"
#include "DBtestEnvironment.h"
#include "DBtestMySqlLiterals.h"
#include "DBtestScenario.h"
#include "DBtestUtil.h"
#include "DBtransaction.h"

#include "COLdateTime.h"
#include "COLostream.h"

namespace
{
// Gives a test its own connected session. The null path lets the loader find the client library
// itself, and a later call in the same process reuses the one already loaded. A failed load is
// only recorded by EXPECT_TRUE, so the function still goes on to connect. Binary decides how BLOB
// columns come back: as DBbinaryType when true, as DBstringType when false.
COLref<DBdatabase> connectMySql(bool Binary, bool Unicode = false)
{
   COLstring Report;
   COLostream ReportStream(Report);
   EXPECT_TRUE(DBloadMySqlLibrary(ReportStream, nullptr)) << Report.c_str();
   COLref<DBdatabase> Database(new DBdatabaseMySql(eMariaDb));
   Database->setUseBinaryType(Binary);
   // Set before connect(), so the session starts with it. The value has to be lower case: "YES" is
   // refused as unsupported, as ReconnectsOnlyWhenTheValuesDiffer checks.
   if (Unicode)
      Database->setOption("UseUnicode", "yes");
   Database->connect(DBtestVariable("VXM_DB_MYSQL_SOURCE").c_str(),
                     DBtestVariable("VXM_DB_MYSQL_USER").c_str(),
                     DBtestVariable("VXM_DB_MYSQL_PASSWORD").c_str());
   return Database;
}
} // namespace

TEST(DBmySql, RoundTripOnMariaDb)
{
   DB_REQUIRE_VARIABLE("VXM_DB_MYSQL_SOURCE");
   COLref<DBdatabase> Database = connectMySql(true);
   EXPECT_TRUE(Database->isConnected());
   EXPECT_STREQ(Database->typeName(), "MariaDB");
   DBtestScenarioOptions Options;
   Options.Table = "vxm_native";
   // InnoDB is named because it is transactional; with an engine such as MyISAM a rollback would
   // leave the rows in place, whatever the server's default engine is.
   Options.CreateSql = "CREATE TABLE vxm_native (id INTEGER PRIMARY KEY, txt LONGTEXT, bin "
                       "LONGBLOB, num DOUBLE, flag INTEGER, note VARCHAR(50)) ENGINE=InnoDB";
   DBtestRunScenario(*Database, Options);
}

TEST(DBmySql, ErrorsCarryTheServerCodeAndNoPassword)
{
   DB_REQUIRE_VARIABLE("VXM_DB_MYSQL_SOURCE");
   COLref<DBdatabase> Database = connectMySql(false);
   try
   {
      Database->executeSql("SELEC 1", 0, 0, nullptr);
      FAIL() << "no error";
   }
   catch (const COLerror& Error)
   {
      // 1064 is the server's code for a syntax error, here caused by the misspelt SELECT.
      EXPECT_EQ(Error.code(), 1064u);
      const std::string Text = Error.description().c_str();
      // Position 0 pins the wording to the start of the description. The server's own message
      // follows it and differs between servers, so it is not compared.
      EXPECT_EQ(Text.find("Execution of the following SQL command failed:\nSELEC 1\nMySQL "
                          "Compliant Database Error Message:\n"),
                0u)
         << Text;
   }
   // A second object takes the failing login, and the client library is already loaded by
   // connectMySql.
   COLref<DBdatabase> Wrong(new DBdatabaseMySql(eMySql));
   const std::string Secret = "not-the-password-4711";
   try
   {
      Wrong->connect(DBtestVariable("VXM_DB_MYSQL_SOURCE").c_str(), "vxm", Secret.c_str());
      FAIL() << "no error";
   }
   catch (const COLerror& Error)
   {
      const std::string Text = Error.description().c_str();
      EXPECT_EQ(Text.find("Attempted connection to MySQL database failed."), 0u);
      // The text is searched for the exact password passed to connect(), so the password has to be
      // a string that would not turn up in a message by chance.
      EXPECT_EQ(Text.find(Secret), std::string::npos);
      // 1045 is the server's code for access denied, which shows that the server was reached and
      // turned the login down, rather than the connection failing earlier.
      EXPECT_EQ(Error.code(), 1045u);
   }
   EXPECT_FALSE(Wrong->isConnected());
}

TEST(DBmySql, TextBlobsKeepZeroBytesAndUnicodeIsUtf8mb4)
{
   DB_REQUIRE_VARIABLE("VXM_DB_MYSQL_SOURCE");
   COLref<DBdatabase> Database = connectMySql(false, true);
   // Clears a table left by a run that stopped before the DROP at the end; this one is not
   // temporary, so it outlives its session.
   Database->executeSql("DROP TABLE IF EXISTS vxm_blob", 0, 0, nullptr);
   DBsqlCreateTable Create;
   Create.setTableName("vxm_blob", true);
   DBsqlCreateTableColumn& Id = Create.addColumn();
   Id.setName("id");
   Id.setType(DBint32Type);
   Id.setPrimaryKey(true);
   DBsqlCreateTableColumn& Text = Create.addColumn();
   Text.setName("txt");
   Text.setType(DBtextType);
   DBsqlCreateTableColumn& When = Create.addColumn();
   When.setName("stamp");
   When.setType(DBdateTimeType);
   Database->execute(Create, 0, 0);
   COLref<DBresultSet> Created = Database->executeSql("SHOW CREATE TABLE vxm_blob", 0, 0, nullptr);
   // SHOW CREATE TABLE answers with the table name in column 0 and the statement in column 1.
   // value() takes the row first, then the column.
   EXPECT_NE(std::string(Created->value(0, 1u).toString().c_str()).find("utf8mb4"),
             std::string::npos);

   Database->executeSql("CREATE TEMPORARY TABLE vxm_bytes (b BLOB, j JSON, g GEOMETRY)", 0, 0,
                        nullptr);
   // X'610062' is the three bytes 'a', zero, 'b'. A read that took the value for a C string would
   // stop after the 'a'.
   Database->executeSql("INSERT INTO vxm_bytes VALUES (X'610062', '{\"a\": 1}', POINT(1, 2))",
                        0, 0, nullptr);
   COLref<DBresultSet> Bytes = Database->executeSql("SELECT b, j FROM vxm_bytes", 0, 0, nullptr);
   EXPECT_EQ(Bytes->columnType(0), DBstringType);
   // The length 3 is needed: built from the literal alone, the expected string would end at its
   // zero byte and hold just "a".
   EXPECT_EQ(DBtestBytes(Bytes->value(0, 0u)), std::string("a\0b", 3));
   EXPECT_EQ(DBtestBytes(Bytes->value(0, 1u)), "{\"a\": 1}");
   // Only checks that a GEOMETRY column can be read without an error; its bytes are not compared.
   EXPECT_TRUE(Database->executeSql("SELECT g FROM vxm_bytes", 0, 0, nullptr));

   DBsqlInsert Insert;
   Insert.setTableName("vxm_blob", true);
   Insert.addColumn("id", DBvariant(1), false, true, 1);
   // F0 9F 98 80 is one character of four bytes in UTF-8. MySQL's older utf8 holds at most three
   // bytes per character, so this value needs the utf8mb4 column checked above.
   Insert.addColumn("txt", DBvariant("smile \xF0\x9F\x98\x80"), false, true, 1);
   Insert.addColumn("stamp", DBvariant(COLdateTime(2020, 1, 2, 3, 4, 5)), false, true, 1);
   Database->execute(Insert, 0, 0);
   COLref<DBresultSet> Back = Database->executeSql(
      "SELECT txt, stamp, DATE(stamp) AS day FROM vxm_blob", 0, 0, nullptr);
   EXPECT_EQ(DBtestBytes(Back->value(0, 0u)), "smile \xF0\x9F\x98\x80");
   EXPECT_TRUE(Back->value(0, 1u) == DBvariant(COLdateTime(2020, 1, 2, 3, 4, 5)));
   // DATE() drops the time of day, and the value still comes back as a date and time, at midnight.
   EXPECT_TRUE(Back->value(0, 2u) == DBvariant(COLdateTime(2020, 1, 2, 0, 0, 0)));
   COLref<DBresultSet> Columns = Database->columns("vxm_blob");
   ASSERT_EQ(Columns->countOfRow(), 3u);
   EXPECT_EQ(Columns->value(0, COLstring("Column_Name")).stringValue(), "id");
   EXPECT_TRUE(Columns->value(0, COLstring("Primary_Key")).booleanValue());
   // The column was declared as primary key and not explicitly as required; the server makes
   // primary key columns NOT NULL by itself.
   EXPECT_TRUE(Columns->value(0, COLstring("Required")).booleanValue());
   Database->executeSql("DROP TABLE vxm_blob", 0, 0, nullptr);
}

// Numbers come back whole: an unsigned INT as 64 bits, and a value no column type holds fails
// the read, never becomes a bound or a part of it.
TEST(DBmySql, NumbersComeBackWholeOrNotAtAll)
{
   DB_REQUIRE_VARIABLE("VXM_DB_MYSQL_SOURCE");
   COLref<DBdatabase> Database = connectMySql(false);
   Database->executeSql("CREATE TEMPORARY TABLE vxm_numbers (u INT UNSIGNED, s INT, "
                        "b BIGINT UNSIGNED, d DOUBLE, t DATETIME DEFAULT CURRENT_TIMESTAMP)",
                        0, 0, nullptr);
   // Each integer sits at a limit: 4294967295 is 2^32-1 and does not fit a signed 32-bit value,
   // -2147483648 is INT32_MIN, and 9223372036854775807 is 2^63-1, the largest value of the
   // unsigned BIGINT that int64 can hold.
   Database->executeSql("INSERT INTO vxm_numbers VALUES (4294967295, -2147483648, "
                        "9223372036854775807, -1.5e300, '2020-01-02 03:04:05')",
                        0, 0, nullptr);
   COLref<DBresultSet> Row =
      Database->executeSql("SELECT u, s, b, d, t FROM vxm_numbers", 0, 0, nullptr);
   EXPECT_EQ(Row->columnType(0), DBint64Type);
   EXPECT_EQ(Row->value(0, 0u).int64Value(), 4294967295LL);
   EXPECT_EQ(Row->columnType(1), DBint32Type);
   EXPECT_EQ(Row->value(0, 1u).int32Value(), INT32_MIN);
   EXPECT_EQ(Row->value(0, 2u).int64Value(), INT64_MAX);
   EXPECT_EQ(Row->value(0, 3u).float64Value(), -1.5e300);
   EXPECT_TRUE(Row->value(0, 4u) == DBvariant(COLdateTime(2020, 1, 2, 3, 4, 5)));
   Database->executeSql("UPDATE vxm_numbers SET b = 18446744073709551615", 0, 0, nullptr);
   try
   {
      // 18446744073709551615 is 2^64-1, beyond int64. The error already comes out of executeSql(),
      // before any value is asked for.
      Database->executeSql("SELECT b FROM vxm_numbers", 0, 0, nullptr);
      FAIL() << "no error";
   }
   catch (const COLerror& Error)
   {
      EXPECT_STREQ(Error.description().c_str(),
                   "The database value '18446744073709551615' is not an integer of 64 bits.");
   }
   // A column whose default is an expression is listed.
   EXPECT_EQ(Database->columns("vxm_numbers")->countOfRow(), 5u);
}

// The port of a data source is a number up to 65535, or the connection is refused before it is
// tried: it would reach some other port.
TEST(DBmySql, APortThatIsNoNumberIsRefused)
{
   COLstring Report;
   COLostream ReportStream(Report);
   // This test loads the library itself and needs no server variable, because each connection is
   // refused before a server is contacted.
   ASSERT_TRUE(DBloadMySqlLibrary(ReportStream, nullptr)) << Report.c_str();
   // A letter among digits, nothing at all, a sign, one more than 65535, and a hexadecimal prefix
   // that a lenient number parser could accept or cut to 0.
   for (const char* Port : {"33o6", "", "-1", "65536", "0x10"})
   {
      COLref<DBdatabase> Database(new DBdatabaseMySql(eMariaDb));
      const std::string Source = std::string("vxm@127.0.0.1:") + Port;
      try
      {
         Database->connect(Source.c_str(), "vxm", "secret");
         // ADD_FAILURE lets the remaining ports run, where FAIL would leave the test at the first
         // one accepted.
         ADD_FAILURE() << Port;
      }
      catch (const COLerror& Error)
      {
         EXPECT_EQ(std::string("The port '") + Port + "' of the data source '" + Source +
                       "' is not a port number.",
                   Error.description().c_str());
      }
      EXPECT_FALSE(Database->isConnected());
   }
}

// The connection drops after the server carried out a transaction's commit() and before its
// answer came (a relay on loopback holds the answer back): the commit fails, the session notes
// the COMMIT as a statement whose outcome is unknown (not as lost), and the server committed it.
TEST(DBmySql, ACommitWhoseAnswerWasLostIsNotedAsUnanswered)
{
   DB_REQUIRE_VARIABLE("VXM_DB_MYSQL_SOURCE");
   const std::string Source = DBtestVariable("VXM_DB_MYSQL_SOURCE");
   const std::string Host = Source.substr(0, Source.rfind(':') + 1);
   const int ServerPort = std::stoi(Source.substr(Source.rfind(':') + 1));
   // The observer connects straight to the server, so it survives the drop and, being another
   // session, sees the row only once it is committed.
   COLref<DBdatabase> Observer = connectMySql(false);
   Observer->executeSql("DROP TABLE IF EXISTS vxm_native_unanswered", 0, 0, nullptr);
   Observer->executeSql("CREATE TABLE vxm_native_unanswered (id INTEGER) ENGINE=InnoDB", 0, 0,
                        nullptr);
   DBtestDroppingProxy Relay(ServerPort, "COMMIT");
   ASSERT_NE(Relay.port(), 0);
   COLref<DBdatabase> Database(new DBdatabaseMySql(eMariaDb));
   Database->connect((Host + std::to_string(Relay.port())).c_str(),
                     DBtestVariable("VXM_DB_MYSQL_USER").c_str(),
                     DBtestVariable("VXM_DB_MYSQL_PASSWORD").c_str());
   {
      DBtransaction Transaction(Database.get());
      Database->executeSql("INSERT INTO vxm_native_unanswered VALUES (1)", 0, 0, nullptr);
      // The INSERT was answered, so the mark checked after the block can only come from the
      // commit.
      EXPECT_FALSE(Database->hasUnansweredStatement());
      const std::string Failed = DBtestErrorText([&] { Transaction.commit(); });
      EXPECT_EQ(Failed.find("Failed to commit transaction."), 0u) << Failed;
   }
   EXPECT_TRUE(Relay.dropped());
   EXPECT_TRUE(Database->hasUnansweredStatement());
   EXPECT_STREQ("COMMIT", Database->unansweredStatement().c_str());
   EXPECT_FALSE(Database->isInTransaction());
   const COLref<DBresultSet> Rows =
       Observer->executeSql("SELECT COUNT(*) FROM vxm_native_unanswered", 0, 0, nullptr);
   // One row proves that the server carried out the COMMIT; had it been lost, the dropped session
   // would have been rolled back and the count would be 0.
   EXPECT_EQ(1, Rows->value(0, 0u).toInteger());
   Observer->executeSql("DROP TABLE vxm_native_unanswered", 0, 0, nullptr);
}

TEST(DBmySql, ReconnectsOnlyWhenTheValuesDiffer)
{
   DB_REQUIRE_VARIABLE("VXM_DB_MYSQL_SOURCE");
   COLref<DBdatabase> Database = connectMySql(false);
   COLref<DBresultSet> Before = Database->executeSql("SELECT CONNECTION_ID()", 0, 0, nullptr);
   Database->connect(DBtestVariable("VXM_DB_MYSQL_SOURCE").c_str(),
                     DBtestVariable("VXM_DB_MYSQL_USER").c_str(),
                     DBtestVariable("VXM_DB_MYSQL_PASSWORD").c_str());
   COLref<DBresultSet> After = Database->executeSql("SELECT CONNECTION_ID()", 0, 0, nullptr);
   // The server gives each connection its own id, so equal ids mean that connect() with unchanged
   // values kept the session.
   EXPECT_TRUE(Before->value(0, 0u) == After->value(0, 0u));
   EXPECT_EQ(DBtestErrorText([&] { Database->setOption("UseUnicode", "YES"); }),
             "Parameter is unsupported: \"UseUnicode\"=\"YES\"");
   // databaseNames() is reached through the concrete class; the cast holds because connectMySql
   // creates a DBdatabaseMySql.
   COLref<DBresultSet> Names = static_cast<DBdatabaseMySql&>(*Database).databaseNames();
   bool Found = false;
   for (unsigned r = 0; r < Names->countOfRow(); ++r)
      Found = Found || Names->value(r, 0u).toString() == "vxmtest";
   EXPECT_TRUE(Found);
   Database->disconnect();
   EXPECT_FALSE(Database->isConnected());
}

TEST(DBmySql, LiteralsFollowTheSessionSqlMode)
{
   DB_REQUIRE_VARIABLE("VXM_DB_MYSQL_SOURCE");
   COLref<DBdatabase> Database = connectMySql(false);
   DBtestMySqlLiteralsInBothModes(*Database, [&] {
      // The disconnect is needed for a fresh session: connect() with the same values would keep
      // the open one, along with its SQL mode.
      Database->disconnect();
      Database->connect(DBtestVariable("VXM_DB_MYSQL_SOURCE").c_str(),
                        DBtestVariable("VXM_DB_MYSQL_USER").c_str(),
                        DBtestVariable("VXM_DB_MYSQL_PASSWORD").c_str());
   });
}

// After SET NAMES of a character set whose characters can end in a backslash, no value read
// byte by byte can close its literal early: each road writes it as the session reads it.
TEST(DBmySql, ValuesFollowTheSessionCharacterSet)
{
   DB_REQUIRE_VARIABLE("VXM_DB_MYSQL_SOURCE");
   COLref<DBdatabase> Database = connectMySql(false);
   // Wrapping the whole helper turns an exception into its text, so a failure shows the message;
   // "(no error)" stands for a run that threw nothing.
   EXPECT_EQ(DBtestErrorText([&] { DBtestMySqlMultibyteCharsets(*Database); }), "(no error)");
}

// Expressions the server describes as TINYBLOB, MEDIUMBLOB or LONGBLOB are read like BLOB and
// TEXT columns: bytes for a binary value, text for a text.
TEST(DBmySql, ExpressionsOfEveryBlobTypeAreRead)
{
   DB_REQUIRE_VARIABLE("VXM_DB_MYSQL_SOURCE");
   COLref<DBdatabase> Database = connectMySql(true);
   Database->executeSql("CREATE TEMPORARY TABLE vxm_blobs (b BLOB, m MEDIUMBLOB)", 0, 0, nullptr);
   Database->executeSql("INSERT INTO vxm_blobs VALUES (X'00FF', X'41C3')", 0, 0, nullptr);
   // IFNULL yields m, since it is not null, and CONCAT joins 00 FF with 41 C3. The 70000
   // characters exceed the 65535 bytes of a TEXT, so the server has to describe a larger type.
   COLref<DBresultSet> Row = Database->executeSql(
      "SELECT IFNULL(m, b), CONCAT(b, m), REPEAT('a', 70000) FROM vxm_blobs", 0, 0, nullptr);
   ASSERT_TRUE(Row);
   EXPECT_EQ(Row->columnType(0), DBbinaryType);
   EXPECT_EQ(DBtestBytes(Row->value(0, 0u)), "\x41\xC3");
   EXPECT_EQ(DBtestBytes(Row->value(0, 1u)), std::string("\0\xFF\x41\xC3", 4));
   // Stays a string although the session reads binary types, because REPEAT of a text gives
   // characters, not bytes.
   EXPECT_EQ(Row->columnType(2), DBstringType);
   EXPECT_EQ(DBtestBytes(Row->value(0, 2u)), std::string(70000, 'a'));
}
