// Oracle OCI INSERT and UPDATE: numbered placeholders, bind variables per column, and the
// statement with literals in their place for the log and the error report.
#include "DBdatabaseOciOraclePrivate.h"

#include "COLdateTime.h"
#include "COLostream.h"
#include "DBdatabaseOciOracleBuffer.h"

#include <cstring>
#include <vector>

namespace
{
// There is no null test here, so a client library must be in use before any of this binding code
// runs.
DBdatabaseOciOracleDll& oci() { return *DBloadedOciOracleDll(); }

const DBociText* text(const char* Value) { return reinterpret_cast<const DBociText*>(Value); }

// The placeholder number of each column of a command; 0 for the columns written into the
// text (null, 64-bit integers, names).
std::vector<unsigned> placeholderNumbers(const DBsqlInsert& Command)
{
   // Numbers start at 1 and pass over the columns without a placeholder: string, null, int32,
   // int64, float64 gives 1, 0, 2, 0, 3. The types are read from row 0 alone.
   std::vector<unsigned> Numbers(Command.countOfColumn(), 0);
   unsigned Next = 0;
   for (unsigned c = 0; c < Command.countOfColumn(); ++c)
   {
      const DBdataType Type = Command.columnValue(c, 0).dataType();
      if (Command.columnValueIsColumnName(c) || Type == DBnullType || Type == DBint64Type)
         continue;
      Numbers[c] = ++Next;
   }
   return Numbers;
}
} // namespace

// The number comes from placeholderNumbers for the whole command, so it is the one that
// executeBound binds and literalStatement replaces. The tests here must agree with that function:
// a column it numbers needs a placeholder in the text, and a column it leaves at 0 must be written
// out in full.
void DBdatabaseOciOracle::writeInsertValue(COLostream& Stream, const DBsqlInsert& Command,
                                           unsigned ColumnIndex)
{
   const DBvariant& Value = Command.columnValue(ColumnIndex, 0);
   if (Command.columnValueIsColumnName(ColumnIndex))
      writeIdentifier(Stream, Value.toString(), Command.quoteColumnName(ColumnIndex));
   else if (Value.dataType() == DBint64Type)
      Stream << Value.toString();
   else if (Value.dataType() == DBnullType)
      writeNullLiteral(Stream);
   else
      // Placeholders are numbered; names never come from the column names.
      Stream << ':' << placeholderNumbers(Command)[ColumnIndex];
}

// The text with each numbered placeholder outside quoted text replaced by its column's
// literal; ":1" never matches the start of ":10".
COLstring DBdatabaseOciOraclePrivate::literalStatement(const DBsqlInsert& Command,
                                                       const COLstring& Text)
{
   const std::vector<unsigned> Numbers = placeholderNumbers(Command);
   // Filled in column order without the unnumbered columns, so the literal of placeholder n is at
   // index n - 1.
   std::vector<COLstring> Literals;
   for (unsigned c = 0; c < Command.countOfColumn(); ++c)
   {
      if (Numbers[c] == 0)
         continue;
      const DBvariant& Value = Command.columnValue(c, 0);
      COLstring Literal;
      COLostream Stream(Literal);
      if (Value.dataType() == DBstringType)
         pDatabase->writeStringLiteral(Stream, Value.stringValue());
      else if (Value.dataType() == DBdateTimeType)
         pDatabase->writeDateTimeLiteral(Stream, Value.dateTimeValue());
      else if (Value.dataType() == DBbinaryType)
         pDatabase->writeBinaryLiteral(Stream, Value.binaryValue());
      else if (Value.dataType() == DBbooleanType)
         Stream << (Value.booleanValue() ? "1" : "0"); // as bound
      else
         Stream << Value.toString();
      Literals.push_back(Literal);
   }
   COLstring Result;
   // Holds the quote character that opened the current quoted text, or 0 outside it. In 'at 10:30'
   // the :30 is therefore copied as it stands. A doubled quote, as in 'it''s', closes and reopens
   // the text at once, so the scan stays in step.
   char Quote = 0;
   for (int32_t i = 0; i < Text.size(); ++i)
   {
      const char Byte = Text[i];
      if (Quote)
      {
         if (Byte == Quote)
            Quote = 0;
      }
      else if (Byte == '\'' || Byte == '"')
         Quote = Byte;
      else if (Byte == ':' && i + 1 < Text.size() && Text[i + 1] >= '0' && Text[i + 1] <= '9')
      {
         // All digits are read before the lookup, so :10 gives 10, not 1 followed by a 0. With its
         // colon at index 5, End becomes 8, i is set to 7, and the loop's increment goes on at 8.
         int32_t End = i + 1;
         unsigned Number = 0;
         while (End < Text.size() && Text[End] >= '0' && Text[End] <= '9')
            Number = Number * 10 + static_cast<unsigned>(Text[End++] - '0');
         // A number without a literal, such as :0, or :7 when there are three literals, falls
         // through and is copied unchanged.
         if (Number >= 1 && Number <= Literals.size())
         {
            Result += Literals[Number - 1];
            i = End - 1;
            continue;
         }
      }
      Result += Byte;
   }
   return Result;
}

// Joins the OCI error records, the statement with its values, and the name, type, size and row 0
// value of each column. It has to run before another OCI call replaces the records on the error
// handle.
void DBdatabaseOciOraclePrivate::reportExecuteFailure(const DBsqlInsert& Command,
                                                      const COLstring& Literal)
{
   COLstring Text;
   COLostream Stream(Text);
   Stream << "Oracle error occurred while trying to execute SQL statement:" << COLendl << COLendl
          << "Oracle Error Message:" << COLendl << errorRecords() << "SQL Statement:" << COLendl
          << Literal << COLendl << COLendl << "SQL Statement Column Information:" << COLendl
          << "NAME|TYPE|SIZE|VALUE" << COLendl << "==========" << COLendl;
   for (unsigned c = 0; c < Command.countOfColumn(); ++c)
   {
      const DBvariant& Value = Command.columnValue(c, 0);
      Stream << Command.columnName(c) << "|" << DBvariant::typeDescription(Value.dataType()) << "|"
             << Value.valueSize() << "|" << Value.toString() << COLendl << "----------"
             << COLendl;
   }
   Stream << COLendl << "Please compare the SQL statement column information with your database "
                        "schema.";
   throw COLerror(Text, __LINE__, "DBdatabaseOciOracle", 0x80000100);
}

// Runs one cycle of prepare, bind and execute. Sql must be the text written for this same Command,
// because the placeholder numbers are worked out again here and not read from the text. The
// statement handle is freed on success and also when a COLerror passes through.
void DBdatabaseOciOraclePrivate::executeBound(const DBsqlInsert& Command, const COLstring& Sql)
{
   checkHandles();
   // Built before the first OCI call so that every status check below can quote the statement with
   // its values.
   const COLstring Literal = literalStatement(Command, Sql);
   void* Statement = nullptr;
   // Stands before the try block: if the allocation fails, there is no statement handle to free.
   checkStatus(oci().OCIHandleAlloc(pEnvironmentHandle, &Statement, DB_OCI_HTYPE_STMT, 0, nullptr),
               Literal);
   // Buffers and Booleans live outside the try block because OCI keeps the addresses given to
   // OCIBindByName and reads the values only at execute. Booleans has its full size from the
   // start, so &Booleans[c] stays valid through the loop.
   std::vector<COLref<DBdatabaseOciOracleBuffer>> Buffers;
   std::vector<int32_t> Booleans(Command.countOfColumn());
   try
   {
      checkStatus(oci().OCIStmtPrepare(Statement, pErrorHandle, text(Sql.c_str()),
                                       static_cast<DBociUb4>(Sql.size()), DB_OCI_NTV_SYNTAX,
                                       DB_OCI_DEFAULT),
                  Literal);
      // One bind handle per column, null at first so that OCI allocates it; OCI frees these
      // handles together with the statement.
      std::vector<void*> Binds(Command.countOfColumn(), nullptr);
      const std::vector<unsigned> Numbers = placeholderNumbers(Command);
      for (unsigned c = 0; c < Command.countOfColumn(); ++c)
      {
         // Added even for a column without a placeholder, so that Buffers[c] belongs to column c.
         Buffers.emplace_back(new DBdatabaseOciOracleBuffer(pEnvironmentHandle));
         if (Numbers[c] == 0)
            continue;
         const DBvariant& Value = Command.columnValue(c, 0);
         const COLstring Name = ":" + COLstring::fromNumber(Numbers[c]);
         void* Data = nullptr;
         DBociSb4 Size = 0;
         DBociUb2 Type = 0;
         switch (Value.dataType())
         {
         case DBstringType:
            Data = const_cast<char*>(Value.stringValue().c_str());
            // DB_SQLT_STR data ends in a zero byte and the size counts it: "abc" is bound with
            // size 4.
            Size = Value.stringValue().size() + 1;
            Type = DB_SQLT_STR;
            break;
         case DBint32Type:
            Data = const_cast<int*>(&Value.int32Value());
            Size = 4;
            Type = DB_SQLT_INT;
            break;
         case DBbooleanType:
            // Bound as the integer 0 or 1.
            Booleans[c] = Value.booleanValue() ? 1 : 0;
            Data = &Booleans[c];
            Size = 4;
            Type = DB_SQLT_INT;
            break;
         case DBfloat32Type:
            Data = const_cast<float*>(&Value.float32Value());
            Size = 4;
            Type = DB_SQLT_FLT;
            break;
         case DBfloat64Type:
            Data = const_cast<double*>(&Value.float64Value());
            Size = 8;
            Type = DB_SQLT_FLT;
            break;
         case DBbinaryType:
            Data = const_cast<unsigned char*>(Value.binaryValue().data());
            Size = static_cast<DBociSb4>(Value.binaryValue().size());
            Type = DB_SQLT_LBI;
            break;
         case DBdateTimeType:
         {
            const COLdateTime& When = Value.dateTimeValue();
            DBociDate Date;
            Date.Year = static_cast<DBociSb2>(When.year());
            Date.Month = static_cast<DBociUb1>(When.month());
            Date.Day = static_cast<DBociUb1>(When.day());
            Date.Hour = static_cast<DBociUb1>(When.hour());
            Date.Minute = static_cast<DBociUb1>(When.minute());
            Date.Second = static_cast<DBociUb1>(When.second());
            // The descriptor belongs to Buffers[c], so the copied date is still there at execute,
            // when the local Date is gone.
            Data = Buffers[c]->date();
            std::memcpy(Data, &Date, sizeof Date);
            Size = 8;
            Type = DB_SQLT_ODT;
            break;
         }
         default:
            throw COLerror("Attempted to bind '" + Name.substr(1, Name.size() - 1) +
                              "' to an unsupported datatype: " +
                              COLstring::fromNumber(static_cast<unsigned>(Value.dataType())),
                           __LINE__, "DBdatabaseOciOracle", 0x80000100);
         }
         checkStatus(oci().OCIBindByName(Statement, &Binds[c], pErrorHandle, text(Name.c_str()),
                                         Name.size(), Data, Size, Type, nullptr, nullptr, nullptr,
                                         0, nullptr, DB_OCI_DEFAULT),
                     Literal);
      }
      // One iteration from row offset 0 runs the statement once. With CommitOnSuccess the commit
      // is part of this call; otherwise the change stays in the open transaction.
      const DBociSword Result = oci().OCIStmtExecute(
         pServiceContextHandle, Statement, pErrorHandle, 1, 0, nullptr, nullptr,
         CommitOnSuccess ? DB_OCI_COMMIT_ON_SUCCESS : DB_OCI_DEFAULT);
      if (Result == DB_OCI_ERROR)
         reportExecuteFailure(Command, Literal);
      checkStatus(Result, Literal);
   }
   catch (const COLerror&)
   {
      checkStatus(oci().OCIHandleFree(Statement, DB_OCI_HTYPE_STMT), Literal);
      throw;
   }
   checkStatus(oci().OCIHandleFree(Statement, DB_OCI_HTYPE_STMT), Literal);
}

COLref<DBresultSet> DBdatabaseOciOracle::executeInsert(const DBsqlInsert& Command)
{
   // Stops a connection without handles before any SQL is written. The empty reference returned at
   // the end stands for no result set.
   pMember->checkHandles();
   COLstring Sql;
   COLostream Stream(Sql);
   writeInsert(Command, Stream);
   pMember->executeBound(Command, Sql);
   return COLref<DBresultSet>();
}

COLref<DBresultSet> DBdatabaseOciOracle::executeUpdate(const DBsqlUpdate& Command)
{
   pMember->checkHandles();
   COLstring Sql;
   COLostream Stream(Sql);
   // A DBsqlUpdate whose command type is not eUpdate is written and run as an INSERT; executeBound
   // serves both, as it needs only the columns and the text.
   if (Command.commandType() == eUpdate)
      writeUpdate(Command, Stream);
   else
      writeInsert(Command, Stream);
   pMember->executeBound(Command, Sql);
   return COLref<DBresultSet>();
}

// INSERT and UPDATE are first written with placeholders, as for execution, and literalStatement
// then puts the values in, so the output shows the statement with its data. Other command types
// are left to the base class.
void DBdatabaseOciOracle::writeCommand(const DBsqlCommand& Command, COLostream& Stream)
{
   const DBsqlCommandType Type = Command.commandType();
   if (Type == eUpdate || Type == eInsert)
   {
      const DBsqlInsert& Insert = static_cast<const DBsqlInsert&>(Command);
      COLstring Text;
      COLostream TextStream(Text);
      if (Type == eUpdate)
         writeUpdate(static_cast<const DBsqlUpdate&>(Command), TextStream);
      else
         writeInsert(Insert, TextStream);
      Stream << pMember->literalStatement(Insert, Text);
      return;
   }
   DBdatabase::writeCommand(Command, Stream);
}
