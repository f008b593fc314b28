// ODBC query execution, fetching of values and the catalogue.
#include "DBdatabaseOdbcPrivate.h"

#include "COLdateTime.h"
#include "COLostream.h"
#include "COLsimpleBuffer.h"
#include "DButf.h"

#include <cstdint>
#include <cstring>
#include <memory>

namespace
{
// Runs SQL through the loaded ODBC driver functions and turns the answers into DBresultSet
// objects. Queries go from executeSql to executeSqlOnce, which walks the results of a statement
// and passes those with columns to fetchResultSet. The catalogue methods fetch their rows
// themselves but share fetchValue and fetchString. Cells are read with SQLGetData, so the columns
// of a row are taken from left to right. Errors are raised while the local DBodbcStatement still
// exists, because ODBC keeps the diagnostics on its handle.
DBdatabaseOdbcDll& dll() { return *DBloadedOdbcDll(); }

const SQLUSMALLINT DescName = 1011;
const SQLUSMALLINT DescConciseType = 2;
const SQLUSMALLINT DescType = 1002;
const SQLUSMALLINT DescPrecision = 1005;
const SQLUSMALLINT DescScale = 1006;
const unsigned ChunkSize = 4096;

// The type a NUMERIC or DECIMAL value of a precision and scale is read as: whole numbers that
// fit go into integers, everything else into a double.
SQLSMALLINT exactNumericType(SQLSMALLINT SqlType, long long Precision, long long Scale)
{
   // Nine digits always fit 32 bits and eighteen always fit 64 bits, which sets both limits.
   // NUMERIC(9,0) is read as an integer, NUMERIC(10,0) as a 64-bit integer, NUMERIC(19,0) and
   // NUMERIC(10,2) as a double. A precision of zero or less also gives a double.
   if (Scale != 0)
      return DB_SQL_DOUBLE;
   if (Precision > 0 && Precision < 10)
      return DB_SQL_INTEGER;
   if (Precision > 0 && Precision < 19)
      return DB_SQL_BIGINT;
   return DB_SQL_DOUBLE;
}

// ODBC declares its input text as non-const, hence the const_cast; the result may only go to
// parameters that the driver just reads.
SQLCHAR* text(const char* Value) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(Value)); }
} // namespace

// Wraps executeSqlOnce to tell a lost link from an ordinary SQL error. When the handler runs, the
// statement object is already gone and pConnection shows what happened: if it is still set, the
// error belongs to the statement and passes through unchanged.
COLref<DBresultSet> DBdatabaseOdbc::executeSql(const COLstring& Sql, unsigned StartRow,
                                               unsigned MaxRows, DBresultSetVector* Results)
{
   DB_ODBC_REQUIRE_CONNECTION(pMember);
   try
   {
      return executeSqlOnce(Sql, StartRow, MaxRows, Results);
   }
   catch (const COLerror&)
   {
      // A failure of the link closes the connection: the statement was sent, or may have been,
      // and its answer never came.
      if (pMember->pConnection.get() == nullptr)
         noteUnansweredStatement(Sql);
      throw;
   }
}

// Returns the last result that has columns, or a null reference if there was none; Results, when
// given, collects each of them in order. StartRow and MaxRows apply to each result set separately.
// Two row sets followed by a status without columns return the second set and push both.
COLref<DBresultSet> DBdatabaseOdbc::executeSqlOnce(const COLstring& Sql, unsigned StartRow,
                                                   unsigned MaxRows, DBresultSetVector* Results)
{
   DBodbcStatement Statement(pMember->pConnection.get());
   SQLHANDLE Handle = Statement.handle();
   SQLRETURN Result;
   // The wide call needs UTF-16, so the UTF-8 text is decoded first and then split into units; the
   // length passed counts units, not bytes.
   if (fetchStringsAsWide())
   {
      DBwideBuffer Wide;
      Wide.assignUtf8(Sql);
      DButf16Buffer Units;
      Units.assign(Wide.data(), Wide.count());
      Result = dll().SQLExecDirectW(Handle, Units.data(), static_cast<SQLINTEGER>(Units.count()));
   }
   else
      Result = dll().SQLExecDirect(Handle, text(Sql.c_str()), Sql.size());
   COLstring Info;
   if (Result == DB_SQL_SUCCESS_WITH_INFO)
   {
      // throwOdbcError serves here only to collect the diagnostics, which the next ODBC call on
      // the handle would clear. The text is kept in Info and put in front of the SQL in later
      // errors, so a failure further on still shows the first warning.
      try
      {
         throwOdbcError(DB_SQL_HANDLE_STMT, Handle, Sql, this, __LINE__);
      }
      catch (const COLerror& Warning)
      {
         Info = Warning.description();
         Info += "\n\n";
      }
   }
   else if (Result == DB_SQL_ERROR)
      throwOdbcError(DB_SQL_HANDLE_STMT, Handle, Sql, this, __LINE__);

   COLref<DBresultSet> ResultSet;
   // SQLExecDirect itself may answer DB_SQL_NO_DATA, for instance for an UPDATE that touches no
   // row. The loop is then skipped and the null reference returned.
   while (Result != DB_SQL_NO_DATA)
   {
      if (Result == DB_SQL_SUCCESS || Result == DB_SQL_SUCCESS_WITH_INFO)
      {
         SQLSMALLINT Count = -1;
         if (dll().SQLNumResultCols(Handle, &Count) == DB_SQL_ERROR)
            throwOdbcError(DB_SQL_HANDLE_STMT, Handle, Info + Sql, this, __LINE__);
         // A result without columns (a procedure's status after its rows) keeps the rows.
         if (Count > 0)
         {
            ResultSet = pMember->fetchResultSet(Handle, Sql, Count, StartRow, MaxRows);
            if (Results)
               Results->push_back(ResultSet);
         }
      }
      // An error in a later statement of a batch surfaces only here, so the loop runs on to
      // DB_SQL_NO_DATA even when rows have already been read.
      Result = dll().SQLMoreResults(Handle);
      if (Result == DB_SQL_ERROR)
         throwOdbcError(DB_SQL_HANDLE_STMT, Handle, Info + Sql, this, __LINE__);
   }
   return ResultSet;
}

// Describes all columns before it fetches a row, so a column of an unsupported type makes
// columnType throw before any data is read.
COLref<DBresultSet> DBdatabaseOdbcPrivate::fetchResultSet(SQLHANDLE Statement, const COLstring& Sql,
                                                          SQLSMALLINT CountOfResultSetColumn,
                                                          unsigned StartRow, unsigned MaxRows)
{
   COLref<DBresultSet> Set(new DBresultSet);
   DB_PRE("DBdatabaseOdbc", CountOfResultSetColumn != -1, "CountOfResultSetColumn != -1");
   Set->setCountOfColumn(static_cast<unsigned>(CountOfResultSetColumn));
   COLvector<DBdataType> Types;
   for (SQLUSMALLINT i = 1; i <= static_cast<SQLUSMALLINT>(CountOfResultSetColumn); ++i)
   {
      char Name[512] = {};
      if (dll().SQLColAttribute(Statement, i, DescName, Name, 512, nullptr, nullptr) ==
          DB_SQL_ERROR)
         throwOdbcError(DB_SQL_HANDLE_STMT, Statement, COLstring(), pOwner, __LINE__);
      COLstring ColumnName(Name);
      if (ColumnName.is_null())
         ColumnName = "Column_" + COLstring::fromNumber(static_cast<unsigned>(i));
      SQLLEN SqlType = 0;
      if (dll().SQLColAttribute(Statement, i, DescConciseType, nullptr, 0, nullptr, &SqlType) ==
          DB_SQL_ERROR)
         throwOdbcError(DB_SQL_HANDLE_STMT, Statement, COLstring(), pOwner, __LINE__);
      // Some drivers (SQLite) give a character concise type for a column whose verbose type is
      // binary: its bytes are read as bytes.
      SQLLEN VerboseType = 0;
      if (dll().SQLColAttribute(Statement, i, DescType, nullptr, 0, nullptr, &VerboseType) !=
             DB_SQL_ERROR &&
          (VerboseType == -2 || VerboseType == -3 || VerboseType == -4))
         SqlType = VerboseType;
      // Only exact numerics need precision and scale. Their type is replaced before columnType
      // sees it, which would otherwise make each of them a double.
      if (SqlType == DB_SQL_NUMERIC || SqlType == DB_SQL_DECIMAL)
      {
         SQLLEN Precision = 0;
         SQLLEN Scale = 0;
         if (dll().SQLColAttribute(Statement, i, DescPrecision, nullptr, 0, nullptr, &Precision) ==
                DB_SQL_ERROR ||
             dll().SQLColAttribute(Statement, i, DescScale, nullptr, 0, nullptr, &Scale) ==
                DB_SQL_ERROR)
            throwOdbcError(DB_SQL_HANDLE_STMT, Statement, COLstring(), pOwner, __LINE__);
         SqlType = exactNumericType(static_cast<SQLSMALLINT>(SqlType), Precision, Scale);
      }
      const DBdataType Type = columnType(static_cast<SQLSMALLINT>(SqlType), Sql, ColumnName);
      Set->setColumn(i - 1u, ColumnName, Type);
      Types.push_back(Type);
   }
   unsigned Counter = 0;
   for (;;)
   {
      const SQLRETURN Result = dll().SQLFetch(Statement);
      if (Result == DB_SQL_ERROR)
         throwOdbcError(DB_SQL_HANDLE_STMT, Statement, COLstring(), pOwner, __LINE__);
      if (Result == DB_SQL_NO_DATA)
      {
         Set->setTotalCountOfRow(Counter);
         return Set;
      }
      // Rows outside the window are still fetched and counted, so the total covers the whole
      // result. With StartRow 10 and MaxRows 5, rows 10 to 14 counted from zero are kept, and a
      // result of 100 rows still reports 100. MaxRows 0 means no upper limit.
      if (Counter >= StartRow && (MaxRows == 0 || Counter < StartRow + MaxRows))
      {
         DBresultSetRow& Row = Set->addRow();
         for (int c = 0; c < Types.size(); ++c)
            fetchValue(Statement, Row, static_cast<unsigned>(c), static_cast<unsigned>(c), Types[c]);
      }
      ++Counter;
   }
}

// Maps an ODBC type code to the type that fetchValue reads the column with. It throws for a code
// without a mapping; Context and ColumnName serve only that message. columns() relies on the
// exception to recognise an unsupported type.
DBdataType DBdatabaseOdbcPrivate::columnType(SQLSMALLINT SqlType, const COLstring& Context,
                                             const COLstring& ColumnName)
{
   switch (SqlType)
   {
   case 1:
   case 12:
   case -1:
   case -8:
   case -9:
   case -10:
   case -96:
   case -370:
      return DBstringType;
   case -7:
   case -6:
   case 4:
   case 5:
      return DBint32Type;
   case 2:
   case 3:
   case 6: // FLOAT is a double precision type
   case 7:
   case 8:
      return DBfloat64Type;
   case -5:
   case DB_SQL_C_SBIGINT: // some drivers (SQLite) give the C type for a BIGINT column
      return DBint64Type;
   case 9:
   case 11:
   case 91:
   case 92:
   case 93:
      return DBdateTimeType;
   case -11:
      if (pOwner->databaseType() == eOdbcSqlServer)
         return DBstringType;
      break;
   case -2:
   case -3:
   case -4:
      // Binary columns are accepted only when the owner has the binary type switched on; otherwise
      // the break leads to the error below.
      if (pOwner->useBinaryType())
         return DBbinaryType;
      break;
   default:
      break;
   }
   COLstring Text;
   COLostream Stream(Text);
   Stream << "Unsupported database type encountered while executing SQL query:" << COLendl
          << Context << COLendl << COLendl << "Column: " << ColumnName << COLendl
          << "Database Type: (" << static_cast<int>(SqlType) << ") ";
   throw COLerror(Text, __LINE__, "DBdatabaseOdbc", 0x80000100);
}

// Reads one cell with SQLGetData and stores it in Row. For NULL nothing is stored, so the cell
// keeps the state it had. Callers must ask for the columns of a row in rising order, as many
// drivers refuse to go back.
void DBdatabaseOdbcPrivate::fetchValue(SQLHANDLE Statement, DBresultSetRow& Row, unsigned Source,
                                       unsigned Target, DBdataType Type)
{
   const SQLUSMALLINT Column = static_cast<SQLUSMALLINT>(Source + 1);
   SQLLEN Indicator = 0;
   // Reads a value of fixed size and returns false for NULL. ODBC ignores the buffer length for
   // such C types, so the numeric cases pass 0.
   auto fixed = [&](SQLSMALLINT CType, void* Buffer, SQLLEN Length) {
      if (dll().SQLGetData(Statement, Column, CType, Buffer, Length, &Indicator) == DB_SQL_ERROR)
         throwOdbcError(DB_SQL_HANDLE_STMT, Statement, COLstring(), pOwner, __LINE__);
      return Indicator != DB_SQL_NULL_DATA;
   };
   switch (Type)
   {
   case DBstringType:
   {
      COLstring Text;
      const bool Wide = pOwner->fetchStringsAsWide() && pOwner->databaseType() != eOdbcSybaseAse;
      if (fetchString(Statement, Source, Wide, Text))
         Row.setValue(Target, DBvariant(Text));
      break;
   }
   case DBint32Type:
   {
      // Read with 64 bits: some drivers (SQLite) describe computed columns as 32-bit and cut
      // wider values without a diagnostic. A value that does not fit stays 64-bit.
      long long Value = 0;
      if (fixed(DB_SQL_C_SBIGINT, &Value, 0))
      {
         // 2147483647 is stored as a 32-bit integer and 2147483648 as a 64-bit one, so cells of
         // one column may differ in type.
         if (Value >= INT32_MIN && Value <= INT32_MAX)
            Row.setValue(Target, DBvariant(static_cast<int>(Value)));
         else
            Row.setValue(Target, DBvariant(Value));
      }
      break;
   }
   case DBfloat32Type:
   {
      float Value = 0;
      if (fixed(DB_SQL_C_FLOAT, &Value, 0))
         Row.setValue(Target, DBvariant(Value));
      break;
   }
   case DBint64Type:
   {
      long long Value = 0;
      if (fixed(DB_SQL_C_SBIGINT, &Value, 0))
         Row.setValue(Target, DBvariant(Value));
      break;
   }
   case DBfloat64Type:
   {
      double Value = 0;
      if (fixed(DB_SQL_C_DOUBLE, &Value, 0))
         Row.setValue(Target, DBvariant(Value));
      break;
   }
   case DBdateTimeType:
   {
      DBodbcTimestamp Stamp;
      std::memset(&Stamp, 0, sizeof Stamp);
      if (fixed(DB_SQL_C_TIMESTAMP, &Stamp, sizeof Stamp))
         Row.setValue(Target, DBvariant(COLdateTime(Stamp.year, Stamp.month, Stamp.day, Stamp.hour,
                                                    Stamp.minute, Stamp.second)));
      break;
   }
   case DBbinaryType:
   {
      long long Total = 0;
      COLsimpleBuffer Buffer;
      // The unit size is 0 because ODBC puts no terminator after binary data, so each chunk is
      // used in full.
      if (getLongData(Statement, Column, DB_SQL_C_BINARY, 0, Total, Buffer) == DB_SQL_ERROR)
         throwOdbcError(DB_SQL_HANDLE_STMT, Statement, COLstring(), pOwner, __LINE__);
      if (Total >= 0)
         Row.setValue(Target, DBvariant(Buffer));
      break;
   }
   default:
      throw COLerror("Unknown data type.", __LINE__, "DBdatabaseOdbc", 0x80000100);
   }
}

// Collects a value of any length by repeated SQLGetData calls, each of which continues where the
// last one stopped. UnitSize is the size of the terminator that the driver appends. Total returns
// the number of bytes, or -1 for NULL; DB_SQL_ERROR is passed back for the caller to report.
SQLRETURN DBdatabaseOdbcPrivate::getLongData(SQLHANDLE Statement, SQLUSMALLINT Column,
                                             SQLSMALLINT CType, unsigned UnitSize,
                                             long long& Total, COLsimpleBuffer& Buffer)
{
   Buffer.resize(0);
   Buffer.rewindWrite();
   Total = 0;
   SQLLEN Remaining = 0;
   bool Known = false;
   char Chunk[ChunkSize];
   for (;;)
   {
      SQLLEN Length = ChunkSize;
      // Once the length is known, FileMaker is asked for no more than what is left. Its loop also
      // ends after the last piece instead of waiting for DB_SQL_NO_DATA.
      if (pOwner->databaseType() == eOdbcFilemaker && Known && Remaining < ChunkSize)
         Length = Remaining;
      SQLLEN Indicator = 0;
      const SQLRETURN Result =
         dll().SQLGetData(Statement, Column, CType, Chunk, Length, &Indicator);
      if (Result == DB_SQL_ERROR)
         return Result;
      if (Result == DB_SQL_NO_DATA)
         return DB_SQL_SUCCESS;
      if (Indicator == DB_SQL_NULL_DATA)
      {
         Total = -1;
         return Result;
      }
      bool More = false;
      SQLLEN Bytes;
      // Indicator is the length that was available before this call, terminator not counted. Text
      // of 4095 bytes fits a chunk whole; of 4096 bytes only 4095 arrive, because the terminator
      // takes the last place, so another call is needed.
      if (Indicator >= static_cast<SQLLEN>(ChunkSize) || Indicator == DB_SQL_NO_TOTAL)
      {
         More = true;
         if (Indicator != DB_SQL_NO_TOTAL)
         {
            // What is left after this piece, plus room for its terminator. For 10000 bytes with a
            // unit of 1, 4095 were delivered and 5905 remain; 10000 - 4096 + 2 gives 5906.
            Remaining = Indicator - ChunkSize + 2 * UnitSize;
            Known = true;
         }
         // The terminator at the end of a full chunk is not data; copying it would put zero bytes
         // inside long texts.
         Bytes = ChunkSize - UnitSize;
      }
      else
         Bytes = Indicator;
      Buffer.write(Chunk, static_cast<unsigned>(Bytes));
      Total += Bytes;
      if (pOwner->databaseType() == eOdbcFilemaker && !More)
         return DB_SQL_SUCCESS;
   }
}

// Returns false for NULL and leaves Text as it was; an empty value returns true. The owner's
// adjustFetchedString sees the text last.
bool DBdatabaseOdbcPrivate::fetchString(SQLHANDLE Statement, unsigned Source, bool Wide,
                                        COLstring& Text)
{
   long long Total = 0;
   COLsimpleBuffer Buffer;
   const SQLUSMALLINT Column = static_cast<SQLUSMALLINT>(Source + 1);
   if (getLongData(Statement, Column, Wide ? DB_SQL_C_WCHAR : DB_SQL_C_CHAR, Wide ? 4 : 1, Total,
                   Buffer) == DB_SQL_ERROR)
      throwOdbcError(DB_SQL_HANDLE_STMT, Statement, COLstring("error retrieving string data"),
                     pOwner, __LINE__);
   if (Total < 0)
      return false;
   const unsigned Size = Buffer.writePosition();
   if (Wide)
   {
      DBwideBuffer Units;
      Units.assign(reinterpret_cast<const uint32_t*>(Buffer.data()), Size / 4);
      Text = Units.toUtf8();
   }
   else
      Text = COLstring(reinterpret_cast<const char*>(Buffer.data()), static_cast<int32_t>(Size));
   // The value is kept whole by its length: a zero byte is part of the text, not its end.
   pOwner->adjustFetchedString(Text);
   return true;
}

// Lists table names in a set with one column. A null TableType becomes a null pointer, which tells
// the driver not to filter by type; userTables passes TABLE to leave out views and system tables.
COLref<DBresultSet> DBdatabaseOdbcPrivate::listTables(const COLstring& TableType)
{
   DBodbcStatement Statement(pConnection.get());
   SQLHANDLE Handle = Statement.handle();
   const SQLRETURN Result =
      TableType.is_null()
         ? dll().SQLTables(Handle, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0)
         : dll().SQLTables(Handle, nullptr, 0, nullptr, 0, nullptr, 0, text(TableType.c_str()),
                           static_cast<SQLSMALLINT>(TableType.size()));
   if (Result == DB_SQL_ERROR)
      throwOdbcError(DB_SQL_HANDLE_STMT, Handle, COLstring(), pOwner, __LINE__);
   COLref<DBresultSet> Set(new DBresultSet);
   Set->addColumn("TABLE_NAME", DBstringType);
   for (;;)
   {
      const SQLRETURN Fetch = dll().SQLFetch(Handle);
      if (Fetch == DB_SQL_ERROR)
         throwOdbcError(DB_SQL_HANDLE_STMT, Handle, COLstring(), pOwner, __LINE__);
      if (Fetch == DB_SQL_NO_DATA)
         break;
      DBresultSetRow& Row = Set->addRow();
      fetchValue(Handle, Row, 2, 0, DBstringType);
   }
   Set->setTotalCountOfRow(Set->countOfRow());
   return Set;
}

COLref<DBresultSet> DBdatabaseOdbc::tables()
{
   DB_ODBC_REQUIRE_CONNECTION(pMember);
   return pMember->listTables(COLstring());
}

COLref<DBresultSet> DBdatabaseOdbc::userTables()
{
   DB_ODBC_REQUIRE_CONNECTION(pMember);
   return pMember->listTables(COLstring("TABLE"));
}

// Judges by the first catalogue row for the name. Any type other than TABLE gives true, so a view
// does too, as does a missing type. A name that the catalogue does not know gives false.
bool DBdatabaseOdbc::isSystemTable(const char* TableName)
{
   DB_ODBC_REQUIRE_CONNECTION(pMember);
   DBodbcStatement Statement(pMember->pConnection.get());
   SQLHANDLE Handle = Statement.handle();
   if (dll().SQLTables(Handle, nullptr, 0, nullptr, 0, text(TableName),
                       static_cast<SQLSMALLINT>(std::strlen(TableName)), nullptr,
                       0) == DB_SQL_ERROR)
      throwOdbcError(DB_SQL_HANDLE_STMT, Handle, COLstring(), this, __LINE__);
   const SQLRETURN Fetch = dll().SQLFetch(Handle);
   if (Fetch == DB_SQL_NO_DATA)
      return false;
   if (Fetch == DB_SQL_ERROR)
      throwOdbcError(DB_SQL_HANDLE_STMT, Handle, COLstring(), this, __LINE__);
   DBresultSet Local;
   Local.addColumn("TABLE_TYPE", DBstringType);
   DBresultSetRow& Row = Local.addRow();
   pMember->fetchValue(Handle, Row, 3, 0, DBstringType);
   const DBvariant& Type = Row.value(0);
   const COLstring TypeText = Type.dataType() == DBstringType ? Type.stringValue() : COLstring();
   return !(TypeText == "TABLE");
}

// Replaces the content of Keys; a table without a primary key leaves it empty.
void DBdatabaseOdbc::primaryKeys(COLvector<COLstring>& Keys, const char* TableName)
{
   DB_ODBC_REQUIRE_CONNECTION(pMember);
   Keys.resize(0);
   DBodbcStatement Statement(pMember->pConnection.get());
   SQLHANDLE Handle = Statement.handle();
   if (dll().SQLPrimaryKeys(Handle, nullptr, 0, nullptr, 0, text(TableName),
                            static_cast<SQLSMALLINT>(std::strlen(TableName))) == DB_SQL_ERROR)
      throwOdbcError(DB_SQL_HANDLE_STMT, Handle, COLstring(), this, __LINE__);
   for (;;)
   {
      const SQLRETURN Fetch = dll().SQLFetch(Handle);
      if (Fetch == DB_SQL_ERROR)
         throwOdbcError(DB_SQL_HANDLE_STMT, Handle, COLstring(), this, __LINE__);
      if (Fetch == DB_SQL_NO_DATA)
         return;
      COLstring Name;
      // Source 3 is the fourth catalogue column, COLUMN_NAME. A NULL name ends the list with the
      // names read so far.
      if (!pMember->fetchString(Handle, 3, false, Name))
         return;
      Keys.push_back(Name);
   }
}

// Builds one row for each table column. The keys are read first, with a statement local to
// primaryKeys that is gone before SQLColumns opens its cursor, so the two need not be open on the
// connection together.
COLref<DBresultSet> DBdatabaseOdbc::columns(const char* TableName)
{
   DB_ODBC_REQUIRE_CONNECTION(pMember);
   COLvector<COLstring> Keys;
   primaryKeys(Keys, TableName);
   DBodbcStatement Statement(pMember->pConnection.get());
   SQLHANDLE Handle = Statement.handle();
   if (dll().SQLColumns(Handle, nullptr, 0, nullptr, 0, text(TableName),
                        static_cast<SQLSMALLINT>(std::strlen(TableName)), nullptr,
                        0) == DB_SQL_ERROR)
      throwOdbcError(DB_SQL_HANDLE_STMT, Handle, COLstring(), this, __LINE__);
   COLref<DBresultSet> Set(new DBresultSet);
   Set->setCountOfColumn(6);
   Set->setColumn(0, "COLUMN_NAME", DBstringType);
   Set->setColumn(1, "DATA_TYPE", DBint32Type);
   Set->setColumn(2, "DEFAULT_VALUE", DBnullType);
   Set->setColumn(3, "LENGTH", DBint32Type);
   Set->setColumn(4, "REQUIRED", DBbooleanType);
   Set->setColumn(5, "PRIMARY_KEY", DBbooleanType);
   COLstring Context("Retrieving column information from database table '");
   Context += TableName;
   Context += "'";
   // Column counts from 1 here, whereas Source of fetchValue counts from 0: shortValue(5) reads
   // column 5, but fetchValue with Source 6 reads column 7.
   auto shortValue = [&](SQLUSMALLINT Column, bool& IsNull) {
      SQLSMALLINT Value = 0;
      SQLLEN Indicator = 0;
      if (dll().SQLGetData(Handle, Column, DB_SQL_C_SSHORT, &Value, 0, &Indicator) == DB_SQL_ERROR)
         throwOdbcError(DB_SQL_HANDLE_STMT, Handle, COLstring(), this, __LINE__);
      IsNull = Indicator == DB_SQL_NULL_DATA;
      return Value;
   };
   for (;;)
   {
      const SQLRETURN Fetch = dll().SQLFetch(Handle);
      if (Fetch == DB_SQL_ERROR)
         throwOdbcError(DB_SQL_HANDLE_STMT, Handle, COLstring(), this, __LINE__);
      if (Fetch == DB_SQL_NO_DATA)
         break;
      const unsigned Row = Set->countOfRow();
      DBresultSetRow& Values = Set->addRow();
      // The catalogue columns are read in increasing order, as SQLGetData requires.
      pMember->fetchValue(Handle, Values, 3, 0, DBstringType);
      bool IsNull = false;
      SQLSMALLINT SqlType = shortValue(5, IsNull);
      // Position 3 first serves as scratch space for COLUMN_SIZE. It is cleared so that a NULL
      // size shows as null and counts as precision 0; BUFFER_LENGTH is then read into the same
      // place.
      Values.setValue(3, DBvariant());
      pMember->fetchValue(Handle, Values, 6, 3, DBint32Type); // COLUMN_SIZE
      const long long Precision =
         Values.value(3).dataType() == DBnullType ? 0 : Values.value(3).toInteger();
      pMember->fetchValue(Handle, Values, 7, 3, DBint32Type); // BUFFER_LENGTH
      bool ScaleIsNull = false;
      const SQLSMALLINT Scale = shortValue(9, ScaleIsNull); // DECIMAL_DIGITS
      // The same narrowing as in fetchResultSet, so the listed type of an exact numeric agrees
      // with the one a query gives it.
      if (SqlType == DB_SQL_NUMERIC || SqlType == DB_SQL_DECIMAL)
         SqlType = exactNumericType(SqlType, Precision, ScaleIsNull ? 0 : Scale);
      DBdataType Type = DBnullType;
      // An unsupported type does not end the listing: the exception is swallowed and the column is
      // reported with DBnullType.
      try
      {
         Type = pMember->columnType(SqlType, Context, COLstring("DATA_TYPE"));
      }
      catch (const COLerror&)
      {
      }
      Set->setValue(Row, 1u, DBvariant(static_cast<int>(Type)));
      const SQLSMALLINT Nullable = shortValue(11, IsNull);
      // Zero is ODBC's code for a column that takes no NULLs; unknown nullability is not reported
      // as required.
      Set->setValue(Row, 4u, DBvariant(Nullable == 0));
      bool IsKey = false;
      const DBvariant& Name = Set->value(Row, 0u);
      if (Name.dataType() == DBstringType)
         for (const COLstring& Key : Keys)
            IsKey = IsKey || Key == Name.stringValue();
      Set->setValue(Row, 5u, DBvariant(IsKey));
   }
   Set->setTotalCountOfRow(Set->countOfRow());
   return Set;
}

// Returns the first cell of the first row as text. A missing row and a NULL both throw, so a
// caller need not test for them; Purpose names the value in the message.
COLstring DBdatabaseOdbc::queryValue(const char* Sql, const char* Purpose)
{
   try
   {
      // The qualified call stays with this class even if a derived class overrides executeSql.
      COLref<DBresultSet> Row = DBdatabaseOdbc::executeSql(Sql, 0, 0, nullptr);
      if (Row && Row->countOfRow() > 0 && Row->countOfColumn() > 0)
      {
         // A session may hand its values out as bytes (character_set_results = binary).
         const DBvariant& Value = Row->value(0, 0u);
         if (Value.dataType() == DBbinaryType)
            return COLstring(reinterpret_cast<const char*>(Value.binaryValue().data()),
                             static_cast<int32_t>(Value.binaryValue().size()));
         if (Value.dataType() != DBnullType)
            return Value.toString();
      }
   }
   catch (const COLerror& Error)
   {
      throw COLerror(COLstring("Reading ") + Purpose + " failed:\n" + Error.description(),
                     __LINE__, "DBdatabaseOdbc", Error.code());
   }
   throw COLerror(COLstring("Reading ") + Purpose + " failed: the server gave no value.",
                  __LINE__, "DBdatabaseOdbc", 0x80000100);
}

// Hands back the bare ODBC return code, without an exception for a failed statement. The statement
// object ends with the call, so the caller has only the code to go by.
SQLRETURN DBdatabaseOdbc::executeForStatus(const char* Sql)
{
   DB_ODBC_REQUIRE_CONNECTION(pMember);
   DBodbcStatement Statement(pMember->pConnection.get());
   return dll().SQLExecDirect(Statement.handle(), text(Sql),
                              static_cast<SQLINTEGER>(std::strlen(Sql)));
}

// Runs a statement with one text parameter, bound rather than written into the SQL, so quotes in
// it need no escaping. Only the first result is read; without columns a null reference is
// returned.
COLref<DBresultSet> DBdatabaseOdbc::executeSqlWithText(const COLstring& Sql,
                                                       const COLstring& Parameter)
{
   DB_ODBC_REQUIRE_CONNECTION(pMember);
   DBodbcStatement Statement(pMember->pConnection.get());
   SQLHANDLE Handle = Statement.handle();
   if (dll().SQLPrepare(Handle, text(Sql.c_str()), Sql.size()) == DB_SQL_ERROR)
      throwOdbcError(DB_SQL_HANDLE_STMT, Handle, Sql, this, __LINE__);
   // ODBC reads Parameter and Length only when SQLExecute runs, so both must live until then. The
   // explicit length sends an empty text as empty and not as NULL.
   SQLLEN Length = Parameter.size();
   // ODBC drivers may reject a VARCHAR parameter of column size 0, so an empty text is declared
   // with size 1.
   if (dll().SQLBindParameter(Handle, 1, 1, DB_SQL_C_CHAR, DB_SQL_VARCHAR,
                              static_cast<SQLULEN>(Parameter.size() ? Parameter.size() : 1), 0,
                              const_cast<char*>(Parameter.c_str()), Parameter.size(),
                              &Length) == DB_SQL_ERROR)
      throwStatementError("Error while attempting to bind to string: " + Parameter, __LINE__, Sql,
                          COLstring(), Handle, this);
   if (dll().SQLExecute(Handle) == DB_SQL_ERROR)
      throwOdbcError(DB_SQL_HANDLE_STMT, Handle, Sql, this, __LINE__);
   SQLSMALLINT Count = -1;
   if (dll().SQLNumResultCols(Handle, &Count) == DB_SQL_ERROR)
      throwOdbcError(DB_SQL_HANDLE_STMT, Handle, Sql, this, __LINE__);
   if (Count <= 0)
      return COLref<DBresultSet>();
   return pMember->fetchResultSet(Handle, Sql, Count, 0, 0);
}
