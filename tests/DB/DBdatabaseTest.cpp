// The connection base: dispatch, options, type names, sequences and the result dump.
#include "DBtestDatabase.h"
#include "DBtestUtil.h"

#include "COLsinkString.h"
#include "DBtransaction.h"

#include <gtest/gtest.h>

namespace
{
// Checks the connection base through a test database that records the statements it executes and
// the transaction calls it receives; the tests act first and then compare those lists. The struct
// here supplies a command kind that dispatch does not know. Further tests cover name and option
// lookup, the text dump of a result set, the order of calls a transaction makes, and which SQL
// texts count as plain data statements.
struct UnknownCommand : DBsqlCommand
{
   // The cast yields a value that dispatch matches to no command kind, which is what leads it to
   // the error.
   DBsqlCommandType commandType() const override { return static_cast<DBsqlCommandType>(9); }
};
} // namespace

TEST(DBdatabase, DispatchesEveryCommandKind)
{
   DBtestDatabase Database;
   DBsqlSelect Select;
   Select.addColumn("a", "", DBint32Type, false, false);
   Select.addTable("t", "", false, false);
   DBsqlSelectUnion Union;
   Union.select(Union.addSelect()) = Select;
   DBsqlDropTable Drop;
   Drop.setTableName("t", false);
   EXPECT_TRUE(Database.execute(Select, 0, 0));
   EXPECT_TRUE(Database.execute(Union, 0, 0));
   // Dropping a table yields no result set, so execute returns false although the statement ran
   // and was recorded.
   EXPECT_FALSE(Database.execute(Drop, 0, 0));
   ASSERT_EQ(Database.Executed.size(), 3u);
   EXPECT_EQ(Database.Executed[1], "(SELECT a FROM t)");
   UnknownCommand Unknown;
   EXPECT_EQ(DBtestErrorText([&] { Database.execute(Unknown, 0, 0); }),
             "Specified SQL command not supported.");
   // The unknown kind is refused before anything is recorded, so the count stays at three.
   EXPECT_EQ(Database.Executed.size(), 3u);

   DBsqlCommandSequence Commands;
   Commands.addCommand(new DBsqlSelect(Select));
   Commands.addCommand(new DBsqlDropTable(Drop));
   Commands.addCommand(new DBsqlSelect(Select));
   DBresultSetSequence Results;
   Database.executeSequence(Commands, Results);
   // Three commands ran, but only the two selects left a result set; the drop between them adds no
   // empty entry.
   EXPECT_EQ(Results.countOfResultSet(), 2u);
}

TEST(DBdatabase, NamesOptionsAndCredentials)
{
   DBtestDatabase Database(eMariaDb);
   EXPECT_STREQ(Database.typeName(), "MariaDB");
   Database.Type = static_cast<DBdatabaseType>(15);
   EXPECT_EQ(DBtestErrorText([&] { Database.typeName(); }),
             "Database type 15 (enum) not supported.");
   EXPECT_EQ(DBtestErrorText([&] { Database.setOption("Timeout", "5"); }),
             "Parameter is unsupported: \"Timeout\"=\"5\"");
   EXPECT_EQ(DBapiTypeName("MYSQL_ODBC"), "ODBC - MySQL");
   EXPECT_EQ(DBapiTypeName("oracle"), "");
   EXPECT_EQ(DBapiTypeName("sqlite"), "SQLite");
   EXPECT_FALSE(DBisOptionSupported("ODBC - Oracle", "Timeout"));
   EXPECT_TRUE(DBisOptionSupported("ODBC - MS SQL Server", "Timeout"));
   EXPECT_TRUE(DBisOptionSupported("MySQL", "UseUnicode"));
   EXPECT_FALSE(DBisOptionSupported("ODBC - MySQL", "UseBinding"));
   Database.setPassword("secret");
   Database.setPassword("other");
   EXPECT_EQ(Database.password(), "other");
   COLstring Help;
   COLostream HelpStream(Help);
   DBwriteApiHelp(HelpStream);
   // The filemaker line is 33 characters long with its newline, so finding it at size minus 33
   // shows that it ends the help text.
   EXPECT_EQ(Help.find("filemaker   - Filemaker via ODBC\n"), Help.size() - 33);
}

TEST(DBdatabase, ResultSetDump)
{
   COLref<DBresultSet> Result(new DBresultSet);
   Result->addColumn("A", DBstringType);
   Result->addColumn("B", DBint32Type);
   COLstring Text;
   COLostream Stream(Text);
   Stream << Result;
   const std::string Frame(72, '=');
   EXPECT_EQ(std::string(Text.c_str()), "\n" + Frame + "\nRowIndex\t\tA\t\tB\t\t\n" + Frame + "\n");
   Result->addRow();
   Result->setValue(0, 0u, DBvariant("abcdef"));
   Result->setValue(0, 1u, DBvariant(7));
   Text.clear();
   // The last argument limits the length of a value: with 3, abcdef is written as abc... while the
   // shorter 7 stays whole.
   DBwriteResultSet(Stream, Result, 0, 0, 3);
   const std::string Row = "0\t\tabc...\t\t7\t\t\n" + std::string(69, '-') + "\n";
   EXPECT_NE(std::string(Text.c_str()).find(Row), std::string::npos);
}

TEST(DBdatabase, TransactionsBeginOnceAndRollBackOnce)
{
   DBtestDatabase Database;
   EXPECT_EQ(DBtestErrorText([&] { DBtransaction Transaction(&Database); }),
             "Cannot make database transaction because connection is not ready.");
   Database.connect("", "", "");
   {
      DBtransaction First(&Database);
      EXPECT_TRUE(Database.isInTransaction());
      // The refused second transaction makes no call on the connection, so the first one stays
      // open and can still be rolled back.
      EXPECT_EQ(DBtestErrorText([&] { DBtransaction Second(&Database); }),
                "Cannot make database transaction because an active transaction already exists.");
      First.rollback();
   }
   {
      DBtransaction Committed(&Database);
      Committed.commit();
   }
   {
      // Neither commit nor rollback is called here, so the destructor has to roll back.
      DBtransaction Dropped(&Database);
   }
   // Each of the three transactions gives three calls: autocommit off, its ending, autocommit on.
   // One that has already ended adds nothing when it is destroyed.
   EXPECT_EQ(Database.Calls, (std::vector<std::string>{"autocommit off", "rollback",
                                                       "autocommit on", "autocommit off",
                                                       "commit", "autocommit on",
                                                       "autocommit off", "rollback",
                                                       "autocommit on"}));
   // A transaction whose connection went away is not rolled back on destruction.
   Database.Calls.clear();
   {
      DBtransaction Open(&Database);
      Database.Connected = false;
   }
   EXPECT_EQ(Database.Calls, (std::vector<std::string>{"autocommit off"}));
}

// A statement whose answer was lost inside a transaction is surely not committed only when it is
// one statement of data: anything that may end a transaction (COMMIT, DDL, a procedure, a
// second statement) is not one.
TEST(DBdatabase, DataStatementsAreToldFromStatementsThatMayCommit)
{
   // Doubtful texts give false. A semicolon inside quotes is enough to reject 'a;b', SELECTED and
   // SELECT(1) show that the keyword must stand alone as a word followed by a blank or the end,
   // and an unclosed comment hides whatever follows it. A last semicolon with only blanks after it
   // is accepted.
   const struct
   {
      const char* Sql;
      bool Data;
   } Cases[] = {
       {"INSERT INTO t VALUES (1)", true},
       {"  update t SET a = 1", true},
       {"/* note */ DELETE FROM t", true},
       {"-- note\nREPLACE INTO t VALUES (1)", true},
       {"# note\nselect 1", true},
       {"SELECT 1;  \n", true},
       {"SELECT", true},
       {"COMMIT", false},
       {"commit work", false},
       {"CREATE TABLE t (a INT)", false},
       {"CALL p()", false},
       {"START TRANSACTION", false},
       {"INSERT INTO t VALUES (1); COMMIT", false},
       {"INSERT INTO t VALUES ('a;b')", false},
       {"SELECTED", false},
       {"SELECT(1)", false},
       {"/* unclosed SELECT 1", false},
       {"", false},
   };
   for (const auto& Case : Cases)
      EXPECT_EQ(DBisDataStatement(Case.Sql), Case.Data) << Case.Sql;
}
