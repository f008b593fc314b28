// The connection base: stored credentials, transaction flag, command dispatch and execution,
// options, API names and the result-set dump.
#include "DBdatabase.h"

#include "COLdateTime.h"
#include "COLostream.h"
#include "COLsinkString.h"

#include <cctype>
#include <cstring>
#include <string.h>

// Holds the dialect-neutral half of a connection. A statement object goes to execute, which picks
// an executeX method by its command type; that method renders the text with the matching writeX
// method and passes it to the virtual executeSql, so a dialect can step in at any stage.
// AutoCommit carries the transaction state between beginTransaction, endTransaction and
// rollbackOpenTransaction. The free functions classify SQL text, map API names to type names and
// print result sets. Secrets are overwritten before their string is cleared, on replacement and on
// destruction.
void DBwipeString(COLstring& Secret)
{
   // explicit_bzero is used because a plain memset on bytes that are about to be dropped may be
   // optimised away. It has to run before clear(), after which the size no longer tells how many
   // bytes to overwrite.
   if (Secret.size() > 0)
      explicit_bzero(Secret.c_str(), static_cast<size_t>(Secret.size()));
   Secret.clear();
}

// AutoCommit 1 means no transaction is open; isInTransaction() tests for 0.
DBdatabase::DBdatabase() : AutoCommit(1) {}

DBdatabase::~DBdatabase() { DBwipeString(Password); }

// The base only forwards to connect and stores none of the three values itself; a kind that needs
// more on opening overrides this.
void DBdatabase::open(const char* NewDataSource, const char* NewUser, const char* NewPassword)
{
   connect(NewDataSource, NewUser, NewPassword);
}

void DBdatabase::setPassword(const COLstring& Value)
{
   // password() returns a reference to the member, so a call such as setPassword(password()) would
   // wipe the value before copying it.
   if (&Value == &Password)
      return;
   DBwipeString(Password);
   Password = Value;
}

// Goes through writeCommand, so dialect overrides apply and an unsupported command type throws;
// nothing is sent to the server.
COLstring DBdatabase::commandText(const DBsqlCommand& Command)
{
   COLstring Sql;
   COLostream Stream(Sql);
   writeCommand(Command, Stream);
   return Sql;
}

namespace
{
// Being noreturn, it lets the default branch of execute end without a return value. The caller
// passes its own __LINE__, so the error names the switch that failed and not this helper.
[[noreturn]] void throwUnsupportedCommand(int Line)
{
   throw COLerror("Specified SQL command not supported.", Line, "DBdatabase", 0x80000100);
}
} // namespace

COLref<DBresultSet> DBdatabase::execute(const DBsqlCommand& Command, unsigned StartRow,
                                        unsigned MaxRows)
{
   // The casts are unchecked: commandType() must agree with the real class of Command, or the cast
   // reference is invalid. StartRow and MaxRows reach only selects and unions; the other kinds
   // pass 0 and 0 to executeSql.
   switch (Command.commandType())
   {
   case eSelect:
      return executeSelect(static_cast<const DBsqlSelect&>(Command), StartRow, MaxRows);
   case eUnion:
      return executeUnion(static_cast<const DBsqlSelectUnion&>(Command), StartRow, MaxRows);
   case eUpdate:
      return executeUpdate(static_cast<const DBsqlUpdate&>(Command));
   case eInsert:
      return executeInsert(static_cast<const DBsqlInsert&>(Command));
   case eDelete:
      return executeDelete(static_cast<const DBsqlDelete&>(Command));
   case eDropTable:
      return executeDropTable(static_cast<const DBsqlDropTable&>(Command));
   case eCreateTable:
      return executeCreateTable(static_cast<const DBsqlCreateTable&>(Command));
   default:
      throwUnsupportedCommand(__LINE__);
   }
}

void DBdatabase::writeCommand(const DBsqlCommand& Command, COLostream& Stream)
{
   // Covers the same seven command types as execute. A new type needs a case in both switches, or
   // it can be rendered but not run, or the reverse.
   switch (Command.commandType())
   {
   case eSelect:
      return writeSelect(static_cast<const DBsqlSelect&>(Command), Stream);
   case eUnion:
      return writeUnion(static_cast<const DBsqlSelectUnion&>(Command), Stream);
   case eUpdate:
      return writeUpdate(static_cast<const DBsqlUpdate&>(Command), Stream);
   case eInsert:
      return writeInsert(static_cast<const DBsqlInsert&>(Command), Stream);
   case eDelete:
      return writeDelete(static_cast<const DBsqlDelete&>(Command), Stream);
   case eDropTable:
      return writeDropTable(static_cast<const DBsqlDropTable&>(Command), Stream);
   case eCreateTable:
      return writeCreateTable(static_cast<const DBsqlCreateTable&>(Command), Stream);
   default:
      throwUnsupportedCommand(__LINE__);
   }
}

// The pattern of the executeX methods: render into a local string, then run it. The null last
// argument means no vector collects further result sets, and the returned reference is null when
// the statement yields no rows.
COLref<DBresultSet> DBdatabase::executeCreateTable(const DBsqlCreateTable& Command)
{
   COLstring Sql;
   COLostream Stream(Sql);
   writeCreateTable(Command, Stream);
   return executeSql(Sql, 0, 0, nullptr);
}

COLref<DBresultSet> DBdatabase::executeDelete(const DBsqlDelete& Command)
{
   COLstring Sql;
   COLostream Stream(Sql);
   writeDelete(Command, Stream);
   return executeSql(Sql, 0, 0, nullptr);
}

COLref<DBresultSet> DBdatabase::executeDropTable(const DBsqlDropTable& Command)
{
   COLstring Sql;
   COLostream Stream(Sql);
   writeDropTable(Command, Stream);
   return executeSql(Sql, 0, 0, nullptr);
}

COLref<DBresultSet> DBdatabase::executeInsert(const DBsqlInsert& Command)
{
   COLstring Sql;
   COLostream Stream(Sql);
   writeInsert(Command, Stream);
   return executeSql(Sql, 0, 0, nullptr);
}

// writeSelect is not told about the row window, so applying StartRow and MaxRows is left to
// executeSql.
COLref<DBresultSet> DBdatabase::executeSelect(const DBsqlSelect& Command, unsigned StartRow,
                                              unsigned MaxRows)
{
   COLstring Sql;
   COLostream Stream(Sql);
   writeSelect(Command, Stream);
   return executeSql(Sql, StartRow, MaxRows, nullptr);
}

COLref<DBresultSet> DBdatabase::executeUnion(const DBsqlSelectUnion& Command, unsigned StartRow,
                                             unsigned MaxRows)
{
   COLstring Sql;
   COLostream Stream(Sql);
   writeUnion(Command, Stream);
   return executeSql(Sql, StartRow, MaxRows, nullptr);
}

COLref<DBresultSet> DBdatabase::executeUpdate(const DBsqlUpdate& Command)
{
   COLstring Sql;
   COLostream Stream(Sql);
   writeUpdate(Command, Stream);
   return executeSql(Sql, 0, 0, nullptr);
}

// A timeout is silently ignored unless a kind overrides this, whereas an option that reaches the
// base setOption throws.
void DBdatabase::setTimeout(unsigned) {}

// Refuses every option, so a kind must handle the names it knows in its override. Name "Timeout"
// with value "30" gives: Parameter is unsupported: "Timeout"="30".
void DBdatabase::setOption(const COLstring& Name, const COLstring& Value)
{
   COLstring Text("Parameter is unsupported: \"");
   Text += Name;
   Text += "\"=\"";
   Text += Value;
   Text += "\"";
   throw COLerror(Text, __LINE__, "DBdatabase", 0x80000100);
}

bool DBdatabase::useBinaryType() const { return false; }
void DBdatabase::setUseBinaryType(bool) {}

bool DBdatabase::rollbackOpenTransaction()
{
   // Read before the rollback, since a kind's rollback may reset the flag. The rollback runs even
   // when the flag shows no transaction, because a statement may have begun one without setting
   // it.
   const bool WasOpen = isInTransaction();
   rollback();
   return WasOpen;
}

void DBdatabase::beginTransaction()
{
   // The flag changes only after the switch succeeded: if setAutoCommit throws, isInTransaction()
   // still answers false.
   setAutoCommit(false);
   AutoCommit = 0;
}

void DBdatabase::endTransaction()
{
   // The flag goes back first, so that a failing auto-commit switch cannot leave the
   // connection looking as if a transaction were still open.
   AutoCommit = 1;
   // Without a connection there is no session to switch back, so only the flag is restored.
   if (isConnected())
      setAutoCommit(true);
}

const char* DBdatabase::typeName() const
{
   // Indexed by the DBdatabaseType value, so the order must follow the enum: eOdbcSqlServer is 2
   // and gives the third entry. A new enum value needs its name at the same position.
   static const char* const Names[] = {"MySQL",
                                       "SQLite",
                                       "ODBC - MS SQL Server",
                                       "OCI - Oracle",
                                       "ODBC - Oracle",
                                       "ODBC - MS Access",
                                       "ODBC - PostgreSQL",
                                       "ODBC - MySQL",
                                       "ODBC - Filemaker",
                                       "ODBC - InterBase/Firebird",
                                       "ODBC - IBM Informix",
                                       "ODBC - IBM DB2",
                                       "ODBC - Sybase ASA",
                                       "ODBC - Sybase ASE",
                                       "MariaDB"};
   const uint32_t Type = databaseType();
   // The table has 15 names for the values 0 to 14, so a type of 15 throws instead of reading past
   // the end.
   if (Type >= sizeof Names / sizeof Names[0])
   {
      COLstring Text("Database type ");
      Text += COLstring::fromNumber(Type);
      Text += " (enum) not supported.";
      throw COLerror(Text, __LINE__, "DBdatabase", 0x80000100);
   }
   return Names[Type];
}

void DBdatabase::executeSequence(const DBsqlCommandSequence& Commands,
                                 DBresultSetSequence& Results)
{
   // No transaction is opened here. If a command throws, the loop stops, the earlier commands have
   // already run and their result sets stay in Results.
   for (unsigned i = 0; i < Commands.countOfCommand(); ++i)
   {
      COLref<DBresultSet> Result = execute(*Commands.command(i), 0, 0);
      // Commands without rows add nothing, so an index in Results need not match the index in
      // Commands.
      if (Result)
         Results.addResultSet(Result);
   }
}

COLstring DBdatabase::dateTimeLiteral(const COLdateTime& Value)
{
   COLstring Text;
   COLostream Stream(Text);
   writeDateTimeLiteral(Stream, Value);
   return Text;
}

const COLstring DBoptionUseUnicode("UseUnicode");
const COLstring DBoptionTimeout("Timeout");

// Works in three steps: skip leading blanks and comments, match the first word, then check that
// nothing follows a ';'. Quotes are not parsed, so a ';' inside a literal, as in SELECT ';' FROM
// t, gives false as well.
bool DBisDataStatement(const COLstring& Sql)
{
   const char* pText = Sql.c_str();
   const char* pEnd = pText + Sql.size();
   // Blanks and comments before the first word.
   for (;;)
   {
      // The cast matters because isspace is undefined for negative char values, which bytes above
      // 127 can be.
      while (pText < pEnd && std::isspace(static_cast<unsigned char>(*pText)))
         ++pText;
      if (pEnd - pText >= 2 && pText[0] == '/' && pText[1] == '*')
      {
         const char* pClose = std::strstr(pText + 2, "*/");
         if (!pClose || pClose >= pEnd)
            return false;
         pText = pClose + 2;
      }
      else if ((pEnd - pText >= 2 && pText[0] == '-' && pText[1] == '-') ||
               (pText < pEnd && *pText == '#'))
      {
         // Stops at the newline, which the blank loop skips on the next round. A comment that runs
         // to the end of the text leaves an empty word, which matches nothing below.
         while (pText < pEnd && *pText != '\n')
            ++pText;
      }
      else
         break;
   }
   const char* pWord = pText;
   while (pText < pEnd && std::isalpha(static_cast<unsigned char>(*pText)))
      ++pText;
   const size_t Length = static_cast<size_t>(pText - pWord);
   bool Known = false;
   // The lengths must be equal before the case-blind compare, so "SELECTED" (8 letters) does not
   // pass as "SELECT" (6).
   for (const char* Word : {"SELECT", "INSERT", "UPDATE", "DELETE", "REPLACE"})
      Known = Known || (Length == std::strlen(Word) && strncasecmp(pWord, Word, Length) == 0);
   // The word must end at a blank or at the end of the text, so "SELECT*" and "DELETE;" are
   // answered with false.
   if (!Known || (pText < pEnd && !std::isspace(static_cast<unsigned char>(*pText))))
      return false;
   // One statement: nothing but blanks after a ';'.
   const char* pSemicolon =
       static_cast<const char*>(std::memchr(pText, ';', static_cast<size_t>(pEnd - pText)));
   if (!pSemicolon)
      return true;
   // Only the first ';' is looked up; a second ';' or a trailing comment counts as more text and
   // gives false.
   for (++pSemicolon; pSemicolon < pEnd; ++pSemicolon)
      if (!std::isspace(static_cast<unsigned char>(*pSemicolon)))
         return false;
   return true;
}

COLstring DBapiTypeName(const COLstring& ApiName)
{
   static const char* const Map[][2] = {
      {"oracle_oci", "OCI - Oracle"},      {"oracle_odbc", "ODBC - Oracle"},
      {"postgres", "ODBC - PostgreSQL"},   {"sybase_asa", "ODBC - Sybase ASA"},
      {"sybase_ase", "ODBC - Sybase ASE"}, {"mysql", "MySQL"},
      {"mysql_odbc", "ODBC - MySQL"},      {"mariadb", "MariaDB"},
      {"access", "ODBC - MS Access"},      {"sql_server", "ODBC - MS SQL Server"},
      {"interbase", "ODBC - InterBase/Firebird"},
      {"informix", "ODBC - IBM Informix"}, {"db2", "ODBC - IBM DB2"},
      {"filemaker", "ODBC - Filemaker"},   {"sqlite", "SQLite"}};
   // Lowered in a copy because the keys are lower case: "MySQL_ODBC" finds "mysql_odbc" and
   // returns "ODBC - MySQL", a name DBdatabaseFactory::create takes.
   COLstring Lower(ApiName);
   Lower.toLower();
   for (const auto& Entry : Map)
      if (Lower == Entry[0])
         return COLstring(Entry[1]);
   return COLstring();
}

void DBwriteApiHelp(COLostream& Stream)
{
   // Kept apart from the table in DBapiTypeName, so a new API name has to be entered in both.
   static const char* const Lines[] = {
      "oracle_oci  - Oracle via native OCI interface", "oracle_odbc - Oracle via ODBC interface",
      "mysql       - Mysql via native interface",     "mariadb     - MariaDB via native interface",
      "postgres    - Postgres SQL via ODBC",          "mysql_odbc  - MySQL via ODBC",
      "sybase_asa  - Sybase ASA via ODBC",            "sybase_ase  - Sybase ASE via ODBC",
      "access      - Microsoft Access via ODBC",      "sql_server  - Microsoft SQL Server via ODBC",
      "db2         - IBM DB2 via ODBC",               "informix    - IBM Informix via ODBC",
      "interbase   - Interbase via ODBC",             "filemaker   - Filemaker via ODBC"};
   for (const char* Line : Lines)
      Stream << Line << COLendl;
}

bool DBisOptionSupported(const COLstring& TypeName, const COLstring& OptionName)
{
   // Accepted for any type name, even an unknown one; the timeout is tied to SQL Server over ODBC.
   if (OptionName == DBoptionUseUnicode)
      return true;
   return OptionName == DBoptionTimeout && TypeName == "ODBC - MS SQL Server";
}

// ResultSet is dereferenced at once, so it must not be null, as the result of executeSql can be.
// The row range is not clamped: the caller keeps StartRow + CountOfRow within countOfRow().
void DBwriteResultSet(COLostream& Stream, const COLref<DBresultSet>& ResultSet, unsigned StartRow,
                      unsigned CountOfRow, unsigned MaxWidth)
{
   // Only 0 and 0 together mean all rows; StartRow 5 with CountOfRow 0 prints just the heading.
   if (StartRow == 0 && CountOfRow == 0)
      CountOfRow = ResultSet->countOfRow();
   const COLstring Equals(72, '=');
   const COLstring Dashes(69, '-');
   Stream << COLendl << Equals << COLendl << "RowIndex\t\t";
   for (unsigned c = 0; c < ResultSet->countOfColumn(); ++c)
      Stream << ResultSet->columnName(c) << "\t\t";
   Stream << COLendl << Equals << COLendl;
   for (unsigned r = StartRow; r < StartRow + CountOfRow; ++r)
   {
      Stream << r << "\t\t";
      for (unsigned c = 0; c < ResultSet->countOfColumn(); ++c)
      {
         const COLstring Text = ResultSet->value(r, c).toString();
         // A MaxWidth of 0 turns cutting off. With 5, "abcdefg" prints as "abcde...", so a cut
         // value takes up to three characters more than MaxWidth.
         if (MaxWidth == 0 || static_cast<unsigned>(Text.size()) <= MaxWidth)
            Stream << Text << "\t\t";
         else
            Stream << COLstring(Text.c_str(), static_cast<int32_t>(MaxWidth)) << "...\t\t";
      }
      Stream << COLendl << Dashes << COLendl;
   }
}

COLostream& operator<<(COLostream& Stream, const COLref<DBresultSet>& ResultSet)
{
   // The zeros ask for all rows with no value cut.
   DBwriteResultSet(Stream, ResultSet, 0, 0, 0);
   return Stream;
}

bool DBdatabase::releaseInheritedSession()
{
   // The base holds no client session it could let go of, so a kind that can do so must override
   // this.
   return false;
}
