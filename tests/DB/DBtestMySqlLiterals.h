// String literals of a MySQL or MariaDB connection against the real server, in the default
// SQL mode and with NO_BACKSLASH_ESCAPES: each text reads back exactly, a WHERE built from an
// injection text matches only its own row, and a zero byte is kept in both modes.
#pragma once
#include "DBdatabase.h"
#include "DBtestScenario.h"
#include "DBtestUtil.h"

#include "COLostream.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

inline std::string DBtestLiteral(DBdatabase& Database, const std::string& Text)
{
   COLstring Literal;
   COLostream Stream(Literal);
   Database.writeStringLiteral(Stream, COLstring(Text.data(), static_cast<int32_t>(Text.size())));
   return std::string(Literal.c_str(), Literal.size());
}

inline void DBtestMySqlLiteralsReadBack(DBdatabase& Database, bool BackslashEscapes)
{
   SCOPED_TRACE(BackslashEscapes ? "backslash escapes" : "NO_BACKSLASH_ESCAPES");
   const std::string Texts[] = {"' OR 1=1 -- ", "end\\", "a\\'b", "\\\\'\\"};
   auto sql = [&](const std::string& Text) { return COLstring(Text.c_str()); };
   Database.executeSql("DROP TEMPORARY TABLE IF EXISTS vxm_literals", 0, 0, nullptr);
   Database.executeSql("CREATE TEMPORARY TABLE vxm_literals (id INTEGER, txt VARCHAR(50))", 0, 0,
                       nullptr);
   for (size_t i = 0; i < std::size(Texts); ++i)
      Database.executeSql(sql("INSERT INTO vxm_literals VALUES (" + std::to_string(i) + ", " +
                              DBtestLiteral(Database, Texts[i]) + ")"),
                          0, 0, nullptr);
   COLref<DBresultSet> All =
      Database.executeSql("SELECT txt FROM vxm_literals ORDER BY id", 0, 0, nullptr);
   ASSERT_EQ(All->countOfRow(), std::size(Texts));
   for (size_t i = 0; i < std::size(Texts); ++i)
   {
      EXPECT_EQ(All->value(static_cast<unsigned>(i), 0u).toString().c_str(), Texts[i]);
      COLref<DBresultSet> Match = Database.executeSql(
         sql("SELECT id FROM vxm_literals WHERE txt = " + DBtestLiteral(Database, Texts[i])), 0,
         0, nullptr);
      ASSERT_EQ(Match->countOfRow(), 1u) << Texts[i];
      EXPECT_EQ(Match->value(0, 0u).toInteger(), static_cast<long long>(i)) << Texts[i];
   }
   const std::string Zero("a\0b", 3);
   COLref<DBresultSet> Length = Database.executeSql(
      sql("SELECT LENGTH(" + DBtestLiteral(Database, Zero) + ")"), 0, 0, nullptr);
   EXPECT_EQ(Length->value(0, 0u).toInteger(), 3);
}

// Runs the checks in the session's default mode, after the script-style switch to
// NO_BACKSLASH_ESCAPES, and after Reconnect has started a new session (default mode again).
inline void DBtestMySqlLiteralsInBothModes(DBdatabase& Database,
                                           const std::function<void()>& Reconnect)
{
   DBtestMySqlLiteralsReadBack(Database, true);
   Database.executeSql("SET SESSION sql_mode = CONCAT(@@sql_mode, ',NO_BACKSLASH_ESCAPES')", 0,
                       0, nullptr);
   DBtestMySqlLiteralsReadBack(Database, false);
   Reconnect();
   DBtestMySqlLiteralsReadBack(Database, true);
}

// Values around the multibyte characters of GBK, Big5, SJIS and CP932 whose second byte is a
// backslash (Lead 5C), followed by quotes, backslashes and zero bytes.
inline std::vector<std::string> DBtestMultibyteValues(char Lead)
{
   const std::string L(1, Lead);
   return {L + "\\' OR 1=1 -- ", L + "\\", L + "\\\\'", std::string("a\0", 2) + L + "\\",
           "' OR 1=1 -- ", "O'Neil \\ end\\"};
}

// Every road a value takes into a statement, in a session whose character set is Charset (a
// table of that set): the literal writer (escape_string), and the builders' INSERT, SELECT ...
// WHERE and DELETE ... WHERE. Each value reads back exactly and matches only its own row.
inline void DBtestMySqlMultibyteRoads(DBdatabase& Database, const char* Charset, char Lead)
{
   SCOPED_TRACE(Charset);
   const std::vector<std::string> Values = DBtestMultibyteValues(Lead);
   auto text = [](const std::string& Value) {
      return COLstring(Value.data(), static_cast<int32_t>(Value.size()));
   };
   auto whereText = [&](DBsqlWhere& Where, const std::string& Value) {
      DBsqlWhereCondition& Condition = Where.addItem().condition();
      Condition.setColumnName("txt");
      Condition.setOperator(eEqual);
      Condition.addRightOperandValue(DBvariant(text(Value)));
   };
   for (const bool Builder : {false, true})
   {
      SCOPED_TRACE(Builder ? "builder INSERT" : "literal writer");
      Database.executeSql("DROP TEMPORARY TABLE IF EXISTS vxm_multibyte", 0, 0, nullptr);
      Database.executeSql(COLstring("CREATE TEMPORARY TABLE vxm_multibyte (id INTEGER, txt "
                                    "VARCHAR(40)) CHARACTER SET ") +
                             Charset,
                          0, 0, nullptr);
      for (size_t i = 0; i < Values.size(); ++i)
      {
         if (Builder)
         {
            DBsqlInsert Insert;
            Insert.setTableName("vxm_multibyte", false);
            Insert.addColumn("id", DBvariant(static_cast<int>(i)), false, false, 1);
            Insert.addColumn("txt", DBvariant(text(Values[i])), false, false, 1);
            Database.execute(Insert, 0, 0);
         }
         else
            Database.executeSql(COLstring(("INSERT INTO vxm_multibyte VALUES (" +
                                           std::to_string(i) + ", " +
                                           DBtestLiteral(Database, Values[i]) + ")")
                                             .c_str()),
                                0, 0, nullptr);
      }
      // The stored bytes, as hex digits (so that no driver's reading of zero bytes counts).
      COLref<DBresultSet> All =
         Database.executeSql("SELECT HEX(txt) FROM vxm_multibyte ORDER BY id", 0, 0, nullptr);
      ASSERT_EQ(All->countOfRow(), Values.size());
      for (size_t i = 0; i < Values.size(); ++i)
      {
         std::string Hex;
         for (unsigned char Byte : Values[i])
            Hex += "0123456789ABCDEF"[Byte >> 4], Hex += "0123456789ABCDEF"[Byte & 15];
         EXPECT_EQ(DBtestBytes(All->value(static_cast<unsigned>(i), 0u)), Hex) << i;
         DBsqlSelect Select;
         Select.addColumn("id", "", DBnullType, false, false);
         Select.addTable("vxm_multibyte", "", false, false);
         whereText(Select.addWhereClause(), Values[i]);
         COLref<DBresultSet> Match = Database.execute(Select, 0, 0);
         ASSERT_EQ(Match->countOfRow(), 1u) << i;
         EXPECT_EQ(Match->value(0, 0u).toInteger(), static_cast<long long>(i));
      }
      for (size_t i = 0; i < Values.size(); ++i)
      {
         DBsqlDelete Delete;
         Delete.setTableName("vxm_multibyte", false);
         whereText(Delete.addWhereClause(), Values[i]);
         Database.execute(Delete, 0, 0);
         COLref<DBresultSet> Left =
            Database.executeSql("SELECT COUNT(*) FROM vxm_multibyte", 0, 0, nullptr);
         EXPECT_EQ(Left->value(0, 0u).toInteger(), static_cast<long long>(Values.size() - i - 1))
            << i;
      }
   }
   Database.executeSql("DROP TEMPORARY TABLE vxm_multibyte", 0, 0, nullptr);
}

// The character sets whose characters can end in a backslash, with such a lead byte each.
inline void DBtestMySqlMultibyteCharsets(DBdatabase& Database)
{
   const struct
   {
      const char* Charset;
      char Lead;
   } Sets[] = {{"gbk", '\xBF'}, {"big5", '\xA4'}, {"sjis", '\x95'}, {"cp932", '\x95'}};
   for (const auto& Set : Sets)
   {
      Database.executeSql(COLstring("SET NAMES ") + Set.Charset, 0, 0, nullptr);
      DBtestMySqlMultibyteRoads(Database, Set.Charset, Set.Lead);
   }
   Database.executeSql("SET NAMES utf8mb4", 0, 0, nullptr);
}
