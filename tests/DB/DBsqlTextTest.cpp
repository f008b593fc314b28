// The generic SQL text of every statement kind.
#include "DBtestDatabase.h"
#include "DBtestUtil.h"

#include "COLdateTime.h"
#include "COLsimpleBuffer.h"
#include "COLsinkString.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Writes one value through Database.writeValue and returns the text, which lets a test check a
// literal without a statement around it. Whole statements go through DBtestSql instead, and both
// compare exact text, so the doubled and trailing spaces in the expected strings matter. An error
// thrown while writing passes through to the caller, where DBtestErrorText can pick it up.
std::string literal(DBdatabase& Database, const DBvariant& Value)
{
   COLstring Text;
   COLostream Stream(Text);
   Database.writeValue(Stream, Value, false, false);
   return Text.c_str();
}
} // namespace

TEST(DBsqlText, WorkedSelectExample)
{
   DBtestDatabase Database;
   DBsqlSelect Select;
   Select.setDistinct(true);
   // A string column is written with a cast to VARCHAR(255), while the int32 column used further
   // down is written bare.
   Select.addColumn("name", "n", DBstringType, false, false);
   Select.addTable("t", "x", false, false);
   DBsqlWhereCondition& Condition = Select.addWhereClause().addItem().condition();
   Condition.setColumnName("id");
   Condition.setOperator(eEqual);
   Condition.addRightOperandValue(DBvariant(5));
   Select.addOrderBy("name", true, false);
   EXPECT_EQ(DBtestSql(Database, Select),
             "SELECT DISTINCT CAST(name AS VARCHAR(255)) AS n FROM t AS x WHERE  (id = 5)  ORDER "
             "BY name DESC ");
   // For Oracle the table alias follows the name without AS: "t x" instead of "t AS x".
   DBtestDatabase Oracle(eOdbcOracle);
   // Only the column list is emptied. DISTINCT, the table, the condition and the ordering stay, as
   // the second text shows.
   Select.clearColumns();
   Select.addColumn("id", "", DBint32Type, true, false);
   EXPECT_EQ(DBtestSql(Oracle, Select),
             "SELECT DISTINCT \"id\" FROM t x WHERE  (id = 5)  ORDER BY name DESC ");
}

TEST(DBsqlText, ConditionsOfEveryOperator)
{
   DBtestDatabase Database;
   DBsqlWhere Where;
   // NOT on the WHERE object goes in front of the parentheses round its whole list of items.
   Where.setNot(true);
   DBsqlWhere& Nested = Where.addItem().setAsNestedWhere();
   DBsqlWhereCondition& A = Nested.addItem().condition();
   A.setColumnName("a");
   A.setOperator(eEqual);
   A.addRightOperandValue(DBvariant(1));
   // AND and OR are items of their own between two conditions, so this nested list has three
   // items: a = 1, OR, b IN (...).
   Nested.addItem().setAsCombiner(eOr);
   DBsqlWhereCondition& B = Nested.addItem().condition();
   B.setColumnName("b");
   B.setOperator(eIn);
   B.addRightOperandValue(DBvariant(2));
   // Values in one IN list can differ in type: 2 is written bare, and x'y is quoted with its inner
   // quote doubled, as 'x''y'.
   B.addRightOperandValue(DBvariant("x'y"));
   Where.addItem().setAsCombiner(eAnd);
   DBsqlWhereCondition& C = Where.addItem().condition();
   // NOT on a single condition puts that condition in parentheses of its own, apart from the NOT
   // of the whole clause.
   C.setNot(true);
   C.setColumnName("c");
   C.setOperator(eBetween);
   C.addRightOperandValue(DBvariant(1));
   C.addRightOperandValue(DBvariant(9));
   Where.addItem().setAsCombiner(eAnd);
   DBsqlWhereCondition& D = Where.addItem().condition();
   D.setColumnName("d");
   D.setOperator(eInSelect);
   // This operator reads its right side from the subquery, not from the list of values.
   D.addRightOperandSelectQuery();
   D.rightOperandSelectQuery().addColumn("id", "", DBint32Type, false, false);
   D.rightOperandSelectQuery().addTable("u", "", false, false);
   Where.addItem().setAsCombiner(eAnd);
   DBsqlWhereCondition& E = Where.addItem().condition();
   E.setColumnName("e");
   E.setOperator(eGreaterEqual);
   // With this flag the value is written as an identifier, so "f" comes out bare or, with the
   // quote flag below, in double quotes, and not as the string 'f'.
   E.setRightOperandIsColumnName(true);
   E.setQuoteRightOperand(true);
   E.addRightOperandValue(DBvariant("f"));
   Where.addItem().setAsCombiner(eAnd);
   DBsqlWhereCondition& F = Where.addItem().condition();
   F.setColumnName("g");
   // IS NULL takes no right operand, so none is added.
   F.setOperator(eIsNull);

   COLstring Text;
   COLostream Stream(Text);
   Database.writeWhere(Stream, Where);
   EXPECT_EQ(std::string(Text.c_str()),
             " NOT  ( (a = 1 OR b IN (2,'x''y')) "
             " AND  NOT (c BETWEEN 1 AND 9)  AND d IN (SELECT id FROM u) AND e >= \"f\" AND g "
             "IS NULL ) ");
}

TEST(DBsqlText, ConditionFaults)
{
   DBtestDatabase Database;
   // Partial is the text already in the stream when the fault is found. The column name is written
   // before the operator is looked at, so even an undefined operator leaves "a" behind, and a
   // caller that catches the error must discard the stream's text.
   const struct
   {
      DBsqlWhereOperator Operator;
      int Values;
      const char* Error;
      const char* Partial;
   } Cases[] = {
      {eBetween, 1, "BETWEEN condition requires two values for the right operand.", "a BETWEEN "},
      {eInSelect, 0, "IN_SELECT condition requires a SELECT query to be the right operand.",
       "a IN "},
      {eUndefined, 0, "WHERE conditon operator not defined.", "a"},
      {eEqual, 0, "Failed precondition: ValueIndex < pMember->RightOperandValueVector.size()",
       "a = "},
      {eIn, 0, "(no error)", "a IN ()"},
   };
   for (const auto& Case : Cases)
   {
      DBsqlWhereCondition Condition;
      Condition.setColumnName("a");
      Condition.setOperator(Case.Operator);
      // The values are 0, 1 and so on, as many as the case asks for; BETWEEN gets one here, which
      // is one too few.
      for (int i = 0; i < Case.Values; ++i)
         Condition.addRightOperandValue(DBvariant(i));
      COLstring Text;
      COLostream Stream(Text);
      // The "(no error)" expected for the IN case is what DBtestErrorText returns when nothing was
      // thrown.
      EXPECT_EQ(DBtestErrorText([&] { Database.writeCondition(Stream, Condition); }), Case.Error);
      EXPECT_EQ(std::string(Text.c_str()), Case.Partial);
   }
}

TEST(DBsqlText, JoinsGroupHavingAndEmptyWhere)
{
   DBtestDatabase Database;
   DBsqlSelect Select;
   Select.addColumn("a.id", "", DBint32Type, false, false);
   DBsqlSelectJoin& Join = Select.addJoinClause();
   Join.setLeftTable("a", "", false, false);
   Join.setJoinType(eInnerJoin);
   // The outer join is given no right table: the nested join takes that place and is written in
   // parentheses.
   DBsqlSelectJoin& Nested = Join.addNestedJoin();
   Nested.setLeftTable("b", "bb", false, false);
   Nested.setRightTable("c", "", true, false);
   Nested.setJoinType(eLeftJoin);
   DBsqlWhereCondition& On = Join.addOnExpression().addItem().condition();
   On.setColumnName("a.id");
   On.setOperator(eEqual);
   On.setRightOperandIsColumnName(true);
   On.addRightOperandValue(DBvariant("bb.id"));
   // A cascaded join needs no left table. What was built so far is put in parentheses and becomes
   // its left side: (a INNER JOIN ...) CROSS JOIN d.
   DBsqlSelectJoin& Next = Join.addCascadedJoin();
   Next.setJoinType(eCrossJoin);
   Next.setRightTable("d", "", false, false);
   Select.addGroupByColumn("a.id", false);
   Select.addGroupByColumn("x", true);
   // A HAVING clause without items is still written, as an empty pair of parentheses.
   Select.addHavingClause();
   EXPECT_EQ(DBtestSql(Database, Select),
             "SELECT a.id FROM (a INNER JOIN (b AS bb LEFT JOIN \"c\") ON  (a.id = bb.id) ) CROSS "
             "JOIN d GROUP BY a.id,\"x\" HAVING  () ");
   // The writer checks the join type while rendering, not when it is set, so the error comes from
   // DBtestSql. The line break belongs to the message.
   Next.setJoinType(static_cast<DBsqlJoinType>(7));
   EXPECT_EQ(DBtestErrorText([&] { DBtestSql(Database, Select); }), "Join type undefined.\n");
}

TEST(DBsqlText, CreateTableDropAndDelete)
{
   DBtestDatabase Database;
   DBsqlCreateTable Table;
   Table.setTableName("patient", true);
   DBsqlCreateTableColumn& Id = Table.addColumn();
   Id.setName("id");
   Id.setType(DBstringType);
   // The key is not written beside the column but gathered and put after the last column, as
   // PRIMARY KEY (id).
   Id.setPrimaryKey(true);
   Id.setNotNull(true);
   DBsqlCreateTableColumn& Name = Table.addColumn();
   Name.setName("name");
   Name.setType(DBstringType);
   Name.setDefaultValue(DBvariant("none"));
   DBsqlCreateTableColumn& Age = Table.addColumn();
   Age.setName("age");
   Age.setType(DBint32Type);
   // A size follows the type name in parentheses, INTEGER(4); a string column without one gets
   // VARCHAR(255).
   Age.setSize(4);
   // The constraint follows its own column as a separate entry of the list, before the next
   // column. The last two flags quote the table name and the column name, so ages stays bare and
   // "value" is quoted.
   Age.setForeignKey("ages", "value", eCascade, eRestrict, false, true);
   DBsqlCreateTableColumn& Photo = Table.addColumn();
   Photo.setName("photo");
   Photo.setType(DBbinaryType);
   DBsqlCreateTableColumn& Notes = Table.addColumn();
   Notes.setName("notes");
   Notes.setType(DBtextType);
   DBsqlCreateTableColumn& Born = Table.addColumn();
   Born.setName("born");
   Born.setType(DBdateTimeType);
   DBsqlCreateTableColumn& Weight = Table.addColumn();
   Weight.setName("weight");
   Weight.setType(DBfloat32Type);
   EXPECT_EQ(DBtestSql(Database, Table),
             "CREATE TABLE \"patient\" (id VARCHAR(255) NOT NULL ,name VARCHAR(255) DEFAULT "
             "'none',age INTEGER(4),FOREIGN KEY (age) REFERENCES ages (\"value\")  ON DELETE  "
             "CASCADE  ON UPDATE  RESTRICT ,photo BINARY,notes TEXT,born DATETIME,weight "
             "DOUBLE,PRIMARY KEY (id))");
   // Weight still refers to the column inside Table, so changing its type changes the statement.
   // An int64 type and a null type are both refused during rendering, with different messages.
   Weight.setType(DBint64Type);
   EXPECT_EQ(DBtestErrorText([&] { DBtestSql(Database, Table); }),
             "Specified DBdataType not supported for create table statement.");
   Weight.setType(DBnullType);
   EXPECT_EQ(DBtestErrorText([&] { DBtestSql(Database, Table); }),
             "DBdataType not defined in create table statement.");

   DBsqlDropTable Drop;
   // A double quote inside a quoted identifier is doubled, so we"ird becomes "we""ird".
   Drop.setTableName("we\"ird", true);
   EXPECT_EQ(DBtestSql(Database, Drop), "DROP TABLE \"we\"\"ird\"");
   DBsqlDelete Delete;
   Delete.setTableName("t", false);
   // Without a WHERE clause the text ends at the table name, which in SQL addresses all rows of
   // the table.
   EXPECT_EQ(DBtestSql(Database, Delete), "DELETE FROM t");
   DBsqlWhereCondition& Where = Delete.addWhereClause().addItem().condition();
   Where.setColumnName("id");
   Where.setOperator(eLess);
   // A floating-point value is written with six decimals, so 3.5 becomes 3.500000.
   Where.addRightOperandValue(DBvariant(3.5));
   EXPECT_EQ(DBtestSql(Database, Delete), "DELETE FROM t WHERE  (id < 3.500000) ");
}

TEST(DBsqlText, InsertUpdateAndValues)
{
   DBtestDatabase Database;
   DBsqlInsert Insert;
   Insert.setTableName("t", false);
   Insert.addColumn("a", DBvariant("O'Reilly"), false, false, 1);
   // The second flag quotes the column's name, and a variant without a value is written as NULL.
   Insert.addColumn("b", DBvariant(), false, true, 1);
   // The first flag passes the text on as SQL: now() stays a function call instead of becoming the
   // string 'now()'.
   Insert.addColumn("c", DBvariant("now()"), true, false, 1);
   Insert.addColumn("d", DBvariant(COLdateTime(2021, 3, 4, 5, 6, 7)), false, false, 1);
   Insert.addColumn("e", DBvariant(true), false, false, 1);
   EXPECT_EQ(DBtestSql(Database, Insert),
             "INSERT INTO t(a,\"b\",c,d,e) VALUES('O''Reilly',NULL,now(),'2021-03-04 "
             "05:06:07',true)");
   // Once a subquery exists it replaces the VALUES part. The column names are still listed, but
   // the values stored with them are not written.
   Insert.addSelectQuery();
   Insert.selectQuery().addColumn("x", "", DBint32Type, false, false);
   Insert.selectQuery().addTable("s", "", false, false);
   EXPECT_EQ(DBtestSql(Database, Insert), "INSERT INTO t(a,\"b\",c,d,e) SELECT x FROM s");

   DBsqlUpdate Update;
   Update.setTableName("t", false);
   Update.addColumn("a", DBvariant(1), false, false, 1);
   Update.addColumn("b", DBvariant(2LL), false, false, 1);
   DBsqlWhereCondition& Where = Update.addWhereClause().addItem().condition();
   Where.setColumnName("id");
   Where.setOperator(eLike);
   Where.addRightOperandValue(DBvariant("x%"));
   EXPECT_EQ(DBtestSql(Database, Update), "UPDATE t SET a=1,b=2 WHERE  (id LIKE 'x%') ");
   // The same object now renders as an INSERT from the same columns and values, and its WHERE
   // clause is left out of the text.
   Update.setCommandTypeInsert();
   EXPECT_EQ(DBtestSql(Database, Update), "INSERT INTO t(a,b) VALUES(1,2)");

   COLsimpleBuffer Bytes(3);
   // The first byte is zero, so the bytes are copied by length; a C string would end before them.
   // Each byte becomes two lowercase hex digits.
   std::memcpy(Bytes.data(), "\x00\xab\x10", 3);
   EXPECT_EQ(literal(Database, DBvariant(Bytes)), "X'00ab10'");
   // An empty buffer is written as NULL, not as an empty hex literal, and so is a date-time that
   // was never set.
   EXPECT_EQ(literal(Database, DBvariant(COLsimpleBuffer())), "NULL");
   EXPECT_EQ(literal(Database, DBvariant(COLdateTime())), "NULL");
   COLdateTime Invalid;
   // An invalid date-time is kept apart from an unset one: it throws, so a bad value cannot reach
   // the database as NULL.
   Invalid.setStatus(COLdateTime::invalid);
   EXPECT_EQ(DBtestErrorText([&] { literal(Database, DBvariant(Invalid)); }),
             "An invalid date-time cannot be written as an SQL literal.");
   // This kind of database gets the ODBC timestamp escape {ts '...'} in place of a plain quoted
   // string.
   DBtestDatabase Filemaker(eOdbcFilemaker);
   EXPECT_EQ(literal(Filemaker, DBvariant(COLdateTime(2021, 3, 4, 5, 6, 7))),
             "{ts '2021-03-04 05:06:07'}");
   EXPECT_EQ(DBtestErrorText([&] {
                COLstring Text;
                COLostream Stream(Text);
                // The length of 3 keeps the zero byte inside the name; without it the string would
                // stop at "a" and nothing would be refused.
                Database.writeIdentifier(Stream, COLstring("a\0b", 3), true);
             }),
             "An identifier cannot hold a zero byte.");
}

TEST(DBsqlText, UnionsWithAndWithoutOrderingAfterThem)
{
   DBtestDatabase Database;
   DBsqlSelectUnion Union;
   Union.setAll(true);
   for (const char* Table : {"a", "b"})
   {
      // addSelect returns the new member's index, which select turns into a reference to fill in.
      DBsqlSelect& Member = Union.select(Union.addSelect());
      Member.addColumn("id", "", DBint32Type, false, false);
      Member.addTable(Table, "", false, false);
      Member.addOrderBy("own", false, false);
   }
   // Each member has an ordering by "own", but this dialect orders after the union, so the
   // members' orderings are left out.
   EXPECT_EQ(DBtestSql(Database, Union), "(SELECT id FROM a) UNION ALL (SELECT id FROM b)");
   Union.addOrderBy().setColumnName("id");
   EXPECT_EQ(DBtestSql(Database, Union),
             "(SELECT id FROM a) UNION ALL (SELECT id FROM b) ORDER BY id");

   struct AsaLike : DBtestDatabase
   {
      // A dialect that cannot order after a union gets the union's ordering inside each member,
      // behind the member's own: ORDER BY own,id.
      bool orderByAfterUnion() const override { return false; }
   } Asa;
   const std::string Expected =
      "(SELECT id FROM a ORDER BY own,id) UNION ALL (SELECT id FROM b ORDER BY own,id)";
   EXPECT_EQ(DBtestSql(Asa, Union), Expected);
   // If rendering added "id" to the stored members, this second pass would give own,id,id.
   EXPECT_EQ(DBtestSql(Asa, Union), Expected); // rendering leaves the statement unchanged
   EXPECT_EQ(Union.select(0).countOfOrderBy(), 1u);
}

TEST(DBsqlText, LiteralWriters)
{
   // The writers share one signature, so a table of function pointers covers them. The N prefix
   // appears just for the text with bytes outside ASCII, and the E prefix just for the one with a
   // backslash, where both backslash and quote are doubled: a\'b becomes E'a\\''b'.
   const struct
   {
      void (*Writer)(COLostream&, const COLstring&);
      const char* Text;
      const char* Expected;
   } Cases[] = {
      {DBwriteSqlString, "O'Reilly", "'O''Reilly'"},
      {DBwriteSqlString, "a\\b", "'a\\b'"},
      {DBwriteSqlString, "", "''"},
      {DBwriteNationalSqlString, "caf\xC3\xA9", "N'caf\xC3\xA9'"},
      {DBwriteNationalSqlString, "plain", "'plain'"},
      {DBwriteNationalSqlString, "", "''"},
      {DBwritePostgreSqlString, "O'Reilly", "'O''Reilly'"},
      {DBwritePostgreSqlString, "a\\'b", "E'a\\\\''b'"},
   };
   for (const auto& Case : Cases)
   {
      COLstring Text;
      COLostream Stream(Text);
      Case.Writer(Stream, COLstring(Case.Text));
      EXPECT_EQ(std::string(Text.c_str()), Case.Expected) << Case.Text;
   }
   COLstring Long;
   COLostream LongStream(Long);
   DBwriteSqlString(LongStream, COLstring(1000, '\''));
   // 1000 quotes double to 2000 characters, and the enclosing pair makes 2002.
   EXPECT_EQ(Long.size(), 2002);
}

// A MySQL literal needs no rule of the session: an ASCII text without backslash or zero byte is
// quoted with its quotes doubled, any other goes as hex digits under the set the session reads
// its statements in (asked only then), refused while that set cannot be read.
TEST(DBsqlText, MySqlLiteralsNeedNoSessionRules)
{
   const struct
   {
      std::string Text;
      const char* Expected;
   } Cases[] = {
      {"plain text -- 1=1", "'plain text -- 1=1'"},
      {"", "''"},
      {"' OR 1=1 -- ", "''' OR 1=1 -- '"},
      {"a\\'b", "_gbk X'615c2762'"},
      {std::string("a\0b", 3), "_gbk X'610062'"},
      {"\xBF\\' OR 1=1 -- ", "_gbk X'bf5c27204f5220313d31202d2d20'"},
   };
   for (const auto& Case : Cases)
   {
      COLstring Text;
      COLostream Stream(Text);
      // Counts the calls of the character set callback. An expected text starting with an
      // underscore is a hex literal and must ask once; a plainly quoted one must not ask at all.
      int Asked = 0;
      // The explicit length carries the zero byte of one case through; a conversion from a C
      // string would cut the text there.
      DBwriteMySqlString(Stream, COLstring(Case.Text.data(), static_cast<int32_t>(Case.Text.size())),
                         [&] {
                            ++Asked;
                            return COLstring("gbk");
                         });
      EXPECT_EQ(std::string(Text.c_str()), Case.Expected) << Case.Text;
      EXPECT_EQ(Asked, Case.Expected[0] == '_' ? 1 : 0) << Case.Text;
   }
   // The text has to hold a byte above 0x7F, or the callback would not be asked. A set name with a
   // quote in it is refused with the same message as an empty one.
   for (const char* Charset : {"", "gbk'"})
      EXPECT_EQ(DBtestErrorText([&] {
                   COLstring Literal;
                   COLostream Stream(Literal);
                   DBwriteMySqlString(Stream, "\xBF", [&] { return COLstring(Charset); });
                }),
                "A text with a backslash, a zero byte or a byte above 0x7F cannot be written into "
                "a MySQL string literal while the session's character set (character_set_client) "
                "cannot be read.")
         << Charset;
}

// A PostgreSQL text outside ASCII is read by convert_from under the session's client_encoding,
// so that no byte of it can take a backslash or quote into a character of SJIS or GBK.
TEST(DBsqlText, PostgreSqlLiteralsOutsideAsciiAreHex)
{
   COLstring Text;
   {
      COLostream Stream(Text);
      // In SJIS the bytes 95 5C form one character. As hex, 955c27 and so on, the text holds no
      // backslash or quote that could be read that way.
      DBwritePostgreSqlText(Stream, "\x95\\' OR 1=1 -- ", [] { return COLstring("SJIS"); });
   }
   EXPECT_STREQ(Text.c_str(),
                "convert_from(decode('955c27204f5220313d31202d2d20','hex'), 'SJIS')");
   Text.clear();
   {
      COLostream Stream(Text);
      // This text is ASCII despite its backslash, so it stays an ordinary E'...' literal and the
      // set's name does not appear in it.
      DBwritePostgreSqlText(Stream, "a\\'b", [] { return COLstring("SJIS"); });
   }
   EXPECT_STREQ(Text.c_str(), "E'a\\\\''b'");
}
