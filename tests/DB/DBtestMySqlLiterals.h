// String literals of a MySQL or MariaDB connection against the real server, in the default
// SQL mode and with NO_BACKSLASH_ESCAPES: each text reads back exactly, a WHERE built from an
// injection text matches only its own row, and a zero byte is written only where the session
// reads escapes.
#pragma once
#include "DBdatabase.h"
#include "DBtestUtil.h"

#include "COLostream.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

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
   if (BackslashEscapes)
   {
      COLref<DBresultSet> Length = Database.executeSql(
         sql("SELECT LENGTH(" + DBtestLiteral(Database, Zero) + ")"), 0, 0, nullptr);
      EXPECT_EQ(Length->value(0, 0u).toInteger(), 3);
   }
   else
      EXPECT_NE(DBtestErrorText([&] { DBtestLiteral(Database, Zero); }), "(no error)");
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
