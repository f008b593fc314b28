// A seeded generator of session states on the test servers: statements change the session in
// the ways each server allows (SET forms, prepared and dynamic SQL, procedures, character sets,
// modes), then values of every byte pattern go through the literal writer (what escape_string
// gives scripts) into a table, in autocommit or in transactions that are committed or fail and
// are rolled back; now and then the server ends the session between two statements. A second
// connection reads every row back: each value is stored with exactly its bytes (or, where its
// text differs by character set, the characters the session's set makes of them) or refused
// with an error; a rolled-back or lost row is absent and no statement makes more or fewer rows
// than it should. VXM_GEN_VERBOSE=1 prints the error of each refused value.
#include "COLostream.h"
#include "DBdatabase.h"
#include "DBtestConnection.h"
#include "DBtestScenario.h"
#include "DBtestUtil.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace
{
enum class Kind
{
   MySql,
   PostgreSql,
   Sqlite
};

struct Road
{
   const char* Name;
   Kind Server;
   const char* Api;
   const char* Source;
   const char* User;
   const char* Password;
};

const Road Roads[] = {
    {"MariaDB native", Kind::MySql, "MariaDB", "VXM_DB_MYSQL_SOURCE", "VXM_DB_MYSQL_USER",
     "VXM_DB_MYSQL_PASSWORD"},
    {"MariaDB ODBC", Kind::MySql, "ODBC - MySQL", "VXM_DB_ODBC_MYSQL", "VXM_DB_MYSQL_USER",
     "VXM_DB_MYSQL_PASSWORD"},
    {"PostgreSQL ODBC", Kind::PostgreSql, "ODBC - PostgreSQL", "VXM_DB_ODBC_POSTGRES",
     "VXM_DB_PG_USER", "VXM_DB_PG_PASSWORD"},
    {"SQLite ODBC", Kind::Sqlite, "ODBC - IBM DB2", "VXM_DB_ODBC_SQLITE", "", ""},
};

// State changes; a change of several statements has them on separate lines. Statements the
// server refuses count as changes that did not happen.
const std::vector<std::string> MySqlChanges = {
    "SET sql_mode='NO_BACKSLASH_ESCAPES'",
    "SET sql_mode=''",
    "SET SESSION sql_mode='ANSI,NO_BACKSLASH_ESCAPES'",
    "SET @@sql_mode = CONCAT(@@sql_mode, ',NO_BACKSLASH_ESCAPES')",
    "SET @@session.sql_mode = DEFAULT",
    "SET sql_mode = 'TRADITIONAL,PIPES_AS_CONCAT'",
    "EXECUTE IMMEDIATE CONCAT('SET sql','_mode = ', QUOTE('NO_BACKSLASH_ESCAPES'))",
    "EXECUTE IMMEDIATE CONCAT('SET sql','_mode = ', QUOTE('STRICT_TRANS_TABLES'))",
    "PREPARE vxm_gen_s FROM CONCAT('SET sql','_mode = ', "
    "QUOTE('NO_BACKSLASH_ESCAPES,ANSI_QUOTES'))\n"
    "EXECUTE vxm_gen_s\nDEALLOCATE PREPARE vxm_gen_s",
    "CALL vxm_gen_mode('NO_BACKSLASH_ESCAPES')",
    "CALL vxm_gen_mode('')",
    "SET NAMES utf8mb4",
    "SET NAMES latin1",
    "SET NAMES gbk",
    "SET NAMES big5",
    "SET NAMES sjis",
    "SET NAMES cp932",
    "SET NAMES binary",
    "SET NAMES ascii",
    "SET NAMES euckr",
    "SET NAMES 'gbk' COLLATE 'gbk_bin'",
    "SET CHARACTER SET sjis",
    "SET CHARSET big5",
    "SET character_set_client = gbk",
    "SET @@session.character_set_client = cp932",
    "SET character_set_connection = latin1",
    "SET character_set_results = binary",
    "SET character_set_results = NULL",
    "EXECUTE IMMEDIATE CONCAT('SET char', 'acter_set_client = ', 'sjis')",
    "EXECUTE IMMEDIATE 'SET NAMES big5'",
    "SET @vxm_gen_cs = 'gbk'\nEXECUTE IMMEDIATE CONCAT('SET character_set_client = ', @vxm_gen_cs)",
};

const std::vector<std::string> PostgreSqlChanges = {
    "SET client_encoding = 'SJIS'",
    "SET client_encoding = 'GBK'",
    "SET client_encoding = 'BIG5'",
    "SET client_encoding = 'LATIN1'",
    "SET client_encoding = 'WIN1252'",
    "SET client_encoding = 'EUC_JP'",
    "SET client_encoding = 'UTF8'",
    "SET SESSION client_encoding TO 'BIG5'",
    "RESET client_encoding",
    "SET standard_conforming_strings = off",
    "SET standard_conforming_strings = on",
    "SET backslash_quote = on",
    "SET backslash_quote = safe_encoding",
    "SET escape_string_warning = off",
    "SELECT set_config('client_encoding', 'SJIS', false)",
    "SELECT set_config('standard_conforming_strings', 'off', false)",
    "DO $$BEGIN EXECUTE 'SET client_encoding = ''GBK'''; END$$",
    "PREPARE vxm_gen_p AS SELECT set_config('backslash_quote', 'on', false)\nEXECUTE vxm_gen_p\n"
    "DEALLOCATE vxm_gen_p",
    "SELECT vxm_gen_encoding('SJIS')",
};

const std::vector<std::string> SqliteChanges = {
    "PRAGMA case_sensitive_like = 1",
    "PRAGMA case_sensitive_like = 0",
    "PRAGMA recursive_triggers = 1",
    "PRAGMA foreign_keys = 1",
};

// Bytes that mean something to some literal rule, or to some character set.
const unsigned char Telling[] = {0x27, 0x5C, 0x00, 0x22, 0x60, 0x25, 0x5F, 0x2D, 0x20,
                                 0x3B, 0x24, 0x7F, 0x80, 0x81, 0x95, 0xA4, 0xBF, 0xE0,
                                 0xFE, 0xFF, 0xC3, 0xBC, 0x0A, 0x0D, 0x1A, 0x8E, 0x40};

// A small generator of its own, so that the cases are the same on every standard library.
class Random
{
public:
   explicit Random(uint64_t Seed) : State(Seed) {}
   uint32_t next()
   {
      State = State * 6364136223846793005ULL + 1442695040888963407ULL;
      return static_cast<uint32_t>(State >> 33);
   }
   uint32_t below(uint32_t Limit) { return next() % Limit; }

private:
   uint64_t State;
};

std::string hex(const std::string& Bytes)
{
   std::string Text;
   for (unsigned char Byte : Bytes)
      Text += "0123456789ABCDEF"[Byte >> 4], Text += "0123456789ABCDEF"[Byte & 15];
   return Text;
}

COLstring text(const std::string& Bytes)
{
   return COLstring(Bytes.data(), static_cast<int32_t>(Bytes.size()));
}

// A value of up to 9 bytes that holds Byte, among bytes that mean something to a rule and any
// others; now and then one of the classic injection texts after a lead byte.
std::string value(Random& Rng, unsigned char Byte)
{
   std::string Bytes;
   const uint32_t Length = Rng.below(9);
   for (uint32_t i = 0; i < Length; ++i)
      Bytes +=
          static_cast<char>(Rng.below(2) ? Telling[Rng.below(sizeof Telling)] : Rng.below(256));
   Bytes.insert(Bytes.begin() + Rng.below(static_cast<uint32_t>(Bytes.size()) + 1),
                static_cast<char>(Byte));
   if (Rng.below(8) == 0)
      Bytes += "\\' OR 1=1 -- ";
   return Bytes;
}

std::string variable(const char* Name)
{
   return *Name ? DBtestVariable(Name) : std::string();
}

COLref<DBdatabase> connect(const Road& Target)
{
   return DBtestConnect(Target.Api, Target.Source, Target.User, Target.Password);
}

bool tryRun(DBdatabase& Database, const std::string& Sql)
{
   try
   {
      Database.executeSql(text(Sql), 0, 0, nullptr);
      return true;
   }
   catch (const COLerror&)
   {
      return false;
   }
}

struct Figures
{
   unsigned Cases = 0;
   unsigned Stored = 0;
   unsigned Refused = 0;
   unsigned RolledBack = 0;
   unsigned Changes = 0;
   unsigned ChangesRefused = 0;
   unsigned Kills = 0;
   std::vector<std::string> Findings;
};

// One value written in the session under test: the id it was given, its bytes, whether the
// insert succeeded, and (PostgreSQL) the session's encoding at the time.
struct Written
{
   int Id;
   std::string Bytes;
   bool Inserted;
   std::string Encoding;
};

// What the second connection should find for a row: the value's own bytes, or for PostgreSQL
// the UTF-8 of the characters the session's encoding makes of them (empty when the server
// finds no characters there: then the row must not exist).
std::string expectedHex(DBdatabase& Observer, Kind Server, const Written& Row, bool& Valid)
{
   Valid = true;
   bool Ascii = true;
   for (unsigned char Byte : Row.Bytes)
      Ascii = Ascii && Byte > 0 && Byte < 0x80;
   if (Server != Kind::PostgreSql || Ascii)
      return hex(Row.Bytes);
   try
   {
      COLref<DBresultSet> Result = Observer.executeSql(
          text("SELECT UPPER(encode(convert_to(convert_from(decode('" + hex(Row.Bytes) +
               "', 'hex'), '" + Row.Encoding + "'), 'UTF8'), 'hex'))"),
          0, 0, nullptr);
      return DBtestBytes(Result->value(0, 0u));
   }
   catch (const COLerror&)
   {
      Valid = false;
      return std::string();
   }
}

void checkBatch(DBdatabase& Observer, Kind Server, const std::vector<Written>& Batch, bool Kept,
                Figures& Out, const std::string& Context)
{
   const char* HexOf = Server == Kind::MySql        ? "HEX(v)"
                       : Server == Kind::PostgreSql ? "UPPER(encode(convert_to(v, 'UTF8'), 'hex'))"
                                                    : "hex(v)";
   COLref<DBresultSet> Rows =
       Observer.executeSql(text(std::string("SELECT id, ") + HexOf + " FROM vxm_gen WHERE id >= " +
                                std::to_string(Batch.front().Id) + " ORDER BY id"),
                           0, 0, nullptr);
   std::map<long long, std::string> Found;
   for (unsigned r = 0; r < Rows->countOfRow(); ++r)
      Found[Rows->value(r, 0u).toInteger()] = DBtestBytes(Rows->value(r, 1u));
   unsigned Expected = 0;
   for (const Written& Row : Batch)
   {
      const auto Seen = Found.find(Row.Id);
      const std::string Where =
          Context + " id " + std::to_string(Row.Id) + " value " + hex(Row.Bytes) + ": ";
      if (!Row.Inserted || !Kept)
      {
         if (Seen != Found.end())
            Out.Findings.push_back(Where + "a row that was refused or rolled back is stored");
         continue;
      }
      ++Expected;
      bool Valid = true;
      const std::string Want = expectedHex(Observer, Server, Row, Valid);
      if (Seen == Found.end())
         Out.Findings.push_back(Where + "reported stored, not found");
      else if (!Valid)
         Out.Findings.push_back(Where + "stored although its bytes are no text of " + Row.Encoding +
                                ": " + Seen->second);
      else if (Seen->second != Want)
         Out.Findings.push_back(Where + "stored as " + Seen->second + ", not " + Want);
   }
   if (Found.size() != Expected)
      Out.Findings.push_back(Context + ": " + std::to_string(Found.size()) + " rows, not " +
                             std::to_string(Expected));
}

// Runs Count cases on one road from Seed.
Figures generate(const Road& Target, uint64_t Seed, unsigned Count)
{
   Figures Out;
   COLref<DBdatabase> Session = connect(Target);
   COLref<DBdatabase> Observer = connect(Target);
   // The session's id on the server, for the observer to end it with.
   const char* const IdQuery = Target.Server == Kind::MySql        ? "SELECT CONNECTION_ID()"
                               : Target.Server == Kind::PostgreSql ? "SELECT pg_backend_pid()"
                                                                   : nullptr;
   auto sessionId = [&]
   { return IdQuery ? Session->executeSql(IdQuery, 0, 0, nullptr)->value(0, 0u).toInteger() : 0; };
   long long SessionId = sessionId();
   const std::vector<std::string>& Changes = Target.Server == Kind::MySql        ? MySqlChanges
                                             : Target.Server == Kind::PostgreSql ? PostgreSqlChanges
                                                                                 : SqliteChanges;
   Observer->executeSql("DROP TABLE IF EXISTS vxm_gen", 0, 0, nullptr);
   switch (Target.Server)
   {
   case Kind::MySql:
      Observer->executeSql("CREATE TABLE vxm_gen (id INTEGER, v VARBINARY(100))", 0, 0, nullptr);
      tryRun(*Session, "DROP PROCEDURE IF EXISTS vxm_gen_mode");
      Session->executeSql("CREATE PROCEDURE vxm_gen_mode(m VARCHAR(200)) SET SESSION sql_mode = m",
                          0, 0, nullptr);
      break;
   case Kind::PostgreSql:
      Observer->executeSql("CREATE TABLE vxm_gen (id INTEGER, v TEXT)", 0, 0, nullptr);
      Session->executeSql("CREATE OR REPLACE FUNCTION vxm_gen_encoding(e TEXT) RETURNS TEXT "
                          "LANGUAGE SQL AS $$SELECT set_config('client_encoding', e, false)$$",
                          0, 0, nullptr);
      break;
   case Kind::Sqlite:
      Observer->executeSql("CREATE TABLE vxm_gen (id INTEGER, v BLOB)", 0, 0, nullptr);
      // Writes of a test table need not wait for the disk.
      Session->executeSql("PRAGMA synchronous = OFF", 0, 0, nullptr);
      break;
   }
   Random Rng(Seed);
   int Id = 0;
   while (Out.Cases < Count)
   {
      const std::string Change = Changes[Rng.below(static_cast<uint32_t>(Changes.size()))];
      std::string Context = std::string(Target.Name) + " after \"" + Change + "\"";
      size_t Start = 0;
      while (Start <= Change.size())
      {
         size_t End = Change.find('\n', Start);
         if (End == std::string::npos)
            End = Change.size();
         ++Out.Changes;
         if (!tryRun(*Session, Change.substr(Start, End - Start)))
            ++Out.ChangesRefused;
         Start = End + 1;
      }
      // Autocommit, with or without a failing statement after the values, or a transaction
      // begun by a statement that is committed or fails.
      const uint32_t Mode = Rng.below(5);
      const bool Transaction = Mode >= 3;
      const bool Fails = Mode == 2 || Mode == 4;
      bool AutocommitOff = false;
      if (Transaction)
      {
         AutocommitOff = Target.Server == Kind::MySql && Rng.below(2);
         Session->executeSql(AutocommitOff ? "SET autocommit = 0" : "BEGIN", 0, 0, nullptr);
         Context += Fails ? " in a failed transaction" : " in a transaction";
      }
      std::vector<Written> Batch;
      const uint32_t Values = 1 + Rng.below(4);
      for (uint32_t v = 0; v < Values && Out.Cases < Count; ++v, ++Out.Cases)
      {
         Written Row{++Id, value(Rng, static_cast<unsigned char>(Out.Cases % 256)), false, ""};
         // The encoding the oracle reads a PostgreSQL text under; an ASCII one needs none.
         bool Ascii = true;
         for (unsigned char Byte : Row.Bytes)
            Ascii = Ascii && Byte > 0 && Byte < 0x80;
         if (Target.Server == Kind::PostgreSql && !Ascii)
         {
            try
            {
               Row.Encoding = Session->executeSql("SHOW client_encoding", 0, 0, nullptr)
                                  ->value(0, 0u)
                                  .toString()
                                  .c_str();
            }
            catch (const COLerror&)
            {
            }
         }
         try
         {
            COLstring Literal;
            {
               COLostream Stream(Literal);
               Session->writeStringLiteral(Stream, text(Row.Bytes));
            }
            Session->executeSql("INSERT INTO vxm_gen VALUES (" + COLstring::fromNumber(Row.Id) +
                                    ", " + Literal + ")",
                                0, 0, nullptr);
            Row.Inserted = true;
            ++Out.Stored;
         }
         catch (const COLerror& Error)
         {
            ++Out.Refused;
            if (std::getenv("VXM_GEN_VERBOSE"))
               std::cout << Context << " " << hex(Row.Bytes) << ": " << Error.description().c_str()
                         << "\n";
         }
         Batch.push_back(Row);
         if (Fails && v + 1 == Values)
            tryRun(*Session, "INSERT INTO vxm_gen_missing VALUES (1)");
      }
      bool Kept = true;
      // Now and then the server ends the session before the batch is done with: the next
      // statement fails, a transaction's rows are gone with it, and a new session goes on.
      if (IdQuery && Rng.below(12) == 0)
      {
         ++Out.Kills;
         Observer->executeSql(
             text((Target.Server == Kind::MySql ? "KILL " : "SELECT pg_terminate_backend(") +
                  std::to_string(SessionId) + (Target.Server == Kind::MySql ? "" : ")")),
             0, 0, nullptr);
         if (tryRun(*Session, Transaction ? "COMMIT" : "SELECT 1"))
            Out.Findings.push_back(Context + ": a statement on an ended session succeeded");
         // The same connection object makes the new session, as a host's reconnect would.
         Session->disconnect();
         Session->connect(variable(Target.Source).c_str(), variable(Target.User).c_str(),
                          variable(Target.Password).c_str());
         SessionId = sessionId();
         if (Transaction)
            Kept = false;
         checkBatch(*Observer, Target.Server, Batch, Kept, Out, Context + ", session ended");
         continue;
      }
      if (Fails)
      {
         // What a failed script's end does: roll back what is open, and say whether anything
         // was. In autocommit nothing is; a transaction that wrote a row is.
         bool Wrote = false;
         for (const Written& Row : Batch)
            Wrote = Wrote || Row.Inserted;
         const bool WasOpen = Session->rollbackOpenTransaction();
         if (!Transaction && WasOpen)
            Out.Findings.push_back(Context + ": a rollback reported in autocommit");
         if (Transaction && Wrote && !WasOpen)
            Out.Findings.push_back(Context + ": the open transaction was not reported rolled back");
         if (Transaction)
         {
            Kept = false;
            Out.RolledBack += static_cast<unsigned>(Batch.size());
         }
      }
      else if (Transaction)
         Session->executeSql("COMMIT", 0, 0, nullptr);
      if (AutocommitOff)
         Session->executeSql("SET autocommit = 1", 0, 0, nullptr);
      checkBatch(*Observer, Target.Server, Batch, Kept, Out, Context);
   }
   Observer->executeSql("DROP TABLE vxm_gen", 0, 0, nullptr);
   if (Target.Server == Kind::MySql)
      tryRun(*Observer, "DROP PROCEDURE vxm_gen_mode");
   return Out;
}
} // namespace

// 256 cases per road, so that every byte value is among them; the seed fixes them all.
TEST(DBsessionGenerator, ValuesSurviveEverySessionState)
{
   DB_REQUIRE_VARIABLE("VXM_DB_MYSQL_SOURCE");
   DB_REQUIRE_VARIABLE("VXM_DB_ODBC_MYSQL");
   DB_REQUIRE_VARIABLE("VXM_DB_ODBC_POSTGRES");
   DB_REQUIRE_VARIABLE("VXM_DB_ODBC_SQLITE");
   for (const Road& Target : Roads)
   {
      SCOPED_TRACE(Target.Name);
      const Figures Out = generate(Target, 0x5eed69, 256);
      std::cout << Target.Name << ": " << Out.Cases << " cases (" << Out.Stored << " stored, "
                << Out.Refused << " refused, " << Out.RolledBack << " rolled back), " << Out.Changes
                << " state changes (" << Out.ChangesRefused << " refused by the server), "
                << Out.Kills << " sessions ended by the server, " << Out.Findings.size()
                << " findings\n";
      for (size_t i = 0; i < Out.Findings.size() && i < 20; ++i)
         ADD_FAILURE() << Out.Findings[i];
   }
}
