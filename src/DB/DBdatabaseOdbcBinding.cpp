// ODBC INSERT and UPDATE: parameter markers, binding per row, and the literal path.
#include "DBdatabaseOdbcPrivate.h"

#include "COLdateTime.h"
#include "COLostream.h"
#include "COLsimpleBuffer.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
// Runs INSERT and UPDATE commands in one of two ways, chosen by useBinding. With binding, the text
// is written with "?" markers, prepared once, and each row is bound and executed on that
// statement. Without it, a marker text is prepared only to learn the parameter types, text meant
// for binary columns is converted in a copy, and the statement is written again with literals and
// run through executeSql. Column-name values and nulls get no marker, and the routines that write,
// describe, bind or substitute parameters must all skip the same values or the numbering drifts
// apart.
DBdatabaseOdbcDll& dll() { return *DBloadedOdbcDll(); }

const SQLSMALLINT ParamInput = 1;

// Matches the ODBC codes for long, variable and fixed binary. Type 0, a column the driver has not
// described, is not among them, so its text is handled as characters.
bool isBinarySqlType(SQLSMALLINT Type) { return Type == -4 || Type == -3 || Type == -2; }

// ODBC declares its text arguments without const. The pointer leads into Value, which must live as
// long as the driver uses it.
SQLCHAR* text(const COLstring& Value) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(Value.c_str())); }
} // namespace

// One entry per column, shared by all rows. DataType 0 means that the type is unknown, and the
// binding code then picks a default from the value.
struct DBodbcParameterDescription
{
   SQLSMALLINT DataType = 0;
   SQLSMALLINT DecimalDigits = 0;
   SQLULEN ParameterSize = 0;
   SQLLEN LengthIndicator = 0;
};

namespace
{
// Asks the driver for the SQL types of the parameters, numbering the non-null values of every
// row in one sequence.
SQLRETURN describeParameterTypes(std::vector<DBodbcParameterDescription>& Descriptions,
                                 const DBsqlInsert& Command, SQLHANDLE Statement)
{
   if (Command.countOfRows() == 0)
      return DB_SQL_SUCCESS;
   SQLUSMALLINT Number = 0;
   // Counts the columns still without a type, so the scan stops once all are known. A column that
   // holds only nulls or a column name never gets one, and then every row is visited.
   unsigned ToDescribe = Command.countOfColumn();
   SQLRETURN Result = DB_SQL_SUCCESS;
   for (unsigned r = 0; r < Command.countOfRows(); ++r)
      for (unsigned c = 0; c < Command.countOfColumn(); ++c)
      {
         if (Command.columnValueIsColumnName(c) ||
             Command.columnValue(c, r).dataType() == DBnullType)
            continue;
         // Counts values whose column is already known too, since they take a place in the
         // sequence. With rows (5, null) and (null, 'a'), the 5 is number 1 and describes the
         // first column, and the 'a' is number 2 and describes the second.
         ++Number;
         DBodbcParameterDescription& Description = Descriptions[c];
         if (Description.DataType != 0)
            continue;
         SQLSMALLINT Nullable = 0;
         Result = dll().SQLDescribeParam(Statement, Number, &Description.DataType,
                                         &Description.ParameterSize, &Description.DecimalDigits,
                                         &Nullable);
         // The callers differ here: bindAndExecute throws, while rewriteWithLiterals goes on
         // without types.
         if (Result == DB_SQL_ERROR)
            return Result;
         // A driver may succeed and still leave the type at 0; the column then stays open and is
         // tried again at its next non-null value.
         if (Description.DataType != 0 && --ToDescribe == 0)
            return Result;
      }
   return Result;
}
} // namespace

void DBdatabaseOdbc::writeInsertValue(COLostream& Stream, const DBsqlInsert& Command,
                                      unsigned ColumnIndex)
{
   // Row 0 alone decides the shape of the text. A column name is written as it stands and a null
   // as a literal, so neither takes a marker.
   const DBvariant& Value = Command.columnValue(ColumnIndex, 0);
   if (Command.columnValueIsColumnName(ColumnIndex))
      Stream << Value.toString();
   else if (Value.dataType() == DBnullType)
      writeNullLiteral(Stream);
   else if (useBinding())
      Stream << "?";
   else
      DBdatabase::writeInsertValue(Stream, Command, ColumnIndex);
}

void DBdatabaseOdbc::writeDataChange(const DBsqlInsert& Command, bool IsUpdate,
                                     COLostream& Stream)
{
   // The cast is unchecked, so IsUpdate may be true only for a command that really is a
   // DBsqlUpdate.
   if (IsUpdate)
      writeUpdate(static_cast<const DBsqlUpdate&>(Command), Stream);
   else
      writeInsert(Command, Stream);
}

void DBdatabaseOdbc::writeCommand(const DBsqlCommand& Command, COLostream& Stream)
{
   const DBsqlCommandType Type = Command.commandType();
   if (Type == eUpdate || Type == eInsert)
   {
      const DBsqlInsert& Insert = static_cast<const DBsqlInsert&>(Command);
      COLstring Text;
      COLostream TextStream(Text);
      writeDataChange(Insert, Type == eUpdate, TextStream);
      // The written command shows values in place of markers, so it reads as a complete statement
      // even when execution would bind them.
      Stream << substituteParameters(Insert, Text);
      return;
   }
   DBdatabase::writeCommand(Command, Stream);
}

// Every "?" outside quoted text stands for the next non-null value of row 0; quoted literals
// and identifiers of the text, and the literals inserted, are never searched.
COLstring DBdatabaseOdbc::substituteParameters(const DBsqlInsert& Command, const COLstring& Text)
{
   // Without binding the values were already written as literals, and there is nothing to replace.
   if (!useBinding())
      return Text;
   COLvector<COLstring> Literals;
   // Collects the literals in column order, leaving out the values that writeInsertValue gives no
   // marker, so that the n-th literal belongs to the n-th marker.
   for (unsigned c = 0; c < Command.countOfColumn(); ++c)
   {
      const DBvariant& Value = Command.columnValue(c, 0);
      if (Command.columnValueIsColumnName(c) || Value.dataType() == DBnullType)
         continue;
      COLstring Literal;
      COLostream Stream(Literal);
      writeValue(Stream, Value, false, false);
      Literals.push_back(Literal);
   }
   COLstring Result;
   int Next = 0;
   // Holds the character that ends the current quoted stretch, or 0 outside one. With the values 5
   // and 7, "SET a=?, [b?]=?" becomes "SET a=5, [b?]=7": the bracket sets Quote to "]", so the
   // inner "?" is copied. A marker beyond the last literal is copied too.
   char Quote = 0;
   for (int32_t i = 0; i < Text.size(); ++i)
   {
      const char Byte = Text[i];
      if (Quote)
      {
         if (Byte == Quote)
            Quote = 0; // a doubled quote closes and reopens
      }
      else if (Byte == '\'' || Byte == '"' || Byte == '`' || Byte == '[')
         Quote = Byte == '[' ? ']' : Byte;
      else if (Byte == '?' && Next < Literals.size())
      {
         Result += Literals[Next++];
         continue;
      }
      Result += Byte;
   }
   return Result;
}

COLref<DBresultSet> DBdatabaseOdbc::executeInsert(const DBsqlInsert& Command)
{
   return executeDataChange(Command, false);
}

COLref<DBresultSet> DBdatabaseOdbc::executeUpdate(const DBsqlUpdate& Command)
{
   // The command's own type decides, so an object passed as DBsqlUpdate but not marked eUpdate is
   // written as an insert.
   return executeDataChange(Command, Command.commandType() == eUpdate);
}

void DBdatabaseOdbcPrivate::prepare(DBodbcStatement& Statement, const COLstring& Text,
                                    const DBsqlInsert& Command)
{
   // On failure the error carries the statement with its row-0 values filled in where binding is
   // on, not just the bare markers.
   if (dll().SQLPrepare(Statement.handle(), text(Text), Text.size()) == DB_SQL_ERROR)
      throwOdbcError(DB_SQL_HANDLE_STMT, Statement.handle(),
                     pOwner->substituteParameters(Command, Text), pOwner, __LINE__);
}

COLref<DBresultSet> DBdatabaseOdbc::executeDataChange(const DBsqlInsert& Command, bool IsUpdate)
{
   DB_ODBC_REQUIRE_CONNECTION(pMember);
   if (useBinding())
   {
      COLstring Text;
      COLostream Stream(Text);
      writeDataChange(Command, IsUpdate, Stream);
      // A local statement, so its handle is freed and its entry leaves the connection's list on
      // return and on a throw alike.
      DBodbcStatement Statement(pMember->pConnection.get());
      pMember->prepare(Statement, Text, Command);
      pMember->bindAndExecute(Command, Text, Statement.handle());
      return COLref<DBresultSet>();
   }
   const bool UseUnicode = pMember->UseUnicode;
   const bool UseBinding = pMember->UseBinding;
   COLstring Text;
   // These two settings make useBinding() true for a moment, so the writer puts out "?" markers.
   // The text serves only to let the driver describe the parameters.
   pMember->UseUnicode = false;
   pMember->UseBinding = true;
   try
   {
      COLostream Stream(Text);
      writeDataChange(Command, IsUpdate, Stream);
   }
   catch (...)
   {
      // The flags belong to the whole connection; left changed after a throw, they would alter how
      // later statements are written.
      pMember->UseUnicode = UseUnicode;
      pMember->UseBinding = UseBinding;
      throw;
   }
   pMember->UseUnicode = UseUnicode;
   pMember->UseBinding = UseBinding;
   {
      // The enclosing block frees this statement before executeSql sends the final text.
      DBodbcStatement Statement(pMember->pConnection.get());
      pMember->prepare(Statement, Text, Command);
      // The values are converted in a copy; the caller's statement stays as it is.
      if (IsUpdate)
      {
         DBsqlUpdate Copy(static_cast<const DBsqlUpdate&>(Command));
         pMember->rewriteWithLiterals(Text, Copy, true, Statement.handle());
      }
      else
      {
         DBsqlInsert Copy(Command);
         pMember->rewriteWithLiterals(Text, Copy, false, Statement.handle());
      }
   }
   // Text now holds literals, because rewriteWithLiterals replaced the marker version.
   executeSql(Text, 0, 0, nullptr);
   return COLref<DBresultSet>();
}

void DBdatabaseOdbcPrivate::rewriteWithLiterals(COLstring& Text, DBsqlInsert& Command,
                                                bool IsUpdate, SQLHANDLE Statement)
{
   std::vector<DBodbcParameterDescription> Descriptions(Command.countOfColumn());
   // A driver that cannot describe parameters does not stop the command; the values are then
   // written without conversion. The same happens when the describeParameters hook says no, as all
   // types stay 0.
   bool Described = true;
   if (pOwner->describeParameters() &&
       describeParameterTypes(Descriptions, Command, Statement) == DB_SQL_ERROR)
      Described = false;
   if (Described)
      for (unsigned r = 0; r < Command.countOfRows(); ++r)
         for (unsigned c = 0; c < Command.countOfColumn(); ++c)
         {
            if (!isBinarySqlType(Descriptions[c].DataType))
               continue;
            // Text bound for a binary column becomes a binary value, so that the writer produces a
            // binary literal. A value that is neither text nor binary clears the column's type,
            // which leaves its later rows unconverted.
            DBvariant& Value = Command.columnValue(c, r);
            if (Value.dataType() == DBstringType)
               Value = DBvariant(Value.stringValue(), DBbinaryType);
            else if (Value.dataType() != DBbinaryType)
               Descriptions[c].DataType = 0;
         }
   // The marker text must go first, since the writer adds to Text. The caller has restored the
   // flags by now, so useBinding() is false and literals come out.
   Text.clear();
   COLostream Stream(Text);
   pOwner->writeDataChange(Command, IsUpdate, Stream);
}

void DBdatabaseOdbcPrivate::bindAndExecute(const DBsqlInsert& Command, const COLstring& Text,
                                           SQLHANDLE Statement)
{
   DB_PRE("DBdatabaseOdbc", pConnection.get() != NULL, "pConnection.get() != NULL");
   DB_PRE("DBdatabaseOdbc", pOwner->useBinding(), "pOwner->useBinding()");
   // Filled once before the first row and then used for all rows, so the driver is not asked again
   // for each one.
   std::vector<DBodbcParameterDescription> Descriptions(Command.countOfColumn());
   if (pOwner->describeParameters() &&
       describeParameterTypes(Descriptions, Command, Statement) == DB_SQL_ERROR)
      throwOdbcError(DB_SQL_HANDLE_STMT, Statement, pOwner->substituteParameters(Command, Text),
                     pOwner, __LINE__);
   for (unsigned r = 0; r < Command.countOfRows(); ++r)
   {
      // Buffers the driver reads at SQLExecute; they live until the row has run.
      std::vector<DBodbcTimestamp> Stamps(Command.countOfColumn());
      // Sized before binding starts, because the driver keeps the addresses of single elements and
      // a vector that grew would move them.
      std::vector<int32_t> Integers(Command.countOfColumn());
      std::vector<SQLLEN> Lengths(Command.countOfColumn());
      // Starts again for each row, as the same prepared statement is executed once per row.
      SQLUSMALLINT Number = 0;
      for (unsigned c = 0; c < Command.countOfColumn(); ++c)
      {
         const DBvariant& Value = Command.columnValue(c, r);
         if (Command.columnValueIsColumnName(c) || Value.dataType() == DBnullType)
            continue;
         ++Number;
         DBodbcParameterDescription& Description = Descriptions[c];
         SQLSMALLINT CType = 0;
         // A described type is kept and the driver converts to it; only 0 is replaced by the
         // default of the case below. An int32 value for an undescribed column, for example, goes
         // out as DB_SQL_INTEGER.
         SQLSMALLINT SqlType = Description.DataType;
         SQLULEN Size = 0;
         SQLSMALLINT Digits = 0;
         SQLPOINTER Data = nullptr;
         SQLLEN BufferLength = 0;
         // Stays null for numbers and timestamps, which ODBC takes as a value that is present and
         // not null. Text and binary values point it at their length.
         SQLLEN* Indicator = nullptr;
         COLstring ValueText;
         const char* Message = nullptr;
         switch (Value.dataType())
         {
         case DBstringType:
         {
            const COLstring& String = Value.stringValue();
            // PostgreSQL text cannot hold a zero byte, so the string is checked before it is
            // bound.
            if (pOwner->databaseType() == eOdbcPostgreSql)
               DBrefusePostgreSqlZeroByte(String);
            // For a binary column the bytes are passed as they are. Declared as DB_SQL_C_CHAR,
            // they would be read by ODBC as hexadecimal digits, and "AB" would arrive as one byte
            // instead of two.
            CType = isBinarySqlType(SqlType) ? DB_SQL_C_BINARY : DB_SQL_C_CHAR;
            if (SqlType == 0)
               SqlType = pOwner->bindStringsAsLongVarchar() ? DB_SQL_LONGVARCHAR : DB_SQL_VARCHAR;
            Size = Description.ParameterSize;
            Data = const_cast<char*>(String.c_str());
            BufferLength = String.size();
            // The length is always given, so that the driver reads the whole text.
            Lengths[c] = String.size();
            Indicator = &Lengths[c];
            Message = "Error while attempting to bind to string: ";
            ValueText = String;
            break;
         }
         case DBbinaryType:
         {
            const COLsimpleBuffer& Bytes = Value.binaryValue();
            CType = DB_SQL_C_BINARY;
            if (SqlType == 0)
               SqlType = DB_SQL_LONGVARBINARY;
            // Takes the length of this value, where the text case uses the described column size.
            Size = Bytes.size();
            Data = const_cast<unsigned char*>(Bytes.data());
            BufferLength = Bytes.size();
            Lengths[c] = Bytes.size();
            Indicator = &Lengths[c];
            Message = "Error while attempting to bind to binary: ";
            ValueText = COLstring::fromNumber(Bytes.size()) + " bytes";
            break;
         }
         case DBint32Type:
            CType = DB_SQL_C_LONG;
            if (SqlType == 0)
               SqlType = DB_SQL_INTEGER;
            // Points into the command itself, not at a copy, so the command must stay unchanged
            // until SQLExecute has run. The other number cases work the same way, except for
            // booleans.
            Data = const_cast<int*>(&Value.int32Value());
            Message = "Error while attempting to bind to integer: ";
            ValueText = Value.toString();
            break;
         case DBbooleanType:
            // Bound as the integer 0 or 1.
            Integers[c] = Value.booleanValue() ? 1 : 0;
            CType = DB_SQL_C_LONG;
            if (SqlType == 0)
               SqlType = DB_SQL_INTEGER;
            Data = &Integers[c];
            Message = "Error while attempting to bind to integer: ";
            ValueText = COLstring::fromNumber(Integers[c]);
            break;
         case DBfloat32Type:
            CType = DB_SQL_C_FLOAT;
            if (SqlType == 0)
               SqlType = DB_SQL_FLOAT;
            Size = Description.ParameterSize;
            Digits = Description.DecimalDigits;
            Data = const_cast<float*>(&Value.float32Value());
            Message = "Error while attempting to bind to float: ";
            ValueText = Value.toString();
            break;
         case DBfloat64Type:
            CType = DB_SQL_C_DOUBLE;
            if (SqlType == 0)
               SqlType = DB_SQL_DOUBLE;
            Size = Description.ParameterSize;
            Digits = Description.DecimalDigits;
            Data = const_cast<double*>(&Value.float64Value());
            Message = "Error while attempting to bind to double: ";
            ValueText = Value.toString();
            break;
         case DBint64Type:
            CType = DB_SQL_C_SBIGINT;
            if (SqlType == 0)
               SqlType = DB_SQL_BIGINT;
            Data = const_cast<long long*>(&Value.int64Value());
            Message = "Error while attempting to bind to large integer: ";
            ValueText = Value.toString();
            break;
         case DBdateTimeType:
         {
            const COLdateTime& Date = Value.dateTimeValue();
            DBodbcTimestamp& Stamp = Stamps[c];
            Stamp.year = static_cast<SQLSMALLINT>(Date.year());
            Stamp.month = static_cast<SQLUSMALLINT>(Date.month());
            Stamp.day = static_cast<SQLUSMALLINT>(Date.day());
            Stamp.hour = static_cast<SQLUSMALLINT>(Date.hour());
            Stamp.minute = static_cast<SQLUSMALLINT>(Date.minute());
            Stamp.second = static_cast<SQLUSMALLINT>(Date.second());
            // Fractions of a second are not sent, which agrees with Digits staying 0.
            Stamp.fraction = 0;
            CType = DB_SQL_C_TYPE_TIMESTAMP;
            if (SqlType == 0)
               SqlType = DB_SQL_TIMESTAMP;
            // The length of "yyyy-mm-dd hh:mm:ss": 10 for the date, 1 for the space and 8 for the
            // time.
            Size = 19;
            Data = &Stamp;
            Message = "Error while attempting to bind to datetime: ";
            {
               COLostream Stream(ValueText);
               Date.print(Stream);
            }
            break;
         }
         default:
            // Nulls were skipped above, so only a type without a case of its own ends here.
            throw COLerror("Unknown type for binding.", __LINE__, "DBdatabaseOdbc", 0x80000100);
         }
         // Binding hands over addresses and the driver reads the values later, at SQLExecute.
         // ValueText is used only for the error, which also names the column.
         if (dll().SQLBindParameter(Statement, Number, ParamInput, CType, SqlType, Size, Digits,
                                    Data, BufferLength, Indicator) == DB_SQL_ERROR)
            throwStatementError(COLstring(Message) + ValueText, __LINE__, Text,
                                Command.columnName(c), Statement, pOwner);
      }
      // Each row is a separate execution: if the third fails, the first two have already run, and
      // whether they last depends on the transaction.
      SQLRETURN Result = dll().SQLExecute(Statement);
      if (Result == DB_SQL_ERROR)
         throwOdbcError(DB_SQL_HANDLE_STMT, Statement, pOwner->substituteParameters(Command, Text),
                        pOwner, __LINE__);
      // Reads through all results before the next row reuses the statement, and raises errors that
      // the driver reports only with a later result. An UPDATE that matches no row can return
      // DB_SQL_NO_DATA at once, and the loop is then skipped.
      while (Result != DB_SQL_NO_DATA)
      {
         Result = dll().SQLMoreResults(Statement);
         if (Result == DB_SQL_ERROR)
            throwOdbcError(DB_SQL_HANDLE_STMT, Statement,
                           pOwner->substituteParameters(Command, Text), pOwner, __LINE__);
      }
   }
}
